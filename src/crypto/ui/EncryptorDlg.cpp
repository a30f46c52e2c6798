/*
 * Asks for a new password in a modal dialog and hands it to the Encrypt command through the host
 * object installed at the end. Opening sets the help topic and the focus; OK copies both edits
 * into the string members, and a refusal leaves the dialog open for another try. On acceptance the
 * host copies the password out, then has the dialog zero its own strings. The destructor clears
 * strings and edits again, so Cancel is covered as well.
 */
#include "crypto/ui/EncryptorDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "commands/ui/ProtectCommandsWx.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

// Counted in bytes of the code-page text, not in characters of the wxString: 21 passes, 22 is
// refused.
constexpr std::size_t kMaxPasswordLength = 21;

// Overwrites the characters but keeps the length, so a wiped password is a run of NULs and not an
// empty string.
void Wipe(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

// A wxString keeps its own copy of what the control held: cleared before it goes.
std::string TakeText(wxTextCtrl* edit)
{
    wxString shown = edit->GetValue();
    std::string text = WxToCodePage(shown);
    shown.replace(0, shown.length(), shown.length(), wxUniChar('\0'));
    return text;
}

// Letters become capitals as they are typed or pasted, the caret staying where it was (GTK's own
// upper-casing of entries puts it before each inserted letter, so the text comes out reversed).
void ShowCapitalsAsTyped(wxTextCtrl* edit)
{
    edit->Bind(wxEVT_TEXT, [edit](wxCommandEvent& event) {
        const wxString text = edit->GetValue();
        const wxString upper = text.Upper();
        if (upper != text) {
            const long caret = edit->GetInsertionPoint();
            // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so this handler does not set
            // itself off again.
            edit->ChangeValue(upper);
            edit->SetInsertionPoint(caret);
        }
        event.Skip();
    });
}

class CEncryptorProtectHost : public CWxProtectHost
{
public:
    bool AskNewPassword(std::string& password) override
    {
        CEncryptorDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        if (dialog.DoModal() != wxID_OK)
            return false;
        // The caller's old characters are zeroed first, since the assignment may release that
        // buffer or overwrite only part of it.
        Wipe(password);
        password = dialog.m_password;
        dialog.WipePasswords();
        return true;
    }
};

} // namespace

CEncryptorDlg::CEncryptorDlg(wxWindow* parent) : wxDialog(parent, IDD, "Enter password...")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    const wxSize fieldSize(FromDIP(220), -1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Password"), 0, wxALIGN_CENTER_VERTICAL);
    m_passwordEdit = new wxTextCtrl(this, IDC_PASSWORD, wxString(), wxDefaultPosition, fieldSize, wxTE_PASSWORD);
    grid->Add(m_passwordEdit, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Confirm Password"), 0, wxALIGN_CENTER_VERTICAL);
    m_confirmEdit = new wxTextCtrl(this, IDC_CONFIRM, wxString(), wxDefaultPosition, fieldSize, wxTE_PASSWORD);
    grid->Add(m_confirmEdit, 1, wxEXPAND);
    column->Add(grid, 0, wxALL | wxEXPAND, 10);
    column->Add(new wxStaticText(this, wxID_ANY, "WARNING: See help before using encryption."), 0,
                wxLEFT | wxRIGHT, 10);
    column->Add(NewOkCancelRow(this, {.helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel"}), 0,
                wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(column);
    ShowCapitalsAsTyped(m_passwordEdit);
    ShowCapitalsAsTyped(m_confirmEdit);

    // Handled without Skip(), so wxDialog's own OK handling does not close the dialog; OnOk()
    // decides that.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, wxID_HELP);
}

// The child edits still exist here; the base class deletes them after this body has run.
CEncryptorDlg::~CEncryptorDlg()
{
    WipePasswords();
    // What GTK's entries held goes too.
    m_passwordEdit->ChangeValue(wxString());
    m_confirmEdit->ChangeValue(wxString());
}

int CEncryptorDlg::DoModal()
{
    SetHelpTopic(kHelpTopic);
    CentreOnParent();
    // Once shown: the dialog's own choice of the first focus comes before it.
    CallAfter([this] { m_passwordEdit->SetFocus(); });
    return ShowModal();
}

void CEncryptorDlg::WipePasswords()
{
    Wipe(m_password);
    Wipe(m_confirmation);
}

void CEncryptorDlg::RefuseAndRefocus(const char* message)
{
    CQuestion question = CQuestion::FromStyle(message, Msg::IconStop);
    question.options.title = "Encryption";
    Ask(question);
    // After the key or click that pressed OK has been handled.
    CallAfter([this] {
        m_passwordEdit->SetFocus();
        m_passwordEdit->SelectAll();
    });
}

void CEncryptorDlg::OnOk()
{
    // A refused attempt leaves its characters in both strings, so they go before new ones are
    // stored.
    WipePasswords();
    m_password = TakeText(m_passwordEdit);
    m_confirmation = TakeText(m_confirmEdit);
    if (m_password.empty() || m_password.size() > kMaxPasswordLength) {
        RefuseAndRefocus("A password (up to twenty one characters) is required.");
        return;
    }
    // Compared exactly, and before the capitals below, which are applied to m_password alone.
    // Typing abc and ABC still matches, as both edits already show ABC.
    if (m_password != m_confirmation) {
        RefuseAndRefocus("The passwords do not match. Please re-enter them.");
        return;
    }
    for (char& c : m_password)
        c = UpperChar(c);
    EndModal(wxID_OK);
}

void InstallEncryptorUi()
{
    // Static because Install() is given its address, which must outlive this call.
    static CEncryptorProtectHost host;
    CommandsHost().passwords.Install(&host);
}
