#pragma once
// "Column Properties": the general dialog (23118) of text, number, currency, time and untyped
// columns, the date dialog (23165) and the check-box dialog (23163); and the database commands of
// the main window with these dialogs behind command 1562.

#include <wx/dialog.h>

#include "database/DatabaseCommands.h"

class CColumnData;
class wxCheckBox;
class wxDatePickerCtrl;
class wxRadioButton;
class wxTextCtrl;
class wxTimePickerCtrl;

enum : int {
    IDD_COLUMN_PROPERTY = 23118,
    IDD_COLUMN_PROPERTY_CHECK = 23163,
    IDD_COLUMN_PROPERTY_DATE = 23165,
    IDC_COLUMN_HEADER = 1710,
    IDC_REGULAR_COLUMN = 1711,
    IDC_UNIQUE_KEY = 1595,
    IDC_INCREMENTAL = 1592,
    IDC_ENABLE_DEFAULT = 1713,
    IDC_DEFAULT_TEXT = 1594,
    IDC_DEFAULT_TIME = 1709,
    IDC_DEFAULT_DATE = 1708,
    IDC_COLUMN_FONT = 1129,
    IDC_ALLOW_NULLS = 1593,
    IDC_CURRENT_DATE = 1692,
    IDC_CHECKED_DEFAULT = 1706,
};

class CdColumnProperty : public wxDialog
{
public:
    CdColumnProperty(wxWindow* parent, CColumnData& column);
    // Shows, enables and writes back the controls by the radio and the default switch.
    void UpdateControls();

private:
    void OnOk(wxCommandEvent& event);

    CColumnData& m_column;
    bool m_textLike;
    bool m_time;
    wxTextCtrl* m_header = nullptr;
    wxRadioButton* m_regular = nullptr;
    wxRadioButton* m_unique = nullptr;
    wxRadioButton* m_incremental = nullptr;
    wxCheckBox* m_enableDefault = nullptr;
    wxTextCtrl* m_defaultText = nullptr;
    wxTimePickerCtrl* m_defaultTime = nullptr;
    wxCheckBox* m_allowNulls = nullptr;
};

class CdColumnPropertyDate : public wxDialog
{
public:
    CdColumnPropertyDate(wxWindow* parent, CColumnData& column);
    void UpdateControls();

private:
    void OnOk(wxCommandEvent& event);

    CColumnData& m_column;
    wxTextCtrl* m_header = nullptr;
    wxCheckBox* m_currentDate = nullptr;
    wxCheckBox* m_enableDefault = nullptr;
    wxDatePickerCtrl* m_defaultDate = nullptr;
};

class CdColumnPropertyCheck : public wxDialog
{
public:
    CdColumnPropertyCheck(wxWindow* parent, CColumnData& column);

private:
    CColumnData& m_column;
    wxCheckBox* m_checked = nullptr;
};

// The main window's database commands, with the column dialogs on the main window.
class CWxDatabaseCommands : public CDatabaseCommands
{
protected:
    bool ShowColumnProperties(CColumnData& column) override;
};
