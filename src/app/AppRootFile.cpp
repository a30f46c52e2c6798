// Opening the root data file at start-up: load it (with retries and the recovery choice), or start
// a new one and take in the supplied topics.

#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/Closing.h"
#include "datafiles/Backup.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileSaving.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"

namespace {

constexpr const char* kRootFileName = "Overview.kvb";
constexpr const char* kSuppliedTopicsFileName = "Supplied Topics.kvb";
constexpr int kRootLoadMode = OF_NO_CREATE | OF_RECOVER;
constexpr int kSuppliedLoadMode = OF_NO_CREATE;

// The recovery choice for a root file that could not be read: true to set the damaged file aside
// under a free name (given back in aside) and start a new empty file under its path.
bool ShowRecoveryChoice(const std::string& path, std::string& aside)
{
    aside = path;
    StripExtension(aside);
    aside += "_Damaged.kvb";
    MakeUniqueFileName(aside);
    const std::string text = path +
                             "\n\nThis data file could not be read. Choose \"Try &Again\" to load it once more, or "
                             "\"Start &New\" to keep it as\n" +
                             aside + "\nand start with a new empty data file.";
    const int answer = FoundationHost().messages.Get().AskWithButtons(
        text, {{"Try &Again", Msg::IdOk, true}, {"Start &New", Msg::IdYes}, {"&Cancel", Msg::IdCancel}}, CMessageOptions{});
    if (answer == Msg::IdCancel)
        return false;
    return answer == Msg::IdYes;
}

// The data file has a saved form the data-file code can load or recover from.
bool IsPresent(const std::string& path) { return FileExists(path) || HasAnyUsableBackup(path); }

} // namespace

std::string CApp::GetRootFilePathOrDefault() const
{
    return m_rootFilePath.empty() ? m_dataFolder + kRootFileName : m_rootFilePath;
}

bool CApp::LoadRootFile(bool /*upgradeOffer*/)
{
    struct LoadingFlag
    {
        bool& flag;
        explicit LoadingFlag(bool& f) : flag(f) { flag = true; }
        ~LoadingFlag() { flag = false; }
    } loading(m_state.rootLoading);

    const bool pathGiven = m_commandLine.dataFileGiven;
    if (GetApp() == this)
        CElementModel::SetRootFile(nullptr);
    m_root = std::make_unique<CRootFileData>();
    if (GetApp() == this)
        CElementModel::SetRootFile(m_root.get());
    m_companion = std::make_unique<CCollectionData>();
    m_companion->SetParentElement(m_root.get());
    if (!pathGiven)
        m_rootFilePath = m_dataFolder + kRootFileName;
    m_root->SetPath(m_rootFilePath);

    auto fail = [](bool trace) {
        if (trace)
            TraceOut("Can't load data file, aborting.\n");
        return false;
    };

    if (IsPresent(m_rootFilePath) && !m_state.newEmptyRoot) {
        for (;;) {
            const int32_t code = HandleError(m_root.get(), m_root->LoadWithProgress(kRootLoadMode));
            const int32_t cause = GetFileErrorCause(code);
            if (cause == FE_BAD_FORMAT || cause == FE_READ_FAILED) {
                std::string aside;
                if (!ShowRecoveryChoice(m_rootFilePath, aside))
                    return fail(true);
                // The damaged file is never overwritten: it moves aside before the new one is made.
                if (FileExists(m_rootFilePath) && !CFile::TryReplace(m_rootFilePath, aside)) {
                    FoundationHost().messages.Get().ShowMessage(m_rootFilePath + "\n\nThe damaged data file could not be set aside; "
                                                                  "no new file was made in its place.",
                                                 Msg::IconStop);
                    return fail(true);
                }
                const int32_t created = HandleError(m_root.get(), m_root->OpenFile(false, 0));
                m_root->SetModified(false);
                if (created < 0)
                    return fail(true);
                break;
            }
            if (code < 0) {
                if (cause == GetFileErrorCause(FE_CANCELED))
                    ClearCrashMarker();
                return fail(true);
            }
            break;
        }
    } else if (!pathGiven || m_state.newEmptyRoot) {
        const int32_t code = HandleError(m_root.get(), m_root->OpenFile(false, 0));
        if (code < 0)
            return fail(true);
        TakeInSuppliedTopics();
        m_root->SetModified(false);
    } else {
        return fail(true);
    }

    // A new root is written at once, so that the file on disk is a data file from the start.
    if (m_root->IsModified(false) || m_root->HasFileFlag(FDF_CREATED_EMPTY)) {
        if (HandleError(m_root.get(), m_root->Save(true)) < 0)
            return fail(true);
    }
    if (m_root->GetCaption().empty())
        m_root->SetCaption("Overview");
    m_root->SetDisplayState(m_root->GetDisplayState() | CCollectionData::DS_EXPANDED |
                            CCollectionData::DS_EXPANDED_FILTER);
    // A question asked while the root was read (its password) let the selector build its lines
    // from the root unread and closed; they are made again from the open root.
    ElementsHost().selector.Get().RefreshOutline();
    return true;
}

void CApp::TakeInSuppliedTopics()
{
    if (m_suppliedFolder.empty())
        return;
    const std::string path = m_suppliedFolder + kSuppliedTopicsFileName;
    if (!FileExists(path))
        return;
    m_state.suppliedTopicsTaken = true;
    // The program's own copy: read, never written or removed.
    CFileData supplied;
    supplied.SetPath(path);
    supplied.SetAttributesRaw(supplied.GetAttributes() | Attr::ReadOnly);
    const int32_t code = supplied.LoadWithProgress(kSuppliedLoadMode);
    if (code < 0) {
        TraceOut("Failed to load Supplied Topics: %d\n", code);
        supplied.CloseFile();
        return;
    }
    auto* topic = new CCollectionData;
    topic->SetCaption(supplied.GetCaption().empty() ? GetFileTitlePart(path) : supplied.GetCaption());
    topic->CopyDisplayFlags(supplied);
    while (supplied.GetChildCount() > 0) {
        CElementData* child = supplied.GetChildDirect(0);
        supplied.RemoveChild(child, false);
        topic->AppendChild(child);
    }
    if (m_root->AppendChildWithClones(topic) < INSERT_NO_SELECTOR_ROOM && !topic->GetParentElement())
        delete topic;
    supplied.Close(false);
}

bool CApp::SaveAll()
{
    // After the close-down the tree was saved and then emptied: saving now would write an empty root.
    if (HasCloseDownRun())
        return true;
    return !m_root || !m_root->IsLoaded() || ISyncSaveAll(m_root.get(), 0, true, false);
}
