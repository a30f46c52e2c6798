#pragma once
// "Choose Newsgroup(s) To Subscribe To...": the newsgroups of one news account in a virtual list
// filtered by a find text, the chosen ones in a list beside it; and the New Newsgroup command,
// which makes a newsgroup item of each chosen group.

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/imaglist.h>

#include "deliveries_news/NewsgroupsChooser.h"

class CCollectionData;
class CMainFrame;
class CNewsgroupsListCtrl;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

class CNewsgroupsNewDlg : public wxDialog
{
public:
    enum {
        IDD = 1304,
        IDC_LIST = 1001,
        IDC_ACCOUNT = 1004,
        IDC_RESET = 1019,
        IDC_SUBSCRIBE = 1029,
        IDC_FIND = 1032,
        IDC_DESCRIPTION = 1033,
        IDC_IN_DESCRIPTIONS = 1034,
        IDC_CHOSEN = 1035,
        IDC_UNSUBSCRIBE = 1037,
    };

    // account: the one to select first; chosenText: its initially chosen newsgroups.
    CNewsgroupsNewDlg(wxWindow* parent, const std::string& account, const std::string& chosenText = std::string());
    // forPosting: the post-to flavour (its texts, the category tabs, subscribed groups first).
    CNewsgroupsNewDlg(wxWindow* parent, const std::string& account, const std::string& chosenText, bool forPosting);
    ~CNewsgroupsNewDlg() override;

    // After OK: the account, the chosen names joined by "," and the chosen entries (they live as
    // long as the dialog).
    const std::string& ChosenAccount() const { return m_account; }
    const std::string& ChosenText() const { return m_chosenText; }
    const std::vector<CNewsgroupsListFileData*>& ChosenEntries() const { return m_entries; }

    CNewsgroupsChooser& Chooser() { return m_chooser; }
    // Puts text into "Find what:" before the dialog opens.
    void SetFindText(const std::string& text);

private:
    // The steps of the constructor: the controls by area, the accounts, the handlers.
    wxSizer* AddFindAndList(bool forPosting);
    wxSizer* AddChosenColumn(wxSizer* left, bool forPosting);
    wxSizer* AddBottomRow(bool forPosting);
    void OpenAccounts(const std::string& account, const std::string& chosenText);
    void BindEvents(int helpTopic);
    void OnListChange(wxListEvent& event);
    void ShowLists();
    void UpdateControls();
    void OnFindChanged();
    void OnInDescriptions();
    void OnAccountChanged();
    void OnResetList();
    void OnSubscribe();
    void OnUnsubscribe();
    void OnOk();

    CNewsgroupsChooser m_chooser;
    std::string m_account;
    std::string m_chosenText;
    std::vector<CNewsgroupsListFileData*> m_entries;
    wxImageList m_icons;

    wxChoice* m_accounts = nullptr;
    wxTextCtrl* m_find = nullptr;
    wxCheckBox* m_inDescriptions = nullptr;
    CNewsgroupsListCtrl* m_list = nullptr;
    wxStaticText* m_description = nullptr;
    wxButton* m_subscribe = nullptr;
    wxListBox* m_chosen = nullptr;
    wxButton* m_unsubscribe = nullptr;
    wxButton* m_reset = nullptr;
    wxButton* m_ok = nullptr;
    class wxNotebook* m_tabs = nullptr;
};

// "Choose Newsgroup(s) To Post To...": the account and the newsgroups an article is posted to;
// the tabs "Unsubscribed", "Subscribed" and "All" pick the groups shown.
class CNewsgroupsArticleDlg : public CNewsgroupsNewDlg
{
public:
    enum { IDD = 1314, IDC_TABS = 1303 };
    CNewsgroupsArticleDlg(wxWindow* parent, const std::string& account, const std::string& newsgroups)
        : CNewsgroupsNewDlg(parent, account, newsgroups, true)
    {
    }
};

// Runs the post-to chooser; true on OK with an account and newsgroups, which come back in the two
// texts (the newsgroups joined by ",").
bool ChooseNewsgroupsToPostTo(wxWindow* parent, std::string& account, std::string& newsgroups);

// Whether New Newsgroup and New News Article may put items into the topic: not a calendar, a
// calendar topic, a Recycle Bin, a folder link or a form-like item, and not read-only.
bool CanInsertNewsgroupInto(CCollectionData* topic);
// New Newsgroup (1486) in the main window; ensureAccounts offers to set up accounts when there
// are none and answers whether there are some.
void InstallNewNewsgroupCommand(CMainFrame& frame, bool (*ensureAccounts)(CMainFrame&));
// The post-to chooser of new articles (DeliveriesNewsHost().postTo).
void InstallNewsPostToChooser();
// The subscription a news link offers: the same dialog over the topic that takes new items.
void InstallNewsSubscriptions();
