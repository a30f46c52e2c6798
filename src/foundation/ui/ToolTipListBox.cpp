#include "foundation/ui/ToolTipListBox.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/settings.h>

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/ControlRules.h"
#include "platform/ui/WxText.h"

wxDEFINE_EVENT(kvEVT_NOTIFY_CTRL_WND_ON_CHAR_PRESSED, wxCommandEvent);
wxDEFINE_EVENT(kvEVT_MAKE_VIEW_ACTIVE, wxCommandEvent);

namespace {

wxColour Sys(wxSystemColour colour) { return wxSystemSettings::GetColour(colour); }

} // namespace

// The title tip

bool CTitleTip::Create(CTitleTipListBox* owner)
{
    m_owner = owner;
    const long border = owner->IsOwnerDrawn() ? wxBORDER_NONE : wxBORDER_SIMPLE;
    if (!wxPopupWindow::Create(owner, border))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTitleTip::OnPaint, this);
    return true;
}

void CTitleTip::Show(const wxRect& rect, int item)
{
    if (!m_owner || item < 0 || item >= m_owner->GetCount() || rect.IsEmpty()) {
        ReportAssertFailure("title tip for no line", __FILE__, __LINE__);
        return;
    }
    if (item != m_item) {
        m_item = item;
        Refresh();
    }
    if (GetScreenRect() != rect || !IsShown())
        SetSize(rect);
    if (!IsShown())
        wxPopupWindow::Show(true);
    Raise();
}

void CTitleTip::Hide()
{
    if (IsShown())
        wxPopupWindow::Show(false);
}

void CTitleTip::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    if (!m_owner || m_item < 0 || m_item >= m_owner->GetCount())
        return;
    m_owner->DrawTipItem(dc, wxRect(wxPoint(0, 0), GetClientSize()), m_item);
}

// The title-tip list box

CTitleTipListBox::CTitleTipListBox(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxVListBox(parent, id, pos, size, style)
{
    Bind(wxEVT_MOTION, &CTitleTipListBox::OnMotion, this);
    // GTK tells a pointer that jumps onto the list by an enter event only.
    Bind(wxEVT_ENTER_WINDOW, &CTitleTipListBox::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CTitleTipListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CTitleTipListBox::OnLeftUp, this);
    const auto hideAndSkip = [this](wxMouseEvent& event) {
        HideTip();
        MakeViewActive();
        event.Skip();
    };
    Bind(wxEVT_LEFT_DCLICK, hideAndSkip);
    Bind(wxEVT_RIGHT_DOWN, hideAndSkip);
    Bind(wxEVT_RIGHT_UP, hideAndSkip);
    Bind(wxEVT_RIGHT_DCLICK, hideAndSkip);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        if (!GetClientRect().Contains(event.GetPosition()))
            HideTip();
    });
    // The tip's hold on the mouse ends whenever something else takes it or the focus goes, or a
    // grab elsewhere would leave the list without input.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        ReleaseTipMouse();
        if (m_tip)
            m_tip->Hide();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (event.GetWindow() != m_tip)
            HideTip();
    });
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        event.Skip();
        OnSelectionChanged();
    });
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetWindow() == this)
            HideTip();
    });
}

CTitleTipListBox::~CTitleTipListBox()
{
    ReleaseTipMouse();
    if (m_tip)
        m_tip->Destroy();
}

void CTitleTipListBox::Append(const std::string& text)
{
    m_items.push_back(text);
    SetItemCount(m_items.size());
    RefreshAll();
}

void CTitleTipListBox::Clear()
{
    HideTip();
    m_items.clear();
    wxVListBox::Clear();
}

std::string CTitleTipListBox::GetString(int item) const
{
    return item >= 0 && item < GetCount() ? m_items[static_cast<size_t>(item)] : std::string();
}

bool CTitleTipListBox::GetIdeaItemRect(int item, wxRect& rect) const
{
    if (item < 0 || item >= GetCount())
        return false;
    rect = GetItemRect(static_cast<size_t>(item));
    if (rect.IsEmpty())
        return false;
    const std::string& text = m_items[static_cast<size_t>(item)];
    if (text.empty())
        return true;
    wxClientDC dc(const_cast<CTitleTipListBox*>(this));
    dc.SetFont(GetFont());
    const int width = dc.GetTextExtent(CodePageToWx(text)).x;
    rect.SetRight(std::max(rect.GetRight(), rect.GetLeft() + width + 4 - 1));
    return true;
}

wxCoord CTitleTipListBox::OnMeasureItem(size_t) const
{
    wxClientDC dc(const_cast<CTitleTipListBox*>(this));
    dc.SetFont(GetFont());
    return dc.GetCharHeight() + 2;
}

void CTitleTipListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_items.size())
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsSelected(n) ? Sys(wxSYS_COLOUR_HIGHLIGHTTEXT) : Sys(wxSYS_COLOUR_LISTBOXTEXT));
    dc.DrawText(CodePageToWx(m_items[n]), rect.x + 1, rect.y + 1);
}

void CTitleTipListBox::DrawTipItem(wxDC& dc, const wxRect& rect, int item) const
{
    const size_t n = static_cast<size_t>(item);
    const bool selected = IsSelected(n);
    if (IsOwnerDrawn()) {
        // The line as the list draws it: its background, then the line itself.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(selected ? GetSelectionBackground().IsOk() ? GetSelectionBackground() : Sys(wxSYS_COLOUR_HIGHLIGHT)
                                     : GetBackgroundColour()));
        dc.DrawRectangle(rect);
        dc.SetTextForeground(selected ? Sys(wxSYS_COLOUR_HIGHLIGHTTEXT) : Sys(wxSYS_COLOUR_LISTBOXTEXT));
        OnDrawItem(dc, rect, n);
        return;
    }
    dc.SetFont(GetFont());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selected ? Sys(wxSYS_COLOUR_HIGHLIGHT) : *wxWHITE));
    dc.DrawRectangle(rect);
    dc.SetTextForeground(selected ? Sys(wxSYS_COLOUR_HIGHLIGHTTEXT) : *wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(CodePageToWx(m_items[n]), 1, -1 + 1);
}

void CTitleTipListBox::AdjustTitleTip(int item)
{
    if (!m_tip) {
        m_tip = new CTitleTip;
        if (!m_tip->Create(this)) {
            delete m_tip;
            m_tip = nullptr;
            return;
        }
    }
    wxRect ideal, itemRect;
    if (item == kNoItem || !GetIdeaItemRect(item, ideal)) {
        m_tip->Hide();
    } else {
        itemRect = GetItemRect(static_cast<size_t>(item));
        if (ideal == itemRect) {
            m_tip->Hide();
        } else {
            const wxPoint topLeft = ClientToScreen(ideal.GetTopLeft());
            const RECT screen{topLeft.x, topLeft.y, topLeft.x + ideal.width, topLeft.y + ideal.height};
            const int screenWidth = wxDisplay(0u).GetClientArea().GetRight() + 1;
            const RECT shifted = ShiftTipIntoScreen(screen, screenWidth);
            m_tip->Show(wxRect(shifted.left, shifted.top, shifted.right - shifted.left, shifted.bottom - shifted.top), item);
        }
    }
    if (m_tip->IsShown())
        TakeMouse();
    else
        ReleaseTipMouse();
}

void CTitleTipListBox::TakeMouse()
{
    // Not while a button is held: the toolkit's own hold of the press would end ours with it.
    if (m_captured || HasCapture() || wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY))
        return;
    m_lastMouse = ScreenToClient(wxGetMousePosition());
    if (!GTKGetDrawingWindow())
        return;
    CaptureMouse();
    m_captured = true;
    // While the list holds the mouse, GTK tells it no focus change: the window watches its own.
    if (wxWindow* top = wxGetTopLevelParent(this))
        top->Bind(wxEVT_CHILD_FOCUS, &CTitleTipListBox::OnFocusElsewhere, this);
}

void CTitleTipListBox::OnFocusElsewhere(wxChildFocusEvent& event)
{
    event.Skip();
    if (event.GetWindow() != this)
        CallAfter([this] { HideTip(); });
}

void CTitleTipListBox::ReleaseTipMouse()
{
    if (!m_captured)
        return;
    m_captured = false;
    if (wxWindow* top = wxGetTopLevelParent(this))
        top->Unbind(wxEVT_CHILD_FOCUS, &CTitleTipListBox::OnFocusElsewhere, this);
    if (HasCapture())
        ReleaseMouse();
}

void CTitleTipListBox::HideTip()
{
    if (m_tip)
        m_tip->Hide();
    ReleaseTipMouse();
}

// Each parent is asked alone, so that nothing beyond the list's own window is reached.
void CTitleTipListBox::MakeViewActive()
{
    for (wxWindow* window = GetParent(); window; window = window->GetParent()) {
        wxCommandEvent event(kvEVT_MAKE_VIEW_ACTIVE, GetId());
        event.SetEventObject(this);
        if (window->GetEventHandler()->ProcessEventLocally(event) || window->IsTopLevel())
            return;
    }
}

void CTitleTipListBox::OnSelectionChanged()
{
    int current = HasMultipleSelection() ? kNoItem : GetSelection();
    for (int i = 0; HasMultipleSelection() && i < GetCount(); ++i)
        if (IsCurrent(static_cast<size_t>(i)))
            current = i;
    AdjustTitleTip(current);
    Refresh();
    Update();
    if (m_tip && m_tip->IsShown())
        m_tip->Refresh();
}

void CTitleTipListBox::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint at = event.GetPosition();
    if (at == m_lastMouse)
        return;
    m_lastMouse = at;
    int item = kNoItem;
    if (GetClientRect().Contains(at)) {
        const int hit = VirtualHitTest(at.y);
        if (hit != wxNOT_FOUND && GetItemRect(static_cast<size_t>(hit)).Contains(at))
            item = hit;
    }
    AdjustTitleTip(item);
}

void CTitleTipListBox::OnLeftDown(wxMouseEvent& event)
{
    ReleaseTipMouse();
    event.Skip();
    // After the list has selected: the tip in the new selection colours; the hold comes back
    // with the release.
    CallAfter([this] {
        if (m_tip && m_tip->IsShown())
            m_tip->Refresh();
    });
}

void CTitleTipListBox::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    CallAfter([this] {
        if (m_tip && m_tip->IsShown() && !HasCapture())
            TakeMouse();
    });
}

// The owner-drawn list

CODListBox::CODListBox(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : CTitleTipListBox(parent, id, pos, size, style),
      m_font(wxFontInfo(wxSize(0, kFontHeight)).FaceName("Arial").Bold())
{
    SetFont(m_font);
}

bool CODListBox::GetIdeaItemRect(int item, wxRect& rect) const
{
    if (item < 0 || item >= GetCount())
        return false;
    rect = GetItemRect(static_cast<size_t>(item));
    if (rect.IsEmpty())
        return false;
    wxClientDC dc(const_cast<CODListBox*>(this));
    dc.SetFont(m_font);
    const int width = dc.GetTextExtent(CodePageToWx(m_items[static_cast<size_t>(item)])).x;
    rect.SetRight(std::max(rect.GetRight(), rect.GetLeft() + 2 * kMargin + width - 1));
    return true;
}

wxCoord CODListBox::OnMeasureItem(size_t) const { return kFontHeight + 2 * kMargin; }

void CODListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_items.size())
        return;
    wxDCFontChanger font(dc, m_font);
    dc.SetTextForeground(IsSelected(n) ? Sys(wxSYS_COLOUR_HIGHLIGHTTEXT) : Sys(wxSYS_COLOUR_LISTBOXTEXT));
    const wxString text = CodePageToWx(m_items[n]);
    const int height = dc.GetTextExtent(text).y;
    dc.DrawText(text, rect.x + kMargin, rect.y + (rect.height - height) / 2);
    if (IsCurrent(n) && HasFocus()) {
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_LISTBOXTEXT), 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
    }
}

// The tool-tip combo box

CTooltipComboBox::CTooltipComboBox(wxWindow* parent, int id, long style)
    : wxOwnerDrawnComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, style)
{
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        UpdateTip();
    });
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        UpdateTip();
    });
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        event.Skip();
        UpdateTip();
    });
    Bind(wxEVT_KEY_DOWN, &CTooltipComboBox::OnKeyDown, this);
}

std::string CTooltipComboBox::GetTipText() const
{
    const int current = GetSelection();
    if (current < 0 || current >= static_cast<int>(GetCount()))
        return {};
    return CutTipText(WxToCodePage(GetString(static_cast<unsigned>(current))));
}

void CTooltipComboBox::UpdateTip()
{
    const wxString tip = CodePageToWx(GetTipText());
    if (tip.empty()) {
        if (GetToolTip())
            UnsetToolTip();
    } else if (GetToolTipText() != tip) {
        SetToolTip(tip);
    }
}

void CTooltipComboBox::OnKeyDown(wxKeyEvent& event)
{
    wxWindow* parent = GetParent();
    if (!parent) {
        event.Skip();
        return;
    }
    wxCommandEvent offer(kvEVT_NOTIFY_CTRL_WND_ON_CHAR_PRESSED, GetId());
    offer.SetEventObject(this);
    offer.SetInt(event.GetKeyCode());
    offer.SetExtraLong(event.GetModifiers());
    if (!parent->GetEventHandler()->ProcessEvent(offer))
        event.Skip();
}
