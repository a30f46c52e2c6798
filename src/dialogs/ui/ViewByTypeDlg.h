#pragma once
// "View by type": a check box for each "show only" view filter; OK answers the filters checked,
// which the selector then shows together.

#include <vector>

#include "foundation/ui/FixPosDialog.h"

class wxCheckBox;

class CViewByTypeDlg : public CFixPosDialog
{
public:
    // The Help button is wxID_HELP: 57670 is no valid window id.
    enum { IDD = 23157, IDC_HELP = wxID_HELP, kHelpTopic = 117 };

    struct CFilterBox {
        int box;
        const char* label;
        int command;
        int group; // 0 general, 1 "Files:", 2 "E-mails / News:", 3 "Databases / Grids:", 4 "Sync:"
    };
    // The boxes in the order of the filter map.
    static const std::vector<CFilterBox>& FilterBoxes();

    explicit CViewByTypeDlg(wxWindow* parent);

    // The filter commands checked, in the filter map's order; empty when opened.
    std::vector<int> m_chosen;

private:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    std::vector<wxCheckBox*> m_boxes;
};

// Shows the dialog for the main window; true with the commands chosen after OK.
bool ShowViewByTypeDialog(std::vector<int>& commands);
