#pragma once
// "Grid Properties": the display settings of one grid (grid lines and headers), optionally
// saved as the default of every grid opened afterwards.

#include <wx/dialog.h>

#include "grid/GridDisplay.h"

class wxCheckBox;
class wxColourPickerCtrl;

class CGridDisplayDlg : public wxDialog
{
public:
    enum {
        IDD = 20010, IDC_VERTICAL = 1001, IDC_HORIZONTAL = 1002, IDC_ROW_HEADERS = 1003, IDC_COLUMN_HEADERS = 1004,
        IDC_LINE_COLOR = 1005, IDC_SAVE_DEFAULT = 1006,
    };
    CGridDisplayDlg(wxWindow* parent, const CGridDisplayProperties& properties);
    // After OK: the chosen settings and whether they become the default.
    const CGridDisplayProperties& GetProperties() const { return m_properties; }
    bool GetSaveAsDefault() const { return m_saveDefault; }

private:
    void OnOk(wxCommandEvent& event);

    CGridDisplayProperties m_properties;
    bool m_saveDefault = false;
    wxCheckBox* m_boxes[4] = {};
    wxCheckBox* m_save = nullptr;
    wxColourPickerCtrl* m_colour = nullptr;
};
