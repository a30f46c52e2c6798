#include "deliveries_news/ui/NewsAccountDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "app/ui/OptionsDlg.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/TipBox.h"
#include "foundation/ui/WindowUtilWx.h"
#include "mail_protocols/DialUp.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailSecretStore.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kHelpTopic = 228;
constexpr std::uint16_t kPlainPort = 119;
constexpr std::uint16_t kSecurePort = 563;

std::string Trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

wxCheckBox* Check(wxWindow* parent, int id, const char* text, bool value, bool bold = false)
{
    auto* box = new wxCheckBox(parent, id, text);
    box->SetValue(value);
    if (bold)
        MakeLabelBold(box);
    return box;
}

wxTextCtrl* Edit(wxWindow* parent, int id, const std::string& text, int width, long style = 0)
{
    return new wxTextCtrl(parent, id, CodePageToWx(text), wxDefaultPosition, wxSize(width, -1), style);
}

wxStaticText* Label(wxWindow* parent, const char* text, bool bold = false)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    if (bold)
        MakeLabelBold(label);
    return label;
}

std::string Text(const wxTextCtrl* field) { return WxToCodePage(field->GetValue()); }

} // namespace

void CNewsAccountDlg::AddIdentityRows(wxSizer* all)
{
    auto* identity = new wxFlexGridSizer(2, kGap, kGap);
    identity->AddGrowableCol(1);
    auto addRow = [&](const char* caption, wxWindow* field) {
        identity->Add(Label(this, caption, true), 0, wxALIGN_CENTER_VERTICAL);
        identity->Add(field, 1, wxEXPAND);
    };
    m_accountName = Edit(this, IDC_ACCOUNT_NAME, m_copy->m_strAccountName, 260);
    addRow("&Account Name:", m_accountName);
    m_name = Edit(this, IDC_NAME, m_copy->m_strUserName, 260);
    addRow("&Name:", m_name);
    m_address = Edit(this, IDC_ADDRESS, m_copy->m_strEMailAddress, 260);
    addRow("&E-mail address:", m_address);
    m_reply = Edit(this, IDC_REPLY, m_copy->m_strReplyAddress, 260);
    addRow("Repl&y address:", m_reply);
    all->Add(identity, 0, wxEXPAND | wxALL, kGap);
    all->Add(new wxStaticText(this, wxID_ANY, "Your name and e-mail address are shown to the readers of your articles, "
                                              "for example John Smith, john@example.com."),
             0, wxLEFT | wxRIGHT, kGap);
}

void CNewsAccountDlg::AddConnectionBox(wxSizer* all)
{
    auto* connection = new wxStaticBoxSizer(wxVERTICAL, this, " &Connect using ");
    m_connection = new wxChoice(this, IDC_CONNECTION);
    m_connection->Append(kNoDialUpConnection);
    for (const std::string& entry : GetDialUpEntryNames())
        m_connection->Append(CodePageToWx(entry));
    connection->Add(m_connection, 0, wxEXPAND | wxALL, kGap / 2);
    m_wait = Check(this, IDC_WAIT, "&Wait for dial-up connection while sending", m_copy->m_nWait4DialUpConnection != 0, true);
    connection->Add(m_wait, 0, wxALL, kGap / 2);
    m_waitNote = new wxStaticText(this, IDC_WAIT_NOTE, "Sending waits until the dial-up connection is made.");
    connection->Add(m_waitNote, 0, wxALL, kGap / 2);
    all->Add(connection, 0, wxEXPAND | wxALL, kGap);
}

void CNewsAccountDlg::AddServerBox(wxSizer* all)
{
    auto* server = new wxStaticBoxSizer(wxVERTICAL, this, " News server ");
    server->Add(Label(this, "Internet address of the computer (for example news.example.com):", true), 0, wxALL, kGap / 2);
    m_server = Edit(this, IDC_SERVER, m_copy->m_strNNTPServer, 260);
    server->Add(m_server, 0, wxEXPAND | wxALL, kGap / 2);
    m_ssl = Check(this, IDC_SSL, "This server requires a secure connection (SSL)", m_copy->m_nNNTPUseSSL != 0);
    server->Add(m_ssl, 0, wxALL, kGap / 2);
    m_logon = Check(this, IDC_LOGON, "This server requires me to &logon", m_copy->m_nNNTPLogon != 0, true);
    server->Add(m_logon, 0, wxALL, kGap / 2);
    auto* login = new wxFlexGridSizer(2, kGap, kGap);
    m_user = Edit(this, IDC_USER, m_copy->m_strNNTPUser, 180);
    login->Add(Label(this, "&User name", true), 0, wxALIGN_CENTER_VERTICAL);
    login->Add(m_user);
    m_password = Edit(this, IDC_PASSWORD, m_copy->m_strNNTPPass, 180, wxTE_PASSWORD);
    login->Add(Label(this, "Password", true), 0, wxALIGN_CENTER_VERTICAL);
    login->Add(m_password);
    server->Add(login, 0, wxLEFT, kGap * 4);
    m_remember = Check(this, IDC_REMEMBER, "&Remember password", m_copy->m_nRemPass != 0, true);
    server->Add(m_remember, 0, wxLEFT | wxTOP, kGap * 4);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  "If you leave the password blank and your news (NNTP) server requires password to "
                                  "logon, Korvane will ask you for your password each time you receive/send news "
                                  "messages.");
    note->Wrap(420);
    server->Add(note, 0, wxLEFT | wxTOP, kGap * 4);
    if (const std::string storeNote = CMailPasswordStore::RememberedPasswordNote(); !storeNote.empty()) {
        auto* store = new wxStaticText(this, wxID_ANY, CodePageToWx(storeNote));
        store->Wrap(420);
        server->Add(store, 0, wxLEFT | wxTOP, kGap * 4);
    }
    m_spa = Check(this, IDC_SPA, "Use Secure Password Authentification", m_copy->m_nUseSPA != 0, true);
    server->Add(m_spa, 0, wxLEFT | wxTOP, kGap * 4);
    all->Add(server, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
}

void CNewsAccountDlg::AddCheckingRows(wxSizer* all)
{
    m_getAll = Check(this, IDC_GET_ALL, "Include this account into Get All command", m_copy->m_nIncludeInAll != 0, true);
    all->Add(m_getAll, 0, wxALL, kGap);
    auto* check = new wxBoxSizer(wxHORIZONTAL);
    m_autoCheck = Check(this, IDC_AUTO_CHECK, "&Check for new messages every", m_copy->m_nAutocheck != 0, true);
    m_minutes = Edit(this, IDC_MINUTES, std::to_string(m_copy->m_nCheckFreq), 60);
    check->Add(m_autoCheck, 0, wxALIGN_CENTER_VERTICAL);
    check->Add(m_minutes, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    check->Add(Label(this, "minute(s)"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    all->Add(check, 0, wxLEFT | wxRIGHT, kGap);
}

// The dial-up entry the account names, else none.
void CNewsAccountDlg::SelectConnection()
{
    int selection = 0;
    if (!m_copy->m_strConnection.empty()) {
        const wxString wanted = CodePageToWx(m_copy->m_strConnection).Lower();
        for (unsigned i = 0; i < m_connection->GetCount(); ++i)
            if (m_connection->GetString(i).Lower().StartsWith(wanted)) {
                selection = int(i);
                break;
            }
    }
    m_connection->SetSelection(selection);
}

void CNewsAccountDlg::BindEvents()
{
    for (wxCheckBox* box : {m_logon, m_remember, m_autoCheck})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); });
    m_connection->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateControls(); });
    // The secure port goes with the secure connection, unless the user set another.
    m_ssl->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (m_ssl->GetValue() && m_copy->m_nPort == kPlainPort)
            m_copy->m_nPort = kSecurePort;
        else if (!m_ssl->GetValue() && m_copy->m_nPort == kSecurePort)
            m_copy->m_nPort = kPlainPort;
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdvanced(); }, IDC_ADVANCED);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

CNewsAccountDlg::CNewsAccountDlg(wxWindow* parent, CNewsAccount& account)
    : wxDialog(parent, IDD, "News Account"), m_edited(account), m_copy(std::make_unique<CNewsAccount>(account))
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    AddIdentityRows(all);
    AddConnectionBox(all);
    AddServerBox(all);
    AddCheckingRows(all);
    auto* buttons = NewOkCancelRow(this, IDC_HELP);
    buttons->Insert(0, new wxButton(this, IDC_ADVANCED, "A&dvanced settings..."), 0, wxALL, 4);
    all->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kGap);
    SetSizerAndFit(all);

    SelectConnection();
    SetHelpTopic(kHelpTopic);
    UpdateControls();
    BindEvents();
    CentreOnParent();
}

CNewsAccountDlg::~CNewsAccountDlg() = default;

bool CNewsAccountDlg::ReadFields()
{
    int minutes = 0;
    if (!ReadIntegerField(m_minutes, 1, 32767, minutes))
        return false;
    m_copy->m_nCheckFreq = minutes;
    m_copy->m_strAccountName = Text(m_accountName);
    m_copy->m_strUserName = Text(m_name);
    m_copy->m_strEMailAddress = Text(m_address);
    m_copy->m_strReplyAddress = Text(m_reply);
    m_copy->m_strNNTPServer = Text(m_server);
    m_copy->m_strNNTPUser = Text(m_user);
    m_copy->m_strNNTPPass = Text(m_password);
    m_copy->m_nWait4DialUpConnection = m_wait->GetValue() ? 1 : 0;
    m_copy->m_nNNTPLogon = m_logon->GetValue() ? 1 : 0;
    m_copy->m_nRemPass = m_remember->GetValue() ? 1 : 0;
    m_copy->m_nUseSPA = m_spa->GetValue() ? 1 : 0;
    m_copy->m_nNNTPUseSSL = m_ssl->GetValue() ? 1 : 0;
    m_copy->m_nIncludeInAll = m_getAll->GetValue() ? 1 : 0;
    m_copy->m_nAutocheck = m_autoCheck->GetValue() ? 1 : 0;
    return true;
}

void CNewsAccountDlg::UpdateControls()
{
    const bool dialUp = m_connection->GetSelection() > 0;
    m_wait->Enable(dialUp);
    m_waitNote->Enable(dialUp);
    const bool logon = m_logon->GetValue();
    m_user->Enable(logon);
    m_remember->Enable(logon);
    m_spa->Enable(logon);
    m_password->Enable(logon && m_remember->GetValue());
    m_minutes->Enable(m_autoCheck->GetValue());
}

void CNewsAccountDlg::OnAdvanced()
{
    CNewsAccountAdvancedDlg advanced(this, m_copy->m_nPort);
    if (advanced.ShowModal() == wxID_OK)
        m_copy->m_nPort = static_cast<std::uint16_t>(advanced.GetPort());
}

void CNewsAccountDlg::OnOk()
{
    if (!ReadFields())
        return;
    m_copy->m_strAccountName = Trimmed(m_copy->m_strAccountName);
    if (m_copy->m_strAccountName.empty()) {
        SafeMessageBox("Please enter Account Name", Msg::Ok | Msg::IconExclamation);
        m_accountName->SetFocus();
        return;
    }
    m_copy->m_strNNTPServer = Trimmed(m_copy->m_strNNTPServer);
    if (m_copy->m_strNNTPServer.empty()) {
        SafeMessageBox("Please enter Server Name", Msg::Ok | Msg::IconExclamation);
        m_server->SetFocus();
        return;
    }
    const int selection = m_connection->GetSelection();
    m_copy->m_strConnection = selection >= 0 ? WxToCodePage(m_connection->GetString(unsigned(selection))) : std::string();
    m_copy->m_nRASConnection = selection > 0 ? 1 : 0;
    m_edited.CopyFrom(*m_copy);
    EndModal(wxID_OK);
}

CNewsAccountAdvancedDlg::CNewsAccountAdvancedDlg(wxWindow* parent, int port)
    : CTipBoxDlg(parent, IDD, "News Account advanced options"), m_port(port)
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, IDC_PORT_LABEL, "News (NNTP) server port:"), 0, wxALIGN_CENTER_VERTICAL);
    m_portField = Edit(this, IDC_PORT, std::to_string(port), 70);
    row->Add(m_portField, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    all->Add(row, 0, wxALL, kGap);
    auto* tipRow = new wxBoxSizer(wxHORIZONTAL);
    tipRow->Add(new wxStaticBitmap(this, CTipBoxHelper::kTipIconId, TipBoxIcon(false)), 0, wxALL, 4);
    tipRow->Add(new wxStaticText(this, CTipBoxHelper::kTipTextId, CTipBoxTips::kGeneralHint, wxDefaultPosition,
                                 wxSize(300, 48), wxST_NO_AUTORESIZE),
                1, wxEXPAND | wxALL, 4);
    all->Add(tipRow, 0, wxEXPAND);
    all->Add(NewOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, kGap);
    SetSizerAndFit(all);
    SetHelpTopic(kHelpTopic);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    CentreOnParent();
}

void CNewsAccountAdvancedDlg::SetupTips()
{
    for (int id : {int(IDC_PORT), int(IDC_PORT_LABEL)})
        m_tipBox.SetTip(id, "Specifies the port you connect to on your news server (NNTP).");
}

void CNewsAccountAdvancedDlg::OnOk()
{
    int port = 0;
    if (!ReadIntegerField(m_portField, 1, 65535, port))
        return;
    m_port = port;
    EndModal(wxID_OK);
}

bool EditNewsAccount(wxWindow* parent, CNewsAccount& account)
{
    CNewsAccountDlg dialog(parent, account);
    return dialog.ShowModal() == wxID_OK;
}
