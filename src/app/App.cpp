/*
 * Holds the program's central object, which opens files named on the command line and deals with
 * other running copies, next to two stores for its values, one in memory and one in the registry.
 * Copies find each other through a channel folder made from the instance folder and the display,
 * narrowed where needed by a group made from the data folder. Requests come in on the channel's
 * thread and are posted to the user-interface thread. The settings file is guarded separately, by
 * a lock named after its path.
 */
#include "app/App.h"
#include "app/AppHost.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileList.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/EMHandler.h"
#include "foundation/FoundationHost.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "platform/Registry.h"
#include "platform/InstanceChannel.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "platform/AsciiText.h"

namespace {

// Set at start-up before any worker starts and cleared after they are joined; read-only between.
CApp* theApp = nullptr;

// name made a full path against folder.
std::string FullPathIn(const std::string& folder, const std::string& name)
{
    // folder is put before the name as it is, so it must end in a slash: "/home/u/" and "../a.kvb"
    // give "/home/a.kvb". The path is tidied as text only; the disk is not asked and symbolic
    // links are not followed.
    if (name.empty() || name[0] == '/')
        return std::filesystem::path(name).lexically_normal().string();
    return std::filesystem::path(folder + name).lexically_normal().string();
}

} // namespace

// Numbers and texts share one map, numbers as decimal text. A name read here must hold a number,
// since std::stoul throws on other text.
std::uint32_t CMemoryAppRegistry::ReadDword(const std::string& name, std::uint32_t def)
{
    auto found = m_values.find(name);
    return found == m_values.end() ? def : std::uint32_t(std::stoul(found->second));
}
void CMemoryAppRegistry::WriteDword(const std::string& name, std::uint32_t value) { m_values[name] = std::to_string(value); }
void CMemoryAppRegistry::DeleteValue(const std::string& name) { m_values.erase(name); }
std::string CMemoryAppRegistry::ReadString(const std::string& name, const std::string& def)
{
    auto found = m_values.find(name);
    return found == m_values.end() ? def : found->second;
}
void CMemoryAppRegistry::WriteString(const std::string& name, const std::string& value) { m_values[name] = value; }
// A negative default survives the way through the unsigned type: -1 comes back as -1 for a missing
// name.
int CMemoryAppRegistry::ReadByte(const std::string& name, int def) { return int(ReadDword(name, std::uint32_t(def))); }
void CMemoryAppRegistry::WriteByte(const std::string& name, int value) { WriteDword(name, std::uint32_t(value & 0xFF)); }

// ClaimSettingsFile and IsSettingsFileInUse must both take the name from here, or they would look
// at different locks. "/Data/K.ini" gives "kv /data/k.ini".
std::string SettingsLockName(const std::string& iniPath)
{
    std::string name = "kv " + LowerAscii(iniPath);
    std::replace(name.begin(), name.end(), '\\', '|');
    return name;
}

std::uint32_t CRegistryAppValues::ReadDword(const std::string& name, std::uint32_t def)
{
    return ReadRegDword(kRegGeneralKey, name, def);
}
void CRegistryAppValues::WriteDword(const std::string& name, std::uint32_t value)
{
    WriteRegDword(kRegGeneralKey, name, value);
}
// Values written as volatile live in a store of their own beside the registry (rewritten in
// place, several times a received message); what is there is read first.
void CRegistryAppValues::DeleteValue(const std::string& name)
{
    // Both stores are cleared: a volatile value left behind would still be found first by
    // ReadString.
    if (GetVolatileRegistryStore().GetValue(kRegGeneralKey, name))
        GetVolatileRegistryStore().DeleteValue(kRegGeneralKey, name);
    DeleteRegValue(kRegGeneralKey, name);
}
std::string CRegistryAppValues::ReadString(const std::string& name, const std::string& def)
{
    // As from the registry: a text that fills the value buffer reads as missing.
    if (const auto value = GetVolatileRegistryStore().GetValue(kRegGeneralKey, name))
        return value->type == RegType::String && value->data.size() < kRegStringBuffer ? value->data : def;
    // Reached only when there is no volatile value. One of another type, or one too long, gives
    // def without a look at the registry.
    return ReadRegString(kRegGeneralKey, name, def);
}
void CRegistryAppValues::WriteString(const std::string& name, const std::string& value)
{
    // The volatile value has to go, or ReadString would go on answering with it instead of the
    // text written here.
    if (GetVolatileRegistryStore().GetValue(kRegGeneralKey, name))
        GetVolatileRegistryStore().DeleteValue(kRegGeneralKey, name);
    WriteRegString(kRegGeneralKey, name, value);
}
void CRegistryAppValues::WriteStringVolatile(const std::string& name, const std::string& value)
{
    WriteStringsVolatile({{name, value}});
}
// Hands all values to the store in one call. A registry value of the same name is left as it is
// and stays hidden from ReadString until WriteString or DeleteValue removes the volatile one.
void CRegistryAppValues::WriteStringsVolatile(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::vector<std::pair<std::string, CRegValue>> texts;
    for (const auto& [name, value] : values)
        texts.emplace_back(name, CRegValue::Text(value));
    GetVolatileRegistryStore().SetValues(kRegGeneralKey, texts, false);
}
int CRegistryAppValues::ReadByte(const std::string& name, int def)
{
    std::string bytes;
    // Only a binary value of exactly one byte counts. The cast to unsigned char keeps 0xFF at 255,
    // where a signed char would give -1.
    return ReadRegBinary(kRegGeneralKey, name, bytes) && bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : def;
}
void CRegistryAppValues::WriteByte(const std::string& name, int value)
{
    // Only the low eight bits are kept: 300 is stored as 44.
    WriteRegBinary(kRegGeneralKey, name, std::string(1, char(value & 0xFF)));
}

CApp* GetApp() { return theApp; }
// Also gives the element model the root file of the application, or none for null, so the two
// change together.
void SetApp(CApp* app)
{
    theApp = app;
    CElementModel::SetRootFile(app ? app->GetRootFile() : nullptr);
}

CApp::CApp(IAppUi& ui, IAppRegistry& registry) : m_ui(ui), m_registry(registry) {}

// The order matters. The channel stops first, as its callback uses this object. The companion is
// then detached from its parent and the model's root file cleared, before the root is freed.
// theApp goes last, so that GetApp still answers while the root and the companion are being
// destroyed. An application that is not the current one leaves the shared pointers alone.
CApp::~CApp()
{
    StopInstanceChannel();
    if (m_companion)
        m_companion->SetParentElement(nullptr);
    if (theApp == this)
        CElementModel::SetRootFile(nullptr);
    m_root.reset();
    m_companion.reset();
    if (theApp == this)
        theApp = nullptr;
}

void CApp::DisableSettingsFile()
{
    // The fact is kept twice: in this object's state, and in the shared settings file state for
    // code that does not go through CApp.
    m_state.settingsFileSkipped = true;
    GetSettingsFileState().disabled = true;
}

std::string CApp::GetIniPath() const { return m_dataFolder + kSettingsFileName; }

bool CApp::ClaimSettingsFile()
{
    if (!m_settingsLock)
        m_settingsLock = std::make_unique<CInstanceLock>();
    // Once the lock is held, the first answer is repeated. A copy that did not get it tries again
    // on each call, so it can become the first instance later.
    if (m_settingsLock->IsHeld())
        return m_state.firstInstance;
    const std::string folder = InstanceFolder();
    // Without an instance folder there is no place for the lock, and the copy counts as not the
    // first.
    m_state.firstInstance = !folder.empty() && m_settingsLock->Acquire(folder, SettingsLockName(GetIniPath()));
    if (!m_state.firstInstance)
        TraceOut("(2nd)");
    return m_state.firstInstance;
}

// Only looks and takes no lock. A lock held by this copy does not count as use, and without an
// instance folder the answer is false.
bool CApp::IsSettingsFileInUse() const
{
    if (m_settingsLock && m_settingsLock->IsHeld())
        return false;
    const std::string folder = InstanceFolder();
    return !folder.empty() && CInstanceLock::IsHeldByOther(folder, SettingsLockName(GetIniPath()));
}

std::string CApp::CurrentFolder() const
{
    if (!m_currentFolder.empty())
        return m_currentFolder;
    std::string folder = GetCurrentFolder();
    // The fallback ends in a slash, as FullPathIn needs.
    return folder.empty() ? "./" : folder;
}

std::string CApp::InstanceFolder() const { return m_instanceFolder.empty() ? GetInstanceFolder() : m_instanceFolder; }

// The leading :: picks the free function; without it the method would call itself.
std::string IAppUi::GetSessionDisplay() { return ::GetSessionDisplay(); }

// Callers take an empty result to mean that there is no channel, and so no other copy to reach.
std::string CApp::ChannelFolder() const { return GetSessionChannelFolder(InstanceFolder(), m_ui.GetSessionDisplay()); }

std::string CApp::DataFolderGroup() const
{
    std::string folder = m_dataFolder;
    // Resolves symbolic links, so that two spellings of one data folder give the same group.
    // realpath answers null for a folder that does not exist, and the path is then used as given.
    // Its buffer comes from malloc and is freed here.
    if (char* real = realpath(m_dataFolder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    return GetInstanceGroup(folder);
}

// True means that this copy may go on: no other was found, or the user wants a second one. Without
// ask, a running copy gives false at once, with no question and no message to it.
bool CApp::CheckOtherInstance(bool ask)
{
    // Files are handed to a copy on this display whatever its data folder; the question is only
    // about a copy on the same data folder.
    const std::string folder = ChannelFolder();
    const std::string group = ask ? DataFolderGroup() : std::string();
    if (folder.empty() || !CInstanceChannel::IsAnotherRunning(folder, group))
        return true;
    if (!ask)
        return false;
    // The two stored answers are read once and kept in members. Both default to 1, so at first the
    // question is asked.
    if (!m_anotherInstanceRead) {
        m_warnAnotherInstance = m_registry.ReadByte("WarningAnotherInstance", 1) != 0;
        m_answerAnotherInstance = m_registry.ReadByte("AnswerAnotherInstance", 1) != 0;
        m_anotherInstanceRead = true;
    }
    bool result = m_answerAnotherInstance;
    if (m_warnAnotherInstance) {
        bool stopAsking = false;
        result = m_ui.AskAnotherInstance(stopAsking);
        // From now on the given answer is used without asking, in this run and in later ones.
        // After a No, both values are 0, and the next start goes straight to bringing the running
        // copy forward.
        if (stopAsking) {
            m_warnAnotherInstance = false;
            m_answerAnotherInstance = result;
            m_registry.WriteByte("WarningAnotherInstance", 0);
            m_registry.WriteByte("AnswerAnotherInstance", result ? 1 : 0);
        }
    }
    // This copy is not to go on, so the running one on the same data folder is asked to come to
    // the front.
    if (!result)
        CInstanceChannel::SendToRunning(folder, {CInstanceMessage::Activate, {}}, group);
    return result;
}

bool CApp::IsAnotherCopyRunning() const
{
    const std::string folder = ChannelFolder();
    return !folder.empty() && CInstanceChannel::IsAnotherRunning(folder, std::string(), m_channel.get());
}

// Sent without a group, so a copy with another data folder may take the files too. False means
// that they were not delivered, and the user has been told.
bool CApp::HandOffFiles(const std::vector<std::string>& files)
{
    // Names travel as full paths: the receiver runs in a folder of its own.
    std::vector<std::string> full;
    for (const std::string& name : files)
        full.push_back(FullPathIn(CurrentFolder(), name));
    if (CInstanceChannel::SendToRunning(ChannelFolder(), {CInstanceMessage::OpenFiles, FileListText(full)}))
        return true;
    FoundationHost().messages.Get().ShowMessage("The files could not be handed to the running Korvane.", Msg::IconStop);
    return false;
}

// True means that a running copy is there, even if the sending failed and only the message was
// shown. False leaves the mail to this copy.
bool CApp::HandOffMailTo(const std::string& mail)
{
    const std::size_t colon = mail.find(':');
    const std::string folder = ChannelFolder();
    const std::string group = DataFolderGroup();
    if (colon == std::string::npos || folder.empty() || !CInstanceChannel::IsAnotherRunning(folder, group))
        return false;
    // What stands before the first colon is replaced by the fixed switch: "MAILTO:x" is sent as
    // "/mailto:x".
    if (!CInstanceChannel::SendToRunning(folder, {CInstanceMessage::MailTo, "/mailto:" + mail.substr(colon + 1)}, group))
        FoundationHost().messages.Get().ShowMessage("The e-mail could not be handed to the running Korvane.",
                                                    Msg::IconStop);
    return true;
}

// Answers by the same rule as HandOffMailTo: true as soon as a copy on this data folder is
// running, whether or not the request got through.
bool CApp::HandOffNewsUrl(const std::string& url)
{
    const std::string folder = ChannelFolder();
    const std::string group = DataFolderGroup();
    if (url.empty() || folder.empty() || !CInstanceChannel::IsAnotherRunning(folder, group))
        return false;
    // As a request text with the URL behind its switch.
    if (!CInstanceChannel::SendToRunning(folder, {CInstanceMessage::NewsUrl, "/" + url}, group))
        FoundationHost().messages.Get().ShowMessage("The news address could not be handed to the running Korvane.",
                                                    Msg::IconStop);
    return true;
}

bool CApp::StartInstanceChannel()
{
    const std::string folder = ChannelFolder();
    if (folder.empty())
        return false;
    // The object is kept after StopInstanceChannel, so a later start listens with the same one.
    if (!m_channel)
        m_channel = std::make_unique<CInstanceChannel>();
    return m_channel->Listen(
        folder,
        [this](const CInstanceMessage& message) {
            // The channel's thread hands every request to the user-interface thread.
            PostToUiThread([this, message] { OnInstanceMessage(message); });
        },
        DataFolderGroup(),
        [](const CInstanceMessage& message, CInstanceChannel::Reply reply) {
            // The conduit waits on the channel's side until the handler answers.
            PostToUiThread([message, reply = std::move(reply)] {
                // Message and reply are held by the posted task itself, because it runs later and
                // on another thread than the callback that received them.
                AppHost().conduit.Get().OnConduitRequest(message.data, reply);
            });
        });
}

void CApp::StopInstanceChannel()
{
    if (m_channel)
        m_channel->Stop();
}

void CApp::SetExternalRequestHandler(ExternalRequestHandler handler) { m_externalHandler = std::move(handler); }

bool CApp::CreateEMailMessage(const std::string& recipients, const std::string& cc, const std::string& subject,
                              const std::string& account, CElementData* source, std::uint32_t options,
                              CElementData* dataTopic, bool sendNow)
{
    return AppHost().newEMail.Get().CreateEMailMessage(recipients, cc, subject, account, source, options, dataTopic,
                                                       sendNow);
}

// Runs on the user-interface thread, where StartInstanceChannel posts it, so it may work on the
// tree and the windows.
void CApp::OnInstanceMessage(const CInstanceMessage& message)
{
    switch (message.code) {
    case CInstanceMessage::OpenFiles:
        // Without a root there is nowhere to insert the files, and the request is dropped.
        if (m_root)
            OpenCommandLineFiles(SplitFileList(message.data));
        break;
    case CInstanceMessage::Activate:
        m_ui.BringToFront();
        break;
    // All other codes, MailTo and NewsUrl among them, go to the handler given to
    // SetExternalRequestHandler; until one is set they are only traced.
    default:
        if (m_externalHandler)
            m_externalHandler(message.code, message.data);
        else
            TraceOut("External request %u not handled\n", message.code);
        break;
    }
}

// Serves names given to this copy and those sent by another. Each file gets an item of its own,
// which belongs to this method until InsertChecked has put it into the tree, so every way out
// before that deletes it.
void CApp::OpenCommandLineFiles(const std::vector<std::string>& files)
{
    for (const std::string& given : files) {
        if (given.empty())
            continue;
        // Names sent by HandOffFiles are normally full paths already, so the folder of this copy
        // is not put before them.
        const std::string name = FullPathIn(CurrentFolder(), given);
        auto* item = new CFileData;
        item->SetPath(name);
        // Files of the older formats are translated into a new ".kvb" file.
        const DataFileKind kind = DataFileKindOfPath(item->GetPathString());
        const bool older = kind == DataFileKind::PreviousFormat || kind == DataFileKind::OlderProduct;
        const int32_t code = older ? item->Load(true) : item->LoadWithProgress(OF_NO_CREATE);
        const int32_t cause = GetFileErrorCause(code);
        // Both sides are reduced to their cause, so codes that share the cause also match. A file
        // that is already open is passed over without a message.
        if (cause == GetFileErrorCause(FE_ALREADY_OPEN)) {
            delete item;
            continue;
        }
        // A cancel ends the whole list: with three files and a cancel at the second, the first
        // stays in the tree and the third is not tried.
        if (cause == GetFileErrorCause(FE_CANCELED)) {
            delete item;
            return;
        }
        // A negative answer gives up this file only, and the loop goes on with the next. With any
        // other answer the item is inserted, even if code reported something.
        if (HandleError(item, code) < 0) {
            delete item;
            continue;
        }
        // The root takes the item when there is no insertion target.
        CCollectionData* target = GetInsertionTarget();
        if (!target)
            target = m_root.get();
        const int answer = target ? InsertChecked(target, item, true, false, true, true) : INSERT_REFUSED;
        // INSERT_NO_SELECTOR_ROOM also leaves the item with the tree, so deleting it then would
        // leave a dangling pointer there. After any other failure the item is still owned here.
        if (answer != INSERT_OK && answer != INSERT_NO_SELECTOR_ROOM)
            delete item;
    }
}

// The members must already hold the choices made in the dialog; this only puts them into effect
// and stores the flag as 1 or 0.
void CApp::AfterOptionsDialog()
{
    RefreshFileSizeWarnings();
    m_registry.WriteDword("OpenFileInSecondInstance", m_openFileInSecondInstance ? 1 : 0);
}

void CApp::WriteRegistryValues()
{
    const std::string program = GetProgramFilePath();
    const CRegistryStartValues values{program, GetDataFolder() + "sync.log", m_rootFilePath};
    // The companions' key has the settings key's text here.
    ::WriteRegistryValues(m_registry, m_registry, values);
}

// Asks with the same program path and root file that SetStartWithWindows writes with; the two must
// stay alike, or the answer would not match what was set.
bool CApp::IsStartWithWindows() const { return ::IsStartWithWindows(GetProgramFilePath(), m_rootFilePath); }

void CApp::SetStartWithWindows(bool on)
{
    // A failure is reported only through the assertion, so a caller that needs the real state has
    // to ask IsStartWithWindows afterwards.
    if (!::SetStartWithWindows(on, GetProgramFilePath(), m_rootFilePath)) ASSERT_FAILED();
}
