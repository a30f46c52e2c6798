/*
 * Asks for the password or the PGP choices of one note encryption or decryption. The host fills
 * the dialog's public fields from the request, DoModal() loads them into the controls, OnOk()
 * reads the controls back and checks them, and the host copies the fields into the request only
 * after OK. Fields must therefore be set before DoModal(). Two update methods keep the controls
 * consistent: PGP and the own password exclude each other, and permanent saving rules out saving
 * for today.
 */
#include "crypto/ui/NoteEncDecrDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "crypto/CryptoHost.h"
#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
#include "crypto/ui/PgpDialogs.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

// Compared with the size of the code-page string, in bytes.
constexpr std::size_t kMaxPasswordLength = 21;

void Wipe(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

class CWxNotePasswordHost : public INotePasswordHost
{
public:
    // After Cancel the request is left untouched, its old password included.
    bool AskNotePassword(CNotePasswordRequest& request) override
    {
        CNoteEncDecrDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, request.encryptMode);
        dialog.SetPassword(request.password);
        dialog.m_saveForToday = request.saveForToday;
        dialog.m_savePermanently = request.savePermanently;
        dialog.m_usePgp = request.usePgp;
        dialog.m_pgpEncrypt = request.pgpEncrypt;
        dialog.m_pgpSign = request.pgpSign;
        if (dialog.DoModal() != wxID_OK)
            return false;
        Wipe(request.password);
        // Taken as typed; GetPassword() would give capitals.
        request.password = dialog.m_password;
        request.saveForToday = dialog.m_saveForToday;
        request.savePermanently = dialog.m_savePermanently;
        request.usePgp = dialog.m_usePgp;
        request.pgpEncrypt = dialog.m_pgpEncrypt;
        request.pgpSign = dialog.m_pgpSign;
        return true;
    }
};

} // namespace

CNoteEncDecrDlg::CNoteEncDecrDlg(wxWindow* parent, bool encryptMode)
    : wxDialog(parent, IDD, encryptMode ? "Encrypt" : "Decrypt"), m_encryptMode(encryptMode)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts a group that the next radio button joins, so choosing one clears the
    // other.
    m_ownRadio = new wxRadioButton(this, IDC_USE_OWN, "Use &Korvane", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pgpRadio = new wxRadioButton(this, IDC_USE_PGP, "Use &PGP");
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    radios->Add(m_ownRadio, 0, wxALL, 5);
    radios->Add(m_pgpRadio, 0, wxALL, 5);
    column->Add(radios, 0, wxALL, 5);

    auto* own = new wxStaticBoxSizer(wxVERTICAL, this);
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(own->GetStaticBox(), wxID_ANY, "Password:"), 0, wxALIGN_CENTER_VERTICAL);
    m_passwordEdit = new wxTextCtrl(own->GetStaticBox(), IDC_PASSWORD, wxString(), wxDefaultPosition,
                                    wxSize(200, -1), wxTE_PASSWORD);
    grid->Add(m_passwordEdit, 1, wxEXPAND);
    m_confirmLabel = new wxStaticText(own->GetStaticBox(), IDC_CONFIRM_LABEL, "Confirm:");
    grid->Add(m_confirmLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_confirmEdit = new wxTextCtrl(own->GetStaticBox(), IDC_CONFIRM, wxString(), wxDefaultPosition, wxSize(200, -1),
                                   wxTE_PASSWORD);
    grid->Add(m_confirmEdit, 1, wxEXPAND);
    own->Add(grid, 0, wxALL | wxEXPAND, 5);
    m_todayBox = new wxCheckBox(own->GetStaticBox(), IDC_SAVE_TODAY, "Save password for &today");
    own->Add(m_todayBox, 0, wxALL, 5);
    m_permanentBox = new wxCheckBox(own->GetStaticBox(), IDC_SAVE_PERMANENTLY, "Save password &permanently");
    own->Add(m_permanentBox, 0, wxALL, 5);
    column->Add(own, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);

    auto* pgp = new wxStaticBoxSizer(wxHORIZONTAL, this);
    m_pgpEncryptBox = new wxCheckBox(pgp->GetStaticBox(), IDC_PGP_ENCRYPT, "Encrypt");
    m_pgpSignBox = new wxCheckBox(pgp->GetStaticBox(), IDC_PGP_SIGN, "Sign");
    pgp->Add(m_pgpEncryptBox, 0, wxALL, 5);
    pgp->Add(m_pgpSignBox, 0, wxALL, 5);
    column->Add(pgp, 0, wxALL | wxEXPAND, 10);

    column->Add(new wxStaticText(this, wxID_ANY,
                                 "WARNING: See help section \"05 Miscellaneous | Encryption\" before encrypting "
                                 "your data."),
                0, wxLEFT | wxRIGHT, 10);
    column->Add(NewOkCancelRow(this, {.helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel"}), 0,
                wxALL | wxALIGN_RIGHT, 6);
    // Not fitted yet: InitDialog() first hides the confirmation row for Decrypt, then calls Fit().
    SetSizer(column);

    m_permanentBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdatePermanentBox(); });
    m_ownRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdatePgpState(); });
    m_pgpRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdatePgpState(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, wxID_HELP);
}

CNoteEncDecrDlg::~CNoteEncDecrDlg()
{
    Wipe(m_password);
    Wipe(m_confirmation);
}

// Filling both means that a preset password passes the confirmation check when the user just
// presses OK.
void CNoteEncDecrDlg::SetPassword(const std::string& text)
{
    m_password = text;
    m_confirmation = text;
}

// Works on a copy; m_password keeps its letter case.
std::string CNoteEncDecrDlg::GetPassword() const
{
    std::string upper = m_password;
    for (char& c : upper)
        c = UpperChar(c);
    return upper;
}

// Overrides wxWindow's virtual InitDialog(), so wxWidgets may run it again on showing the dialog;
// it then loads the same fields once more. Setting a check box or radio button from code sends no
// event, so both update methods are called here by hand.
void CNoteEncDecrDlg::InitDialog()
{
    m_passwordEdit->ChangeValue(CodePageToWx(m_password));
    m_confirmEdit->ChangeValue(CodePageToWx(m_confirmation));
    m_confirmEdit->Show(m_encryptMode);
    m_confirmLabel->Show(m_encryptMode);
    m_permanentBox->SetValue(m_savePermanently);
    m_todayBox->SetValue(m_saveForToday);
    UpdatePermanentBox();
    // PGP is offered for encryption only. In Decrypt mode a request with usePgp set still opens on
    // the own password, with the PGP button disabled, and OK then stores usePgp as false.
    const bool pgp = m_encryptMode && IsPgpAvailable();
    if (pgp && m_usePgp) {
        m_pgpRadio->SetValue(true);
    } else {
        m_ownRadio->SetValue(true);
        m_pgpRadio->Enable(pgp);
    }
    m_pgpEncryptBox->SetValue(m_pgpEncrypt);
    m_pgpSignBox->SetValue(m_pgpSign);
    UpdatePgpState();
    m_passwordEdit->SetFocus();
    SetHelpTopic(kHelpTopic);
    Fit();
    CentreOnParent();
}

// Ticking the permanent box clears the today box, and unticking it later does not bring that tick
// back. With both flags set in the request, today is cleared on opening and comes back false after
// OK.
void CNoteEncDecrDlg::UpdatePermanentBox()
{
    if (m_permanentBox->GetValue()) {
        m_todayBox->SetValue(false);
        m_todayBox->Enable(false);
    } else {
        m_todayBox->Enable(true);
    }
}

void CNoteEncDecrDlg::UpdatePgpState()
{
    const bool pgp = m_pgpRadio->GetValue();
    for (wxWindow* own : {static_cast<wxWindow*>(m_todayBox), static_cast<wxWindow*>(m_permanentBox),
                          static_cast<wxWindow*>(m_passwordEdit), static_cast<wxWindow*>(m_confirmEdit)})
        own->Enable(!pgp);
    // The loop has just enabled the today box, which must stay disabled while the permanent box is
    // ticked.
    if (!pgp)
        UpdatePermanentBox();
    m_pgpEncryptBox->Enable(pgp);
    m_pgpSignBox->Enable(pgp);
}

// The checks stop at the first failure and leave the dialog open, with the password and PGP fields
// already overwritten; the two save flags are stored only on success.
void CNoteEncDecrDlg::OnOk()
{
    Wipe(m_password);
    Wipe(m_confirmation);
    m_password = WxToCodePage(m_passwordEdit->GetValue());
    m_confirmation = WxToCodePage(m_confirmEdit->GetValue());
    m_pgpEncrypt = m_pgpEncryptBox->GetValue();
    m_pgpSign = m_pgpSignBox->GetValue();
    m_usePgp = m_pgpRadio->GetValue();
    if (!m_usePgp && m_password.empty()) {
        SafeMessageBox("A password is required.", Msg::IconStop);
        return;
    }
    // Letter case is ignored: Abc and aBC match, and Abc is kept. Decrypt shows no confirmation to
    // compare.
    if (m_encryptMode && !m_usePgp && !EqualsByUpperChar(m_password, m_confirmation)) {
        SafeMessageBox("Confirmed password and password are different.", Msg::IconStop);
        return;
    }
    if (m_password.size() > kMaxPasswordLength) {
        SafeMessageBox("A password (up to twenty one characters) is required.", Msg::IconStop);
        return;
    }
    m_saveForToday = m_todayBox->GetValue();
    m_savePermanently = m_permanentBox->GetValue();
    EndModal(wxID_OK);
}

// Any result other than OK counts as Cancel.
int CNoteEncDecrDlg::DoModal()
{
    InitDialog();
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void InstallNoteCipherUi()
{
    // Kept for the whole run, because the installed pointer refers to it.
    static CWxNotePasswordHost host;
    CryptoHost().notePassword.Install(&host);
    InstallPgpUi();
}
