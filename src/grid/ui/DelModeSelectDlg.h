#pragma once
// "Delete": what the grid's Delete Selection removes: the records, the fields (columns), the
// whole grid, or only the contents of the cells.

#include <wx/dialog.h>

class wxRadioButton;

class CDelModeSelectDlg : public wxDialog
{
public:
    // OK keeps its resource id 1; Help is wxID_HELP (57670 is no valid window id).
    enum { IDD = 1315, IDC_OK = 1, IDC_GRID = 1303, IDC_RECORDS = 1304, IDC_FIELDS = 1305, IDC_CLEAR = 1306 };
    enum { TYPE_RECORDS = 0, TYPE_FIELDS = 1, TYPE_GRID = 2, TYPE_CLEAR_CELLS = 3 };
    static constexpr int kHelpTopic = 158;

    // databaseKind: the database's element type code; 40 cannot delete fields.
    CDelModeSelectDlg(int type, int databaseKind, wxWindow* parent);
    ~CDelModeSelectDlg() override;

    int m_type;
    int m_databaseKind;

private:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxRadioButton* m_buttons[4] = {};
    int m_previousHelpTopic;
};
