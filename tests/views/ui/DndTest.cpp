// The drop contract's rules: the modifier keys, the effects a source allows, the scroll zones
// and their timing, and the delay before a drop counts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>

#include "elements/ElemData.h"
#include "support/WxTestLoop.h"
#include "views/ui/Dnd.h"

namespace {

// These values are combined with | as bits, so one int can hold a set of allowed effects.
constexpr int kNone = DropEffect::None, kCopy = DropEffect::Copy, kMove = DropEffect::Move, kLink = DropEffect::Link;

TEST(DndRules, ModifierKeysTurnTheWindowsAnswerIntoTheEffect)
{
    struct Case {
        DWORD keys;
        // Matters when Shift and Ctrl are held together: true gives a link, false falls back to
        // the copy that Ctrl alone gives.
        bool canLink;
        int answer;
        int effect;
    } const cases[] = {
        {MK_LBUTTON, false, kCopy, kCopy},                           // the window's own answer
        {MK_LBUTTON | MK_SHIFT | MK_CONTROL, true, kMove, kLink},    // linkable data
        {MK_LBUTTON | MK_SHIFT | MK_CONTROL, false, kMove, kCopy},   // not linkable: Ctrl wins
        {MK_LBUTTON | MK_CONTROL, true, kMove, kCopy},
        {MK_LBUTTON | MK_ALT, false, kCopy, kMove},                  // Alt alone moves
        {MK_LBUTTON | MK_SHIFT, false, kCopy, kMove},
        {MK_RBUTTON, false, kLink, kLink},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DndApplyModifiers(c.keys, c.canLink, c.answer), c.effect) << c.keys << " " << c.canLink;
}

TEST(DndRules, TheButtonsOfTheDragAreRecordedOnlyWhenOneIsDown)
{
    // DragButtons is static and DndApplyModifiers writes it as a side effect, so earlier calls may
    // have left a value here.
    CDnd::DragButtons = 0;
    // Shift and Alt are masked out before the state is stored; the button bit alone remains.
    DndApplyModifiers(MK_RBUTTON | MK_SHIFT | MK_ALT, false, kCopy);
    EXPECT_EQ(CDnd::DragButtons, DWORD(MK_RBUTTON));
    DndApplyModifiers(MK_CONTROL, false, kCopy);
    EXPECT_EQ(CDnd::DragButtons, DWORD(MK_RBUTTON)) << "kept while no button is reported";
    // A new press replaces the stored buttons instead of adding to them: the right button is gone
    // afterwards.
    DndApplyModifiers(MK_LBUTTON | MK_MBUTTON, false, kCopy);
    EXPECT_EQ(CDnd::DragButtons, DWORD(MK_LBUTTON | MK_MBUTTON));
    CDnd::DragButtons = 0;
}

// Copy and move stand in for each other, and a copy becomes a link where the source allows nothing
// else. A link has no such substitute: refused by a source of copy and move, it ends as kNone.
TEST(DndRules, AnEffectTheSourceDoesNotAllowBecomesTheOtherOne)
{
    struct Case {
        int effect, allowed, result;
    } const cases[] = {
        {kMove, kCopy | kMove, kMove}, {kMove, kCopy, kCopy}, {kCopy, kMove, kMove},
        {kCopy, kLink, kLink},         {kLink, kCopy | kMove, kNone}, {kMove, kNone, kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DndFilterEffect(c.effect, c.allowed), c.result) << c.effect << " of " << c.allowed;
}

// The codes are bits: 1 bottom, 2 top, 4 right, 8 left, and a corner joins two, so (3, 195) gives
// 8 | 1 = 9. In a height of 200 the bottom band covers y 189 to 199; 188 lies above it and 200 is
// already outside.
TEST(DndRules, ScrollCodesOfTheBandsAndCorners)
{
    struct Case {
        POINT point;
        int code;
    } const cases[] = {
        {{50, 50}, kDndNoScrollZone},  {{50, 195}, 1}, {{50, 2}, 2},         {{195, 50}, 4},
        {{3, 50}, 8},                  {{3, 195}, 9},  {{199, 0}, 4 | 2},     {{50, 189}, 1},
        {{50, 188}, kDndNoScrollZone}, {{-1, 50}, kDndNoScrollZone},          {{50, 200}, kDndNoScrollZone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DndScrollCode(200, 200, c.point), c.code) << c.point.x << "," << c.point.y;
}

TEST(DndRules, ARestingPointerScrollsAfterTheDelayThenEachInterval)
{
    CDndScrollTimer timer;
    DWORD now = 1000;
    EXPECT_FALSE(timer.Check(1, now)) << "the first check in the band only starts the delay";
    EXPECT_FALSE(timer.Check(1, now + kDndScrollDelay)) << "not before the delay has passed";
    // The comparison is strict, so one tick beyond the delay is needed.
    now += kDndScrollDelay + 1;
    ASSERT_TRUE(timer.Check(1, now));
    // From this call on the shorter rhythm applies: the next check is measured against the
    // interval, counted from the tick passed here.
    timer.Scrolled(now);
    EXPECT_FALSE(timer.Check(1, now + kDndScrollInterval));
    EXPECT_TRUE(timer.Check(1, now + kDndScrollInterval + 1));
    // Into the corner: a new code starts the delay again.
    EXPECT_FALSE(timer.Check(9, now + 500));
    EXPECT_EQ(timer.LastCode(), 9);
    // Leaving the band overwrites the stored code, which is why the same 9 counts as a new entry
    // below.
    EXPECT_FALSE(timer.Check(kDndNoScrollZone, now + 600));
    EXPECT_EQ(timer.LastCode(), kDndNoScrollZone);
    EXPECT_FALSE(timer.Check(9, now + 700)) << "back in the band the delay begins anew";
}

TEST(DndRules, TheTickCountWrapsAroundWithoutAScrollOrARefusal)
{
    CDndScrollTimer timer;
    // Sixteen ticks before the wrap: late + kDndScrollDelay + 1 becomes kDndScrollDelay - 15, yet
    // the unsigned difference is still kDndScrollDelay + 1.
    const DWORD late = 0xFFFFFFF0u;
    EXPECT_FALSE(timer.Check(2, late));
    EXPECT_TRUE(timer.Check(2, late + kDndScrollDelay + 1)) << "past zero";

    CDnd window;
    COleDataSource data;
    const POINT at{0, 0};
    CDnd::DragStartTick = GetTickCount() - 5;
    EXPECT_EQ(window.DragDelayElapsed(data, kMove, kMove, at), 0) << "a drop right after the drag began";
    // A gap equal to the delay must be enough, since the clock need not advance before the call
    // reads it.
    CDnd::DragStartTick = GetTickCount() - kDndDropDelay;
    EXPECT_EQ(window.DragDelayElapsed(data, kMove, kMove, at), -1);
    // The start lies half the tick range ahead, so now minus start is 0x80000000. Read as signed
    // it would be negative and look like a delay not yet over.
    CDnd::DragStartTick = GetTickCount() + 0x80000000u;
    EXPECT_EQ(window.DragDelayElapsed(data, kMove, kMove, at), -1) << "an unsigned difference";
    CDnd::DragStartTick = 0;
}

// A press that moves out of the start rectangle begins the drag; one released where it was, or
// cancelled with Esc, does not.
TEST(DndDragStart, ThePointerLeavingTheStartRectangleBeginsTheDragAndEscOrAReleaseDoNot)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-drag-start", wxPoint(100, 100), wxSize(300, 200));
    frame->Show();
    wxTheApp->SetTopWindow(frame);
    ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
    RunEventsFor(300);
    // Read after the waits, because a window manager can still move a frame just shown; xdotool
    // needs screen coordinates.
    const wxPoint centre = frame->ClientToScreen(wxPoint(150, 100));
    const std::string at = std::to_string(centre.x) + " " + std::to_string(centre.y);
    struct Case {
        std::vector<std::string> afterPress; // xdotool input once the button is down, step by step
        bool started;
    } const cases[] = {
        {{"mousemove_relative 12 0", "mouseup 1"}, true},
        {{"keydown Escape", "keyup Escape", "mouseup 1"}, false},
        {{"mouseup 1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterPress.front());
        // The first case leaves the pointer 12 pixels to the right, so each case returns to the
        // centre.
        XDoTool("mousemove " + at);
        RunEventsFor(100);
        XDoTool("mousedown 1");
        // WaitForDragStart is entered with the button known to be down, so the press cannot still
        // be on its way.
        ASSERT_TRUE(RunEventsUntil([] { return (DndKeyStateNow() & MK_LBUTTON) != 0; }));
        // Cleared so that a nonzero value afterwards proves this wait recorded the start.
        CDnd::DragStartTick = 0;
        // The wait holds the loop: the rest of the input comes from another thread, each step once
        // the loop rests in the wait and has followed the step before.
        std::atomic<bool> done{false};
        std::thread input([&] {
            for (const std::string& step : c.afterPress) {
                WaitForUiQuiet();
                XDoTool(step + " >/dev/null 2>&1");
            }
            done = true;
        });
        CDndDropSource source;
        const bool started = source.WaitForDragStart();
        // The wait can return on the first step, with the mouseup still to be sent. Joining lets
        // all input go out before the next case and keeps c alive for the thread, which holds it
        // by reference.
        input.join();
        if (DndKeyStateNow() & MK_LBUTTON)
            XDoTool("mouseup 1");
        RunEventsFor(200);
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(CDnd::DragStartTick != 0, c.started) << "the start is recorded when the drag began";
        // The mouse capture must be gone after a started drag, a cancel and a plain release alike.
        EXPECT_FALSE(frame->HasCapture());
    }
    // Destroy defers the deletion of a top-level window, so the loop runs once more to carry it
    // out.
    frame->Destroy();
    RunEventsFor(50);
}

} // namespace
