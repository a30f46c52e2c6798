/*
 * Puts the charset names into a list control and reads the choice back, with the code page itself
 * carried as an integer in each item's client data pointer, so no item data has to be freed.
 */
#include "mail_protocols/ui/MailCharsetChoice.h"

#include "mail_protocols/MailCharsets.h"

#include <wx/ctrlsub.h>

#include <cstdint>
#include <string>

namespace {

void* CodePageData(int codePage) { return reinterpret_cast<void*>(static_cast<intptr_t>(codePage)); }

} // namespace

void FillCharsetComboBox(wxItemContainer& list, int codePage)
{
    for (const int rowCodePage : GetSendingCharsetCodePages()) {
        std::string name;
        if (!IsCodePageValid(rowCodePage) || CodePageToCharset(rowCodePage, &name) < 0) continue;
        list.Append(wxString::FromUTF8(name), CodePageData(rowCodePage));
    }
    // One more than the matching row, because "US-ASCII" goes in above it afterwards: a match at
    // index 2 is selected as 3.
    int selected = wxNOT_FOUND;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        if (list.GetClientData(i) == CodePageData(codePage)) selected = int(i) + 1;
    list.Insert("US-ASCII", 0, CodePageData(0));
    list.SetSelection(selected == wxNOT_FOUND ? 0 : selected);
}

int GetSelectedCharsetCodePage(const wxItemContainer& list)
{
    const int selected = list.GetSelection();
    if (selected == wxNOT_FOUND) return 0;
    return int(reinterpret_cast<intptr_t>(list.GetClientData(unsigned(selected))));
}
