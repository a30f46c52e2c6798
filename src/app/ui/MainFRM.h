#pragma once
// The main window: menu bar, status bar and the workspace.

#include <wx/frame.h>

class CMainFrame : public wxFrame
{
public:
    CMainFrame();

private:
    void OnClose(wxCloseEvent& event);
};
