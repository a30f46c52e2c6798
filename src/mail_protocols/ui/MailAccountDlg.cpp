#include "mail_protocols/ui/MailAccountDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>

#include "app/SavingOptions.h"
#include "app/ui/OptionsDlg.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/WindowUtilWx.h"
#include "mail_protocols/DialUp.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailSecretStore.h"
#include "platform/AsciiText.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kHelpTopic = 210;
constexpr const char* kRequireTlsText = "Require a secure connection (TLS)";

void ShowAccountHelp()
{
    SetHelpTopic(kHelpTopic);
    ShowHelpTopic();
}


wxTextCtrl* Edit(wxWindow* parent, int id, const std::string& value, int width = 220, long style = 0)
{
    return new wxTextCtrl(parent, id, CodePageToWx(value), wxDefaultPosition, wxSize(width, -1), style);
}

wxStaticText* Label(wxWindow* parent, const char* text, bool bold = false, int id = wxID_ANY)
{
    auto* label = new wxStaticText(parent, id, text);
    if (bold)
        MakeLabelBold(label);
    return label;
}

wxCheckBox* Check(wxWindow* parent, int id, const char* text, int value)
{
    auto* box = new wxCheckBox(parent, id, text);
    box->SetValue(value != 0);
    return box;
}

void AddRow(wxFlexGridSizer* grid, wxWindow* label, wxWindow* control)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
}

wxString Number(std::uint32_t value) { return wxString::Format("%u", value); }

} // namespace

// ---- The account dialog ----

void CEditMailAccountDialog::AddIdentityRows(wxSizer* all)
{
    auto* top = new wxFlexGridSizer(2, kGap, kGap);
    top->AddGrowableCol(1);
    m_accountName = Edit(this, IDC_ACCOUNT_NAME, "");
    AddRow(top, Label(this, "Account name:", true), m_accountName);
    m_name = Edit(this, IDC_NAME, "");
    AddRow(top, Label(this, "&Name:", true), m_name);
    m_address = Edit(this, IDC_ADDRESS, "");
    AddRow(top, Label(this, "&E-mail address:", true), m_address);
    m_replyTo = Edit(this, IDC_REPLY_TO, "");
    AddRow(top, Label(this, "Repl&y address:"), m_replyTo);
    all->Add(top, 0, wxEXPAND | wxALL, kGap);
}

void CEditMailAccountDialog::AddConnectionBox(wxSizer* all)
{
    auto* connection = new wxStaticBoxSizer(wxVERTICAL, this, " &Connect using ");
    m_connection = new wxChoice(this, IDC_CONNECTION);
    connection->Add(m_connection, 0, wxEXPAND | wxALL, kGap);
    m_wait = Check(this, IDC_WAIT, "&Wait for dial-up connection while sending", 0);
    connection->Add(m_wait, 0, wxLEFT | wxRIGHT, kGap);
    connection->Add(Label(this, "(the program waits until the dial-up connection is made)", false, IDC_WAIT_NOTE), 0,
                    wxALL, kGap);
    all->Add(connection, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
}

void CEditMailAccountDialog::AddIncomingBox(wxSizer* all)
{
    auto* incoming = new wxStaticBoxSizer(wxVERTICAL, this, " &Incoming mail server (POP3) ");
    m_incomingGroup = incoming->GetStaticBox();
    m_incomingGroup->SetId(IDC_INCOMING_GROUP);
    auto* incomingGrid = new wxFlexGridSizer(2, kGap, kGap);
    incomingGrid->AddGrowableCol(1);
    m_incoming = Edit(this, IDC_INCOMING, "");
    AddRow(incomingGrid, Label(this, "Incoming mail server:", true), m_incoming);
    m_protocol = new wxChoice(this, IDC_PROTOCOL);
    m_protocol->Append("POP3");
    m_protocol->Append("IMAP");
    AddRow(incomingGrid, Label(this, "Protocol:"), m_protocol);
    m_user = Edit(this, IDC_USER, "");
    AddRow(incomingGrid, Label(this, "User name"), m_user);
    m_password = Edit(this, IDC_PASSWORD, "", 220, wxTE_PASSWORD);
    AddRow(incomingGrid, Label(this, "Password", false, IDC_PASSWORD_LABEL), m_password);
    incoming->Add(incomingGrid, 0, wxEXPAND | wxALL, kGap);
    m_remember = Check(this, IDC_REMEMBER, "&Remember password", 0);
    incoming->Add(m_remember, 0, wxLEFT | wxRIGHT, kGap);
    auto* note = Label(this, "If you leave the password blank Korvane will ask you for your password each time you get email",
                       false, IDC_PASSWORD_NOTE);
    note->Wrap(360);
    incoming->Add(note, 0, wxALL, kGap);
    // Without a keyring a remembered password lies in a plain file: the user is told before ticking.
    if (const std::string storeNote = CMailPasswordStore::RememberedPasswordNote(); !storeNote.empty()) {
        auto* store = new wxStaticText(this, IDC_STORE_NOTE, CodePageToWx(storeNote));
        store->Wrap(360);
        incoming->Add(store, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
    }
    all->Add(incoming, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap);
}

void CEditMailAccountDialog::AddOutgoingAndChecking(wxSizer* all)
{
    auto* outgoing = new wxFlexGridSizer(2, kGap, kGap);
    outgoing->AddGrowableCol(1);
    m_outgoing = Edit(this, IDC_OUTGOING, "");
    AddRow(outgoing, Label(this, "Outgoing mail server:", true), m_outgoing);
    all->Add(outgoing, 0, wxEXPAND | wxALL, kGap);

    m_receiveAll = Check(this, IDC_RECEIVE_ALL, "Include this account into Receive All command", 0);
    all->Add(m_receiveAll, 0, wxLEFT | wxRIGHT, kGap);
    auto* every = new wxBoxSizer(wxHORIZONTAL);
    m_autoCheck = Check(this, IDC_AUTO_CHECK, "&Check e-mail Every", 0);
    m_minutes = Edit(this, IDC_MINUTES, "", 50);
    every->Add(m_autoCheck, 0, wxALIGN_CENTER_VERTICAL);
    every->Add(m_minutes, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
    every->Add(Label(this, "Minutes"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
    all->Add(every, 0, wxALL, kGap);
    m_noConnection =
        Check(this, IDC_NO_CONNECTION, "Check email if there is no connection (for modem connection only)", 0);
    all->Add(m_noConnection, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
}

void CEditMailAccountDialog::AddButtonRow(wxSizer* all)
{
    auto* buttons = NewOkCancelRow(this, IDC_HELP);
    buttons->Insert(0, new wxButton(this, IDC_SIGNATURE, "Signature ..."), 0, wxALL, 4);
    buttons->Insert(0, new wxButton(this, IDC_ADVANCED, "A&dvanced ..."), 0, wxALL, 4);
    all->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kGap);
}

void CEditMailAccountDialog::FillConnections()
{
    // "Local Area Network" first; without dial-up networking it is all the list offers.
    std::vector<std::string> entries = GetDialUpEntryNames();
    m_connection->Append(kNoDialUpConnection);
    for (const std::string& entry : entries)
        if (entry != kNoDialUpConnection)
            m_connection->Append(CodePageToWx(entry));
    m_connection->SetSelection(0);
    m_connection->Enable(m_connection->GetCount() > 1);
}

void CEditMailAccountDialog::BindControls()
{
    m_connection->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyConnectionRule(); });
    m_protocol->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyProtocolCaption(); });
    m_remember->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnRemember(); });
    m_autoCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_minutes->Enable(m_autoCheck->GetValue()); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdvanced(); }, IDC_ADVANCED);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSignature(); }, IDC_SIGNATURE);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowAccountHelp(); }, IDC_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

CEditMailAccountDialog::CEditMailAccountDialog(wxWindow* parent, const CMailAccountDialogData& data,
                                               std::vector<const CMailAccount*> accounts, const CMailAccount* edited)
    : wxDialog(parent, wxID_ANY, "E-mail Account"), m_data(data), m_accounts(std::move(accounts)), m_edited(edited)
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    AddIdentityRows(all);
    AddConnectionBox(all);
    AddIncomingBox(all);
    AddOutgoingAndChecking(all);
    AddButtonRow(all);
    SetSizerAndFit(all);
    FillConnections();

    ShowFields();
    SetHelpTopic(kHelpTopic);
    BindControls();
    CentreOnParent();
    m_accountName->SetFocus();
}

void CEditMailAccountDialog::ShowFields()
{
    m_accountName->ChangeValue(CodePageToWx(m_data.name));
    m_name->ChangeValue(CodePageToWx(m_data.userName));
    m_address->ChangeValue(CodePageToWx(m_data.userAddress));
    m_replyTo->ChangeValue(CodePageToWx(m_data.userReplyTo));
    // By its whole name, letter case ignored; an entry no longer offered shows the network.
    int connection = 0;
    for (unsigned i = 0; i < m_connection->GetCount(); ++i)
        if (EqualsNoCaseAscii(WxToCodePage(m_connection->GetString(i)), m_data.connection))
            connection = int(i);
    m_connection->SetSelection(connection);
    m_wait->SetValue(m_data.wait4DialUpConnection != 0);
    m_incoming->ChangeValue(CodePageToWx(m_data.pop3Server));
    m_user->ChangeValue(CodePageToWx(m_data.pop3User));
    m_password->ChangeValue(CodePageToWx(m_data.pop3Password));
    m_remember->SetValue(m_data.pop3RememberPassword != 0);
    m_protocol->SetSelection(m_data.protocol == kProtocolImap ? 1 : 0);
    m_outgoing->ChangeValue(CodePageToWx(m_data.smtpServer));
    m_receiveAll->SetValue(m_data.includeIntoReceiveAll != 0);
    m_autoCheck->SetValue(m_data.autoCheck != 0);
    m_minutes->ChangeValue(wxString::Format("%d", m_data.autoCheckFreq));
    m_noConnection->SetValue(m_data.connectIfNoInetConnection != 0);
    m_minutes->Enable(m_data.autoCheck != 0);
    ApplyConnectionRule();
    ApplyProtocolCaption();
    ApplyPasswordRule();
}

bool CEditMailAccountDialog::ReadFields()
{
    int minutes = 0;
    if (!ReadIntegerField(m_minutes, 1, 999, minutes))
        return false;
    m_data.autoCheckFreq = minutes;
    m_data.name = WxToCodePage(m_accountName->GetValue());
    m_data.userName = WxToCodePage(m_name->GetValue());
    m_data.userAddress = WxToCodePage(m_address->GetValue());
    m_data.userReplyTo = WxToCodePage(m_replyTo->GetValue());
    m_data.connection = WxToCodePage(m_connection->GetStringSelection());
    m_data.wait4DialUpConnection = m_wait->GetValue();
    m_data.pop3Server = WxToCodePage(m_incoming->GetValue());
    m_data.pop3User = WxToCodePage(m_user->GetValue());
    m_data.pop3Password = WxToCodePage(m_password->GetValue());
    m_data.pop3RememberPassword = m_remember->GetValue();
    m_data.smtpServer = WxToCodePage(m_outgoing->GetValue());
    m_data.includeIntoReceiveAll = m_receiveAll->GetValue();
    m_data.autoCheck = m_autoCheck->GetValue();
    m_data.connectIfNoInetConnection = m_noConnection->GetValue();
    ApplyProtocolChoice(m_data, m_protocol->GetSelection() == 1 ? kProtocolImap : kProtocolPop3);
    return true;
}

void CEditMailAccountDialog::ApplyConnectionRule()
{
    const bool dialUp = m_connection->GetStringSelection() != kNoDialUpConnection;
    m_wait->Enable(dialUp);
    if (wxWindow* note = FindWindow(IDC_WAIT_NOTE))
        note->Enable(dialUp);
}

void CEditMailAccountDialog::ApplyProtocolCaption()
{
    const std::string caption = WxToCodePage(m_incomingGroup->GetLabel());
    m_incomingGroup->SetLabel(CodePageToWx(
        WithTextInLastParentheses(caption, ProtocolName(m_protocol->GetSelection() == 1 ? kProtocolImap : kProtocolPop3))));
}

void CEditMailAccountDialog::ApplyPasswordRule()
{
    const bool on = m_remember->GetValue();
    for (int id : {int(IDC_PASSWORD), int(IDC_PASSWORD_LABEL), int(IDC_PASSWORD_NOTE)})
        if (wxWindow* control = FindWindow(id))
            control->Enable(on);
}

void CEditMailAccountDialog::OnRemember()
{
    if (!ReadFields()) {
        m_remember->SetValue(!m_remember->GetValue());
        return;
    }
    WipeSecret(m_data.pop3Password);
    ShowFields();
}

void CEditMailAccountDialog::OnAdvanced()
{
    if (!ReadFields())
        return;
    CEditMailAccountAdvancedDialog advanced(this, m_data);
    advanced.ShowModal();
    SetHelpTopic(kHelpTopic);
    ShowFields();
}

void CEditMailAccountDialog::OnSignature()
{
    if (!ReadFields())
        return;
    CEditMailAccountSignatureDialog signature(this, m_data.signatureBegin, m_data.signatureEnd);
    if (signature.ShowModal() == wxID_OK) {
        m_data.signatureBegin = signature.GetBefore();
        m_data.signatureEnd = signature.GetAfter();
    }
    ShowFields();
}

void CEditMailAccountDialog::OnOk()
{
    if (!ReadFields())
        return;
    if (!m_data.pop3RememberPassword)
        WipeSecret(m_data.pop3Password);
    const CAccountDialogProblem problem = CheckAccountDialogFields(m_data);
    if (!problem.message.empty()) {
        SafeMessageBox(problem.message, Msg::Ok | Msg::IconInformation);
        if (wxWindow* control = FindWindow(problem.control))
            control->SetFocus();
        return;
    }
    m_data.name = MakeUniqueAccountName(m_edited, m_accounts, m_data.name);
    EndModal(wxID_OK);
}

// ---- The advanced options ----

void CEditMailAccountAdvancedDialog::AddIncomingOptions(wxSizer* all)
{
    const CMailAccountDialogData& data = m_data;
    auto* incoming = new wxStaticBoxSizer(wxVERTICAL, this,
                                          CodePageToWx(WithTextInLastParentheses(" Incoming mail server (POP3) ",
                                                                                 ProtocolName(data.protocol))));
    incoming->GetStaticBox()->SetId(IDC_INCOMING_GROUP);
    m_leave = Check(this, IDC_LEAVE, "&Leave copy of incoming messages on server", data.leaveOnServer);
    incoming->Add(m_leave, 0, wxALL, kGap / 2);
    auto* remove = new wxBoxSizer(wxHORIZONTAL);
    m_remove = Check(this, IDC_REMOVE, "Remove from server after", data.removeFromServer);
    m_days = Edit(this, IDC_DAYS, std::to_string(data.periodToKeepMessages), 50);
    remove->Add(m_remove, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap * 3);
    remove->Add(m_days, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    remove->Add(Label(this, "days"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    incoming->Add(remove, 0, wxALL, kGap / 2);
    m_spa = Check(this, IDC_SPA, "&Use Secure Password Authentication (SPA)", data.useSPA);
    incoming->Add(m_spa, 0, wxALL, kGap / 2);
    m_incomingSsl = Check(this, IDC_INCOMING_SSL, "This server requires a secure connection (SSL)", data.pop3UseSSL);
    incoming->Add(m_incomingSsl, 0, wxALL, kGap / 2);
    m_incomingRequireTls = Check(this, IDC_INCOMING_REQUIRE_TLS, kRequireTlsText, data.pop3RequireTLS);
    incoming->Add(m_incomingRequireTls, 0, wxALL, kGap / 2);
    all->Add(incoming, 0, wxEXPAND | wxALL, kGap);
}

void CEditMailAccountAdvancedDialog::AddOutgoingOptions(wxSizer* all)
{
    const CMailAccountDialogData& data = m_data;
    auto* outgoing = new wxStaticBoxSizer(wxVERTICAL, this, " Outgoing mail server (SMTP) ");
    const char* authTexts[4] = {"&No authentication", "Us&e \"POP3 before SMTP\" authentication",
                                "Lo&gin using incoming server user and password", "Login &with"};
    const int authIds[4] = {IDC_NO_AUTH, IDC_POP3_BEFORE, IDC_INCOMING_LOGIN, IDC_LOGIN_WITH};
    for (int i = 0; i < 4; ++i) {
        m_auth[i] = new wxRadioButton(this, authIds[i], authTexts[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
        outgoing->Add(m_auth[i], 0, wxALL, kGap / 2);
        m_auth[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyEnabling(); });
    }
    m_auth[data.smtpAuth >= 0 && data.smtpAuth < 4 ? data.smtpAuth : 0]->SetValue(true);
    auto* login = new wxFlexGridSizer(2, kGap, kGap);
    m_smtpUser = Edit(this, IDC_SMTP_USER, data.smtpUser, 180);
    AddRow(login, Label(this, "User:"), m_smtpUser);
    m_smtpPassword = Edit(this, IDC_SMTP_PASSWORD, data.smtpPassword, 180, wxTE_PASSWORD);
    AddRow(login, Label(this, "Password:"), m_smtpPassword);
    outgoing->Add(login, 0, wxLEFT, kGap * 4);
    m_smtpRemember = Check(this, IDC_SMTP_REMEMBER, "Remember password", data.smtpRememberPassword);
    outgoing->AddSpacer(kGap / 2);
    outgoing->Add(m_smtpRemember, 0, wxLEFT, kGap * 4);
    if (const std::string storeNote = CMailPasswordStore::RememberedPasswordNote(); !storeNote.empty()) {
        auto* store = new wxStaticText(this, wxID_ANY, CodePageToWx(storeNote));
        store->Wrap(360);
        outgoing->Add(store, 0, wxLEFT, kGap * 4);
    }
    outgoing->AddSpacer(kGap / 2);
    m_smtpSpa = Check(this, IDC_SMTP_SPA, "Use Secure Password Authentication (SPA)", data.smtpUseSPA);
    outgoing->Add(m_smtpSpa, 0, wxLEFT, kGap * 4);
    m_outgoingSsl = Check(this, IDC_OUTGOING_SSL, "This server requires a secure connection (SSL)", data.smtpUseSSL);
    outgoing->Add(m_outgoingSsl, 0, wxALL, kGap / 2);
    m_outgoingRequireTls = Check(this, IDC_OUTGOING_REQUIRE_TLS, kRequireTlsText, data.smtpRequireTLS);
    outgoing->Add(m_outgoingRequireTls, 0, wxALL, kGap / 2);
    all->Add(outgoing, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
}

void CEditMailAccountAdvancedDialog::AddPortsAndTimeout(wxSizer* all)
{
    const CMailAccountDialogData& data = m_data;
    auto* ports = new wxFlexGridSizer(3, kGap, kGap);
    m_incomingPort = Edit(this, IDC_INCOMING_PORT, std::to_string(data.pop3Port), 70);
    ports->Add(Label(this, WithTextInLastParentheses(" &Incoming mail server (POP3):", ProtocolName(data.protocol)).c_str(),
                     false, IDC_INCOMING_PORT_LABEL),
               0, wxALIGN_CENTER_VERTICAL);
    ports->Add(m_incomingPort, 0, wxALIGN_CENTER_VERTICAL);
    ports->Add(new wxButton(this, IDC_SET_DEFAULT, "Set &default"), 0, wxALIGN_CENTER_VERTICAL);
    m_outgoingPort = Edit(this, IDC_OUTGOING_PORT, std::to_string(data.smtpPort), 70);
    ports->Add(Label(this, " &Outgoing mail server (SMTP):"), 0, wxALIGN_CENTER_VERTICAL);
    ports->Add(m_outgoingPort, 0, wxALIGN_CENTER_VERTICAL);
    ports->AddSpacer(0);
    all->Add(ports, 0, wxALL, kGap);

    auto* timeoutRow = new wxBoxSizer(wxVERTICAL);
    const int position = TimeoutToSliderPosition(data.timeout);
    m_timeout = new wxSlider(this, IDC_TIMEOUT, position, 1, kTimeoutSteps, wxDefaultPosition, wxSize(260, -1));
    m_seconds = Label(this, SliderSecondsText(position).c_str(), false, IDC_SECONDS);
    timeoutRow->Add(Label(this, "Server timeouts:"), 0);
    timeoutRow->Add(m_timeout, 0, wxEXPAND);
    timeoutRow->Add(m_seconds, 0, wxALIGN_CENTER_HORIZONTAL);
    all->Add(timeoutRow, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
}

void CEditMailAccountAdvancedDialog::AddKeepAndTipRows(wxSizer* all)
{
    const CMailAccountDialogData& data = m_data;
    auto* keep = new wxBoxSizer(wxHORIZONTAL);
    m_keep = Check(this, IDC_KEEP, "Keep only", data.keepLastNMails);
    m_keepCount = Edit(this, IDC_KEEP_COUNT, std::to_string(data.lastNMails), 60);
    keep->Add(m_keep, 0, wxALIGN_CENTER_VERTICAL);
    keep->Add(m_keepCount, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
    keep->Add(Label(this, "latest incoming e-mails from this account"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
    all->Add(keep, 0, wxALL, kGap);

    auto* tipRow = new wxBoxSizer(wxHORIZONTAL);
    tipRow->Add(new wxStaticBitmap(this, CTipBoxHelper::kTipIconId, TipBoxIcon(false)), 0, wxALL, 4);
    tipRow->Add(new wxStaticText(this, CTipBoxHelper::kTipTextId, CTipBoxTips::kGeneralHint, wxDefaultPosition,
                                 wxSize(380, 64), wxST_NO_AUTORESIZE),
                1, wxEXPAND | wxALL, 4);
    all->Add(tipRow, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    all->Add(NewOkCancelRow(this, IDC_HELP), 0, wxALIGN_RIGHT | wxALL, kGap);
}

void CEditMailAccountAdvancedDialog::BindControls()
{
    for (wxCheckBox* box : {m_leave, m_remove, m_keep})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
    m_incomingSsl->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSecureIncoming(); });
    m_timeout->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        m_seconds->SetLabel(SliderSecondsText(m_timeout->GetValue()));
        Layout();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_incomingPort->ChangeValue(Number(DefaultIncomingPort(m_data.protocol, m_incomingSsl->GetValue())));
        m_outgoingPort->ChangeValue(Number(kDefaultSmtpPort));
    }, IDC_SET_DEFAULT);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowAccountHelp(); }, IDC_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

CEditMailAccountAdvancedDialog::CEditMailAccountAdvancedDialog(wxWindow* parent, CMailAccountDialogData& data)
    : CTipBoxDlg(parent, wxID_ANY, "E-mail account: advanced options"), m_data(data)
{
    const wxString protocol = ProtocolName(data.protocol);
    auto* all = new wxBoxSizer(wxVERTICAL);
    AddIncomingOptions(all);
    AddOutgoingOptions(all);
    AddPortsAndTimeout(all);
    AddKeepAndTipRows(all);
    SetSizerAndFit(all);
    ApplyEnabling();
    BindControls();
    CentreOnParent();
}

void CEditMailAccountAdvancedDialog::SetupTips()
{
    const std::string removeTip = "Check this option and specify the number of days you wish to keep mail on server. "
                                  "Messages will be deleted from server after the specified number of days";
    const struct {
        int id;
        const char* text;
    } tips[] = {
        {IDC_LEAVE, "Check this option if you would like to leave a copy of all receieved messages on server. If this "
                    "option is unchecked messages will be deleted from server upon receipt"},
        {IDC_REMOVE, removeTip.c_str()},
        {IDC_DAYS, removeTip.c_str()},
        {IDC_SPA, "Check this option if your e-mail server requires Secure Password Authentication. You will be "
                  "prompted for login and password when connecting to incoming messages server"},
        {IDC_NO_AUTH, "Use this option if our outgoing mail server doesn't requires authentication before sending "
                      "emails.\nContact your e-mail service provider."},
        {IDC_INCOMING_LOGIN, "Check this option if your e-mail service provider requires that you should login to "
                             "your SMTP sever using your incoming server (POP3) user name and password"},
        {IDC_POP3_BEFORE, "Some mail servers require that you should login to your incoming messages sever (POP3) "
                          "before sending outgoing messages. Check this option if your SMTP server requires such "
                          "authentication. Contact your e-mail service provider for more details"},
        {IDC_LOGIN_WITH, "Select this option if your SMTP server requires different user name and password to send "
                         "messages. Specify the user name and password in the boxes below"},
        {IDC_INCOMING_PORT, "Specify the port used to connect to incoming messages server (POP3). By default it is 110"},
        {IDC_OUTGOING_PORT, "Specify the port used to connect to outgoing messages server (SMTP) by default it is 25"},
        {IDC_SET_DEFAULT, "Set default ports for connecting to POP3 and SMTP mail servers"},
        {IDC_TIMEOUT, "Specifies how long KV will attempt to send or receive your email messages.\nIf you have a slow "
                      "connecton or busy server, move this slider to the right side,\nto give server enough time to "
                      "respond."},
        {IDC_INCOMING_SSL, "Check this option if your e-mail server uses SSL (Secure Socket Layer) protocol. Contact "
                           "your e-mail service provider for more details"},
        {IDC_OUTGOING_SSL, "Check this option if your outgoing e-mail server uses SSL (Secure Socket Layer) protocol. "
                           "Contact your e-mail service provider for more details"},
        {IDC_INCOMING_REQUIRE_TLS, "Korvane then logs in only over a secure connection: when the server does not "
                                   "offer one, no password is sent. It is checked once the server was reached "
                                   "securely"},
        {IDC_OUTGOING_REQUIRE_TLS, "Korvane then logs in and sends only over a secure connection: when the server "
                                   "does not offer one, no password is sent. It is checked once the server was "
                                   "reached securely"},
        {IDC_SMTP_REMEMBER, "Check this option to remember the e-mail password. Otherwise you will be prompted for "
                            "user name/password each time you send messages"},
        {IDC_SMTP_SPA, "Check this option if your outgoing e-mail server requires Secure Password Authentication."},
    };
    for (const auto& tip : tips)
        m_tipBox.SetTip(tip.id, tip.text);
}

void CEditMailAccountAdvancedDialog::ApplyEnabling()
{
    CMailAccountDialogData shown;
    shown.protocol = m_data.protocol;
    shown.leaveOnServer = m_leave->GetValue();
    shown.removeFromServer = m_remove->GetValue();
    shown.keepLastNMails = m_keep->GetValue();
    shown.smtpAuth = m_auth[kSmtpAuthLoginWith]->GetValue() ? kSmtpAuthLoginWith : kSmtpAuthNone;
    const CAdvancedDialogEnabling enabling = AdvancedDialogEnabling(shown);
    m_remove->Enable(enabling.removeFromServer);
    m_days->Enable(enabling.removeDays);
    m_auth[kSmtpAuthPop3BeforeSmtp]->Enable(enabling.pop3BeforeSmtp);
    m_incomingSsl->Enable(enabling.incomingSsl);
    for (wxWindow* control : {static_cast<wxWindow*>(m_smtpUser), static_cast<wxWindow*>(m_smtpPassword),
                              static_cast<wxWindow*>(m_smtpRemember), static_cast<wxWindow*>(m_smtpSpa)})
        control->Enable(enabling.loginWith);
    m_keepCount->Enable(enabling.keepCount);
}

void CEditMailAccountAdvancedDialog::OnSecureIncoming()
{
    m_incomingPort->ChangeValue(Number(DefaultIncomingPort(m_data.protocol, m_incomingSsl->GetValue())));
}

void CEditMailAccountAdvancedDialog::OnOk()
{
    int incomingPort = 0, outgoingPort = 0, days = 0, count = 0;
    if (!ReadIntegerField(m_incomingPort, 1, 65535, incomingPort) || !ReadIntegerField(m_outgoingPort, 1, 65535, outgoingPort) ||
        !ReadIntegerField(m_days, 1, 100, days) || !ReadIntegerField(m_keepCount, INT_MIN, INT_MAX, count))
        return;
    m_data.leaveOnServer = m_leave->GetValue();
    m_data.removeFromServer = m_remove->GetValue();
    m_data.periodToKeepMessages = days;
    m_data.useSPA = m_spa->GetValue();
    m_data.pop3UseSSL = m_incomingSsl->GetValue();
    for (int i = 0; i < 4; ++i)
        if (m_auth[i]->GetValue())
            m_data.smtpAuth = i;
    m_data.smtpUser = WxToCodePage(m_smtpUser->GetValue());
    m_data.smtpPassword = WxToCodePage(m_smtpPassword->GetValue());
    m_data.smtpRememberPassword = m_smtpRemember->GetValue();
    m_data.smtpUseSPA = m_smtpSpa->GetValue();
    m_data.smtpUseSSL = m_outgoingSsl->GetValue();
    m_data.pop3RequireTLS = m_incomingRequireTls->GetValue();
    m_data.smtpRequireTLS = m_outgoingRequireTls->GetValue();
    m_data.pop3Port = std::uint32_t(incomingPort);
    m_data.smtpPort = std::uint32_t(outgoingPort);
    m_data.keepLastNMails = m_keep->GetValue();
    m_data.lastNMails = count;
    m_data.timeout = SliderPositionToTimeout(m_timeout->GetValue());
    EndModal(wxID_OK);
}

// ---- The signature ----

CEditMailAccountSignatureDialog::CEditMailAccountSignatureDialog(wxWindow* parent, const std::string& before,
                                                                 const std::string& after)
    : wxDialog(parent, wxID_ANY, "Signature")
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(Label(this, "Text to insert &before:"), 0, wxLEFT | wxRIGHT | wxTOP, kGap);
    m_before = Edit(this, IDC_BEFORE, before, 360, wxTE_MULTILINE);
    m_before->SetMinSize(wxSize(360, 90));
    all->Add(m_before, 1, wxEXPAND | wxALL, kGap);
    all->Add(Label(this, "Text to insert &after:"), 0, wxLEFT | wxRIGHT, kGap);
    m_after = Edit(this, IDC_AFTER, after, 360, wxTE_MULTILINE);
    m_after->SetMinSize(wxSize(360, 90));
    all->Add(m_after, 1, wxEXPAND | wxALL, kGap);
    all->Add(NewOkCancelRow(this, IDC_HELP), 0, wxALIGN_RIGHT | wxALL, kGap);
    SetSizerAndFit(all);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowAccountHelp(); }, IDC_HELP);
    CentreOnParent();
}

std::string CEditMailAccountSignatureDialog::GetBefore() const { return WxToCodePage(m_before->GetValue()); }
std::string CEditMailAccountSignatureDialog::GetAfter() const { return WxToCodePage(m_after->GetValue()); }

int EditMailAccountInDialog(CMailAccount& account, const std::vector<const CMailAccount*>& accounts, wxWindow* parent)
{
    CEditMailAccountDialog dialog(parent, CopyAccountIntoDialog(account), accounts, &account);
    const int result = dialog.ShowModal();
    if (result == wxID_OK)
        CopyDialogIntoAccount(dialog.Data(), account);
    return result == wxID_OK ? wxID_OK : wxID_CANCEL;
}
