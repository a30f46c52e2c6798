#pragma once
// The application object: owns the main window for the life of the program.

#include <wx/app.h>
#include <wx/timer.h>

class CMainFrame;

class CKvwApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

private:
    CMainFrame* m_mainFrame = nullptr;
    wxTimer m_idleTimer; // idle time comes round while nothing else happens
};

wxDECLARE_APP(CKvwApp);
