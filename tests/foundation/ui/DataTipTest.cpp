#include "foundation/ui/DataTip.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/WxTestLoop.h"

namespace {

TEST(DataTipLines, LineFeedsEndLinesAndLongLinesBreakAtANearBlank)
{
    struct Case {
        const char* text;
        int perLine;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\ntwo\nthree\nfour", 0, {"one", "two", "three", "four"}},
        {"", 0, {""}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        // A blank among the last six characters of a line takes the break; the blank goes.
        {"alpha beta gamma", 12, {"alpha beta", "gamma"}},
        // A blank seven characters back is too far: the break stays at the width.
        {"a bcdefghijk", 9, {"a bcdefgh", "ijk"}},
        {"short\nlonger line here", 8, {"short", "longer", "line", "here"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFXDataTip::BreakLines(c.text, c.perLine), c.lines) << c.text << " / " << c.perLine;
}

// An owner at the screen's bottom edge: the tip moves up to end at the bottom.
TEST(DataTipWindow, ATipThatWouldReachBelowTheScreenEndsAtItsBottom)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    const wxSize screen = wxGetDisplaySize();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tip", wxPoint(0, screen.y - 40), wxSize(300, 40), wxBORDER_NONE);
    auto* owner = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 40));
    auto* tip = new TFXDataTip;
    ASSERT_TRUE(tip->Create(owner));
    tip->EnableTip(true);
    owner->Bind(wxEVT_MOTION, [&](wxMouseEvent& event) { tip->SetText(event.GetPosition(), "first\nsecond"); });
    frame->Show();
    ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    RunEventsFor(200);
    ASSERT_TRUE(MovePointerTo(owner, wxPoint(40, 10)));
    RunEventsFor(50);
    ASSERT_TRUE(MovePointerTo(owner, wxPoint(50, 30)));
    ASSERT_TRUE(RunEventsUntil([&] { return tip->IsTipShown(); }));
    const wxRect shown = tip->GetScreenRect();
    EXPECT_EQ(shown.GetBottom() + 1, screen.y);
    EXPECT_GT(shown.height, 2 * owner->GetCharHeight()) << "two lines";
    EXPECT_EQ(shown.x, owner->ClientToScreen(wxPoint(50, 30)).x + 10 - 4);
    ASSERT_TRUE(XDoTool("click 1"));
    ASSERT_TRUE(RunEventsUntil([&] { return !tip->IsTipShown(); })) << "a button on the owner hides the tip";
    frame->Destroy();
    RunEventsFor(50);
}

} // namespace
