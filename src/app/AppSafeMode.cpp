// The crash marker of a data folder, safe mode, and the crash-report mail.

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/AppSettings.h"
#include "datafiles/Backup.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/Desktop.h"
#include "foundation/ProductVersion.h"
#include "platform/File.h"

namespace {

constexpr const char* kSupportAddress = "support@quellmark.example";

constexpr const char* kShiftText =
    "You have pressed SHIFT key during the Korvane startup. Click the \"Start in Safe Mode\" button below if you "
    "wish to troubleshoot problems with starting the application. You will be prompted to confirm loading the "
    "KV.INI file (which stores program settings), and all your KVB data files one by one. You can skip loading "
    "the INI file or your KVB data files in case the application does not start. Choose \"Startup Normally\" to "
    "launch the application in the normal mode.";
constexpr const char* kImproperEndText =
    "Korvane was not closed properly the last time it was running, so it is recommended to start the "
    "application in the Safe Mode by clicking the appropriate button below. This mode will help you to "
    "troubleshoot problems with starting the application. You will be prompted to confirm loading the KV.INI "
    "file (which stores program settings), and all your KVB data files one by one. You can skip loading the INI "
    "file or your KVB data files in case the application does not start. Choose \"Startup Normally\" to launch "
    "the application in the normal mode.";

std::string BlanksEncoded(std::string text)
{
    std::string out;
    for (char c : text)
        out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

// Text the user typed goes into the address with everything but letters and digits encoded, so
// that it cannot add parts of its own to the address.
std::string PercentEncoded(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '~') {
            out += char(c);
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        }
    }
    return out;
}

// Msg::IdYes "Start in Safe Mode", Msg::IdNo "Startup Normally", Msg::IdCancel "Do not run Korvane".
int AskSafeMode(const std::string& text)
{
    CQuestion question;
    question.text = text;
    question.buttons = {{"Start in Safe Mode", Msg::IdYes, true}, {"Startup Normally", Msg::IdNo},
                        {"Do not run Korvane", Msg::IdCancel}};
    question.options.title = "Safe Mode";
    return Ask(question);
}

// A Yes/No question of the start-up: Msg::IdYes or Msg::IdNo.
int AskStartupYesNo(const std::string& text)
{
    return Ask(CQuestion::FromStyle(text, Msg::YesNo | Msg::IconQuestion)) == Msg::IdYes ? Msg::IdYes : Msg::IdNo;
}

// A free name in folder: name itself, or "name 2" ... when that is taken.
std::string FreeNameIn(const std::string& folder, const std::string& name)
{
    std::string path = folder + name;
    MakeUniqueFileName(path);
    return path;
}

} // namespace

bool IAppUi::OpenMailUrl(const std::string& url) { return OpenWithDesktop(url); }

bool IAppUi::AskAnotherInstance(bool& stopAsking)
{
    stopAsking = false;
    return FoundationHost().messages.Get().ShowMessage(kAnotherInstanceText, Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
}

std::string CApp::GetCrashMarkerName() const
{
    return "Crash_" + GetRootFilePathOrDefault();
}

void CApp::RecordCrashMarker()
{
    const std::string name = GetCrashMarkerName();
    const bool marked = m_registry.ReadDword(name, 0) != 0;
    m_state.improperEnd = marked && !IsSettingsFileInUse();
    m_state.enteredByShift = false;
    m_state.crashedEMailId = m_registry.ReadString("Crash_EMailID", "");
    m_state.crashedEMailFrom = m_registry.ReadString("Crash_EMailFrom", "");
    m_state.crashedEMailSubject = m_registry.ReadString("Crash_EMailSubject", "");
    m_registry.WriteDword(name, 1);
}

void CApp::ClearCrashMarker()
{
    if (!m_state.firstInstance || m_crashDetectRequested)
        return;
    const std::string name = GetCrashMarkerName();
    m_registry.WriteDword(name, 0);
    m_registry.DeleteValue(name);
}

void CApp::RequestSafeModeNextStart(bool on) { m_crashDetectRequested = on; }

void CApp::RunShiftProbe()
{
    if (!m_state.shiftProbeArmed)
        return;
    // The first second counts from the start: only what the start's work left of it is waited.
    constexpr std::chrono::milliseconds kProbe(1000);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              m_state.shiftProbeStart);
    if (m_state.shiftProbeStart == std::chrono::steady_clock::time_point{})
        m_ui.Pause(int(kProbe.count()));
    else if (waited < kProbe)
        m_ui.Pause(int((kProbe - waited).count()));
    m_state.shiftProbeArmed = false;
    if (!m_ui.IsShiftHeld())
        return;
    m_ui.Pause(1000);
    if (m_ui.IsShiftHeld())
        m_state.improperEnd = m_state.enteredByShift = true;
}

bool CApp::IsSafeModeOrShift()
{
    if (m_state.safeModeChosen || m_state.improperEnd)
        return true;
    RunShiftProbe();
    return m_state.improperEnd;
}

bool CApp::RunSafeModeCheck()
{
    m_state.settingsFileSkipped = false;
    if (!m_state.improperEnd) {
        RunShiftProbe();
        if (!m_state.improperEnd)
            return true;
    }
    bool offerCrashReport = !m_state.enteredByShift;
    const int choice = AskSafeMode(m_state.enteredByShift ? kShiftText : kImproperEndText);
    if (choice == Msg::IdCancel)
        return false;
    if (choice != Msg::IdYes) {
        m_state.improperEnd = m_state.enteredByShift = false;
    } else {
        m_state.safeModeChosen = true;
        const std::string rootPath = GetRootFilePathOrDefault();
        const int loadRoot = AskStartupYesNo("Korvane - Safe Mode\n\nPlease confirm loading of the data file:\n" + rootPath);
        if (loadRoot == Msg::IdNo && FileExists(rootPath) &&
            AskStartupYesNo("Are you sure you want to make a copy of Overview and then create a new empty Overview?") ==
                Msg::IdYes) {
            // The old file keeps a free name; only a file that moved aside makes room for a new one.
            const std::string aside = FreeNameIn(GetFolderPart(rootPath), "Overview_Old.kvb");
            if (CFile::TryReplace(rootPath, aside))
                m_state.newEmptyRoot = true;
        }
        const std::string ini = GetIniPath();
        const int loadIni = AskStartupYesNo("Korvane - Safe Mode\n\nPlease confirm loading of the INI file:\n" + ini);
        if (loadIni == Msg::IdNo) {
            m_state.settingsFileSkipped = true;
            offerCrashReport = false;
            if (FileExists(ini)) {
                const std::string aside = FreeNameIn(GetFolderPart(ini), "OLD_KV.INI");
                if (AskStartupYesNo("Do you want to delete the existing KV.INI file (which stores all Korvane settings)? "
                                  "If you choose yes, your current KV.INI file will be stored as " +
                                  GetFileNamePart(aside) +
                                  ", otherwise the current INI file will be used on the next application startup.") ==
                    Msg::IdYes)
                    (void)CFile::TryReplace(ini, aside);
            }
        }
    }
    if (offerCrashReport) {
        m_state.crashDescription.clear();
        m_state.crashReportWanted = m_ui.AskForCrashReport(m_state.crashDescription);
    }
    if (m_state.crashReportWanted) {
        TraceOut("Create crash report\n");
        m_state.pendingMail = BuildCrashReportMail(true);
    }
    return true;
}

std::string CApp::BuildCrashReportMail(bool atStartup)
{
    std::string body = atStartup ? "\n\nProduct:%20Korvane%202007%20for%20Windows\nVersion:%20" KV_VERSION_TEXT "\n"
                                 : "\n\nProduct:%20Korvane%209%20for%20Windows\nVersion:%20" KV_VERSION_TEXT "\n";
    utsname system{};
    std::string version = uname(&system) == 0 ? system.release : "";
    body += BlanksEncoded("OS Version number: " + version + "\n");
    body += BlanksEncoded(GetWindowsProductName() + "\n");
    body += "\nThis%20e-mail%20contains%20information%20that%20will%20help%20the%20developers%20correct%20a%20"
            "problem%20that%20led%20to%20a%20significant%20error.";
    if (!m_state.crashDescription.empty()) {
        body += "\n\n" + PercentEncoded(m_state.crashDescription);
        m_state.crashDescription.clear();
    }
    // Line ends are encoded too: the address travels as one argument to the mail program.
    std::string encoded;
    for (char c : body)
        encoded += c == '\n' ? std::string("%0A") : std::string(1, c);
    return std::string("mailto:") + kSupportAddress + "?subject=Crash%20Report&body=" + encoded;
}

// The options a mailto: of the command line makes its e-mail with.
constexpr std::uint32_t kCommandLineMailTo = 0x230;

void CApp::SendPendingMailTo(bool crashReport)
{
    bool sent = false;
    if (crashReport)
        sent = m_ui.OpenMailUrl(m_state.pendingMail);
    else
        sent = CreateEMailMessage(m_state.pendingMail, std::string(), std::string(), std::string(), nullptr,
                                  kCommandLineMailTo, nullptr, false);
    if (!sent)
        FoundationHost().messages.Get().ShowMessage("E-mail is not available.\nPlease, setup e-mail via E-mail | Setup dialog.",
                                     Msg::IconInformation);
    m_state.pendingMail.clear();
    const std::string userActions = m_dataFolder + "UA.TXT";
    if (FileExists(userActions))
        std::remove(userActions.c_str());
}

// The crash record has to outlive a failure of the program, not of the machine: it is written
// around every download and every reading of a message.
void CApp::SetCrashEMailID(const char* id) { m_registry.WriteStringVolatile("Crash_EMailID", id ? id : ""); }

void CApp::SetCrashEMailSender(const std::string& from, const std::string& subject)
{
    m_registry.WriteStringsVolatile({{"Crash_EMailFrom", from}, {"Crash_EMailSubject", subject}});
}

void CApp::SetCrashEMail(const std::string& id, const std::string& from, const std::string& subject)
{
    if (id.empty())
        m_registry.WriteStringVolatile("Crash_EMailID", "");
    else
        m_registry.WriteStringsVolatile(
            {{"Crash_EMailID", id}, {"Crash_EMailFrom", from}, {"Crash_EMailSubject", subject}});
}

bool CApp::AskSkipCrashedEMail()
{
    if (!m_crashedMailQuestionPending || m_state.crashedEMailId.empty())
        return false;
    m_crashedMailQuestionPending = false;
    const bool skip = AskStartupYesNo("A problem has occurred upon receiving the following message from " +
                                    m_state.crashedEMailFrom + ": " + m_state.crashedEMailSubject +
                                    ".\nShould Korvane bypass downloading and delete the message from server "
                                    "(recommended)?") == Msg::IdYes;
    if (!skip)
        m_state.crashedEMailId.clear();
    return skip;
}

void CApp::OnCrashRecovery(bool backUp, bool copy)
{
    if (backUp)
        BackupAllFiles();
    if (copy)
        CopyAllFiles();
    if (AskForCrashReport())
        SendCrashReport();
}

bool CApp::AskForCrashReport()
{
    m_state.crashDescription.clear();
    return m_ui.AskForCrashReport(m_state.crashDescription);
}

void CApp::SendCrashReport()
{
    m_state.pendingMail = BuildCrashReportMail(false);
    SendPendingMailTo(true);
}

bool LocalMailOn()
{
    const CApp* app = GetApp();
    return theAppSettings.checkEMail && !theAppSettings.eMailStack.empty() && !(app && app->State().safeModeChosen);
}
