#include "email/ui/ImportAddressBookDialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "foundation/ui/HelpButton.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kHelpTopic = 212;

} // namespace

CImportAddressBookDialog::CImportAddressBookDialog(wxWindow* parent)
    : wxDialog(parent, IDD, "Import Address Book")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Select Address Book");
    wxWindow* frame = box->GetStaticBox();
    m_windowsBook = new wxRadioButton(frame, IDC_WINDOWS_ADDRESS_BOOK, "&Windows Address Book", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    m_messaging = new wxRadioButton(frame, IDC_MESSAGING, "Windows &Messaging && Microsoft Outlook 97/98/2000/XP");
    m_profiles = new wxChoice(frame, IDC_PROFILES);
    m_commaSeparated = new wxRadioButton(frame, IDC_COMMA_SEPARATED, "&Import from comma-separated text file");
    box->Add(m_windowsBook, 0, wxALL, 6);
    box->Add(m_messaging, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    box->Add(m_profiles, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 6);
    box->Add(m_commaSeparated, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    column->Add(box, 0, wxALL | wxEXPAND, 12);
    column->Add(new wxStaticText(this, wxID_ANY, "This command will import Address Book as a Topic containing Deliveries"),
                0, wxLEFT | wxRIGHT, 12);
    column->Add(NewOkCancelHelpRow(this, kHelpTopic), 0, wxALL | wxALIGN_RIGHT, 12);
    for (int id : {int(IDC_WINDOWS_ADDRESS_BOOK), int(IDC_MESSAGING)})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateProfiles(); }, id);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_choice = m_commaSeparated->GetValue() ? ChoiceCommaSeparated : ChoiceNone;
            EndModal(wxID_OK);
        },
        wxID_OK);
    SetSizerAndFit(column);
    CentreOnParent();
}

int CImportAddressBookDialog::ShowModal()
{
    SetHelpTopic(kHelpTopic);
    // Neither the system's address book nor the messaging profiles exist here: both choices
    // stay disabled, as when they cannot be opened, and comma-separated text is the choice.
    m_windowsBook->Enable(false);
    m_messaging->Enable(false);
    m_profiles->Enable(false);
    m_commaSeparated->SetValue(true);
    // A focused radio button would take Return for itself.
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->SetFocus();
    UpdateProfiles();
    return wxDialog::ShowModal();
}

void CImportAddressBookDialog::UpdateProfiles() { m_profiles->Enable(m_messaging->IsEnabled() && m_messaging->GetValue()); }

CdImportAddressBookFromCommaSeparatedText::CdImportAddressBookFromCommaSeparatedText(
    wxWindow* parent, const std::vector<std::string>& captions)
    : wxDialog(parent, IDD, "Import Address book"), m_captions(captions)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "Select fields which you would like to use for Name and E-mail Address fields in "
                                 "the Korvane Address Book"),
                0, wxALL, 12);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    wxWindow* frame = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    m_name = new wxChoice(frame, IDC_NAME_FIELD);
    m_address = new wxChoice(frame, IDC_ADDRESS_FIELD);
    grid->Add(new wxStaticText(frame, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_name, 1, wxEXPAND);
    grid->Add(new wxStaticText(frame, wxID_ANY, "E-mail Address"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_address, 1, wxEXPAND);
    box->Add(grid, 1, wxALL | wxEXPAND, 6);
    column->Add(box, 0, wxLEFT | wxRIGHT | wxEXPAND, 12);
    column->Add(NewOkCancelHelpRow(this, kHelpTopic), 0, wxALL | wxALIGN_RIGHT, 12);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateOk(); }, IDC_NAME_FIELD);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateOk(); }, IDC_ADDRESS_FIELD);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_nameIndex = m_name->GetSelection();
            m_addressIndex = m_address->GetSelection();
            if (m_nameIndex >= 0 && m_addressIndex >= 0)
                EndModal(wxID_OK);
        },
        wxID_OK);
    SetSizerAndFit(column);
    CentreOnParent();
}

int CdImportAddressBookFromCommaSeparatedText::ShowModal()
{
    SetHelpTopic(kHelpTopic);
    if (!m_initialised) {
        for (const std::string& caption : m_captions) {
            m_name->Append(CodePageToWx(caption));
            m_address->Append(CodePageToWx(caption));
        }
        m_name->SetSelection(wxNOT_FOUND);
        m_address->SetSelection(wxNOT_FOUND);
        m_initialised = true;
        Fit();
    }
    UpdateOk();
    m_name->SetFocus();
    return wxDialog::ShowModal();
}

void CdImportAddressBookFromCommaSeparatedText::UpdateOk()
{
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(m_name->GetSelection() != wxNOT_FOUND && m_address->GetSelection() != wxNOT_FOUND);
}
