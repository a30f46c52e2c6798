/*
 * Builds menus from CMenusInfo tables through a CMenuMgr and checks the resulting entries, popups
 * and saved settings. A test prepares a table, hides rows by level or by id and passes it to
 * BuildMenu, then reads the result through the manager's getters. ShowMore is called on a built
 * menu afterwards and brings its hidden rows back into both the menu and the manager's table. The
 * manager works on the fixture's settings object, so the tests can also read there which row ids
 * were saved. The last test starts from those settings instead, through Initialize.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/BarSettings.h"
#include "app/MenuMgr.h"

namespace {

// Looks at the menu's direct entries only, so a command inside a nested popup is not found. The
// type is compared as well, so a separator or popup with the same number does not count.
bool HasCommand(const CBuiltMenu& menu, std::uint32_t command)
{
    return std::any_of(menu.entries.begin(), menu.entries.end(),
                       [&](const CMenuEntry& e) { return e.type == CMenuEntry::Command && e.command == command; });
}

// The "More" entry is expected at the very end; the empty check comes first because back() needs
// at least one entry.
bool EndsWithMore(const CBuiltMenu& menu)
{
    return !menu.entries.empty() && menu.entries.back().command == ID_MORE_MENU_ITEMS;
}

// Texts keep their ampersands and bar order, and the bar's own "More" entry is included when there
// is one.
std::vector<std::string> BarTexts(const CMenuMgr& mgr)
{
    std::vector<std::string> texts;
    for (const CMenuEntry& e : mgr.GetMenuBar().entries)
        texts.push_back(e.text);
    return texts;
}

}  // namespace

class MenuMgrTest : public AppModelTest
{
protected:
    // Rows above the level start hidden. At level 1 the Template, E-Mail and News menus are
    // missing; at level 4 the File menu has nothing hidden.
    CMenusInfo TableAtLevel(int level)
    {
        CMenusInfo table(false);
        table.ResetToLevel(level);
        return table;
    }
    // Writes the flag directly instead of calling SetShown, which refuses to hide level 0 rows.
    // The id must exist in the table, as the index from FindRow is used unchecked.
    void Hide(CMenusInfo& table, std::uint32_t rowId) { table.GetRows()[table.FindRow(rowId)].shown = 0; }

    // Declared before m_mgr, which holds its address: members are constructed in this order and
    // destroyed in reverse, so the settings outlive the manager.
    CBarSettings m_settings;
    CMenuMgr m_mgr{&m_settings};
};

TEST_F(MenuMgrTest, EverythingShownBuildsTheWholeTable)
{
    CMenusInfo table(false);
    m_mgr.BuildMenu(&table);
    EXPECT_EQ(BarTexts(m_mgr), (std::vector<std::string>{"&File", "&Edit", "F&ormat", "&Insert", "&View", "&Tools",
                                                          "Se&lector", "Te&mplate", "E-M&ail", "&News", "&Help"}));
    const CBuiltMenu* file = m_mgr.GetFileMenu();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(EndsWithMore(*file));
    EXPECT_EQ(file->entries.front().text, "&New...");
    EXPECT_EQ(file->entries.back().text, "E&xit");
    // Row 610 (a separator at depth 2 after a plain item) goes into the File menu itself, and the
    // separator after it is then dropped as a repeat.
    auto archive = std::find_if(file->entries.begin(), file->entries.end(),
                                [](const CMenuEntry& e) { return e.command == 61673; });
    ASSERT_NE(archive, file->entries.end());
    EXPECT_EQ((archive + 1)->type, CMenuEntry::Separator);
    EXPECT_EQ((archive + 2)->text, "&Import / Export");

    const CBuiltMenu* format = m_mgr.GetFormatMenu();
    ASSERT_NE(format, nullptr);
    auto caption = std::find_if(format->entries.begin(), format->entries.end(),
                                [](const CMenuEntry& e) { return e.text == "Caption Co&lor"; });
    ASSERT_NE(caption, format->entries.end());
    EXPECT_EQ(caption->type, CMenuEntry::ColorPopup);
    EXPECT_EQ(ColorMenuFirstCommand(caption->colorKind), 12288u);

    // The caption colors appear as a ColorPopup entry in the Format menu, checked above, and not
    // as a menu of their own.
    EXPECT_EQ(m_mgr.GetCaptionColorMenu(), nullptr);
    EXPECT_EQ(m_mgr.GetByTypeMenu(), nullptr);
    ASSERT_NE(m_mgr.GetNewsGetMenu(), nullptr);
    EXPECT_TRUE(m_mgr.GetNewsGetMenu()->entries.empty());  // filled by the news code
    EXPECT_EQ(m_mgr.GetNewsGetFixedCount(), 0);
    ASSERT_NE(m_mgr.GetFormReplyMenu(), nullptr);
    EXPECT_TRUE(m_mgr.GetFormReplyMenu()->entries.empty());
    // With no row hidden, the list of chosen ids equals the list of known ids.
    EXPECT_EQ(m_settings.menuItems, m_settings.existentMenuItems);
}

TEST_F(MenuMgrTest, HiddenEntryGivesMoreAndMoreBringsItBack)
{
    CMenusInfo table = TableAtLevel(4);
    Hide(table, 4);  // File, "&Close"
    m_mgr.BuildMenu(&table);
    CBuiltMenu* file = m_mgr.GetFileMenu();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(HasCommand(*file, 57602));
    ASSERT_TRUE(EndsWithMore(*file));
    EXPECT_EQ(file->entries.back().icon, kMoreIcon);

    ASSERT_TRUE(m_mgr.ShowMore(file));
    EXPECT_FALSE(EndsWithMore(*file));
    // The entry returns to its table position, third after New and Open, and is not appended at
    // the end.
    EXPECT_EQ(file->entries[2].command, 57602u);
    EXPECT_NE(m_mgr.GetTable().GetRows()[m_mgr.GetTable().FindRow(4)].shown, 0);
    EXPECT_FALSE(m_mgr.ShowMore(file)) << "nothing is left hidden";

    // Without a table the manager rebuilds from what it holds, so row 4 must survive from
    // ShowMore. The commas around the 4 keep ids such as 14 or 40 from matching.
    m_mgr.BuildMenu(nullptr);
    EXPECT_NE(m_settings.menuItems.find(",4,"), std::string::npos);
    EXPECT_TRUE(HasCommand(*m_mgr.GetFileMenu(), 57602));
}

// Unlike a hidden command, a hidden popup row inside a menu adds no "More", and no popup is built
// for its id.
TEST_F(MenuMgrTest, HiddenSubmenuLeavesNoTraceAndNoMore)
{
    CMenusInfo table(false);
    Hide(table, 563);  // File, "&Import / Export"
    m_mgr.BuildMenu(&table);
    const CBuiltMenu* file = m_mgr.GetFileMenu();
    EXPECT_FALSE(EndsWithMore(*file));
    EXPECT_FALSE(std::any_of(file->entries.begin(), file->entries.end(),
                             [](const CMenuEntry& e) { return e.text == "&Import / Export"; }));
    EXPECT_EQ(m_mgr.GetPopup(563), nullptr);
}

TEST_F(MenuMgrTest, HiddenTopLevelMenuComesBackThroughTheBarsMore)
{
    CMenusInfo table = TableAtLevel(1);  // Template, E-Mail and News are level 2
    m_mgr.BuildMenu(&table);
    std::vector<std::string> bar = BarTexts(m_mgr);
    ASSERT_EQ(bar.back(), "More \xBB");
    EXPECT_EQ(std::count(bar.begin(), bar.end(), "Te&mplate"), 0);
    EXPECT_EQ(m_mgr.GetTemplateMenu(), nullptr);

    // The bar is passed like any other menu. Its "More" goes away once the three hidden menus are
    // back between Selector and Help.
    ASSERT_TRUE(m_mgr.ShowMore(&m_mgr.GetMenuBar()));
    bar = BarTexts(m_mgr);
    EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Edit", "F&ormat", "&Insert", "&View", "&Tools", "Se&lector",
                                             "Te&mplate", "E-M&ail", "&News", "&Help"}));
    const CBuiltMenu* news = m_mgr.GetNewsMenu();
    ASSERT_NE(news, nullptr);
    EXPECT_FALSE(EndsWithMore(*news));
    // Entries above the user's level come with it, and the other menus keep their "More".
    EXPECT_TRUE(HasCommand(*news, 1326));
    EXPECT_TRUE(EndsWithMore(*m_mgr.GetFileMenu()));
}

TEST_F(MenuMgrTest, MenuPathAndShownCounts)
{
    CMenusInfo table(false);
    m_mgr.BuildMenu(&table);
    // "&Call Duration" sits in "&Stamp" of the Format menu (bar position 2).
    const CBuiltMenu* format = m_mgr.GetFormatMenu();
    auto stamp = std::find_if(format->entries.begin(), format->entries.end(),
                              [](const CMenuEntry& e) { return e.text == "&Stamp"; });
    ASSERT_NE(stamp, format->entries.end());
    const CBuiltMenu* duration = m_mgr.GetPopup(585);
    ASSERT_NE(duration, nullptr);
    std::vector<std::uint32_t> keys;
    ASSERT_TRUE(m_mgr.FindMenuPath(keys, &m_mgr.GetMenuBar(), duration));
    // Bar position 2, then down to "&Stamp", then down to the fourth entry.
    std::vector<std::uint32_t> expected{39, 39, 40};
    // 39 is the right arrow key and 40 the down arrow. The first 40 opens Format on its first
    // entry, so reaching "&Stamp" takes as many further presses as its index.
    expected.insert(expected.end(), static_cast<std::size_t>(stamp - format->entries.begin()), 40u);
    // Right opens the popup on its first entry, three downs reach the fourth, and the last right
    // opens the popup searched for.
    expected.insert(expected.end(), {39, 40, 40, 40, 39});
    EXPECT_EQ(keys, expected);

    EXPECT_EQ(m_mgr.CountShownRowsBelow(70), 7);  // "&Stamp" with its nested popup
    EXPECT_EQ(m_mgr.CountShownRowsBelow(123456), 0);
}

TEST_F(MenuMgrTest, InitializeUsesAndSavesTheSettings)
{
    m_settings.complexityLevel = 4;
    m_settings.menuItems = "1,2,";
    m_mgr.Initialize();
    // Every row is new to an empty list of known rows, so all show by level 4.
    EXPECT_TRUE(HasCommand(*m_mgr.GetFileMenu(), 57601));
    m_settings.existentMenuItems = m_settings.menuItems;  // what Initialize saved: all ids
    CMenuMgr again(&m_settings);
    // Now all rows are known but only 1 and 2 are chosen, so row 3 (command 57601) is hidden
    // although level 4 would show it.
    m_settings.menuItems = "1,2,";
    again.Initialize();
    ASSERT_NE(again.GetFileMenu(), nullptr);
    EXPECT_TRUE(HasCommand(*again.GetFileMenu(), 1245));
    EXPECT_FALSE(HasCommand(*again.GetFileMenu(), 57601));
    EXPECT_TRUE(EndsWithMore(*again.GetFileMenu()));
    // rfind with position 0 tests for a prefix: the saved list is in table order and still starts
    // with the chosen ids.
    EXPECT_EQ(m_settings.menuItems.rfind("1,2,", 0), 0u);
}
