#include "app/ui/MainFRM.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, "Korvane", wxDefaultPosition, wxSize(900, 640))
{
    SetName("kvMainFrame");
    SetMenuBar(new wxMenuBar);
    CreateStatusBar();
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    event.Skip();  // default handling destroys the frame; the app ends with its last window
}
