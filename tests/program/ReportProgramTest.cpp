// Reports in the running program by real X input: Insert | Database / Grid | Report on a
// database, then File | Print with "Print Re&port", the report chosen, its preview looked at and
// the records printed on "Print to File", one record a page (the PDF read back).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "PrintToFileAnswer.h"
#include "support/PdfText.h"

using namespace program_test;

namespace {

namespace fs = std::filesystem;

std::string At(Window window, int x, int y)
{
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y);
}

// The words of each page of the PDF.
std::vector<std::vector<std::string>> PdfPageWords(const fs::path& pdf)
{
    std::vector<std::vector<std::string>> pages(size_t(PdfPages(pdf.string())));
    for (const PdfWord& word : ReadPdfWords(pdf.string()))
        if (word.page >= 1 && size_t(word.page) <= pages.size())
            pages[size_t(word.page - 1)].push_back(word.text);
    return pages;
}

// A root file holding the database People (Name, City) of three records, started on with the
// database current (the line below the root) and every menu command offered.
bool StartOnPeople(CProgramSession& run)
{
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    CDatabaseFile people;
    people.caption = "People";
    people.columns = {"Name", "City"};
    people.rows = {{"Ann", "Oslo"}, {"Bob", "Rome"}, {"Cy", "Lima"}};
    people.currentRow = 1;
    if (!run.Start() || !run.Close() || !AppendDatabaseToFile(file, people) || !run.Start())
        return false;
    WaitForQuiet();
    return RunXDo(At(run.window, 60, 100) + " click 1");
}

// Insert | Database / Grid | Repor&t on the database, collapsed first (an expanded one takes
// records only): a report of its columns below it, its caption typed.
void InsertReport(CProgramSession& run, const std::string& caption)
{
    EXPECT_TRUE(RunXDo("key Left"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d", "t"}));
    EXPECT_TRUE(WaitForNoPopup(run));
    EXPECT_TRUE(RunXDo("type --delay 40 " + caption));
    EXPECT_TRUE(RunXDo("key Return"));
}

// The database current again, then File | Print with "Print Re&port" ticked: the dialog.
Window OpenReportPrinting(CProgramSession& run)
{
    EXPECT_TRUE(RunXDo(At(run.window, 60, 100) + " click 1"));
    EXPECT_TRUE(WaitForFocusIn(run.display, run.window, std::chrono::seconds(20)));
    EXPECT_TRUE(RunXDo("key ctrl+p"));
    const Window dialog = run.WaitFor("Print");
    if (dialog)
        EXPECT_TRUE(XDoUntilRedrawn(run.display, dialog, "key alt+p")) << "the reports did not show";
    return dialog;
}

} // namespace

TEST(ProgramReport, AnInsertedReportPreviewsAndPrintsEveryRecordOnItsOwnPage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-report-");
    CScopedHome home(run.folders.Base());
    ASSERT_TRUE(StartOnPeople(run)) << "the main window did not appear";
    InsertReport(run, "Letters");
    SaveWindowShot("KV_SHOT_REPORT_INSERTED", run.window);
    const Window dialog = OpenReportPrinting(run);
    ASSERT_NE(dialog, 0u) << "the print dialog did not open";
    SaveWindowShot("KV_SHOT_REPORT_DIALOG", dialog);

    // Pre&view shows the first record's page; "&Next Page" the second.
    EXPECT_TRUE(RunXDo("key alt+v"));
    const Window preview = run.WaitFor("Print Preview");
    ASSERT_NE(preview, 0u) << "no preview";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_REPORT_PREVIEW", preview);
    EXPECT_TRUE(XDoUntilRedrawn(run.display, preview, "key alt+n")) << "no second page";
    SaveWindowShot("KV_SHOT_REPORT_PREVIEW2", preview);
    EXPECT_TRUE(RunXDo("key alt+c"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, preview, std::chrono::seconds(20))) << "the preview stayed";

    // Pri&nt, to a file.
    EXPECT_TRUE(WaitForFocusIn(run.display, dialog, std::chrono::seconds(10)));
    EXPECT_TRUE(RunXDo("key alt+n"));
    const fs::path pdf = run.folders.Data() / "People.pdf";
    ASSERT_TRUE(AnswerPrintToFile(run, pdf)) << "the file to print to was not asked for";
    WaitForState([&] { return PdfPages(pdf.string()) >= 3; }, std::chrono::seconds(20));
    if (const char* keep = std::getenv("KV_SHOT_REPORT_PDF"))
        fs::copy_file(pdf, keep, fs::copy_options::overwrite_existing);
    EXPECT_EQ(PdfPageWords(pdf),
              (std::vector<std::vector<std::string>>{{"Ann", "Oslo"}, {"Bob", "Rome"}, {"Cy", "Lima"}}))
        << CommandOutput("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramReport, AClipboardReportHasNoPreviewAndLeavesItsTextForOtherPrograms)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-report-clip-");
    CScopedHome home(run.folders.Base());
    ASSERT_TRUE(StartOnPeople(run)) << "the main window did not appear";
    InsertReport(run, "Labels");
    // The report's "Destination": its list opened by its button, "Clipboard" clicked (the list
    // opens below the field bar that shows with it), and the list left.
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, At(run.window, 632, 181) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_REPORT_DESTINATION", run.window);
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, At(run.window, 390, 235) + " click 1"));
    EXPECT_TRUE(RunXDo("key Escape"));
    SaveWindowShot("KV_SHOT_REPORT_CLIPBOARD", run.window);

    const Window dialog = OpenReportPrinting(run);
    ASSERT_NE(dialog, 0u) << "the print dialog did not open";
    SaveWindowShot("KV_SHOT_REPORT_CLIP_DIALOG", dialog);
    // "As &Single Note", then Pre&view, disabled, and Pri&nt: the joined records go to the
    // clipboard and no preview opened.
    EXPECT_TRUE(RunXDo("key alt+s"));
    EXPECT_TRUE(RunXDo("key alt+v"));
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "the dialog stayed";
    std::string text;
    WaitForState([&] {
        text = CommandOutput("timeout 10 xclip -o -selection clipboard 2>/dev/null");
        return text.find("Lima") != std::string::npos;
    }, std::chrono::seconds(20));
    // The joined note's text, below its caption, with the desktop's line ends.
    std::string lines;
    for (char c : text)
        if (c != '\r')
            lines += c;
    const std::string records = "\n\nAnn\nOslo\nBob\nRome\nCy\nLima";
    EXPECT_TRUE(lines.size() >= records.size() && lines.compare(lines.size() - records.size(), records.size(), records) == 0)
        << lines;
    EXPECT_EQ(FindWindow(run.display, DefaultRootWindow(run.display), "Print Preview", run.pid), 0u) << "a preview opened";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
