// The tickler manager in the running program by real X input: Tic&kler... on a note's menu gives
// it a tickler; a click on its tickler icon opens the manager again, where a day clicked, 14:30
// typed and "Include in main Calendar" make the note's task in the main calendar.
// The model's headers before X11's, whose macros would take their names.
#include "datafiles/FileData.h"
#include "elements/ElemTickler.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// A day at noon, days after today.
std::tm DaysFromToday(int days)
{
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_mday += days;
    day.tm_hour = 12;
    day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    std::mktime(&day);
    return day;
}

// The date window shows the month of its date; its grid starts on the Sunday before the first
// of that month, a week earlier when the first is a Sunday or a Monday. The day in the row and
// column.
std::tm GridDay(const std::tm& shown, int row, int column)
{
    std::tm first = shown;
    first.tm_mday = 1;
    first.tm_isdst = -1;
    std::mktime(&first);
    const int back = first.tm_wday + (first.tm_wday < 2 ? 7 : 0);
    std::tm day = first;
    day.tm_mday = 1 - back + row * 7 + column;
    day.tm_isdst = -1;
    std::mktime(&day);
    return day;
}

// The due time of the tickler of the root's child with the caption; 0 without one.
time_t TicklerDue(const std::string& path, const std::string& caption)
{
    std::vector<CCalendarFile> calendars;
    if (!ReadTopLevelCalendars(path, calendars)) return 0; // registers the item kinds
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0) return 0;
    time_t due = 0;
    for (CElementData* child : file.GetChildArray()) {
        CTime time;
        if (child && child->GetCaption() == caption && child->GetTicklerTime(time)) due = time_t(time.GetTime());
    }
    file.Close(false);
    return due;
}

// The dialog's client origin on the screen.
void DialogOrigin(Display* display, Window dialog, int& x, int& y)
{
    Window child = 0;
    XTranslateCoordinates(display, dialog, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

} // namespace

TEST(ProgramTicklerManager, ATicklerIconOpensTheManagerAndTheTaskGoesIntoTheMainCalendar)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-tickler-manager-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    ASSERT_TRUE(AppendCalendarToFile(file, "Main", {}));
    ASSERT_TRUE(AppendNoteToFile(file, "Call Bob", "about the offer"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    SaveWindowShot("KV_SHOT_TICKLER_START", run.window);

    // The Selector's lines: Overview, Call Bob, Main. The note's menu, Tic&kler..., Down, OK: a
    // tickler a week on without a time. (A tickler whose time has come is taken off by the alarm
    // pass at the start of each minute, so every tickler set here lies ahead.)
    const int noteY = 99, captionX = 80;
    EXPECT_TRUE(RunXDo(at(captionX, noteY) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(captionX, noteY) + " click 3"));
    WaitForQuiet(run.pid);
    for (Window menu : OpenPopups(run.display, run.pid)) SaveWindowShot("KV_SHOT_TICKLER_MENU", menu);
    EXPECT_TRUE(RunXDo("key k"));
    Window dialog = run.WaitFor("Tickler Manager");
    ASSERT_NE(dialog, 0u) << "Tic&kler... opened no manager";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Down"));
    SaveWindowShot("KV_SHOT_TICKLER_FIRST", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_TICKLER_ICON", run.window);

    // The tickler icon follows the note's own icon.
    const int ticklerX = 36;
    EXPECT_TRUE(RunXDo(at(ticklerX, noteY) + " click 1"));
    dialog = run.WaitFor("Tickler Manager");
    ASSERT_NE(dialog, 0u) << "a click on the tickler icon opened no manager";
    WaitForQuiet(run.pid);
    int x = 0, y = 0;
    DialogOrigin(run.display, dialog, x, y);
    // Row 3, column 3 of the date window at the dialog's top left, which shows the month of the
    // tickler; Ctrl+Right goes a month on. The include box right of the date window.
    std::tm day = GridDay(DaysFromToday(7), 3, 3);
    day.tm_mon += 1;
    day.tm_isdst = -1;
    std::mktime(&day);
    const int cellX = 208, cellY = 140, includeX = 398, includeY = 118;
    EXPECT_TRUE(RunXDo("mousemove " + std::to_string(x + cellX) + " " + std::to_string(y + cellY) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key ctrl+Right"));
    // "&None" off, the time before it typed, "Include in main Calendar" on, OK.
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_TRUE(RunXDo("key shift+Tab"));
    EXPECT_TRUE(RunXDo("type 143000"));
    // The include box, third under the time row, is clicked: the time's entry keeps alt keys.
    EXPECT_TRUE(RunXDo("mousemove " + std::to_string(x + includeX) + " " + std::to_string(y + includeY) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_TICKLER_SECOND", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    const std::string expected = "Call Bob@" + std::to_string(day.tm_mday) + "." + (day.tm_mon + 1 < 10 ? "0" : "") +
                                 std::to_string(day.tm_mon + 1) + "." + std::to_string(day.tm_year + 1900) + " ";
    ASSERT_EQ(calendars[0].tasks.size(), 1u);
    EXPECT_EQ(calendars[0].tasks[0].substr(0, expected.size()), expected);
    // The calendar keeps a tickler task by its date; the note's tickler has the time too.
    std::tm due = day;
    due.tm_hour = 14, due.tm_min = 30, due.tm_sec = 0, due.tm_isdst = -1;
    EXPECT_EQ(TicklerDue(file, "Call Bob"), std::mktime(&due));
    EXPECT_NE(calendars[0].linkIds[0], 0u) << "the task carries the note's link id";
}
