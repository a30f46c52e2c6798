#pragma once
// A smart folder's name and its ordered conditions, each joined to the ones before it with AND
// or OR and optionally negated; the folder changes only on OK.

#include <vector>

#include "foundation/ui/FixPosDialog.h"
#include "platform/Types.h"

class CFolderCondition;
class CFolderData;
class wxButton;
class wxListBox;
class wxTextCtrl;
class wxToggleButton;

class CNewFolderDlg : public CFixPosDialog
{
public:
    enum { IDD = 23119, IDC_OK = 1, IDC_NAME = 1597, IDC_CONDITIONS = 1643, IDC_NEW = 1130, IDC_REMOVE = 1129,
           IDC_EDIT = 1134, IDC_UP = 485, IDC_DOWN = 490, IDC_NOT = 491, IDC_OR = 1330, IDC_AND = 1329,
           IDC_HELP = wxID_HELP };
    static constexpr int kHelpTopic = 69;

    CNewFolderDlg(wxWindow* parent, CFolderData& folder, bool isNew);
    ~CNewFolderDlg() override;

    // The rows' conditions, owned by the dialog until OK.
    const std::vector<CFolderCondition*>& GetConditions() const { return m_conditions; }

private:
    bool Validate() override;
    void UpdateButtons();
    int Selected() const;
    void Select(int row);
    void RewriteRow(int row);
    void InsertRow(int at, CFolderCondition* condition);
    void OnNew();
    void OnEdit();
    void OnRemove();
    void OnMove(int step);
    void OnOperator(int button);
    POINT ButtonPoint(int id) const;

    CFolderData& m_folder;
    std::vector<CFolderCondition*> m_conditions;
    wxTextCtrl* m_name;
    wxListBox* m_list;
    wxButton* m_ok;
    wxToggleButton* m_not;
    wxToggleButton* m_or;
    wxToggleButton* m_and;
};

// Runs the dialog; true after OK with the folder changed.
bool EditFolderDialog(wxWindow* parent, CFolderData& folder, bool isNew);
