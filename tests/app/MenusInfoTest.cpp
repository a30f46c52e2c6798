/*
 * Checks the built-in menu table and the rules that decide which of its rows are shown.
 * LoadVisibility combines three settings: the chosen ids, the ids known when the choice was saved,
 * and the complexity level. A known row follows the choice, a row new to the table follows its
 * level, and level 0 rows are shown regardless. SaveVisibility writes the two id lists that
 * LoadVisibility reads back. The remaining tests cover the new feature icon, direct changes with
 * SetShown, and copying.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "AppFixture.h"
#include "app/BarSettings.h"
#include "app/MenusInfo.h"

namespace {

int RowOf(const CMenusInfo& table, std::uint32_t rowId)
{
    int index = table.FindRow(rowId);
    EXPECT_GE(index, 0) << rowId;
    return index;
}

bool Shown(const CMenusInfo& table, std::uint32_t rowId) { return table.GetRows()[RowOf(table, rowId)].shown != 0; }

// Collects ids rather than indexes, so two tables can be compared as sets.
std::set<std::uint32_t> ShownIds(const CMenusInfo& table)
{
    std::set<std::uint32_t> ids;
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetRows()[i].shown)
            ids.insert(table.GetRows()[i].rowId);
    return ids;
}

}  // namespace

using MenusInfoTest = AppModelTest;

TEST_F(MenusInfoTest, BuiltInTableHasEveryRowOnce)
{
    CMenusInfo table(false);
    ASSERT_EQ(table.GetCount(), 359);
    std::map<std::uint32_t, int> kinds;
    std::set<std::uint32_t> ids;
    int topLevel = 0, deepest = 0;
    for (int i = 0; i < table.GetCount(); ++i) {
        const MENU_ROW& row = table.GetRows()[i];
        // A kind met for the first time starts at 0 in the map, so no setup is needed.
        ++kinds[row.kind];
        ids.insert(row.rowId);
        topLevel += row.depth == 0;
        deepest = std::max<int>(deepest, row.depth);
        EXPECT_EQ(row.shown, 1);
        if (i > 0) {
            // Depth alone tells which popup a row belongs to, so it may drop by any amount but
            // rise by only one: a row at depth 2 cannot directly follow one at depth 0.
            EXPECT_LE(row.depth, table.GetRows()[i - 1].depth + 1) << "row " << row.rowId;
        }
    }
    EXPECT_EQ(ids.size(), 359u);
    EXPECT_EQ(topLevel, 11);
    EXPECT_EQ(deepest, 3);
    EXPECT_EQ(kinds[MENU_POPUP], 43);
    EXPECT_EQ(kinds[MENU_SEPARATOR], 38);
    EXPECT_EQ(kinds[MENU_ITEM], 275);
    // The three color kinds complete the sum: 43 popups, 38 separators, 275 items and 3 color rows
    // make 359.
    EXPECT_EQ(kinds[MENU_COLOR_C] + kinds[MENU_COLOR_B] + kinds[MENU_COLOR_D], 3);

    const MENU_ROW& open = table.GetRows()[RowOf(table, 3)];
    EXPECT_STREQ(open.text, "&Open...\tCtrl+O");
    EXPECT_EQ(open.command, 57601u);
    EXPECT_EQ(open.icon, 1207u);
    // The literal is split after some \xA0 escapes because a hex escape takes in every hex digit
    // that follows: the F of Font, the C of Color and the f of for would become part of the
    // number. The S of Selected is no hex digit, so no split is needed there.
    EXPECT_STREQ(table.GetRows()[RowOf(table, 617)].text, "Se&t\xA0" "Font\xA0&&\xA0" "Color\xA0" "for\xA0Selected Column...");
}

TEST_F(MenusInfoTest, NewFeatureIconFollowsTheSwitch)
{
    CMenusInfo marked(true), plain(false);
    EXPECT_EQ(marked.GetRows()[RowOf(marked, 602)].icon, kNewFeatureIcon);  // T&imer
    // Row 202 keeps its own icon with the switch on, so the switch does not mark every row.
    EXPECT_EQ(marked.GetRows()[RowOf(marked, 202)].icon, 1355u);            // Dia&l...
    EXPECT_EQ(marked.GetRows()[RowOf(marked, 618)].icon, kNewFeatureIcon);  // &Bookmarks
    EXPECT_EQ(plain.GetRows()[RowOf(plain, 602)].icon, 0u);
    EXPECT_EQ(plain.GetRows()[RowOf(plain, 618)].icon, 0u);
}

TEST_F(MenusInfoTest, EmptyChoicesShowByLevel)
{
    CMenusInfo table(false);
    // Both id lists keep their defaults here, so the level alone decides: at complexity 1 a level
    // 1 row is shown and a level 3 row is not.
    CBarSettings settings;
    settings.complexityLevel = 1;
    table.LoadVisibility(settings);
    EXPECT_TRUE(Shown(table, 184));   // Selector, "&Change Into", level 1
    EXPECT_FALSE(Shown(table, 570));  // its "&Database / Grid", level 3
    EXPECT_TRUE(Shown(table, 180));   // "&Tools", level 0
    for (int i = 0; i < table.GetCount(); ++i)
        EXPECT_EQ(table.GetRows()[i].shown != 0, table.GetRows()[i].level <= 1) << table.GetRows()[i].rowId;
}

TEST_F(MenusInfoTest, StoredChoicesApply)
{
    CMenusInfo all(false);
    CBarSettings written;
    all.SaveVisibility(written);
    std::string allIds;
    for (int i = 0; i < all.GetCount(); ++i)
        allIds += std::to_string(all.GetRows()[i].rowId) + ",";
    // Ids are written in table order, each followed by a comma, the last one included. The cut
    // list below, "1,30,31", lacks that final comma.
    ASSERT_EQ(written.menuItems, allIds);
    ASSERT_EQ(written.existentMenuItems, allIds);

    struct Case {
        const char* name;
        std::string menuItems;
        std::string existent;
        int level;
        std::set<std::uint32_t> shown, hidden;
    };
    // Leaves out row 7 to make it look added since the choice was saved. Neither case using this
    // list chooses it, so its level 3 decides: shown at complexity 3, hidden at 2.
    const std::string knownButNew = [&] {  // every id except row 7 ("Re&vert...", level 3)
        std::string text;
        for (int i = 0; i < all.GetCount(); ++i)
            if (all.GetRows()[i].rowId != 7)
                text += std::to_string(all.GetRows()[i].rowId) + ",";
        return text;
    }();
    // In the first case row 3 is known but not chosen, so it is hidden even at level 4; an id
    // without a row, 99999, has no effect on its neighbours.
    const Case cases[] = {
        {"unknown ids are ignored", "1,99999,2,", allIds, 4, {1, 2}, {3, 30}},
        {"level-0 rows stay shown", "1,", allIds, 1, {180, 350, 584, 258}, {2, 3}},
        {"rows new to the table show by level", "1,", knownButNew, 3, {7}, {2}},
        {"new rows above the level stay hidden", "1,", knownButNew, 2, {}, {7}},
        {"a damaged list keeps what it read, the rest by level", "1,3,x5,", allIds, 1, {1, 3, 5, 13}, {2, 4}},
        {"a cut list the same", "1,30,31", allIds, 2, {1, 30, 31, 32, 475}, {2, 3, 4}},
    };
    // Each case gets a fresh table and settings, so no flag carries over from the case before.
    for (const Case& c : cases) {
        CMenusInfo table(false);
        CBarSettings settings;
        settings.menuItems = c.menuItems;
        settings.existentMenuItems = c.existent;
        settings.complexityLevel = c.level;
        table.LoadVisibility(settings);
        for (std::uint32_t id : c.shown)
            EXPECT_TRUE(Shown(table, id)) << c.name << ": row " << id;
        for (std::uint32_t id : c.hidden)
            EXPECT_FALSE(Shown(table, id)) << c.name << ": row " << id;
    }
}

TEST_F(MenusInfoTest, SetShownKeepsLevelZeroRowsAndCopiesAreDeep)
{
    CMenusInfo table(false);
    table.ResetToLevel(1);
    // The request to hide a level 0 row is ignored without an error.
    table.SetShown(RowOf(table, 180), false);
    EXPECT_TRUE(Shown(table, 180));
    table.SetShown(RowOf(table, 2), true);
    EXPECT_TRUE(Shown(table, 2));

    CMenusInfo copy(table);
    copy.SetShown(RowOf(copy, 2), false);
    EXPECT_TRUE(Shown(table, 2));
    // Self-assignment must leave the rows intact; row 2 serves as the witness, since it was shown
    // explicitly.
    table = table;
    EXPECT_EQ(ShownIds(table).count(2), 1u);
    // The copy had row 2 hidden until now, so equal sets prove that the assignment replaced its
    // flags.
    copy = table;
    EXPECT_EQ(ShownIds(copy), ShownIds(table));
}
