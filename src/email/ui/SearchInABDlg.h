#pragma once
// The address-book search: correspondents found by name and e-mail address, listed; OK answers
// the chosen ones, Properties the one whose properties are to be shown.

#include <vector>

class CElementData;
class wxWindow;

inline constexpr int kSearchInABProperties = 1322;

// wxID_OK with chosen (the selected rows, else every listed row, in list order),
// kSearchInABProperties with properties, or wxID_CANCEL.
int RunSearchInABDlg(wxWindow* parent, std::vector<CElementData*>& chosen, CElementData*& properties);
