// An image item in the running program, driven by real X input: inserted from a picture file, its
// item toolbar shown while it is current, printed through the print dialog with "Fit image to
// page" off on the desktop's "Print to File" printer over several pages (the PDF read back).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "PrintToFileAnswer.h"
#include "support/PdfText.h"

using namespace program_test;

TEST(ProgramImagePrint, AWidePictureUnfittedPrintsOverSeveralPages)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageprint-");
    CScopedHome home(run.folders.Base());
    const std::filesystem::path pdf = run.folders.Base() / "Panorama.pdf";
    const std::string picture = (run.folders.Data() / "Panorama.png").string();
    // Wider than two pages at any resolution when an image pixel prints as a screen pixel.
    ASSERT_TRUE(WritePngFile(picture, 1800, 200, 0x00A05000));
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);

    // Alpha is current; Insert, Image, From File: the new image is current.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 117 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "a", "f"}));
    const Window chooser = run.WaitFor("Insert Image");
    ASSERT_NE(chooser, 0u) << "the file dialog did not appear";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, picture)) << "the chooser did not take the picture's path";
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_IMAGE_PRINT_TOOLBAR", run.window);

    EXPECT_TRUE(RunXDo("key ctrl+p"));
    const Window dialog = run.WaitFor("Print");
    ASSERT_NE(dialog, 0u) << "the print dialog did not open";
    SaveWindowShot("KV_SHOT_IMAGE_PRINT_DIALOG", dialog);
    // "Fit image to page" off, then Print.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 171 199 click 1"));
    SaveWindowShot("KV_SHOT_IMAGE_PRINT_UNFIT", dialog);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 245 270 click 1"));
    EXPECT_TRUE(AnswerPrintToFile(run, pdf)) << "the file to print to was not asked for";
    for (int i = 0; i < 200 && PdfPages(pdf.string()) == 0; ++i) Pause(100);
    if (const char* keep = std::getenv("KV_SHOT_IMAGE_PRINT_PDF"); keep && std::filesystem::exists(pdf))
        std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);
    const int pages = PdfPages(pdf.string());
    // 18.75 inches of picture over a body 7.5 (letter) or 7.27 (A4) inches wide.
    EXPECT_EQ(pages, 3) << "the picture's tiles in " << pdf;
    const std::string images = CommandOutput("pdfimages -list '" + pdf.string() + "' 2>/dev/null");
    for (int page = 1; page <= pages; ++page)
        EXPECT_NE(images.find("\n   " + std::to_string(page) + " "), std::string::npos) << "no tile on page " << page
                                                                                        << "\n" << images;
    EXPECT_TRUE(WaitForFocusIn(run.display, run.window, std::chrono::seconds(10)));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
