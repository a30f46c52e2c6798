#pragma once
// The password question of an encrypted data file: the one-line input, masked and never kept in
// a history. While a search runs through data files it offers Skip and Skip All beside OK and
// Cancel; otherwise OK, Cancel and Help.

#include <string>

#include "foundation/ui/dString.h"

class CdEncrFileSearch : public CdString
{
public:
    enum { IDD = 78, IDD_SEARCH = 1192, IDC_SKIP = 1578, IDC_SKIP_ALL = 4, kHelpTopic = 71 };

    CdEncrFileSearch(const std::string& prompt, bool duringSearch, wxWindow* parent);
    ~CdEncrFileSearch() override;

    // IDC_OK with the password in GetString(), IDC_CANCEL, or during a search IDC_SKIP or
    // IDC_SKIP_ALL.
    int Ask();

private:
    wxButton* AddButtons(wxBoxSizer* row) override;

    bool m_duringSearch;
};
