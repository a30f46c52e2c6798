/*
 * Covers what a skill level from 1 to 4 does to the menus, the toolbar, the bars and the screen
 * labels. A recording host takes the place of the main window; results land in it and in the
 * globals theBarSettings and theAppSettings, and the tests read both. CSkillLevelSwitch tries
 * levels with Choose and goes back with Restore, while SetSkillLevel applies one without a way
 * back. The globals outlive a test, so the fixture saves them first and puts them back at the end.
 */
#include "dialogs/SkillLevel.h"

#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "app/ToolbarButtons.h"

namespace {

// One flag per row in table order, with any nonzero value counting as shown, so two tables can be
// compared with a single ==.
std::vector<bool> ShownRows(const CMenusInfo& menus)
{
    std::vector<bool> shown;
    for (int i = 0; i < menus.GetCount(); ++i)
        shown.push_back(menus.GetRows()[i].shown != 0);
    return shown;
}

// The expected rows come from a new table reset to the level, so the tests keep no row list of
// their own.
std::vector<bool> RowsOfLevel(int level)
{
    CMenusInfo menus;
    menus.ResetToLevel(level);
    return ShownRows(menus);
}

// The main window's menus and toolbar as the switch leaves them.
class CRecordingSkillHost : public ISkillLevelHost
{
public:
    // This points to the same table that BuildMenus overwrites, so a caller that wants the old
    // rows later must copy them before building.
    const CMenusInfo* GetMenus() override { return &menus; }
    void BuildMenus(const CMenusInfo& table) override { menus = table; }
    // Takes the global list as it is at this moment, so the buttons have to be set before the
    // rebuild for a test to see them.
    void RebuildToolbars() override { toolbar = theBarSettings.buttons; }
    void LayoutMainWindow() override { ++layouts; }
    CSkillBars GetBars() override { return bars; }
    void SetBars(const CSkillBars& shown) override { bars = shown; }

    CMenusInfo menus;
    CSkillBars bars;
    std::vector<int> toolbar;
    int layouts = 0;
};

class SkillLevel : public testing::Test
{
protected:
    void SetUp() override
    {
        m_bars = theBarSettings;
        m_labels = theAppSettings.showScreenLabels;
        theBarSettings.complexityLevel = 4;
        // A list set by hand, which Restore must bring back exactly.
        theBarSettings.buttons = {2, 3, 0};
        host.menus.ResetToLevel(4);
        // An entry the user hid on the menu page.
        for (int i = 0; i < host.menus.GetCount(); ++i)
            if (host.menus.GetRows()[i].level == 1u && host.menus.GetRows()[i].kind == MENU_ITEM) {
                host.menus.SetShown(i, false);
                break;
            }
        // Taken after the row was hidden, so it holds the user's state and not the level's
        // standard rows.
        custom = ShownRows(host.menus);
    }
    void TearDown() override
    {
        theBarSettings = m_bars;
        theAppSettings.showScreenLabels = m_labels;
    }

    CRecordingSkillHost host;
    std::vector<bool> custom;

private:
    CBarSettings m_bars;
    int m_labels = 1;
};

TEST_F(SkillLevel, ChosenLevelsTakeEffectAtOnceAndCancelPutsBackWhatWasThere)
{
    CSkillLevelSwitch levels(host);
    levels.Choose(1);
    EXPECT_EQ(theBarSettings.complexityLevel, 1);
    EXPECT_EQ(theAppSettings.showScreenLabels, 1) << "labels for Easy";
    EXPECT_EQ(host.toolbar, DefaultButtonList(1));
    EXPECT_EQ(ShownRows(host.menus), RowsOfLevel(1));
    EXPECT_NE(RowsOfLevel(1), RowsOfLevel(4));
    levels.Choose(4);
    EXPECT_EQ(theAppSettings.showScreenLabels, 0);
    EXPECT_EQ(host.toolbar, DefaultButtonList(4));
    EXPECT_EQ(ShownRows(host.menus), RowsOfLevel(4)) << "the entry hidden by hand is back";

    levels.Restore();
    EXPECT_EQ(theBarSettings.complexityLevel, 4);
    EXPECT_EQ(host.toolbar, (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(ShownRows(host.menus), custom);
    EXPECT_EQ(theAppSettings.showScreenLabels, 0) << "the labels keep the last click";
    // One layout each for the two Choose calls and for Restore.
    EXPECT_EQ(host.layouts, 3);
}

TEST_F(SkillLevel, ALevelSwitchesTheBarsAndCancelPutsThemBack)
{
    // The two ways of setting a level differ only at level 3: the last bar ends up off through
    // Choose and on through SetSkillLevel.
    struct Case { int level; bool chosen; CSkillBars bars; };
    const Case cases[] = {
        {1, true, {true, false, false, false}},  {2, true, {true, false, false, false}},
        {3, true, {true, true, false, false}},   {4, true, {true, true, true, true}},
        {1, false, {true, false, false, false}}, {2, false, {true, false, false, false}},
        {3, false, {true, true, false, true}},   {4, false, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure output: 31 is level 3 through Choose, 30
        // is level 3 through SetSkillLevel.
        SCOPED_TRACE(c.level * 10 + c.chosen);
        // The user's own bars before the switch: the toolbar hidden, only the tickler bar shown.
        host.bars = {false, false, false, true};
        // Made anew for each case once the bars are set, so Restore is measured against that
        // starting state.
        CSkillLevelSwitch levels(host);
        if (c.chosen)
            levels.Choose(c.level);
        else
            SetSkillLevel(host, c.level);
        EXPECT_EQ(host.bars, c.bars);
        EXPECT_EQ(host.bars, SkillLevelBars(c.level, c.chosen));
        if (c.chosen) {
            levels.Restore();
            EXPECT_EQ(host.bars, (CSkillBars{false, false, false, true}));
        }
    }
}

TEST_F(SkillLevel, SettingALevelWithoutAskingLeavesTheScreenLabels)
{
    // Set by hand so the result doesn't hang on the saved setting. Choose writes this value,
    // SetSkillLevel must not.
    theAppSettings.showScreenLabels = 1;
    SetSkillLevel(host, 3);
    EXPECT_EQ(theBarSettings.complexityLevel, 3);
    EXPECT_EQ(theAppSettings.showScreenLabels, 1);
    EXPECT_EQ(host.toolbar, DefaultButtonList(3));
    EXPECT_EQ(ShownRows(host.menus), RowsOfLevel(3));
}

// A level out of range is not clamped to the nearer end: 5 and 7 become 1, not 4.
TEST(SkillLevelRange, LevelsOutsideOneToFourAreEasy)
{
    struct Case { int stored, used; };
    for (const Case c : {Case{7, 1}, Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{3, 3}, Case{4, 4}, Case{5, 1}})
        EXPECT_EQ(NormalizeSkillLevel(c.stored), c.used) << c.stored;
}

} // namespace
