#pragma once
// The application object: owns the main window for the life of the program.

#include <wx/app.h>

class CMainFrame;

class CKvwApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

private:
    CMainFrame* m_mainFrame = nullptr;
};

wxDECLARE_APP(CKvwApp);
