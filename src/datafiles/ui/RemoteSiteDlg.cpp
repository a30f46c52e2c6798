/*
 * Runs two dialogs: a browser that picks a file on an FTP or HTTP site and writes it to a
 * CRemoteFile record, and a timed question whether to synchronize now or some minutes later. In
 * the browser, values move between the record, the members and the controls: DoModal loads them in
 * that order, and ReadControls brings the user's edits back before they are used. OnConnect opens
 * the FTP session that fills the list, and OnOk checks the values and writes the record.
 * AskSyncNow wraps the question and turns its answer into a time.
 */
#include "datafiles/ui/RemoteSiteDlg.h"
#include "datafiles/ui/RemoteTransferDlg.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>

#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteSites.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

// User-interface thread only.
std::function<void(CFileFromRemoteSiteDlg&)> g_siteShowHook;
std::function<void(CRemoteSyncConfirmation&)> g_syncShowHook;
// Read once, when DoModal starts the timer, so a change does not affect a question already on
// screen.
std::atomic<int> g_syncTimeoutMs{30000};
int g_lastSyncMinutes = 5; // for the rest of the run

// Kept as each row's item data; the list handlers decide by it, not by the row's text or icon.
enum ListItemKind : long { ITEM_FILE = 0, ITEM_FOLDER = 1, ITEM_UP = 2 };

std::string Text(const wxTextCtrl* control) { return WxToCodePage(control->GetValue()); }

wxString TimeText(uint32_t seconds)
{
    return wxDateTime(time_t(seconds)).Format("%x %X");
}

} // namespace

// ---- The site browser ----

CFileFromRemoteSiteDlg::CFileFromRemoteSiteDlg(wxWindow* parent)
    : wxDialog(parent, IDD, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    BuildControls();
}

// The password is wiped explicitly because freeing a string does not clear its memory.
CFileFromRemoteSiteDlg::~CFileFromRemoteSiteDlg() { WipeSecret(m_strPassword); }

void CFileFromRemoteSiteDlg::SetShowHook(std::function<void(CFileFromRemoteSiteDlg&)> hook)
{
    g_siteShowHook = std::move(hook);
}

void CFileFromRemoteSiteDlg::BuildControls()
{
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    auto label = [&](int id, const char* text) {
        auto* l = new wxStaticText(this, id, text);
        l->SetFont(bold);
        return l;
    };
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts the group; the HTTP button created next joins it, which makes the two
    // exclusive.
    m_ftpSite = new wxRadioButton(this, IDC_FTP_SITE, "FTP Site", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_httpSite = new wxRadioButton(this, IDC_HTTP_SITE, "HTTP Site");
    MakeLabelBold(m_ftpSite);
    MakeLabelBold(m_httpSite);
    kinds->Add(m_ftpSite, 0, wxRIGHT, 12);
    kinds->Add(m_httpSite);
    left->Add(kinds, 0, wxALL, 4);
    left->Add(label(1650, "Server:"), 0, wxLEFT | wxTOP, 4);
    m_ctlServer = new wxComboBox(this, IDC_SERVER, wxString(), wxDefaultPosition, wxSize(260, -1));
    left->Add(m_ctlServer, 0, wxEXPAND | wxALL, 4);
    m_btnAnonymous = new wxCheckBox(this, IDC_ANONYMOUS, "&Anonymous login");
    MakeLabelBold(m_btnAnonymous);
    left->Add(m_btnAnonymous, 0, wxALL, 4);
    left->Add(label(1651, "User ID"), 0, wxLEFT, 4);
    m_user = new wxTextCtrl(this, IDC_USER);
    left->Add(m_user, 0, wxEXPAND | wxALL, 4);
    left->Add(label(1652, "Password"), 0, wxLEFT, 4);
    m_password = new wxTextCtrl(this, IDC_PASSWORD, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    left->Add(m_password, 0, wxEXPAND | wxALL, 4);
    m_btnSavePassword = new wxCheckBox(this, IDC_SAVE_PASSWORD, "&Save password");
    MakeLabelBold(m_btnSavePassword);
    left->Add(m_btnSavePassword, 0, wxALL, 4);
    left->Add(new wxStaticText(this, IDC_EXPLAIN1, "A saved password is kept in your private store"), 0, wxLEFT, 20);
    left->Add(new wxStaticText(this, IDC_EXPLAIN2, "and never in the settings file."), 0, wxLEFT, 20);
    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portRow->Add(label(1653, "Port"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_port = new wxTextCtrl(this, IDC_PORT, "21", wxDefaultPosition, wxSize(70, -1));
    portRow->Add(m_port, 0, wxRIGHT, 12);
    m_btnPassive = new wxCheckBox(this, IDC_PASSIVE, "Passive Mode");
    portRow->Add(m_btnPassive, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(portRow, 0, wxALL, 4);
    left->Add(label(1654, "Directory name"), 0, wxLEFT, 4);
    m_directory = new wxTextCtrl(this, IDC_DIRECTORY);
    left->Add(m_directory, 0, wxEXPAND | wxALL, 4);
    left->Add(label(1655, "File name"), 0, wxLEFT, 4);
    m_fileName = new wxTextCtrl(this, IDC_FILE_NAME);
    left->Add(m_fileName, 0, wxEXPAND | wxALL, 4);
    m_btnConnect = new wxButton(this, IDC_CONNECT, "&Connect");
    left->Add(m_btnConnect, 0, wxALL, 4);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 0, wxEXPAND | wxALL, 4);
    body->Add(new wxStaticLine(this, 1658, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND);
    m_ctlList = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(380, 300), wxLC_REPORT | wxLC_SINGLE_SEL);
    body->Add(m_ctlList, 1, wxEXPAND | wxALL, 4);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND);
    top->Add(new wxStaticLine(this, 1659), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_status = new wxStaticText(this, IDC_STATUS, wxString());
    bottom->Add(m_status, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    bottom->Add(NewOkCancelRow(this, {.okText = "&OK", .cancelText = "&Cancel", .okDefault = false}));
    AddRemoteHelpButton(this, bottom);
    top->Add(bottom, 0, wxEXPAND);
    SetSizerAndFit(top);
    SetMinSize(ConvertDialogToPixels(wxSize(286, 243)));

    m_ctlList->AppendColumn("Name", wxLIST_FORMAT_LEFT, 190);
    m_ctlList->AppendColumn("Size", wxLIST_FORMAT_RIGHT, 90);
    m_ctlList->AppendColumn("Modified", wxLIST_FORMAT_LEFT, 120);
    // The list stays disabled until OnConnect has a session to fill it from.
    m_ctlList->Disable();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConnect(); }, IDC_CONNECT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    // Cancel writes nothing to the record.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_imageList.reset();
        EndModal(wxID_CANCEL);
    }, wxID_CANCEL);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAnonymous(); }, IDC_ANONYMOUS);
    // The two ids are bound as a range, so one handler serves both buttons.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_nSiteKind = m_httpSite->GetValue() ? 1 : 0;
        ApplySiteKind();
    }, IDC_FTP_SITE, IDC_HTTP_SITE);
    m_ctlServer->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnServerChanged(); });
    // The box's index is used directly on theRemoteConnections, which holds because FillServerBox
    // adds the entries in that order.
    m_ctlServer->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        const int i = m_ctlServer->GetSelection();
        if (i >= 0 && size_t(i) < theRemoteConnections.GetSize()) ApplySite(&theRemoteConnections[size_t(i)]);
    });
    m_ctlList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        SetStatus({});
        // Only a file's name goes to the File name field; selecting a folder or the up row leaves
        // what is there.
        if (m_ctlList->GetItemData(event.GetIndex()) == ITEM_FILE)
            m_fileName->ChangeValue(m_ctlList->GetItemText(event.GetIndex()));
    });
    m_ctlList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { ActivateListItem(event.GetIndex()); });
}

// Keeps only the pointer: the record must live until the dialog is done, since DoModal reads it
// and OnOk writes it. An anonymous record loses its user ID and password at once.
void CFileFromRemoteSiteDlg::SetRemoteFile(CRemoteFile* record)
{
    m_pRemoteFile = record;
    if (record && record->m_bAnonymousLogin) {
        WipeSecret(record->m_strPassword);
        record->m_strUserID.clear();
    }
}

// Copies every control into its member; callers run it before they use the members, which
// otherwise may lag behind the user's typing.
void CFileFromRemoteSiteDlg::ReadControls()
{
    m_strServer = WxToCodePage(m_ctlServer->GetValue());
    m_strDirectory = Text(m_directory);
    m_strFileName = Text(m_fileName);
    // Wiped before the assignment, which could move to new storage and leave the old password
    // behind in memory.
    WipeSecret(m_strPassword);
    m_strPassword = Text(m_password);
    m_strUserID = Text(m_user);
    // atoi gives 0 for text that is no number. OnOk refuses that port, while OnConnect falls back
    // to 21.
    m_nPort = atoi(Text(m_port).c_str());
    m_bPassiveMode = m_btnPassive->GetValue();
    m_bAnonymousLogin = m_btnAnonymous->GetValue();
    m_bSavePassword = m_btnSavePassword->GetValue();
    m_nSiteKind = m_httpSite->GetValue() ? 1 : 0;
}

// The text goes in by ChangeValue, which sends no text event. With SetValue, the server box would
// trigger OnServerChanged, and ReadControls would then overwrite the members with fields not yet
// filled.
void CFileFromRemoteSiteDlg::ShowValues()
{
    m_ctlServer->ChangeValue(CodePageToWx(m_strServer));
    m_directory->ChangeValue(CodePageToWx(m_strDirectory));
    m_fileName->ChangeValue(CodePageToWx(m_strFileName));
    m_password->ChangeValue(CodePageToWx(m_strPassword));
    m_user->ChangeValue(CodePageToWx(m_strUserID));
    m_port->ChangeValue(std::to_string(m_nPort));
    m_btnPassive->SetValue(m_bPassiveMode);
    m_btnAnonymous->SetValue(m_bAnonymousLogin);
    m_btnSavePassword->SetValue(m_bSavePassword);
    (m_nSiteKind == 1 ? m_httpSite : m_ftpSite)->SetValue(true);
}

// Anonymous login and stored credentials exclude each other, so both the controls and the members
// are cleared. Unticking the box enables the fields again but does not bring the old text back.
// Code that sets the check box itself must call this afterwards, because SetValue sends no check
// box event.
void CFileFromRemoteSiteDlg::ApplyAnonymousRule()
{
    const bool anonymous = m_btnAnonymous->GetValue();
    if (anonymous) {
        m_btnSavePassword->SetValue(false);
        m_user->ChangeValue(wxString());
        m_password->ChangeValue(wxString());
        m_strUserID.clear();
        WipeSecret(m_strPassword);
    }
    for (int id : {int(IDC_SAVE_PASSWORD), int(IDC_PASSWORD), int(IDC_USER), int(IDC_EXPLAIN1), int(IDC_EXPLAIN2)})
        FindWindow(id)->Enable(!anonymous);
}

// Connect opens a CFtpConnection, so it and passive mode apply to FTP sites only; for HTTP the
// file is named by typing.
void CFileFromRemoteSiteDlg::ApplySiteKind()
{
    const bool ftp = m_nSiteKind == 0;
    m_btnConnect->Enable(ftp);
    m_btnPassive->Enable(ftp);
}

void CFileFromRemoteSiteDlg::OnAnonymous()
{
    ApplyAnonymousRule();
}

// Fills the login, port, folder and passive mode from a remembered site. The controls are read
// first, so the fields a site does not supply, such as the file name, keep what the user typed;
// with a null site the current values are shown again. The server box is not rewritten, because
// this also runs while the user types in it.
void CFileFromRemoteSiteDlg::ApplySite(const CRemoteConnection* site)
{
    ReadControls();
    if (site) {
        m_bAnonymousLogin = site->m_bAnonymousLogin;
        // The previous site's password goes first in every case. For a site with a user ID but no
        // saved password, the user field is filled and the password stays empty, so one site's
        // password is not carried over to another.
        WipeSecret(m_strPassword);
        if (m_bAnonymousLogin) {
            m_bSavePassword = false;
            m_strUserID.clear();
        } else {
            m_bSavePassword = site->m_bSavePassword;
            m_strUserID = site->m_strUserID;
            if (m_bSavePassword) m_strPassword = site->m_strPassword;
        }
        m_nPort = site->m_nPort;
        m_strDirectory = site->m_strDirectory;
        m_bPassiveMode = site->m_bPassiveMode;
    }
    m_btnAnonymous->SetValue(m_bAnonymousLogin);
    m_btnSavePassword->SetValue(m_bSavePassword);
    m_btnPassive->SetValue(m_bPassiveMode);
    m_user->ChangeValue(CodePageToWx(m_strUserID));
    m_password->ChangeValue(CodePageToWx(m_strPassword));
    m_directory->ChangeValue(CodePageToWx(m_strDirectory));
    m_port->ChangeValue(std::to_string(m_nPort));
    ApplyAnonymousRule();
}

void CFileFromRemoteSiteDlg::OnServerChanged()
{
    // DoModal loads the members from the record, then fills the box, and only then shows the
    // values. Without this guard, a text event from the filling would reach ReadControls and
    // replace the loaded members with the still empty controls.
    if (m_fillingServerBox) return;
    ApplySite(theRemoteConnections.Find(WxToCodePage(m_ctlServer->GetValue())));
}

// Entries keep the order of theRemoteConnections, so an index in the box is an index there too.
void CFileFromRemoteSiteDlg::FillServerBox()
{
    // Refilling the box is no edit of the server.
    m_fillingServerBox = true;
    m_ctlServer->Clear();
    for (size_t i = 0; i < theRemoteConnections.GetSize(); ++i)
        m_ctlServer->Append(CodePageToWx(theRemoteConnections[i].m_strServer));
    m_fillingServerBox = false;
}

// Works from the members, so ReadControls must have run. A site without a server name is not
// remembered.
void CFileFromRemoteSiteDlg::RememberConnection()
{
    if (m_strServer.empty()) return;
    CRemoteConnection c;
    c.m_strServer = m_strServer;
    c.m_bSavePassword = m_bSavePassword;
    c.m_strUserID = m_strUserID;
    c.m_strPassword = m_strPassword;
    c.m_bAnonymousLogin = m_bAnonymousLogin;
    c.m_strDirectory = m_strDirectory;
    c.m_nPort = m_nPort;
    c.m_bPassiveMode = m_bPassiveMode;
    if (!theRemoteConnections.Remember(c)) return;
    // Refilling clears the box, so the user's text is saved and put back, with the cursor at its
    // end.
    const wxString value = m_ctlServer->GetValue();
    FillServerBox();
    m_ctlServer->ChangeValue(value);
    m_ctlServer->SetInsertionPointEnd();
}

void CFileFromRemoteSiteDlg::SetStatus(const std::string& text) { m_status->SetLabel(CodePageToWx(text)); }

bool CFileFromRemoteSiteDlg::DoModal()
{
    SetTitle(CodePageToWx(m_strTitle));
    std::string parsedHost;
    // A save-password value of -1 hides the check box; OnOk leaves that value unchanged.
    if (m_pRemoteFile && m_pRemoteFile->m_nSavePassword == -1) m_btnSavePassword->Hide();
    CSiteAddressParts parts;
    if (m_pRemoteFile && !m_pRemoteFile->m_strURL.empty() &&
        SplitSiteAddress(m_pRemoteFile->m_strURL, m_pRemoteFile->m_nPort, parts)) {
        m_nPort = parts.port;
        m_strFileName = parts.fileName;
        parsedHost = parts.host;
        // In save mode an HTTP address cannot be the target: its file name is still offered, but
        // its server, folder and login are not loaded.
        if (!(m_bSaveMode && parts.http)) {
            m_strDirectory = parts.folder;
            m_strServer = parts.host;
            m_bAnonymousLogin = m_pRemoteFile->m_bAnonymousLogin != 0;
            if (!m_bAnonymousLogin) {
                m_strUserID = m_pRemoteFile->m_strUserID;
                m_bSavePassword = m_pRemoteFile->m_nSavePassword == 1;
                m_strPassword = m_pRemoteFile->m_strPassword;
            }
            m_nSiteKind = parts.http ? 1 : 0;
        }
    }
    if (m_pRemoteFile) m_bPassiveMode = m_pRemoteFile->m_bPassiveMode;
    // This must come after the address is loaded, because an HTTP address has just set the kind to
    // 1.
    if (m_bSaveMode || m_bFtpOnly) {
        m_httpSite->Disable();
        m_nSiteKind = 0;
    }
    m_ctlList->Disable();
    m_imageList = std::make_unique<wxImageList>(16, 16, true, 10);
    m_ctlList->SetImageList(m_imageList.get(), wxIMAGE_LIST_SMALL);
    // The box is filled before ShowValues, as clearing it would remove the server name shown
    // there.
    FillServerBox();
    ShowValues();
    ApplyAnonymousRule();
    ApplySiteKind();
    for (size_t i = 0; i < theRemoteConnections.GetSize(); ++i)
        if (theRemoteConnections[i].m_strServer == parsedHost) m_ctlServer->SetSelection(int(i));
    // SetSelection also replaces the box's text, so the server name is written once more.
    m_ctlServer->ChangeValue(CodePageToWx(m_strServer));
    // Queued so that the hook runs inside the modal loop, with the dialog already shown.
    if (g_siteShowHook)
        CallAfter([this] {
            if (g_siteShowHook) g_siteShowHook(*this);
        });
    CentreOnParent();
    return ShowModal() == wxID_OK;
}

// Works as a switch: with a session open it closes it, otherwise it connects. The site is
// remembered before the attempt, so it is kept even when connecting fails.
void CFileFromRemoteSiteDlg::OnConnect()
{
    wxBusyCursor wait;
    ReadControls();
    RememberConnection();
    if (m_pConnection) {
        m_ctlList->DeleteAllItems();
        m_ctlList->Disable();
        m_pConnection.reset();
        m_btnConnect->SetLabel("&Connect");
        // With the folder empty, the next connection starts in the folder the server gives instead
        // of the one last browsed.
        m_strDirectory.clear();
        m_directory->ChangeValue(wxString());
        return;
    }
    if (m_strServer.empty()) return;
    CRemoteAddress typed;
    // A full address typed as the server is split over the fields and replaces the login entered
    // there. An address without a user turns the login anonymous. A path of just "/" has length 1
    // and leaves the Directory name field as it is, while "/pub" replaces it.
    if (m_strServer.find("://") != std::string::npos && typed.Parse(m_strServer)) {
        m_strServer = typed.host;
        m_strUserID = typed.user;
        WipeSecret(m_strPassword);
        m_strPassword = typed.password;
        if (typed.objectPath.size() > 1) m_strDirectory = typed.objectPath;
        m_nPort = typed.port;
        m_bAnonymousLogin = m_strUserID.empty();
        ShowValues();
        ApplyAnonymousRule();
        // The parsed copy is wiped here because it is no longer needed.
        WipeSecret(typed.password);
    }
    SetStatus("Connecting to " + m_strServer);
    CRemoteLogin login;
    login.host = m_strServer;
    // The range is tested before the cast, which would wrap: 70000 would become 4464. Here 0 and
    // 70000 both give 21, and 2121 stays 2121.
    login.port = uint16_t(m_nPort > 0 && m_nPort < 65536 ? m_nPort : 21);
    if (!m_bAnonymousLogin) {
        login.user = m_strUserID;
        login.password = m_strPassword;
    }
    login.passive = m_bPassiveMode;
    login.proxy = DataFilesHost().remoteTransfers.Get().GetFtpProxy();
    // Kept local until Connect succeeds, so a set m_pConnection means a session was opened; a
    // failed one is destroyed on return.
    auto connection = std::make_unique<CFtpConnection>();
    if (!connection->Connect(login)) {
        FoundationHost().messages.Get().ShowMessage(connection->GetError(), Msg::Ok | Msg::IconExclamation);
        SetStatus({});
        return;
    }
    m_pConnection = std::move(connection);
    m_ctlList->Enable();
    // The result is not checked. The folder is read back from the connection, so the field and the
    // list below follow the connection's folder even if the typed one was refused.
    if (!m_strDirectory.empty()) m_pConnection->SetCurrentFolder(m_strDirectory);
    m_strDirectory = m_pConnection->GetCurrentFolder();
    m_directory->ChangeValue(CodePageToWx(m_strDirectory));
    m_btnConnect->SetLabel("&Close");
    FillList();
    SetStatus({});
}

// Rebuilds the rows from the connection's current folder, so m_pConnection must be set. Icons are
// found by the order they are added in: 0 folder, 1 file, 2 up.
void CFileFromRemoteSiteDlg::FillList()
{
    m_ctlList->DeleteAllItems();
    m_imageList->RemoveAll();
    m_imageList->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    m_imageList->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(16, 16)));
    long row = 0;
    // The root, "/" or empty, has no parent and gets no up row; "/pub" gets one.
    if (m_strDirectory.size() >= 2) {
        m_imageList->Add(wxArtProvider::GetBitmap(wxART_GO_DIR_UP, wxART_OTHER, wxSize(16, 16)));
        m_ctlList->InsertItem(row, ". .          ", 2);
        m_ctlList->SetItemData(row, ITEM_UP);
        ++row;
    }
    std::vector<CRemoteEntry> entries;
    // On failure the up row is already in place, so the user can still leave a folder that cannot
    // be listed.
    if (!m_pConnection->ListFolder(m_pConnection->GetCurrentFolder(), entries)) {
        FoundationHost().messages.Get().ShowMessage(m_pConnection->GetError(), Msg::Ok | Msg::IconExclamation);
        return;
    }
    // Folders first, each kind in the listing's order.
    std::stable_partition(entries.begin(), entries.end(), [](const CRemoteEntry& e) { return e.isFolder; });
    for (const CRemoteEntry& e : entries) {
        const long item = m_ctlList->InsertItem(row++, CodePageToWx(e.name), e.isFolder ? 0 : 1);
        m_ctlList->SetItemData(item, e.isFolder ? ITEM_FOLDER : ITEM_FILE);
        m_ctlList->SetItem(item, 1, e.isFolder ? wxString("<DIR>") : CodePageToWx(GroupDigits(e.size)));
        m_ctlList->SetItem(item, 2, TimeText(e.modified));
    }
}

// Asks the connection first and refills only on success; after a refusal the list and the
// Directory name field stay as they were.
void CFileFromRemoteSiteDlg::ChangeFolder(const std::string& folder)
{
    if (!m_pConnection) return;
    if (!m_pConnection->SetCurrentFolder(folder)) {
        FoundationHost().messages.Get().ShowMessage(m_pConnection->GetError().empty() ? "Can't open the directory"
                                                                        : m_pConnection->GetError(),
                                     Msg::Ok | Msg::IconExclamation);
        return;
    }
    m_strDirectory = m_pConnection->GetCurrentFolder();
    m_directory->ChangeValue(CodePageToWx(m_strDirectory));
    FillList();
}

// Opening a file row is the same as choosing it and pressing OK; the other rows change the folder.
void CFileFromRemoteSiteDlg::ActivateListItem(long item)
{
    SetStatus({});
    if (item < 0 || item >= m_ctlList->GetItemCount()) return;
    const long kind = long(m_ctlList->GetItemData(item));
    const std::string name = WxToCodePage(m_ctlList->GetItemText(item));
    // The starting folder comes from the text field, so a path the user has edited counts, not
    // just the one last listed.
    m_strDirectory = Text(m_directory);
    if (kind == ITEM_UP) {
        ChangeFolder(ParentSiteFolder(m_strDirectory));
    } else if (kind == ITEM_FOLDER) {
        // The root is treated as empty before the slash is added: "/" and "pub" give "/pub" rather
        // than "//pub", and "/pub" and "new" give "/pub/new".
        ChangeFolder((m_strDirectory == "/" ? std::string() : m_strDirectory) + "/" + name);
    } else {
        m_fileName->ChangeValue(CodePageToWx(name));
        OnOk();
    }
}

// Returns true only once the record is written and the dialog is ending. Each refusal comes before
// the first write to the record, so a refused OK leaves both the record and the dialog as they
// were.
bool CFileFromRemoteSiteDlg::OnOk()
{
    ReadControls();
    auto refuse = [](const char* text) {
        FoundationHost().messages.Get().ShowMessage(text, Msg::Ok | Msg::IconExclamation);
        return false;
    };
    if (m_strServer.empty()) return refuse("Please, specify server name");
    if (m_strFileName.empty()) return refuse("Please, specify file name");
    if (!m_bAnonymousLogin && m_strUserID.empty()) return refuse("Please specify User ID");
    if (m_nPort < 1 || m_nPort > 65535) return refuse("Please specify a port from 1 to 65535");
    if (!m_pRemoteFile) return false;
    CRemoteFile& record = *m_pRemoteFile;
    record.m_strURL =
        ComposeSiteAddress(m_nSiteKind == 1, m_strServer, m_nPort, m_strDirectory, m_strFileName, m_strDefaultExt);
    record.m_bAnonymousLogin = m_bAnonymousLogin;
    record.m_nPort = uint16_t(m_nPort > 0 && m_nPort < 65536 ? m_nPort : 21);
    record.m_bPassiveMode = m_bPassiveMode;
    // The old password goes before the login is chosen, so an anonymous record ends up without
    // one.
    WipeSecret(record.m_strPassword);
    if (m_bAnonymousLogin) {
        record.m_strUserID.clear();
    } else {
        record.m_strUserID = m_strUserID;
        record.m_strPassword = m_strPassword;
        // The password now comes from this dialog, so the record no longer marks it as read from a
        // file.
        record.m_bPasswordFromFile = false;
        // A value of -1 means the check box was hidden, so there is no answer to store.
        if (record.m_nSavePassword != -1) record.m_nSavePassword = m_bSavePassword ? 1 : 0;
    }
    m_imageList.reset();
    RememberConnection();
    record.m_bConfirmed = 1;
    EndModal(wxID_OK);
    return true;
}

// ---- The automatic synchronisation question ----

CRemoteSyncConfirmation::CRemoteSyncConfirmation(wxWindow* parent, const std::string& name,
                                                 const std::string& location, int minutes)
    : wxDialog(parent, IDD, "Workgroup Synchronization"), m_nMinutes(minutes), m_timer(this, 1)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, IDC_TEXT, CodePageToWx(FormatSyncQuestion(name, location)));
    text->Wrap(360);
    top->Add(text, 0, wxALL, 10);
    m_now = new wxRadioButton(this, IDC_NOW, "Synchronize now", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    top->Add(m_now, 0, wxLEFT | wxRIGHT, 10);
    auto* later = new wxBoxSizer(wxHORIZONTAL);
    m_later = new wxRadioButton(this, IDC_LATER, "Synchronize in ");
    later->Add(m_later, 0, wxALIGN_CENTER_VERTICAL);
    m_minutes = new wxTextCtrl(this, IDC_MINUTES, std::to_string(minutes), wxDefaultPosition, wxSize(50, -1));
    later->Add(m_minutes, 0, wxLEFT | wxRIGHT, 4);
    later->Add(new wxStaticText(this, wxID_ANY, "minutes"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(later, 0, wxALL, 10);
    auto* buttons = NewOkCancelRow(this, {.okDefault = false});
    FindWindow(wxID_CANCEL)->Hide();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    m_now->SetValue(true);
    // The minutes can be edited only while the later button is chosen; Choose keeps this in step.
    m_minutes->Disable();
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Choose(0); }, IDC_NOW);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Choose(1); }, IDC_LATER);
    // Runs out only if neither radio button was clicked, as Choose stops the timer. No answer
    // therefore counts as synchronizing now.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_timer.Stop();
        m_bTimerRunning = false;
        m_nChoice = 0;
        m_now->SetValue(true);
        EndModal(wxID_OK);
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_timer.Stop();
        m_nChoice = m_later->GetValue() ? 1 : 0;
        // Text that is no number gives 0, which AskSyncNow does not accept as a delay.
        m_nMinutes = atoi(WxToCodePage(m_minutes->GetValue()).c_str());
        EndModal(wxID_OK);
    }, wxID_OK);
    CentreOnParent();
}

void CRemoteSyncConfirmation::SetShowHook(std::function<void(CRemoteSyncConfirmation&)> hook)
{
    g_syncShowHook = std::move(hook);
}

void CRemoteSyncConfirmation::SetAnswerTimeout(int milliseconds) { g_syncTimeoutMs = milliseconds; }

// The first click on either button ends the countdown for good, so the user can type the minutes
// without the dialog closing by itself.
void CRemoteSyncConfirmation::Choose(int choice)
{
    m_timer.Stop();
    m_bTimerRunning = false;
    (choice == 1 ? m_later : m_now)->SetValue(true);
    m_minutes->Enable(choice == 1);
}

// The timer starts before the loop that delivers its event, and is stopped again afterwards so
// that it cannot fire once the dialog has closed.
int CRemoteSyncConfirmation::DoModal()
{
    m_timer.StartOnce(g_syncTimeoutMs.load());
    m_bTimerRunning = true;
    if (g_syncShowHook)
        CallAfter([this] {
            if (g_syncShowHook) g_syncShowHook(*this);
        });
    const int result = ShowModal();
    m_timer.Stop();
    return result;
}

// True means synchronize now. False comes only with an accepted delay above 0, and only then is
// nextSync set: 15 minutes chosen at 10:00 gives 10:15, and 15 is offered the next time. A delay
// of 0, a timeout or another way of closing returns true and leaves nextSync alone.
bool AskSyncNow(const std::string& name, const std::string& location, CTime& nextSync)
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    CRemoteSyncConfirmation dialog(top, name, location, g_lastSyncMinutes);
    if (dialog.DoModal() == wxID_OK && dialog.m_nChoice == 1 && dialog.m_nMinutes > 0) {
        g_lastSyncMinutes = dialog.m_nMinutes;
        // Widened before multiplying, because the seconds of a very large entry, such as 40000000
        // minutes, exceed a 32-bit int.
        nextSync = CTime::GetCurrentTime() + int64_t(g_lastSyncMinutes) * 60;
        return false;
    }
    return true;
}
