#include "program/ui/Kvw2.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include <wx/evtloop.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include "app/AppHost.h"
#include "platform/ProcessStart.h"
#include "attachments/RecycleBin.h"
#include "attachments/Attachment.h"
#include "app/AppHosts.h"
#include "app/AppSettings.h"
#include "app/Closing.h"
#include "app/ExternalRequests.h"
#include "mail_protocols/MailAccount.h"
#include "app/HelpTopics.h"
#include "app/IdleWork.h"
#include "attachments/FileLinkData.h"
#include "app/Incubator.h"
#include "app/LetterCommands.h"
#include "app/ReservedCommands.h"
#include "app/UpdateCheck.h"
#include "app/ui/EditorOptionsPages.h"
#include "app/ui/OutlineOptionsPage.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/ItemWindowHost.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/PresentationDlg.h"
#include "app/ui/TransporterIcon.h"
#include "calendar/CalData.h"
#include "calendar_views/ui/TicklerBar.h"
#include "dialogs/ui/BackupReminderDlg.h"
#include "dialogs/ui/SkillLevelPage.h"
#include "dialogs/ui/StartupGuide.h"
#include "dialogs/ui/UnfinishedTaskDlg.h"
#include "foundation/FoundationHost.h"
#include "program/ProgramHosts.h"
#include "program/ui/MainFrameAssembly.h"
#include "app/ui/AppWindowUtil.h"
#include "datafiles/FileData.h"
#include "deliveries_news/AddressBookImport.h"
#include "elements/BrowseHistory.h"
#include "email/EMailSending.h"
#include "elements/ElementsHost.h"
#include "email/MailJournal.h"
#include "foundation/BusyMark.h"
#include "app/ui/KvIcons.h"
#include "app/ui/MainFRM.h"
#include "datafiles/Backup.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/Journal.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/AssertDlg.h"
#include "foundation/ui/SplashWnd.h"
#include "foundation/ui/TipDlg.h"
#include "platform/SafeFile.h"
#include "platform/TerminationSignals.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxUiPoster.h"
#include "platform/ui/WxFirstAllocation.h"
#include "selector/SmartFolders.h"
#include "selector/ui/ContextPane.h"
#include "selector/ui/Selector.h"
#include "selector/ui/SelectorIcons.h"
#include "views/ui/ElemView.h"

#ifndef KV_RESOURCE_DIR
#define KV_RESOURCE_DIR ""
#endif

namespace {

wxString ToWx(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// The folder of the program's own files ("Supplied Topics.kvb"): KORVANE_RESOURCES, else the
// resources of the build.
std::string ResourceFolder()
{
    const char* given = std::getenv("KORVANE_RESOURCES");
    std::string folder = given && *given ? given : KV_RESOURCE_DIR;
    if (!folder.empty())
        AddBackslash(folder);
    return folder;
}

// The crash-report question: a description box, Yes and No.
class CAskForCrashReportDlg : public wxDialog
{
public:
    CAskForCrashReportDlg() : wxDialog(nullptr, 1612, "Korvane")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Send crash report e-mail to Quellmark Tech Support?"), 0,
                   wxALL, 10);
        m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(380, 120), wxTE_MULTILINE);
        sizer->Add(m_text, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_YES, "&Yes"), 0, wxALL, 5);
        buttons->Add(new wxButton(this, wxID_NO, "&No"), 0, wxALL, 5);
        sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
        SetSizerAndFit(sizer);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { EndModal(e.GetId()); });
        SetEscapeId(wxID_NO);
    }
    std::string Description() const { return std::string(m_text->GetValue().utf8_str()); }

private:
    wxTextCtrl* m_text;
};


}  // namespace

// The idle stages of the program; the views, the selector and the main window add theirs.
class CProgramIdleWork : public IIdleWork
{
public:
    CProgramIdleWork(CApp& app, CIncubator& incubator) : m_app(app), m_incubator(incubator) {}

    bool HasActiveItem() override { return m_app.GetRootFile() && m_app.GetRootFile()->IsLoaded(); }
    void UpdateIdleView() override { UpdateWorkspaceViews(); }
    void RecordNavigation() override
    {
        RecordVisit(CElementData::CurrentElement, ElementsHost().selector.Get().GetSelectorPosition());
    }
    void CheckWatchedFolders() override { CheckFileManagerChanges(); }
    void SendQueuedMail() override { SendDeferredEMails(); }
    bool IsIncubatorOn() override { return m_incubator.IsOn(); }
    void RunIncubator() override { m_incubator.Run(m_app.GetRootFile()); }
    // An automatic receive a due account asked for starts; waiting local mail is taken quietly
    // when AutoLoad is on.
    void RunLaterStageWork() override
    {
        ILocalMailChecks& localMail = AppHost().localMail.Get();
        localMail.StartRequestedReceive();
        if (theAppSettings.autoLoad && localMail.IsLocalMailWaiting())
            localMail.ReceiveLocalMail(true);
        // Deliveries came or went: the address-book database follows them.
        LinkAddressBookToDeliveries();
        // New mail whose red-icon time-out has passed shows its signs.
        m_app.NewMail().CheckNewMailIdle();
    }
    void RunStartupItems() override
    {
        m_app.ShowStartupDialogs();
        // Mail received before a crash is back in the tree.
        RecoverMailJournal();
        // The first alarm pass; the housekeeping tick's come a minute apart after it.
        AppHost().alarms.Get().CheckAlarms(std::time(nullptr));
        m_app.AnnounceStartupTicklers();
        if (CalendarSettings().showUnfinishedTaskOnStartup && !m_app.State().safeModeChosen) ShowUnfinishedTasks();
    }

private:
    CApp& m_app;
    CIncubator& m_incubator;
};

// Letter commands replay their keys as real key presses to the focused window.
class CProgramLetterTarget : public ILetterCommandTarget
{
public:
    explicit CProgramLetterTarget(CKvwApp& app) : m_app(app) {}

    void PostMenuKey(char key) override { PostMenuKeys(key, 0); }
    void PostChar(char key) override { Simulator().Char(static_cast<unsigned char>(key)); }
    void ShowStatus(const std::string& text) override { SetText(text); }
    void ShowActiveItemLabel() override { SetText(std::string()); }

private:
    void SetText(const std::string& text)
    {
        if (auto* frame = dynamic_cast<wxFrame*>(m_app.GetTopWindow()))
            frame->SetStatusText(ToWx(text), 0);
    }

    // Made at the first key: the toolkit's simulator waits 50 ms for the X server as it is made.
    wxUIActionSimulator& Simulator()
    {
        if (!m_simulator)
            m_simulator = std::make_unique<wxUIActionSimulator>();
        return *m_simulator;
    }

    CKvwApp& m_app;
    std::unique_ptr<wxUIActionSimulator> m_simulator;
};

// Requests of other programs that reach this instance over its hand-off channel.
class CProgramExternalHost : public IExternalRequestHost
{
public:
    explicit CProgramExternalHost(CKvwApp& app) : m_app(app) {}
    void BringMainWindowToFront() override { m_app.BringToFront(); }
    bool IsEMailSetUp() override { return g_pDefaultMailAccount() != nullptr; }
    // A mailto: request of the system.
    void CreateEMailMessage(const std::string& text) override
    {
        if (CApp* app = GetApp())
            app->CreateEMailMessage(text, std::string(), std::string(), std::string(), nullptr, 0x20, nullptr, false);
    }

private:
    CKvwApp& m_app;
};

class CProgramReservedHost : public IReservedCommandHost
{
public:
    CProgramReservedHost(CKvwApp& app, CIncubator& incubator) : m_app(app), m_incubator(incubator) {}

    bool Confirm(const std::string& question) override
    {
        return SafeMessageBox(question, Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
    }
    void SetIncubator(bool on) override { m_incubator.SetOn(on); }
    void Abort() override { std::abort(); }
    void ShowInformation(const std::string& text) override
    {
        FoundationHost().messages.Get().ShowMessage(text, Msg::IconInformation);
    }

private:
    CKvwApp& m_app;
    CIncubator& m_incubator;
};

int CKvwApp::s_rawArgc = 0;
const char* const* CKvwApp::s_rawArgv = nullptr;

void CKvwApp::SetRawArguments(int argc, const char* const* argv)
{
    s_rawArgc = argc;
    s_rawArgv = argv;
}

CKvwApp::CKvwApp() : m_registry(std::make_unique<CRegistryAppValues>()) {}

CKvwApp::~CKvwApp() = default;

bool CKvwApp::OnInit()
{
    SetAppName("korvane");
    SetAppDisplayName("Korvane");

    SetStartupFinished(false);  // no layout and no closing routine until the window is up
    static CGlobalData uiContext;
    SetThreadContext(&uiContext);
    InstallProgramHosts();

    m_app = std::make_unique<CApp>(*this, *m_registry);
    SetApp(m_app.get());
    m_incubator = std::make_unique<CIncubator>();
    m_idleWork = std::make_unique<CProgramIdleWork>(*m_app, *m_incubator);
    m_idleScheduler = std::make_unique<CIdleScheduler>(*m_idleWork);
    m_letterTarget = std::make_unique<CProgramLetterTarget>(*this);
    m_letters = std::make_unique<CLetterCommands>(*m_letterTarget);
    AppHost().letters.Install(m_letters.get());
    m_reservedHost = std::make_unique<CProgramReservedHost>(*this, *m_incubator);
    m_reserved = std::make_unique<CReservedCommands>(*m_app, *m_reservedHost);
    static CProgramExternalHost externalHost(*this);
    m_app->SetExternalRequestHandler(
        [](std::uint32_t code, const std::string& text) { HandleExternalRequest(code, text, externalHost); });
    m_app->SetSuppliedTopicsFolder(ResourceFolder());
    std::string folder = GetCurrentFolder();
    if (folder.empty())
        folder = "./";
    const std::string commandLine = JoinArguments(s_rawArgc, s_rawArgv);
    if (!m_app->InitInstance(commandLine, folder)) {
        s_handedOff = m_app->State().handedOff;
        if (m_mainFrame)
            m_mainFrame->Destroy();
        m_mainFrame = nullptr;
        return false;
    }

    m_letters->SetTable(theAppSettings.shortcuts);
    AddApplicationCommands();
    GetUpdateService().RunStartupChecks(CTime::GetCurrentTime());
    Bind(wxEVT_IDLE, &CKvwApp::OnIdle, this);
    m_idleTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_idleCount = 0; });
    m_idleTimer.Start(1000);
    m_endTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EndOnSignal(); });
    InstallTerminationHandler([this](int) { PostToUiThread([this] { EndOnSignal(); }); });
    return true;
}

int CKvwApp::OnExit()
{
    m_idleTimer.Stop();
    m_endTimer.Stop();
    if (m_app) {
        m_app->StopInstanceChannel();
        // Nothing of the tree or the settings is lost when the program ends; a second instance
        // or a disabled settings file writes no settings.
        m_app->SaveAll();
        {
            CDeferredFlushes flushesAfterwards;
            SaveIniSettings();
        }
        m_app->ClearCrashMarker();
    }
    m_mainFrame = nullptr;
    RemoveTransporter();
    GetUpdateService().JoinWorkers();
    AppHost().letters.Uninstall();
    StopJournalWriter();
    WaitForSecondaryBackup();
    ClearSelectorFiles();
    ReleaseHolderTopic();
    ReleaseRecycleBin();
    // The smart folders were written with the settings.
    DeleteAllFolders();
    m_app.reset();
    ForgetAllPasswords();
    // The settings saved at the close reach the disk before the program ends.
    if (!WaitForDeferredFlushes())
        TraceOut("OnExit: a settings file could not be flushed to the disk\n");
    // Until here a second signal finds the program ending and changes nothing.
    RemoveTerminationHandler();
    return wxApp::OnExit();
}

void CKvwApp::EndOnSignal()
{
    if (!m_mainFrame || HasCloseDownRun())
        return;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    // Questions of the start-up come one after the other: each goes as it comes, for a while.
    constexpr int kTries = 50;
    if (wxEventLoopBase::GetActive() != GetMainLoop() && ++m_endTries < kTries) {
        m_endTimer.StartOnce(100);
        return;
    }
    TraceOut("Ending on a signal\n");
    m_mainFrame->RequestExit();
    CloseDownWithoutQuestions();
    m_mainFrame->Close(true);
    ExitMainLoop();
}

void CKvwApp::OnIdle(wxIdleEvent& event)
{
    if (m_idleScheduler && m_idleScheduler->OnIdle(m_idleCount++))
        event.RequestMore();
    event.Skip();
}

// Every keyboard message records the time of the last key and marks the program busy; a first
// plain F1 is swallowed. Input ends idle time: the stages start again at count 0.
int CKvwApp::FilterEvent(wxEvent& event)
{
    GiveFirstAllocationOnCreate(event);
    if (IsPassingTinySize(event))
        return Event_Processed;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR) {
        SetLastKeyTime(GetBusyClockTick());
        MarkBusy();
        m_idleCount = 0;
        const auto& key = static_cast<const wxKeyEvent&>(event);
        if (type == wxEVT_KEY_DOWN && OnPresentationKey(key.GetKeyCode()))
            return Event_Processed;
        // A repeat is a second press without a release between: the toolkit's repeat flag of key
        // events is not set on GTK.
        if (key.GetKeyCode() == WXK_F1 && type != wxEVT_CHAR) {
            const bool repeat = type == wxEVT_KEY_DOWN && m_f1Down;
            m_f1Down = type == wxEVT_KEY_DOWN;
            if (type == wxEVT_KEY_DOWN &&
                IsSwallowedKey(VK_F1, repeat, key.ShiftDown(), key.RawControlDown(), key.AltDown()))
                return Event_Processed;
        }
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
               type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MOUSEWHEEL || type == wxEVT_MENU) {
        m_idleCount = 0;
    }
    return Event_Skip;
}

// The application's own commands, the last stop of the command routing.
void CKvwApp::AddApplicationCommands()
{
    if (!m_mainFrame)
        return;
    m_mainFrame->SetCommandHandler(ID_RESERVED_COMMAND, [this] {
        const wxString text = wxGetTextFromUser("Reserved command:", "Korvane", wxEmptyString, m_mainFrame);
        if (!text.empty())
            m_reserved->Run(std::string(text.utf8_str()));
    });
    m_mainFrame->SetCommandHandler(ID_REPEAT_RESERVED_COMMAND, [this] { m_reserved->RunLast(); });
    m_mainFrame->SetCommandHandler(ID_SORTING_BIN_PINUP, [this] { m_app->OnShowSortingBin(); });
    m_mainFrame->SetCommandHandler(ID_TIP_OF_THE_DAY, [this] { m_app->ShowTipOfTheDay(); });
    AddHelpCommands(*m_mainFrame);
    AddOptionsCommand(*m_mainFrame);
    AddStampOptionsCommand(*m_mainFrame);
    AddPresentationCommand(*m_mainFrame);
    InstallTransporter(*m_mainFrame);
    if (theAppSettings.runInSysTray)
        m_mainFrame->AddAppTrayIcon();
}

void CKvwApp::ShowSplash()
{
    auto* splash = new CSplashWindow(SplashPictureBitmap(), 0);
    if (!splash->Create(SplashTextRect(), &m_splash)) {
        delete splash;
        return;
    }
    m_splash = splash;
}

void CKvwApp::SetSplashText(const std::string& text)
{
    if (m_splash)
        m_splash->SetText(text);
}

void CKvwApp::CloseSplash()
{
    if (m_splash)
        m_splash->SetDuration(0);
}

void CKvwApp::ApplyUserLevel(int level) { ::ApplyUserLevel(level); }

void CKvwApp::ShowStartOptions() { ShowStartOptionsDialog(); }

void CKvwApp::ShowStartupGuide() { ::ShowStartupGuide(); }

bool CKvwApp::ShowBackupReminder(int& choice, int& days)
{
    return ShowBackupReminderDialog(choice, days);
}

void CKvwApp::ShowTipDialog(const std::string& path, bool& showAtStartup, int& tipIndex)
{
    CTipDlg dialog(path, showAtStartup, tipIndex);
    dialog.DoModal();
    showAtStartup = dialog.m_showAtStartup;
    tipIndex = dialog.m_tipIndex;
}

bool CKvwApp::CreateMainWindow()
{
    m_mainFrame = AssembleMainFrame();
    SetTopWindow(m_mainFrame);
    return true;
}

void CKvwApp::PlaceMainWindow(const CWindowPlacement& placement)
{
    if (m_mainFrame)
        m_mainFrame->PlaceWindow(placement);
}

void CKvwApp::ShowMainWindow()
{
    if (!m_mainFrame)
        return;
    // The selector's lines are there for its first paint, not from the first idle time on.
    if (CSelectorBox* box = GetMainSelectorBox())
        box->RebuildIfDue();
    m_mainFrame->ShowPlaced();
    m_mainFrame->LayoutPanes();
}

void CKvwApp::StartHousekeepingTimer()
{
    if (m_mainFrame)
        m_mainFrame->StartHousekeeping();
}

void CKvwApp::BringToFront()
{
    if (m_mainFrame)
        m_mainFrame->BringToFront();
}

bool CKvwApp::IsShiftHeld() { return wxGetKeyState(WXK_SHIFT); }

void CKvwApp::Pause(int milliseconds) { wxMilliSleep(milliseconds); }

std::chrono::steady_clock::time_point CKvwApp::StartBegan() { return ProcessStartTime(); }

void CKvwApp::PrepareDuringShiftProbe()
{
    // The font configuration and the first faces load with the first text measured.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    (void)dc.GetTextExtent("Korvane");
    PaintPicturesAhead();
    PaintSelectorIconsAhead();
    PrepareTicklerBarFonts();
    PrepareContextPaneFont();
}

bool CKvwApp::AskForCrashReport(std::string& description)
{
    CAskForCrashReportDlg dialog;
    if (dialog.ShowModal() != wxID_YES)
        return false;
    description = dialog.Description();
    return true;
}

bool CKvwApp::AskAnotherInstance(bool& stopAsking) { return AskForAnotherInstance(stopAsking); }
