#pragma once
// "Sort Cell Range": up to three keys chosen among the block's columns, each ascending or
// descending; the columns are named by their first-row texts (signatures) or their captions.

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "grid/GridSort.h"

class wxComboBox;
class wxRadioButton;

class CGridSort : public wxDialog
{
public:
    enum {
        IDD = 1574, IDC_SORT_BY = 1586, IDC_THEN_BY = 1589, IDC_FINALLY_BY = 1590, IDC_ASC1 = 1593, IDC_DESC1 = 1592,
        IDC_ASC2 = 1591, IDC_DESC2 = 1192, IDC_ASC3 = 1193, IDC_DESC3 = 1194, IDC_SIGNATURES = 1587,
        IDC_FIELD_NAMES = 1588,
    };
    struct CFieldName
    {
        std::string name;
        std::string signature;
    };

    explicit CGridSort(wxWindow* parent);
    void SetRange(const std::vector<CFieldName>& fields);
    // After OK: the chosen keys in key order.
    const std::vector<CSortKey>& GetSortKeys() const { return m_keys; }
    // 0: the columns are named by signatures (the first row is a heading), 1: by field names.
    int GetNamingChoice() const { return m_naming; }

private:
    void FillBoxes();
    void OnNaming(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    std::vector<CFieldName> m_fields;
    std::vector<CSortKey> m_keys;
    int m_naming = 1;
    wxComboBox* m_boxes[3] = {};
    wxRadioButton* m_descending[3] = {};
    wxRadioButton* m_signatures = nullptr;
};
