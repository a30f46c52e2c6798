// A comma-delimited file opened by File | Open in the running program becomes a database bound to
// the file: a record's cell edited, Ctrl+S writes the file, which holds the edit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ProgramExternalCsv, ACsvFileOpenedIsADatabaseAndItsEditIsSavedToTheFile)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-extcsv-");
    const std::string csv = (run.folders.Base() / "towns.csv").string();
    const std::string original = "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\n";
    std::ofstream(csv, std::ios::binary) << original;
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // Focus by a click below the selector's lines: a click on the selected root starts its caption
    // editor a moment later, which would take the typing meant for the field.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 400 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key ctrl+o"));
    const Window chooser = run.WaitFor("Open");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, csv));
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_EXTCSV_OPENED", run.window);
    // The database is current and shows its last record; its City field takes the new text.
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 620 112 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, "key ctrl+a type --delay 40 Turin"));
    EXPECT_TRUE(RunXDo("key Tab"));
    WaitForQuiet(run.pid);

    SaveWindowShot("KV_SHOT_EXTCSV_EDITED", run.window);
    EXPECT_TRUE(RunXDo("key ctrl+s"));
    const std::string edited = "Name,City\r\nAnn,Oslo\r\nBob,Turin\r\n";
    EXPECT_TRUE(WaitForState([&] { return FileText(csv) != original; }, std::chrono::seconds(10)))
        << "Ctrl+S did not write the file";
    EXPECT_EQ(FileText(csv), edited);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(FileText(csv), edited);
}
