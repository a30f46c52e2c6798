// Export All of a source topic over existing files by real X input: File, Import / Export, Export
// All, Yes to the question that names the folder, then "Yes to all" in the first overwrite
// question, after which every file is written without another question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramSourceExport, YesToAllOverwritesEveryExistingFile)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-srcexport-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    const std::filesystem::path out = run.folders.Data() / "src";
    ASSERT_TRUE(AppendTopicToFile(file, "EXPORT: " + out.string(),
                                  {{"\\a.txt", "alpha"}, {"\\lib\\b.txt", "beta"}, {"\\c.txt", "gamma"}}));
    std::filesystem::create_directories(out / "lib");
    std::ofstream(out / "a.txt", std::ios::binary) << "old a\r\n";
    std::ofstream(out / "lib" / "b.txt", std::ios::binary) << "old b\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    // The source topic's line below the root is current.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 100 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i"}, true));
    EXPECT_TRUE(RunXDo("key a"));

    // "Source export into the folder ... Write the files there?": Yes is the default button.
    const Window folder = WaitForMessageBox(run);
    ASSERT_NE(folder, 0u) << "no question naming the folder";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_SOURCE_FOLDER", folder);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, folder, std::chrono::seconds(20)));

    // The first existing file: Yes (focused), No, Yes to all, Cancel.
    const Window overwrite = run.WaitFor("Warning");
    ASSERT_NE(overwrite, 0u) << "no question about the existing file";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_SOURCE_OVERWRITE", overwrite);
    EXPECT_TRUE(RunXDo("key Tab Tab space"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, overwrite, std::chrono::seconds(20)));

    EXPECT_TRUE(WaitForState([&] { return ReadText(out / "c.txt") == "gamma\r\n\r\n"; }, std::chrono::seconds(20)));
    WaitForQuiet();
    EXPECT_EQ(ReadText(out / "a.txt"), "alpha\r\n\r\n");
    EXPECT_EQ(ReadText(out / "lib" / "b.txt"), "beta\r\n\r\n") << "the second existing file after Yes to all";
    EXPECT_EQ(ReadText(out / "c.txt"), "gamma\r\n\r\n");
    EXPECT_EQ(FindWindow(run.display, DefaultRootWindow(run.display), "Warning", run.pid), 0u)
        << "a second overwrite question after Yes to all";
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "a message after the export";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
        EXPECT_TRUE(entry.path().filename() == "a.txt" || entry.path().filename() == "c.txt" ||
                    entry.path().filename() == "lib" || entry.path().filename() == "b.txt")
            << "left behind: " << entry.path();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
