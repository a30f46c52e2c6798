#pragma once
// "Conflicting Clone versions found": the versions of a clone group that disagree after a data
// file was read, each by its item's path; the user picks the one that stays.

#include <wx/dialog.h>

#include <memory>
#include <vector>

class CElementData;
class wxImageList;
class wxListCtrl;

class CCloneVersionDlg : public wxDialog
{
public:
    enum { IDD = 1611, IDC_VERSIONS = 476, IDC_TEXT = 1343, IDC_HELP = 1584, kHelpTopic = 52 };

    CCloneVersionDlg(wxWindow* parent, const std::vector<CElementData*>& versions);
    ~CCloneVersionDlg() override;

    wxListCtrl* GetVersionList() const { return m_list; }

    // The version picked after OK, null before.
    CElementData* m_chosen = nullptr;

private:
    void OnOk();

    std::vector<CElementData*> m_versions;
    std::unique_ptr<wxImageList> m_images;
    wxListCtrl* m_list = nullptr;
};

// The captions of the item and its topics from the top down, joined by "\".
std::string GetItemPath(CElementData* item);

// Runs the dialog; the version chosen, null when it ended otherwise.
CElementData* ChooseCloneVersion(const std::vector<CElementData*>& versions);
// The same as the index among the versions, -1 for none (the application's chooser).
int ChooseCloneVersionIndex(const std::vector<CElementData*>& versions);
