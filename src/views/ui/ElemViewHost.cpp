// The element model's view host: item views made, redrawn, refreshed and destroyed on the
// user-interface thread, and the measures of their frames.

#include <algorithm>
#include <map>

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "views/ViewsHost.h"
#include "views/ui/CollView.h"
#include "views/ui/DocView.h"
#include "views/ui/ElemView.h"
#include "views/ui/WxMeasureContext.h"

namespace {

// Null in gives null out, and a pointer missing from the live-view set becomes null too, so
// callers test the result before they dereference it.
CElementView* AsView(CElementView* view) { return CElementView::IsLiveView(view) ? view : nullptr; }

// The topic view whose child area holds the item's window (none for a pin-up).
CCollectionView* HoldingTopicView(CElementData* element)
{
    // The answer is null in four cases: no parent item, a pinned item, a parent without a live
    // view, and a parent whose view is not a topic view, which the dynamic_cast filters out.
    CElementData* parent = element->GetParentElement();
    if (!parent || element->IsPinnedUp())
        return nullptr;
    return dynamic_cast<CCollectionView*>(AsView(parent->GetView()));
}

std::map<int, ElementViewMaker>& ViewMakers()
{
    // Made on the first call, so a maker may be registered during static initialisation whatever
    // the order of the source files.
    static std::map<int, ElementViewMaker> makers;
    return makers;
}

std::map<int, ElementViewMakerFor>& ViewMakersFor()
{
    static std::map<int, ElementViewMakerFor> makers;
    return makers;
}

// The view class of an item kind.
CElementView* NewViewOf(CElementData* element)
{
    // A maker that is given the item is asked first and may decline by returning null; the choice
    // then falls through to the plain maker, the note, the topic and last the bare frame.
    if (const auto found = ViewMakersFor().find(element->GetTypeCode()); found != ViewMakersFor().end())
        if (CElementView* view = found->second(element))
            return view;
    // There is no fall-back after this maker: it must return a view, because CreateView uses the
    // result at once.
    if (ElementViewMaker maker = FindElementViewMaker(element->GetTypeCode()))
        return maker();
    if (element->AsDocument())
        return new CDocElementView;
    if (element->AsCollection())
        return new CCollectionView;
    return new CElementView;
}

class CWxElementViewHost : public IElementViewHost
{
public:
    bool IsKnownView(CElementView* view) override { return CElementView::IsLiveView(view); }
    void RefreshViewState(CElementView* view) override
    {
        if (AsView(view))
            view->Refresh();
    }
    void RedrawView(CElementView* view) override
    {
        if (!AsView(view))
            return;
        // Unlike RefreshViewState, this drops the captured pictures before the repaint, so
        // see-through items do not keep showing old content.
        view->InvalidateTransparency();
        view->Refresh(true);
    }
    void UpdateTransparencyBuffer(CElementView* view) override
    {
        if (AsView(view))
            view->UpdateTransparencyBuffer();
    }
    void ReleaseTransparencyBuffer(CElementView* view) override
    {
        if (AsView(view))
            view->ReleaseTransparencyBuffer();
    }
    void DestroyView(CElementData* element) override
    {
        // The order matters: the topic view is told while the item still has its view, and the
        // item lets go of the view before the window goes, so code that runs during the
        // destruction finds no view on the item.
        CElementView* view = AsView(element->GetView());
        if (view)
            if (CCollectionView* holder = HoldingTopicView(element))
                holder->OnChildWindowClosed(element);
        element->SetView(nullptr);
        if (!view)
            return;
        // Fetched now because the view cannot be asked once it is destroyed.
        wxWindow* pinWindow = view->GetPinWindow();
        // A view whose window was created goes through wx's Destroy; one that never got a window
        // is simply deleted.
        if (view->GetHandle())
            view->Destroy();
        else
            delete view;
        if (pinWindow)
            pinWindow->Destroy();
    }
    void UpdateViewCaption(CElementData* element, const std::string&) override
    {
        if (CElementView* view = AsView(element->GetView()))
            view->UpdateCaption(false);
    }
    CElementView* CreateView(CElementData* element) override
    {
        // An item has one view at a time, so asking again returns the present one.
        if (element->GetView())
            return element->GetView();
        CElementData* parent = element->GetParentElement();
        CElementView* parentView = parent ? AsView(parent->GetView()) : nullptr;
        if (!element->IsPinnedUp() && parent && !parentView)
            return nullptr; // shown only inside its parent's window
        if (!element->IsPinnedUp() && !parent && !CElementView::GetWorkspaceWindow())
            return nullptr;
        CElementView* view = NewViewOf(element);
        // The item points to the view before it is attached and its window made, so each failure
        // below has to clear that pointer before the view goes.
        element->SetView(view);
        if (!view->AttachElement(element)) {
            element->SetView(nullptr);
            delete view;
            return nullptr;
        }
        if (!view->CreateViewWindow(element->IsPinnedUp() ? nullptr : parentView, true)) {
            element->SetView(nullptr);
            if (view->GetHandle())
                view->Destroy();
            else
                delete view;
            return nullptr;
        }
        // Told only once the window exists, the counterpart of OnChildWindowClosed in DestroyView.
        if (CCollectionView* holder = HoldingTopicView(element))
            holder->OnChildWindowOpened(element);
        return view;
    }
    void RetileView(CElementView* view) override
    {
        if (auto* topicView = dynamic_cast<CCollectionView*>(AsView(view)))
            topicView->Retile();
    }
    bool IsViewMaximized(CElementView* view) override { return AsView(view) && view->IsMaximized(); }
    void SetViewMaximized(CElementView* view, bool on) override
    {
        if (AsView(view))
            view->SetMaximized(on);
    }
    void UpdateViewGeometry(CElementData* element) override
    {
        if (CElementView* view = AsView(element->GetView()))
            view->ApplyGeometry();
    }
    RECT GetViewWindowRect(CElementView* view) override
    {
        return AsView(view) ? view->GetItemWindowRect() : RECT{0, 0, 0, 0};
    }
    RECT GetParentClientRect(CElementData* element) override
    {
        CElementData* parent = element->GetParentElement();
        CElementView* parentView = parent ? AsView(parent->GetView()) : nullptr;
        // A root item, or one whose parent has no live view, is measured against the workspace
        // with no scrolling.
        wxWindow* area = parentView ? parentView->GetChildArea() : CElementView::GetWorkspaceWindow();
        if (!area)
            return RECT{0, 0, 0, 0};
        const wxSize size = area->GetClientSize();
        const POINT scroll = parentView ? parentView->GetScrollOffset() : POINT{0, 0};
        // The visible part in scrolled coordinates: an area of 300 by 200 scrolled down by 40
        // gives left 0, top 40, right 300, bottom 240.
        return RECT{scroll.x, scroll.y, scroll.x + size.x, scroll.y + size.y};
    }
    RECT GetMainWindowRect() override
    {
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        if (!top)
            return RECT{0, 0, 800, 600};
        const wxRect r = top->GetScreenRect();
        return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    }
    int GetCaptionUnit(bool formFont) override { return CElementView::GetCaptionUnit(formFont); }
    void OnViewEnterEdit(CElementView* view) override
    {
        if (AsView(view))
            view->OnEnterEdit();
    }
    void OnViewExitEdit(CElementView* view) override
    {
        if (AsView(view))
            view->OnExitEdit();
    }
    void RefreshActiveView() override { UpdateWorkspaceViews(); }
};

} // namespace

void UpdateWorkspaceViews()
{
    // A window made during the layout (the web view of an HTML field) may serve events, idle
    // ones among them: the views are never laid out again while they are being laid out.
    static bool updating = false;
    wxWindow* workspace = CElementView::GetWorkspaceWindow();
    CElementData* root = CElementModel::GetRootFile();
    // Leaving here also skips the edit mode request at the end, which then waits for a later pass.
    if (updating || !workspace || !root || !CCollectionView::IsViewSyncFree())
        return;
    // The destructor clears the flag on every way out, exceptions included; otherwise no later
    // pass would run.
    struct CUpdating {
        CUpdating() { updating = true; }
        ~CUpdating() { updating = false; }
    } scope;
    // The selector takes the size the active item wants; it is painted once the views follow.
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    const bool resized = ViewsHost().selectorFit.Get().FitSelector(true);
    if (resized) {
        // Locked before the second fit and unlocked under the same condition after the views are
        // updated; the two calls must stay paired.
        selector.LockSelectorRedraw(true);
        ViewsHost().selectorFit.Get().FitSelector(false);
    }
    if (!root->GetView())
        root->CreateView();
    // Read again from the item, since CreateView may have failed and left it without a view.
    if (CElementView* view = AsView(root->GetView()))
        view->OnUpdateView(0);
    CElementView* idle = CElementView::GetIdleView();
    // The root's view was updated just above, so it is not updated twice when it is also the idle
    // view.
    if (idle && idle != root->GetView())
        idle->OnIdleUpdate();
    // The current item's window carries the active mark.
    if (AsView(idle) && idle->GetElement())
        idle->SetActiveMark(true);
    if (resized)
        selector.LockSelectorRedraw(false);
    // Still runs under the updating flag, so a nested call to UpdateWorkspaceViews from here
    // returns at once.
    CarryOutEditModeRequest();
}

void RefreshAllItemViews(wxWindow* window)
{
    if (!window)
        return;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* view = dynamic_cast<CElementView*>(child))
            if (CElementData* element = view->GetElement())
                element->RedrawView();
        // Descends into every child, item view or not, because item views may sit inside client
        // windows or plain panels.
        RefreshAllItemViews(child);
    }
}

bool FocusElementView(CElementData* element)
{
    // For a note without a view inside a topic that has one, the first step finds nothing and the
    // second focuses the topic's view.
    for (CElementData* e = element; e; e = e->GetParentElement())
        if (CElementView* view = AsView(e->GetView())) {
            view->SetViewFocus();
            return true;
        }
    return false;
}

void InstallItemViewHosts()
{
    // Static, so the pointer handed to Install stays valid after this function returns.
    static CWxElementViewHost host;
    InstallWxMeasuring();
    InstallNoteViewHosts();
    ElementsHost().views.Install(&host);

    CElementView::SetCaptionFont(wxNullFont);
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Kept at 1 or more, so a font that reports no size cannot give an empty cell.
    CElementData::SetLayoutCell(std::max(dc.GetCharWidth(), 1), std::max(dc.GetCharHeight(), 1));
    // The grip bar is as wide as the horizontal dialog unit.
    const int grip = std::max(dc.GetCharWidth(), 1);
    CElementView::SetGripWidth(grip);
    CElementData::FormFrameExtra = grip;
}

// A later registration for the same type code replaces the earlier one.
void RegisterElementViewMaker(int typeCode, ElementViewMaker maker) { ViewMakers()[typeCode] = maker; }

// The maker must not be null, because NewViewOf calls a found entry without testing it.
void RegisterElementViewMakerFor(int typeCode, ElementViewMakerFor maker) { ViewMakersFor()[typeCode] = maker; }

ElementViewMaker FindElementViewMaker(int typeCode)
{
    // Looks up with find, as indexing would add an empty entry for each unknown type code.
    const auto found = ViewMakers().find(typeCode);
    return found == ViewMakers().end() ? nullptr : found->second;
}
