/*
 * Finds the font-name and font-size boxes through the host and reads, shows or fills them. The
 * boxes are handled through wx's item-container and text-entry interfaces, so a null box, or one
 * lacking the interface, is passed over or reads as empty text.
 */
#include "foundation/ui/FormatBarBoxes.h"

#include <wx/ctrlsub.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include "foundation/FoundationHost.h"
#include "platform/ui/WxText.h"

namespace {

// Walks up from the focused window, since a combo's focus may sit in a child edit field.
bool HasFocusInside(wxWindow* box)
{
    for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
        if (focus == box)
            return true;
    return false;
}

} // namespace

wxWindow* GetFontNameCombo() { return FoundationHost().formatBar.Get().FindBox(kFontNameBoxId); }
wxWindow* GetFontSizeCombo() { return FoundationHost().formatBar.Get().FindBox(kFontSizeBoxId); }

std::string GetAttributeBoxText(wxWindow* box)
{
    auto* items = dynamic_cast<wxItemContainer*>(box);
    if (items && items->GetSelection() != wxNOT_FOUND)
        return WxToCodePage(items->GetString(static_cast<unsigned>(items->GetSelection())));
    auto* entry = dynamic_cast<wxTextEntry*>(box);
    return entry ? WxToCodePage(entry->GetValue()) : std::string();
}

void ShowAttributeBoxText(wxWindow* box, const std::string& text)
{
    auto* entry = dynamic_cast<wxTextEntry*>(box);
    if (!entry || HasFocusInside(box))
        return;
    const wxString value = CodePageToWx(text);
    // ChangeValue sends no text event, so showing a value is not taken for typing.
    if (entry->GetValue() != value)
        entry->ChangeValue(value);
}

void FillAttributeBox(wxWindow* box, const std::vector<std::string>& entries)
{
    auto* items = dynamic_cast<wxItemContainer*>(box);
    if (!items || items->GetCount() == entries.size())
        return;
    wxArrayString strings;
    for (const std::string& entry : entries)
        strings.Add(CodePageToWx(entry));
    auto* entry = dynamic_cast<wxTextEntry*>(box);
    // Replacing the list can clear the edit field, so its text is saved first and put back
    // afterwards.
    const wxString value = entry ? entry->GetValue() : wxString();
    items->Set(strings);
    if (entry)
        entry->ChangeValue(value);
}
