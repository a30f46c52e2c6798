#pragma once
// The list of sending charsets an options page offers.

class wxItemContainer;

// Fills the list with the sending charsets this system converts, each with its code page as item
// data, and "US-ASCII" (code page 0) first; selects the entry of codePage, else "US-ASCII".
void FillCharsetComboBox(wxItemContainer& list, int codePage);
// The code page of the selected entry; 0 when none is selected.
int GetSelectedCharsetCodePage(const wxItemContainer& list);
