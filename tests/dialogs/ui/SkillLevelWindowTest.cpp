// The skill level page over the real main window, driven by real X input: Easy and then
// Advanced switch the menus, toolbar and bars at once, the Menu page follows the level, and
// Cancel puts back the level, menus, toolbar and bars the dialog found.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenuMgr.h"
#include "app/OptionsPages.h"
#include "app/ToolbarButtons.h"
#include "app/ui/MainFrameFixture.h"
#include "app/ui/OptionsDialogRun.h"
#include "app/ui/ToolBarMgr.h"
#include "dialogs/ui/SkillLevelPage.h"
#include "selector/ui/FolderPane.h"
#include "support/ClippedControls.h"

namespace {

// Indexes of pages in the options dialog, used both to open a page and to fetch one with GetPage.
constexpr int kLevelPage = 0, kMenuPage = 24;

// Starts the main window at a known level and takes snapshots of what a level controls. The tests
// hand RunOptionsDialog two callbacks: the first returns the input to send, the second inspects
// the window while the dialog is still open and returns true to cancel or false to press OK.
class SkillLevelWindowTest : public CMainFrameTest
{
protected:
    // The window starts at level 2, Basic, so that both Easy and Advanced are real changes.
    std::string SettingsFileText() const override { return "[Misc]\r\nCurrentComplexityLevel=2\r\n"; }
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        // Each index is registered empty first and the real pages follow. In the other order this
        // loop would wipe them out again.
        for (int page = 0; page < kOptionsPageCount; ++page)
            RegisterOptionsPage(page, {});
        RegisterApplicationOptionsPages();
        RegisterSkillLevelPage();
    }
    // Collects the entries directly inside each menu; those in submenus are not visited. The menu
    // bar is fetched afresh on each call because a level change may replace it, and a frame
    // without one gives an empty list.
    std::vector<std::string> MenuLabels() const
    {
        std::vector<std::string> labels;
        wxMenuBar* bar = m_frame->GetMenuBar();
        for (std::size_t m = 0; bar && m < bar->GetMenuCount(); ++m)
            for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
                labels.push_back(std::string(item->GetItemLabelText().utf8_str()));
        return labels;
    }
    // The screen labels are left out on purpose of the comparison: Cancel doesn't bring them back,
    // so including them would make the before and after states differ.
    struct CState
    {
        int level;
        std::vector<int> buttons;
        bool toolbar, palette, folders, tickler;
        bool operator==(const CState&) const = default;
    };
    // The level and buttons come from the settings, the four flags from the toolbar manager, so a
    // snapshot covers both what is stored and what the window shows.
    CState State() const
    {
        const CToolBarMgr& bars = m_frame->GetToolBarMgr();
        return {theBarSettings.complexityLevel, theBarSettings.buttons, bars.IsToolbarShown(), bars.IsPaletteShown(),
                bars.IsFolderBandShown(), bars.IsTicklerBandShown()};
    }
};

TEST_F(SkillLevelWindowTest, EasyThenAdvancedSwitchAtOnceAndCancelPutsEverythingBack)
{
    const CState before = State();
    const std::vector<std::string> menus = MenuLabels();
    ASSERT_EQ(before.level, 2);
    std::vector<std::string> easyMenus;
    // Starts with level 0, which no choice gives, so the checks after the dialog fail if the
    // callback never filled it in.
    CState easy{};
    const int result = RunOptionsDialog(
        m_frame, kLevelPage,
        [&](CGlobalOptionsDialog& dialog) {
            return std::vector<std::string>{ClickOn(dialog, kLevelPage, CSetupLevelWizard::IDC_EASY)};
        },
        [&](CGlobalOptionsDialog& dialog) {
            // Taken before OK is pressed, which shows that the click alone switched the window.
            easy = State();
            easyMenus = MenuLabels();
            EXPECT_TRUE(ClippedControls(&dialog).empty()) << ::testing::PrintToString(ClippedControls(&dialog));
            return false; // OK keeps Easy
        },
        "skilllevel");
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(easy.level, 1);
    EXPECT_EQ(easy.buttons, DefaultButtonList(1));
    EXPECT_FALSE(easy.palette);
    EXPECT_FALSE(easy.folders);
    EXPECT_FALSE(easy.tickler);
    EXPECT_LT(easyMenus.size(), menus.size()) << "Easy shows fewer entries than Basic";
    EXPECT_EQ(theAppSettings.showScreenLabels, 1);

    // From Easy: Advanced, then Cancel.
    const CState atOpen = State();
    // These are the Easy menus, since the first run ended with OK. Cancel below must therefore
    // return to level 1, not to the Basic level the test began with.
    const std::vector<std::string> menusAtOpen = MenuLabels();
    RunOptionsDialog(
        m_frame, kLevelPage,
        [&](CGlobalOptionsDialog& dialog) {
            return std::vector<std::string>{ClickOn(dialog, kLevelPage, CSetupLevelWizard::IDC_ADVANCED)};
        },
        [&](CGlobalOptionsDialog& dialog) {
            const CState advanced = State();
            EXPECT_EQ(advanced.level, 4);
            EXPECT_EQ(advanced.buttons, DefaultButtonList(4));
            EXPECT_TRUE(advanced.toolbar && advanced.palette && advanced.folders && advanced.tickler);
            EXPECT_NE(m_frame->GetToolBarMgr().GetPalette(), nullptr) << "the palette band is made";
            EXPECT_GT(MenuLabels().size(), menusAtOpen.size());
            // The Menu page, made but never shown, follows the level.
            auto* tree = dynamic_cast<wxTreeCtrl*>(dialog.GetPage(kMenuPage)->FindWindow(1007));
            // An EXPECT followed by an if, because ASSERT can't be used in a callback that returns
            // a bool.
            EXPECT_NE(tree, nullptr);
            if (tree) {
                // The first child of the root is the File menu. Each level of the tree needs its
                // own cookie, as GetNextChild continues from the one it is given.
                wxTreeItemIdValue cookie;
                const wxTreeItemId file = tree->GetFirstChild(tree->GetRootItem(), cookie);
                wxTreeItemIdValue inner;
                bool allChecked = true;
                // State 2 is the checked image; a single entry in any other state turns allChecked
                // false for good.
                for (wxTreeItemId item = tree->GetFirstChild(file, inner); item.IsOk(); item = tree->GetNextChild(file, inner))
                    allChecked = allChecked && tree->GetItemState(item) == 2;
                EXPECT_TRUE(allChecked) << "every File entry is checked for Advanced";
            }
            EXPECT_EQ(theAppSettings.showScreenLabels, 0);
            return true;
        });
    EXPECT_EQ(State(), atOpen);
    EXPECT_EQ(MenuLabels(), menusAtOpen);
    // Easy had set the labels to 1, the click on Advanced set them to 0, and Cancel leaves that 0
    // although the level returns to Easy.
    EXPECT_EQ(theAppSettings.showScreenLabels, 0) << "the labels keep the last click";
}

// From each level, Standard shows the palette band but neither the folder tabs nor the tickler
// bar, with the program's folder pane in the rebar; Cancel puts the bands back.
TEST_F(SkillLevelWindowTest, StandardShowsThePaletteButNeitherTheFolderTabsNorTheTicklerBar)
{
    CToolBarMgr& bars = m_frame->GetToolBarMgr();
    // Set before any level is chosen, so that the folder band has a pane to create when Advanced
    // asks for it.
    bars.SetFolderPaneFactory(MakeFolderPaneFactory());
    // Ordered by level, starting at 1: level 4 is kRadios[4 - 1], the Advanced button.
    constexpr int kRadios[] = {CSetupLevelWizard::IDC_EASY, CSetupLevelWizard::IDC_BASIC,
                               CSetupLevelWizard::IDC_STANDARD, CSetupLevelWizard::IDC_ADVANCED};
    // Level 3 is missing because it is the target. Each round first makes its starting level
    // permanent with OK, then tries Standard and cancels, so the next round begins from the level
    // just set.
    for (const int from : {1, 2, 4}) {
        SCOPED_TRACE("from level " + std::to_string(from));
        RunOptionsDialog(
            m_frame, kLevelPage,
            [&](CGlobalOptionsDialog& dialog) {
                return std::vector<std::string>{ClickOn(dialog, kLevelPage, kRadios[from - 1])};
            },
            [](CGlobalOptionsDialog&) { return false; });
        ASSERT_EQ(theBarSettings.complexityLevel, from);
        EXPECT_EQ(bars.GetFolderPane() != nullptr, from == 4);
        const CState atOpen = State();
        // Just the pane's presence is remembered, not its address, since Cancel may bring the band
        // back with a new pane object.
        const bool paneAtOpen = bars.GetFolderPane() != nullptr;
        RunOptionsDialog(
            m_frame, kLevelPage,
            [&](CGlobalOptionsDialog& dialog) {
                return std::vector<std::string>{ClickOn(dialog, kLevelPage, CSetupLevelWizard::IDC_STANDARD)};
            },
            [&](CGlobalOptionsDialog&) {
                // The pages hear of the level after the click: what they do with it counts too.
                RunEventsFor(100);
                const CState standard = State();
                EXPECT_EQ(standard.level, 3);
                EXPECT_TRUE(standard.toolbar && standard.palette);
                EXPECT_NE(bars.GetPalette(), nullptr);
                // The folder band is checked in three places, the manager's flag, the pane object
                // and the rebar itself, so that a hidden but still existing band would be noticed.
                EXPECT_FALSE(standard.folders);
                EXPECT_EQ(bars.GetFolderPane(), nullptr) << "no folder band";
                EXPECT_FALSE(bars.GetRebar()->HasBand(kFolderBandId));
                EXPECT_FALSE(standard.tickler);
                return true;
            });
        EXPECT_EQ(State(), atOpen);
        EXPECT_EQ(bars.GetFolderPane() != nullptr, paneAtOpen);
    }
}

// A Tickler Bar page shown before the level changes takes the level's bar: OK keeps the tickler
// bar Advanced switched on instead of the page's earlier state.
TEST_F(SkillLevelWindowTest, OkAfterALevelChangeKeepsTheBarsTheLevelGaveEvenWhereAPageWasShownBefore)
{
    constexpr int kTicklerPage = 22;
    RunOptionsDialog(
        m_frame, kLevelPage,
        [&](CGlobalOptionsDialog& dialog) {
            return std::vector<std::string>{ClickOn(dialog, kLevelPage, CSetupLevelWizard::IDC_EASY)};
        },
        [](CGlobalOptionsDialog&) { return false; });
    // The bar has to be off when the Tickler Bar page is first shown. If it were already on, the
    // page's old state and the level's state would agree and the test would prove nothing.
    ASSERT_FALSE(State().tickler) << "Easy has no tickler bar";
    // The dialog opens on the Tickler Bar page, which takes in the bar as switched off, and the
    // last argument then moves it to the level page. Advanced switches the bar on, so an OK that
    // wrote the page's first reading would turn it off again.
    RunOptionsDialog(
        m_frame, kTicklerPage,
        [&](CGlobalOptionsDialog& dialog) {
            EXPECT_EQ(dialog.GetCurrentPage(), kLevelPage);
            return std::vector<std::string>{ClickOn(dialog, kLevelPage, CSetupLevelWizard::IDC_ADVANCED)};
        },
        [&](CGlobalOptionsDialog&) {
            EXPECT_TRUE(State().tickler);
            return false; // OK
        },
        nullptr, kLevelPage);
    EXPECT_EQ(theBarSettings.complexityLevel, 4);
    EXPECT_TRUE(State().tickler) << "OK kept the tickler bar the level switched on";
}

} // namespace
