#pragma once
// "Delete": what the grid's Delete Selection removes: the records, the fields (columns), the
// whole grid, or only the contents of the cells.

#include "foundation/ui/RadioChoiceDlg.h"

class CDelModeSelectDlg : public CRadioChoiceDlg
{
public:
    enum { IDD = 1315, IDC_GRID = 1303, IDC_RECORDS = 1304, IDC_FIELDS = 1305, IDC_CLEAR = 1306 };
    enum { TYPE_RECORDS = 0, TYPE_FIELDS = 1, TYPE_GRID = 2, TYPE_CLEAR_CELLS = 3 };
    static constexpr int kHelpTopic = 158;

    // databaseKind: the database's element type code; 40 cannot delete fields.
    CDelModeSelectDlg(int type, int databaseKind, wxWindow* parent);

    int m_type;
    int m_databaseKind;

private:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
};
