/*
 * Provides the options page for e-mail accounts and the dialog that picks sources for an import.
 * The page edits a working list, m_list, which is loaded from g_pMailAccounts in the constructor
 * and written back only in OnOK. Each button handler first asks MayChange, then changes m_list and
 * calls ShowLines, which rebuilds the list box and the state of the buttons. Applying changes is
 * refused while a mail transfer runs, but the working list stays as it is, so the user can try
 * again.
 */
#include "mail_protocols/ui/IMailPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/Closing.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailAccountEditing.h"
#include "mail_protocols/MailAccountsList.h"
#include "mail_protocols/ui/MailAccountDlg.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kHelpTopic = 210;
constexpr int kStartHelpTopic = 214;

// Mail belongs to the first running instance of the program.
bool IsMailAvailable()
{
    // Without an application object mail counts as available.
    const CApp* app = GetApp();
    return !app || app->State().firstInstance;
}

bool IsMailTransferRunning() { return AppHost().mailAtExit.Get().IsMailTransferRunning(); }

class CIMailPage : public COptionsPage
{
public:
    enum {
        IDD = 1193, IDC_TIP = 1052, IDC_LIST = 1203, IDC_ADD = 526, IDC_DELETE = 1130, IDC_PROPERTIES = 1132,
        IDC_SET_DEFAULT = 1131, IDC_IMPORT = 1133
    };

    explicit CIMailPage(wxWindow* parent) : COptionsPage(parent, IDD, "E-mail Accounts"), m_tipBox(this, IDC_TIP)
    {
        // Holds until OnSetActive puts kHelpTopic in its place.
        SetHelpTopic(kStartHelpTopic);
        auto* all = new wxBoxSizer(wxVERTICAL);
        // The explanatory text, its button names in bold.
        AddBoldWordLines(this, all,
                         {
                             {"Click ", "Add", " to set up a new e-mail account, or"},
                             {"", "Import Settings...", " to take the accounts of other mail programs."},
                             {"Select an account and click ", "Properties", " to change it,"},
                             {"or remove it with ", "Delete.", ""},
                             {"", "Set As Default", " makes it the account outgoing e-mail is sent from."},
                         },
                         kGap);
        auto* middle = new wxBoxSizer(wxHORIZONTAL);
        m_listBox = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(240, 160), 0, nullptr, wxLB_SINGLE);
        middle->Add(m_listBox, 1, wxEXPAND | wxALL, kGap);
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        for (auto [id, text] : {std::pair<int, const char*>{IDC_ADD, "&Add ..."}, {IDC_DELETE, "&Delete"},
                                {IDC_PROPERTIES, "&Properties ..."}, {IDC_SET_DEFAULT, "&Set as Default"},
                                {IDC_IMPORT, "&Import Settings..."}})
            buttons->Add(new wxButton(this, id, text), 0, wxEXPAND | wxBOTTOM, kGap);
        middle->Add(buttons, 0, wxALL, kGap);
        all->Add(middle, 1, wxEXPAND);
        // The size is fixed, so a tip of another length does not shift the layout.
        all->Add(new wxStaticText(this, IDC_TIP, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 56),
                                  wxST_NO_AUTORESIZE),
                 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(all);

        m_list.LoadFrom(g_pMailAccounts);
        // Must follow the creation of the list box and the buttons, because ShowLines ends in
        // ApplyButtonRule, which looks them up. An empty list passes -1, for no selection.
        ShowLines(m_list.IsEmpty() ? -1 : 0);

        // Fires only for the user's own selections; SetSelection sends no event, which is why
        // ShowLines applies the rule itself.
        m_listBox->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ApplyButtonRule(); });
        m_listBox->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnProperties(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProperties(); }, IDC_PROPERTIES);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetDefault(); }, IDC_SET_DEFAULT);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, IDC_IMPORT);

        m_tipBox.SetTip(IDC_LIST, "A list of your e-mail accounts. Double-click on the account name to modify it's properties");
        m_tipBox.SetTip(IDC_ADD, "Click this button to add a new e-mail account");
        m_tipBox.SetTip(IDC_DELETE, "Select an account in the list and click this button to delete it.");
        m_tipBox.SetTip(IDC_PROPERTIES, "Select an account in the list and click this button to edit the account's properties.");
        m_tipBox.SetTip(IDC_SET_DEFAULT, "Click this button to set the selected account as Default. Outgoing e-mail "
                                         "messages will be sent from this account");
        m_tipBox.SetTip(IDC_IMPORT, "Import e-mail settings from other programs - Outlook, Outlook Express, Windows "
                                    "Messaging, Netscape");
        m_tipBox.Attach();
    }

    void OnSetActive() override { SetHelpTopic(kHelpTopic); }

    // The live accounts take the copies; not while mail is moving, which the box says.
    bool OnValidate() override { return MayApply(); }
    bool OnOK() override
    {
        if (!m_list.IsChanged())
            return true;
        // Asked again although OnValidate did so, as a transfer may have started in between. An
        // unchanged list has already returned above and touches no live account.
        if (!MayApply())
            return false;
        m_list.ApplyTo(g_pMailAccounts);
        return true;
    }

private:
    // Refuses only when both hold: there are changes and a transfer is running. An unchanged list
    // passes even during a transfer, without a message.
    bool MayApply() const
    {
        if (!m_list.IsChanged() || !IsMailTransferRunning())
            return true;
        SafeMessageBox(std::string(kTransferRunningMessage) +
                           "\nYour changes of the accounts are kept: press OK again once it has ended, or Cancel "
                           "to drop them.",
                       Msg::Ok | Msg::IconExclamation);
        return false;
    }

    // The page uses -1 for no line, and the handlers test for a negative value.
    int Selection() const
    {
        const int line = m_listBox->GetSelection();
        return line == wxNOT_FOUND ? -1 : line;
    }

    // Set replaces all lines and drops the selection, so the caller passes the line to select. A
    // value outside the list selects nothing: with three lines, 0 to 2 are valid, and both -1 and
    // 3 leave the box without a selection.
    void ShowLines(int select)
    {
        wxArrayString lines;
        for (int i = 0; i < m_list.GetLineCount(); ++i)
            lines.Add(CodePageToWx(m_list.GetLineText(i)));
        m_listBox->Set(lines);
        if (select >= 0 && select < m_list.GetLineCount())
            m_listBox->SetSelection(select);
        // Comes after the selection, which the rule reads.
        ApplyButtonRule();
    }

    // Add and Import are not switched here; like the other changes they are checked by MayChange
    // when clicked.
    void ApplyButtonRule()
    {
        const CAccountsPageButtons buttons = AccountsPageButtons(m_list, Selection());
        m_listBox->Enable(buttons.list);
        FindWindow(IDC_DELETE)->Enable(buttons.remove);
        FindWindow(IDC_PROPERTIES)->Enable(buttons.properties);
        FindWindow(IDC_SET_DEFAULT)->Enable(buttons.setDefault);
    }

    // Asked at each click, since a transfer can start or end while the page is open. An empty
    // refusal text means that the change is allowed; otherwise the text is shown as the reason.
    bool MayChange() const
    {
        const std::string refusal = AccountsChangeRefusal(IsMailAvailable(), IsMailTransferRunning());
        if (refusal.empty())
            return true;
        SafeMessageBox(refusal, Msg::Ok | Msg::IconExclamation);
        return false;
    }

    void OnAdd()
    {
        if (!MayChange())
            return;
        // The new account stays outside m_list until the dialog is confirmed; on a cancel the
        // unique_ptr deletes it and the list remains unchanged.
        auto account = std::make_unique<CMailAccount>();
        if (EditMailAccountInDialog(*account, m_list.GetAccounts(), this) != wxID_OK)
            return;
        ShowLines(m_list.Add(std::move(account)));
    }

    void OnDelete()
    {
        if (!MayChange())
            return;
        const int line = Selection();
        if (line < 0)
            return;
        LogUserAction("Delete mail account");
        if (SafeMessageBox("Delete an e-mail account?", Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        // Delete returns the line to select next. A negative value means there is none, and the
        // keyboard focus then goes to Add.
        const int next = m_list.Delete(line);
        ShowLines(next);
        if (next < 0)
            FindWindow(IDC_ADD)->SetFocus();
    }

    void OnProperties()
    {
        if (!MayChange())
            return;
        const int line = Selection();
        CMailAccount* account = m_list.GetLineAccount(line);
        // The account is tested, not the line: without a selection, GetLineAccount is called with
        // -1.
        if (!account)
            return;
        if (EditMailAccountInDialog(*account, m_list.GetAccounts(), this) != wxID_OK)
            return;
        // The dialog edited the account in place, behind the back of m_list. Without this mark
        // OnOK could take the list for unchanged and skip ApplyTo.
        m_list.MarkChanged();
        ShowLines(line);
    }

    void OnSetDefault()
    {
        if (!MayChange())
            return;
        const int line = Selection();
        // Where SetDefault reports false, the lines are left as they are.
        if (!m_list.SetDefault(line))
            return;
        ShowLines(line);
        m_listBox->SetFocus();
    }

    void OnImport()
    {
        if (!MayChange())
            return;
        // Outlook, Outlook Express and Windows Messaging keep their settings in the registry
        // of another system: they offer nothing here.
        std::array<CImportedAccounts, CImportMailAccountsDialog::SourceCount> found;
        // Only this source is searched. The other entries stay empty, so their boxes in the dialog
        // are disabled.
        found[CImportMailAccountsDialog::Netscape] = FindNetscapeSourceAccounts();
        bool offered[CImportMailAccountsDialog::SourceCount];
        for (int i = 0; i < CImportMailAccountsDialog::SourceCount; ++i)
            offered[i] = !found[size_t(i)].empty();
        CImportMailAccountsDialog dialog(this, offered);
        if (dialog.ShowModal() != wxID_OK)
            return;
        // Stays -1 when nothing was chosen, and the list box is then not rebuilt.
        int last = -1;
        for (int i = 0; i < CImportMailAccountsDialog::SourceCount; ++i) {
            if (!dialog.IsChosen(CImportMailAccountsDialog::Source(i)))
                continue;
            for (std::unique_ptr<CMailAccount>& account : found[size_t(i)]) {
                // Done one account at a time, just before it is added, so the name is also
                // compared with those imported earlier in this loop. Two imported accounts of the
                // same name would collide if all names were settled first.
                account->m_strName = MakeUniqueAccountName(account.get(), m_list.GetAccounts(), account->m_strName);
                last = m_list.Add(std::move(account));
            }
        }
        if (last >= 0)
            ShowLines(last);
    }

    CTipBoxHelper m_tipBox;
    CMailAccountsWorkingList m_list;
    wxListBox* m_listBox;
};

} // namespace

// offered must have SourceCount entries, as an array parameter is only a pointer and its length is
// not checked.
CImportMailAccountsDialog::CImportMailAccountsDialog(wxWindow* parent, const bool offered[SourceCount])
    : wxDialog(parent, wxID_ANY, "Import E-mail Accounts")
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(new wxStaticText(this, wxID_ANY, "Import e-mail account settings from:"), 0, wxALL, kGap);
    const struct {
        Source source;
        int id;
        const char* text;
    } boxes[] = {
        {Outlook, IDC_OUTLOOK, "Microsoft &Outlook 97/98/2000/2002/XP"},
        {OutlookExpress, IDC_OUTLOOK_EXPRESS, "Microsoft Outlook E&xpress 4/5"},
        {WindowsMessaging, IDC_WINDOWS_MESSAGING, "&Windows Messaging"},
        {Netscape, IDC_NETSCAPE, "&Netscape Messenger 4"},
    };
    for (const auto& box : boxes) {
        // Stored by source and not by position in the table, so the table's order decides only how
        // the boxes are laid out. Each source needs an entry, because IsChosen uses its box
        // without a null test.
        m_boxes[box.source] = new wxCheckBox(this, box.id, box.text);
        m_boxes[box.source]->Enable(offered[box.source]);
        all->Add(m_boxes[box.source], 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
    }
    auto* where = new wxStaticText(this, wxID_ANY,
                                   "Netscape Messenger 4 settings are read from ~/.netscape/preferences.js, and "
                                   "Thunderbird's from the profiles in ~/.thunderbird.");
    where->Wrap(340);
    all->Add(where, 0, wxALL, kGap);
    all->Add(new wxStaticText(this, wxID_ANY, "This will import e-mail settings only - not messages"), 0, wxALL, kGap);
    all->Add(NewOkCancelRow(this, IDC_HELP), 0, wxALIGN_RIGHT | wxALL, kGap);
    SetSizerAndFit(all);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, IDC_HELP);
    CentreOnParent();
}

bool CImportMailAccountsDialog::IsChosen(Source source) const
{
    // A disabled box does not count, whatever its check mark says.
    return m_boxes[source]->IsEnabled() && m_boxes[source]->GetValue();
}

void RegisterAccountsOptionsPage()
{
    // CIMailPage is local to this file, so other code gets the page only through this factory. The
    // parent window owns the page it returns.
    RegisterOptionsPage(kEMailAccountsPage, [](wxWindow* parent) { return new CIMailPage(parent); });
}
