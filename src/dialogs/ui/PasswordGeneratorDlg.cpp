#include "dialogs/ui/PasswordGeneratorDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/KvIcons.h"
#include "dialogs/PasswordGenerator.h"
#include "foundation/HelpTopic.h"

namespace {

// User-interface thread only.
// Kept for the run of the program, off at its start.
CPasswordOptions g_options;

} // namespace

CPasswordGeneratorDlg::CPasswordGeneratorDlg(wxWindow* parent) : wxDialog(parent, IDD, "Password Generator")
{
    wxIcon icon;
    icon.CopyFromBitmap(ProgramIconBitmap());
    SetIcon(icon);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY,
                                  "Press the spacebar repeatedly to build a random password for use during web site "
                                  "registrations, encryption programs, email account access, etc. Random passwords "
                                  "are much more secure than using people names, pet names, etc. Longer names are "
                                  "most secure.");
    text->Wrap(ConvertDialogToPixels(wxSize(200, 0)).x);
    column->Add(text, 0, wxALL, 10);
    column->Add(new wxStaticText(this, wxID_ANY, "&Password"), 0, wxLEFT | wxRIGHT, 10);
    m_edit = new wxTextCtrl(this, IDC_PASSWORD, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    column->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_lettersOnly = new wxCheckBox(this, IDC_LETTERS_ONLY, "&Letters only");
    m_lowerCaseOnly = new wxCheckBox(this, IDC_LOWER_CASE_ONLY, "&Only lower case characters");
    m_lettersOnly->SetValue(g_options.lettersOnly);
    m_lowerCaseOnly->SetValue(g_options.lowerCaseOnly);
    column->Add(m_lettersOnly, 0, wxLEFT | wxRIGHT, 10);
    column->Add(m_lowerCaseOnly, 0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, IDC_HELP, "&Help"), 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 5);
    SetSizerAndFit(column);
    m_edit->SetFocus();

    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers()) {
            m_password += RandomPasswordCharacter(PasswordAlphabet(g_options));
            m_edit->ChangeValue(m_password);
        }
        event.Skip();
    });
    m_lettersOnly->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnOptionChanged(); });
    m_lowerCaseOnly->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnOptionChanged(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
        m_edit->SetFocus();
    }, IDC_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    CentreOnScreen();
}

void CPasswordGeneratorDlg::OnOptionChanged()
{
    g_options.lettersOnly = m_lettersOnly->GetValue();
    g_options.lowerCaseOnly = m_lowerCaseOnly->GetValue();
    m_password = RandomPassword(PasswordAlphabet(g_options), m_password.size());
    m_edit->ChangeValue(m_password);
    m_edit->SetFocus();
}

void CPasswordGeneratorDlg::OnClose()
{
    m_edit->SelectAll();
    if (wxClipboardLocker locker; !!locker)
        wxTheClipboard->SetData(new wxTextDataObject(m_password));
    EndModal(wxID_CANCEL);
}
