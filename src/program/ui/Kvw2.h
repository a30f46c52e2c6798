#pragma once
// The program's wx application: runs the application object's start-up and shows the windows it
// asks for (main window, safe-mode questions, crash report).

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>

#include "app/App.h"

class CMainFrame;
class CSplashWindow;
class CIdleScheduler;
class CIncubator;
class CLetterCommands;
class CReservedCommands;
class CProgramIdleWork;
class CProgramLetterTarget;
class CProgramReservedHost;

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
    // Whether this start handed its request to the copy that runs: it ended as it should.
    static bool HandedOff() { return s_handedOff; }

    // ---- IAppUi ----
    bool CreateMainWindow() override;
    void PlaceMainWindow(const CWindowPlacement& placement) override;
    void ShowMainWindow() override;
    void StartHousekeepingTimer() override;
    void BringToFront() override;
    bool IsShiftHeld() override;
    void Pause(int milliseconds) override;
    void PrepareDuringShiftProbe() override;
    std::chrono::steady_clock::time_point StartBegan() override;
    bool AskForCrashReport(std::string& description) override;
    bool AskAnotherInstance(bool& stopAsking) override;
    void ShowSplash() override;
    void SetSplashText(const std::string& text) override;
    bool HasSplash() override { return m_splash != nullptr; }
    void CloseSplash() override;
    void ShowTipDialog(const std::string& path, bool& showAtStartup, int& tipIndex) override;
    bool ShowBackupReminder(int& choice, int& days) override;
    void ShowStartupGuide() override;
    void ApplyUserLevel(int level) override;
    void ShowStartOptions() override;

    int FilterEvent(wxEvent& event) override;

private:
    void OnIdle(wxIdleEvent& event);
    void AddApplicationCommands();
    // The end of the session (SIGTERM, SIGHUP): File > Exit without a question.
    void EndOnSignal();

    static int s_rawArgc;
    static inline bool s_handedOff = false;
    static const char* const* s_rawArgv;
    std::unique_ptr<IAppRegistry> m_registry;
    std::unique_ptr<CApp> m_app;
    CMainFrame* m_mainFrame = nullptr;
    CSplashWindow* m_splash = nullptr; // cleared by the splash when it goes
    std::unique_ptr<CIncubator> m_incubator;
    std::unique_ptr<CProgramIdleWork> m_idleWork;
    std::unique_ptr<CIdleScheduler> m_idleScheduler;
    std::unique_ptr<CProgramLetterTarget> m_letterTarget;
    std::unique_ptr<CLetterCommands> m_letters;
    std::unique_ptr<CProgramReservedHost> m_reservedHost;
    std::unique_ptr<CReservedCommands> m_reserved;
    long m_idleCount = 0; // restarts with every message that ends idle time
    bool m_f1Down = false; // F1 pressed and not released yet
    wxTimer m_idleTimer;  // idle time comes round once a second while nothing else happens
    wxTimer m_endTimer;   // the end waits for the start-up and for modal loops to unwind
    int m_endTries = 0;
};

wxDECLARE_APP(CKvwApp);
