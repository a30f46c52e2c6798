// The power-loss journal in the running program, driven by real X input: with journalling on, a
// note renamed in the Selector, a task added in a calendar's daily list, a record typed into a
// database and a note typed into after them; the program is killed before it saves, started
// again, and the data file then holds every change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

std::string At(Window window, int x, int y)
{
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y);
}

// The focused selection's colour of the desktop's theme.
constexpr unsigned long kSelected = 0x3584E4;

// Pixels of the focused selection's colour in a strip of nine rows of the window around row y.
int SelectedPixels(Display* display, Window window, int x, int y, int width)
{
    return CountPixels(display, window, x, y - 4, width, 9, kSelected, 8);
}

// Whether the Selector's line at row y is the current one and the Selector has the keys.
bool LineChosen(Display* display, Window window, int y) { return SelectedPixels(display, window, 24, y, 240) > 100; }

// Whether the caption edit is open on the Selector's line at row y: its focused frame runs along
// the line's top.
bool CaptionEditOpen(Display* display, Window window, int y)
{
    return CountPixels(display, window, 24, y - 8, 240, 1, kSelected, 8) > 150;
}

// Pixels of a rectangle of the window that are nearly black.
int DarkPixels(Display* display, Window window, int x, int y, int width, int height)
{
    return CountPixels(display, window, x, y, width, height, 0x000000, 60);
}

// A rectangle of the window as the X server shows it; empty when it cannot be read.
std::vector<unsigned long> Pixels(Display* display, Window window, int x, int y, int width, int height)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

// Milliseconds between two clicks that are not taken as a double click (GTK's default time).
constexpr int kDoubleClickGap = 400 + 100;

// The journal beside the data files holds every text; waited for up to the limit.
bool WaitForJournal(const std::filesystem::path& folder, const std::vector<std::string>& texts,
                    std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".wlg")
                continue;
            const std::string bytes = ReadText(entry.path());
            if (std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return bytes.find(t) != std::string::npos; }))
                return true;
        }
        Pause(200);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// A shown window of the program with the caption that is (or is not) a dialog, below window.
Window FindShown(Display* display, Window window, const std::string& caption, pid_t pid, bool dialog)
{
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (WindowName(display, children[i]) == caption && WindowPid(display, children[i]) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            WindowHasAtom(display, children[i], "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG") == dialog)
            found = children[i];
        else
            found = FindShown(display, children[i], caption, pid, dialog);
    }
    if (children)
        XFree(children);
    return found;
}

Window WaitForShown(Display* display, const std::string& caption, pid_t pid, bool dialog, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        if (const Window window = FindShown(display, DefaultRootWindow(display), caption, pid, dialog))
            return window;
        Pause(100);
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

} // namespace

TEST(ProgramJournal, ChangesOfEveryKindMadeBeforeAKillAreInTheFileAfterTheRestart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-journal-kill-");
    const std::filesystem::path data = run.folders.Data();
    const std::string file = (data / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    // Today's calendar, a database of one record and a note; the Selector's lines: the root, Log,
    // Db, its record, Work.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {{"Alpha", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, 10}}));
    ASSERT_TRUE(AppendDatabaseToFile(file, CDatabaseFile{"Db", {"Name"}, {{"Ann"}}, 0}));
    ASSERT_TRUE(AppendNoteToFile(file, "Log", "first"));
    // Journalling on ("AutoFileRecovery" in the settings' section Misc).
    std::string ini = ReadText(data / "KV.INI");
    const size_t misc = ini.find("[Misc]\r\n");
    ASSERT_NE(misc, std::string::npos) << ini;
    ini.insert(misc + 8, "AutoFileRecovery=1\r\n");
    std::ofstream(data / "KV.INI", std::ios::binary) << ini;

    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const Window w = run.window;
    SaveWindowShot("KV_SHOT_JOURNAL_1", w);

    // Log renamed in place: a click makes it the current line, Return edits its caption and
    // Return ends the edit.
    EXPECT_TRUE(RunXDo(At(w, 60, 99) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return LineChosen(run.display, w, 99); })) << "Log was not chosen";
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForState([&] { return CaptionEditOpen(run.display, w, 99); })) << "no caption edit";
    SaveWindowShot("KV_SHOT_JOURNAL_9", w);
    EXPECT_TRUE(RunXDo("key Home shift+End"));
    EXPECT_TRUE(RunXDo("type --delay 40 Diary"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForState([&] { return LineChosen(run.display, w, 99); })) << "the caption edit did not end";
    SaveWindowShot("KV_SHOT_JOURNAL_2", w);

    // The calendar chosen: its window shows today's list; "Next Day" shows tomorrow's (where the
    // new task's alarm is not due while the test runs), whose free line of 12:00PM takes a task
    // typed after Return.
    EXPECT_TRUE(RunXDo(At(w, 60, 153) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return DarkPixels(run.display, w, 878, 336, 12, 14) > 10; }))
        << "the calendar's window did not come";
    SaveWindowShot("KV_SHOT_JOURNAL_3", w);
    const std::vector<unsigned long> today = Pixels(run.display, w, 380, 333, 360, 20);
    EXPECT_TRUE(RunXDo(At(w, 855, 343) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return Pixels(run.display, w, 380, 333, 360, 20) != today; }))
        << "Next Day did not show another day";
    // The line is chosen once its cells show the focused selection's colour: the first click may
    // only take the keys from the Selector, and a click on the line already chosen would open
    // its editor.
    const auto lineChosen = [&] { return SelectedPixels(run.display, w, 320, 475, 90) > 100; };
    for (int click = 0; click < 3 && !lineChosen(); ++click) {
        if (click > 0)
            Pause(kDoubleClickGap); // two clicks in a row would be a double click
        EXPECT_TRUE(RunXDo(At(w, 700, 475) + " click 1"));
    }
    EXPECT_TRUE(lineChosen()) << "the 12:00PM line was not chosen";
    SaveWindowShot("KV_SHOT_JOURNAL_8", w);
    // Return on the chosen line opens its editor, which covers the highlight.
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForState([&] { return SelectedPixels(run.display, w, 320, 475, 90) == 0; }))
        << "Return did not open the line's editor";
    SaveWindowShot("KV_SHOT_JOURNAL_10", w);
    EXPECT_TRUE(RunXDo("type --delay 40 Lunch"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForState(lineChosen)) << "Return did not end the edit";
    SaveWindowShot("KV_SHOT_JOURNAL_4", w);

    // The database chosen: a new record (Ctrl+Shift+R) typed into; leaving its window stores it.
    // The record's line comes below the database's, takes the typed name as its caption and, as
    // the record of the field that took the keys, is the Selector's chosen line.
    EXPECT_TRUE(RunXDo(At(w, 60, 117) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return LineChosen(run.display, w, 117); })) << "the database was not chosen";
    EXPECT_TRUE(RunXDo("key ctrl+shift+r"));
    EXPECT_TRUE(WaitForState([&] { return DarkPixels(run.display, w, 45, 166, 60, 11) > 10; }))
        << "no new record's line";
    EXPECT_TRUE(RunXDo("type --delay 40 Bob"));
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForState([&] { return SelectedPixels(run.display, w, 45, 135, 60) > 100; }))
        << "the record's line is not chosen or has no caption";
    SaveWindowShot("KV_SHOT_JOURNAL_5", w);

    // A note typed into after them (Insert | Note: its caption, then its text).
    EXPECT_TRUE(RunXDo(At(w, 60, 81) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return LineChosen(run.display, w, 81); })) << "the root was not chosen";
    EXPECT_TRUE(RunXDo("key F7"));
    EXPECT_TRUE(WaitForState([&] { return CaptionEditOpen(run.display, w, 99); })) << "no caption edit after F7";
    EXPECT_TRUE(RunXDo("type --delay 60 Later"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForState([&] { return !CaptionEditOpen(run.display, w, 99); })) << "the caption edit did not end";
    EXPECT_TRUE(RunXDo("type --delay 60 'typed after'"));
    SaveWindowShot("KV_SHOT_JOURNAL_6", w);

    // The writer's passes bring every change into the journal; then the program is killed.
    EXPECT_TRUE(WaitForJournal(data, {"Diary", "Lunch", "Bob", "typed after"}, std::chrono::seconds(40)))
        << "the journal did not get every change";
    KillProgram(run.pid);
    run.pid = 0;
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](const CTopLevelItem& i) { return i.caption == "Diary"; }))
        << "only the journal has the changes";

    // The start after the kill: "Startup Normally", No to the crash report.
    ASSERT_TRUE(run.Start({}, false, "Safe Mode")) << "no safe-mode question after the kill";
    WaitForQuiet();
    // "Startup Normally" is the button after the default "Start in Safe Mode".
    EXPECT_TRUE(RunXDo("windowfocus --sync " + std::to_string(run.window) + " key Tab space"));
    if (const Window report = WaitForShown(run.display, "Korvane", run.pid, true, std::chrono::seconds(15)))
        SendDeleteWindow(run.display, report);
    run.window = WaitForShown(run.display, "Korvane", run.pid, false, std::chrono::seconds(60));
    ASSERT_NE(run.window, 0u) << "no main window after the kill";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_JOURNAL_7", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    ASSERT_TRUE(ReadTopLevelItems(file, items));
    std::vector<std::string> captions;
    for (const CTopLevelItem& item : items)
        captions.push_back(item.caption);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Diary"), captions.end()) << "the rename came back";
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Later"), captions.end()) << "the note came back";
    EXPECT_NE(ReadNoteText(file, "Later").find("typed after"), std::string::npos) << "its typing came back";
    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    std::vector<std::string> tasks;
    for (const std::string& task : calendars[0].tasks)
        tasks.push_back(task.substr(0, task.find('@')));
    std::sort(tasks.begin(), tasks.end());
    EXPECT_EQ(tasks, (std::vector<std::string>{"Alpha", "Lunch"})) << "the added task came back";
    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    std::vector<std::string> names;
    for (const auto& row : databases[0].rows)
        names.push_back(row.empty() ? std::string() : row[0]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob"})) << "the typed record came back";
}
