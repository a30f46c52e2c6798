/*
 * Edits a private copy of the grid's display properties. The controls are loaded from the caller's
 * values in the constructor and read back only on OK, so Cancel leaves the copy as it came in.
 * Applying the result is left to the caller.
 */
#include "grid/ui/GridDisplayDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/ui/WxColour.h"
#include "platform/ui/WxDialogButtons.h"

CGridDisplayDlg::CGridDisplayDlg(wxWindow* parent, const CGridDisplayProperties& properties)
    : wxDialog(parent, IDD, "Grid Properties"), m_properties(properties)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Display Settings");
    // The order of this table fixes the index of each box in m_boxes, and OnOk reads them back by
    // the same numbers; a change of order here must be made there too.
    const struct { int id; const char* caption; bool on; } boxes[4] = {
        {IDC_VERTICAL, "&Vertical grid lines", properties.verticalLines},
        {IDC_HORIZONTAL, "&Horizontal grid lines", properties.horizontalLines},
        {IDC_ROW_HEADERS, "&Row headers", properties.rowHeaders},
        {IDC_COLUMN_HEADERS, "&Column headers", properties.columnHeaders},
    };
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new wxCheckBox(group->GetStaticBox(), boxes[i].id, boxes[i].caption);
        m_boxes[i]->SetValue(boxes[i].on);
        group->Add(m_boxes[i], 0, wxALL, 3);
    }
    auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
    colourRow->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, "Grid &line color:"), 0,
                   wxALL | wxALIGN_CENTER_VERTICAL, 3);
    m_colour = new wxColourPickerCtrl(group->GetStaticBox(), IDC_LINE_COLOR, ToWxColour(properties.lineColor));
    colourRow->Add(m_colour, 0, wxALL, 3);
    group->Add(colourRow, 0, wxALL, 0);
    top->Add(group, 0, wxEXPAND | wxALL, 6);
    // Starts unticked each time, so saving as default has to be chosen anew in every dialog.
    m_save = new wxCheckBox(this, IDC_SAVE_DEFAULT, "&Save as default");
    top->Add(m_save, 0, wxLEFT | wxRIGHT, 10);
    top->Add(NewOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CGridDisplayDlg::OnOk, this, wxID_OK);
}

void CGridDisplayDlg::OnOk(wxCommandEvent&)
{
    // Indexes 0 to 3 follow the table in the constructor.
    m_properties.verticalLines = m_boxes[0]->GetValue();
    m_properties.horizontalLines = m_boxes[1]->GetValue();
    m_properties.rowHeaders = m_boxes[2]->GetValue();
    m_properties.columnHeaders = m_boxes[3]->GetValue();
    m_properties.lineColor = FromWxColour(m_colour->GetColour());
    m_saveDefault = m_save->GetValue();
    // Ends the dialog only after all values are stored, as the caller reads them once the modal
    // loop returns.
    EndModal(wxID_OK);
}
