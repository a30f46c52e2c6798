/*
 * Runs the frame window of a pinned-up item, from its toolbar and commands to its window state and
 * edit mode. GetToolBarItem decides which item is meant, and both the toolbar and the command
 * routing follow it. Changes of toolbar height or frame size end in PositionView, which gives the
 * view the room left below the bar. Minimise, maximise and restore are turned into layout flags on
 * the item. Three variables shared by all frames keep toolbar updates, command routing and
 * activation from re-entering themselves.
 */
#include "views/ui/PinView.h"

#include <algorithm>

#include <wx/dialog.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxFirstAllocation.h"
#include "topics/CollData.h"
#include "views/ItemFrame.h"
#include "views/ui/ElemView.h"

namespace {

// User-interface thread only.
bool g_inToolBarUpdate = false;
// True while the main window is being offered an event. If the event reaches a pin-up frame again
// meanwhile, that frame skips the main window, so the two cannot hand it back and forth without
// end.
bool g_routingToMain = false;
// Above zero while OnActivate moves edit mode and focus; activation events raised by that work are
// ignored.
int g_activating = 0;

// The top-level window that is active now, or null.
wxTopLevelWindow* ActiveTopLevel()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top && top->IsActive())
            return top;
    return nullptr;
}

} // namespace

CHostSlot<IPinWindowHost>& PinWindowHost()
{
    // Made at the first call, so it does not depend on the order in which other files' statics are
    // set up.
    static CHostSlot<IPinWindowHost> slot{"views: pin-up window"};
    return slot;
}

CPinView::CPinView(wxWindow* owner, CElementView* view, const wxRect& rect, bool inTaskbar)
    : wxFrame(owner, wxID_ANY, wxString(), rect.GetPosition(), rect.GetSize(),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT | (inTaskbar ? 0 : wxFRAME_NO_TASKBAR)),
      m_view(view)
{
    Bind(wxEVT_ICONIZE, &CPinView::OnIconize, this);
    Bind(wxEVT_MAXIMIZE, &CPinView::OnMaximize, this);
    Bind(wxEVT_SIZE, &CPinView::OnSize, this);
    Bind(wxEVT_ACTIVATE, &CPinView::OnActivate, this);
    // Only the end of the maximised state matters here; its start is taken by OnMaximize.
    BindMaximizedChange(*this, [this](bool maximized) {
        if (!maximized)
            NoteRestored();
    });
}

CPinView::~CPinView() = default;

bool CPinView::Show(bool show)
{
    const bool first = show && !m_shownOnce;
    const bool changed = wxFrame::Show(show);
    if (first && changed) {
        m_shownOnce = true;
        AskGivenPlaceAfterShow(*this);
    }
    return changed;
}

// For a topic the choice falls in this order: the current item if it lies below the topic, then
// the topic's focus child, then the topic itself. Any other item stands for itself.
CElementData* CPinView::GetToolBarItem() const
{
    CElementData* item = m_view ? m_view->GetElement() : nullptr;
    if (!item || !item->IsPinnedUp() || !item->HasState(State::OperationsAllowed))
        return nullptr;
    CCollectionData* topic = item->AsCollection();
    if (!topic)
        return item;
    CElementData* current = CElementData::CurrentElement;
    if (current && current != item && current->IsBelow(item))
        return current;
    const int focus = topic->GetFocusChildIndex(3);
    if (CElementData* child = focus >= 0 ? topic->GetChild(focus, 3) : nullptr)
        return child;
    return item;
}

void CPinView::UpdateToolBar()
{
    // The flag is shared by all frames, so an update started while another one runs is dropped.
    if (g_inToolBarUpdate)
        return;
    g_inToolBarUpdate = true;
    CElementData* item = GetToolBarItem();
    const int parts = item ? item->GetItemToolbarFlags() : 0;
    // The host may return null. The frame then shows its view alone, and the host is asked again
    // at the next update.
    if (parts && !m_toolbar)
        m_toolbar = PinWindowHost().Get().CreateItemToolbar();
    if (parts && m_toolbar) {
        const int type = item->GetTypeCode();
        // The layout is redone only when the type or the parts differ from what is shown, so
        // repeated calls cost little.
        if (!m_toolbar->Shows(type, parts) || type != m_shownType || parts != m_shownParts) {
            const wxSize client = GetClientSize();
            m_toolbar->Update(item, this, 0, 0, client.x);
            m_shownType = type;
            m_shownParts = parts;
            const wxRect bar = m_toolbar->GetRect();
            // Takes the old height and width along with the new ones, so m_toolbarWidth may be
            // overwritten only after this call.
            const int height = PinToolbarHeight(m_toolbarHeight, bar.height, m_toolbarWidth, bar.width);
            m_toolbarWidth = bar.width;
            if (height != m_toolbarHeight) {
                m_toolbarHeight = height;
                PositionView();
            }
        }
    } else if (m_toolbar) {
        m_toolbar.reset();
        // Back to the starting values, so that the next toolbar is laid out afresh; -1 stands for
        // no height yet.
        m_toolbarHeight = -1;
        m_toolbarWidth = m_shownType = m_shownParts = 0;
        PositionView();
    }
    g_inToolBarUpdate = false;
}

wxRect CPinView::GetToolBarRect() const
{
    const int width = GetClientSize().x;
    if (!m_toolbar)
        return wxRect(0, 0, width, 0);
    const wxRect bar = m_toolbar->GetRect();
    // Uses the stored height rather than the toolbar's own; while that is still -1 it counts as 0.
    return wxRect(bar.x, bar.y, width, std::max(m_toolbarHeight, 0));
}

void CPinView::PositionView()
{
    if (!m_view)
        return;
    const wxSize client = GetClientSize();
    const wxRect bar = GetToolBarRect();
    const int top = bar.y + bar.height;
    // With a client area of 300 by 200 and a bar 28 high at the top, the view gets y 28 and height
    // 172. The height never falls below 1, even when the bar fills the frame.
    const wxRect wanted(0, top, client.x, std::max(client.y - top, 1));
    if (m_view->GetRect() != wanted)
        m_view->SetSize(wanted);
}

bool CPinView::TryBefore(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MENU && type != wxEVT_UPDATE_UI)
        return wxFrame::TryBefore(event);
    // Ids that stand for no command take the normal wx path.
    if (WxIdToCommand(event.GetId()) == 0)
        return wxFrame::TryBefore(event);
    // The main window first, then the item the toolbar acts on, then the frame itself.
    if (!g_routingToMain) {
        g_routingToMain = true;
        const bool handled = PinWindowHost().Get().RouteToMainWindow(event);
        g_routingToMain = false;
        if (handled)
            return true;
    }
    CElementData* item = GetToolBarItem();
    // An item without a view leaves the event to the frame; with no toolbar item at all, the
    // frame's own view gets it. ProcessEventLocally does not pass the event on to parent windows,
    // so it does not climb back to this frame.
    if (CElementView* view = item ? static_cast<CElementView*>(item->GetView()) : m_view)
        if (view->GetEventHandler()->ProcessEventLocally(event))
            return true;
    return wxFrame::TryBefore(event);
}

void CPinView::OnIconize(wxIconizeEvent& event)
{
    CElementData* item = m_view ? m_view->GetElement() : nullptr;
    if (item && item->IsPinnedUp()) {
        // The maximised flag goes in both directions: minimising a maximised frame leaves only
        // RolledUp, and restoring it leaves neither.
        uint32_t flags = item->GetLayoutFlags() & ~LayoutFlag::PinnedMaximized;
        if (event.IsIconized())
            flags |= LayoutFlag::RolledUp;
        else
            flags &= ~LayoutFlag::RolledUp;
        // The item is marked modified only for a real change, so a repeated event does not touch
        // it.
        if (flags != item->GetLayoutFlags()) {
            item->SetLayoutFlagsRaw(flags);
            item->SetModified(true);
        }
    }
    event.Skip();
}

void CPinView::OnMaximize(wxMaximizeEvent& event)
{
    CElementData* item = m_view ? m_view->GetElement() : nullptr;
    if (item && item->IsPinnedUp()) {
        const uint32_t flags = (item->GetLayoutFlags() | LayoutFlag::PinnedMaximized) & ~LayoutFlag::RolledUp;
        if (flags != item->GetLayoutFlags()) {
            item->SetLayoutFlagsRaw(flags);
            item->SetModified(true);
        }
    }
    event.Skip();
}

void CPinView::NoteRestored()
{
    CElementData* item = m_view ? m_view->GetElement() : nullptr;
    // The frame must be shown, or a size event during its set-up would wipe the flags the item
    // came with. More than one event can lead here for the same restore; the later call finds no
    // flag left and does nothing.
    if (item && item->IsPinnedUp() && !IsIconized() &&
        (item->GetLayoutFlags() & (LayoutFlag::PinnedMaximized | LayoutFlag::RolledUp)) && IsShown()) {
        item->SetLayoutFlagsRaw(item->GetLayoutFlags() & ~(LayoutFlag::PinnedMaximized | LayoutFlag::RolledUp));
        item->SetModified(true);
    }
}

void CPinView::OnSize(wxSizeEvent& event)
{
    if (!IsMaximized())
        NoteRestored();
    if (m_toolbar && m_view) {
        CElementData* barItem = GetToolBarItem();
        if (barItem) {
            // A new width can change the bar's height, so the bar is laid out before the view is
            // placed below it.
            m_toolbar->Update(barItem, this, 0, 0, GetClientSize().x);
            const wxRect bar = m_toolbar->GetRect();
            m_toolbarHeight = PinToolbarHeight(m_toolbarHeight, bar.height, m_toolbarWidth, bar.width);
            m_toolbarWidth = bar.width;
        }
    }
    PositionView();
    event.Skip();
}

// A framed pin-up with its own taskbar button acts as a window of its own: leaving it for
// anything but an unframed item view ends the editing inside it.
void CPinView::OnDeactivated()
{
    CElementData* item = m_view ? m_view->GetElement() : nullptr;
    if (!item || !item->IsPinnedUp() || !PinWindowHost().Get().ShowsPinUpsInTaskbar() ||
        !item->HasState(State::OperationsAllowed))
        return;
    wxTopLevelWindow* now = ActiveTopLevel();
    // The frame has become active again before the delayed call ran, so its editing goes on.
    if (now == this)
        return;
    // Moving to the pin-up of an unframed item keeps the editing as it is.
    if (auto* frame = dynamic_cast<CPinView*>(now)) {
        CElementData* other = frame->m_view ? frame->m_view->GetElement() : nullptr;
        if (other && !other->HasState(State::OperationsAllowed))
            return;
    }
    // A dialog the item's own commands opened over the frame leaves the editing to them.
    if (now && dynamic_cast<wxDialog*>(now) && now->GetParent() && wxGetTopLevelParent(now->GetParent()) == this)
        return;
    if (CElementData* current = CElementData::CurrentElement)
        current->ExitEditMode();
    // With the editing over, the item on the selector's line becomes current, unless it is this
    // frame's own item.
    CElementData* line = PinWindowHost().Get().SelectorLineItem();
    if (line && line != item)
        line->MakeCurrent(false, false, 0);
}

void CPinView::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (g_activating > 0 || !m_view)
        return;
    // Leaving is handled later through CallAfter. The captured item is only compared with the
    // current one and never dereferenced, so it may be gone by then.
    if (!event.GetActive()) {
        // The window taking the activation is known once the toolkit has told it; the toolkit
        // tells it outside any making current.
        CallAfter([this, current = CElementData::CurrentElement] {
            // The click that took the activation away may have made its own item current
            // meanwhile: that item stays as the click left it.
            if (g_activating == 0 && CElementData::CurrentElement == current)
                OnDeactivated();
        });
        return;
    }
    CElementData* item = m_view->GetElement();
    if (!item || !item->IsPinnedUp())
        return;
    // From here to the matching decrement there must be no return, or every pin-up frame would
    // ignore activation from then on.
    ++g_activating;
    if (PinWindowHost().Get().ShowsPinUpsInTaskbar() && item->HasState(State::OperationsAllowed)) {
        CElementData* current = CElementData::CurrentElement;
        // If the current item is the pinned one or lies below it, it keeps the editing; otherwise
        // the pinned item takes it.
        const bool inside = current && (current == item || current->IsBelow(item));
        // An item already in edit mode only takes the focus.
        (inside ? current : item)->EnterEditMode();
    }
    // GTK activates the frame after a click inside it has placed the focus: that focus stays.
    wxWindow* focus = wxWindow::FindFocus();
    // The focus is moved only when it lies outside this frame or nowhere.
    if (!focus || wxGetTopLevelParent(focus) != this)
        ElementsHost().application.Get().FocusActivePane();
    --g_activating;
}
