#include "app/ui/MainFRM.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/MenuMgr.h"
#include "app/ui/MenuBarView.h"
#include "app/ui/ToolBarMgr.h"

CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, "Korvane", wxDefaultPosition, wxSize(900, 640))
{
    SetName("kvMainFrame");
    CreateBars();
    CreateStatusBar();
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::OnClose(wxCloseEvent& event)
{
    SaveBarSettings();
    event.Skip();  // default handling destroys the frame; the app ends with its last window
}
