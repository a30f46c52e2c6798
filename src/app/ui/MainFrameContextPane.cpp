// The contexts pane's place in the main window: below the work area, above the status bar.
#include <wx/sizer.h>

#include "app/ui/MainFRM.h"
#include "foundation/AppUtil.h"

void CMainFrame::PlaceContextPane()
{
    const bool shown = theAppSettings.displayContextPane != 0;
    if (shown && !m_contextPane && m_parts) {
        m_contextPane = m_parts->MakeContextPane(this);
        if (m_contextPane)
            GetSizer()->Add(m_contextPane, 0, wxEXPAND);
    } else if (!shown && m_contextPane) {
        GetSizer()->Detach(m_contextPane);
        m_contextPane->Destroy();
        m_contextPane = nullptr;
    }
    Layout();
}

void CMainFrame::AddContextPaneCommands()
{
    SetCommandHandler(ID_SHOW_CONTEXT_PANE, [this] {
        LogUserAction("Show Context pane");
        theAppSettings.displayContextPane = 1;
        PlaceContextPane();
    });
    SetCommandHandler(ID_HIDE_CONTEXT_PANE, [this] {
        LogUserAction("Hide Context pane");
        theAppSettings.displayContextPane = 0;
        PlaceContextPane();
    });
}
