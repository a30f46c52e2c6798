// The start-up of the program, step by step. The log's markers "1" to "9" and "A" to "H" show
// how far it came.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <ctime>
#include <string>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/WindowPlacement.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/RemoteFile.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/EMHandler.h"
#include "foundation/FoundationHost.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "platform/InstanceChannel.h"
#include "platform/UiBridge.h"
#include "app/Closing.h"
#include "foundation/Threads.h"
#include "views/Speller.h"
#include "foundation/ProductVersion.h"

namespace {

void WriteStartupHeader()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64] = "";
    char time[64] = "";
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%X", &local);
    TraceOut("\n--------- " KV_VERSION_TEXT " %s %s ", date, time);
}

// A mail link, news address or files for the copy that already runs on this data folder go to
// it; false when this copy ends here.
bool GoesOnAsThisCopy(CApp& app, IAppRegistry& registry)
{
    CStartupState& state = app.State();
    const CCommandLine& commandLine = app.GetCommandLine();
    // The desktop's mail link goes to the copy that already runs on this data folder.
    if (!state.pendingMail.empty() && app.HandOffMailTo(state.pendingMail)) {
        state.handedOff = true;
        return false;
    }
    state.pendingNews = commandLine.pendingNews;
    if (!state.pendingNews.empty() && app.HandOffNewsUrl(state.pendingNews)) {
        state.handedOff = true;
        return false;
    }

    app.SetOpenFileInSecondInstance(registry.ReadDword("OpenFileInSecondInstance", 1) != 0);
    if (!commandLine.files.empty() && !commandLine.dataFileGiven && app.GetOpenFileInSecondInstance()) {
        if (!app.CheckOtherInstance(false)) {
            app.HandOffFiles(commandLine.files);
            state.handedOff = true;
            return false;
        }
    } else if (!app.CheckOtherInstance(true)) {
        return false;
    }
    return true;
}

// Only the first instance for this settings file writes it.
void ReadSettingsFile(CApp& app)
{
    CStartupState& state = app.State();
    const bool otherUses = app.IsSettingsFileInUse();
    app.ClaimSettingsFile();
    CSettingsFileState& settingsFile = GetSettingsFileState();
    settingsFile.disabled = state.settingsFileSkipped;
    settingsFile.mayWrite = state.firstInstance;
    settingsFile.otherInstanceUses = otherUses || !state.firstInstance;
    LoadIniSettings(true);
    state.settingsFileMissing = settingsFile.fileWasMissing;
}

bool OpenMainWindowAndRootFile(CApp& app, IAppUi& ui)
{
    ui.SetSplashText("Initializing ...");
    TraceOut("3");
    if (!ui.CreateMainWindow()) {
        ui.CloseSplash();
        return false;
    }
    app.RestoreWindowPlacement();
    app.StartInstanceChannel();
    TraceOut("4");
    ui.SetSplashText("Loading ...");
    if (!app.LoadRootFile(false)) {
        app.ClearCrashMarker();
        ui.CloseSplash();
        return false;
    }
    return true;
}

} // namespace

bool CApp::InitInstance(const std::string& commandLine, const std::string& currentFolder)
{
    m_state.closingGuard = true;
    SetStartupFinished(false);
    // No OLE here: the step is traced as a failed initialisation would be.
    TraceOut("Could not initialize OLE2\n");
    // Dates and times in the user's conventions from here on.
    LoadUserDateTimeFormats();
    m_currentFolder = currentFolder;
    AddBackslash(m_currentFolder);
    m_registry.WriteString("StartUpDir", m_currentFolder);

    m_commandLine = CCommandLine{};
    const bool goOn = ParseCommandLine(commandLine, currentFolder, m_commandLine);
    for (const std::string& refusal : m_commandLine.refused)
        FoundationHost().messages.Get().ShowMessage(refusal, Msg::IconExclamation);
    if (!goOn)
        return false;
    m_dataFolder = m_commandLine.dataFolder;
    m_rootFilePath = m_commandLine.rootFilePath;
    m_state.pendingMail = m_commandLine.pendingMail;
    SetDataFolder(m_dataFolder);
    if (!GoesOnAsThisCopy(*this, m_registry))
        return false;

    WriteStartupHeader();
    RecordCrashMarker();
    // The SHIFT probe's first second runs from the start, beside the work that needs neither the
    // settings nor the data files; the probe then waits only for what is left of it.
    m_state.shiftProbeStart = m_ui.StartBegan();
    if (m_commandLine.showSplash && !IsMinimizingShowCommand(m_showCommand))
        m_ui.ShowSplash();
    // The root file is read from disk while the SHIFT probe waits.
    HintFileWillBeRead(GetRootFilePathOrDefault());
    TraceOut("1");
    ElementsHost().printing.Get().CreatePrintEnvironments();
    // The lexicon of the default language; the settings read later keep it or drop it.
    StartSpellerAhead();
    m_ui.PrepareDuringShiftProbe();
    TraceOut("2");
    m_ui.SetSplashText("Reading INI ...");
    m_ui.SetSplashText("Press SHIFT for troubleshooting ...");
    if (!RunSafeModeCheck()) {
        DropSpellerLoad();
        ElementsHost().printing.Get().DeletePrintEnvironments();
        m_ui.CloseSplash();
        return false;
    }

    ReadSettingsFile(*this);
    if (!OpenMainWindowAndRootFile(*this, m_ui)) {
        DropSpellerLoad();
        return false;
    }

    OpenCommandLineFiles(m_commandLine.files);
    m_ui.SetSplashText("Starting Spell-Checker ...");
    TraceOut("5");
    m_state.startupFilesOpened = true;
    TraceOut("6");
    TraceOut("7");
    TraceOut("8");
    TraceOut("9");
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    m_ui.SetSplashText("Initializing ...");
    TraceOut("A");

    m_state.closingGuard = false;
    SetStartupFinished(true);
    m_ui.ShowMainWindow();
    // The lexicon loads while the window is in use; checks begin once it is there.
    StartSpellerInBackground();
    TraceOut("B");
    TraceOut(" %s\n", m_dataFolder.c_str());
    m_ui.FocusSelector();
    TraceOut("C");
    TraceOut("D");
    m_ui.SetSplashText("Searching for text ticklers...");
    FilterTextTicklers();
    m_ui.StartHousekeepingTimer();
    TraceOut("E");
    if (!m_instanceList)
        m_instanceList = std::make_unique<CExternalMessagesHandler>();
    m_instanceList->Register(static_cast<std::uint32_t>(getpid()));

    if (!m_state.pendingMail.empty())
        SendPendingMailTo(m_state.crashReportWanted);
    if (!m_state.pendingNews.empty()) {
        AppHost().newsUrls.Get().OpenNewsUrl(m_state.pendingNews);
        m_state.pendingNews.clear();
    }
    TraceOut("F");
    TraceOut("G");
    RegisterHotKeys();
    TraceOut("H\n");

    WriteRegistryValues();
    const std::uint32_t height = m_registry.ReadDword("TopEditStringHeight", 23);
    m_state.editStringHeight = height == 0 ? 23 : int(height);
    RefreshRemoteFiles();
    const std::string instanceFolder = InstanceFolder();
    if (!instanceFolder.empty())
        mkdir((instanceFolder + "KV_TMP").c_str(), 0700);
    // The unsent-mail question walks the whole tree: it is asked once the event loop runs, while
    // the window manager shows the main window.
    PostToUiThread([] {
        if (!IsAppClosingDown() && !HasCloseDownRun())
            AppHost().mailAtExit.Get().OfferUnsentMail();
    });
    if (m_registry.ReadString("has_mail", "") == "1")
        m_registry.WriteString("has_mail", "");
    return true;
}

void CApp::RestoreWindowPlacement()
{
    m_ui.PlaceMainWindow(::RestoreWindowPlacement(theAppSettings, m_showCommand));
}
