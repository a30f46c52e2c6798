/*
 * Lets the user pick up to three sort columns with a direction for each and turns the choice into
 * sort keys. SetRange supplies the columns and FillBoxes lists them in the same order in all three
 * boxes, so a box position translates directly into a column offset. Switching between signatures
 * and field names refills the boxes, and OnOk builds the keys.
 */
#include "grid/ui/GridSortDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

CGridSort::CGridSort(wxWindow* parent) : wxDialog(parent, IDD, "Sort Cell Range")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const char* const titles[3] = {"Sort By", "Then By", "Finally, By"};
    const int boxIds[3] = {IDC_SORT_BY, IDC_THEN_BY, IDC_FINALLY_BY};
    const int ascIds[3] = {IDC_ASC1, IDC_ASC2, IDC_ASC3};
    const int descIds[3] = {IDC_DESC1, IDC_DESC2, IDC_DESC3};
    for (int i = 0; i < 3; ++i) {
        auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, titles[i]);
        // Read-only, so a choice is always a list position and never free text.
        m_boxes[i] = new wxComboBox(group->GetStaticBox(), boxIds[i], wxString(), wxDefaultPosition, wxSize(200, -1), 0,
                                    nullptr, wxCB_READONLY);
        group->Add(m_boxes[i], 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
        auto* orders = new wxBoxSizer(wxVERTICAL);
        // wxRB_GROUP starts a new group, which keeps the direction of one level independent of the
        // others.
        auto* ascending = new wxRadioButton(group->GetStaticBox(), ascIds[i], "Ascending", wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP);
        m_descending[i] = new wxRadioButton(group->GetStaticBox(), descIds[i], "Descending");
        ascending->SetValue(true);
        orders->Add(ascending, 0, wxALL, 2);
        orders->Add(m_descending[i], 0, wxALL, 2);
        group->Add(orders, 0, wxALL, 2);
        top->Add(group, 0, wxEXPAND | wxALL, 6);
    }
    auto* naming = new wxStaticBoxSizer(wxVERTICAL, this, "Identify Fields By");
    m_signatures = new wxRadioButton(naming->GetStaticBox(), IDC_SIGNATURES,
                                     "Signatures (first row of the selected range)", wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP);
    auto* names = new wxRadioButton(naming->GetStaticBox(), IDC_FIELD_NAMES, "Field names");
    names->SetValue(true);
    naming->Add(m_signatures, 0, wxALL, 2);
    naming->Add(names, 0, wxALL, 2);
    top->Add(naming, 0, wxEXPAND | wxALL, 6);
    top->Add(NewOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    Bind(wxEVT_RADIOBUTTON, &CGridSort::OnNaming, this, IDC_SIGNATURES);
    Bind(wxEVT_RADIOBUTTON, &CGridSort::OnNaming, this, IDC_FIELD_NAMES);
    Bind(wxEVT_BUTTON, &CGridSort::OnOk, this, wxID_OK);
}

void CGridSort::SetRange(const std::vector<CFieldName>& fields)
{
    m_fields = fields;
    FillBoxes();
}

void CGridSort::FillBoxes()
{
    // Refilling drops the earlier choices: the first box returns to the first column and the other
    // two to no selection.
    m_naming = m_signatures->GetValue() ? 0 : 1;
    for (int i = 0; i < 3; ++i) {
        m_boxes[i]->Clear();
        if (i > 0)
            m_boxes[i]->Append("Don't sort");
    }
    for (const CFieldName& field : m_fields)
        for (wxComboBox* box : m_boxes)
            box->Append(CodePageToWx(m_naming == 0 ? field.signature : field.name));
    if (!m_fields.empty())
        m_boxes[0]->SetSelection(0);
    m_boxes[1]->SetSelection(wxNOT_FOUND);
    m_boxes[2]->SetSelection(wxNOT_FOUND);
}

void CGridSort::OnNaming(wxCommandEvent&) { FillBoxes(); }

void CGridSort::OnOk(wxCommandEvent&)
{
    m_naming = m_signatures->GetValue() ? 0 : 1;
    // The keys are rebuilt from nothing, so an earlier OK leaves none behind.
    m_keys.clear();
    for (int i = 0; i < 3; ++i) {
        // The second and third boxes begin with "Don't sort".
        const int offset = m_boxes[i]->GetSelection() - (i > 0 ? 1 : 0);
        // In the second box, position 3 gives column offset 2, "Don't sort" gives -1 and no
        // selection gives -2; negative offsets add no key. A skipped second level therefore moves
        // the third one up in the key order.
        if (offset < 0)
            continue;
        m_keys.push_back(CSortKey{m_descending[i]->GetValue(), offset});
    }
    EndModal(wxID_OK);
}
