#include "app/ui/Kvw2.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "app/AppHosts.h"
#include "app/ui/MainFRM.h"
#include "datafiles/Backup.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/Journal.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "foundation/ui/AssertDlg.h"
#include "foundation/ui/WxMessageHost.h"
#include "platform/ui/WxUiPoster.h"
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

int CKvwApp::s_rawArgc = 0;
const char* const* CKvwApp::s_rawArgv = nullptr;

void CKvwApp::SetRawArguments(int argc, const char* const* argv)
{
    s_rawArgc = argc;
    s_rawArgv = argv;
}

CKvwApp::CKvwApp() : m_registry(std::make_unique<CMemoryAppRegistry>()) {}

CKvwApp::~CKvwApp() = default;

bool CKvwApp::OnInit()
{
    SetAppName("korvane");
    SetAppDisplayName("Korvane");

    SetStartupFinished(false);  // no layout and no closing routine until the window is up
    static CGlobalData uiContext;
    SetThreadContext(&uiContext);
    InstallWxUiPoster();
    InstallProgramHosts();
    InstallAssertDialog();
    InstallWxMessageHost();
    InstallItemViewHosts();

    m_app = std::make_unique<CApp>(*this, *m_registry);
    SetApp(m_app.get());
    m_app->SetSuppliedTopicsFolder(ResourceFolder());
    std::string folder = GetCurrentFolder();
    if (folder.empty())
        folder = "./";
    const std::string commandLine = JoinArguments(s_rawArgc, s_rawArgv);
    if (!m_app->InitInstance(commandLine, folder)) {
        if (m_mainFrame)
            m_mainFrame->Destroy();
        m_mainFrame = nullptr;
        return false;
    }

    Bind(wxEVT_IDLE, &CKvwApp::OnIdle, this);
    m_idleTimer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
    m_idleTimer.Start(1000);
    return true;
}

int CKvwApp::OnExit()
{
    m_idleTimer.Stop();
    if (m_app) {
        m_app->StopInstanceChannel();
        // Nothing of the tree is lost when the program ends.
        m_app->SaveAll();
        m_app->ClearCrashMarker();
    }
    m_mainFrame = nullptr;
    StopJournalWriter();
    WaitForSecondaryBackup();
    m_app.reset();
    ForgetAllPasswords();
    return wxApp::OnExit();
}

// The idle stages of the journal: the size warning is allowed again and typing pending for
// 3 seconds is recorded. A timer brings idle time round while the user pauses.
void CKvwApp::OnIdle(wxIdleEvent& event)
{
    AllowJournalSizeWarning();
    JournalIdle();
    event.Skip();
}

bool CKvwApp::CreateMainWindow()
{
    m_mainFrame = new CMainFrame;
    SetTopWindow(m_mainFrame);
    return true;
}

void CKvwApp::ShowMainWindow()
{
    if (!m_mainFrame)
        return;
    m_mainFrame->Show();
    m_mainFrame->LayoutPanes();
}

void CKvwApp::StartHousekeepingTimer()
{
    if (m_mainFrame)
        m_mainFrame->StartHousekeeping();
}

void CKvwApp::BringToFront()
{
    if (!m_mainFrame)
        return;
    if (m_mainFrame->IsIconized())
        m_mainFrame->Iconize(false);
    m_mainFrame->Raise();
}

bool CKvwApp::IsShiftHeld() { return wxGetKeyState(WXK_SHIFT); }

void CKvwApp::Pause(int milliseconds) { wxMilliSleep(milliseconds); }

bool CKvwApp::AskForCrashReport(std::string& description)
{
    CAskForCrashReportDlg dialog;
    if (dialog.ShowModal() != wxID_YES)
        return false;
    description = dialog.Description();
    return true;
}

int CKvwApp::AskSafeMode(const std::string& text)
{
    wxMessageDialog dialog(nullptr, ToWx(text), "Safe Mode", wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
    dialog.SetYesNoCancelLabels("Start in Safe Mode", "Startup Normally", "Do not run Korvane");
    switch (dialog.ShowModal()) {
    case wxID_YES:
        return Msg::IdYes;
    case wxID_NO:
        return Msg::IdNo;
    default:
        return Msg::IdCancel;
    }
}

int CKvwApp::AskYesNo(const std::string& text)
{
    wxMessageDialog dialog(nullptr, ToWx(text), "Korvane", wxYES_NO | wxICON_QUESTION);
    return dialog.ShowModal() == wxID_YES ? Msg::IdYes : Msg::IdNo;
}

bool CKvwApp::AskAnotherInstance(bool& stopAsking)
{
    wxRichMessageDialog dialog(nullptr,
                               "This application is already running.\nAre you sure you want to run another instance?",
                               "Korvane", wxYES_NO | wxICON_QUESTION);
    dialog.ShowCheckBox("Don't ask me again");
    const bool yes = dialog.ShowModal() == wxID_YES;
    stopAsking = dialog.IsCheckBoxChecked();
    return yes;
}
