// The Export command's file types in the running program by real X input: File, Import /
// Export, Export to File..., a name typed without extension and Enter on the dialog's first
// type (General Text for a note) writes the note as text with that type's extension.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramExportChoices, TheFirstTypeOfferedWritesItsFile)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-exportchoices-");
    // Every menu entry shown (the Import / Export submenu is not among the first ones).
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::filesystem::path typed = run.folders.Data() / "Beta page";

    // Beta's line (below the root) is current.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 100 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i"}, true));
    EXPECT_TRUE(RunXDo("key e"));
    const Window dialog = run.WaitFor("Export");
    ASSERT_NE(dialog, 0u) << "the export dialog did not open";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_EXPORT_CHOICES", dialog);
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + typed.string() + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20)));
    const std::filesystem::path page = typed.string() + ".txt";
    WaitForState([&] { return std::filesystem::exists(page); }, std::chrono::seconds(10));
    WaitForQuiet();
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u)
        << "a message instead of the export";
    ASSERT_TRUE(std::filesystem::exists(page)) << "no file of the first type offered";
    EXPECT_EQ(ReadText(page), "second\r\n");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
