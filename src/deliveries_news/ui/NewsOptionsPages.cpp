#include "deliveries_news/ui/NewsOptionsPages.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "deliveries_news/DefaultNewsProgram.h"
#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsAccountImport.h"
#include "deliveries_news/NewsAccountsApply.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsUrl.h"
#include "deliveries_news/NewsgroupData.h"
#include "deliveries_news/ui/NewsAccountDlg.h"
#include "datafiles/FileData.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"

namespace {

constexpr int kGap = 6;
constexpr int kAccountsHelp = 228;
constexpr int kPagesHelp = 232;
constexpr int kTipId = 1052;

// News settings belong to the first running instance of the program.
bool IsOnlyInstance()
{
    const CApp* app = GetApp();
    return !app || app->State().firstInstance;
}

wxStaticText* AddTipText(wxWindow* page, wxSizer* sizer)
{
    auto* tip = new wxStaticText(page, kTipId, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(380, 56),
                                 wxST_NO_AUTORESIZE);
    sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
    return tip;
}

// "Import News Accounts": one source, offered only when it has accounts.
class CNewsImportDlg : public wxDialog
{
public:
    enum { IDD = 1305, IDC_SOURCE = 1214 };

    CNewsImportDlg(wxWindow* parent, int state) : wxDialog(parent, IDD, "Import News Accounts")
    {
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(new wxStaticText(this, wxID_ANY, "This will import News settings only - not messages"), 0, wxALL, kGap);
        m_source = new wxCheckBox(this, IDC_SOURCE, "&Thunderbird");
        m_source->Enable(state != -1);
        all->Add(m_source, 0, wxALL, kGap);
        all->Add(NewOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, kGap);
        SetSizerAndFit(all);
        SetHelpTopic(kAccountsHelp);
        CentreOnParent();
    }
    bool IsChosen() const { return m_source->IsEnabled() && m_source->GetValue(); }

private:
    wxCheckBox* m_source;
};

class CNewsPPG : public COptionsPage
{
public:
    enum {
        IDD = 1290, IDC_LIST = 1203, IDC_ADD = 526, IDC_DELETE = 1130, IDC_PROPERTIES = 1132, IDC_SET_DEFAULT = 1131,
        IDC_IMPORT = 1133, IDC_DEFAULT_PROGRAM = 1343
    };

    explicit CNewsPPG(wxWindow* parent) : COptionsPage(parent, IDD, "Internet News Accounts"), m_tipBox(this, kTipId)
    {
        m_locked = LockNewsSettings(true);
        m_copy.CopyFrom(TheNewsOptions());
        m_wasDefault = IsDefaultNewsReader();

        auto* all = new wxBoxSizer(wxVERTICAL);
        AddBoldWordLines(this, all,
                         {
                             {"Click ", "Add", " to set up a new news account, or"},
                             {"", "Import Settings...", " to take the news accounts of other programs."},
                             {"Select an account and click ", "Properties", " to change it,"},
                             {"or remove it with ", "Delete.", ""},
                             {"", "Set As Default", " makes it the account new articles are posted from."},
                         },
                         kGap);
        auto* middle = new wxBoxSizer(wxHORIZONTAL);
        m_list = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(240, 150), 0, nullptr, wxLB_SINGLE);
        middle->Add(m_list, 1, wxEXPAND | wxALL, kGap);
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        for (auto [id, text] : {std::pair<int, const char*>{IDC_ADD, "&Add..."}, {IDC_DELETE, "&Delete"},
                                {IDC_PROPERTIES, "&Properties..."}, {IDC_SET_DEFAULT, "&Set as Default"},
                                {IDC_IMPORT, "&Import Settings..."}})
            buttons->Add(new wxButton(this, id, text), 0, wxEXPAND | wxBOTTOM, kGap);
        middle->Add(buttons, 0, wxALL, kGap);
        all->Add(middle, 1, wxEXPAND);
        m_defaultProgram = AddBoldCheck(all, IDC_DEFAULT_PROGRAM, "Use Korvane as default News &program", m_wasDefault);
        m_defaultProgram->Enable(!m_wasDefault);
        AddTipText(this, all);
        SetSizerAndFit(all);

        for (int i = 0; i < m_copy.GetAccountCount(); ++i)
            m_list->Append(CodePageToWx(m_copy.GetAccount(i)->m_strAccountName));
        if (m_list->GetCount() > 0) {
            SetDefaultAccount(m_copy.GetDefaultAccountIndex());
            m_list->SetSelection(0);
        }
        UpdateButtons();

        m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
        m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnProperties(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProperties(); }, IDC_PROPERTIES);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, IDC_SET_DEFAULT);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, IDC_IMPORT);

        m_tipBox.SetTip(IDC_LIST, "List of Internet News accounts. Use double-click to edit account properties.");
        m_tipBox.SetTip(IDC_ADD, "Use this button to add new Internet News account");
        m_tipBox.SetTip(IDC_DELETE, "This button will delete selected news account. Be careful when deleting account - "
                                    "action can't be undone.");
        m_tipBox.SetTip(IDC_PROPERTIES, "Displays account properties. You can edit properties using double-click on news "
                                        "account");
        m_tipBox.SetTip(IDC_SET_DEFAULT, "Set this account as your default news account.");
        m_tipBox.SetTip(IDC_IMPORT, "Import Internet News settings other programs - Outlook, Outlook Express, etc.");
        m_tipBox.SetTip(IDC_DEFAULT_PROGRAM,
                        "Check this option if you want to use Korvane as your default News program.");
        m_tipBox.Attach();
    }

    ~CNewsPPG() override
    {
        if (m_locked)
            LockNewsSettings(false);
    }

    void OnSetActive() override { SetHelpTopic(kAccountsHelp); }

    bool OnOK() override
    {
        if (!m_locked) {
            // A news transfer ran the whole time: nothing here could be changed, nor is applied.
            SafeMessageBox("The news accounts were kept as they were: a news transfer was running while the options "
                           "were open.",
                           Msg::Ok | Msg::IconInformation);
            return true;
        }
        ApplyNewsAccountsCopy(m_copy, TheNewsOptions(), m_oldServers);
        const bool wanted = m_defaultProgram->GetValue();
        if (wanted != m_wasDefault && RegisterAsNewsClient(wanted) && wanted && IsDefaultNewsReader())
            theAppSettings.askForDefaultNewsProgram = 1;
        DeliveriesNewsHost().newsMenu.Get().BuildAccountsMenu();
        return true;
    }

private:
    bool MayEdit()
    {
        if (!IsOnlyInstance()) {
            SafeMessageBox("News parameters are not available in multiple instances of Korvane.",
                           Msg::Ok | Msg::IconExclamation);
            return false;
        }
        if (!LockNewsSettings(true)) {
            SafeMessageBox("You can't change Internet News parameters during news transfer!", Msg::Ok | Msg::IconExclamation);
            return false;
        }
        m_locked = true;
        return true;
    }

    void UpdateButtons()
    {
        const int selection = m_list->GetSelection();
        const bool selected = selection != wxNOT_FOUND;
        FindWindow(IDC_DELETE)->Enable(selected);
        FindWindow(IDC_PROPERTIES)->Enable(selected);
        const CNewsAccount* account = selected ? m_copy.GetAccount(selection) : nullptr;
        FindWindow(IDC_SET_DEFAULT)->Enable(account && !account->m_nDefault);
    }

    void SetDefaultAccount(int index)
    {
        if (index < 0 || index >= m_copy.GetAccountCount())
            return;
        for (int j = 0; j < m_copy.GetAccountCount(); ++j) {
            CNewsAccount* other = m_copy.GetAccount(j);
            if (j != index && other->m_nDefault) {
                other->m_nDefault = 0;
                m_list->SetString(unsigned(j), CodePageToWx(other->m_strAccountName));
            }
        }
        CNewsAccount* account = m_copy.GetAccount(index);
        account->m_nDefault = 1;
        m_list->SetString(unsigned(index), CodePageToWx(account->m_strAccountName + " (default)"));
    }

    // The account into the copy and the list, by the naming rule.
    void InsertAccount(std::unique_ptr<CNewsAccount> account)
    {
        const bool isDefault = account->m_nDefault != 0;
        account->m_nDefault = 0;
        const int index = m_copy.AddAccount(std::move(account));
        m_list->Insert(CodePageToWx(m_copy.GetAccount(index)->m_strAccountName), unsigned(index));
        if (m_list->GetCount() == 1 || isDefault)
            SetDefaultAccount(index);
        m_list->SetSelection(index);
        UpdateButtons();
    }

    void OnAdd()
    {
        if (!MayEdit())
            return;
        auto account = std::make_unique<CNewsAccount>();
        if (EditNewsAccount(this, *account))
            InsertAccount(std::move(account));
    }

    void OnDelete()
    {
        if (!MayEdit())
            return;
        const int selection = m_list->GetSelection();
        if (selection == wxNOT_FOUND)
            return;
        if (SafeMessageBox("Delete News account?", Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        CNewsAccount* account = m_copy.GetAccount(selection);
        m_oldServers.push_back(account->m_strNNTPServer);
        const bool wasDefault = account->m_nDefault != 0;
        m_copy.DeleteAccountAt(selection);
        m_list->Delete(unsigned(selection));
        if (wasDefault && m_copy.GetAccountCount() > 0)
            SetDefaultAccount(0);
        const int count = int(m_list->GetCount());
        if (count > 0)
            m_list->SetSelection(selection < count ? selection : count - 1);
        else
            FindWindow(IDC_ADD)->SetFocus();
        UpdateButtons();
    }

    void OnProperties()
    {
        if (!MayEdit())
            return;
        const int selection = m_list->GetSelection();
        if (selection == wxNOT_FOUND)
            return;
        CNewsAccount* account = m_copy.GetAccount(selection);
        const std::string name = account->m_strAccountName;
        const std::string server = account->m_strNNTPServer;
        if (!EditNewsAccount(this, *account))
            return;
        if (account->m_strNNTPServer != server)
            m_oldServers.push_back(server);
        if (account->m_strAccountName != name) {
            std::unique_ptr<CNewsAccount> taken = m_copy.RemoveAccountAt(selection);
            m_list->Delete(unsigned(selection));
            InsertAccount(std::move(taken));
            return;
        }
        m_list->SetString(unsigned(selection),
                          CodePageToWx(account->m_strAccountName + (account->m_nDefault ? " (default)" : "")));
        UpdateButtons();
    }

    void OnSetDefault()
    {
        if (!MayEdit())
            return;
        const int selection = m_list->GetSelection();
        SetDefaultAccount(selection);
        if (selection != wxNOT_FOUND)
            m_list->SetSelection(selection);
        UpdateButtons();
        m_list->SetFocus();
    }

    void OnImport()
    {
        if (!MayEdit())
            return;
        CImportedNewsAccounts found;
        const int state = ImportSystemNewsAccounts(found) ? 1 : -1;
        CNewsImportDlg dialog(this, state);
        if (dialog.ShowModal() != wxID_OK || !dialog.IsChosen())
            return;
        for (auto& account : found)
            InsertAccount(std::move(account));
    }

    CTipBoxHelper m_tipBox;
    CNewsOptions m_copy;
    std::vector<std::string> m_oldServers;
    bool m_locked = false;
    bool m_wasDefault = false;
    wxListBox* m_list = nullptr;
    wxCheckBox* m_defaultProgram = nullptr;
};

bool ReadNumber(wxTextCtrl* field, int least, int most, int& value) { return ReadIntegerField(field, least, most, value); }

class CNewsReceivingDlg : public COptionsPage
{
public:
    enum { IDD = 1308, IDC_PLAY = 512, IDC_SOUND = 899, IDC_BROWSE = 1129, IDC_TEST = 1130, IDC_LIMIT = 1149, IDC_MAX = 1303 };

    explicit CNewsReceivingDlg(wxWindow* parent) : COptionsPage(parent, IDD, "Receiving Options"), m_tipBox(this, kTipId)
    {
        const CNewsOptions& live = TheNewsOptions();
        auto* all = new wxBoxSizer(wxVERTICAL);
        m_play = AddBoldCheck(all, IDC_PLAY, "&Play the News notification sound.", live.m_nPlaySound != 0);
        auto* sound = new wxBoxSizer(wxHORIZONTAL);
        sound->Add(new wxStaticText(this, wxID_ANY, "Enter the wav file spec:"), 0, wxALIGN_CENTER_VERTICAL);
        m_sound = new wxTextCtrl(this, IDC_SOUND, CodePageToWx(live.m_strSound), wxDefaultPosition, wxSize(200, -1));
        sound->Add(m_sound, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
        sound->Add(new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxLEFT, kGap);
        sound->Add(new wxButton(this, IDC_TEST, "&Test"), 0, wxLEFT, kGap);
        all->Add(sound, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap * 3);
        m_limit = AddBoldCheck(all, IDC_LIMIT, "Limit the number of news messages received at one time",
                               live.m_nGetMaxHeaders != 0);
        auto* max = new wxBoxSizer(wxHORIZONTAL);
        m_max = new wxTextCtrl(this, IDC_MAX, std::to_string(live.m_nMaxHeaders), wxDefaultPosition, wxSize(70, -1));
        max->Add(m_max, 0, wxALIGN_CENTER_VERTICAL);
        auto* label = new wxStaticText(this, 1625, "maximum number of news messages");
        MakeLabelBold(label);
        max->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
        all->Add(max, 0, wxLEFT | wxRIGHT, kGap * 3);
        AddTipText(this, all);
        SetSizerAndFit(all);
        UpdateControls();
        for (wxCheckBox* box : {m_play, m_limit})
            box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (const std::string path = WxToCodePage(m_sound->GetValue()); !path.empty())
                DeliveriesNewsHost().sounds.Get().PlayWaveFile(path);
        }, IDC_TEST);
        m_tipBox.SetTip(IDC_PLAY, "Enables the News notification sound.");
        m_tipBox.SetTip(IDC_SOUND, "Enter the path of the .wav file for the News notification sound.");
        m_tipBox.SetTip(IDC_LIMIT, "Check this flag if you want to limit the number of news messages received at one "
                                   "time. If you prefer to get all messages which were posted since you last received "
                                   "messages, uncheck this flag.");
        m_tipBox.SetTip(IDC_MAX, "Enter the maximum number of news messages you would like receive at a time.");
        m_tipBox.SetTip(IDC_BROWSE, "Browse for sound file to be played when receving news.");
        m_tipBox.SetTip(IDC_TEST, "Play sound file, selected for News notification");
        m_tipBox.Attach();
    }

    void OnSetActive() override { SetHelpTopic(kPagesHelp); }

    bool OnValidate() override
    {
        int max = 0;
        return ReadNumber(m_max, 1, 65535, max);
    }
    bool OnOK() override
    {
        int max = 0;
        if (!ReadNumber(m_max, 1, 65535, max))
            return false;
        CNewsOptions& live = TheNewsOptions();
        live.m_nPlaySound = m_play->GetValue() ? 1 : 0;
        live.m_strSound = WxToCodePage(m_sound->GetValue());
        live.m_nGetMaxHeaders = m_limit->GetValue() ? 1 : 0;
        live.m_nMaxHeaders = std::uint32_t(max);
        return true;
    }

private:
    void UpdateControls()
    {
        const bool play = m_play->GetValue();
        for (int id : {int(IDC_SOUND), int(IDC_BROWSE), int(IDC_TEST)})
            FindWindow(id)->Enable(play);
        m_max->Enable(m_limit->GetValue());
    }
    void OnBrowse()
    {
        std::string chosen;
        if (DeliveriesNewsHost().sounds.Get().ChooseWaveFile(WxToCodePage(m_sound->GetValue()), chosen))
            m_sound->ChangeValue(CodePageToWx(chosen));
        m_sound->SetFocus();
    }

    CTipBoxHelper m_tipBox;
    wxCheckBox *m_play, *m_limit;
    wxTextCtrl *m_sound, *m_max;
};

class CNewsPostingDlg : public COptionsPage
{
public:
    enum { IDD = 1306, IDC_REPLY_TO = 1210, IDC_STAY = 1212 };

    explicit CNewsPostingDlg(wxWindow* parent) : COptionsPage(parent, IDD, "Posting options"), m_tipBox(this, kTipId)
    {
        const CNewsOptions& live = TheNewsOptions();
        auto* all = new wxBoxSizer(wxVERTICAL);
        m_replyTo = AddBoldCheck(all, IDC_REPLY_TO, "Show \"&Reply To\" field", live.m_nShowReplyToField != 0);
        m_stay = AddBoldCheck(all, IDC_STAY, "&Leave sent message where it is - don't move to Sent Items",
                              live.m_nAlwaysPostAndStay != 0);
        AddTipText(this, all);
        SetSizerAndFit(all);
        m_tipBox.SetTip(IDC_STAY, "Check this option to leave posted messages in their current Selector location. "
                                  "Uncheck to move posted messages into a Posted Items Topic.");
        m_tipBox.SetTip(IDC_REPLY_TO, "Check this option to add a \"Reply To\" field to every news message, for an "
                                      "address other than yours that replies should go to.");
        m_tipBox.Attach();
    }
    void OnSetActive() override { SetHelpTopic(kPagesHelp); }
    bool OnOK() override
    {
        CNewsOptions& live = TheNewsOptions();
        live.m_nShowReplyToField = m_replyTo->GetValue() ? 1 : 0;
        live.m_nAlwaysPostAndStay = m_stay->GetValue() ? 1 : 0;
        return true;
    }

private:
    CTipBoxHelper m_tipBox;
    wxCheckBox *m_replyTo, *m_stay;
};

class CNewsReplyingDlg : public COptionsPage
{
public:
    enum { IDD = 1307, IDC_MARK = 1070, IDC_INCLUDE = 1072, IDC_BEFORE = 1215, IDC_AFTER = 1002, IDC_IN_NEW = 1071 };

    explicit CNewsReplyingDlg(wxWindow* parent) : COptionsPage(parent, IDD, "Replying Options"), m_tipBox(this, kTipId)
    {
        const CNewsOptions& live = TheNewsOptions();
        auto* all = new wxBoxSizer(wxVERTICAL);
        m_mark = AddBoldCheck(all, IDC_MARK, "Mark lines in Reply with \">\"", live.m_nMarkLinesInReply != 0);
        m_include = AddBoldCheck(all, IDC_INCLUDE, "&Include original text into reply ", live.m_nIncludeOriginalText != 0);
        auto* help = new wxBoxSizer(wxHORIZONTAL);
        for (auto [id, text] : {std::pair<int, const char*>{1625, "Use"}, {1624, " @FIRST"}, {1627, " and @LAST"},
                                {1628, " for the first and last name"}, {1629, " of the author."}}) {
            auto* label = new wxStaticText(this, id, text);
            MakeLabelBold(label);
            help->Add(label, 0);
        }
        all->Add(help, 0, wxALL, kGap);
        all->Add(new wxStaticText(this, wxID_ANY, "Text to insert &before:"), 0, wxLEFT | wxRIGHT, kGap);
        m_before = new wxTextCtrl(this, IDC_BEFORE, CodePageToWx(live.m_strTextBeforeReply), wxDefaultPosition,
                                  wxSize(360, 54), wxTE_MULTILINE);
        all->Add(m_before, 0, wxEXPAND | wxALL, kGap);
        all->Add(new wxStaticText(this, wxID_ANY, "Text to insert &after:"), 0, wxLEFT | wxRIGHT, kGap);
        m_after = new wxTextCtrl(this, IDC_AFTER, CodePageToWx(live.m_strTextAfterReply), wxDefaultPosition,
                                 wxSize(360, 54), wxTE_MULTILINE);
        all->Add(m_after, 0, wxEXPAND | wxALL, kGap);
        m_inNew = AddBoldCheck(all, IDC_IN_NEW, "A&pply greeting and ending text for new messages", live.m_nTextInNew != 0);
        AddTipText(this, all);
        SetSizerAndFit(all);
        m_tipBox.SetTip(IDC_MARK, "When you reply to a message it is useful to show your new text differently from the "
                                  "text received from the other party. You can have text automatically distinguished by "
                                  "preceding it with the \">\" character by enabling this option (recommended).");
        m_tipBox.SetTip(IDC_INCLUDE, "Check this option if you wish to include the original message text into replies.");
        const char* greeting = "The greeting goes before your reply, the ending after it. @FIRST and @LAST stand for "
                               "the first and last name of the author, for example \"Hello @FIRST,\".";
        m_tipBox.SetTip(IDC_BEFORE, greeting);
        m_tipBox.SetTip(IDC_AFTER, greeting);
        m_tipBox.SetTip(IDC_IN_NEW, "Check this option to use the greeting and ending text in new messages.");
        m_tipBox.Attach();
    }
    void OnSetActive() override { SetHelpTopic(kPagesHelp); }
    bool OnOK() override
    {
        CNewsOptions& live = TheNewsOptions();
        live.m_nMarkLinesInReply = m_mark->GetValue() ? 1 : 0;
        live.m_nIncludeOriginalText = m_include->GetValue() ? 1 : 0;
        live.m_strTextBeforeReply = WxToCodePage(m_before->GetValue());
        live.m_strTextAfterReply = WxToCodePage(m_after->GetValue());
        live.m_nTextInNew = m_inNew->GetValue() ? 1 : 0;
        return true;
    }

private:
    CTipBoxHelper m_tipBox;
    wxCheckBox *m_mark, *m_include, *m_inNew;
    wxTextCtrl *m_before, *m_after;
};

// What opening a news URL asks of the windows.
class CNewsUrlWindows final : public INewsUrlUi, public INewsUrls
{
public:
    void OpenNewsUrl(const std::string& url) override
    {
        CApp* app = GetApp();
        ::OpenNewsUrl(url, *this, TheNewsOptions(), app ? app->GetRootFile() : nullptr);
    }
    void BringMainWindowToFront() override { AppHost().closing.Get().BringMainWindowToFront(); }
    void GetAllNews() override { AppHost().closing.Get().PostCommand(kGetAllCommand); }
    bool AskOkCancel(const std::string& question) override
    {
        return SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
    }
    void ShowInformation(const std::string& text) override { SafeMessageBox(text, Msg::Ok | Msg::IconInformation); }
    bool EditNewAccount(CNewsAccount& account) override
    {
        return EditNewsAccount(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, account);
    }
    CNewsgroupData* SubscribeToNewsgroup(const std::string& account, const std::string& group) override
    {
        return DeliveriesNewsHost().subscriptions.Get().SubscribeFromUrl(account, group);
    }
    void MakeCurrent(CElementData* item) override { item->MakeCurrent(false, false, 0); }

private:
    static constexpr int kGetAllCommand = 1322;
};

} // namespace

void RegisterNewsOptionsPages()
{
    RegisterOptionsPage(42, [](wxWindow* parent) { return new CNewsPPG(parent); });
    RegisterOptionsPage(43, [](wxWindow* parent) { return new CNewsReceivingDlg(parent); });
    RegisterOptionsPage(44, [](wxWindow* parent) { return new CNewsPostingDlg(parent); });
    RegisterOptionsPage(45, [](wxWindow* parent) { return new CNewsReplyingDlg(parent); });
}

void InstallNewsUrlWindows()
{
    static CNewsUrlWindows windows;
    AppHost().newsUrls.Install(&windows);
}
