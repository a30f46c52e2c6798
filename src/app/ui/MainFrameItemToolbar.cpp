// The main window's item toolbar: shown above the workspace for the current item.
#include <wx/app.h>
#include <wx/menu.h>

#include <algorithm>

#include "app/AppSettings.h"
#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/MainFRM.h"
#include "app/ui/ToolBarMgr.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/ui/FormatBarBoxes.h"
#include "views/ui/ElemView.h"
#include "views/ui/PinView.h"

namespace {

class CMainFrameFormatBoxes final : public IFormatBarBoxes
{
public:
    wxWindow* FindBox(int id) override
    {
        // The active view's own bar: that of the pin-up frame that holds the focus, else of the
        // one that holds the current item's view (while a box's list is open the focus is in it).
        wxWindow* focus = wxWindow::FindFocus();
        if (wxWindow* box = PinnedBox(focus ? wxGetTopLevelParent(focus) : nullptr, id))
            return box;
        CElementData* current = CElementData::CurrentElement;
        CElementView* view = current ? current->GetView() : nullptr;
        if (wxWindow* box = PinnedBox(view ? wxGetTopLevelParent(view) : nullptr, id))
            return box;
        auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
        CItemToolBarMgr* manager = frame ? frame->GetItemToolBarMgr() : nullptr;
        return manager ? manager->GetBox(id) : nullptr;
    }

private:
    static wxWindow* PinnedBox(wxWindow* frame, int id)
    {
        auto* pinned = dynamic_cast<CPinView*>(frame);
        IPinToolbar* toolbar = pinned ? pinned->GetItemToolBar() : nullptr;
        return toolbar ? toolbar->FindBox(id) : nullptr;
    }
};

} // namespace

void CMainFrame::CreateItemToolBar()
{
    m_itemToolBar = std::make_unique<CItemToolBarMgr>([this] { return GetItemToolBarElement(); });
    static CMainFrameFormatBoxes boxes;
    FoundationHost().formatBar.Install(&boxes);
    // Both commands switch the bar: the one that hides it is the only one its menus offer.
    for (const int command : {ID_SHOW_CONTEXT_TOOLBAR, ID_HIDE_CONTEXT_TOOLBAR})
        SetCommandHandler(command, [this, command] {
            LogUserAction(command == ID_SHOW_CONTEXT_TOOLBAR ? "Show Context bar" : "Hide Context bar");
            theAppSettings.showContextBar = theAppSettings.showContextBar ? 0 : 1;
            m_itemToolBarAsked = CItemToolbarShown{-1, -1}; // whatever the item asks now differs
            UpdateItemToolBar(true);
        });
}

CElementData* CMainFrame::GetItemToolBarElement() const { return CElementData::CurrentElement; }

bool CMainFrame::UpdateItemToolBar(bool moveWorkspace)
{
    // The pin-up frames follow their items and the current element too.
    for (CElementView* view = CElementView::GetFirstPinnedView(); view; view = view->GetNextPinnedView())
        if (CPinView* frame = view->GetPinView())
            frame->UpdateToolBar();
    if (!m_itemToolBar || m_itemToolBar->GetUpdateLock() > 0 || m_inItemToolBarUpdate)
        return false;
    CElementData* element = GetItemToolBarElement();
    CItemToolbarShown asked;
    if (element && theAppSettings.showContextBar) {
        asked.parts = element->GetItemToolbarFlags();
        asked.typeCode = element->GetTypeCode();
    }
    if (!asked.parts)
        asked.typeCode = 0;
    if (asked.parts == m_itemToolBarAsked.parts && asked.typeCode == m_itemToolBarAsked.typeCode)
        return false;
    if (!asked.parts && !m_itemToolBar->GetRebar()) {
        m_itemToolBarAsked = asked;
        return false;
    }
    m_inItemToolBarUpdate = true;
    m_itemToolBarAsked = asked;
    const int oldHeight = m_itemToolBar->GetItemRebarRect().height;
    m_itemToolBar->RequestUpdate();
    // Placing the children lays the item toolbar out at the workspace's top.
    ApplySelectorSize();
    const int newHeight = m_itemToolBar->GetItemRebarRect().height;
    m_inItemToolBarUpdate = false;
    (void)moveWorkspace; // the workspace always starts below the item toolbar
    return !asked.parts || newHeight > oldHeight || newHeight < oldHeight / 2;
}

void CMainFrame::PlaceItemToolBar(wxRect& workspace)
{
    if (!m_itemToolBar)
        return;
    m_itemToolBar->Update(m_workArea, workspace.x, workspace.y, workspace.GetRight() + 1);
    const wxRect rebar = m_itemToolBar->GetItemRebarRect();
    if (rebar.IsEmpty())
        return;
    m_itemToolBar->GetRebar()->Raise();
    workspace.y += rebar.height;
    workspace.height = std::max(0, workspace.height - rebar.height);
}
