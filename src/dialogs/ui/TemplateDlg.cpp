/*
 * Lets the user pick one name from a list, in the list itself or by typing its beginning, and
 * returns its position. The edit and the list steer each other: typing selects the first match,
 * and choosing in the list fills the edit. Text in the edit enables OK, but TransferDataFromWindow
 * takes the list's selection and demands one, so text that matches nothing leaves the dialog open.
 */
#include "dialogs/ui/TemplateDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

namespace {

// Two names "A" and "B", each with its carriage return, make four characters: the ends found are 1
// and 3, and the start then reaches 4 and stops the loop. A last name without a return is kept
// too, and an empty name in the middle still takes a row, so rows keep the positions of the names.
wxArrayString SplitNames(const std::string& names)
{
    wxArrayString out;
    std::size_t start = 0;
    while (start < names.size()) {
        std::size_t end = names.find('\r', start);
        if (end == std::string::npos)
            end = names.size();
        out.Add(CodePageToWx(names.substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

}  // namespace

CdTemplate::CdTemplate(wxWindow* parent, const std::string& prompt, const std::string& names)
    : wxDialog(parent, IDD, "Korvane"), m_previousHelpTopic(GetHelpTopic())
{
    SetHelpTopic(kHelpTopic);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, IDC_PROMPT, CodePageToWx(prompt)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    column->Add(m_edit, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 10);
    m_list = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(260, 180), SplitNames(names), wxLB_SINGLE);
    column->Add(m_list, 1, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 10);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(column);

    if (!m_list->IsEmpty()) {
        m_list->SetSelection(0);
        // m_copying marks a change of the edit made by code, so that OnEditChanged would not
        // search for it and move the selection.
        m_copying = true;
        m_edit->ChangeValue(m_list->GetString(0));
        m_copying = false;
    }
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEditChanged(); });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnListChosen(); });
    // Enter in the edit and a double click in the list act as OK.
    m_edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { TryOk(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { TryOk(); });
    UpdateOk();
    // GTK gives the focus to the first control when the window maps: the list takes it after.
    m_list->SetFocus();
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { m_list->SetFocus(); });
    });
    CentreOnParent();
}

CdTemplate::~CdTemplate()
{
    // A previous topic of 0 counts as none and is not put back.
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

void CdTemplate::OnEditChanged()
{
    if (m_copying)
        return;
    const wxString typed = m_edit->GetValue().Lower();
    int found = wxNOT_FOUND;
    // An empty text is the beginning of any name, so it is kept out of the search and clears the
    // selection instead.
    if (!typed.empty())
        for (unsigned i = 0; i < m_list->GetCount(); ++i)
            if (m_list->GetString(i).Lower().StartsWith(typed)) {
                found = static_cast<int>(i);
                break;
            }
    if (found == wxNOT_FOUND)
        m_list->SetSelection(wxNOT_FOUND);
    else
        m_list->SetSelection(found);
    UpdateOk();
}

void CdTemplate::OnListChosen()
{
    const int selected = m_list->GetSelection();
    if (selected != wxNOT_FOUND) {
        m_copying = true;
        m_edit->ChangeValue(m_list->GetString(static_cast<unsigned>(selected)));
        m_copying = false;
    }
    UpdateOk();
}

// Enter and the double click do not pass through the OK button, so its enabled state, the
// validation and the transfer are checked here before the dialog ends.
void CdTemplate::TryOk()
{
    wxWindow* ok = FindWindow(wxID_OK);
    if (ok && ok->IsEnabled() && Validate() && TransferDataFromWindow())
        EndModal(wxID_OK);
}

void CdTemplate::UpdateOk()
{
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(!m_edit->GetValue().empty());
}

// Answering false keeps the dialog open.
bool CdTemplate::TransferDataFromWindow()
{
    m_chosen = m_list->GetSelection();
    return m_chosen != wxNOT_FOUND;
}

int ChooseTemplateName(const std::string& prompt, const std::string& names)
{
    CdTemplate dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, prompt, names);
    return dialog.ShowModal() == wxID_OK ? dialog.m_chosen : -1;
}
