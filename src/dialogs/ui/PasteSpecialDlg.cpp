#include "dialogs/ui/PasteSpecialDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/WxText.h"

CPasteSpecialDlg::CPasteSpecialDlg(wxWindow* parent, const std::vector<CPasteSpecialEntry>& entries)
    : wxDialog(parent, wxID_ANY, "Paste Special"), m_entries(entries)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "&As:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_formats = new wxListBox(this, IDC_FORMATS, wxDefaultPosition, wxSize(300, 120));
    for (const CPasteSpecialEntry& entry : entries)
        m_formats->Append(CodePageToWx(entry.name));
    column->Add(m_formats, 1, wxEXPAND | wxALL, 10);
    m_result = new wxStaticText(this, IDC_RESULT, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    column->Add(m_result, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(column);
    if (!entries.empty())
        m_formats->SetSelection(0);
    FindWindow(wxID_OK)->Enable(!entries.empty());
    ShowResult();
    m_formats->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowResult(); });
    m_formats->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (Validate() && TransferDataFromWindow())
            EndModal(wxID_OK);
    });
    CentreOnParent();
}

void CPasteSpecialDlg::ShowResult()
{
    const int row = m_formats->GetSelection();
    m_result->SetLabel(row >= 0 ? "Result: " + CodePageToWx(m_entries[size_t(row)].result) : wxString());
}

bool CPasteSpecialDlg::TransferDataFromWindow()
{
    m_chosen = m_formats->GetSelection();
    return m_chosen >= 0;
}

int ChoosePasteSpecialFormat(const std::vector<CPasteSpecialEntry>& entries)
{
    CPasteSpecialDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, entries);
    return dialog.ShowModal() == wxID_OK ? dialog.m_chosen : -1;
}
