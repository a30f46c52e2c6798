// Printing in the running program driven by real X input: a long note printed through the print
// dialog and the preview (Ctrl+P, the environment "Notes", Preview, Next Page, four Zoom Outs,
// Print from the preview) on the desktop's "Print to File" printer into the file it asks for,
// whose PDF is read back with pdfinfo.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "PrintToFileAnswer.h"
#include "support/HeldInput.h"
#include "support/PdfText.h"

using namespace program_test;

namespace {

// Lines enough for three pages.
std::string LongText()
{
    std::string text;
    for (int line = 1; line <= 160; ++line)
        text += "Line " + std::to_string(line) + " of the printed note\r\n";
    return text;
}

} // namespace

TEST(ProgramPrint, ANotePrintedFromThePreviewLandsInThePdf)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    // A loaded X server repeats keys released late: one Alt+O too many, or a second Alt+P.
    SetDisplayKeyRepeat(false);
    struct CRepeatBack {
        ~CRepeatBack() { SetDisplayKeyRepeat(true); }
    } repeatBack;
    CProgramSession run("kv-print-");
    CScopedHome home(run.folders.Base());
    const std::filesystem::path pdf = run.folders.Base() / "Report.pdf";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendNoteToFile(file, "Report", LongText()));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // The note opens from the selector (the root, Report) and takes the keys.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 600 400 click 1"));
    EXPECT_TRUE(RunXDo("key ctrl+p"));
    const Window dialog = run.WaitFor("Print");
    ASSERT_NE(dialog, 0u) << "the print dialog did not open";
    // The environment group's mnemonic puts the keys into the list: Default, Stationery, Notes.
    for (const char* key : {"alt+e", "Down", "Down"})
        EXPECT_TRUE(RunXDo(std::string("key ") + key));
    SaveWindowShot("KV_SHOT_PRINT_DIALOG", dialog);
    EXPECT_TRUE(RunXDo("key alt+v"));
    const Window preview = run.WaitFor("Print Preview");
    ASSERT_NE(preview, 0u) << "the preview did not open";
    // The preview lays the job out once; then its page is on screen, white.
    auto pagePixels = [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(run.display, preview, &attributes);
        return CountPixels(run.display, preview, 0, 0, attributes.width, attributes.height, 0xFFFFFF);
    };
    WaitForState([&] { return pagePixels() >= 10000; }, std::chrono::seconds(60));
    EXPECT_GE(pagePixels(), 10000) << "no page in the preview";
    SaveWindowShot("KV_SHOT_PREVIEW_FIRST", preview);
    EXPECT_TRUE(RunXDo("key alt+n"));
    SaveWindowShot("KV_SHOT_PREVIEW_NEXT", preview);
    const int fullPage = pagePixels();
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(RunXDo("key alt+o"));
    SaveWindowShot("KV_SHOT_PREVIEW_ZOOMED", preview);
    // Four zoom-outs leave about a third of the page's width and height (the page at 100 % may
    // reach past the window).
    EXPECT_LT(pagePixels(), fullPage / 4);
    EXPECT_GT(pagePixels(), 0);
    EXPECT_TRUE(RunXDo("key alt+p"));
    EXPECT_TRUE(AnswerPrintToFile(run, pdf)) << "the file to print to was not asked for";

    WaitForState([&] { return PdfPages(pdf.string()) != 0; }, std::chrono::seconds(20));
    if (const char* keep = std::getenv("KV_SHOT_PRINTED_PDF"))
        std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);
    EXPECT_GE(PdfPages(pdf.string()), 2) << "the printed note in " << pdf;
    const std::string text = CommandOutput("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Line 1 of the printed note"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("Line 160 of the printed note"), std::string::npos);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_NE(ReadText(run.folders.Data() / "KV.INI").find("LastPrintingEnvironment=2"), std::string::npos)
        << "the environment chosen in the dialog is the last one used";
}
