// The calendar pages of Tools | Options in the running program by real X input, with a calendar
// open in its window: the day-hours bar dragged at both ends and OK give the open daily view the
// new hours; Monday chosen as the first day of the week and OK lay the open month grid out again.
// The model's headers before X11's, whose macros would take their names.
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "datafiles/FileData.h"
#include "foundation/ColorPalette.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr int kMagenta = 13; // the palette's index of pure magenta

// The program runs in a zone with summer time; the test's own zone comes back at the end.
struct CZone {
    CZone()
    {
        if (const char* tz = std::getenv("TZ"))
            saved = tz, had = true;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    ~CZone()
    {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved;
    bool had = false;
};

std::tm Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// A calendar "Work" with one task today from 10:00 to 14:00 in the palette's magenta.
bool AppendWorkCalendar(const std::string& path)
{
    PrepareModel();
    const std::tm today = Today();
    CCalendarData calendar;
    calendar.SetCaption("Work");
    const CTime start(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 10, 0, 0);
    auto* task = new CTask(start, start + 4 * 3600);
    task->SetText("Review");
    task->SetFlags((task->GetFlags() & ~TF_COLOR_MASK) | kMagenta);
    calendar.AddTask(task, false);
    return AppendElementToFile(path, &calendar) == 0;
}

// The task's colour as the X server shows it (0xRRGGBB).
unsigned long TaskPixel()
{
    const KvColor colour = GetPaletteColor(kMagenta);
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A window's pixels read back once.
class CWindowPixels
{
public:
    CWindowPixels(Display* display, Window window)
    {
        XWindowAttributes attributes{};
        XSync(display, False);
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            width = attributes.width;
            height = attributes.height;
            m_image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        }
    }
    ~CWindowPixels()
    {
        if (m_image)
            XDestroyImage(m_image);
    }
    CWindowPixels(const CWindowPixels&) = delete;
    CWindowPixels& operator=(const CWindowPixels&) = delete;
    bool IsRead() const { return m_image != nullptr; }
    unsigned long At(int x, int y) const { return XGetPixel(m_image, x, y) & 0xFFFFFF; }

    // The longest vertical run of the colour in any column: its length, top and column.
    struct Run {
        int length = 0, top = -1, x = -1;
    };
    Run TallestRun(unsigned long rgb) const
    {
        Run best;
        for (int x = 0; m_image && x < width; ++x)
            for (int y = 0, length = 0; y <= height; ++y) {
                if (y < height && At(x, y) == rgb) {
                    ++length;
                    continue;
                }
                if (length > best.length)
                    best = Run{length, y - length, x};
                length = 0;
            }
        return best;
    }

    // The bounds of the pixels of the colour above the row; left -1 without any.
    struct Box {
        int left = -1, right = -1, top = -1, bottom = -1;
    };
    Box BoxOf(unsigned long rgb, int belowRow) const
    {
        Box box;
        for (int y = 0; m_image && y < std::min(belowRow, height); ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) == rgb) {
                    if (box.left < 0 || x < box.left)
                        box.left = x;
                    box.right = std::max(box.right, x);
                    if (box.top < 0)
                        box.top = y;
                    box.bottom = y;
                }
        return box;
    }

    // The vertical run of the colour of the pixel at x, y through it.
    Run RunThrough(int x, int y) const
    {
        if (!m_image || x < 0 || x >= width || y < 0 || y >= height)
            return Run{};
        const unsigned long rgb = At(x, y);
        int top = y, end = y + 1;
        while (top > 0 && At(x, top - 1) == rgb)
            --top;
        while (end < height && At(x, end) == rgb)
            ++end;
        return Run{end - top, top, x};
    }

    int width = 0, height = 0;

private:
    XImage* m_image = nullptr;
};

// Runs the program on a fresh data file with "Work" added, the Options dialog set to open at the
// page, and the calendar's window open (its line in the Selector clicked).
class CalendarOptionsProgramTest : public testing::Test
{
protected:
    void StartWithCalendarOpen(int page)
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        const std::string file = (run.folders.Data() / "Overview.kvb").string();
        ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
        ASSERT_TRUE(AppendWorkCalendar(file));
        SetMiscKeys({"CurrentComplexityLevel=4", "LastOptionPropSheet=" + std::to_string(page)});
        ASSERT_TRUE(run.Start()) << "the main window did not appear";
        WaitForQuiet(run.pid);
        const std::string w = std::to_string(run.window);
        // Lines: the root, Work.
        EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 99 click 1"));
        ASSERT_TRUE(WaitForState([&] { return CWindowPixels(run.display, run.window).TallestRun(TaskPixel()).length > 0; }))
            << "the calendar's window shows no task";
        WaitForQuiet(run.pid);
    }
    Window OpenOptions()
    {
        if (!RunXDo("windowactivate --sync " + std::to_string(run.window)))
            return 0;
        MenuKeys(run, {"alt+t", "o"});
        return run.WaitFor("Options");
    }
    // Puts the "key=value" lines into section Misc of the settings file, in place of the ones there.
    void SetMiscKeys(const std::vector<std::string>& lines) { SetSettingsKeys(run.folders.Data(), "Misc", lines); }
    std::string Settings() const { return ReadText(run.folders.Data() / "KV.INI"); }

    CZone zone;
    CProgramSession run{"kv-calopts-"};
};

// The bar of the Calendar views page spans the whole day; its slab shows 9:00 to 17:00. The slab's
// bottom is dragged to 20:00 and its top to 7:00, then OK: the settings keep 7:00 to 20:00 and the
// open daily view's time scale (where the task from 10:00 to 14:00 is a slab too) takes 13 hours.
TEST_F(CalendarOptionsProgramTest, TheDayHoursDraggedOnTheBarReachTheOpenDailyView)
{
    StartWithCalendarOpen(50);
    SaveWindowShot("KV_SHOT_CALOPTS_1", run.window);
    const CWindowPixels::Run before = CWindowPixels(run.display, run.window).TallestRun(TaskPixel());
    ASSERT_GT(before.length, 40) << "the daily view's scale shows the task as a slab";
    const Window options = OpenOptions();
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_CALOPTS_2", options);

    // The slab of the bar: the run of the colour found in its middle.
    const int barX = 302, barMiddle = 217;
    CWindowPixels::Run slab;
    {
        const CWindowPixels page(run.display, options);
        ASSERT_TRUE(page.IsRead());
        slab = page.RunThrough(barX, barMiddle);
    }
    ASSERT_GT(slab.length, 40) << "no slab on the Calendar views page's bar";
    // 480 minutes over the slab; 20:00 is 180 minutes below its bottom, 7:00 120 above its top.
    const double perMinute = slab.length / 480.0;
    const int bottom = slab.top + slab.length - 1;
    const int newBottom = bottom + int(180 * perMinute + 0.5);
    const int newTop = slab.top - int(120 * perMinute + 0.5);
    const std::string o = std::to_string(options);
    auto drag = [&](int from, int to) {
        EXPECT_TRUE(RunXDo("mousemove --window " + o + " " + std::to_string(barX) + " " + std::to_string(from)));
        EXPECT_TRUE(RunXDo("mousedown 1"));
        EXPECT_TRUE(RunXDo("mousemove --window " + o + " " + std::to_string(barX) + " " + std::to_string((from + to) / 2)));
        EXPECT_TRUE(RunXDo("mousemove --window " + o + " " + std::to_string(barX) + " " + std::to_string(to)));
        EXPECT_TRUE(RunXDo("mouseup 1"));
    };
    drag(bottom, newBottom);
    drag(slab.top, newTop);
    {
        const CWindowPixels page(run.display, options);
        const CWindowPixels::Run dragged = page.RunThrough(barX, barMiddle);
        EXPECT_NEAR(dragged.length, slab.length * 13.0 / 8.0, 3.0) << "the slab covers 7:00 to 20:00";
        EXPECT_NEAR(dragged.top, newTop, 2.0);
    }
    SaveWindowShot("KV_SHOT_CALOPTS_3", options);
    EXPECT_TRUE(XDo("key alt+o"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(10))) << "OK closed the dialog";

    // The daily view: the four-hour slab on a scale of 13 hours in place of 8, and one hour further
    // from the top (10:00 is 3 hours after 7:00 in place of 1 after 9:00).
    CWindowPixels::Run after;
    EXPECT_TRUE(WaitForState([&] {
        after = CWindowPixels(run.display, run.window).TallestRun(TaskPixel());
        return after.length > 0 && after.length < before.length * 3 / 4;
    })) << "the daily view kept its hours";
    WaitForQuiet(run.pid);
    after = CWindowPixels(run.display, run.window).TallestRun(TaskPixel());
    SaveWindowShot("KV_SHOT_CALOPTS_4", run.window);
    const double hour = before.length / 4.0; // pixels of an hour on the old scale
    const double scale = hour * 8;          // the scale's height
    EXPECT_NEAR(after.length, 4 * scale / 13, 3.0);
    EXPECT_NEAR(after.top - before.top, 3 * scale / 13 - hour, 3.0);
    EXPECT_NEAR(after.x, before.x, 1.0);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    const std::string ini = Settings();
    EXPECT_NE(ini.find("\nDayBegin=25200\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\nDaySpan=46799\r\n"), std::string::npos) << ini;
}

// Monday chosen in "First Day of Week" on the General page, then OK: the open month grid is laid
// out again, so today's cell (where the task shows) moves one column left, or from the first column
// to the last when today is a Sunday.
TEST_F(CalendarOptionsProgramTest, MondayFirstLaysTheOpenMonthGridOutAgain)
{
    StartWithCalendarOpen(49);
    // The grid lies above the daily view, whose time scale shows the task as the tallest slab.
    const CWindowPixels::Run slab = CWindowPixels(run.display, run.window).TallestRun(TaskPixel());
    ASSERT_GT(slab.length, 40);
    const int gridBottom = slab.top - 30;
    const CWindowPixels::Box before = CWindowPixels(run.display, run.window).BoxOf(TaskPixel(), gridBottom);
    ASSERT_GE(before.left, 0) << "the month grid shows no task today";
    SaveWindowShot("KV_SHOT_CALOPTS_5", run.window);

    const Window options = OpenOptions();
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    WaitForQuiet(run.pid);
    // "First Da&y of Week": its list opened by a click, the entry below Sunday taken by keys.
    const std::string o = std::to_string(options);
    const std::size_t page = WindowPixelSum(run.display, options);
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + o + " 445 195 click 1"));
    EXPECT_TRUE(XDo("key Down Return"));
    EXPECT_TRUE(WaitForNoPopup(run));
    EXPECT_TRUE(WaitForPixelChange(run.display, options, page)) << "the choice shows its new day";
    SaveWindowShot("KV_SHOT_CALOPTS_6", options);
    // OK clicked at the dialog's bottom right.
    XWindowAttributes dialog{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, options, &dialog));
    EXPECT_TRUE(XDo("mousemove --window " + o + " " + std::to_string(dialog.width - 242) + " " +
                    std::to_string(dialog.height - 30) + " click 1"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(10))) << "OK closed the dialog";

    const int weekday = Today().tm_wday; // 0 Sunday
    const int columns = weekday == 0 ? 6 : -1;
    CWindowPixels::Box after;
    EXPECT_TRUE(WaitForState([&] {
        after = CWindowPixels(run.display, run.window).BoxOf(TaskPixel(), gridBottom);
        return after.left >= 0 && std::abs(after.left - before.left) > 20;
    })) << "the month grid kept its columns";
    WaitForQuiet(run.pid);
    after = CWindowPixels(run.display, run.window).BoxOf(TaskPixel(), gridBottom);
    SaveWindowShot("KV_SHOT_CALOPTS_7", run.window);
    // A column is 50 to 120 pixels wide in this window.
    const int moved = after.left - before.left;
    EXPECT_GE(moved * columns, 50 * std::abs(columns)) << moved;
    EXPECT_LE(moved * columns, 120 * std::abs(columns)) << moved;
    EXPECT_NEAR(after.right - after.left, before.right - before.left, 2) << "the cell kept its width";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_NE(Settings().find("\nFirstDayOfWeek=1\r\n"), std::string::npos) << Settings();
}

} // namespace
