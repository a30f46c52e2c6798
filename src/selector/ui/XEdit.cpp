/*
 * Runs the text control that lies over a list line while it is edited. Create fills it and binds
 * its events; from then on keys go to the owner list first, and the list decides whether the
 * control sees them. Whatever may destroy the control is queued, so that it does not vanish inside
 * its own event handler. The modified flag matters throughout, because the list stores the text on
 * EndEdit only when it is set.
 */
#include "selector/ui/XEdit.h"

#include "platform/ui/WxText.h"
#include "selector/ListEditText.h"
#include "selector/ui/XListBox.h"

bool XEdit::Create(const wxRect& rect, XListBox* owner, int initialKey, bool keyIsKeyDown, const std::string& text,
                   bool multiLine, wxWindowID id)
{
    m_owner = owner;
    m_multiLine = multiLine;
    if (!wxTextCtrl::Create(owner, id, wxString(), rect.GetPosition(), rect.GetSize(), GetCreateStyle(multiLine)))
        return false;
    SetFont(owner->GetEditFont());
    const COLORREF back = owner->GetBackgroundColor(), ink = owner->GetEditTextColor();
    SetBackgroundColour(wxColour(GetRValue(back), GetGValue(back), GetBValue(back)));
    SetForegroundColour(wxColour(GetRValue(ink), GetGValue(ink), GetBValue(ink)));
    SetCodePageText(text);
    SetFocus();
    SetInsertionPoint(0);
    ShowPosition(0);
    // A typed character goes in at position 0, before the old text: key 65 on "bc" gives "Abc".
    // MarkDirty makes the list store it even when nothing more is typed.
    if (initialKey > 0 && !keyIsKeyDown && initialKey < 256) {
        WriteText(CodePageToWx(std::string(1, char(initialKey))));
        MarkDirty();
    }
    Bind(wxEVT_KEY_DOWN, &XEdit::OnKeyDown, this);
    Bind(wxEVT_CHAR, &XEdit::OnChar, this);
    Bind(wxEVT_KILL_FOCUS, &XEdit::OnKillFocus, this);
    for (int command : {ID_DELETE_WORD, ID_MAKE_UPPER_CASE, ID_MAKE_LOWER_CASE})
        Bind(wxEVT_MENU, &XEdit::OnCommand, this, command);
    OnEditStarted();
    return true;
}

long XEdit::GetCreateStyle(bool multiLine) const
{
    return multiLine ? (wxTE_MULTILINE | wxTE_NO_VSCROLL | wxBORDER_SIMPLE) : wxBORDER_SIMPLE;
}

bool XEdit::EndsEditOnFocusTo(wxWindow* window) const { return window == m_owner; }

std::string XEdit::GetCodePageText() const { return WxToCodePage(GetValue()); }

void XEdit::SetCodePageText(const std::string& text)
{
    ChangeValue(CodePageToWx(text));
}

void XEdit::GetCodePageSelection(size_t& start, size_t& end) const
{
    long from = 0, to = 0;
    GetSelection(&from, &to);
    start = size_t(std::max(from, 0L));
    end = size_t(std::max(to, 0L));
}

void XEdit::OnKeyDown(wxKeyEvent& event)
{
    // Without Skip the key ends here: the control does not process it.
    if (m_owner && !m_owner->OnEditKeyDown(event.GetKeyCode(), event.ShiftDown(), event.ControlDown()))
        return;
    event.Skip();
}

void XEdit::OnChar(wxKeyEvent& event)
{
    if (m_owner && !m_owner->OnEditChar(event.GetKeyCode()))
        return;
    event.Skip();
    // Queued, so that the control has inserted the character by the time the list looks at the
    // text.
    if (m_owner)
        CallAfter([owner = m_owner] { owner->AfterEditChar(); });
}

void XEdit::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // EndEdit destroys this control, so the call is queued on the list, which outlives it. Focus
    // going to a window other than the list leaves the edit open.
    if (m_owner && EndsEditOnFocusTo(event.GetWindow()))
        m_owner->CallAfter([owner = m_owner] { owner->EndEdit(); });
}

void XEdit::OnCommand(wxCommandEvent& event)
{
    if (!IsEditable())
        return;
    CEditTextState state;
    state.text = GetCodePageText();
    GetCodePageSelection(state.selStart, state.selEnd);
    const bool changed = event.GetId() == ID_DELETE_WORD ? ListEditText::DeleteWord(state)
                                                         : ListEditText::ChangeCase(state, event.GetId() == ID_MAKE_UPPER_CASE);
    if (!changed)
        return;
    SetCodePageText(state.text);
    SetSelection(long(state.selStart), long(state.selEnd));
    ShowPosition(long(state.selEnd));
    // Replacing the whole value does not count as typing, so the flag is set by hand.
    MarkDirty();
}
