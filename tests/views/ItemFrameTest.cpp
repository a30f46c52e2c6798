// The frame arithmetic of item windows: hit codes, client area, snapping and tracking, and the
// view tag registry.
#include <gtest/gtest.h>

#include "foundation/ColorPalette.h"
#include "views/ElemViewTag.h"
#include "views/ItemFrame.h"

namespace {

// A framed item window 200 x 120 with a caption of 16 on top.
CFrameShape TopCaptionFrame()
{
    // The window does not start at the origin, so a mix-up of window and point coordinates shows
    // as a wrong answer. Fields not set here keep their defaults.
    CFrameShape s;
    s.window = CRect(100, 50, 300, 170);
    s.captionPosition = 1;
    s.captionHeight = 16;
    return s;
}

struct HitCase {
    const char* what;
    POINT point;
    int expected;
};

// The client area begins two pixels inside the frame, yet (103, 68), three pixels in, still
// answers a corner: corner zones reach deeper than the edges. The 66 and 34 below are thirds of
// 200 and 104, both capped at 16. The button square spans x 286 to 298 and y 52 to 64, inside the
// caption, so it has to win over the caption.
TEST(ItemFrameHitTest, TopCaptionFrameAnswersEveryZone)
{
    const CFrameShape s = TopCaptionFrame();
    // Caption 50..66; rest 66..170 (104 high): corner zones dx = min(66, 16), dy = min(34, 16).
    const HitCase cases[] = {
        {"outside", {99, 60}, Hit::Nowhere},
        {"caption", {150, 55}, Hit::Caption},
        {"maximise square at the caption's right end", {292, 58}, Hit::MaxButton},
        {"left edge, middle", {101, 120}, Hit::Left},
        {"right edge, middle", {298, 120}, Hit::Right},
        {"bottom edge", {200, 168}, Hit::Bottom},
        {"top edge under the caption", {200, 67}, Hit::Top},
        {"top-left corner under the caption", {103, 68}, Hit::TopLeft},
        {"top-right corner", {297, 69}, Hit::TopRight},
        {"bottom-left corner", {102, 167}, Hit::BottomLeft},
        {"bottom-right corner", {299, 169}, Hit::BottomRight},
        {"client", {200, 120}, Hit::Client},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(FrameHitTest(s, c.point), c.expected) << c.what;
}

// The shape is built afresh before each flag, so one state is tested at a time. On the plain frame
// the same points answer Caption and Left.
TEST(ItemFrameHitTest, StatesThatLeaveTheHitToTheWindow)
{
    CFrameShape s = TopCaptionFrame();
    s.maximized = true;
    EXPECT_EQ(FrameHitTest(s, {150, 55}), Hit::Client);
    s = TopCaptionFrame();
    s.frameFixed = true;
    EXPECT_EQ(FrameHitTest(s, {101, 120}), Hit::Client);
    s = TopCaptionFrame();
    s.hasParent = false;
    EXPECT_EQ(FrameHitTest(s, {101, 120}), Hit::Client);
    // The bounds count even without a parent: x 50 is left of the window's left side at 100.
    EXPECT_EQ(FrameHitTest(s, {50, 50}), Hit::Nowhere);
}

TEST(ItemFrameHitTest, UnframedItemsHaveNoEdgesButKeepTheirScrollBars)
{
    CFrameShape s = TopCaptionFrame();
    s.framed = false;
    s.vertBar = true;
    s.horzBar = true;
    EXPECT_EQ(FrameHitTest(s, {150, 55}), Hit::Client);       // caption of an unframed item
    EXPECT_EQ(FrameHitTest(s, {290, 55}), Hit::VertScroll);   // caption strip in the bar column
    EXPECT_EQ(FrameHitTest(s, {101, 120}), Hit::Client);      // edge zone
    EXPECT_EQ(FrameHitTest(s, {290, 160}), Hit::SizeBox);     // both bars meet
    EXPECT_EQ(FrameHitTest(s, {200, 160}), Hit::HorzScroll);
    EXPECT_EQ(FrameHitTest(s, {290, 120}), Hit::VertScroll);
}

// The caption takes x 0 to 40 and the left edge the two pixels after it. The grip bar takes the
// six pixels before the right edge, 192 to 198, which leaves 42 to 192 for the client area.
TEST(ItemFrameHitTest, SideCaptionAndGripBar)
{
    CFrameShape s;
    s.window = CRect(0, 0, 200, 100);
    s.captionPosition = 2;
    s.leftCaptionWidth = 40;
    s.hasGripBar = true;
    s.gripWidth = 6;
    EXPECT_EQ(FrameHitTest(s, {10, 50}), Hit::Caption);
    EXPECT_EQ(FrameHitTest(s, {41, 50}), Hit::Left);   // the edge starts right of the caption
    EXPECT_EQ(FrameHitTest(s, {199, 50}), Hit::Right); // the outermost 2 pixels still size
    EXPECT_EQ(FrameHitTest(s, {196, 50}), Hit::Caption); // the grip bar moves the item
    EXPECT_EQ(FrameHitTest(s, {100, 50}), Hit::Client);
}

// The button squares are relative to the window's corner: (290, 58) less (100, 50) is (190, 8),
// inside buttons[0], and (278, 58) becomes (178, 8), inside buttons[1].
TEST(ItemFrameHitTest, PinupButtonsComeFromTheTag)
{
    CFrameShape s = TopCaptionFrame();
    s.pinned = true;
    s.hasButtonTag = true;
    s.buttons[0] = CRect(186, 2, 198, 14); // window coordinates
    s.buttons[1] = CRect(174, 2, 186, 14);
    EXPECT_EQ(FrameHitTest(s, {290, 58}), Hit::Close);
    EXPECT_EQ(FrameHitTest(s, {278, 58}), Hit::MinButton);
    EXPECT_EQ(FrameHitTest(s, {200, 58}), Hit::Caption);
    s.rolledUp = true;
    s.window.bottom = s.window.top + 16;
    EXPECT_EQ(FrameHitTest(s, {278, 58}), Hit::MaxButton); // restore
    EXPECT_EQ(FrameHitTest(s, {120, 60}), Hit::Caption);   // a rolled-up pin-up is all caption
}

// The result is relative to the window's corner: the top is 2 + 16 = 18. With the side caption the
// left is 2 + 30 = 32 and the right 200 - 2 - 5 = 193; captionHeight is still 16 but no longer
// counts.
TEST(ItemFrameClientRect, InsideEdgeGripAndCaption)
{
    CFrameShape s = TopCaptionFrame();
    EXPECT_EQ(FrameClientRect(s), CRect(2, 18, 198, 118));
    s.captionPosition = 2;
    s.leftCaptionWidth = 30;
    s.hasGripBar = true;
    s.gripWidth = 5;
    EXPECT_EQ(FrameClientRect(s), CRect(32, 2, 193, 118));
    s.maximized = true;
    EXPECT_EQ(FrameClientRect(s), CRect(0, 0, 200, 120));
}

// Two pixels stay free around the button, so its side is 16 - 4 = 12 and its left 200 - 2 - 12 =
// 186.
TEST(ItemFrameClientRect, CaptionButtonIsASquareAtTheRightEnd)
{
    EXPECT_EQ(CaptionButtonSquare(CRect(0, 0, 200, 16)), CRect(186, 2, 198, 14));
}

// The two flags that end a CWindowPos hold back a part of it: rows that only move set the second,
// rows that only size set the first.
struct SnapCase {
    const char* what;
    CFrameGrid grid;
    CWindowPos in;
    CWindowPos out;
};

// With units of 10 the grid lines lie at 5, 15, 25 and so on. Insets are added before snapping and
// taken off after: y 30 + 18 = 48 goes to 45, less 18 is 27. Sizes are cut, not rounded: 57 - 4 =
// 53 gives 50, plus 4 is 54.
TEST(ItemFrameSnap, MovesAndSizesLandOnTheGrid)
{
    CFrameGrid tenGrid;
    tenGrid.unitX = tenGrid.unitY = 10;
    CFrameGrid inset = tenGrid;
    inset.insetLeft = 2;
    inset.insetRight = 2;
    inset.insetTop = 18;
    inset.insetBottom = 2;
    CFrameGrid fixed = tenGrid;
    fixed.fixedHeight = 40;
    CFrameGrid pixels;
    const SnapCase cases[] = {
        {"nearest line below", tenGrid, {23, 44, 0, 0, false, true}, {25, 45, 0, 0, false, true}},
        {"nearest line above", tenGrid, {31, 49, 0, 0, false, true}, {35, 45, 0, 0, false, true}},
        {"negative x keeps its sign", tenGrid, {-17, 5, 0, 0, false, true}, {-15, 5, 0, 0, false, true}},
        {"content left lands on the line", inset, {23, 30, 0, 0, false, true}, {23, 27, 0, 0, false, true}},
        {"size cut to whole units", tenGrid, {5, 5, 57, 33, true, false}, {5, 5, 50, 30, true, false}},
        {"size cut inside the insets", inset, {3, 7, 57, 63, true, false}, {3, 7, 54, 60, true, false}},
        {"fixed height", fixed, {5, 5, 57, 77, true, false}, {5, 5, 50, 40, true, false}},
        {"pixel units do not snap", pixels, {23, 44, 57, 33, false, false}, {23, 44, 57, 33, false, false}},
    };
    for (const SnapCase& c : cases) {
        // SnapWindowPos changes the position in place, so it gets a copy of the constant case.
        CWindowPos pos = c.in;
        SnapWindowPos(c.grid, pos);
        EXPECT_EQ(pos.x, c.out.x) << c.what;
        EXPECT_EQ(pos.y, c.out.y) << c.what;
        EXPECT_EQ(pos.cx, c.out.cx) << c.what;
        EXPECT_EQ(pos.cy, c.out.cy) << c.what;
    }
}

// A left edge dragged by 90 would leave a width of 10, so it stops at 110 - 30 = 80 while the
// right side stays. The bottom stops at 20 + 40 = 60.
TEST(ItemFrameTrack, EdgesMoveTheirSideAndStopAtTheMinimum)
{
    const CRect start(10, 20, 110, 80);
    const SIZE minimum{30, 40};
    EXPECT_EQ(TrackFrame(start, Hit::Caption, 5, -3, minimum), CRect(15, 17, 115, 77));
    EXPECT_EQ(TrackFrame(start, Hit::BottomRight, 20, 10, minimum), CRect(10, 20, 130, 90));
    EXPECT_EQ(TrackFrame(start, Hit::Left, 90, 0, minimum), CRect(80, 20, 110, 80));
    EXPECT_EQ(TrackFrame(start, Hit::Top, 0, -15, minimum), CRect(10, 5, 110, 80));
    EXPECT_EQ(TrackFrame(start, Hit::Bottom, 0, -50, minimum), CRect(10, 20, 110, 60));
}

// The minimum holds one unit across and two down, plus 4 for the edges and 16 across for the
// scroll bar. A top caption adds to the height, a side caption to the width.
TEST(ItemFrameTrack, MinimumSizeCountsCaptionAndScrollBar)
{
    CFrameShape s = TopCaptionFrame();
    CFrameGrid g;
    g.unitX = 7;
    g.unitY = 15;
    const SIZE top = MinimumTrackSize(s, g, 16);
    EXPECT_EQ(top.cx, 7 + 16 + 4);
    EXPECT_EQ(top.cy, 2 * 15 + 4 + 16);
    s.captionPosition = 2;
    s.leftCaptionWidth = 33;
    const SIZE side = MinimumTrackSize(s, g, 16);
    EXPECT_EQ(side.cx, 7 + 16 + 4 + 33);
    EXPECT_EQ(side.cy, 2 * 15 + 4);
}

// A stored height of -1 means nothing was measured yet. At an unchanged width a smaller height is
// taken only below half the stored one: 26 of 52 keeps 52, 25 replaces it. This keeps small
// changes from moving the layout.
TEST(PinToolbarHeight, GrowsShrinksByHalfOrOnWidthChangeOnly)
{
    struct Case {
        const char* what;
        int stored, measured, storedWidth, width, expected;
    } const cases[] = {
        {"first measure", -1, 26, 0, 300, 26},
        {"same height and width", 26, 26, 300, 300, 26},
        {"wraps to two rows", 26, 52, 300, 300, 52},
        {"a little smaller, same width", 52, 40, 300, 300, 52},
        {"exactly half stays", 52, 26, 300, 300, 52},
        {"below half", 52, 25, 300, 300, 25},
        {"a little smaller, width changed", 52, 40, 300, 280, 40},
        {"toolbar gone", 26, 0, 300, 300, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinToolbarHeight(c.stored, c.measured, c.storedWidth, c.width), c.expected) << c.what;
}

TEST(ItemPalette, CaptionColoursAndAutomaticContrast)
{
    EXPECT_EQ(CaptionTextColor(9, RGB(255, 255, 255)), RGB(255, 0, 0));
    EXPECT_EQ(CaptionTextColor(4, RGB(255, 255, 255)), RGB(0, 0, 128));
    // The program's palette, as the user changed it.
    SetPaletteColor(4, RGB(1, 2, 3));
    EXPECT_EQ(CaptionTextColor(4, RGB(255, 255, 255)), RGB(1, 2, 3));
    // The palette is shared by the whole program, so the change must not outlast the test.
    ResetPaletteColors();
    EXPECT_EQ(CaptionTextColor(16, RGB(100, 100, 100)), RGB(255, 255, 255));
    // The plain mean of (0, 192, 0) is 64, less than the grey's 100, yet it gets black text:
    // contrast does not follow the plain mean of the channels.
    EXPECT_EQ(CaptionTextColor(16, RGB(0, 192, 0)), RGB(0, 0, 0));
    // A caption colour chosen for the automatic index wins over the contrast, never over the palette.
    EXPECT_EQ(CaptionTextColor(16, RGB(100, 100, 100), RGB(200, 0, 0)), RGB(200, 0, 0));
    EXPECT_EQ(CaptionTextColor(16, RGB(0, 192, 0), RGB(0, 0, 0)), RGB(0, 0, 0));
    // Black is a real choice here and not a sign for no colour; by contrast alone this grey would
    // get white.
    EXPECT_EQ(CaptionTextColor(16, RGB(100, 100, 100), RGB(0, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(CaptionTextColor(9, RGB(255, 255, 255), RGB(0, 0, 200)), RGB(255, 0, 0));
}

// ---- View tags --------------------------------------------------------------------------------

const CElementView* FakeView(int n) { return reinterpret_cast<const CElementView*>(0x1000 + 16 * n); }

TEST(ViewTags, RepaintingReplacesTheButtonTagAndRemovalEmptiesTheEntry)
{
    // FakeView points at no object, so these calls work only while the registry treats a view as a
    // mere key.
    const CElementView* view = FakeView(1);
    using Tags = CViewTagKinds;
    AddViewTag(view, 0, new Tags::TagPinupControlPosition(CRect(1, 1, 5, 5), CRect(6, 1, 10, 5)));
    ASSERT_TRUE(HasViewTag(view, 0));
    ASSERT_TRUE(ReplaceViewTag(view, 0, new Tags::TagPinupControlPosition(CRect(2, 2, 6, 6), CRect(7, 2, 11, 6)), false));
    // The cast relies on the kind number matching the class: kind 0 holds the button tag, kind 1
    // the saved size.
    auto* buttons = static_cast<Tags::TagPinupControlPosition*>(GetViewTag(view, 0));
    EXPECT_EQ(CRect(buttons->buttons[1]), CRect(7, 2, 11, 6));

    AddViewTag(view, 1, new Tags::TagSavedSize(300, 200));
    EXPECT_EQ(static_cast<Tags::TagSavedSize*>(GetViewTag(view, 1))->height, 200);
    RemoveViewTag(view, 0);
    EXPECT_FALSE(HasViewTag(view, 0));
    EXPECT_TRUE(HasAnyViewTag(view));
    RemoveViewTag(view, 1);
    EXPECT_FALSE(HasAnyViewTag(view));
    EXPECT_FALSE(HasViewTag(view, 1));
}

TEST(ViewTags, ReplaceOnlyIfPresentChangesNothingForAMissingKind)
{
    const CElementView* view = FakeView(2);
    EXPECT_FALSE(ReplaceViewTag(view, 1, new CViewTagKinds::TagSavedSize(1, 2), true));
    EXPECT_FALSE(HasAnyViewTag(view));
    AddViewTag(view, 1, new CViewTagKinds::TagSavedSize(3, 4));
    AddViewTag(FakeView(3), 1, new CViewTagKinds::TagSavedSize(5, 6));
    RemoveAllViewTags(view);
    EXPECT_FALSE(HasAnyViewTag(view));
    EXPECT_TRUE(HasViewTag(FakeView(3), 1)); // other views keep theirs
    // The registry outlives the test, so the other view's tag is removed as well.
    RemoveAllViewTags(FakeView(3));
}

} // namespace
