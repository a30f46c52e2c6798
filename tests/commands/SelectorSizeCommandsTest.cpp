/*
 * Tests the commands that change the selector's size and the fitting of that size to the active
 * item. A real CMainLayout works on the fixture's settings: a command changes the mode or width
 * stored there, and the layout turns it into settings.selectorWidth. With animatedSelector off one
 * set of still settings applies; with it on, a note uses the short settings and a topic the long
 * ones, picked through CElementData::CurrentElement. The layout is 1000 wide unless a test lays it
 * out again, so an expanded selector gets 992 and a collapsed one 4.
 */
#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/MainLayout.h"
#include "commands/SelectorSizeCommands.h"
#include "document/DocData.h"
#include "topics/CollData.h"

namespace {

class CTestSizeHost : public ISelectorSizeHost
{
public:
    explicit CTestSizeHost(CAppSettings& settings) : layout(settings) { layout.Layout(CRect(0, 0, 1000, 600)); }
    CMainLayout& GetLayout() override { return layout; }
    void ApplySelectorSize() override { ++applied; }
    // Differs from the layout's width of 1000, so a width computed from the client area can be
    // told from one computed from the layout. It is also not divisible by 4, which brings the
    // rounding into play.
    int GetClientWidth() override { return 1203; }

    CMainLayout layout;
    int applied = 0;
};

class SelectorSizeTest : public ::testing::Test
{
protected:
    void SetUp() override { settings.showScreenLabels = 0; }
    // The current element may point at this fixture's note or topic, which are destroyed with it.
    void TearDown() override { CElementData::CurrentElement = nullptr; }

    void Run(int command) { ASSERT_TRUE(RunSelectorSizeCommand(command, host)); }

    CAppSettings settings;
    // Built from settings and keeping a reference to them, so it must be declared after them.
    CTestSizeHost host{settings};
    CDocData note;
    CCollectionData topic;
};

// Shortening goes from expanded over fixed to collapsed and widening goes back; at either end the
// mode stays as it is. The table runs once on the still settings and once on a note's short
// settings.
TEST_F(SelectorSizeTest, ShortenAndWidenStepThroughTheModes)
{
    struct Case {
        int start, command, expected;
    };
    const Case cases[] = {
        {SELECTOR_EXPANDED, ID_SELECTOR_SHORTEN, SELECTOR_FIXED},
        {SELECTOR_FIXED, ID_SELECTOR_SHORTEN, SELECTOR_COLLAPSED},
        {SELECTOR_COLLAPSED, ID_SELECTOR_SHORTEN, SELECTOR_COLLAPSED},
        {SELECTOR_COLLAPSED, ID_SELECTOR_WIDEN, SELECTOR_FIXED},
        {SELECTOR_FIXED, ID_SELECTOR_WIDEN, SELECTOR_EXPANDED},
        {SELECTOR_EXPANDED, ID_SELECTOR_WIDEN, SELECTOR_EXPANDED},
        {SELECTOR_FIXED, ID_SELECTOR_MAXIMIZE, SELECTOR_EXPANDED},
        {SELECTOR_FIXED, ID_SELECTOR_OFF, SELECTOR_COLLAPSED},
    };
    const int wanted[] = {0, 992, 4}; // by -mode: maximized, off
    for (bool animated : {false, true}) {
        settings.animatedSelector = animated;
        CElementData::CurrentElement = animated ? &note : nullptr;
        // A reference, so that setting the start mode and checking the result both reach the
        // setting in use.
        int& mode = animated ? settings.shortSelectorType : settings.stillSelectorType;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "animated " << animated << " start " << c.start << " command "
                                            << c.command);
            mode = c.start;
            Run(c.command);
            EXPECT_EQ(mode, c.expected);
            // The selector gets the width of its new mode.
            const int width = c.expected == SELECTOR_FIXED ? (animated ? settings.shortSelectorWidth : 300)
                                                           : wanted[-c.expected];
            EXPECT_EQ(settings.selectorWidth, width);
        }
    }
    EXPECT_EQ(settings.longSelectorType, SELECTOR_FIXED); // another kind's mode is left alone
}

TEST_F(SelectorSizeTest, NormalResetsTheWidthsOnlyWhenTheSelectorIsNormalAlready)
{
    settings.animatedSelector = 1;
    CElementData::CurrentElement = &note;
    settings.shortSelectorWidth = 333;
    settings.longSelectorWidth = 444;
    settings.shortSelectorType = SELECTOR_EXPANDED;
    // The selector is expanded here, so the first command just returns to the fixed mode and keeps
    // the width of 333.
    Run(ID_SELECTOR_NORMAL);
    EXPECT_EQ(settings.shortSelectorType, SELECTOR_FIXED);
    EXPECT_EQ(settings.shortSelectorWidth, 333);
    EXPECT_EQ(settings.selectorWidth, 333);

    // The mode is fixed already, so this time the widths go back to their defaults for both kinds:
    // 250 for the note, which is 25 percent of 1000, and 900 for the topic.
    Run(ID_SELECTOR_NORMAL);
    EXPECT_EQ(settings.shortSelectorWidth, 250);
    EXPECT_EQ(settings.longSelectorWidth, 900);
    EXPECT_EQ(settings.selectorWidth, 250);
    EXPECT_DOUBLE_EQ(host.layout.GetPercent(1), 25.0);

    // Still settings: 30 percent, and the widths follow the percentage when the window grows.
    settings.animatedSelector = 0;
    // The still mode has not been changed, so a single command resets the width: 30 percent of
    // 1000 is 300, and of 2000 it is 600.
    settings.stillSelectorWidth = 123;
    Run(ID_SELECTOR_NORMAL);
    EXPECT_EQ(settings.stillSelectorWidth, 300);
    host.layout.Layout(CRect(0, 0, 2000, 600));
    EXPECT_EQ(settings.stillSelectorWidth, 600);
    EXPECT_EQ(settings.selectorWidth, 600);
}

TEST_F(SelectorSizeTest, EachKindKeepsItsOwnModeWhileAnimated)
{
    settings.animatedSelector = 1;
    CElementData::CurrentElement = &note;
    Run(ID_SELECTOR_MAXIMIZE);
    EXPECT_EQ(settings.selectorWidth, 992);

    // Making the topic current is enough to switch to its own mode, which the note's maximizing
    // did not touch.
    CElementData::CurrentElement = &topic;
    EXPECT_TRUE(IsSelectorSizeCommandEnabled(ID_SELECTOR_MAXIMIZE, host));
    EXPECT_EQ(host.layout.GetSelectorMode(), SELECTOR_FIXED);
    // A resize after the change keeps the topic's width, not the note's.
    host.layout.Layout(CRect(0, 0, 1000, 600));
    EXPECT_EQ(settings.selectorWidth, settings.longSelectorWidth);

    // The note's expanded mode was kept in the meantime, so there is nothing left to maximize or
    // widen.
    CElementData::CurrentElement = &note;
    EXPECT_FALSE(IsSelectorSizeCommandEnabled(ID_SELECTOR_MAXIMIZE, host));
    EXPECT_FALSE(IsSelectorSizeCommandEnabled(ID_SELECTOR_WIDEN, host));
    EXPECT_TRUE(IsSelectorSizeCommandEnabled(ID_SELECTOR_OFF, host));
}

TEST_F(SelectorSizeTest, EnablingFollowsTheMode)
{
    struct Case {
        int mode;
        bool maximize, normal, off, widen, shorten;
    };
    // A command is off when the mode is already at its end: expanded turns off maximize and widen,
    // collapsed turns off the off and shorten commands. Normal stays on even in the fixed mode,
    // where it resets the widths.
    const Case cases[] = {
        {SELECTOR_FIXED, true, true, true, true, true},
        {SELECTOR_EXPANDED, false, true, true, false, true},
        {SELECTOR_COLLAPSED, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        settings.stillSelectorType = c.mode;
        EXPECT_EQ(IsSelectorSizeCommandEnabled(ID_SELECTOR_MAXIMIZE, host), c.maximize);
        EXPECT_EQ(IsSelectorSizeCommandEnabled(ID_SELECTOR_NORMAL, host), c.normal);
        EXPECT_EQ(IsSelectorSizeCommandEnabled(ID_SELECTOR_OFF, host), c.off);
        EXPECT_EQ(IsSelectorSizeCommandEnabled(ID_SELECTOR_WIDEN, host), c.widen);
        EXPECT_EQ(IsSelectorSizeCommandEnabled(ID_SELECTOR_SHORTEN, host), c.shorten);
        EXPECT_TRUE(IsSelectorSizeCommandEnabled(ID_LAYOUT_RESET, host));
    }
    // An id that is not one of the size commands is answered with false, which is why Run asserts
    // true for the others.
    EXPECT_FALSE(RunSelectorSizeCommand(57603, host));
}

// A reset sets both animated kinds to the fixed mode and takes the widths from the client width:
// 1203 / 4 gives 300, and three quarters, 902.25, give 902. With no active item the animated
// selector takes the long width.
TEST_F(SelectorSizeTest, LayoutResetPutsTheSelectorLeftWithQuarterWidths)
{
    settings.selectorLocation = SELECTOR_BOTTOM;
    settings.animatedSelector = 1;
    settings.shortSelectorType = SELECTOR_COLLAPSED;
    settings.longSelectorType = SELECTOR_EXPANDED;
    Run(ID_LAYOUT_RESET);
    EXPECT_EQ(settings.selectorLocation, SELECTOR_LEFT);
    EXPECT_EQ(settings.shortSelectorType, SELECTOR_FIXED);
    EXPECT_EQ(settings.longSelectorType, SELECTOR_FIXED);
    EXPECT_EQ(settings.shortSelectorWidth, 300); // 1203 / 4, toward zero
    EXPECT_EQ(settings.longSelectorWidth, 902);
    EXPECT_EQ(settings.selectorWidth, 902);
    EXPECT_EQ(host.applied, 1);

    settings.animatedSelector = 0;
    // With still settings the selector gets the quarter width, but the stored still width of 77 is
    // left alone.
    settings.stillSelectorWidth = 77;
    Run(ID_LAYOUT_RESET);
    EXPECT_EQ(settings.selectorWidth, 300);
    EXPECT_EQ(settings.stillSelectorWidth, 77);
}

// Fitting gives SelectorWidth what the active item's kind wants, once for each item unless forced;
// a check changes nothing.
TEST_F(SelectorSizeTest, FittingGivesTheActiveItemsKindItsSizeOncePerItem)
{
    // Kept for the last line of the test. The checks here do not stop the test on failure, so the
    // previous host is put back in any case.
    ISelectorSizeHost* previous = AppHost().selectorSize.Uninstall();
    CElementData::CurrentElement = &topic;
    EXPECT_FALSE(FitSelectorSizeToActiveItem(true, false)) << "a window never laid out";
    AppHost().selectorSize.Install(&host);
    CElementData::CurrentElement = nullptr;
    EXPECT_FALSE(FitSelectorSizeToActiveItem(true, false)) << "no active item";

    settings.animatedSelector = 1;
    settings.shortSelectorType = SELECTOR_FIXED;
    // The widths 200, 600, 250 and the starting 300 all differ, so the result shows which setting
    // it came from.
    settings.shortSelectorWidth = 200;
    settings.longSelectorWidth = 600;
    settings.stillSelectorType = SELECTOR_FIXED;
    settings.stillSelectorWidth = 250;
    settings.selectorWidth = 300;
    host.applied = 0;
    struct Step {
        CElementData* active;
        int longMode;
        int animated;
        bool force, checkOnly;
        bool changes;
        int width, applied;
    };
    // The steps build on each other, as width, count and last fitted item carry over. The first
    // only checks: it reports a change but leaves 300. The second gives 600, and repeating it does
    // nothing. A new mode for the same topic needs force, as in the step to width 4. The last step
    // has a new item, but 250 is right already, so nothing is applied.
    const Step steps[] = {
        {&topic, SELECTOR_FIXED, 1, false, true, true, 300, 0},
        {&topic, SELECTOR_FIXED, 1, false, false, true, 600, 1},
        {&topic, SELECTOR_FIXED, 1, false, false, false, 600, 1},  // fitted already
        {&note, SELECTOR_FIXED, 1, false, true, true, 600, 1},
        {&note, SELECTOR_FIXED, 1, false, false, true, 200, 2},
        {&note, SELECTOR_FIXED, 1, true, false, false, 200, 2},    // forced, nothing to change
        {&topic, SELECTOR_EXPANDED, 1, false, false, true, 992, 3}, // the extent minus 8
        {&topic, SELECTOR_COLLAPSED, 1, true, false, true, 4, 4},
        {&topic, SELECTOR_COLLAPSED, 0, true, false, true, 250, 5}, // the still settings
        {&note, SELECTOR_COLLAPSED, 0, false, false, false, 250, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "width " << s.width << " applied " << s.applied);
        // The state is set before the call, since fitting reads the active item, its mode and the
        // animated flag.
        CElementData::CurrentElement = s.active;
        settings.longSelectorType = s.longMode;
        settings.animatedSelector = s.animated;
        EXPECT_EQ(FitSelectorSizeToActiveItem(s.force, s.checkOnly), s.changes);
        EXPECT_EQ(settings.selectorWidth, s.width);
        EXPECT_EQ(host.applied, s.applied);
    }
    AppHost().selectorSize.Install(previous);
}

} // namespace
