// A note exported as Rich Text Format over an existing file by real X input: File, Import /
// Export, Export to File..., a typed name ending in .rtf (which picks the RTF line of the
// offered types), and Yes in the question whether the file may be overwritten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramRtfExport, ANoteReplacesAnExistingFileAsRtf)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-rtfexport-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::filesystem::path target = run.folders.Data() / "beta.rtf";
    std::ofstream(target, std::ios::binary) << "old contents\r\n";

    // Beta's line (below the root) is current.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 100 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i"}, true));
    EXPECT_TRUE(RunXDo("key e"));
    const Window dialog = run.WaitFor("Export");
    ASSERT_NE(dialog, 0u) << "the export dialog did not open";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + target.string() + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20)));

    // "...This file already exists. Would you like to overwrite it?"
    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "no question about the existing file";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_RTF_OVERWRITE", question);
    EXPECT_TRUE(RunXDo("key Return")); // Yes is the default button
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(20)));
    EXPECT_TRUE(WaitForState([&] { return ReadText(target).rfind("{\\rtf1\\ansi", 0) == 0; }, std::chrono::seconds(20)))
        << ReadText(target);
    const std::string rtf = ReadText(target);
    EXPECT_NE(rtf.find("\\pard\\f0\\fs"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find(" second\\par }"), std::string::npos) << rtf;
    WaitForQuiet();
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "a message after the export";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
