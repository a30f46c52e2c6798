/*
 * Runs the windows that show elements: a view is attached to an element, creates a window in its
 * parent view, the workspace or a pin-up frame, and lays out a client window inside a frame it
 * draws itself. AttachElement must come before CreateViewWindow. Painting, client layout and mouse
 * handling all work from the shape that GetFrameShape gathers afresh. Process-wide variables hold
 * the live views, the pin-up chain, the active mark and the pressed caption button, and the
 * destructor takes the view out of them. Moves and size changes also update covered siblings and
 * see-through buffers.
 */
#include "views/ui/ElemView.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <set>
#include <vector>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ui/ToolTipListBox.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxFirstAllocation.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"
#include "topics/ItemDrop.h"
#include "elements/ContextMenu.h"
#include "views/ItemCommands.h"
#include "views/ui/DocView.h"
#include "views/ui/NoteSpellCommands.h"
#include "views/ui/PinView.h"

namespace {

// Guards g_liveViews only and is not recursive: code that holds it must not call IsLiveView, which
// locks it again.
std::mutex g_liveMutex;
std::set<const CElementView*> g_liveViews;
// User-interface thread only.
CElementView* g_pinChain = nullptr;
// The one view that carries the active mark, or null. SetActiveMark takes the mark from the former
// view before it sets this.
CElementView* g_activeMarkView = nullptr;
wxWindow* g_workspace = nullptr;
// The item caption font (invalid: the desktop's), its unit and the form caption font's unit.
wxFont g_captionFont;
int g_captionUnit = 8;
int g_formCaptionUnit = 8;
COLORREF g_automaticCaptionColor = CLR_INVALID;
int g_gripWidth = kDefaultGripWidth;
// The caption button held down and the view that captured the mouse for it.
int g_pressedButton = -1;
// Set and cleared together with g_pressedButton. The low byte there is 1 for close, 2 for minimise
// and 4 for maximise or restore, and 0x8000 is added while the button is drawn pushed; 0x8004 is
// thus the maximise button held down. -1 means no button.
CElementView* g_capturedView = nullptr;

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Unpacks pixels of the form 0x00RRGGBB into the byte triples of a wxImage: 0x00FF8000 becomes
// 255, 128, 0. The image is created without clearing and filled to the number of pixels, so the
// picture must hold exactly width times height of them.
wxBitmap ToBitmap(const CPixelPicture& picture)
{
    wxImage image(picture.width, picture.height, false);
    unsigned char* rgb = image.GetData();
    for (uint32_t pixel : picture.pixels) {
        *rgb++ = (pixel >> 16) & 0xFF;
        *rgb++ = (pixel >> 8) & 0xFF;
        *rgb++ = pixel & 0xFF;
    }
    return wxBitmap(image, 24);
}
wxRect ToWx(const CRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }
wxString ToWx(const std::string& text) { return CodePageToWx(text); }

wxFont DesktopFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

// Half the font's line height, rounded up, at least 1.
int MeasureCaptionUnit(const wxFont& font)
{
    wxScreenDC dc;
    dc.SetFont(font);
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    dc.GetTextExtent("x", &width, &height, &descent, &leading);
    // A height of 15 with a leading of 2 gives (15 + 2 + 1) / 2 = 9; a height of 16 without
    // leading gives 8. The floor of 1 keeps the unit usable when the font measures as nothing.
    return std::max((height + leading + 1) / 2, 1);
}

CElementView* ViewOf(CElementData* element)
{
    return element ? static_cast<CElementView*>(element->GetView()) : nullptr;
}

} // namespace

// ---- Construction and the process-wide sets ----------------------------------------------------

CElementView::CElementView()
{
    std::lock_guard lock(g_liveMutex);
    g_liveViews.insert(this);
}

// The parts are undone while the window is still a child of its parent, since the wxWindow
// destructor runs only after this body.
CElementView::~CElementView()
{
    if (m_pinWindow) {
        // The frame outlives the view by a moment: its events must not reach it.
        m_pinWindow->DetachView();
        m_pinWindow->Unbind(wxEVT_CLOSE_WINDOW, &CElementView::OnPinFrameClose, this);
        m_pinWindow->Unbind(wxEVT_MOVE, &CElementView::OnPinFrameMove, this);
        m_pinWindow->Unbind(wxEVT_SIZE, &CElementView::OnPinFrameSize, this);
    }
    {
        // The block ends the lock early: IsLiveView further down takes the same mutex and would
        // otherwise block forever.
        std::lock_guard lock(g_liveMutex);
        const size_t removed = g_liveViews.erase(this);
        ASSERT(removed == 1);
    }
    // The pin-up chain is singly linked, so the predecessor has to be searched. A view that was
    // not pinned is not found, and the loop ends at null without a change.
    if (g_pinChain == this) {
        g_pinChain = m_nextPinned;
    } else {
        CElementView* v = g_pinChain;
        while (v && v->m_nextPinned != this)
            v = v->m_nextPinned;
        if (v)
            v->m_nextPinned = m_nextPinned;
    }
    if (HasAnyViewTag(this))
        RemoveAllViewTags(this);
    delete m_transparencyBuffer;
    m_transparencyBuffer = nullptr;
    // The parent still lists this window among its children, so it is named as leaving and not
    // counted as covering anything. Siblings it had hidden can then show again.
    if (m_windowCreated && !m_pinWindow)
        UpdateCoveredViews(GetParent(), this);
    // The mark passes to the parent view. The variable is cleared first, or SetActiveMark on the
    // parent would call back into this view to take its mark away.
    if (g_activeMarkView == this) {
        g_activeMarkView = nullptr;
        CElementView* parent = GetParentView();
        if (parent && IsLiveView(parent))
            parent->SetActiveMark(true);
    }
    if (g_capturedView == this) {
        g_capturedView = nullptr;
        g_pressedButton = -1;
    }
    // The element may already have been given another view; its pointer is cleared only if it
    // still leads here.
    if (m_element && m_element->GetView() == this)
        m_element->SetView(nullptr);
}

// Looks the address up without dereferencing it, so it may be asked about a view that has since
// been destroyed. Code that ran something which could close views uses it before going on.
bool CElementView::IsLiveView(const CElementView* view)
{
    std::lock_guard lock(g_liveMutex);
    return g_liveViews.count(view) != 0;
}

// Searches outwards from the current element: its own view, then the view of the parent's current
// child, then the parent's view. The result is null when there is no current element or none of
// these has a view.
CElementView* CElementView::GetIdleView()
{
    CElementData* current = CElementData::CurrentElement;
    if (!current)
        return nullptr;
    if (CElementView* view = ViewOf(current))
        return view;
    CCollectionData* parent = current->GetParent();
    if (!parent)
        return nullptr;
    if (CElementData* child = parent->GetCurrentChild(3))
        if (CElementView* view = ViewOf(child))
            return view;
    return ViewOf(parent);
}

CElementView* CElementView::GetActiveMarkView() { return g_activeMarkView; }
CElementView* CElementView::GetFirstPinnedView() { return g_pinChain; }
wxFrame* CElementView::GetPinWindow() const { return m_pinWindow; }
void CElementView::SetWorkspaceWindow(wxWindow* window)
{
    // The handler stays bound to a window that is no longer the workspace, so it compares itself
    // with the present one and then does nothing. Setting the same window again adds no second
    // handler.
    if (window && window != g_workspace)
        window->Bind(wxEVT_SIZE, [window](wxSizeEvent& event) {
            event.Skip();
            if (window == g_workspace)
                FitMaximizedViews(window);
        });
    g_workspace = window;
}

// Only direct children are looked at. A view that is not maximised keeps its own rectangle when
// the area changes size.
void CElementView::FitMaximizedViews(wxWindow* area)
{
    for (wxWindow* child : area->GetChildren())
        if (auto* view = dynamic_cast<CElementView*>(child); view && IsLiveView(view) && view->IsMaximized())
            view->ApplyGeometry();
}
wxWindow* CElementView::GetWorkspaceWindow() { return g_workspace; }

namespace {

// GTK and GDK calls, looked up at run time as the rest of the views do.
struct GtkStacking
{
    using GetWindow = void* (*)(void*);
    using SetChildVisible = void (*)(void*, int);
    using GetChildVisible = int (*)(void*);
    using PeekChildren = void* (*)(void*);
    using Restack = void (*)(void*, void*, int);
    GetWindow getWindow = nullptr;
    SetChildVisible setChildVisible = nullptr;
    GetChildVisible getChildVisible = nullptr;
    PeekChildren peekChildren = nullptr;
    Restack restack = nullptr;
    // True only when all five functions were found. Without them IsCoveredOff answers false and
    // UpdateCoveredViews changes nothing, so the views simply stay mapped.
    bool ok = false;
};

// The lookup runs once, at the first call, and its result serves the whole process. RTLD_DEFAULT
// searches the libraries already loaded, so nothing needs to be linked or opened for it.
const GtkStacking& Stacking()
{
    static const GtkStacking calls = [] {
        GtkStacking c;
        c.getWindow = reinterpret_cast<GtkStacking::GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
        c.setChildVisible =
            reinterpret_cast<GtkStacking::SetChildVisible>(dlsym(RTLD_DEFAULT, "gtk_widget_set_child_visible"));
        c.getChildVisible =
            reinterpret_cast<GtkStacking::GetChildVisible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_child_visible"));
        c.peekChildren = reinterpret_cast<GtkStacking::PeekChildren>(dlsym(RTLD_DEFAULT, "gdk_window_peek_children"));
        c.restack = reinterpret_cast<GtkStacking::Restack>(dlsym(RTLD_DEFAULT, "gdk_window_restack"));
        c.ok = c.getWindow && c.setChildVisible && c.getChildVisible && c.peekChildren && c.restack;
        return c;
    }();
    return calls;
}

// A GList's first two fields.
struct ListNode
{
    // The order of the fields must stay that of GLib's GList, since list nodes are read through a
    // cast to this type. The list from gdk_window_peek_children belongs to GDK and must not be
    // freed.
    void* data;
    ListNode* next;
};

// Climbs from the focused window to the top, so a view also counts as holding the focus when a
// window somewhere inside it, such as a note's editor, has it.
bool HoldsFocus(wxWindow* window)
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == window)
            return true;
    return false;
}

} // namespace

// Reads GTK's child-visible flag, which UpdateCoveredViews turns off for a view hidden wholly
// behind others. This is separate from IsShown, which stays true for such a view.
bool CElementView::IsCoveredOff() const
{
    const GtkStacking& gtk = Stacking();
    return gtk.ok && m_widget && !gtk.getChildVisible(m_widget);
}

// Raising changes which siblings are covered, as do showing, hiding and sizing in the two
// overrides below, so each of them ends by working the covering out again.
void CElementView::Raise()
{
    wxWindow::Raise();
    UpdateCoveredViews(GetParent());
}

bool CElementView::Show(bool show)
{
    const bool changed = wxWindow::Show(show);
    if (changed)
        UpdateCoveredViews(GetParent());
    return changed;
}

void CElementView::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    wxWindow::DoSetSize(x, y, width, height, sizeFlags);
    UpdateCoveredViews(GetParent());
}

// Turns off the GTK visibility of views that lie wholly behind opaque siblings, and turns it on
// again once part of them shows. The wx shown state is not touched. A view about to be destroyed
// is passed as leaving and is left out of the reckoning.
void CElementView::UpdateCoveredViews(wxWindow* area, const wxWindow* leaving)
{
    const GtkStacking& gtk = Stacking();
    if (!gtk.ok || !area || area->IsBeingDeleted())
        return;
    struct Entry
    {
        CElementView* view;
        void* gdk;
    };
    std::vector<Entry> views;
    for (wxWindow* child : area->GetChildren()) {
        if (child == leaving)
            continue;
        auto* view = dynamic_cast<CElementView*>(child);
        if (!view || !IsLiveView(view) || !view->m_windowCreated || !view->m_widget)
            continue;
        // A view has no GDK window until it is realized. It is left out until then; the create
        // event bound in CreateViewWindow runs this function again.
        void* gdk = gtk.getWindow(view->m_widget);
        if (!gdk)
            continue;
        views.push_back({view, gdk});
    }
    if (views.empty())
        return;
    // The area's drawing window holds the views' windows, topmost first.
    using GetParentWindow = void* (*)(void*);
    static const auto parentOf = reinterpret_cast<GetParentWindow>(dlsym(RTLD_DEFAULT, "gdk_window_get_parent"));
    void* parentGdk = parentOf ? parentOf(views.front().gdk) : nullptr;
    std::vector<Entry> stack;
    if (!parentGdk)
        return;
    // GDK lists the children topmost first, and stack takes over that order. Children that are not
    // views of ours match no entry and drop out.
    for (auto* node = static_cast<ListNode*>(gtk.peekChildren(parentGdk)); node; node = node->next)
        for (const Entry& e : views)
            if (e.gdk == node->data)
                stack.push_back(e);
    // If a view's window was not found under this parent, the stacking order is not fully known,
    // and no view is turned on or off on a guess.
    if (stack.size() != views.size())
        return;
    // Collects the area of the opaque views already passed, from the top down. With a view at (0,
    // 0) of 200 by 200 on top, one at (50, 50) of 100 by 100 has nothing left and is covered,
    // while one at (150, 150) of the same size still shows a part and stays.
    wxRegion above;
    bool revealed = false;
    for (const Entry& e : stack) {
        CElementView* view = e.view;
        const wxRect rect = view->GetRect();
        bool covered = false;
        // The view with the focus is kept on even when covered, since turning it off would unmap
        // the window that receives the keys. A hidden view counts as not covered, so its flag goes
        // back to on and a later Show works as usual.
        if (view->IsShown() && !above.IsEmpty() && !HoldsFocus(view)) {
            wxRegion rest(rect);
            rest.Subtract(above);
            covered = rest.IsEmpty();
        }
        const bool off = !gtk.getChildVisible(view->m_widget);
        // GTK is called only when the flag really changes, which keeps the frequent calls from
        // moves and size changes cheap and avoids needless mapping.
        if (covered != off) {
            gtk.setChildVisible(view->m_widget, covered ? 0 : 1);
            revealed = revealed || !covered;
        }
        // A see-through view shows what lies beneath it.
        if (view->IsShown() && !view->m_transparencyBuffer)
            above.Union(rect);
    }
    // Mapping a window raises it: the order is put back.
    if (revealed)
        for (size_t i = 1; i < stack.size(); ++i)
            gtk.restack(stack[i].gdk, stack[i - 1].gdk, 0);
}

int CElementView::GetCaptionUnit(bool inForm) { return inForm ? g_formCaptionUnit : g_captionUnit; }

// Captions in a form use the desktop font whatever caption font is set. An invalid caption font
// also falls back to it.
wxFont CElementView::GetCaptionFont(bool inForm)
{
    return !inForm && g_captionFont.IsOk() ? g_captionFont : DesktopFont();
}

int CElementView::MeasureCaptionText(const std::string& text, bool inForm)
{
    wxScreenDC dc;
    dc.SetFont(GetCaptionFont(inForm));
    return dc.GetTextExtent(ToWx(text)).x;
}

// Both units are measured again through GetCaptionFont. The form unit follows the desktop font, so
// it changes only if that font has changed in the meantime.
void CElementView::SetCaptionFont(const wxFont& font)
{
    g_captionFont = font;
    g_captionUnit = MeasureCaptionUnit(GetCaptionFont(false));
    g_formCaptionUnit = MeasureCaptionUnit(GetCaptionFont(true));
}

void CElementView::SetAutomaticCaptionColor(COLORREF color) { g_automaticCaptionColor = color; }
COLORREF CElementView::GetAutomaticCaptionColor() { return g_automaticCaptionColor; }

void CElementView::RelayoutAllViews()
{
    // The set is copied so that the lock is free while the views are laid out: ApplyGeometry sizes
    // a window, which leads through UpdateCoveredViews to IsLiveView and the same mutex. Each view
    // is looked up again because laying out one may close another.
    std::vector<const CElementView*> views;
    {
        std::lock_guard lock(g_liveMutex);
        views.assign(g_liveViews.begin(), g_liveViews.end());
    }
    // The set keeps the views for lookups only; each is still a view of ours to lay out.
    for (const CElementView* view : views)
        if (IsLiveView(view))
            const_cast<CElementView*>(view)->ApplyGeometry();
}
void CElementView::SetGripWidth(int width) { g_gripWidth = width > 0 ? width : kDefaultGripWidth; }

CElementView* CElementView::GetParentView() const
{
    if (!m_element)
        return nullptr;
    CElementData* parent = m_element->GetParentElement();
    return parent ? ViewOf(parent) : nullptr;
}

// ---- Attaching and creating the window ---------------------------------------------------------

bool CElementView::AttachElement(CElementData* element)
{
    ASSERT(element != nullptr);
    if (!element)
        return false;
    m_element = element;
    m_windowCreated = false;
    m_frameFixed = element->HasState(State::Bit31);
    // A pinned element's view goes to the front of the pin-up chain and is not maximised within a
    // parent; its frame has a maximised state of its own. The view must not be in the chain
    // already, or its link would be overwritten.
    if (element->IsPinnedUp()) {
        ASSERT(m_nextPinned == nullptr);
        m_nextPinned = g_pinChain;
        g_pinChain = this;
        m_maximized = false;
        return true;
    }
    // An element without a parent has nothing to be placed in, so its view counts as maximised
    // whatever ComputeMaximized says.
    m_maximized = element->ComputeMaximized() || !element->GetParentElement();
    return true;
}

// Builds the window from the outside in: the pin-up frame if there is one, the view's own window,
// its handlers, then the client, and shows it last. Returns false when the window exists already,
// no element is attached, no parent window is found or creation fails.
bool CElementView::CreateViewWindow(CElementView* parentView, bool show)
{
    if (m_windowCreated)
        return false;
    ASSERT(m_element != nullptr);
    if (!m_element)
        return false;

    wxWindow* parent = parentView ? parentView->GetChildArea() : g_workspace;
    if (m_element->IsPinnedUp()) {
        const RECT r = m_element->GetDisplayRect();
        wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        // The frame takes the element's stored place but is at least 20 by 20, so that an empty
        // rectangle still gives a window that can be seen.
        m_pinWindow = new CPinView(owner, this,
                                   wxRect(r.left, r.top, std::max<LONG>(r.right - r.left, 20),
                                          std::max<LONG>(r.bottom - r.top, 20)),
                                   PinWindowHost().Get().ShowsPinUpsInTaskbar());
        ApplyPinFrameMinimum();
        m_pinWindow->Bind(wxEVT_CLOSE_WINDOW, &CElementView::OnPinFrameClose, this);
        m_pinWindow->Bind(wxEVT_MOVE, &CElementView::OnPinFrameMove, this);
        m_pinWindow->Bind(wxEVT_SIZE, &CElementView::OnPinFrameSize, this);
        parent = m_pinWindow;
    }
    if (!parent) {
        ASSERT_FAILED();
        return false;
    }
    // In a pin-up frame the view fills the client area. Elsewhere the element's rectangle is in
    // the parent's content coordinates, and the scroll offset is taken off to get the window
    // position: a left of 300 in a parent scrolled by 120 puts the window at x = 180.
    const RECT display = m_pinWindow ? RECT{0, 0, m_pinWindow->GetClientSize().x, m_pinWindow->GetClientSize().y}
                                     : m_element->GetDisplayRect();
    const POINT scroll = parentView ? parentView->GetScrollOffset() : POINT{0, 0};
    m_windowCreated = Create(parent, wxID_ANY, wxPoint(display.left - scroll.x, display.top - scroll.y),
                             wxSize(std::max<LONG>(display.right - display.left, 1),
                                    std::max<LONG>(display.bottom - display.top, 1)),
                             wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE);
    ASSERT(m_windowCreated);
    if (!m_windowCreated)
        return false;
    // wxAutoBufferedPaintDC in OnPaint needs this style; it also keeps the system from erasing the
    // background before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CElementView::OnPaint, this);
    Bind(wxEVT_SIZE, &CElementView::OnSize, this);
    Bind(wxEVT_MOVE, &CElementView::OnMove, this);
    // The window's place among its siblings is known once it is realized.
    Bind(wxEVT_CREATE, [this](wxWindowCreateEvent& event) {
        // Create events travel up from child windows too, so the event is acted on only when the
        // window is this view itself.
        if (event.GetWindow() == this)
            UpdateCoveredViews(GetParent());
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &CElementView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CElementView::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CElementView::OnLeftDouble, this);
    Bind(wxEVT_MOTION, &CElementView::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CElementView::OnCaptureLost, this);
    Bind(wxEVT_RIGHT_UP, &CElementView::OnRightUp, this);
    // A list inside the view asks for its view to become the active one.
    Bind(kvEVT_MAKE_VIEW_ACTIVE, [this](wxCommandEvent&) {
        if (m_element) {
            m_element->Activate();
            SetActiveMark(true);
        }
    });
    // Commands routed to the view go to the item kind's window first (a note's editor).
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // The caption's spelling commands are tried first. Only an identifier they do not take is
        // offered to the client window, and from there to the view's parents if the client
        // declines it.
        if (!RunCaptionSpellingCommand(this, m_element, static_cast<int>(WxIdToCommand(event.GetId()))))
            OfferToClient(event);
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        CItemCommandState state;
        if (!UpdateCaptionSpellingCommand(m_element, static_cast<int>(WxIdToCommand(event.GetId())), state))
            return OfferToClient(event);
        event.Enable(state.enabled);
    });

    // The client must exist before LayoutClient can place it, and the caption is read before the
    // frame takes over its title below.
    m_client = CreateClientWindow();
    LayoutClient();
    UpdateCaption(false);
    // A collapsed item is cut down to its caption by ApplyGeometry and then gets its see-through
    // buffer, whose creation hides the client window again.
    if (m_element->IsCollapsed()) {
        ApplyGeometry();
        UpdateTransparencyBuffer();
    }
    // Title, tool bar and the view's position are put right before the frame is shown. A rolled-up
    // pin-up is represented by the iconised state of its frame.
    if (m_pinWindow) {
        m_pinWindow->SetTitle(ToWx(m_caption));
        m_pinWindow->UpdateToolBar();
        m_pinWindow->PositionView();
        if (m_element->IsPinupRolledUp())
            m_pinWindow->Iconize(true);
        if (m_element->IsFrameMaximized())
            m_pinWindow->Maximize(true);
        m_pinWindow->Show(show);
    }
    Show(show);
    UpdateCoveredViews(GetParent());
    StoreWindowRect();
    return m_windowCreated;
}

void CElementView::OfferToClient(wxEvent& event)
{
    // ProcessEventLocally does not pass the event up the client's parents. With ordinary
    // processing an unhandled command would climb back to this view and be offered to the client
    // again without end.
    if (!m_client || !m_client->GetEventHandler()->ProcessEventLocally(event))
        event.Skip();
}

// ---- Frame shape --------------------------------------------------------------------------------

CFrameShape CElementView::GetFrameShape() const
{
    // Gathers the state of element and window into a plain value that FrameClientRect,
    // FrameHitTest and the drawing work from. Without an element only the window rectangle is
    // filled in.
    CFrameShape s;
    const wxSize size = GetSize();
    s.window = CRect(0, 0, size.x, size.y);
    if (!m_element)
        return s;
    CElementData* parent = m_element->GetParentElement();
    s.hasParent = parent != nullptr;
    s.framed = m_element->HasState(State::OperationsAllowed);
    s.maximized = m_maximized;
    s.frameFixed = m_frameFixed;
    s.collapsed = m_element->IsCollapsed();
    s.pinned = m_element->IsPinnedUp();
    s.rolledUp = m_element->IsPinupRolledUp();
    s.standardFrames = m_pinWindow != nullptr;
    s.captionPosition = m_element->GetCaptionPosition();
    s.captionHeight = m_element->GetCaptionBand();
    if (m_element->HasCaptionAtLeft())
        s.leftCaptionWidth = m_element->GetLeftCaptionWidth();
    s.hasGripBar = m_element->UsesFormLayout();
    s.gripWidth = CElementData::FormFrameExtra;
    s.hasEdge = HasFrameEdge();
    s.vertBar = m_element->HasVertScrollBar();
    s.horzBar = m_element->HasHorzScrollBar();
    s.vertBarWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    s.horzBarHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y);
    // The button squares are those DrawTopCaption stored when it last painted the pin-up's
    // caption, so a hit test agrees with what is on the screen. Before the first paint there is no
    // tag and hasButtonTag is not set.
    if (HasViewTag(this, TagPinupControlPosition::Kind)) {
        auto* tag = static_cast<TagPinupControlPosition*>(GetViewTag(this, TagPinupControlPosition::Kind));
        s.hasButtonTag = true;
        s.buttons[0] = tag->buttons[0];
        s.buttons[1] = tag->buttons[1];
    }
    return s;
}

CFrameGrid CElementView::GetFrameGrid() const
{
    CFrameGrid g;
    if (!m_element)
        return g;
    g.unitX = m_element->GetUnitX();
    g.unitY = m_element->GetUnitY();
    g.originX = CElementData::LayoutOriginX;
    g.originY = CElementData::LayoutOriginY;
    // Converting the window edges 0 and 0 to content coordinates yields the insets. If the frame
    // takes 5 at the left and 3 at the right, l becomes 5 and r becomes -3, hence the changed sign
    // for the right and bottom insets.
    LONG l = 0, r = 0, t = 0, b = 0;
    m_element->WindowToContentX(l, r);
    m_element->WindowToContentY(t, b);
    g.insetLeft = l;
    g.insetRight = -r;
    g.insetTop = t;
    g.insetBottom = -b;
    g.snapsSize = m_element->SnapsSize();
    g.fitsParent = (m_element->GetLayoutFlags() & LayoutFlag::RoundUnits) != 0;
    g.fixedHeight = m_element->GetFixedHeight();
    return g;
}

// A view with a parent that draws no frame and is neither maximised, fixed nor collapsed has no
// caption or edges to hit: its whole window is client. The other shapes go through the full frame
// hit test.
int CElementView::HitTestAt(const wxPoint& p) const
{
    const CFrameShape shape = GetFrameShape();
    if (!shape.DrawsFrame() && !shape.maximized && !shape.frameFixed && shape.hasParent && !shape.collapsed)
        return shape.window.PtInRect(POINT{p.x, p.y}) ? Hit::Client : Hit::Nowhere;
    return FrameHitTest(shape, POINT{p.x, p.y});
}

void CElementView::LayoutClient()
{
    if (!m_client)
        return;
    const CRect client = FrameClientRect(GetFrameShape());
    // A client with scroll bars is never laid out below what its bars need; the frame clips it.
    wxRect rect = ToWx(client);
    // A client area of 30 by 100 with a least size of 40 by 60 gives the client 40 by 100. An
    // empty area is not enlarged, as the client is hidden then.
    if (!client.IsRectEmpty()) {
        const wxSize least = ScrollBarsLeastSize(*m_client);
        rect.width = std::max(rect.width, least.x);
        rect.height = std::max(rect.height, least.y);
    }
    m_client->SetSize(rect);
    // With a see-through buffer the client's content is drawn into the buffer.
    m_client->Show(!client.IsRectEmpty() && !m_transparencyBuffer);
}

// ---- Geometry -------------------------------------------------------------------------------------

CRect CElementView::ParentRectOf(const wxRect& w) const
{
    return CRect(w.x, w.y, w.x + w.width, w.y + w.height);
}

// The counterpart of the placing in CreateViewWindow: the parent's scroll offset is added back, so
// a window at x = 180 in a parent scrolled by 120 gives 300. For a pin-up the result is the
// frame's rectangle in screen coordinates.
RECT CElementView::GetItemWindowRect() const
{
    if (m_pinWindow) {
        const wxRect r = m_pinWindow->GetScreenRect();
        return ParentRectOf(r);
    }
    CRect r = ParentRectOf(GetRect());
    if (CElementView* parent = GetParentView()) {
        const POINT scroll = parent->GetScrollOffset();
        r.OffsetRect(scroll.x, scroll.y);
    }
    return r;
}

void CElementView::ApplyGeometry()
{
    if (!m_windowCreated || !m_element || m_applying)
        return;
    // Sizing, raising and maximising send events that may ask for the geometry again. The flag
    // turns such a nested call away; it must be cleared on every way out of this function.
    m_applying = true;
    if (m_pinWindow) {
        // For a pin-up only the iconised and maximised states are carried over to the frame. Its
        // place is not set here.
        m_pinWindow->Iconize(m_element->IsPinupRolledUp());
        if (m_element->IsFrameMaximized() != m_pinWindow->IsMaximized())
            m_pinWindow->Maximize(m_element->IsFrameMaximized());
    } else {
        RECT r = m_element->GetDisplayRect();
        // A collapsed item shows its caption band and the frame edge above and below, and its
        // stored height stays untouched. With a band of 16 the window is 16 + 2 * kFrameEdge high.
        if (m_element->IsCollapsed())
            r.bottom = r.top + m_element->GetCaptionBand() + 2 * kFrameEdge;
        const POINT scroll = GetParentView() ? GetParentView()->GetScrollOffset() : POINT{0, 0};
        // Must come before SetSize: the buffers to be renewed are found by the rectangle this view
        // still occupies, and they hold a picture of it there.
        InvalidateCoveredBuffers();
        SetSize(r.left - scroll.x, r.top - scroll.y, std::max<LONG>(r.right - r.left, 1),
                std::max<LONG>(r.bottom - r.top, 1));
        if (m_maximized)
            Raise();
    }
    LayoutClient();
    Refresh();
    m_applying = false;
}

// Writes the window's place back to the element, but only while that place is the item's normal
// one. Iconised, maximised and collapsed windows are left out, or their temporary size would
// replace the stored rectangle.
void CElementView::StoreWindowRect()
{
    if (!m_windowCreated || !m_element)
        return;
    if (m_pinWindow && (m_pinWindow->IsIconized() || m_pinWindow->IsMaximized()))
        return;
    if (!m_element->IsPinnedUp() && m_maximized)
        return;
    if (m_element->IsCollapsed())
        return; // the collapsed height is not the item's
    m_element->SetRectFromWindow(GetItemWindowRect());
}

// These defaults agree to every change of a child. In an overriding parent, false from
// OnChildPosChanging makes MoveByUser skip its snapping, and false from OnChildPosChanged makes it
// skip storing the new place.
bool CElementView::OnChildPosChanging(CElementView*, CWindowPos&) { return true; }
bool CElementView::OnChildPosChanged(CElementView*) { return true; }

// Takes the new rectangle in the parent's window coordinates. The parent is heard first and may
// alter pos, then the place is snapped to the grid, the window is set, and the result is stored in
// the element. A parent that is busy arranging its children is not asked.
void CElementView::MoveByUser(const CRect& rect, bool moved, bool sized)
{
    CWindowPos pos{rect.left, rect.top, rect.Width(), rect.Height(), !moved, !sized};
    CElementView* parent = GetParentView();
    const bool parentAsks = parent && !parent->IsArrangingChildren();
    if (!parentAsks || parent->OnChildPosChanging(this, pos)) {
        if (m_element && m_element->GetParentElement() && (m_element->IsPinnedUp() || !m_maximized)) {
            // The snapping works in the parent's content coordinates.
            const POINT scroll = parent ? parent->GetScrollOffset() : POINT{0, 0};
            // With a parent scrolled by 120, a window at 180 is snapped as content position 300
            // and brought back afterwards, so the grid stays fixed to the content and does not
            // shift with scrolling.
            pos.x += scroll.x;
            pos.y += scroll.y;
            SnapWindowPos(GetFrameGrid(), pos);
            pos.x -= scroll.x;
            pos.y -= scroll.y;
        }
    }
    const wxRect now = GetRect();
    const wxRect next(pos.noMove ? now.x : pos.x, pos.noMove ? now.y : pos.y, pos.noSize ? now.width : pos.cx,
                      pos.noSize ? now.height : pos.cy);
    // Pointer moves smaller than a snapping step often end at the same rectangle; leaving here
    // saves the repaint and keeps the element from being marked as modified.
    if (next == now)
        return;
    InvalidateCoveredBuffers(); // the views above the old place
    SetSize(next);
    if (parent && !parent->OnChildPosChanged(this))
        return;
    if (!m_maximized && (!parent || !parent->IsArrangingChildren())) {
        StoreWindowRect();
        if (m_element)
            m_element->SetModified(true);
    }
}

// ---- Caption, active mark, edit mode ----------------------------------------------------------

bool CElementView::CanCreateLink() { return CanCreateLinkHere(); }

std::string CElementView::GetCaptionText()
{
    // In a form the caption is read from the element each time. Otherwise the title kept by the
    // last UpdateCaption is used, so a changed title shows only after that call.
    if (m_element && m_element->GetParentElement() && m_element->GetParentElement()->AsForm())
        return m_element->GetCaption();
    return m_caption;
}

COLORREF CElementView::GetBackgroundColor()
{
    return m_element ? COLORREF(m_element->GetBackgroundColor()) : RGB(255, 255, 255);
}

void CElementView::UpdateCaption(bool reposition)
{
    if (!m_element)
        return;
    m_caption = m_element->GetTitle();
    m_displayNumber = m_element->GetDisplayNumber();
    if (m_pinWindow)
        m_pinWindow->SetTitle(ToWx(m_caption));
    else
        SetLabel(ToWx(m_caption));
    Refresh();
    // A caption at the left takes its width from the client area, so a new text can call for a new
    // layout; one on top leaves the geometry as it is.
    if (reposition && m_element->HasCaptionAtLeft())
        ApplyGeometry();
}

void CElementView::SetActiveMark(bool on)
{
    ASSERT(m_element != nullptr);
    if (m_activeMark == on)
        return;
    // The former holder loses its mark before this view takes it. That nested call passes false
    // and so goes no further, and it leaves g_activeMarkView null until it is set below.
    if (on && g_activeMarkView && g_activeMarkView != this)
        g_activeMarkView->SetActiveMark(false);
    m_activeMark = on;
    if (on)
        g_activeMarkView = this;
    else if (g_activeMarkView == this)
        g_activeMarkView = nullptr;
    if (on && m_element && !m_element->IsPinnedUp() && !m_maximized)
        Raise();
    if (!m_maximized)
        Refresh();
}

void CElementView::OnEnterEdit()
{
    if (ElementsHost().application.Get().IsFilterModeOn() && m_element && m_element->IsFilterMarked())
        Refresh();
}

void CElementView::OnExitEdit() { OnEnterEdit(); }

void CElementView::SetViewFocus()
{
    if (m_client)
        m_client->SetFocus();
    else
        SetFocus();
}

// ---- Painting -------------------------------------------------------------------------------------

void CElementView::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    if (m_transparencyBuffer) {
        // With a see-through buffer the whole view, frame and client content included, comes from
        // the composed picture, and the usual drawing is skipped. If the buffer has no picture to
        // give, painting goes on as for an ordinary view.
        m_transparencyBuffer->UpdateSize();
        if (const CPixelPicture* picture = m_transparencyBuffer->GetImage()) {
            dc.DrawBitmap(ToBitmap(*picture), 0, 0);
            return;
        }
    }
    const CFrameShape shape = GetFrameShape();
    const CRect client = FrameClientRect(shape);
    DrawClient(dc, ToWx(client));
    if (shape.DrawsFrame())
        DrawNonClient(dc, m_activeMark);
}

void CElementView::DrawClient(wxDC& dc, const wxRect& area)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(GetBackgroundColor())));
    dc.DrawRectangle(area);
}

void CElementView::DrawNonClient(wxDC& dc, bool active)
{
    const CFrameShape shape = GetFrameShape();
    // What is left of the window after each part has been drawn. The caption is taken off first,
    // then the edge, then the grip bar: a window of 200 by 100 with a caption 16 high leaves the
    // edge the area from y = 16 to 100.
    CRect rest = shape.window;
    if (shape.CaptionOnTop()) {
        const CRect caption = FrameCaptionRect(shape);
        DrawTopCaption(dc, caption, active);
        rest.top = caption.bottom;
    } else if (shape.CaptionAtLeft()) {
        const CRect caption = FrameCaptionRect(shape);
        DrawSideCaption(dc, caption);
        rest.left = caption.right;
    }
    if (shape.pinned && shape.rolledUp)
        return;
    if (shape.hasEdge && !rest.IsRectEmpty()) {
        // An etched edge (raised for a pin-up): a dark and a light line around the rest.
        const wxColour dark = Ink(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        const wxColour light = Ink(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
        const bool raised = shape.pinned;
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The two rectangles are offset by one pixel, which gives the etched look. Swapping the
        // light and the dark pen makes the edge of a pin-up look raised.
        dc.SetPen(wxPen(raised ? light : dark));
        dc.DrawRectangle(rest.left, rest.top, rest.Width() - 1, rest.Height() - 1);
        dc.SetPen(wxPen(raised ? dark : light));
        dc.DrawRectangle(rest.left + 1, rest.top + 1, rest.Width() - 1, rest.Height() - 1);
        rest.DeflateRect(kFrameEdge, kFrameEdge);
    }
    if (shape.hasGripBar && !shape.pinned && !rest.IsRectEmpty()) {
        const CRect grip(rest.right - shape.gripWidth, rest.top, rest.right, rest.bottom);
        const wxColour fill =
            active ? wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION) : Colour(GetBackgroundColor());
        // While content is drawn for the see-through buffer, the grip of an inactive view is left
        // out so that what lies beneath shows through.
        if (!m_drawingContent || active) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(Ink(fill)));
            dc.DrawRectangle(ToWx(grip));
        }
    }
}

void CElementView::DrawTopCaption(wxDC& dc, const CRect& rect, bool active)
{
    if (rect.IsRectEmpty())
        return;
    CElementData* parent = m_element->GetParentElement();
    const bool pinned = m_element->IsPinnedUp();
    const bool inForm = parent && parent->AsForm();
    COLORREF background;
    COLORREF text;
    // In the workspace an active caption is dark gray, while in a form or without the mark it
    // keeps the parent's background. CaptionTextColor gets the background chosen here along with
    // the item's colour index. A pin-up takes both colours from the system's title bar colours.
    if (!pinned) {
        const COLORREF parentBackground = parent ? COLORREF(parent->GetBackgroundColor()) : RGB(255, 255, 255);
        background = (inForm || !active) ? parentBackground : RGB(100, 100, 100);
        text = CaptionTextColor(m_element->GetCaptionColorIndex(), background, g_automaticCaptionColor);
    } else {
        const wxColour bg = wxSystemSettings::GetColour(active ? wxSYS_COLOUR_ACTIVECAPTION : wxSYS_COLOUR_INACTIVECAPTION);
        const wxColour fg =
            wxSystemSettings::GetColour(active ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_INACTIVECAPTIONTEXT);
        background = RGB(bg.Red(), bg.Green(), bg.Blue());
        text = RGB(fg.Red(), fg.Green(), fg.Blue());
    }
    // The caption's background is not painted into the see-through buffer, only its text, so the
    // views beneath remain visible behind the words.
    if (!m_drawingContent || pinned) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Ink(Colour(background))));
        dc.DrawRectangle(ToWx(rect));
    }
    dc.SetFont(GetCaptionFont(inForm));
    dc.SetTextForeground(Ink(Colour(text)));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // A long caption is cut off at the caption's edge; the clipping is removed before the buttons
    // are drawn.
    dc.SetClippingRegion(ToWx(rect));
    dc.DrawText(ToWx(GetCaptionText()), rect.left + 1, rect.top);
    dc.DestroyClippingRegion();

    // Buttons appear on the active view and on pin-ups, but not on items of a form or of a parent
    // shown as a grid.
    const bool grid = parent && parent->IsShownAsGrid();
    if (!(active || pinned) || inForm || grid)
        return;
    CRect square = CaptionButtonSquare(rect);
    const auto drawButton = [&dc](const CRect& sq, int glyph, bool pushed) {
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(ToWx(sq));
        CRect g = sq;
        g.DeflateRect(3, 3);
        if (pushed)
            g.OffsetRect(1, 1);
        dc.SetPen(wxPen(*wxBLACK));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        switch (glyph) {
        case Hit::MaxButton: // a window with a thick title
            dc.DrawRectangle(ToWx(g));
            dc.DrawLine(g.left, g.top + 1, g.right, g.top + 1);
            break;
        case Hit::MinButton:
            dc.DrawLine(g.left, g.bottom - 1, g.right, g.bottom - 1);
            break;
        case Hit::Close:
            dc.DrawLine(g.left, g.top, g.right, g.bottom);
            dc.DrawLine(g.left, g.bottom - 1, g.right, g.top - 1);
            break;
        default: // restore: two windows
            dc.DrawRectangle(g.left, g.top + 2, g.Width() - 2, g.Height() - 2);
            dc.DrawRectangle(g.left + 2, g.top, g.Width() - 2, g.Height() - 2);
            break;
        }
    };
    const bool captured = g_capturedView == this;
    if (!pinned) {
        drawButton(square, Hit::MaxButton, captured && g_pressedButton == 0x8004);
        return;
    }
    drawButton(square, Hit::Close, captured && g_pressedButton == 0x8001);
    CRect second = square;
    // The second button sits directly to the left of the first: a square 16 wide at x = 180 puts
    // it at 164.
    second.OffsetRect(-square.Width(), 0);
    const bool rolled = m_element->IsPinupRolledUp();
    // A rolled-up pin-up offers restore in this place, drawn by the default branch for glyph 0 and
    // pressed under flag 4. Otherwise the button minimises, under flag 2.
    drawButton(second, rolled ? 0 : Hit::MinButton, captured && g_pressedButton == (rolled ? 0x8004 : 0x8002));
    // Stores both squares on the view for GetFrameShape. They are renewed with each paint of the
    // caption, since they move when the width changes.
    auto* tag = new TagPinupControlPosition(square, second);
    if (HasViewTag(this, TagPinupControlPosition::Kind))
        ReplaceViewTag(this, TagPinupControlPosition::Kind, tag, false);
    else
        AddViewTag(this, TagPinupControlPosition::Kind, tag);
}

void CElementView::DrawSideCaption(wxDC& dc, const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    CElementData* parent = m_element->GetParentElement();
    const COLORREF background = parent ? COLORREF(parent->GetBackgroundColor()) : RGB(255, 255, 255);
    COLORREF text = CaptionTextColor(m_element->GetCaptionColorIndex(), background, g_automaticCaptionColor);
    const bool command = m_element->GetCaptionCommand() != 0;
    // A caption that runs a command looks like a link: blue text here and a blue line along its
    // bottom further down, whatever colour the item has chosen.
    if (command)
        text = RGB(0, 0, 255);
    if (!m_drawingContent) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(background)));
        dc.DrawRectangle(ToWx(rect));
    }
    dc.SetFont(GetCaptionFont(parent && parent->AsForm()));
    dc.SetTextForeground(Ink(Colour(text)));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString caption = ToWx(GetCaptionText());
    const wxSize extent = dc.GetTextExtent(caption);
    LONG top = 0, bottom = rect.Height();
    m_element->WindowToContentY(top, bottom);
    // An item exactly two units high is treated as a single line, and its caption is set on the
    // bottom of the content area. Taller items have the caption start level with the top of their
    // content.
    const bool oneLine = m_element->GetRect().bottom - m_element->GetRect().top == 2;
    const int y = oneLine ? bottom - extent.y : top;
    dc.SetClippingRegion(ToWx(rect));
    dc.DrawText(caption, rect.left + 1, y);
    if (command) {
        dc.SetPen(wxPen(Ink(Colour(RGB(0, 0, 255)))));
        dc.DrawLine(rect.left, rect.bottom - 2, rect.right - 2, rect.bottom - 2);
    }
    dc.DestroyClippingRegion();
}

void CElementView::OnSize(wxSizeEvent& event)
{
    LayoutClient();
    // The buffer must have the window's new size before it is drawn again. Views above are told as
    // well, since InvalidateTransparency goes on to their buffers.
    if (m_transparencyBuffer) {
        m_transparencyBuffer->UpdateSize();
        InvalidateTransparency();
    }
    Refresh();
    UpdateCoveredViews(GetParent());
    event.Skip();
}

void CElementView::OnMove(wxMoveEvent& event)
{
    // A see-through view that moved lies over a different background, so its picture is out of
    // date even though its size is the same.
    if (m_transparencyBuffer)
        InvalidateTransparency();
    UpdateCoveredViews(GetParent());
    event.Skip();
}

// ---- The picture beneath a collapsed item ---------------------------------------------------------

void CElementView::UpdateTransparencyBuffer()
{
    // Pin-ups have no sibling views beneath them, so they get no buffer, nor do items that cannot
    // collapse.
    if (!m_element || !m_element->SupportsCollapse() || m_pinWindow)
        return;
    if (!m_transparencyBuffer) {
        m_transparencyBuffer = new CTransparentViewBuffer;
        m_transparencyBuffer->SetView(this);
        // LayoutClient looks at m_transparencyBuffer, so it has to run after the buffer is set:
        // this is what hides the client window.
        LayoutClient();
    } else {
        m_transparencyBuffer->UpdateSize();
    }
    InvalidateTransparency();
}

void CElementView::ReleaseTransparencyBuffer()
{
    if (!m_transparencyBuffer)
        return;
    delete m_transparencyBuffer;
    // Set to null before LayoutClient, which then shows the client window again. The views above
    // held this one in their backgrounds and are told to renew them.
    m_transparencyBuffer = nullptr;
    LayoutClient();
    InvalidateCoveredBuffers();
    Refresh();
}

// The picture consists of the view's own content and of what lies beneath it; both halves must be
// ready.
bool CElementView::IsTransparencyBufferValid() const
{
    return m_transparencyBuffer && m_transparencyBuffer->IsContentReady() && m_transparencyBuffer->IsBackgroundReady();
}

void CElementView::InvalidateTransparency()
{
    if (m_transparencyBuffer) {
        m_transparencyBuffer->InvalidateAll();
        Refresh(false);
    }
    InvalidateCoveredBuffers();
}

void CElementView::InvalidateCoveredBuffers()
{
    CCollectionData* parent = m_element ? m_element->GetParent() : nullptr;
    if (!parent || !m_windowCreated || m_pinWindow)
        return;
    const RECT own = GetItemWindowRect();
    // The children are walked from the last down to this element, as later children lie above
    // earlier ones. Only see-through views above this one can have it in their background.
    for (int i = parent->GetChildCount(3) - 1; i >= 0; --i) {
        CElementData* child = parent->GetChild(i, 3);
        if (child == m_element)
            break;
        CElementView* view = child ? child->GetView() : nullptr;
        if (!view)
            continue;
        if (!view->m_windowCreated)
            break;
        if (!view->m_transparencyBuffer || view->m_pinWindow)
            continue;
        const RECT other = view->GetItemWindowRect();
        if (!CRect().IntersectRect(own, other))
            continue;
        // Only the background half is dropped; the content of the view above has not changed and
        // need not be drawn again.
        view->m_transparencyBuffer->InvalidateBackground();
        view->Refresh(false);
    }
}

// Draws frame and client content on black into a bitmap and copies the pixels into the picture.
// The frame functions see m_drawingContent and leave out the backgrounds that should stay
// transparent.
void CElementView::DrawContent(CPixelPicture& picture, bool alphaPass)
{
    if (picture.width <= 0 || picture.height <= 0 || !m_element)
        return;
    wxBitmap bitmap(picture.width, picture.height, 24);
    {
        // The context lives in a block of its own because the bitmap must no longer be selected
        // into it when ConvertToImage reads the pixels.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        m_drawingContent = true;
        (void)alphaPass; // the drawing reads it through IsDrawingAlphaPass
        if (GetFrameShape().DrawsFrame())
            DrawNonClient(dc, m_activeMark);
        if (m_client) {
            const wxPoint at = m_client->GetPosition();
            // The client draws in its own coordinates, so the origin is moved to where its window
            // lies in the view and put back afterwards.
            dc.SetDeviceOrigin(at.x, at.y);
            DrawClientContent(dc);
            dc.SetDeviceOrigin(0, 0);
        }
        m_drawingContent = false;
    }
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* rgb = image.GetData();
    // Packs the bytes the other way round from ToBitmap: 255, 128, 0 becomes 0x00FF8000. The
    // source pointer runs on through all rows, as a wxImage has no padding between them.
    for (int y = 0; y < picture.height; ++y) {
        uint32_t* row = picture.Row(y);
        for (int x = 0; x < picture.width; ++x, rgb += 3)
            row[x] = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
}

uint32_t CElementView::GetParentBackground()
{
    CElementData* parent = m_element ? m_element->GetParentElement() : nullptr;
    const COLORREF c = parent ? COLORREF(parent->GetBackgroundColor()) : RGB(255, 255, 255);
    // A COLORREF has red in its lowest byte, while the picture has it above green and blue:
    // RGB(255, 128, 0) is 0x000080FF and is returned as 0x00FF8000.
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

RECT CElementView::GetParentPage() { return RECT{0, 0, 0, 0}; }

// Collects the buffers of the siblings before this element, lowest first, which is the order to
// lay them over each other. The pointers still belong to their views and must not be deleted or
// kept.
std::vector<CTransparentViewBuffer*> CElementView::GetBuffersBeneath()
{
    std::vector<CTransparentViewBuffer*> beneath;
    CCollectionData* parent = m_element ? m_element->GetParent() : nullptr;
    if (!parent)
        return beneath;
    const int count = parent->GetChildCount(3);
    for (int i = 0; i < count; ++i) {
        CElementData* child = parent->GetChild(i, 3);
        if (child == m_element)
            break;
        CElementView* view = child ? child->GetView() : nullptr;
        if (view && view->m_windowCreated && view->IsShown() && view->m_transparencyBuffer && !view->m_pinWindow)
            beneath.push_back(view->m_transparencyBuffer);
    }
    return beneath;
}

// ---- Mouse: caption buttons, move and size loops -----------------------------------------------

void CElementView::SetCursorFor(int hit)
{
    switch (hit) {
    case Hit::Left:
    case Hit::Right: SetCursor(wxCursor(wxCURSOR_SIZEWE)); break;
    case Hit::Top:
    case Hit::Bottom: SetCursor(wxCursor(wxCURSOR_SIZENS)); break;
    case Hit::TopLeft:
    case Hit::BottomRight: SetCursor(wxCursor(wxCURSOR_SIZENWSE)); break;
    case Hit::TopRight:
    case Hit::BottomLeft: SetCursor(wxCursor(wxCURSOR_SIZENESW)); break;
    case Hit::Caption:
        SetCursor(wxCursor(m_element && m_element->GetCaptionCommand() ? wxCURSOR_HAND : wxCURSOR_ARROW));
        break;
    default: SetCursor(wxNullCursor); break;
    }
}

void CElementView::OnLeftDown(wxMouseEvent& event)
{
    if (!m_element)
        return;
    const int hit = HitTestAt(event.GetPosition());
    if (hit == Hit::Client || hit == Hit::Nowhere) {
        // A press inside the client or outside any part makes the element current and is passed
        // on, without giving the view the active mark or capturing the mouse.
        m_element->MakeCurrent(false, false, 0);
        event.Skip();
        return;
    }
    m_element->Activate();
    SetActiveMark(true);
    if (!m_element->IsPinnedUp() && hit == Hit::MaxButton) {
        ASSERT(g_pressedButton == -1);
        g_pressedButton = 0x8004;
    } else if (m_element->IsPinnedUp() && (hit == Hit::Close || hit == Hit::MinButton || hit == Hit::MaxButton)) {
        static const int flags[] = {1, 2, 4};
        // Turns the button hit into its flag: close gives 1, minimise 2 and maximise 4. With
        // 0x8000 added, a press on close is kept as 0x8001, the value DrawTopCaption compares
        // with.
        const int flag = flags[hit == Hit::Close ? 0 : hit == Hit::MinButton ? 1 : 2];
        TraceOut("CElementView::DoOnNcLButtonDown: %d\n", 1);
        ASSERT(g_pressedButton == -1);
        g_pressedButton = flag + 0x8000;
    } else if (hit == Hit::Caption && event.AltDown() && m_element->GetParentElement()) {
        // Alt on the caption drags the item itself, once the mouse leaves the press's square.
        m_dragPress = event.GetPosition();
        m_dragCandidate = true;
        return;
    } else if (hit == Hit::Caption && m_element->GetCaptionCommand() != 0 && m_element->GetParentElement()) {
        ElementsHost().application.Get().PostCommand(m_element->GetCaptionCommand());
        return;
    } else if (hit == Hit::Caption || Hit::IsEdge(hit)) {
        // A maximised view has no place of its own to change, and a pin-up is moved and sized
        // through its frame.
        if (m_element->IsPinnedUp() || m_maximized)
            return;
        // The start is kept in screen coordinates because the window itself moves under the
        // pointer, which would make client coordinates shift with every step.
        m_track.hit = hit;
        m_track.startScreen = ClientToScreen(event.GetPosition());
        m_track.startRect = ParentRectOf(GetRect());
        CaptureMouse();
        return;
    } else {
        return;
    }
    // Reached only after a press on a caption button; all other branches have returned. The
    // capture makes sure the release arrives here even outside the window.
    g_capturedView = this;
    CaptureMouse();
    Refresh();
}

bool CElementView::CanLink(const COleDataSource& data)
{
    return CElementData::DraggedElement != nullptr || CDnd::CanLink(data);
}

int CElementView::DragEnter(const COleDataSource&, const POINT&)
{
    m_dataOver = true;
    return DropEffect::None;
}

void CElementView::DragLeave() { m_dataOver = false; }

void CElementView::OnMotion(wxMouseEvent& event)
{
    if (m_dragCandidate) {
        // No capture is taken for a possible item drag, so the release may have gone to another
        // window. A motion without the button held ends the candidate.
        if (!event.LeftIsDown()) {
            m_dragCandidate = false;
        } else if (std::abs(event.GetX() - m_dragPress.x) > wxSystemSettings::GetMetric(wxSYS_DRAG_X) ||
                   std::abs(event.GetY() - m_dragPress.y) > wxSystemSettings::GetMetric(wxSYS_DRAG_Y)) {
            m_dragCandidate = false;
            // The drag info: where the window was grabbed and its size (none for a maximised one).
            CDragInfo info;
            info.offset = POINT{m_dragPress.x, m_dragPress.y};
            info.size = SIZE{GetSize().x, GetSize().y};
            const bool withInfo = !m_maximized;
            // A drop may close this window: nothing of the view is touched after the drag.
            CDnd::DragStartTick = GetTickCount();
            const int link = CanLinkTo(m_element) ? DropEffect::Link : DropEffect::None;
            RunItemDrag(m_element, DropEffect::Copy | DropEffect::Move | link, withInfo ? &info : nullptr);
            return;
        }
    }
    const int hit = HitTestAt(event.GetPosition());
    if (m_track.hit != Hit::Nowhere && HasCapture()) {
        const wxPoint now = ClientToScreen(event.GetPosition());
        const CFrameShape shape = GetFrameShape();
        const SIZE minimum = MinimumTrackSize(shape, GetFrameGrid(), wxSystemSettings::GetMetric(wxSYS_VSCROLL_X));
        // The rectangle comes from the start rectangle and the whole way of the pointer, so
        // snapping in MoveByUser does not build up an offset between pointer and frame.
        const CRect next = TrackFrame(m_track.startRect, m_track.hit, now.x - m_track.startScreen.x,
                                      now.y - m_track.startScreen.y, minimum);
        const bool sized = m_track.hit != Hit::Caption;
        // Dragging a left or top edge changes the position as well as the size. With a start at x
        // = 100, the left edge pulled by -20 gives 80, so both flags are set; the right edge only
        // sizes.
        const bool moved = m_track.hit == Hit::Caption || next.left != m_track.startRect.left ||
                           next.top != m_track.startRect.top;
        MoveByUser(next, moved, sized);
        return;
    }
    if (g_capturedView == this && g_pressedButton != -1) {
        const int flag = g_pressedButton & 0xFF;
        const bool over = (flag == 1 && hit == Hit::Close) || (flag == 4 && hit == Hit::MaxButton);
        if (flag == 1 || flag == 4) {
            // While the maximise button is held, the value is 0x8004 over the button and plain 4
            // beside it, and it is redrawn only when that changes. The low byte keeps the button,
            // so returning to it pushes it in again.
            const int pressed = over ? (flag | 0x8000) : flag;
            if (pressed != g_pressedButton) {
                g_pressedButton = pressed;
                Refresh();
            }
        }
        return;
    }
    SetCursorFor(hit);
    event.Skip();
}

void CElementView::OnLeftUp(wxMouseEvent& event)
{
    m_dragCandidate = false;
    if (m_track.hit != Hit::Nowhere) {
        m_track.hit = Hit::Nowhere;
        if (HasCapture())
            ReleaseMouse();
        return;
    }
    if (g_capturedView != this || g_pressedButton == -1) {
        event.Skip();
        return;
    }
    const int flag = g_pressedButton & 0xFF;
    // The press is over before the capture is released or the action runs, so neither finds a
    // button still held down.
    g_pressedButton = -1;
    g_capturedView = nullptr;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    // An action runs only if the release lies on the same button as the press; letting go
    // elsewhere cancels it. These actions can close the view, so the element is taken into a local
    // first and nothing of the view is used afterwards.
    const int hit = HitTestAt(event.GetPosition());
    CElementData* element = m_element;
    if (hit == Hit::MinButton && flag == 2)
        element->RollUpPinup();
    else if (hit == Hit::MaxButton && flag == 4) {
        if (element->IsPinnedUp())
            element->RestorePinupSize();
        else
            element->MaximizeFrame();
    } else if (hit == Hit::Close && flag == 1)
        element->TogglePinup();
}

void CElementView::OnLeftDouble(wxMouseEvent& event)
{
    // Items without a parent and pin-ups are not toggled by a double click; the event goes on to
    // other handlers.
    if (!m_element || !m_element->GetParentElement() || m_element->IsPinnedUp()) {
        event.Skip();
        return;
    }
    const int hit = HitTestAt(event.GetPosition());
    if (hit == Hit::Caption)
        m_element->ToggleMaximize();
    else
        event.Skip();
}

// Ends a move, a sizing or a button press whose capture was taken away. The button's action is not
// carried out.
void CElementView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_track.hit = Hit::Nowhere;
    if (g_capturedView == this) {
        g_capturedView = nullptr;
        g_pressedButton = -1;
        Refresh();
    }
}

// ---- Pin-up frames ----------------------------------------------------------------------------

void CElementView::OnPinFrameClose(wxCloseEvent& event)
{
    // Closing the frame of a pinned item means unpinning it. The close is refused and the
    // unpinning put off until the event is done, so the frame is not taken down within its own
    // handler. The state is asked again then, as it may have changed. A close that cannot be
    // refused goes through.
    if (m_element && m_element->IsPinnedUp() && event.CanVeto()) {
        event.Veto();
        CElementData* element = m_element;
        CallAfter([element] {
            if (element->IsPinnedUp())
                element->TogglePinup();
        });
        return;
    }
    event.Skip();
}

void CElementView::OnPinFrameMove(wxMoveEvent& event)
{
    OnPinFrameMoved();
    event.Skip();
}

void CElementView::OnPinFrameSize(wxSizeEvent& event)
{
    OnPinFrameMoved();
    event.Skip();
}

void CElementView::OnRightUp(wxMouseEvent& event)
{
    if (!m_element) {
        event.Skip();
        return;
    }
    const wxPoint screen = ClientToScreen(event.GetPosition());
    COwnWindowMenu own(m_element);
    ShowItemContextMenu(m_element, POINT{screen.x, screen.y});
}

void CElementView::OnPinFrameMoved()
{
    if (!m_pinWindow || !m_windowCreated)
        return;
    m_pinWindow->PositionView();
    // The view is fitted to the frame in every state, but the place is stored only for a normal
    // frame; a fixed one keeps what the item has.
    if (m_frameFixed || m_pinWindow->IsIconized() || m_pinWindow->IsMaximized())
        return;
    // The element's rectangle is compared before and after, so an event that leaves the stored
    // place the same, as may come while a frame is opening, does not mark the item as modified.
    const RECT before = m_element->GetDisplayRect();
    StoreWindowRect();
    const RECT after = m_element->GetDisplayRect();
    // A moved pin-up is saved with its data file.
    if (before.left != after.left || before.top != after.top || before.right != after.right ||
        before.bottom != after.bottom)
        m_element->SetModified(true);
}

void CElementView::ApplyPinFrameMinimum()
{
    // No smaller than 100 by 75 dialog units, unless the item keeps its frame's size; a
    // smaller stored place keeps its size rather than being grown on opening.
    if (!m_pinWindow || m_frameFixed)
        return;
    const wxSize least = m_pinWindow->ConvertDialogToPixels(wxSize(100, 75));
    const wxSize size = m_pinWindow->GetSize();
    // If the 100 by 75 dialog units come to 200 by 150 pixels, a frame stored at 180 by 300 gets
    // the minimum 180 by 150.
    m_pinWindow->SetMinSize(wxSize(std::min(least.x, size.x), std::min(least.y, size.y)));
}

void CElementView::SetPinFrameInTaskbar(bool inTaskbar)
{
    if (!m_pinWindow || !m_windowCreated || !m_element)
        return;
    // GTK keeps a frame's taskbar hint from its creation: the view moves into a new frame.
    CPinView* old = m_pinWindow;
    // The old frame lets go of the view first, so that hiding and destroying it can neither store
    // a place nor be taken for a wish to unpin.
    old->Unbind(wxEVT_CLOSE_WINDOW, &CElementView::OnPinFrameClose, this);
    old->Unbind(wxEVT_MOVE, &CElementView::OnPinFrameMove, this);
    old->Unbind(wxEVT_SIZE, &CElementView::OnPinFrameSize, this);
    old->DetachView();
    old->Hide();
    const RECT r = m_element->GetDisplayRect();
    m_pinWindow = new CPinView(old->GetParent(), this,
                               wxRect(r.left, r.top, std::max<LONG>(r.right - r.left, 20),
                                      std::max<LONG>(r.bottom - r.top, 20)),
                               inTaskbar);
    ApplyPinFrameMinimum();
    m_pinWindow->SetTitle(old->GetTitle());
    // Must come before the old frame is destroyed, as a wx window destroys its children and would
    // take the view with it.
    Reparent(m_pinWindow);
    old->Destroy();
    // Bound only after the view sits in the new frame. The events from the steps before do not
    // reach the view and so do not alter the stored place.
    m_pinWindow->Bind(wxEVT_CLOSE_WINDOW, &CElementView::OnPinFrameClose, this);
    m_pinWindow->Bind(wxEVT_MOVE, &CElementView::OnPinFrameMove, this);
    m_pinWindow->Bind(wxEVT_SIZE, &CElementView::OnPinFrameSize, this);
    m_pinWindow->UpdateToolBar();
    m_pinWindow->PositionView();
    if (m_element->IsFrameMaximized())
        m_pinWindow->Maximize(true);
    m_pinWindow->ShowWithoutActivating();
    if (m_element->IsPinupRolledUp())
        m_pinWindow->Iconize(true);
}

// ---- Note views -----------------------------------------------------------------------------------

CDocElementView::CDocElementView() = default;

CDocElementView::~CDocElementView()
{
    // The note window outlives this part of the view: it goes back to the item's note.
    ShowTextInPlace(std::string());
}

// Shows a text other than the item's own through a temporary note. An empty text, or a call while
// the editor is in edit mode, brings the item's own note back.
void CDocElementView::ShowTextInPlace(const std::string& text)
{
    if (!m_docView)
        return;
    if (text.empty() || m_docView->InEditMode()) {
        if (m_inPlace) {
            // The window is given the item's note before the temporary one is freed, or it would
            // be left with a pointer to a deleted note.
            m_docView->AttachNote(m_element ? m_element->AsDocument() : nullptr);
            m_inPlace.reset();
        }
        return;
    }
    // The marker is added before the comparison, since the temporary note holds its text with it.
    // The same text again then keeps the note and saves a new layout.
    std::string note = text;
    note += kEndMarker;
    if (m_inPlace && m_inPlace->GetTextRef() == note)
        return;
    auto shown = std::make_unique<CDocData>();
    shown->SetText(note, false);
    m_docView->AttachNote(shown.get());
    // The former temporary note is deleted by this assignment, so the window must already be
    // attached to the new one.
    m_inPlace = std::move(shown);
}

void CDocElementView::DrawClientContent(wxDC& dc)
{
    if (m_docView)
        m_docView->DrawToDC(dc);
}

wxWindow* CDocElementView::CreateClientWindow()
{
    m_docView = new CDocView(this);
    if (m_element && m_element->AsDocument())
        m_docView->AttachNote(m_element->AsDocument());
    m_docView->SetItemBackground(GetBackgroundColor());
    // Bound after the editor's own handler, so it runs first: a click into a note that is not
    // being edited enters edit mode, then the editor places the caret.
    m_docView->Bind(wxEVT_LEFT_DOWN, &CDocElementView::OnEditorClick, this);
    m_docView->Bind(wxEVT_RIGHT_UP, &CDocElementView::OnEditorClick, this);
    return m_docView;
}

void CDocElementView::OnEditorClick(wxMouseEvent& event)
{
    if (m_element && m_docView && !m_docView->InEditMode()) {
        // Held so that the note can be asked for after EnterEditMode. The checks run in this order
        // because the note is used only once it is known to exist. Returning without Skip keeps
        // the click from an editor that may be gone.
        CElementRef note(m_element);
        m_element->EnterEditMode();
        // Entering edit mode may reload a shared data file: the note and this view may be gone.
        if (!note.Get() || !IsLiveView(this) || note->GetView() != this)
            return;
    }
    event.Skip();
}

// The layout argument is not used; before the client window is created there is nothing to update.
void CDocElementView::OnUpdateView(int) { if (m_docView) m_docView->OnUpdateView(); }

void CDocElementView::OnEnterEdit()
{
    CElementView::OnEnterEdit();
    // Done before edit mode is switched on, so that the editor starts on the item's note and
    // typing cannot go into the temporary one.
    ShowTextInPlace(std::string()); // the item's own note is edited
    if (m_docView) {
        m_docView->SetEditMode(true);
        m_docView->SetActiveEditor(true);
    }
}

void CDocElementView::OnExitEdit()
{
    CElementView::OnExitEdit();
    if (m_docView) {
        m_docView->SetEditMode(false);
        m_docView->SetActiveEditor(false);
    }
}

// Without a note window the focus stays where it is, while the base class would take it for the
// view itself.
void CDocElementView::SetViewFocus()
{
    if (m_docView)
        m_docView->SetFocus();
}
