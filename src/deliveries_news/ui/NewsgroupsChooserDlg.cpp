/*
 * Runs the dialog that picks newsgroups, either to subscribe to or, with forPosting, to send an
 * article to. Handlers hand each change to m_chooser; ShowLists then refills both lists from its
 * Shown and Chosen, and UpdateControls enables the buttons to match. On OK, Accept fills the
 * account, text and entries that callers read after ShowModal. The free functions below the dialog
 * turn chosen entries into newsgroup items in a topic, and install the dialog behind the host's
 * post-to and subscription interfaces and the frame's new-newsgroup command.
 */
#include "deliveries_news/ui/NewsgroupsChooserDlg.h"

#include <chrono>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/InsertCommands.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsgroupData.h"
#include "deliveries_news/NewsgroupsChooser.h"
#include "deliveries_news/ui/NewsgroupsListDownloadDlg.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"
#include "selector/ui/SelectorIcons.h"
#include "topics/Undo.h"

namespace {

constexpr int kHelpTopic = 229;
constexpr int kPostToHelpTopic = 231;
constexpr int kSubscribedImage = 70;
constexpr int kNewNewsgroupCommand = 1486;
constexpr int kUndoInsertNewsgroup = 81;

// "Loading newsgroups", while a long list is filtered; the window goes when this does.
class CProgressDlg final : public INewsgroupsProgressWindow
{
public:
    explicit CProgressDlg(wxWindow* parent)
        : m_dialog(new wxDialog(parent, 1311, "Loading newsgroups", wxDefaultPosition, wxDefaultSize, wxCAPTION))
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(m_dialog, wxID_ANY, "Loading the list of available newsgroups, please wait..."),
                    0, wxALL, 10);
        // The range of 100 lets SetPosition pass its percentage straight to the gauge.
        m_bar = new wxGauge(m_dialog, 1304, 100, wxDefaultPosition, wxSize(300, -1));
        column->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        m_dialog->SetSizerAndFit(column);
        m_dialog->CentreOnParent();
        m_dialog->Show();
        // Paints the window at once rather than at the next turn of the event loop, which a long
        // filtering would hold up.
        m_dialog->Update();
    }
    ~CProgressDlg() override
    {
        // Destroy may delay the deletion of a top-level window until idle time, so Hide takes it
        // off the screen now.
        m_dialog->Hide();
        m_dialog->Destroy();
    }
    void SetPosition(int percent) override
    {
        m_bar->SetValue(percent);
        // Repaints the bar immediately, for the same reason as in the constructor.
        m_bar->Update();
    }

private:
    wxDialog* m_dialog;
    wxGauge* m_bar;
};

} // namespace

// The shown list: the control holds only the count and asks for each cell.
class CNewsgroupsListCtrl final : public wxListView
{
public:
    CNewsgroupsListCtrl(wxWindow* parent, CNewsgroupsChooser& chooser)
        : wxListView(parent, CNewsgroupsNewDlg::IDC_LIST, wxDefaultPosition, wxSize(420, 280),
                     wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN),
          m_chooser(chooser)
    {
        Bind(wxEVT_CHAR, &CNewsgroupsListCtrl::OnTypedChar, this);
    }
    void Reload()
    {
        const long count = long(m_chooser.Shown().size());
        // Selection belongs to row numbers, not names. It is cleared before the count changes, or
        // a selected row 3 would stay selected for whatever name now stands there.
        for (long item = GetFirstSelected(); item != -1; item = GetNextSelected(item))
            SetItemState(item, 0, wxLIST_STATE_SELECTED);
        SetItemCount(count);
        // Focus moves to the first row if there is none or it lies past the end: with focus on row
        // 50 and 10 rows left, row 0 gets it. An empty list is left without focus.
        if (count > 0 && (GetFocusedItem() < 0 || GetFocusedItem() >= count))
            SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        // The count may be unchanged while the names differ, so the visible cells are asked for
        // again.
        Refresh();
    }
    // Typing picks the next shown name that begins with what was typed (ignoring case); a pause
    // of a second starts a new text.
    void OnTypedChar(wxKeyEvent& event)
    {
        const int key = event.GetUnicodeKey();
        // Space, control characters and Ctrl or Alt combinations go on to the control's own
        // handling. Shift alone is no modifier here, so capitals are still taken as typing.
        if (event.HasModifiers() || key == WXK_NONE || key <= ' ') {
            event.Skip();
            return;
        }
        // The steady clock keeps the one-second pause right even if the system time is changed.
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastTyped > std::chrono::seconds(1))
            m_typed.clear();
        m_lastTyped = now;
        m_typed += WxToCodePage(wxString(wxUniChar(key)));
        // With row 4 focused, typing "a" searches from row 5; adding "l" in time searches for "al"
        // from the row just found, which may stay. Without focus (-1) the search starts at row 0.
        const long focused = GetFocusedItem();
        // A longer text may still fit the focused name; a new one looks from the next.
        const int start = focused < 0 ? 0 : int(m_typed.size() > 1 ? focused : focused + 1);
        // A miss leaves the selection alone but keeps m_typed, so further letters extend the
        // failed text until the pause clears it.
        const int found = m_chooser.FindTyped(m_typed, start, true);
        if (found < 0)
            return;
        // The list allows several selected rows, so the old ones are released to leave the found
        // row as the only one.
        for (long item = GetFirstSelected(); item != -1; item = GetNextSelected(item))
            Select(item, false);
        Select(found);
        Focus(found);
    }
    // Gives ascending row numbers into Shown. They hold only until the shown list changes, so they
    // must be used before the next Reload.
    std::vector<int> SelectedPositions() const
    {
        std::vector<int> positions;
        for (long item = GetFirstSelected(); item != -1; item = GetNextSelected(item)) positions.push_back(int(item));
        return positions;
    }

private:
    const CNewsgroupsListFileData* EntryAt(long item) const
    {
        // m_chooser can change Shown before Reload tells the control the new count, so a row past
        // the end must give null, which shows as an empty cell.
        const auto& shown = m_chooser.Shown();
        return item >= 0 && size_t(item) < shown.size() ? shown[size_t(item)] : nullptr;
    }
    wxString OnGetItemText(long item, long column) const override
    {
        const CNewsgroupsListFileData* entry = EntryAt(item);
        if (!entry)
            return wxString();
        return CodePageToWx(column == 0 ? entry->m_name : entry->m_description);
    }
    int OnGetItemImage(long item) const override
    {
        const CNewsgroupsListFileData* entry = EntryAt(item);
        // Index 0 is the subscribed icon, the only one put in m_icons; -1 draws none.
        return entry && entry->m_subscribed ? 0 : -1;
    }
    int OnGetItemColumnImage(long item, long column) const override { return column == 0 ? OnGetItemImage(item) : -1; }

    CNewsgroupsChooser& m_chooser;
    // Holds the letters typed so far, in the code page that FindTyped compares with; m_lastTyped
    // decides when it starts afresh.
    std::string m_typed;
    std::chrono::steady_clock::time_point m_lastTyped;
};

CNewsgroupsNewDlg::CNewsgroupsNewDlg(wxWindow* parent, const std::string& account, const std::string& chosenText)
    : CNewsgroupsNewDlg(parent, account, chosenText, false)
{
}

wxSizer* CNewsgroupsNewDlg::AddFindAndList(bool forPosting)
{
    auto* left = new wxBoxSizer(wxVERTICAL);
    if (forPosting) {
        // The tabs only choose which groups the list shows.
        m_tabs = new wxNotebook(this, CNewsgroupsArticleDlg::IDC_TABS);
        // The page index goes straight to SetCategory, so the order of these names matters: 0
        // unsubscribed, 1 subscribed, 2 all. The pages are empty and 1 high because the one list
        // sits below the tabs.
        for (const char* tab : {"Unsubscribed", "Subscribed", "All"})
            m_tabs->AddPage(new wxPanel(m_tabs, wxID_ANY, wxDefaultPosition, wxSize(-1, 1)), tab);
        // Selecting a page sends a change event; it goes unheard because BindEvents runs later.
        m_tabs->SetSelection(1);
        left->Add(m_tabs, 0, wxEXPAND | wxBOTTOM, 6);
    }
    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    findRow->Add(new wxStaticText(this, wxID_ANY, "&Find what:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_find = new wxTextCtrl(this, IDC_FIND);
    findRow->Add(m_find, 1, wxRIGHT, 8);
    m_inDescriptions = new wxCheckBox(this, IDC_IN_DESCRIPTIONS, "Find in &descriptions");
    findRow->Add(m_inDescriptions, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(findRow, 0, wxEXPAND | wxBOTTOM, 6);
    m_list = new CNewsgroupsListCtrl(this, m_chooser);
    // SetImageList leaves ownership with the dialog, whose member m_icons is; AssignImageList
    // would have the control delete it.
    m_list->SetImageList(&m_icons, wxIMAGE_LIST_SMALL);
    m_list->InsertColumn(0, "Newsgroup", wxLIST_FORMAT_LEFT, 210);
    m_list->InsertColumn(1, "Description", wxLIST_FORMAT_LEFT, 210);
    left->Add(m_list, 1, wxEXPAND | wxBOTTOM, 6);
    auto* descriptionRow = new wxBoxSizer(wxHORIZONTAL);
    descriptionRow->Add(new wxStaticText(this, wxID_ANY, "Description:"), 0, wxRIGHT, 6);
    // The fixed width with an ellipsis keeps a long description from resizing the label each time
    // the focus moves.
    m_description = new wxStaticText(this, IDC_DESCRIPTION, wxString(), wxDefaultPosition, wxSize(340, -1),
                                     wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE);
    descriptionRow->Add(m_description, 1);
    left->Add(descriptionRow, 0, wxEXPAND);

    return left;
}

// The buttons between the lists and the chosen groups' list, beside left.
wxSizer* CNewsgroupsNewDlg::AddChosenColumn(wxSizer* left, bool forPosting)
{
    auto* middle = new wxBoxSizer(wxVERTICAL);
    // Only the captions differ between the two uses; the same IDs and handlers serve both.
    m_subscribe = new wxButton(this, IDC_SUBSCRIBE, forPosting ? "&Add->" : "&Subscribe->");
    m_unsubscribe = new wxButton(this, IDC_UNSUBSCRIBE, forPosting ? "<-&Remove" : "<-&Unsubscribe");
    middle->AddStretchSpacer();
    middle->Add(m_subscribe, 0, wxEXPAND | wxBOTTOM, 6);
    middle->Add(m_unsubscribe, 0, wxEXPAND);
    middle->AddStretchSpacer();

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, forPosting ? "News&groups to post to:" : "News&groups to subscribe to:"),
               0, wxBOTTOM, 4);
    // Extended selection lets OnUnsubscribe remove several groups at once.
    m_chosen = new wxListBox(this, IDC_CHOSEN, wxDefaultPosition, wxSize(200, 280), 0, nullptr, wxLB_EXTENDED);
    right->Add(m_chosen, 1, wxEXPAND);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(left, 1, wxEXPAND | wxRIGHT, 8);
    lists->Add(middle, 0, wxEXPAND | wxRIGHT, 8);
    lists->Add(right, 0, wxEXPAND);
    return lists;
}

wxSizer* CNewsgroupsNewDlg::AddBottomRow(bool forPosting)
{
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_reset = new wxButton(this, IDC_RESET, forPosting ? "Reset &List..." : "&Reset List...");
    bottom->Add(m_reset, 0, wxRIGHT, 12);
    bottom->Add(new wxStaticText(this, wxID_ANY, "A&ccount:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_accounts = new wxChoice(this, IDC_ACCOUNT, wxDefaultPosition, wxSize(180, -1));
    bottom->Add(m_accounts, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK, "&OK");
    bottom->Add(m_ok, 0, wxRIGHT, 4);
    // wxDialog closes itself on wxID_CANCEL, so BindEvents adds no handler for this button.
    bottom->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxRIGHT, 4);
    bottom->Add(new wxButton(this, wxID_HELP, "&Help"), 0);
    return bottom;
}

void CNewsgroupsNewDlg::OpenAccounts(const std::string& account, const std::string& chosenText)
{
    // Every live account, in list order, each with its own chosen text.
    std::vector<std::string> names;
    const CNewsOptions& options = TheNewsOptions();
    // Names and choice entries are added in the options' order, so one index means the same
    // account in m_accounts, in m_chooser and in the loader's GetAccount call.
    for (int i = 0; i < options.GetAccountCount(); ++i) {
        names.push_back(options.GetAccount(i)->m_strAccountName);
        m_accounts->Append(CodePageToWx(names.back()));
    }
    m_chooser.Open(names, account, chosenText);
    // A negative index means that no account is open, and the choice then stays unselected.
    if (m_chooser.SelectedAccount() >= 0)
        m_accounts->SetSelection(m_chooser.SelectedAccount());
    m_find->ChangeValue(CodePageToWx(m_chooser.FindText()));
}

// Must run after the controls are made and filled, since it uses them all and their first values
// should not trigger the handlers. m_tabs is null when subscribing.
void CNewsgroupsNewDlg::BindEvents(int helpTopic)
{
    m_find->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFindChanged(); });
    m_inDescriptions->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnInDescriptions(); });
    m_accounts->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnAccountChanged(); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetList(); });
    m_subscribe->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSubscribe(); });
    m_unsubscribe->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUnsubscribe(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnSubscribe(); });
    m_chosen->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnUnsubscribe(); });
    m_chosen->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateControls(); });
    // The list reports selection and focus separately: selection decides the Subscribe button,
    // focus the description line.
    for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED})
        m_list->Bind(type, &CNewsgroupsNewDlg::OnListChange, this);
    // The handler doesn't skip the event, so wxDialog's own closing on OK is replaced by OnOk.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [helpTopic](wxCommandEvent&) {
        SetHelpTopic(helpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    if (m_tabs)
        m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
            // Command events travel up from child windows, so a page change from a book control
            // nested in the tabs would arrive here too and must be ignored.
            if (event.GetEventObject() != m_tabs)
                return;
            m_chooser.SetCategory(event.GetSelection());
            ShowLists();
        });
}

CNewsgroupsNewDlg::CNewsgroupsNewDlg(wxWindow* parent, const std::string& account, const std::string& chosenText,
                                     bool forPosting)
    : wxDialog(parent, forPosting ? int(CNewsgroupsArticleDlg::IDD) : int(IDD),
               forPosting ? "Choose Newsgroup(s) To Post To..." : "Choose Newsgroup(s) To Subscribe To...",
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_chooser(
          [this](int index, CNewsgroupsArray& list, bool force) {
              // An index without an account leaves the list as it was. The inner callback gives
              // LoadNewsgroupsList a way to download a fresh list, with this dialog as the parent
              // window.
              if (CNewsAccount* source = TheNewsOptions().GetAccount(index))
                  LoadNewsgroupsList(*source, list, force, [this, source](CNewsgroupsArray& fresh) {
                      return DownloadNewsgroupsList(this, *source, fresh);
                  });
          },
          true, forPosting ? 1 : 0),
      m_icons(16, 16, true, 1)
{
    const int helpTopic = forPosting ? kPostToHelpTopic : kHelpTopic;
    SetHelpTopic(helpTopic);
    // The first icon added gets index 0, the value OnGetItemImage returns.
    m_icons.Add(SelectorIconBitmap(kSubscribedImage));
    // Set before OpenAccounts, so that a long list can show its progress from the first filling
    // on. The window lasts as long as the chooser keeps the returned pointer.
    m_chooser.progressMaker = [this]() -> std::unique_ptr<INewsgroupsProgressWindow> {
        return std::make_unique<CProgressDlg>(this);
    };

    // Child windows are visited by the Tab key in the order they are created, so the order of
    // these three calls also sets the keyboard order.
    wxSizer* left = AddFindAndList(forPosting);
    wxSizer* lists = AddChosenColumn(left, forPosting);
    wxSizer* bottom = AddBottomRow(forPosting);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(lists, 1, wxEXPAND | wxALL, 8);
    column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(column);

    // The chooser must have its accounts before ShowLists reads Shown and Chosen.
    OpenAccounts(account, chosenText);
    ShowLists();
    CentreOnParent();
    m_find->SetFocus();
    BindEvents(helpTopic);
}

// Unbind finds a handler only by the same method and object that Bind was given, so these three
// events use OnListChange; a lambda could not be named again here.
CNewsgroupsNewDlg::~CNewsgroupsNewDlg()
{
    // The list reports its items' deselection while it is destroyed, after this object.
    for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED})
        m_list->Unbind(type, &CNewsgroupsNewDlg::OnListChange, this);
}

void CNewsgroupsNewDlg::OnListChange(wxListEvent& event)
{
    // Skip lets the control's own handling of the event continue.
    event.Skip();
    UpdateControls();
}

// Call this after every change to m_chooser's lists. Both selections are lost, so a handler that
// needs them reads them first.
void CNewsgroupsNewDlg::ShowLists()
{
    m_list->Reload();
    m_chosen->Freeze();
    m_chosen->Clear();
    // Rows follow the order of Chosen, and OnUnsubscribe sends row numbers back to the chooser, so
    // this box must not be sorted.
    for (const CNewsgroupsListFileData* entry : m_chooser.Chosen()) m_chosen->Append(CodePageToWx(entry->m_name));
    m_chosen->Thaw();
    UpdateControls();
}

void CNewsgroupsNewDlg::UpdateControls()
{
    // Without a focused row, GetFocusedItem gives -1 and that is what DescriptionLine receives.
    m_description->SetLabel(CodePageToWx(m_chooser.DescriptionLine(int(m_list->GetFocusedItem()))));
    wxArrayInt chosenSelected;
    m_ok->Enable(m_chosen->GetCount() > 0);
    m_subscribe->Enable(m_list->GetSelectedItemCount() > 0);
    m_reset->Enable(m_chooser.SelectedAccount() >= 0);
    // GetSelections returns the number of selected rows; the array is filled only because the call
    // requires it.
    m_unsubscribe->Enable(m_chosen->GetSelections(chosenSelected) > 0);
}

void CNewsgroupsNewDlg::SetFindText(const std::string& text)
{
    // ChangeValue sends no text event, so OnFindChanged is called by hand to apply the text.
    m_find->ChangeValue(CodePageToWx(text));
    OnFindChanged();
}

void CNewsgroupsNewDlg::OnFindChanged()
{
    // A false result leaves the lists alone, which also keeps their selections.
    if (m_chooser.SetFindText(WxToCodePage(m_find->GetValue())))
        ShowLists();
}

void CNewsgroupsNewDlg::OnInDescriptions()
{
    if (m_chooser.SetFindInDescriptions(m_inDescriptions->GetValue()))
        ShowLists();
}

void CNewsgroupsNewDlg::OnResetList()
{
    if (!m_chooser.ResetList())
        return;
    // The chooser may hold another find text after the reset, so the field is brought back in line
    // without setting off a second search.
    m_find->ChangeValue(CodePageToWx(m_chooser.FindText()));
    ShowLists();
    m_ok->SetDefault();
    m_list->SetFocus();
}

void CNewsgroupsNewDlg::OnAccountChanged()
{
    const int index = m_accounts->GetSelection();
    // Picking the account that is already open does nothing, so its find text and selections are
    // kept.
    if (index == m_chooser.SelectedAccount() || !m_chooser.ChangeAccount(index))
        return;
    // Each account has its own find text in the chooser; ChangeValue shows it without
    // OnFindChanged running and filtering again.
    m_find->ChangeValue(CodePageToWx(m_chooser.FindText()));
    ShowLists();
}

void CNewsgroupsNewDlg::OnSubscribe()
{
    // Activating a row also leads here, past the disabled state of the button, so an empty
    // selection has to be handled. The rows are read before ShowLists clears them.
    const std::vector<int> selected = m_list->SelectedPositions();
    if (selected.empty())
        return;
    m_chooser.Subscribe(selected);
    ShowLists();
    m_ok->SetDefault();
    m_list->SetFocus();
    UpdateControls();
}

void CNewsgroupsNewDlg::OnUnsubscribe()
{
    wxArrayInt selections;
    m_chosen->GetSelections(selections);
    if (selections.empty())
        return;
    m_chooser.Unsubscribe(std::vector<int>(selections.begin(), selections.end()));
    ShowLists();
    m_ok->SetDefault();
    // Focus stays on the chosen groups for further removals, and goes to the main list once none
    // are left.
    if (m_chosen->GetCount() > 0)
        m_chosen->SetFocus();
    else
        m_list->SetFocus();
    UpdateControls();
}

void CNewsgroupsNewDlg::OnOk()
{
    if (m_accounts->GetSelection() < 0 || m_accounts->GetStringSelection().empty())
        return;
    // If Accept refuses, the dialog stays open with everything as it was on screen.
    if (m_chooser.Accept(m_account, m_chosenText, m_entries))
        EndModal(wxID_OK);
}

// The two strings are both input and output: they preset the dialog, and change only when it
// returns an account and a non-empty text. On false the caller's values are untouched.
bool ChooseNewsgroupsToPostTo(wxWindow* parent, std::string& account, std::string& newsgroups)
{
    CNewsgroupsArticleDlg dialog(parent, account, newsgroups);
    if (dialog.ShowModal() != wxID_OK || dialog.ChosenAccount().empty() || dialog.ChosenText().empty())
        return false;
    account = dialog.ChosenAccount();
    newsgroups = dialog.ChosenText();
    return true;
}

// Shared by the command's enabling, the command itself and subscribing from a URL, so a new rule
// here reaches all three. A null topic is refused.
bool CanInsertNewsgroupInto(CCollectionData* topic)
{
    if (!topic || topic->AsForm())
        return false;
    const int type = topic->GetTypeCode();
    if (type == ET_CALENDAR || type == ET_CALENDAR_TOPIC || type == ET_RECYCLE_BIN || type == ET_FILE_LINK)
        return false;
    return !topic->IsReadOnly(false);
}

namespace {

// The chooser for account (empty: the first) with findText, then one newsgroup item a chosen group
// inserted into topic, collapsed, in one undo step; the items made, in their order.
std::vector<CNewsgroupData*> ChooseNewsgroupsInto(wxWindow* parent, CCollectionData* topic, const std::string& account,
                                                  const std::string& findText)
{
    CNewsgroupsNewDlg dialog(parent, account);
    // An empty text is not set, so the one OpenAccounts put in the field remains.
    if (!findText.empty())
        dialog.SetFindText(findText);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    // This refers to the dialog's own result, so the items must be made while the dialog still
    // exists.
    const auto& entries = dialog.ChosenEntries();
    const bool several = entries.size() > 1;
    // Three chosen groups give three undo records, joined here so that one undo takes them all
    // back. A single group has one record and needs no joining.
    if (several)
        BeginUndoStep();
    std::vector<CNewsgroupData*> made;
    for (const CNewsgroupsListFileData* entry : entries) {
        auto* group = new CNewsgroupData(dialog.ChosenAccount(), entry->m_name, entry->m_description);
        // The last argument is true only until a first item has been made. A result below
        // INSERT_NO_SELECTOR_ROOM ends the loop, but the items already inserted stay and are
        // returned.
        if (InsertElementHere(group, topic, made.empty()) < INSERT_NO_SELECTOR_ROOM)
            break;
        group->SetExpanded(false);
        CreateUndoRecord(group, nullptr, -1, kUndoInsertNewsgroup, false, nullptr);
        made.push_back(group);
    }
    // The loop leaves by break, not return, so a step that was begun is ended even when an
    // insertion fails.
    if (several)
        EndUndoStep();
    return made;
}

void RunNewNewsgroup(CMainFrame& frame, bool (*ensureAccounts)(CMainFrame&))
{
    LogUserAction("Create newsgroup");
    CCollectionData* topic = GetWritableInsertTopic();
    // The menu's enabling tests GetInsertTopic, but the insertion uses GetWritableInsertTopic, so
    // the test is made again on the topic really used.
    if (!CanInsertNewsgroupInto(topic)) {
        wxBell();
        return;
    }
    // Comes after the topic test, so the user isn't asked about accounts for a topic that can't
    // take a newsgroup.
    if (!ensureAccounts(frame))
        return;
    ChooseNewsgroupsInto(&frame, topic, std::string(), std::string());
}

class CNewsSubscriptionWindows final : public INewsSubscriptions
{
public:
    CNewsgroupData* SubscribeFromUrl(const std::string& account, const std::string& group) override
    {
        CCollectionData* topic = GetWritableInsertTopic();
        if (!CanInsertNewsgroupInto(topic))
            return nullptr;
        // The link's group only presets the find text; the user may pick other groups or cancel,
        // so the result has to be searched for it.
        const std::vector<CNewsgroupData*> made =
            ChooseNewsgroupsInto(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, topic, account, group);
        // The one of the link's account and group is the newsgroup found; else the first is current.
        const std::string key = MakeNewsgroupKey(account, group);
        // MatchKey returns 0 for a match, in the manner of strcmp. Null is returned when the topic
        // is refused, the dialog is cancelled or no item made has this key.
        for (CNewsgroupData* item : made)
            if (item->MatchKey(key.c_str()) == 0)
                return item;
        if (!made.empty())
            made.front()->MakeCurrent(false, false, 0);
        return nullptr;
    }
};

} // namespace

void InstallNewsPostToChooser()
{
    class CPostToChooser final : public INewsPostTo
    {
    public:
        bool ChooseNewsgroupsToPostTo(std::string& account, std::string& newsgroups) override
        {
            // The leading :: is needed, since inside this class the plain name means this
            // two-argument method and hides the free function.
            return ::ChooseNewsgroupsToPostTo(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, account, newsgroups);
        }
    };
    // Install receives the object's address, so it is static and outlives this call.
    static CPostToChooser chooser;
    DeliveriesNewsHost().postTo.Install(&chooser);
}

void InstallNewsSubscriptions()
{
    // Static for the same reason as the post-to chooser: its address stays with the host.
    static CNewsSubscriptionWindows subscriptions;
    DeliveriesNewsHost().subscriptions.Install(&subscriptions);
}

void InstallNewNewsgroupCommand(CMainFrame& frame, bool (*ensureAccounts)(CMainFrame&))
{
    // The handler holds the frame by reference, so it may run only while the frame exists;
    // ensureAccounts is copied as a plain function pointer. The second function greys the command
    // out when the current topic can't take a newsgroup.
    frame.SetCommandHandler(
        kNewNewsgroupCommand, [&frame, ensureAccounts] { RunNewNewsgroup(frame, ensureAccounts); },
        [](wxUpdateUIEvent& event) { event.Enable(CanInsertNewsgroupInto(GetInsertTopic())); });
}
