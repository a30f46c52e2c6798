#include <gtest/gtest.h>

#include <vector>

#include "app/AppSettings.h"
#include "app/MainLayout.h"

namespace {

void ExpectRect(const CRect& actual, const CRect& expected, const char* what)
{
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// Settings without screen labels and with the still, short and long widths (-1: not set yet).
CAppSettings WithoutLabels(int still, int shortWidth, int longWidth)
{
    CAppSettings settings;
    settings.showScreenLabels = false;
    settings.stillSelectorWidth = still;
    settings.shortSelectorWidth = shortWidth;
    settings.longSelectorWidth = longWidth;
    return settings;
}

} // namespace

TEST(MainLayoutTest, FirstLayoutGivesUnsetWidthsTheirSharesAndPlacesThePanesSideBySide)
{
    CAppSettings settings;
    CMainLayout layout(settings);
    const CPanePlaces places = layout.Layout(CRect(0, 0, 1000, 600));

    EXPECT_EQ(settings.stillSelectorWidth, 300);
    EXPECT_EQ(settings.shortSelectorWidth, 250);
    EXPECT_EQ(settings.longSelectorWidth, 900);
    EXPECT_EQ(settings.selectorWidth, 300);
    EXPECT_EQ(layout.GetPercent(0), -1.0);

    ExpectRect(places.labels, CRect(0, 0, 1000, 20), "labels");
    ExpectRect(places.selector, CRect(0, 20, 300, 600), "selector");
    // The splitter reaches up beside the labels: its range starts at the area's old top.
    ExpectRect(places.splitter, CRect(300, 0, 303, 600), "splitter");
    ExpectRect(places.workspace, CRect(303, 20, 1000, 600), "workspace");
    ExpectRect(places.dragRange, CRect(4, 0, 992, 600), "drag range");
    EXPECT_TRUE(places.vertical);
    EXPECT_EQ(places.selectorLabelWidth, 300);
    EXPECT_EQ(places.workspaceLabelLeft, 303);
    EXPECT_EQ(places.workspaceLabelWidth, 697);
}

TEST(MainLayoutTest, EachLocationPutsTheSelectorOnItsSide)
{
    struct Case
    {
        int location;
        CRect selector, splitter, workspace;
    };
    const Case cases[] = {
        {SELECTOR_RIGHT, {800, 0, 1000, 600}, {797, 0, 800, 600}, {0, 0, 797, 600}},
        {SELECTOR_TOP, {0, 0, 1000, 200}, {0, 200, 1000, 203}, {0, 203, 1000, 600}},
        {SELECTOR_BOTTOM, {0, 400, 1000, 600}, {0, 397, 1000, 400}, {0, 0, 1000, 397}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        CAppSettings settings;
        settings.selectorLocation = c.location;
        settings.stillSelectorWidth = 200;
        settings.showScreenLabels = c.location != SELECTOR_RIGHT;  // top and bottom never show them
        CMainLayout layout(settings);
        const CPanePlaces places = layout.Layout(CRect(0, 0, 1000, 600));
        ExpectRect(places.selector, c.selector, "selector");
        ExpectRect(places.splitter, c.splitter, "splitter");
        ExpectRect(places.workspace, c.workspace, "workspace");
        EXPECT_TRUE(places.labels.IsRectEmpty());
        EXPECT_EQ(places.vertical, IsSideLocation(c.location));
    }
}

TEST(MainLayoutTest, AResizedWindowKeepsTheSelectorsShareOnceItIsKnown)
{
    CAppSettings settings;
    settings.stillSelectorWidth = 250;
    settings.showScreenLabels = false;
    CMainLayout layout(settings);
    layout.Layout(CRect(0, 0, 1000, 600));
    EXPECT_EQ(settings.selectorWidth, 250);
    EXPECT_EQ(layout.GetPercent(0), -1.0);  // no old extent to derive it from yet

    CPanePlaces places = layout.Layout(CRect(0, 0, 500, 600));
    EXPECT_DOUBLE_EQ(layout.GetPercent(0), 25.0);
    EXPECT_EQ(settings.selectorWidth, 125);
    EXPECT_EQ(places.selector.right, 125);

    layout.Layout(CRect(0, 0, 1200, 600));
    EXPECT_EQ(settings.selectorWidth, 300);
    // The same extent again changes nothing.
    layout.Layout(CRect(0, 0, 1200, 600));
    EXPECT_EQ(settings.selectorWidth, 300);
}

TEST(MainLayoutTest, ModesDecideTheSizeAfterAResize)
{
    struct Case
    {
        int type;
        int stillWidth;
        int expected;
    };
    // Extent 600: collapsed 4, expanded extent - 8, a fixed width never beyond extent - 3.
    const Case cases[] = {
        {SELECTOR_COLLAPSED, 200, 4},
        {SELECTOR_EXPANDED, 200, 592},
        {SELECTOR_FIXED, 599, 597},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CAppSettings settings;
        settings.stillSelectorType = c.type;
        settings.stillSelectorWidth = c.stillWidth;
        settings.minWorkspaceWidth = 0;
        CMainLayout layout(settings);
        const CPanePlaces places = layout.Layout(CRect(0, 0, 600, 400));
        EXPECT_EQ(settings.selectorWidth, c.expected);
        EXPECT_EQ(places.selector.Width(), c.expected);
        if (c.type == SELECTOR_FIXED) {
            EXPECT_EQ(settings.stillSelectorWidth, c.expected);  // stored back as the fixed width
        }
    }
}

TEST(MainLayoutTest, TheWorkspaceKeepsItsMinimumWidthBesideAWideFixedSelector)
{
    CAppSettings settings;
    settings.stillSelectorWidth = 590;
    settings.minWorkspaceWidth = 50;
    CMainLayout layout(settings);
    const CPanePlaces places = layout.Layout(CRect(0, 0, 600, 400));
    EXPECT_EQ(places.workspace.Width(), 50);
    EXPECT_EQ(places.selector.right, 547);
}

TEST(MainLayoutTest, DraggedSplitterCollapsesExpandsOrFixesTheSelector)
{
    struct Case
    {
        int position;
        int size;
        int type;
    };
    // Extent 1000.
    const Case cases[] = {
        {0, 4, SELECTOR_COLLAPSED},  {4, 4, SELECTOR_COLLAPSED},    {5, 5, SELECTOR_FIXED},
        {500, 500, SELECTOR_FIXED},  {989, 989, SELECTOR_FIXED},    {991, 989, SELECTOR_FIXED},
        {992, 992, SELECTOR_EXPANDED}, {1200, 992, SELECTOR_EXPANDED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        CAppSettings settings;
        settings.showScreenLabels = false;
        settings.minWorkspaceWidth = 0;
        CMainLayout layout(settings);
        layout.Layout(CRect(0, 0, 1000, 600));
        const CPanePlaces places = layout.SplitterMoved(c.position);
        EXPECT_EQ(settings.selectorWidth, c.size);
        EXPECT_EQ(places.selector.Width(), c.size);
        EXPECT_EQ(layout.GetStillSelectorType(), c.type);
        EXPECT_EQ(layout.GetSelectorType(), c.size);
    }
}

TEST(MainLayoutTest, AFixedDragRecomputesEveryRememberedPercentage)
{
    CAppSettings settings;
    settings.shortSelectorWidth = 100;
    settings.longSelectorWidth = 800;
    settings.showScreenLabels = false;
    CMainLayout layout(settings);
    layout.Layout(CRect(0, 0, 1000, 600));
    layout.SplitterMoved(400);
    EXPECT_DOUBLE_EQ(layout.GetPercent(0), 40.0);
    EXPECT_DOUBLE_EQ(layout.GetPercent(1), 10.0);
    EXPECT_DOUBLE_EQ(layout.GetPercent(2), 80.0);

    layout.Layout(CRect(0, 0, 500, 600));
    EXPECT_EQ(settings.selectorWidth, 200);
    EXPECT_EQ(settings.shortSelectorWidth, 50);
    EXPECT_EQ(settings.longSelectorWidth, 400);
}

// Sizes the window passes through on its way to the screen (its normal size, a strip of a few
// pixels while it is maximised) leave the selector's mode and its widths within the window it ends
// in, whether the widths were unset or read from the settings file (the long one wider than the
// passing size).
TEST(MainLayoutTest, PassingSizesOfTheWindowKeepTheModeAndTheWidthsWithinIt)
{
    struct Case
    {
        const char* what;
        int still, shortWidth, longWidth;
        std::vector<int> extents;
        int expectedStill, expectedShort, expectedLong;
    };
    const Case cases[] = {
        {"unset widths", -1, -1, -1, {450, 448, 2, 1280}, 384, 318, 1152},
        {"widths of a wider window", 384, 318, 1152, {450, 1280}, -1, -1, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAppSettings settings = WithoutLabels(c.still, c.shortWidth, c.longWidth);
        CMainLayout layout(settings);
        CPanePlaces places;
        for (const int extent : c.extents)
            places = layout.Layout(CRect(0, 0, extent, 800));
        const int last = c.extents.back();
        EXPECT_EQ(settings.stillSelectorType, SELECTOR_FIXED);
        for (const int width : {settings.stillSelectorWidth, settings.shortSelectorWidth, settings.longSelectorWidth,
                                settings.selectorWidth}) {
            EXPECT_GE(width, 0);
            EXPECT_LE(width, last - 3);
        }
        if (c.expectedStill >= 0) {
            EXPECT_EQ(settings.stillSelectorWidth, c.expectedStill);
            EXPECT_EQ(settings.shortSelectorWidth, c.expectedShort);
            EXPECT_EQ(places.workspace.Width(), last - c.expectedStill - kSplitterThickness);
        }
        EXPECT_EQ(settings.longSelectorWidth, c.expectedLong);

        // A topic wants the long width: the workspace keeps the rest of the window.
        layout.SetCurrentKind(SelectorKind::Long);
        settings.selectorWidth = layout.GetWantedSelectorWidth();
        EXPECT_EQ(layout.Place().workspace.Width(), last - c.expectedLong - kSplitterThickness);
    }
}

// A window shown to be maximised that the desktop maximises late passes through its normal size:
// layouts there are passing ones, and the widths stay those of the maximised window.
TEST(MainLayoutTest, PassingLayoutsPlaceThePanesButKeepTheWidthsForTheNextExtent)
{
    struct Case
    {
        const char* what;
        int still, shortWidth, longWidth;
        int passingSelector; // the selector placed at the passing extent
        int still1280, short1280, long1280;
    };
    const Case cases[] = {
        {"widths of the maximised window", 382, 320, 1152, 382, 382, 320, 1152},
        {"unset widths", -1, -1, -1, 134, 384, 320, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAppSettings settings = WithoutLabels(c.still, c.shortWidth, c.longWidth);
        CMainLayout layout(settings);
        CPanePlaces places = layout.Layout(CRect(0, 0, 448, 800), true);
        EXPECT_EQ(places.selector.Width(), c.passingSelector);
        EXPECT_EQ(settings.stillSelectorWidth, c.still) << "a passing layout keeps the widths";
        EXPECT_EQ(settings.longSelectorWidth, c.longWidth);
        EXPECT_EQ(layout.GetPercent(0), -1.0);
        layout.Layout(CRect(0, 0, 1280, 800), true);
        places = layout.Layout(CRect(0, 0, 1280, 800));
        EXPECT_EQ(settings.stillSelectorWidth, c.still1280);
        EXPECT_EQ(settings.shortSelectorWidth, c.short1280);
        EXPECT_EQ(settings.longSelectorWidth, c.long1280);
        EXPECT_EQ(places.selector.Width(), c.still1280);
        // From there a resize follows the shares of the maximised window.
        layout.Layout(CRect(0, 0, 640, 800));
        EXPECT_EQ(settings.stillSelectorWidth, c.still1280 / 2);
    }
}

TEST(MainLayoutTest, ASplitterDraggedDuringPassingLayoutsIsTheUsersWidth)
{
    CAppSettings settings = WithoutLabels(382, -1, -1);
    CMainLayout layout(settings);
    layout.Layout(CRect(0, 0, 448, 800), true);
    layout.SplitterMoved(200);
    EXPECT_EQ(settings.stillSelectorWidth, 200);
    layout.Layout(CRect(0, 0, 896, 800));
    EXPECT_EQ(settings.stillSelectorWidth, 400) << "its share of the extent it was dragged in";
}

// The long selector of a topic takes most of the extent; beside an item that shows its own window
// (a database, a grid, a calendar, a form) it leaves that window at least half, until the user
// drags the splitter beside such a window.
TEST(MainLayoutTest, AnItemsOwnWindowKeepsHalfTheExtentBesideTheLongSelector)
{
    CAppSettings settings = WithoutLabels(-1, -1, -1);
    settings.minWorkspaceWidth = 0;
    CMainLayout layout(settings);
    layout.Layout(CRect(0, 0, 1000, 600));
    struct Case {
        SelectorKind kind;
        bool ownWindow;
        int selector;
    } cases[] = {
        {SelectorKind::Long, false, 900},  // a topic
        {SelectorKind::Long, true, 497},   // a database, grid, calendar or form
        {SelectorKind::Short, false, 250}, // a note
        {SelectorKind::Short, true, 250},
        {SelectorKind::None, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.ownWindow);
        layout.SetCurrentKind(c.kind, c.ownWindow);
        settings.selectorWidth = layout.GetWantedSelectorWidth();
        const CPanePlaces places = layout.Place();
        EXPECT_EQ(places.selector.Width(), c.selector);
        if (c.ownWindow)
            EXPECT_GE(places.workspace.Width(), 500);
    }
    EXPECT_EQ(settings.longSelectorWidth, 900) << "the topics' long width is kept";

    // The selector expanded by the user's command is not held back.
    settings.longSelectorType = SELECTOR_EXPANDED;
    layout.SetCurrentKind(SelectorKind::Long, true);
    EXPECT_EQ(layout.GetWantedSelectorWidth(), 992);
    settings.longSelectorType = SELECTOR_FIXED;

    // Dragged wide beside the window: the user's width stands, for topics too.
    layout.SplitterMoved(800);
    EXPECT_EQ(layout.GetWantedSelectorWidth(), 800);
    layout.SetCurrentKind(SelectorKind::Long, false);
    EXPECT_EQ(layout.GetWantedSelectorWidth(), 800);
    // A drag beside a topic does not speak for the windows.
    layout.SplitterMoved(850);
    layout.SetCurrentKind(SelectorKind::Long, true);
    EXPECT_EQ(layout.GetWantedSelectorWidth(), 497);
}

// The user's split (what SelectorWidth stores) is the still layout's or the dragged width; a
// topic's long width laid out while the animated selector follows it leaves the split alone.
TEST(MainLayoutTest, TheUsersSplitIsKeptWhileATopicWidensTheSelector)
{
    CAppSettings settings = WithoutLabels(-1, -1, -1);
    CMainLayout layout(settings);
    layout.Layout(CRect(0, 0, 1000, 600));
    EXPECT_EQ(UserSelectorWidth(), 300);
    layout.SplitterMoved(280);
    EXPECT_EQ(UserSelectorWidth(), 280);
    layout.SetCurrentKind(SelectorKind::Long);
    layout.Layout(CRect(0, 0, 1000, 600));
    EXPECT_EQ(settings.selectorWidth, 900);
    EXPECT_EQ(UserSelectorWidth(), 280) << "the topic's width is no split of the user's";
}
