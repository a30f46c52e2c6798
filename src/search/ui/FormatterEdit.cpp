/*
 * Lets a text control show a coded form of its content while callers work with the raw string.
 * CFormatterEntry converts on the way in with ToDisplay and on the way out with FromDisplay, and
 * the edit and the combo box each own one bound to themselves. Clipboard keys and commands are led
 * to HandleClipboard, so that raw text is exchanged and not the visible codes. With coding off,
 * text passes unchanged and the control's own clipboard handling applies.
 */
#include "search/ui/FormatterEdit.h"

#include <wx/textentry.h>
#include <wx/utils.h>

#include "platform/ui/WxText.h"
#include "search/FormatterCoding.h"

void CFormatterEntry::SetRawText(const std::string& raw)
{
    // ChangeValue sends no text event, unlike SetValue, so filling the control is not taken for
    // typing.
    m_entry.ChangeValue(CodePageToWx(ToDisplay(raw)));
}

std::string CFormatterEntry::GetRawText() const
{
    return FromDisplay(WxToCodePage(m_entry.GetValue()));
}

std::string CFormatterEntry::ToDisplay(const std::string& raw) const
{
    return m_bCoding ? EncodeFormatted(raw, m_bCodeCommands) : raw;
}

std::string CFormatterEntry::FromDisplay(const std::string& display) const
{
    return m_bCoding ? DecodeFormatted(display, m_bCodeCommands) : display;
}

void CFormatterEntry::SetCoding(bool on)
{
    if (on == m_bCoding) return;
    // The text must be decoded under the old setting, because FromDisplay follows m_bCoding; it is
    // then shown again under the new one.
    const std::string raw = GetRawText();
    m_bCoding = on;
    SetRawText(raw);
}

// Copies, cuts or pastes around the current selection. When the clipboard cannot be used it beeps
// and returns false with the text unchanged.
bool CFormatterEntry::HandleClipboard(bool paste, bool cut)
{
    long from = 0, to = 0;
    m_entry.GetSelection(&from, &to);
    const wxString value = m_entry.GetValue();
    // Selection positions count wxString characters, so the value is split before the conversion
    // to the code page, where a character may take more than one byte.
    const std::string before = WxToCodePage(value.Left(static_cast<size_t>(from)));
    const std::string selected = WxToCodePage(value.Mid(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    const std::string after = WxToCodePage(value.Mid(static_cast<size_t>(to)));
    if (!paste) {
        if (!FormatterCopyToClipboard(FromDisplay(selected))) {
            wxBell();
            return false;
        }
        // The selection is removed only after the clipboard has taken it, so a failed cut loses
        // nothing.
        if (cut) {
            // Both pieces are still in display form and go back without another encoding.
            m_entry.ChangeValue(CodePageToWx(before + after));
            m_entry.SetInsertionPoint(from);
        }
        return true;
    }
    std::string pasted;
    if (!FormatterPasteFromClipboard(m_bCodeCommands, pasted)) {
        wxBell();
        return false;
    }
    // SetRawText encodes the whole string, so the parts around the selection are decoded first;
    // otherwise their codes would be encoded a second time.
    SetRawText(FromDisplay(before) + pasted + FromDisplay(after));
    // The caret moves by the displayed length of the pasted text: from position 4, a paste shown
    // as 3 characters puts it at 7. It never goes past the end of the text.
    const long caret = from + static_cast<long>(CodePageToWx(ToDisplay(pasted)).length());
    m_entry.SetInsertionPoint(std::min(caret, m_entry.GetLastPosition()));
    // ChangeValue leaves a text control marked as unmodified, but a paste is an edit by the user.
    // The combo box is no wxTextCtrl and is passed over.
    if (auto* text = dynamic_cast<wxTextCtrl*>(&m_entry)) text->MarkDirty();
    return true;
}

// Returns true even when the clipboard operation failed, so that the key is used up and the
// control does not try its own copy or paste. With coding off the key is left to the control.
bool CFormatterEntry::HandleClipboardKey(int keyCode, bool ctrl, bool shift)
{
    if (!m_bCoding || !ctrl || shift) return false;
    switch (keyCode) {
    case 'C': HandleClipboard(false); return true;
    case 'X': HandleClipboard(false, true); return true;
    case 'V': HandleClipboard(true); return true;
    default: return false;
    }
}

namespace {

template <class Control> void BindClipboard(Control& control, CFormatterEntry& coding)
{
    // The captured reference stays valid because the coding object is a member of the control that
    // holds these handlers.
    control.Bind(wxEVT_KEY_DOWN, [&coding](wxKeyEvent& event) {
        if (!coding.HandleClipboardKey(event.GetKeyCode(), event.ControlDown(), event.ShiftDown())) event.Skip();
    });
    control.Bind(wxEVT_TEXT_COPY, [&coding](wxClipboardTextEvent& event) {
        if (!coding.IsCoding()) return event.Skip();
        coding.HandleClipboard(false);
    });
    control.Bind(wxEVT_TEXT_CUT, [&coding](wxClipboardTextEvent& event) {
        if (!coding.IsCoding()) return event.Skip();
        coding.HandleClipboard(false, true);
    });
    control.Bind(wxEVT_TEXT_PASTE, [&coding](wxClipboardTextEvent& event) {
        if (!coding.IsCoding()) return event.Skip();
        coding.HandleClipboard(true);
    });
}

} // namespace

CFormatterEdit::CFormatterEdit(wxWindow* parent, int id, long style, bool coding, bool codeCommands)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style),
      m_coding(*this, coding, codeCommands)
{
    // The limit counts displayed characters, so codes use up more of it than the raw text they
    // stand for.
    SetMaxLength(kFormatterDisplayLimit);
    BindClipboard(*this, m_coding);
}

CFormatterComboBox::CFormatterComboBox(wxWindow* parent, int id, long style)
    : wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, style),
      m_coding(*this, true, false)
{
    BindClipboard(*this, m_coding);
}

void CFormatterComboBox::AppendRaw(const std::string& raw)
{
    Append(CodePageToWx(m_coding.ToDisplay(raw)));
}

void CFormatterComboBox::InsertRaw(const std::string& raw, unsigned int position)
{
    Insert(CodePageToWx(m_coding.ToDisplay(raw)), position);
}

std::string CFormatterComboBox::GetRawString(unsigned int index) const
{
    const std::string display = WxToCodePage(GetString(index));
    return display.empty() ? display : m_coding.FromDisplay(display);
}

std::vector<std::string> CFormatterComboBox::GetRawItems() const
{
    std::vector<std::string> items;
    for (unsigned int i = 0; i < GetCount(); ++i) items.push_back(GetRawString(i));
    return items;
}

void CFormatterComboBox::SetRawItems(const std::vector<std::string>& items)
{
    // Clear empties the text field along with the list, so the text is taken out first and put
    // back at the end.
    const std::string text = GetRawText();
    Clear();
    for (const std::string& item : items) AppendRaw(item);
    SetRawText(text);
}

void CFormatterComboBox::SetCoding(bool on)
{
    if (on == m_coding.IsCoding()) return;
    // The rows are decoded under the old setting and added again under the new one; reading them
    // after the switch would decode them wrongly.
    std::vector<std::string> items = GetRawItems();
    m_coding.SetCoding(on);
    SetRawItems(items);
}

void FillFormatterCombo(CFormatterComboBox& combo, const std::string& list, char separator)
{
    // An empty string adds no row, where the loop would add an empty one. Otherwise empty parts
    // are kept: with '|' as separator, "a|b|" gives a, b and an empty row.
    if (list.empty()) return;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = list.find(separator, start);
        combo.AppendRaw(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}
