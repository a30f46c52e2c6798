#pragma once
// The Revert file dialog: the data file, its ".bak" and ".cor" companions and its series backups,
// each with size and date; the chosen line decides what the data file is reverted to.

#include <wx/dialog.h>

#include <vector>

#include "app/RevertFile.h"

class wxListCtrl;

class dlgRevertFile : public wxDialog
{
public:
    enum { IDD = 1332, IDC_ICON = 1314, IDC_LIST = 1320, IDC_HELP = wxID_HELP, HelpTopic = 169 };

    dlgRevertFile(wxWindow* parent, const std::vector<CRevertLine>& lines);

    // The chosen line's index; -1 when nothing was chosen.
    int GetChoice() const { return m_choice; }
    wxListCtrl* GetList() const { return m_list; }

private:
    void OnOk();

    std::vector<CRevertLine> m_lines;
    wxListCtrl* m_list;
    int m_choice = -1;
};

// Runs the dialog over the main window; the chosen index or -1.
int ChooseRevertFileLine(const std::vector<CRevertLine>& lines);
