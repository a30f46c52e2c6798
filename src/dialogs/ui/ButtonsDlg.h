#pragma once
// "Insert Button": the toolbar buttons that are not on the toolbar, by their labels; OK answers
// the table index of the one selected.

#include <vector>

#include "foundation/ui/FixPosDialog.h"

class wxListBox;

class CButtonsDlg : public CFixPosDialog
{
public:
    // The Help button is wxID_HELP: 57670 is no valid window id.
    enum { IDD = 23162, IDC_BUTTONS = 1692, IDC_HELP = wxID_HELP, kHelpTopic = 254 };

    // offered: table indices in table order; the first is selected.
    CButtonsDlg(wxWindow* parent, const std::vector<int>& offered);

    wxListBox* GetList() const { return m_list; }

    // The table index chosen after OK, -1 before.
    int m_button = -1;

private:
    void OnOk();

    std::vector<int> m_offered;
    wxListBox* m_list = nullptr;
};

// Runs the dialog; the table index chosen, or -1 (the toolbar's Insert Button chooser).
int ChooseToolbarButton(wxWindow* parent, const std::vector<int>& offered);
