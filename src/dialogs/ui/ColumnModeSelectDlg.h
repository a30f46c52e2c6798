#pragma once
// "Choose data to delete": whether a cut, copy or delete of items with caption columns acts on
// the items, the current column, its cells or only the links. The choices that do not apply are
// hidden and the dialog shrinks to the rest.

#include <string>

#include "commands/CommandFrame.h"
#include "foundation/ui/RadioChoiceDlg.h"

// OK keeps its resource id 1, so that Alt+O chooses "C&olumn" (see CRadioChoiceDlg).
class CColumnModeSelectDlg : public CRadioChoiceDlg
{
public:
    enum { IDD = 23075, IDC_GROUP = 1315, IDC_ITEM = 1316, IDC_COLUMN = 1317, IDC_CELL = 1318, IDC_LINK = 1319 };
    static constexpr int kHelpTopic = 159;

    // selectedCount above 0 names the selected lines in the item and cell choices.
    CColumnModeSelectDlg(const std::string& title, const std::string& group, const std::string& firstChoice,
                         int selectedCount, bool cellHidden, int links, wxWindow* parent);

    // The radio index: 0 items, 1 column, 2 cells, 3 links only.
    int m_choice = 0;

private:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
};

// Runs the dialog for a command's request over the main window; the choice after OK, else -1.
int ShowColumnModeSelectDialog(const CColumnModeRequest& request);
