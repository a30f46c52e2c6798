#include "dialogs/ui/LookupDlg.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

CLookupDialog::CLookupDialog(wxWindow* parent, const std::string& caption, const std::vector<std::string>& texts)
    : CFixPosDialog(parent, IDD, "Lookup Help", "CLookupDialog"), m_texts(texts)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, IDC_FIELD, CodePageToWx("Lookup on field : " + caption)), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    m_list = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(260, 200), 0, nullptr, wxLB_SINGLE);
    for (const std::string& text : texts)
        m_list->Append(CodePageToWx(text));
    if (!texts.empty())
        m_list->SetSelection(0);
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    m_default = new wxCheckBox(this, IDC_AS_DEFAULT, "&As default");
    column->Add(m_default, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(NewOkCancelRow(this), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(column);
    m_list->SetFocus();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOk(); }, IDC_LIST);
}

void CLookupDialog::OnOk()
{
    const int selected = m_list->GetSelection();
    // The caller's bytes, not the shown text taken back.
    m_text = selected >= 0 && selected < int(m_texts.size()) ? m_texts[std::size_t(selected)] : std::string();
    m_asDefault = m_default->GetValue();
    EndModal(wxID_OK);
}

bool RunLookupDialog(const std::string& caption, const std::vector<std::string>& texts, std::string& text,
                     bool& asDefault)
{
    CLookupDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, caption, texts);
    if (dialog.DoModal() != wxID_OK || dialog.m_text.empty())
        return false;
    text = dialog.m_text;
    asDefault = dialog.m_asDefault;
    return true;
}
