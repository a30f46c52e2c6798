#pragma once
// The program's wx application: runs the application object's start-up and shows the windows it
// asks for (main window, safe-mode questions, crash report).

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>

#include "app/App.h"

class CMainFrame;

class CKvwApp : public wxApp, public IAppUi
{
public:
    CKvwApp();
    ~CKvwApp() override;

    bool OnInit() override;
    int OnExit() override;

    CApp& GetAppObject() { return *m_app; }
    // The arguments as the system gave them (file names keep their bytes).
    static void SetRawArguments(int argc, const char* const* argv);

    // ---- IAppUi ----
    bool CreateMainWindow() override;
    void ShowMainWindow() override;
    void StartHousekeepingTimer() override;
    void BringToFront() override;
    bool IsShiftHeld() override;
    void Pause(int milliseconds) override;
    bool AskForCrashReport(std::string& description) override;
    int AskSafeMode(const std::string& text) override;
    int AskYesNo(const std::string& text) override;
    bool AskAnotherInstance(bool& stopAsking) override;

private:
    void OnIdle(wxIdleEvent& event);

    static int s_rawArgc;
    static const char* const* s_rawArgv;
    std::unique_ptr<IAppRegistry> m_registry;
    std::unique_ptr<CApp> m_app;
    CMainFrame* m_mainFrame = nullptr;
    wxTimer m_idleTimer; // idle time comes round while nothing else happens
};

wxDECLARE_APP(CKvwApp);
