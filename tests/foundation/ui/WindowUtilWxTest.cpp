/*
 * The window helpers are tried on real wx windows, bitmaps and dialogs, each test building what it
 * needs. List conversion, centring and drawing are checked directly from their results, whereas
 * the focus test first has to run events until the window is on the screen. The folder browser
 * blocks its caller, so a second thread sends it keys. The print test leaves event handling to the
 * abort procedure itself and resets the shared cancel flag at its end.
 */
#include "foundation/ui/WindowUtilWx.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <thread>

#include "foundation/WindowUtil.h"
#include "foundation/ui/FileDlg.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"

namespace {

TEST(WindowUtilWx, ComboListsRoundTrip)
{
    wxFrame frame(nullptr, wxID_ANY, "combo");
    auto* combo = new wxComboBox(&frame, wxID_ANY);
    // An entry already in the list shows that filling replaces the contents: the count afterwards
    // is 2, not 3.
    combo->Append("old");
    // The empty piece between the two separators and the one after the last are dropped, leaving
    // "a" and "b".
    FillComboFromList(combo, "a~~b~", '~');
    ASSERT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetString(1), "b");
    std::string text;
    ListFromCombo(combo, text, '~');
    EXPECT_EQ(text, "a~b");
}

TEST(WindowUtilWx, ALargeDialogCentredOnASmallWindowEndsOnTheScreensEdges)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    wxFrame main(nullptr, wxID_ANY, "main", wxPoint(20, 20), wxSize(200, 100));
    // Too large for the screen in both directions, so centring can't fit it. On a screen 1000 wide
    // starting at 0, a window 1100 wide has to end up at x -100 for its right edge to meet the
    // screen's.
    wxFrame big(&main, wxID_ANY, "big", wxPoint(0, 0), wxSize(screen.width + 100, screen.height + 60));
    CenterWindowOn(&big, &main);
    const wxPoint at = big.GetPosition();
    EXPECT_EQ(at.x + big.GetSize().x, screen.x + screen.width);
    EXPECT_EQ(at.y + big.GetSize().y, screen.y + screen.height);
}

TEST(WindowUtilWx, ArrowsAndBitmapsDrawWhereAsked)
{
    wxBitmap target(60, 60, 24);
    wxMemoryDC dc(target);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxRED_PEN);
    DrawArrowLine(dc, POINT{30, 5}, POINT{30, 50}, 0, 5, 2);

    // The inner block ends the second DC before the bitmap is drawn, since a bitmap may be
    // selected into only one memory DC at a time.
    wxBitmap blue(4, 3, 24);
    {
        wxMemoryDC b(blue);
        b.SetBackground(*wxBLUE_BRUSH);
        b.Clear();
    }
    // Width 8 stretches the 4 pixels, and -1 keeps the height of 3. From (2, 2) the drawing covers
    // columns 2 to 9 and rows 2 to 4, which the pixel checks below rely on.
    const SIZE drawn = DrawBitmap(dc, blue, 2, 2, wxCOPY, 8, -1);
    EXPECT_EQ(drawn.cx, 8);
    EXPECT_EQ(drawn.cy, 3);
    // The bitmap is released from the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);

    const wxImage image = target.ConvertToImage();
    // Green has to be low as well, because the white background is also full of red.
    auto isRed = [&image](int x, int y) { return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60; };
    EXPECT_TRUE(isRed(30, 50) && isRed(31, 20)) << "the shaft reaches the tip";
    EXPECT_TRUE(isRed(25, 44) && isRed(36, 44)) << "the head's widest row";
    EXPECT_FALSE(isRed(24, 44) || isRed(37, 44));
    auto isBlue = [&image](int x, int y) { return image.GetBlue(x, y) > 200 && image.GetRed(x, y) < 60; };
    EXPECT_TRUE(isBlue(2, 2) && isBlue(9, 4)) << "stretched to 8 wide, its own height";
    EXPECT_FALSE(isBlue(10, 2) || isBlue(9, 5));
    EXPECT_EQ(DrawBitmap(dc, wxNullBitmap, 0, 0, wxCOPY).cx, 0);
}

TEST(WindowUtilWx, TheFocusedControlIsFoundAlongTheTabOrder)
{
    wxFrame frame(nullptr, wxID_ANY, "focus", wxPoint(10, 10), wxSize(300, 200));
    auto* first = new wxTextCtrl(&frame, 10, "", wxPoint(0, 0));
    auto* second = new wxTextCtrl(&frame, 11, "", wxPoint(0, 40));
    new wxTextCtrl(&frame, 12, "", wxPoint(0, 80));
    frame.Show();
    ASSERT_TRUE(RunEventsUntil([&frame] { return frame.IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    MovePointerTo(&frame, wxPoint(150, 150)); // without a window manager the focus follows the pointer
    second->SetFocus();
    ASSERT_TRUE(RunEventsUntil([second] { return wxWindow::FindFocus() == second; }));
    bool exact = false;
    // The result is an index into this array, not a window id: the focused control 11 stands
    // second, which gives 1.
    const int both[] = {12, 11};
    EXPECT_EQ(FindFocusedControl(&frame, both, 2, exact), 1);
    EXPECT_TRUE(exact);
    // With the focus on 11, the walk moves on to 12 and finds it at index 0, but not as an exact
    // match.
    const int later[] = {12};
    EXPECT_EQ(FindFocusedControl(&frame, later, 1, exact), 0);
    EXPECT_FALSE(exact);
    const int earlier[] = {10};
    EXPECT_EQ(FindFocusedControl(&frame, earlier, 1, exact), 0) << "the walk goes round to the first control";
    const int none[] = {99};
    EXPECT_EQ(FindFocusedControl(&frame, none, 1, exact), -1);
    wxFrame other(nullptr, wxID_ANY, "other");
    EXPECT_EQ(FindFocusedControl(&other, both, 2, exact), -1) << "the focus is not inside that window";
    (void)first;
}

// A shell snippet run against the folder browser (its window id in $W) while the test's thread runs it.
void BrowseWithInput(std::string& folder, const std::string& snippet, bool& chosen)
{
    // BrowseForFolder doesn't return until the dialog closes, so the keys have to come from
    // another thread.
    std::thread inputAtDialog([snippet] {
        // Again until the dialog has gone: a key can be lost while the dialog is still being shown.
        // A --sync wait ends: the window it waits for may go (or never take the focus) meanwhile.
        const std::string script = "W=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pick a folder$' | head -1); "
                                   "for i in 1 2 3 4 5 6 7 8; do timeout 5 xdotool windowfocus --sync $W; sleep 1; " +
                                   snippet + "; sleep 1; timeout 10 xdotool search --onlyvisible --name '^Pick a folder$' || break; done";
        std::system(("{ " + script + "; } >/dev/null 2>&1").c_str());
    });
    chosen = BrowseForFolder(folder, "Pick a folder", nullptr);
    // Joining here keeps a leftover key loop from typing into the dialog of the next call.
    inputAtDialog.join();
}

TEST(WindowUtilWx, TheFolderBrowserAnswersTheChosenFolderAndCancelKeepsTheText)
{
    CScratchDataFolder scratch;
    ASSERT_TRUE(scratch.Create("kvbrowse"));
    std::string start = scratch.Path();
    if (start.back() != '/')
        start += '/';
    start += "inner";
    ASSERT_TRUE(wxMkdir(start));
    std::string folder = start;
    // Starts as true, so the false expected after Escape must have been written by the call.
    bool chosen = true;
    BrowseWithInput(folder, "xdotool key Escape", chosen);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(folder, start);
    // The toolkit's own dialog: its Open button by its mnemonic.
    BrowseWithInput(folder, "xdotool key alt+o", chosen);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(folder, start);
}

} // namespace

TEST(WindowUtilWx, ThePrintAbortProcedureKeepsWindowsAliveUntilTheJobIsCancelled)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Printing", wxPoint(50, 50), wxSize(200, 120));
    frame->Show();
    // Only the procedure runs the events: the window maps as it would between two pages.
    bool printing = true;
    // At most 300 rounds with 10 ms of sleep each, so about 3 seconds before the test gives up on
    // the window appearing.
    for (int i = 0; i < 300 && printing && !frame->IsShownOnScreen(); ++i) {
        printing = PrintAbortProc(nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(printing);
    EXPECT_TRUE(frame->IsShownOnScreen());

    PrintCancelled = true;
    frame->Hide();
    EXPECT_FALSE(PrintAbortProc(nullptr, 0));
    // The flag is global and would cancel any later print job in this process.
    PrintCancelled = false;
    frame->Destroy();
    RunEventsFor(50);
}
