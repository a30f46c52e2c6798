/*
 * Asks for a cell count in a small modal dialog and keeps it for the caller to read after OK.
 */
#include "grid/ui/GridCopyFormulaDlg.h"

#include <climits>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "platform/ui/WxDialogButtons.h"

CGridCopyFormula::CGridCopyFormula(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Copy Formula")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Number of cells below to fill:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);
    // Starts at 1 and accepts 0, which means no cells are filled.
    m_spin = new wxSpinCtrl(this, IDC_COUNT, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, INT_MAX, 1);
    row->Add(m_spin, 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);
    top->Add(row, 0, wxALL, 4);
    top->Add(NewOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    m_spin->SetFocus();
    // Selects the whole number, so typing replaces it at once.
    m_spin->SetSelection(-1, -1);
    Bind(wxEVT_BUTTON, &CGridCopyFormula::OnOk, this, wxID_OK);
    // Enter in the number box is OK.
    m_spin->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& event) { OnOk(event); });
}

void CGridCopyFormula::OnOk(wxCommandEvent&)
{
    // The count is stored before the dialog closes; Cancel never gets here and leaves m_count at
    // its initial 1.
    m_count = m_spin->GetValue() < 0 ? 0 : m_spin->GetValue();
    EndModal(wxID_OK);
}
