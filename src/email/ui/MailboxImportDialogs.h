#pragma once
// The dialogs of the mailbox import: the source (dialog 1282: the ".dbx" store of a folder
// picked in the folder picker, Thunderbird's local folders, or a Maildir; the messaging and Eudora sources
// have no counterpart here and stay disabled) and the check-box tree of the folders to import
// (dialog 1322).

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <string>
#include <vector>

#include "email/MailboxImport.h"

class wxChoice;
class wxRadioButton;

class CImportDialog : public wxDialog
{
public:
    enum {
        IDD = 1282,
        IDC_OUTLOOK_EXPRESS = 1216,
        IDC_NETSCAPE = 1314,
        IDC_EUDORA = 1553,
        IDC_MESSAGING = 1217,
        IDC_PROFILES = 1218,
        IDC_MAILDIR = 1219,
    };
    enum Source {
        SourceNone = -1,
        SourceOutlookExpress = 0,
        SourceOutlook = 1,
        SourceEudora = 2,
        SourceNetscape = 3,
        SourceMaildir = 4,
    };

    // netscapeFolder: Thunderbird's local folders, empty when there are none.
    CImportDialog(wxWindow* parent, const std::string& netscapeFolder);
    int ShowModal() override;
    Source GetSource() const { return m_source; }
    const std::string& GetNetscapeFolder() const { return m_netscapeFolder; }

private:
    void UpdateProfiles();

    wxRadioButton* m_outlookExpress = nullptr;
    wxRadioButton* m_netscape = nullptr;
    wxRadioButton* m_eudora = nullptr;
    wxRadioButton* m_messaging = nullptr;
    wxRadioButton* m_maildir = nullptr;
    wxChoice* m_profiles = nullptr;
    std::string m_netscapeFolder;
    Source m_source = SourceNone;
};

class CMailboxesImportDlg : public wxDialog, private IMailboxTree
{
public:
    enum { IDD = 1322, IDC_TREE = 1314 };

    CMailboxesImportDlg(wxWindow* parent, CMailboxesImport& import);
    int ShowModal() override;

private:
    Item InsertItem(Item parent, const std::string& text, void* data) override;
    void SetCheck(Item item, bool checked) override;
    bool GetCheck(Item item) override;
    std::vector<Item> Children(Item parent) override;
    void* GetData(Item item) override;
    std::string GetText(Item item) override;
    void Toggle(const wxTreeItemId& id);
    Item ItemOf(const wxTreeItemId& id) const;

    CMailboxesImport& m_import;
    wxTreeCtrl* m_tree = nullptr;
    struct Entry {
        wxTreeItemId id;
        std::string text;
        void* data = nullptr;
        std::vector<Item> children;
    };
    std::vector<Entry> m_items;
};

// Dialog 1322 for import with parent; false when cancelled.
bool RunMailboxesImportDialog(wxWindow* parent, CMailboxesImport& import);
