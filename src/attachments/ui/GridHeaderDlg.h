#pragma once
// "E-mail Selector Grid": the grid switched on or off, the columns chosen, ordered and hidden,
// and the widest a column may be.

#include <wx/dialog.h>

#include "attachments/GridHeader.h"

class wxCheckBox;
class wxRearrangeCtrl;
class wxSpinCtrl;

class CEMailGridDlg : public wxDialog
{
public:
    enum {
        IDD = 23112,
        IDC_SHOW_AS_GRID = 1372,
        IDC_COLUMNS = 1351,
        IDC_DEFAULT = 1323,
        IDC_MAX_WIDTH = 1373,
        HelpTopic = 159,
    };

    // hideShowAsGrid: the caller keeps the grid on, so its box is not offered.
    CEMailGridDlg(wxWindow* parent, bool hideShowAsGrid);

    void SetValues(const CGridChoice& choice);
    CGridChoice GetValues() const;

    wxCheckBox* GetShowAsGridBox() const { return m_showAsGrid; }
    wxRearrangeCtrl* GetColumnList() const { return m_columns; }

private:
    void UpdateEnabling();

    wxCheckBox* m_showAsGrid = nullptr;
    wxRearrangeCtrl* m_columns = nullptr;
    wxSpinCtrl* m_maxWidth = nullptr;
};

// The topic's "E-mail Selector Grid" command: the dialog, then its answer applied to the topic;
// false when cancelled.
bool EditEMailGrid(CCollectionData& topic, wxWindow* parent, bool keepGridOn);

// Installs the dialog as the answer to the element model's e-mail grid command.
void InstallEMailGridDialog();
