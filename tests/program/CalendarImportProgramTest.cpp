// The iCalendar import in the running program, driven by real X input: a damaged file is refused
// with a message and adds nothing; a file of meetings chosen in the file dialog becomes a calendar
// whose tasks are saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "KvTestPaths.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// File, Import / Export, the import command, then the file typed into the chooser's location.
Window ChooseFileToImport(CProgramSession& run, const std::string& path)
{
    const std::string w = std::to_string(run.window);
    // The root's line is current.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i"}, true));
    SaveWindowPicture("KV_SHOT_ICAL_0", run.display, DefaultRootWindow(run.display));
    EXPECT_TRUE(RunXDo("key c"));
    const Window dialog = run.WaitFor("Import iCalendar File");
    if (!dialog) return 0;
    EXPECT_TRUE(TypeIntoFileChooser(run, dialog, path));
    EXPECT_TRUE(RunXDo("key Return"));
    return dialog;
}

} // namespace

TEST(ProgramCalendarImport, ADamagedFileAddsNothingAndAFileOfMeetingsBecomesACalendar)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-icalendar-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // Every menu entry shown (the Import / Export submenu is not among the first ones).
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    const Window damagedDialog = ChooseFileToImport(run, KV_FIXTURES "/icalendar/damaged-date.ics");
    ASSERT_NE(damagedDialog, 0u) << "no file dialog";
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, damagedDialog, std::chrono::seconds(10)));
    EXPECT_NE(WaitForMessageBox(run), 0u) << "the damaged file is refused with a message";
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_ICAL_1", run.display, DefaultRootWindow(run.display));
    // The refusal's box takes Return.
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();

    const Window dialog = ChooseFileToImport(run, KV_FIXTURES "/icalendar/meetings.ics");
    ASSERT_NE(dialog, 0u) << "no file dialog";
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    EXPECT_NE(WaitForMessageBox(run), 0u) << "the import ends with a message";
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_ICAL_2", run.display, DefaultRootWindow(run.display));
    // The closing message counts the event whose interval was too long.
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    // The new calendar is current: its line expanded shows its years.
    SaveWindowPicture("KV_SHOT_ICAL_3", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u) << "the damaged file added a calendar, or the import none";
    const CCalendarFile& imported = calendars[0];
    ASSERT_EQ(imported.tasks.size(), 4u);
    std::vector<std::string> days;
    for (const std::string& task : imported.tasks) days.push_back(task.substr(0, task.find(' ', task.find('@'))));
    EXPECT_EQ(days, (std::vector<std::string>{"Long cycle@1.03.2007", "Design review@5.03.2007",
                                              "Dentist@8.03.2007", "Birthday of Anna@14.05.2007"}));
    EXPECT_EQ(imported.tasks[1], "Design review@5.03.2007 9:00AM");
    EXPECT_EQ(imported.intervals, (std::vector<int>{0, 2, 0, 1}));
}
