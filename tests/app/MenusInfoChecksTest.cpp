/*
 * Exercises CMenuChecks, a tree of check marks built over the rows of a CMenusInfo table. Marks
 * start from the shown flags, and SetChecked spreads a change to children and ancestors and
 * returns the indexes of the rows that changed. MakeTable turns the marks back into a table, where
 * level 0 rows stay shown whatever their mark. CheckShownRows then brings the marks in line with
 * that table, so it has to run after MakeTable.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "app/MenusInfoChecks.h"

namespace {

// Converts a row id to the index the tree works with. A missing id is reported with its number,
// and the negative index still goes back to the caller.
int Row(const CMenusInfo& table, std::uint32_t rowId)
{
    const int index = table.FindRow(rowId);
    EXPECT_GE(index, 0) << rowId;
    return index;
}

// Checked rows of a subtree, the row itself included.
int CheckedIn(const CMenuChecks& checks, int row)
{
    int count = checks.IsChecked(row) ? 1 : 0;
    for (int child : checks.GetChildren(row))
        count += CheckedIn(checks, child);
    return count;
}

// Row ids of the built-in table: File (1) holds Import / Export (563) with its commands.
constexpr std::uint32_t kFile = 1, kImportExport = 563, kImportFile = 11, kExportFile = 12, kPrint = 13;
// kOptions is a level 0 row, which the last test needs: its mark can be cleared, but the row
// cannot be hidden.
constexpr std::uint32_t kTools = 180, kOptions = 258, kPresentation = 584;

}  // namespace

using MenusInfoChecksTest = AppModelTest;

TEST_F(MenusInfoChecksTest, TheTreeFollowsTheDepthsAndTheShownFlags)
{
    // Level 2 leaves some rows shown and some hidden, so the comparison of marks with flags meets
    // both values.
    CMenusInfo table(false);
    table.ResetToLevel(2);
    const CMenuChecks checks(table);
    ASSERT_EQ(checks.GetCount(), table.GetCount());
    EXPECT_EQ(checks.GetParent(Row(table, kFile)), -1);
    EXPECT_EQ(checks.GetParent(Row(table, kPrint)), Row(table, kFile));
    EXPECT_EQ(checks.GetParent(Row(table, kImportFile)), Row(table, kImportExport));
    EXPECT_EQ(checks.GetParent(Row(table, kImportExport)), Row(table, kFile));
    for (int i = 0; i < table.GetCount(); ++i)
        EXPECT_EQ(checks.IsChecked(i), table.GetRows()[i].shown != 0) << i;
}

TEST_F(MenusInfoChecksTest, MarksRunDownAndUpTheTree)
{
    CMenusInfo table(false);
    table.ResetToLevel(4);
    CMenuChecks checks(table);
    const int file = Row(table, kFile), group = Row(table, kImportExport);

    // Unchecking every command of the submenu but one leaves the submenu checked.
    const std::vector<int> commands = checks.GetChildren(group);
    ASSERT_GE(commands.size(), 2u);
    // Stops one short of the end, so the last command is still checked and each change reports a
    // single row.
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
        const std::vector<int> changed = checks.SetChecked(commands[i], false);
        EXPECT_EQ(changed, std::vector<int>{commands[i]}) << i;
    }
    EXPECT_TRUE(checks.IsChecked(group));
    // The last one takes the submenu, but not File, which still has checked children.
    std::vector<int> changed = checks.SetChecked(commands.back(), false);
    // The order matters: the row itself comes first, then its ancestors from the nearest upwards.
    EXPECT_EQ(changed, (std::vector<int>{commands.back(), group}));
    EXPECT_TRUE(checks.IsChecked(file));

    // Checking one child checks its ancestors and nothing else.
    changed = checks.SetChecked(Row(table, kExportFile), true);
    EXPECT_EQ(changed, (std::vector<int>{Row(table, kExportFile), group}));
    // The two are the export command and the submenu row, which CheckedIn counts as well.
    EXPECT_EQ(CheckedIn(checks, group), 2);

    // Unchecking a menu clears its whole subtree; checking it sets it again.
    checks.SetChecked(file, false);
    EXPECT_EQ(CheckedIn(checks, file), 0);
    changed = checks.SetChecked(file, true);
    // File's subtree was fully cleared, so checking it changes each of its rows exactly once. File
    // has no parent, so no row outside the subtree is in the list, and both counts agree.
    EXPECT_EQ(CheckedIn(checks, file), static_cast<int>(changed.size()));
    EXPECT_TRUE(checks.IsChecked(Row(table, kImportFile)));
}

TEST_F(MenusInfoChecksTest, UncheckingTheOnlyCheckedCommandsRunsUpToTheMenuBar)
{
    CMenusInfo table(false);
    table.ResetToLevel(4);
    CMenuChecks checks(table);
    const int file = Row(table, kFile), group = Row(table, kImportExport);
    // Everything of File unchecked except one command deep in Import / Export.
    for (int child : checks.GetChildren(file))
        if (child != group)
            checks.SetChecked(child, false);
    for (int child : checks.GetChildren(group))
        if (child != Row(table, kImportFile))
            checks.SetChecked(child, false);
    ASSERT_TRUE(checks.IsChecked(file));
    // One change climbs two levels, because each parent loses its last checked child: 11 takes 563
    // with it, and 563 takes 1.
    const std::vector<int> changed = checks.SetChecked(Row(table, kImportFile), false);
    EXPECT_EQ(changed, (std::vector<int>{Row(table, kImportFile), group, file}));
}

TEST_F(MenusInfoChecksTest, EnableAllWithEverythingCheckedChangesNothing)
{
    CMenusInfo table(false);
    for (int i = 0; i < table.GetCount(); ++i)
        table.SetShown(i, true);
    CMenuChecks checks(table);
    EXPECT_TRUE(checks.EnableAll().empty());

    checks.SetChecked(Row(table, kPrint), false);
    // Only rows that were unchecked are reported. File kept its mark because its other children
    // are still checked, so Print stands alone.
    EXPECT_EQ(checks.EnableAll(), std::vector<int>{Row(table, kPrint)});
    EXPECT_TRUE(checks.EnableAll().empty());
}

TEST_F(MenusInfoChecksTest, TheTableFollowsTheMarksAndLevelZeroRowsAreCheckedAgain)
{
    CMenusInfo table(false);
    table.ResetToLevel(1);
    CMenuChecks checks(table);
    checks.SetChecked(Row(table, kPrint), false);
    // A level 0 row unchecked stays in the menu.
    checks.SetChecked(Row(table, kOptions), false);
    checks.SetChecked(Row(table, kPresentation), true);

    const CMenusInfo built = checks.MakeTable();
    // Print would be shown at level 1, so its absence proves that the table follows the marks and
    // not the levels.
    EXPECT_FALSE(built.GetRows()[Row(built, kPrint)].shown);
    EXPECT_TRUE(built.GetRows()[Row(built, kOptions)].shown);
    EXPECT_TRUE(built.GetRows()[Row(built, kPresentation)].shown);
    EXPECT_TRUE(built.GetRows()[Row(built, kTools)].shown);
    // The built table keeps the row order, so one index serves both it and the tree. Options is
    // left out because its row is shown while its mark is still clear.
    for (int i = 0; i < built.GetCount(); ++i)
        if (i != Row(built, kOptions))
            EXPECT_EQ(built.GetRows()[i].shown != 0, checks.IsChecked(i)) << i;

    EXPECT_EQ(checks.CheckShownRows(built), std::vector<int>{Row(table, kOptions)});
    EXPECT_TRUE(checks.IsChecked(Row(table, kOptions)));
    // A second call finds marks and table in agreement and reports nothing.
    EXPECT_TRUE(checks.CheckShownRows(built).empty());
}
