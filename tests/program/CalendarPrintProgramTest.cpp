// A calendar in the running program, driven by real X input: printed through the print dialog's
// Print on the desktop's "Print to File" printer as a wall calendar of the current month (the PDF read
// back), split before today with
// Ctrl+Shift+J and changed into a note with Ctrl+Alt+N; after saving, the note holds the later tasks
// and the new calendar the earlier ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "PrintToFileAnswer.h"
#include "support/PdfText.h"

using namespace program_test;

TEST(ProgramCalendarPrint, ACalendarPrintsItsMonthAndBecomesANote)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-calprint-");
    CScopedHome home(run.folders.Base());
    const std::filesystem::path pdf = run.folders.Base() / "Work.pdf";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    // Two tasks of this month: the calendar prints the current date's month.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int month = local.tm_mon + 1, year = local.tm_year + 1900;
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {{"Dentist", 1, month, year, 10}, {"Payday", 28, month, year, 9}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // The calendar's line (below the root) made current, then File | Print and Print.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 99 click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALPRINT_1", run.window);
    EXPECT_TRUE(RunXDo("key ctrl+p"));
    const Window dialog = run.WaitFor("Print");
    ASSERT_NE(dialog, 0u) << "the print dialog did not open";
    SaveWindowShot("KV_SHOT_CALPRINT_DIALOG", dialog);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 245 244 click 1"));
    EXPECT_TRUE(AnswerPrintToFile(run, pdf)) << "the file to print to was not asked for";
    for (int i = 0; i < 200 && PdfPages(pdf.string()) == 0; ++i) Pause(100);
    if (const char* keep = std::getenv("KV_SHOT_CALPRINT_PDF"))
        std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(PdfPages(pdf.string()), 1) << "the printed month in " << pdf;
    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    const char* names[] = {"January", "February", "March", "April", "May", "June", "July",
                           "August", "September", "October", "November", "December"};
    EXPECT_NE(text.find(std::string(names[month - 1]) + ", " + std::to_string(year)), std::string::npos) << text;
    EXPECT_NE(text.find("Dentist"), std::string::npos) << text;
    EXPECT_NE(text.find("Payday"), std::string::npos) << text;

    // Split (Ctrl+Shift+J) before the view's current date, today: the tasks of earlier days go
    // into a new calendar after this one, once the main window has the keys back from the job.
    EXPECT_TRUE(WaitForFocusIn(run.display, run.window, std::chrono::seconds(10)));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+shift+j"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALPRINT_SPLIT", run.window);
    // Convert Into Note from the Selector, where the calendar is still current.
    EXPECT_TRUE(RunXDo("key ctrl+alt+n"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALPRINT_NOTE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    // The split always makes the earlier calendar, empty when no task lies before today (on the
    // first of a month).
    const bool dentistMoved = local.tm_mday > 1, paydayMoved = local.tm_mday > 28;
    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u) << "the earlier part of the split stays a calendar";
    EXPECT_EQ(calendars[0].caption.rfind("Work - before ", 0), 0u) << calendars[0].caption;
    std::string tasks;
    for (const std::string& task : calendars[0].tasks) tasks += task + " ";
    EXPECT_EQ(tasks.find("Dentist@") != std::string::npos, dentistMoved) << tasks;
    EXPECT_EQ(tasks.find("Payday@") != std::string::npos, paydayMoved) << tasks;
    const std::string note = ReadNoteText(file, "Work");
    EXPECT_EQ(note.find("Dentist") != std::string::npos, !dentistMoved) << note;
    EXPECT_EQ(note.find("Payday") != std::string::npos, !paydayMoved) << note;
    if (!paydayMoved) {
        EXPECT_NE(note.find(std::string(names[month - 1]) + ", '" + std::to_string(year % 100)), std::string::npos) << note;
    }
}
