/*
 * Asks for a data file's password through the CdString input, with a second set of buttons when a
 * search is running.
 */
#include "dialogs/ui/dEncrFileSearch.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "datafiles/FilePasswords.h"
#include "foundation/HelpTopic.h"

CdEncrFileSearch::CdEncrFileSearch(const std::string& prompt, bool duringSearch, wxWindow* parent)
    : CdString(prompt, std::string(), "Korvane", true, parent), m_duringSearch(duringSearch)
{
    if (duringSearch)
        SetId(IDD_SEARCH);
    m_className = "CdEncrFileSearch";
}

// The typed password is wiped with the dialog, so a caller must take GetString() while the object
// still lives.
CdEncrFileSearch::~CdEncrFileSearch() { WipeValues(); }

int CdEncrFileSearch::Ask()
{
    SetHelpTopic(kHelpTopic);
    return DoModal();
}

wxButton* CdEncrFileSearch::AddButtons(wxBoxSizer* row)
{
    // Outside a search the base class supplies its own buttons.
    if (!m_duringSearch)
        return CdString::AddButtons(row);
    auto* ok = new wxButton(this, IDC_OK, "O&K");
    row->Add(ok, 0, wxALL, 4);
    row->Add(new wxButton(this, IDC_SKIP, "&Skip"), 0, wxALL, 4);
    row->Add(new wxButton(this, IDC_SKIP_ALL, "Skip &All"), 0, wxALL, 4);
    row->Add(new wxButton(this, IDC_CANCEL, "&Cancel"), 0, wxALL, 4);
    // Both skips end the dialog with their own id, which Ask then answers.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_SKIP); }, IDC_SKIP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_SKIP_ALL); }, IDC_SKIP_ALL);
    return ok;
}
