#include "foundation/ui/HotKeyCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "platform/ui/WxKeys.h"
#include "platform/ui/WxText.h"

wxDEFINE_EVENT(kvEVT_HOTKEY_CHANGED, wxCommandEvent);

namespace {

unsigned ModifiersOf(const wxKeyEvent& event)
{
    unsigned modifiers = 0;
    if (event.ShiftDown())
        modifiers |= HOTKEYF_SHIFT;
    if (event.RawControlDown())
        modifiers |= HOTKEYF_CONTROL;
    if (event.AltDown())
        modifiers |= HOTKEYF_ALT;
    return modifiers;
}

bool IsModifierKey(int key)
{
    switch (key) {
    case WXK_SHIFT: case WXK_CONTROL: case WXK_ALT: case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT: case WXK_CAPITAL: case WXK_NUMLOCK: case WXK_SCROLL:
        return true;
    default:
        return false;
    }
}

} // namespace

CHotKeyCtrl::CHotKeyCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxWANTS_CHARS | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, "kvHotKey")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    // Before the dialog's mnemonics and accelerators: Alt+letter is a combination for the box.
    Bind(wxEVT_CHAR_HOOK, &CHotKeyCtrl::OnKey, this);
    Bind(wxEVT_KEY_UP, &CHotKeyCtrl::OnKeyUp, this);
    Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    Bind(wxEVT_PAINT, &CHotKeyCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        SetFocus();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { event.Skip(); Refresh(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        m_heldModifiers = 0;
        Refresh();
    });
}

void CHotKeyCtrl::SetHotKey(std::uint16_t value)
{
    m_value = value;
    m_heldModifiers = 0;
    Refresh();
}

wxString CHotKeyCtrl::GetShownText() const
{
    if (m_heldModifiers) {
        wxString text;
        if (m_heldModifiers & HOTKEYF_CONTROL)
            text += "Ctrl + ";
        if (m_heldModifiers & HOTKEYF_SHIFT)
            text += "Shift + ";
        if (m_heldModifiers & HOTKEYF_ALT)
            text += "Alt + ";
        return text;
    }
    return CodePageToWx(HotKeyText(m_value));
}

wxSize CHotKeyCtrl::DoGetBestSize() const
{
    wxClientDC dc(const_cast<CHotKeyCtrl*>(this));
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent("Ctrl + Shift + Alt + Page Down");
    return wxSize(text.x + 12, text.y + 10);
}

void CHotKeyCtrl::OnKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const unsigned modifiers = ModifiersOf(event);
    // Tab, Enter and Esc alone stay the dialog's.
    if (modifiers == 0 && (key == WXK_TAB || key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE)) {
        event.Skip();
        return;
    }
    if (modifiers == HOTKEYF_SHIFT && key == WXK_TAB) {
        event.Skip();
        return;
    }
    if (IsModifierKey(key)) {
        m_heldModifiers = modifiers;
        Refresh();
        return;
    }
    m_heldModifiers = 0;
    std::uint16_t value = 0;
    if (!(modifiers == 0 && (key == WXK_BACK || key == WXK_DELETE)))
        value = MakeHotKey(static_cast<unsigned>(WxKeyToVirtualKey(key)), modifiers, m_rules);
    if (value == 0 && key != WXK_BACK && key != WXK_DELETE) {
        Refresh();
        return;
    }
    m_value = value;
    Refresh();
    wxCommandEvent changed(kvEVT_HOTKEY_CHANGED, GetId());
    changed.SetEventObject(this);
    changed.SetInt(m_value);
    ProcessWindowEvent(changed);
}

void CHotKeyCtrl::OnKeyUp(wxKeyEvent& event)
{
    event.Skip();
    if (m_heldModifiers) {
        m_heldModifiers = ModifiersOf(event) & m_heldModifiers;
        if (IsModifierKey(event.GetKeyCode()))
            m_heldModifiers = 0;
        Refresh();
    }
}

void CHotKeyCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect rect(wxPoint(0, 0), GetClientSize());
    const bool enabled = IsEnabled();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(rect);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(HasFocus() ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    const wxString text = GetShownText();
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, 5, (rect.height - extent.y) / 2);
    if (HasFocus()) {
        const int x = 5 + extent.x + 1;
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
        dc.DrawLine(x, (rect.height - extent.y) / 2, x, (rect.height + extent.y) / 2);
    }
}
