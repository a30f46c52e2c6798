// The mailbox import's dialogs under X: the source dialog offers the local folders only when a
// profile has them; in the tree of mail boxes a click on a check box or Space toggles it, OK
// stores every mark and remembers the unchecked paths, Cancel keeps the list.
#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/treectrl.h>

#include <map>
#include <string>
#include <vector>

#include "email/ui/MailboxImportDialogs.h"
#include "support/DialogSteps.h"

namespace {

// Folders A (with B below) and C, checked unless excluded.
class CFixedFolders : public CMailboxesImport
{
public:
    using CMailboxesImport::CMailboxesImport;
    // Each item gets the address of its entry in `marks` as its data. A std::map keeps its
    // elements in place, so the addresses hold until StoreCheck uses them. Nested paths are joined
    // with "|", as in "A|B".
    void FillMailboxTree(IMailboxTree& tree) override
    {
        const IMailboxTree::Item a = tree.InsertItem(0, "A", &marks["A"]);
        const IMailboxTree::Item b = tree.InsertItem(a, "B", &marks["B"]);
        const IMailboxTree::Item c = tree.InsertItem(0, "C", &marks["C"]);
        tree.SetCheck(a, !IsExcluded("A"));
        tree.SetCheck(b, !IsExcluded("A|B"));
        tree.SetCheck(c, !IsExcluded("C"));
    }
    // The starting value -1 is neither of the values StoreCheck writes, so it shows a folder whose
    // mark was never stored.
    std::map<std::string, int> marks{{"A", -1}, {"B", -1}, {"C", -1}};

protected:
    // The cast relies on FillMailboxTree having passed pointers to int; the two must be changed
    // together.
    void StoreCheck(void* data, bool checked) override { *static_cast<int*>(data) = checked ? 1 : 0; }
};

// Walks the tree with its own stack and skips the root's text. Captions should be unique, because
// the last child is looked at first; a caption that is not found gives an invalid item.
wxTreeItemId FindItem(wxTreeCtrl* tree, const wxString& text)
{
    std::vector<wxTreeItemId> open{tree->GetRootItem()};
    while (!open.empty()) {
        const wxTreeItemId at = open.back();
        open.pop_back();
        if (at != tree->GetRootItem() && tree->GetItemText(at) == text)
            return at;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(at, cookie); child.IsOk(); child = tree->GetNextChild(at, cookie))
            open.push_back(child);
    }
    return wxTreeItemId();
}

// A point on an item's check box (drawn before its text), as the tree tells it.
std::string ClickCheckBox(wxTreeCtrl* tree, const wxString& text)
{
    // The box has no rectangle of its own to ask for, so its place is found from the label, by
    // testing points to the left of it.
    const wxTreeItemId item = FindItem(tree, text);
    wxRect label;
    tree->GetBoundingRect(item, label, true);
    const int y = label.y + label.height / 2;
    // Goes left from the label at mid-height until the tree reports the state icon. That first hit
    // is the icon's right edge, and 3 pixels more bring the click inside the box.
    for (int x = label.x; x >= 0; --x) {
        int flags = 0;
        if (tree->HitTest(wxPoint(x, y), flags) == item && (flags & wxTREE_HITTEST_ONITEMSTATEICON))
            return ClickAtPoint(tree, wxPoint(x - 3, y));
    }
    ADD_FAILURE() << "no check box before " << text;
    return std::string();
}

// A click on the text selects the item without changing its mark, which is why the keys sent after
// it act on that item.
std::string ClickText(wxTreeCtrl* tree, const wxString& text)
{
    wxRect label;
    tree->GetBoundingRect(FindItem(tree, text), label, true);
    return ClickAtPoint(tree, wxPoint(label.x + label.width / 2, label.y + label.height / 2));
}

} // namespace

// C starts unchecked. B is clicked off, C is turned on by one Space, and A gets two and ends as it
// began. OK then stores 1, 0 and 1, and the list changes from C to "A|B".
TEST(MailboxesImportDlg, ClicksAndSpaceToggleMarksAndOkRemembersTheUncheckedPaths)
{
    // The import object works on this very vector, so the result of the dialog can be read from it
    // afterwards.
    std::vector<std::string> excluded = {"C"};
    CFixedFolders folders(excluded);
    CMailboxesImportDlg dialog(nullptr, folders);
    EXPECT_EQ(dialog.GetTitle(), "Import e-mail messages");
    auto* tree = static_cast<wxTreeCtrl*>(dialog.FindWindow(CMailboxesImportDlg::IDC_TREE));
    ASSERT_NE(tree, nullptr);
    // The steps run one after another on the open dialog; the short sleeps keep a key from
    // arriving before the click or key ahead of it was handled.
    const int result = RunDialogSteps(dialog, {
        [&] { return ClickCheckBox(tree, "B"); },
        [&] { return ClickText(tree, "C") + " sleep 0.2 key space"; },
        [&] { return ClickText(tree, "A") + " sleep 0.2 key space sleep 0.2 key space"; },
        [&] { return ClickCentreOf(dialog.FindWindow(wxID_OK)); },
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(excluded, std::vector<std::string>{"A|B"});
    EXPECT_EQ(folders.marks, (std::map<std::string, int>{{"A", 1}, {"B", 0}, {"C", 1}}));
}

// The entry "kept" matches no folder in the tree, so rebuilding the list from the tree would lose
// it; after Cancel it must still be there.
TEST(MailboxesImportDlg, CancelKeepsTheListAndStoresNoMark)
{
    std::vector<std::string> excluded = {"A|B", "kept"};
    CFixedFolders folders(excluded);
    CMailboxesImportDlg dialog(nullptr, folders);
    auto* tree = static_cast<wxTreeCtrl*>(dialog.FindWindow(CMailboxesImportDlg::IDC_TREE));
    // A is toggled first so that there is a change for Cancel to throw away.
    const int result = RunDialogSteps(dialog, {
        [&] { return ClickCheckBox(tree, "A"); },
        [&] { return ClickCentreOf(dialog.FindWindow(wxID_CANCEL)); },
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(excluded, (std::vector<std::string>{"A|B", "kept"}));
    EXPECT_EQ(folders.marks.at("A"), -1);
}

// With a folder the Netscape source is preselected, without one it is disabled and Outlook Express
// is. The three other controls checked stay disabled in both cases.
TEST(ImportDialog, TheLocalFoldersAreOfferedOnlyWhenAProfileHasThem)
{
    struct Case {
        std::string folder;
        CImportDialog::Source source;
    };
    for (const Case& test : {Case{"", CImportDialog::SourceOutlookExpress},
                             Case{"/home/ann/.thunderbird/x/Mail/Local Folders", CImportDialog::SourceNetscape}}) {
        CImportDialog dialog(nullptr, test.folder);
        const int result = RunDialogSteps(dialog, {
            [&] {
                // The checks run inside a step because the dialog is open at that moment. Return
                // then accepts it without touching the choice, so GetSource gives the preselected
                // source.
                EXPECT_EQ(dialog.FindWindow(CImportDialog::IDC_NETSCAPE)->IsEnabled(), !test.folder.empty());
                EXPECT_FALSE(dialog.FindWindow(CImportDialog::IDC_EUDORA)->IsEnabled());
                EXPECT_FALSE(dialog.FindWindow(CImportDialog::IDC_MESSAGING)->IsEnabled());
                EXPECT_FALSE(dialog.FindWindow(CImportDialog::IDC_PROFILES)->IsEnabled());
                return std::string("key Return");
            },
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetSource(), test.source) << test.folder;
    }
    // The other source chosen by a click.
    CImportDialog dialog(nullptr, "/home/ann/.thunderbird/x/Mail/Local Folders");
    // The folder makes Netscape the preselected source, so getting Outlook Express back proves
    // that the click was taken over.
    const int result = RunDialogSteps(dialog, {
        [&] { return ClickCentreOf(dialog.FindWindow(CImportDialog::IDC_OUTLOOK_EXPRESS)); },
        [&] { return ClickCentreOf(dialog.FindWindow(wxID_OK)); },
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetSource(), CImportDialog::SourceOutlookExpress);
}
