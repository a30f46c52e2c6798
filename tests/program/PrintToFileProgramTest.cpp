// Printing to the desktop's "Print to File" printer in the running program by real X input: the
// program asks for the PDF's file and keeps an existing one unless the user replaces it, and a
// collapsed topic prints its heading with its summary below it in one flow.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "PrintToFileAnswer.h"
#include "support/PdfText.h"

using namespace program_test;

namespace {

namespace fs = std::filesystem;

// File | Print... by its key, once the job before has ended: its "printing..." dialog, which
// keeps the main window disabled, is gone and the main window has the keys again (the file is
// written, and the focus comes back, while that dialog still stands).
void PressPrintKey(CProgramSession& run)
{
    EXPECT_TRUE(WaitForState(
        [&] {
            XSync(run.display, False);
            return FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid) == 0;
        },
        std::chrono::seconds(20)))
        << "the printing dialog stayed";
    EXPECT_TRUE(WaitForFocusIn(run.display, run.window, std::chrono::seconds(20))) << "the main window has not got the keys";
    EXPECT_TRUE(RunXDo("key ctrl+p"));
}

// The print dialog's Print by its mnemonic, then the file asked for.
void PrintToFileNamed(CProgramSession& run, const fs::path& pdf, const char* shot = nullptr)
{
    ASSERT_NE(run.WaitFor("Print"), 0u) << "the print dialog did not open";
    EXPECT_TRUE(RunXDo("key alt+n"));
    EXPECT_TRUE(AnswerPrintToFile(run, pdf, shot)) << "the file to print to was not asked for";
}

// The file's number on its file system (a file written in its place has another); 0 for none.
ino_t FileNumber(const fs::path& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A shown window kept above owner (GTK's question whether to replace a file), searched below
// window; 0 when none.
Window FindTransientOf(Display* display, Window window, Window owner)
{
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Window over = 0;
        XWindowAttributes attributes{};
        if (children[i] != owner && XGetTransientForHint(display, children[i], &over) && over == owner &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        else
            found = FindTransientOf(display, children[i], owner);
    }
    if (children)
        XFree(children);
    return found;
}

Window WaitForTransientOf(Display* display, Window owner)
{
    for (int i = 0; i < 200; ++i, Pause(100))
        if (const Window found = FindTransientOf(display, DefaultRootWindow(display), owner))
            return found;
    return 0;
}

// Waits for a whole PDF at path; its page count (0: none came).
int WaitForPdf(const fs::path& pdf)
{
    WaitForState([&] { return PdfPages(pdf.string()) != 0; }, std::chrono::seconds(20));
    return PdfPages(pdf.string());
}

// Starts on a root file that holds the item added by add, current in the selector (the line
// below the root).
bool StartOnAddedItem(CProgramSession& run, const std::function<bool(const std::string&)>& add)
{
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    if (!run.Start() || !run.Close() || !add(file) || !run.Start())
        return false;
    WaitForQuiet();
    return RunXDo("mousemove --window " + std::to_string(run.window) + " 60 100 click 1") && WaitForQuiet();
}

} // namespace

TEST(ProgramPrintToFile, TheFileIsAskedForAndAnExistingOneIsKeptUnlessReplaced)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-printfile-");
    CScopedHome home(run.folders.Base());
    ASSERT_TRUE(StartOnAddedItem(run, [](const std::string& file) {
        return AppendNoteToFile(file, "Memo", "The first printed words\r\n");
    })) << "the main window did not appear";
    const fs::path pdf = run.folders.Data() / "Memo printed.pdf";

    PressPrintKey(run);
    PrintToFileNamed(run, pdf, "KV_SHOT_PRINT_TO_FILE");
    ASSERT_EQ(WaitForPdf(pdf), 1) << "nothing printed to " << pdf;
    EXPECT_FALSE(fs::exists(run.folders.Base() / "output.pdf")) << "a file nobody asked for";
    EXPECT_NE(CommandOutput("pdftotext '" + pdf.string() + "' - 2>/dev/null").find("The first printed words"),
              std::string::npos);
    const ino_t first = FileNumber(pdf);

    // The same name again: the chooser asks before replacing; Esc there and in the chooser
    // cancels the job and leaves the file as it was.
    PressPrintKey(run);
    PrintToFileNamed(run, pdf);
    Window chooser = run.WaitFor("Print to File");
    ASSERT_NE(chooser, 0u);
    Window question = WaitForTransientOf(run.display, chooser);
    ASSERT_NE(question, 0u) << "no question before replacing the file";
    SaveWindowShot("KV_SHOT_PRINT_TO_FILE_REPLACE", DefaultRootWindow(run.display));
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(20)));
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(20))) << "the chooser stayed";
    WaitForQuiet();
    EXPECT_EQ(FileNumber(pdf), first) << "the file was replaced unasked";

    // Once more, and the question answered with Replace: a new file in its place.
    PressPrintKey(run);
    PrintToFileNamed(run, pdf);
    chooser = run.WaitFor("Print to File");
    ASSERT_NE(chooser, 0u);
    question = WaitForTransientOf(run.display, chooser);
    ASSERT_NE(question, 0u) << "no question before replacing the file";
    EXPECT_TRUE(RunXDo("key alt+r"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(20))) << "the chooser stayed";
    WaitForState([&] { return FileNumber(pdf) != first; }, std::chrono::seconds(10));
    EXPECT_NE(FileNumber(pdf), first) << "Replace did not replace the file";
    EXPECT_EQ(WaitForPdf(pdf), 1);
    EXPECT_FALSE(fs::exists(run.folders.Base() / "output.pdf"));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramPrintToFile, ACollapsedTopicPrintsItsSummaryBelowItsHeadingOnOnePage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-printtopic-");
    CScopedHome home(run.folders.Base());
    ASSERT_TRUE(StartOnAddedItem(run, [](const std::string& file) {
        return AppendTopicToFile(file, "Garden", {{"Roses", "Prune in March"}, {"Apples", "Pick in October"}});
    })) << "the main window did not appear";
    const fs::path pdf = run.folders.Data() / "Garden.pdf";

    // The default environment prints one item a page; its captions are switched on in the dialog.
    PressPrintKey(run);
    ASSERT_NE(run.WaitFor("Print"), 0u);
    EXPECT_TRUE(RunXDo("key alt+a"));
    PrintToFileNamed(run, pdf);
    ASSERT_GT(WaitForPdf(pdf), 0) << "nothing printed to " << pdf;
    if (const char* keep = std::getenv("KV_SHOT_PRINTED_TOPIC"))
        fs::copy_file(pdf, keep, fs::copy_options::overwrite_existing);
    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_EQ(PdfPages(pdf.string()), 1) << text;
    EXPECT_EQ(text.find("The result of conversion into a Note"), std::string::npos) << text;
    const size_t heading = text.find("Garden");
    ASSERT_NE(heading, std::string::npos) << text;
    EXPECT_EQ(text.find("Garden", heading + 1), std::string::npos) << "one heading: " << text;
    size_t last = heading;
    for (const char* line : {"Roses", "Prune in March", "Apples", "Pick in October"}) {
        const size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line << " in " << text;
        if (at != std::string::npos) {
            EXPECT_GT(at, last) << line << " below the one before";
            last = at;
        }
    }
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

// An expanded topic prints its notes one a page in the default environment; the notes without
// text (their captions not printed) have nothing to print and make no page.
TEST(ProgramPrintToFile, ATopicsNotesWithoutTextMakeNoEmptyPages)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-printnotes-");
    CScopedHome home(run.folders.Base());
    std::vector<std::pair<std::string, std::string>> notes;
    // Notes 1, 11 to 13 and 36 without text: at the start, in the middle and at the end.
    for (int i = 1; i <= 36; ++i) {
        const bool empty = i == 1 || (i >= 11 && i <= 13) || i == 36;
        notes.push_back({"Note " + std::to_string(i), empty ? "" : "Short text " + std::to_string(i)});
    }
    ASSERT_TRUE(StartOnAddedItem(run, [&](const std::string& file) { return AppendTopicToFile(file, "Shorts", notes); }))
        << "the main window did not appear";
    const fs::path pdf = run.folders.Data() / "Shorts.pdf";
    // The topic's icon expands it: its notes print one by one.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 18 99 click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_PRINT_NOTES_MAIN", run.window);
    PressPrintKey(run);
    ASSERT_NE(run.WaitFor("Print"), 0u);
    PrintToFileNamed(run, pdf);
    ASSERT_GT(WaitForPdf(pdf), 0) << "nothing printed to " << pdf;
    if (const char* keep = std::getenv("KV_SHOT_PRINTED_NOTES"))
        fs::copy_file(pdf, keep, fs::copy_options::overwrite_existing);
    const int pages = PdfPages(pdf.string());
    EXPECT_EQ(pages, 31) << "a page for each note with text";
    for (int page = 1; page <= pages; ++page) {
        const std::string text = CommandOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                               " '" + pdf.string() + "' - 2>/dev/null");
        EXPECT_NE(text.find_first_not_of(" \t\r\n\f"), std::string::npos) << "page " << page << " of " << pages << " is empty";
    }
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
