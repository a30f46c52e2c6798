// The range-selecting date window in a frame, driven by real pointer and key input.

#include "calendar_views/ui/DateWnd.h"

#include <gtest/gtest.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ui/FlatButton.h"
#include "platform/ui/WxCommandId.h"
#include "foundation/DateUtil.h"
#include "support/PdfText.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"

#include <cairo-pdf.h>

namespace {

// Drives the range-selecting date window inside a real frame: xdotool sends pointer and key input,
// and each wait ends on a notification or a state of the window. The fixture's parent panel
// collects the notification codes in codes, which Open empties, so a test counts what its own
// input caused. Screen points come from the window's current layout, so the window must be shown
// and placed before they are asked for. Looks are checked through screen captures, printing
// through bitmaps and PDF files, partly with views that have no window. D takes the year first,
// while CCalDate takes day, month, year.
CCalDate D(int year, int month, int day) { return CCalDate(day, month, year); }

// The monthly variant, as the monthly view turns it on.
class CMonthlyDateWnd : public CSrDateWnd
{
public:
    CMonthlyDateWnd() { SetMonthlyVariant(true); } // also for a view printed without a window
    void PrepareWindow() override
    {
        // Set ahead of the base call, so that the base prepares the window with the variant
        // already on.
        SetMonthlyVariant(true);
        CSrDateWnd::PrepareWindow();
    }
};

// The fixture owns one frame per test; the panel and the date windows are its descendants and are
// deleted with it.
class DateWndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        // The first weekday is static and outlives a test: AMonthAndAWeekPrintToPdf leaves it at
        // 1. The other tests count on Sunday weeks, for example a December 2026 grid that starts
        // on Sunday 29 November.
        CDateWnd::SetFirstDayOfWeek(0);
        frame = new wxFrame(nullptr, wxID_ANY, "Dates", wxPoint(40, 40), wxSize(600, 460));
        parent = new wxPanel(frame);
        parent->Bind(kvEVT_DATEWND_NOTIFY, [this](wxCommandEvent& event) {
            // Open gives its window the id 75. The extra window in the monthly test has 76, so a
            // notification from that one would fail here.
            EXPECT_EQ(event.GetId(), 75);
            codes.push_back(event.GetInt());
        });
    }
    void TearDown() override
    {
        // Destroy on a top-level window only queues the deletion. The events run afterwards let it
        // happen before the next test makes another frame with the same title, by which the
        // captures find their window.
        frame->Destroy();
        RunEventsFor(100);
    }
    // Makes a window of the given class in the panel, sets its date, shows the frame and waits
    // until the window has its place on screen. The checks are EXPECT, since ASSERT cannot be used
    // in a function that returns a value; a failure here is recorded and the test goes on.
    template <class Window = CSrDateWnd>
    Window* Open(const CCalDate& current)
    {
        auto* window = new Window;
        EXPECT_TRUE(window->Create(0, wxRect(0, 0, 560, 400), parent, 75));
        window->SetCurrentDate(current, false);
        frame->Show();
        EXPECT_TRUE(WaitUntilPlaced(window));
        RunEventsFor(200);
        // Comes last, so that notifications from creating and showing the window are not counted
        // as answers to the test's input.
        codes.clear();
        return window;
    }
    // Steps that point at a button of the bar and press it, or click it.
    static std::vector<DialogStep> PressButton(wxWindow* button) { return ClickAtScreen(ScreenCentreOf(button), "mousedown 1"); }
    static std::vector<DialogStep> ClickButton(wxWindow* button) { return ClickAtScreen(ScreenCentreOf(button)); }
    // The centre of the day's cell in screen coordinates. It is right for the grid as laid out
    // now: after the month or the layout changes, the same day needs a new point.
    wxPoint ScreenPoint(CDateWnd* window, const CCalDate& day)
    {
        const wxRect cell = window->GetDayRect(day);
        return window->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    }
    // The frame as the X server shows it, saved as a PNG for looking at when the variable names a file.
    static void Shot(wxWindow*, const char* variable)
    {
        // Without the variable the method returns before any waiting or capturing, so an ordinary
        // run loses no time here.
        const char* path = std::getenv(variable);
        if (!path)
            return;
        WaitForUiQuiet();
        RunEventsFor(300);
        // The window is found by the title given in SetUp. The command's result is not looked at:
        // the picture is for people and decides no test.
        std::system(("xwd -name Dates | convert xwd:- " + std::string(path)).c_str());
    }
    // GetSelection hands out both ends in one call; First and Last each keep one of them, so that
    // a check fits on one line.
    CCalDate First(CSrDateWnd* w) const
    {
        CCalDate first, last;
        w->GetSelection(first, last);
        return first;
    }
    CCalDate Last(CSrDateWnd* w) const
    {
        CCalDate first, last;
        w->GetSelection(first, last);
        return last;
    }

    wxFrame* frame = nullptr;
    wxPanel* parent = nullptr;
    // The event's integer for each notification, in order of arrival: 1 for a change of the date
    // or range, 2 for a double click on a day.
    std::vector<int> codes;
};

TEST_F(DateWndTest, AClickAndTheKeysMoveTheCurrentDate)
{
    CSrDateWnd* w = Open(D(2026, 12, 9));
    ASSERT_EQ(w->GetFirstGridDay(), D(2026, 11, 29));
    Shot(frame, "KV_SHOT_DATEWND");

    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(w, D(2026, 12, 15))),
                              [&] { return codes.size() >= 2; }));
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 12, 15));
    EXPECT_EQ(codes, (std::vector<int>{1, 1})) << "the press and the release";
    EXPECT_TRUE(w->HasFocus());

    // Each step starts from the date the step before left. From 15 December: Right adds a day
    // (16), Down a week (23), ctrl+Right a month (23 January 2027), ctrl+Up takes off a year (23
    // January 2026) and Left a day (22). Reordering the steps changes all later expectations.
    const struct {
        const char* keys;
        CCalDate expected;
    } steps[] = {
        {"Right", D(2026, 12, 16)}, {"Down", D(2026, 12, 23)}, {"ctrl+Right", D(2027, 1, 23)},
        {"ctrl+Up", D(2026, 1, 23)}, {"Left", D(2026, 1, 22)},
    };
    for (const auto& step : steps) {
        // Emptied for each key, or the wait below would end at once on the notification of the key
        // before.
        codes.clear();
        ASSERT_TRUE(RunInputUntil(std::string("xdotool key ") + step.keys, [&] { return !codes.empty(); })) << step.keys;
        EXPECT_EQ(w->GetCurrentDate(), step.expected) << step.keys;
    }
    EXPECT_EQ(w->GetFirstGridDay(), GetFirstGridDay(D(2026, 1, 1), 0)) << "the grid follows the keys";
    // A default-made date stands for no anchor: plain keys leave no range behind.
    EXPECT_EQ(w->GetRangeAnchor(), CCalDate());
    Shot(frame, "KV_SHOT_DATEWND_KEYS");
}

TEST_F(DateWndTest, ShiftClicksAndDragsSelectRanges)
{
    CSrDateWnd* w = Open(D(2026, 12, 9));
    // The range runs from the date that was current before the click, 9 December, to the clicked
    // day. Two codes are awaited, one for the press and one for the release, so that none arrives
    // after the clear below.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(w, D(2026, 12, 18)), "keydown shift click 1 keyup shift"),
                              [&] { return codes.size() >= 2; }));
    EXPECT_EQ(First(w), D(2026, 12, 9));
    EXPECT_EQ(Last(w), D(2026, 12, 18));

    codes.clear();
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(ScreenPoint(w, D(2026, 12, 22))),
                              [&] { return codes.size() >= 2; }));
    EXPECT_EQ(w->GetRangeAnchor(), CCalDate()) << "a plain click clears the range";
    EXPECT_EQ(Last(w), D(2026, 12, 22));

    codes.clear();
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(ScreenPoint(w, D(2026, 12, 1)), ScreenPoint(w, D(2026, 12, 24))),
                              [&] { return codes.size() >= 2; }));
    EXPECT_EQ(First(w), D(2026, 12, 1));
    EXPECT_EQ(Last(w), D(2026, 12, 24));
    EXPECT_EQ(codes, (std::vector<int>{1, 1})) << "without live tracking: the press and the release";
    Shot(frame, "KV_SHOT_DATEWND_RANGE");

    // Shift+Right extends from the current date; Right alone clears and moves on.
    ASSERT_TRUE(RunInputUntil("xdotool key Right", [&] { return w->GetCurrentDate() == D(2026, 12, 25); }));
    // Three steps from 25 December end on the 28th. The range starts on the 25th and not on the
    // 1st, because the plain Right before it dropped the dragged range.
    ASSERT_TRUE(RunInputUntil("xdotool key shift+Right shift+Right shift+Right",
                              [&] { return w->GetCurrentDate() == D(2026, 12, 28); }));
    EXPECT_EQ(First(w), D(2026, 12, 25));
    EXPECT_EQ(Last(w), D(2026, 12, 28));
}

// The colour the X server shows at a point of the frame's client area.
wxColour ShownColour(const wxPoint& point)
{
    // Painting must be finished before the capture, or the colour from before the change would be
    // read.
    WaitForUiQuiet();
    RunEventsFor(300);
    // The process id keeps test programs that run at the same time from overwriting each other's
    // picture.
    const std::string path = "/tmp/kv-datewnd-" + std::to_string(getpid()) + ".png";
    if (std::system(("xwd -name Dates | convert xwd:- " + path).c_str()) != 0)
        return wxColour();
    // Image handlers are registered for the whole process, so the PNG one is added once; wxImage
    // owns it from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(path, wxBITMAP_TYPE_PNG);
    std::remove(path.c_str());
    // The point is used as a picture coordinate unchanged, which fits because the date window
    // starts at 0,0 in the panel. An unreadable picture or a point past the right or bottom edge
    // gives an invalid colour instead of a pixel.
    if (!image.IsOk() || point.x >= image.GetWidth() || point.y >= image.GetHeight())
        return wxColour();
    return wxColour(image.GetRed(point.x, point.y), image.GetGreen(point.x, point.y), image.GetBlue(point.x, point.y));
}

TEST_F(DateWndTest, TheWholeRangeChangesColourWithTheFocus)
{
    CSrDateWnd* w = Open(D(2026, 12, 9));
    // Somewhere for the focus to go: it starts at x 570, clear of the date window, which is 560
    // wide.
    auto* other = new wxPanel(parent, wxID_ANY, wxPoint(570, 0), wxSize(20, 20));
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(ScreenPoint(w, D(2026, 12, 2)), ScreenPoint(w, D(2026, 12, 17))),
                              [&] { return codes.size() >= 2; }));
    ASSERT_TRUE(w->HasFocus());
    const wxRect inner = w->GetDayRect(D(2026, 12, 3)); // neither end of the range
    // The same pixel is read three times, focused, unfocused and focused again, so a difference
    // comes from the focus and not from the place.
    const wxPoint probe(inner.x + 4, inner.GetBottom() - 4);
    EXPECT_EQ(ShownColour(probe).GetRGB(), w->GetSelectionColor().GetRGB());
    other->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return !w->HasFocus(); }));
    EXPECT_EQ(ShownColour(probe).GetRGB(), w->GetInactiveSelectionColor().GetRGB());
    w->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return w->HasFocus(); }));
    EXPECT_EQ(ShownColour(probe).GetRGB(), w->GetSelectionColor().GetRGB());
}

TEST_F(DateWndTest, TheGridStaysWhileTheButtonIsHeldAndMovesAtTheRelease)
{
    CSrDateWnd* w = Open(D(2026, 12, 9));
    const CCalDate december = w->GetFirstGridDay();
    // Both points are taken before the press, from December's grid. Its six weeks run from 29
    // November to 9 January, so 6 January can be pointed at without changing the month.
    const wxPoint from = ScreenPoint(w, D(2026, 12, 23)), to = ScreenPoint(w, D(2027, 1, 6));
    // Pressed on the first day and, once the window has the press, moved to the second.
    const std::vector<DialogStep> press{PointerMoveTo(from), DialogStep(PointerIsAt(from), "mousedown 1"),
                                        DialogStep([&] { return !codes.empty(); }, PointerMoveTo(to))};
    ASSERT_TRUE(RunStepsUntil(press, [&] { return w->GetCurrentDate() == D(2027, 1, 6); }));
    EXPECT_EQ(w->GetFirstGridDay(), december) << "held: no jump";
    // The release moves the grid to the month of the current date, which the drag has already set
    // to 6 January.
    ASSERT_TRUE(RunInputUntil("xdotool mouseup 1", [&] { return w->GetFirstGridDay() != december; }));
    EXPECT_EQ(w->GetFirstGridDay(), GetFirstGridDay(D(2027, 1, 1), 0));
    EXPECT_EQ(First(w), D(2026, 12, 23)) << "the range survives the realignment";
}

// A derived window that registers the lower half of the 10th's cell as a hot rectangle.
class CHotDateWnd : public CSrDateWnd
{
protected:
    // The base draws the cell first; the rectangle is added only when the caller passes a list to
    // fill. For a cell at y 100 with height 60 it starts at y 130 and is 30 high, so a click near
    // the cell's top misses it and one near the bottom hits it.
    void DrawDay(wxDC& dc, const CCalDate& day, const wxRect& cell, std::vector<wxRect>* hotRects,
                 const CCalDate& rowFirst, const CCalDate& rowLast) override
    {
        CSrDateWnd::DrawDay(dc, day, cell, hotRects, rowFirst, rowLast);
        if (hotRects && day == CCalDate(10, 12, 2026))
            hotRects->push_back(wxRect(cell.x, cell.y + cell.height / 2, cell.width, cell.height / 2));
    }
};

TEST_F(DateWndTest, LiveTrackingNotifiesEveryMoveAndNotTheRelease)
{
    CSrDateWnd* w = Open(D(2026, 12, 9));
    w->liveTracking = true;
    const wxPoint from = ScreenPoint(w, D(2026, 12, 2)), to = ScreenPoint(w, D(2026, 12, 4));
    // Pressed on the first day and, once the window has the press, moved to the second.
    const std::vector<DialogStep> press{PointerMoveTo(from), DialogStep(PointerIsAt(from), "mousedown 1"),
                                        DialogStep([&] { return !codes.empty(); }, PointerMoveTo(to))};
    ASSERT_TRUE(RunStepsUntil(press, [&] { return w->GetCurrentDate() == D(2026, 12, 4); }));
    // A lower bound, because one pointer move may reach the window as several motion events.
    EXPECT_GE(codes.size(), 2u) << "the press and the move";
    const size_t held = codes.size();
    ASSERT_TRUE(RunStepsUntil({"mouseup 1"}, [] { return true; }));
    // A notification that must not come cannot be waited for, so the events run for a while to
    // give a wrong one time to arrive.
    RunEventsFor(300);
    EXPECT_EQ(codes.size(), held);
    EXPECT_EQ(First(w), D(2026, 12, 2));
}

TEST_F(DateWndTest, ADoubleClickOnADayTellsTheParentAndOneOnAHotRectangleOpensTheDiary)
{
    auto* w = Open<CHotDateWnd>(D(2026, 12, 9));
    int diaryCommands = 0;
    // Bound on the parent, because command events travel up from the window that sends them.
    parent->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++diaryCommands; }, CommandToWxId(kIdOpenDiaryView));
    // Looks for a 2 anywhere among the codes, since the clicks that make up a double click send
    // notifications of their own.
    const auto hasCode2 = [&] { return std::find(codes.begin(), codes.end(), 2) != codes.end(); };
    const wxRect upper = w->GetDayRect(D(2026, 12, 10));
    const wxPoint top = w->ClientToScreen(wxPoint(upper.x + upper.width / 2, upper.y + 5));
    const wxPoint bottom = w->ClientToScreen(wxPoint(upper.x + upper.width / 2, upper.GetBottom() - 5));
    // Two clicks 80 ms apart, close enough for the toolkit to take them as a double click.
    const auto doubleClickAt = [](const wxPoint& p) { return ClickAtScreen(p, "click --repeat 2 --delay 80 1"); };
    ASSERT_TRUE(RunStepsUntil(doubleClickAt(top), hasCode2));
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 12, 10));
    EXPECT_EQ(diaryCommands, 0);

    codes.clear();
    ASSERT_TRUE(RunStepsUntil(doubleClickAt(bottom), [&] { return diaryCommands == 1; }));
    RunEventsFor(200);
    EXPECT_FALSE(hasCode2()) << "the diary opens instead";
}

// A date window whose bar belongs in its parent, as in a calendar view showing its daily pane only.
class CHostedBarDateWnd : public CSrDateWnd
{
public:
    bool barOutside = false;

protected:
    // Read when the window lays itself out: changing barOutside has no effect until Layout is
    // called, as the test below does in both directions.
    wxWindow* GetBarHost() override { return barOutside ? GetParent() : this; }
};

TEST_F(DateWndTest, ABarMovedIntoTheParentStillStepsTheDateWindow)
{
    auto* w = Open<CHostedBarDateWnd>(D(2026, 5, 20));
    const int gridTopWithBar = w->GetGridTop();
    const int leftoverWithBar = w->GetGeometry().topLeftover;
    EXPECT_GT(w->GetBarHeight(), 0);
    w->barOutside = true;
    w->Layout(w->GetClientRect());
    ASSERT_EQ(w->GetBar()->GetParent(), parent);
    EXPECT_EQ(w->GetBarHeight(), 0);
    // Each grid top is compared without its own layout's topLeftover, which may differ between the
    // two. With a grid top of 80, a leftover of 4 and a bar 30 high, the new difference must be 76
    // - 30 = 46.
    EXPECT_EQ(w->GetGridTop() - w->GetGeometry().topLeftover,
              gridTopWithBar - leftoverWithBar - w->GetBar()->GetSize().y)
        << "the grid takes the bar's room";
    // Moves the date window down by the bar's height, so that it does not cover the bar that is
    // now its sibling.
    w->SetPosition(wxPoint(0, w->GetBar()->GetSize().y));
    RunEventsFor(200);
    // The moved bar's buttons are made anew by the toolkit: the click waits until that is done.
    ASSERT_TRUE(WaitForUiQuiet());

    // The cast gives null both when the bar has no such child and when the child is of another
    // class, so the check after it covers both.
    auto* next = dynamic_cast<CFlatButton*>(w->GetBar()->FindWindow(kIdNextMonth));
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(RunStepsUntil(ClickButton(next), [&] { return !codes.empty(); }));
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 6, 20));

    w->barOutside = false;
    w->Layout(w->GetClientRect());
    EXPECT_EQ(w->GetBar()->GetParent(), w);
    EXPECT_EQ(w->GetGridTop(), gridTopWithBar);
}

TEST_F(DateWndTest, TheBarButtonsStepMonthsAndRepeatWhileHeld)
{
    CSrDateWnd* w = Open(D(2026, 1, 31));
    auto* next = dynamic_cast<CFlatButton*>(w->GetBar()->FindWindow(kIdNextMonth));
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(RunStepsUntil(ClickButton(next), [&] { return !codes.empty(); }));
    RunEventsFor(300);
    // One month on from 31 January would be 31 February, so the day is clipped to the 28th. The
    // clipped day stays: later steps go on from the 28th.
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 2, 28));
    EXPECT_EQ(codes.size(), 1u) << "one click, one step";

    // Pressed, moved off and released outside: nothing.
    codes.clear();
    const wxPoint away = w->ClientToScreen(wxPoint(300, 300));
    std::vector<DialogStep> steps = PressButton(next);
    steps.emplace_back(PointerMoveTo(away));
    // The release waits until the pointer has arrived and the button has dropped its pressed look.
    // Released earlier, it could still count as a click on the button.
    steps.emplace_back([&] { return wxGetMousePosition() == away && !next->pressed; }, "mouseup 1");
    ASSERT_TRUE(RunStepsUntil(std::move(steps), [] { return true; }));
    RunEventsFor(200);
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 2, 28));

    // Held: the repeat steps on; released once it has stepped four months.
    steps = PressButton(next);
    // From 28 February four steps lead over 28 March, April and May to 28 June. The comparison is
    // not for equality, because the repeat may step once more before the release arrives.
    steps.emplace_back([&] { return w->GetCurrentDate() >= D(2026, 6, 28); }, "mouseup 1");
    ASSERT_TRUE(RunStepsUntil(std::move(steps), [&] { return !next->pressed; }));
    RunEventsFor(300);
    EXPECT_GE(w->GetCurrentDate(), D(2026, 6, 28));

    // Today does not repeat: held for a second (longer than the repeat's first delay), one command at
    // the release.
    auto* today = dynamic_cast<CFlatButton*>(w->GetBar()->FindWindow(kIdToday));
    ASSERT_NE(today, nullptr);
    codes.clear();
    steps = PressButton(today);
    // The sleep is part of the same input command as the release, so the button stays down for the
    // whole second.
    steps.emplace_back([&] { return today->pressed; }, "sleep 1.0 mouseup 1");
    ASSERT_TRUE(RunStepsUntil(std::move(steps), [&] { return !today->pressed; }));
    RunEventsFor(300);
    EXPECT_EQ(codes.size(), 1u);
    EXPECT_EQ(w->GetCurrentDate(), GetToday());
    Shot(frame, "KV_SHOT_DATEWND_BAR");
}

TEST_F(DateWndTest, TheMonthListPicksAMonthWithTheDayClipped)
{
    CSrDateWnd* w = Open(D(2026, 1, 31));
    wxWindow* list = w->GetBar()->FindWindow(kIdMonthList);
    ASSERT_NE(list, nullptr);
    // The arrow at the box's right end drops the list.
    const wxRect box = list->GetScreenRect();
    std::vector<DialogStep> steps = ClickAtScreen(wxPoint(box.GetRight() - 5, box.y + box.height / 2));
    // The keys wait for the popup, or they would arrive before there is a list to take them. Down
    // moves from January to February and Return picks it.
    steps.emplace_back(OwnPopupShown, "key Down key Return");
    ASSERT_TRUE(RunStepsUntil(std::move(steps),
                              [&] { return !codes.empty(); }));
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 2, 28));
    EXPECT_EQ(w->GetFirstGridDay(), GetFirstGridDay(D(2026, 2, 1), 0));
}

// The month box completes what is typed from its list; Enter takes the month it names.
TEST_F(DateWndTest, TypingIntoTheMonthBoxCompletesAndEnterTakesTheMonth)
{
    CSrDateWnd* w = Open(D(2026, 1, 15));
    auto* box = dynamic_cast<CFlatComboBox*>(w->GetBar()->FindWindow(kIdMonthList));
    ASSERT_NE(box, nullptr);
    // Six pixels from the left edge lies in the text part of the box; the arrow at the right end
    // would drop the list.
    ASSERT_TRUE(MovePointerTo(box, wxPoint(6, box->GetClientSize().y / 2)));
    ASSERT_TRUE(RunInputUntil("xdotool click 1", [&] { return box->GetTextCtrl() && box->GetTextCtrl()->HasFocus(); }));
    long from = 0, to = 0;
    // Writes to from and to outside the lambda, so that the failure message can show the last
    // selection read.
    const auto selection = [&] {
        box->GetSelection(&from, &to);
        return std::make_pair(from, to);
    };
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+a type Ma", [&] {
        // "Ma" fits both March and May; the earlier one in the list wins. The added "r" is
        // selected, from 2 to 3, so that the next letter typed replaces it.
        return box->GetValue() == "Mar" && selection() == std::make_pair(2L, 3L);
    })) << box->GetValue() << " " << from << "-" << to;
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 1, 15)) << "typing alone picks nothing";
    // A letter no month continues with stays as typed.
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+a type Mx", [&] { return box->GetValue() == "Mx"; }));
    RunEventsFor(200);
    EXPECT_EQ(box->GetValue(), "Mx");
    EXPECT_EQ(selection(), std::make_pair(2L, 2L)) << "the caret stays where it was";
    // Enter right behind the letters takes the month they complete to.
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+a type Ma && xdotool key Return",
                              [&] { return w->GetCurrentDate() == D(2026, 3, 15); }));
    EXPECT_FALSE(codes.empty());
    EXPECT_EQ(box->GetValue(), "Mar");
}

TEST_F(DateWndTest, TheMonthlyVariantTogglesOneWeekAndSplitMode)
{
    // A date given before the window is made shows its week in the bar.
    auto* early = new CMonthlyDateWnd;
    // The date comes before Create here, the reverse of Open: the bar does not exist yet and must
    // pick up the week when it is made.
    early->SetCurrentDate(D(2026, 12, 9), false);
    early->Realign(true);
    ASSERT_TRUE(early->Create(0, wxRect(0, 0, 560, 400), parent, 76));
    auto* weekText = dynamic_cast<wxStaticText*>(early->GetBar()->FindWindow(kIdWeekText));
    ASSERT_NE(weekText, nullptr);
    // Guards the label check below, which would otherwise also accept a week 0 on both sides.
    EXPECT_NE(D(2026, 12, 9).WeekNumber(), 0);
    EXPECT_EQ(weekText->GetLabel().ToStdString(), "Week " + std::to_string(D(2026, 12, 9).WeekNumber()));
    early->Destroy();
    RunEventsFor(50);

    auto* w = Open<CMonthlyDateWnd>(D(2026, 12, 9));
    ASSERT_TRUE(w->IsMonthlyVariant());
    // The month list is still a child of the bar in this variant, only hidden.
    EXPECT_EQ(w->GetBar()->FindWindow(kIdMonthList)->IsShown(), false);
    w->SetFocus();
    // Prior is the X name of the Page Up key.
    ASSERT_TRUE(RunInputUntil("xdotool key Prior", [&] { return w->IsOneWeekMode(); }));
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 12, 9)) << "Page Up changes no date";
    // One row fills the grid area: a click anywhere below the band picks a day of the week row.
    const wxPoint low = w->ClientToScreen(wxPoint(w->GetGeometry().gridLeft + 5 * w->GetGeometry().cellWidth + 5,
                                                  w->GetClientSize().y - 10));
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(low),
                              [&] { return codes.size() >= 2; }));
    EXPECT_EQ(w->GetCurrentDate(), D(2026, 12, 11));
    Shot(frame, "KV_SHOT_DATEWND_WEEK");

    auto* split = dynamic_cast<CFlatButton*>(w->GetBar()->FindWindow(kIdSplitMode));
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->latched);
    // Latched buttons are sunken with the pointer elsewhere; the others are flat.
    auto* daily = w->GetBar()->FindWindow(kIdToDailyView);
    ASSERT_NE(daily, nullptr);
    // One pixel inside the button's corner, where a sunken edge shows. The position is relative to
    // the bar but used as a point of the frame, which holds while the bar sits at the window's top
    // left corner.
    const wxPoint splitInner = split->GetPosition() + wxPoint(1, 1);
    const wxPoint dailyInner = daily->GetPosition() + wxPoint(1, 1);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    const auto near = [](const wxColour& a, const wxColour& b) {
        // Adds up the differences of the three channels: 8, 8 and 7 make 23 and still count as
        // near, three times 8 does not.
        return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue()) < 24;
    };
    EXPECT_TRUE(near(ShownColour(splitInner), dark));
    EXPECT_FALSE(near(ShownColour(dailyInner), dark));
    ASSERT_TRUE(RunStepsUntil(ClickButton(split),
                              [&] { return !w->IsSplitMode(); }));
    EXPECT_FALSE(split->latched);
}

TEST_F(DateWndTest, PrintingAWeekDrawsOneRowBelowTheTitle)
{
    auto* w = Open<CMonthlyDateWnd>(D(2026, 12, 9));
    const int screenGridTop = w->GetGridTop();
    // Prints onto a white page and counts the pixel rows with at least one dark pixel, a measure
    // of how many lines of text and rules there are that needs no exact layout.
    const auto inkRows = [&](bool oneWeek) {
        w->SetWeekMode(oneWeek);
        wxBitmap page(700, 900, 24);
        int rowsWithInk = 0;
        {
            // The inner block ends the drawing context, which releases the bitmap before it is
            // converted to an image.
            wxMemoryDC dc(page);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            EXPECT_TRUE(w->Print(dc, wxRect(0, 0, 700, 900)));
        }
        const wxImage image = page.ConvertToImage();
        for (int y = 0; y < image.GetHeight(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.GetWidth() && !ink; ++x)
                ink = image.GetRed(x, y) < 128;
            rowsWithInk += ink;
        }
        return rowsWithInk;
    };
    const int week = inkRows(true);
    const int month = inkRows(false);
    EXPECT_GT(week, 0);
    EXPECT_GT(month, week) << "six rows of day numbers print more lines of ink than one";
    EXPECT_EQ(w->GetGridTop(), screenGridTop) << "the screen layout is back after printing";
}

// Prints a month (or a week) of the view onto one A4 page of a PDF file; the words on it.
std::vector<std::string> PrintedWords(CDateWnd& view)
{
    const std::string path = "/tmp/kv-datewnd-" + std::to_string(getpid()) + ".pdf";
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), 595, 842);
    cairo_t* cr = cairo_create(pdf);
    {
        // The drawing context must be gone before the cairo context under it is destroyed, hence
        // the block.
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        // A margin of 36 points on each side of the 595 by 842 page leaves 523 by 770.
        EXPECT_TRUE(view.Print(dc, wxRect(36, 36, 523, 770)));
    }
    cairo_destroy(cr);
    // Finishing the surface writes out the rest of the file; read before that, the PDF would be
    // incomplete.
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    std::vector<std::string> words;
    for (const PdfWord& word : ReadPdfWords(path))
        words.push_back(word.text);
    std::remove(path.c_str());
    return words;
}

// Both ends are included: 1 to 3 gives "1", "2", "3". A from above to gives an empty list.
std::vector<std::string> Numbers(int from, int to)
{
    std::vector<std::string> numbers;
    for (int n = from; n <= to; ++n)
        numbers.push_back(std::to_string(n));
    return numbers;
}

// The day numbers among the words after the title, in reading order.
std::vector<std::string> DayNumbers(const std::vector<std::string>& words, size_t titleWords)
{
    std::vector<std::string> numbers;
    // The title is skipped by its word count because its year, as in "December, 2026", would pass
    // for a day number. After it, words made of digits alone are kept, so weekday names drop out.
    for (size_t i = titleWords; i < words.size(); ++i)
        if (!words[i].empty() && words[i].find_first_not_of("0123456789") == std::string::npos)
            numbers.push_back(words[i]);
    return numbers;
}

// Sorts a copy as text, so "10" comes before "7". That does no harm as long as both sides of a
// comparison go through it.
std::vector<std::string> Sorted(std::vector<std::string> words)
{
    std::sort(words.begin(), words.end());
    return words;
}

TEST_F(DateWndTest, AMonthAndAWeekPrintToPdf)
{
    CDateWnd::SetFirstDayOfWeek(1);
    CMonthlyDateWnd view;
    view.SetCurrentDate(D(2026, 12, 9), false);
    const std::vector<std::string> month = PrintedWords(view);
    ASSERT_GE(month.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(month.begin(), month.begin() + 2), (std::vector<std::string>{"December,", "2026"}));
    // 1 December is a Tuesday, but the grid starts a full week before the Monday next to it, on 23
    // November. 8 days of November, 31 of December and 3 of January make 42, six rows of seven.
    std::vector<std::string> expected = Numbers(23, 30); // Monday 23 November .. 3 January
    for (const auto& n : Numbers(1, 31))
        expected.push_back(n);
    for (const auto& n : Numbers(1, 3))
        expected.push_back(n);
    EXPECT_EQ(DayNumbers(month, 2), expected) << "six rows";
    for (const char* weekday : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
        EXPECT_NE(std::find(month.begin(), month.end(), weekday), month.end()) << weekday;

    view.SetWeekMode(true);
    const std::vector<std::string> week = PrintedWords(view);
    ASSERT_GE(week.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(week.begin(), week.begin() + 3), (std::vector<std::string>{"December", "7,", "2026"}));
    // Compared sorted, so the test asks which days are printed and not in which order the PDF
    // yields them.
    EXPECT_EQ(Sorted(DayNumbers(week, 3)), Sorted(Numbers(7, 13))) << "one row";
}

// Pixels of a printed page with a colour (the page is otherwise black, white and grey).
int ColouredPixels(const wxBitmap& page)
{
    const wxImage image = page.ConvertToImage();
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            // The gap between the strongest and the weakest channel: 0 for any grey, 160 for 200,
            // 40, 40, which counts, and 30 for 120, 100, 90, which does not. The comparison adds 1
            // or 0.
            count += std::max({r, g, b}) - std::min({r, g, b}) > 50;
        }
    return count;
}

TEST_F(DateWndTest, AWindowlessViewPrintsTheMonthOfItsDateWithItsHolidays)
{
    // The calendar's print routine sets the date of a view that has no window, then prints.
    CMonthlyDateWnd view;
    const auto print = [&view](const CCalDate& day) {
        view.SetCurrentDate(day, false);
        wxBitmap page(700, 700, 24);
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        EXPECT_TRUE(view.Print(dc, wxRect(0, 0, 700, 700)));
        // The bitmap is taken out of the context before it is returned, as the context is still
        // alive when the return value is made.
        dc.SelectObject(wxNullBitmap);
        return page;
    };
    // The zero shows that the page has no colour of its own, so the coloured pixels found after
    // the holidays are turned on come from them.
    EXPECT_EQ(ColouredPixels(print(D(2026, 12, 9))), 0);
    EXPECT_EQ(view.GetFirstGridDay(), D(2026, 11, 29));
    view.SetHolidaySets(kHolidaysUS);
    EXPECT_GT(ColouredPixels(print(D(2026, 12, 9))), 0) << "25 December in the holiday colour";
    // The page itself is not needed; printing a date in another month must move the grid even
    // though no window is there to be laid out.
    print(D(2027, 3, 9));
    EXPECT_EQ(view.GetFirstGridDay(), GetFirstGridDay(D(2027, 3, 1), 0)) << "a second month gets its own grid";
}

} // namespace
