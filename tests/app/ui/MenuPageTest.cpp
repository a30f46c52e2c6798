// The Menu page of the Options dialog over the real main window, driven by real X input: a
// check box clicked in the tree changes the menu bar at once and Cancel puts it back.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MainFrameFixture.h"
#include "OptionsDialogRun.h"
#include "app/BarSettings.h"
#include "app/MenuMgr.h"
#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "support/ClippedControls.h"
#include "support/WxTestLoop.h"

namespace {

// The number the Menu page is built under; the helpers below open the dialog at it and look the
// page up by it.
constexpr int kMenuPage = 24;

// Each test changes a check box of the tree and reads the effect from the frame's native menu bar
// or from the menu manager's tables.
class MenuPageTest : public CMainFrameTest
{
protected:
    // The tests start from level 1, whose File menu has Print... but no Reopen; the level test
    // depends on that difference.
    std::string SettingsFileText() const override { return "[Misc]\r\nCurrentComplexityLevel=1\r\n"; }

    void SetUp() override
    {
        CMainFrameTest::SetUp();
        // Every slot is emptied first, so a page another test left registered cannot turn up in
        // the dialog; then the application's own pages are put in.
        for (int page = 0; page < kOptionsPageCount; ++page)
            RegisterOptionsPage(page, {});
        RegisterApplicationOptionsPages();
    }

    // The labels of the native File menu, without mnemonics and shortcuts.
    std::vector<std::string> FileMenu() const
    {
        // Without a menu bar or with an empty one the answer is an empty list, so a lookup in it
        // fails its check and does not crash. Menu 0 is the File menu.
        std::vector<std::string> labels;
        wxMenuBar* bar = m_frame->GetMenuBar();
        if (!bar || bar->GetMenuCount() == 0)
            return labels;
        for (const wxMenuItem* item : bar->GetMenu(0)->GetMenuItems())
            if (!item->IsSeparator())
                labels.push_back(std::string(item->GetItemLabelText().utf8_str()));
        return labels;
    }
    static bool Has(const std::vector<std::string>& labels, const std::string& label)
    {
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    }

    static wxTreeCtrl* Tree(CGlobalOptionsDialog& dialog)
    {
        // Null when the page was not built or the control is of another class; the scripts answer
        // null with no steps at all.
        COptionsPage* page = dialog.GetPage(kMenuPage);
        return page ? dynamic_cast<wxTreeCtrl*>(page->FindWindow(1007)) : nullptr;
    }
    // The item of the tree with the text under parent (the hidden root for null).
    static wxTreeItemId Item(wxTreeCtrl* tree, const char* text, wxTreeItemId parent = wxTreeItemId())
    {
        // An invalid parent means the root, so a group that was not found makes the search go on
        // among the top-level items.
        if (!parent.IsOk())
            parent = tree->GetRootItem();
        wxTreeItemIdValue cookie;
        // Compares only the start of the caption and takes the first match, so a caption that goes
        // on after the given text is found too.
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie))
            if (tree->GetItemText(item).StartsWith(text))
                return item;
        return wxTreeItemId();
    }
    // The screen point of an item's check box, the item scrolled into view first.
    static std::string CheckBoxPoint(wxTreeCtrl* tree, wxTreeItemId item)
    {
        // An item out of view has no rectangle; in that case the step comes back empty and nothing
        // is clicked.
        tree->EnsureVisible(item);
        tree->Update();
        wxRect text;
        if (!tree->GetBoundingRect(item, text, true))
            return std::string();
        // The rectangle covers the label alone, and the box lies to its left. A label at x 60, y
        // 100 and 20 high is clicked at 50, 110 of the tree, then turned into screen coordinates.
        const wxPoint point = tree->ClientToScreen(wxPoint(text.x - 10, text.y + text.height / 2));
        return "mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " click 1";
    }

    int Run(int page, const std::function<std::vector<std::string>(CGlobalOptionsDialog&)>& script,
            const std::function<bool(CGlobalOptionsDialog&)>& check, const char* shot = nullptr)
    {
        // The frame is the dialog's parent, so the menu bar under test stays alive behind the
        // modal dialog and can be read by the check.
        return RunOptionsDialog(m_frame, page, script, check, shot);
    }
};

TEST_F(MenuPageTest, PrintUncheckedLeavesTheFileMenuAtOnceAndCancelBringsItBack)
{
    ASSERT_TRUE(Has(FileMenu(), "Print..."));
    const std::vector<std::string> before = FileMenu();
    const int result = Run(
        kMenuPage,
        [&](CGlobalOptionsDialog& dialog) -> std::vector<std::string> {
            wxTreeCtrl* tree = Tree(dialog);
            if (!tree)
                return {};
            const wxTreeItemId file = Item(tree, "File");
            // The group is opened before its child is measured, since a child of a closed group
            // has no place on the screen.
            tree->Expand(file);
            return {CheckBoxPoint(tree, Item(tree, "Print...", file))};
        },
        [&](CGlobalOptionsDialog& dialog) {
            wxTreeCtrl* tree = Tree(dialog);
            EXPECT_NE(tree, nullptr);
            if (!tree)
                return true;
            const wxTreeItemId print = Item(tree, "Print...", Item(tree, "File"));
            // State 1 is the unchecked picture and 2 the checked one, as the test of the
            // level-zero row shows.
            EXPECT_EQ(tree->GetItemState(print), 1) << "the box shows unchecked";
            EXPECT_FALSE(Has(FileMenu(), "Print...")) << "gone from the menu bar while the dialog is open";
            EXPECT_TRUE(Has(FileMenu(), "Save")) << "the other entries stay";
            EXPECT_TRUE(ClippedControls(&dialog).empty()) << ::testing::PrintToString(ClippedControls(&dialog));
            // True makes the runner press Cancel, which gives the wxID_CANCEL expected below.
            return true;
        },
        "menupage");
    EXPECT_EQ(result, wxID_CANCEL);
    // The whole list is compared, so an entry that came back in another place would fail too.
    EXPECT_EQ(FileMenu(), before) << "Cancel brings the menu back";
}

TEST_F(MenuPageTest, OkKeepsTheMenuAndTheSettingsDescribeIt)
{
    Run(
        kMenuPage,
        [&](CGlobalOptionsDialog& dialog) -> std::vector<std::string> {
            wxTreeCtrl* tree = Tree(dialog);
            if (!tree)
                return {};
            const wxTreeItemId file = Item(tree, "File");
            tree->Expand(file);
            // Space on the selected item toggles it as the click does.
            tree->SelectItem(Item(tree, "Print...", file));
            // The space key goes to the window with the keyboard focus, so the tree needs it as
            // well as the selection.
            tree->SetFocus();
            return {"key space"};
        },
        [](CGlobalOptionsDialog&) { return false; });
    EXPECT_FALSE(Has(FileMenu(), "Print..."));
    const int print = m_frame->GetMenuMgr().GetTable().FindRow(13);
    // The row number is used as a subscript in the next line, so a missing row ends the test here.
    ASSERT_GE(print, 0);
    EXPECT_FALSE(m_frame->GetMenuMgr().GetTable().GetRows()[print].shown);
    // The commas on both sides keep 13 from being found inside a longer number such as 113. The
    // row is gone from the shown items but stays among the existing ones, so unchecked can be told
    // from unknown.
    EXPECT_EQ(theBarSettings.menuItems.find(",13,"), std::string::npos) << theBarSettings.menuItems;
    EXPECT_NE(theBarSettings.existentMenuItems.find(",13,"), std::string::npos);
}

TEST_F(MenuPageTest, ALevelZeroRowUncheckedIsCheckedAgainAndStaysInTheMenu)
{
    Run(
        kMenuPage,
        [&](CGlobalOptionsDialog& dialog) -> std::vector<std::string> {
            wxTreeCtrl* tree = Tree(dialog);
            if (!tree)
                return {};
            const wxTreeItemId tools = Item(tree, "Tools");
            tree->Expand(tools);
            // The click would uncheck the Options entry, without which the dialog could not be
            // reached from this menu again; the page answers by checking it at once.
            return {CheckBoxPoint(tree, Item(tree, "Options ...", tools))};
        },
        [&](CGlobalOptionsDialog& dialog) {
            wxTreeCtrl* tree = Tree(dialog);
            const wxTreeItemId options = Item(tree, "Options ...", Item(tree, "Tools"));
            EXPECT_EQ(tree->GetItemState(options), 2) << "checked again at once";
            const CBuiltMenu* menu = m_frame->GetMenuMgr().GetToolsMenu();
            // The built Tools menu is searched by command and not by caption, so the check holds
            // however the entry is labelled.
            EXPECT_TRUE(menu && std::any_of(menu->entries.begin(), menu->entries.end(),
                                            [](const CMenuEntry& e) { return e.command == ID_OPTIONS; }));
            return true;
        });
}

TEST_F(MenuPageTest, TheLevelMessageRestoresTheLevelsMenuAndCancelPutsBackAPageNeverShown)
{
    const std::vector<std::string> before = FileMenu();
    // The Misc page is shown; the Menu page is made but never visited.
    Run(
        OPTIONS_PAGE_MISC, [](CGlobalOptionsDialog&) { return std::vector<std::string>{}; },
        [&](CGlobalOptionsDialog& dialog) {
            // The level is set by hand and then announced to the pages, as the message carries no
            // level of its own. It goes back to 1 before Cancel, so the menu restored must be the
            // one read at the start.
            theBarSettings.complexityLevel = 4;
            dialog.PassToPages(MSG_OPTIONS_LEVEL_CHANGED);
            EXPECT_TRUE(Has(FileMenu(), "Reopen")) << "the Advanced menu is in force";
            EXPECT_FALSE(Has(before, "Reopen"));
            theBarSettings.complexityLevel = 1;
            return true;
        });
    // The Menu page was never the current one here, so this shows that Cancel reaches it all the
    // same.
    EXPECT_EQ(FileMenu(), before);
}

} // namespace
