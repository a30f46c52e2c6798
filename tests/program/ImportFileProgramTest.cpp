// File | Import in the running program, driven by real X input: the import file dialog with the
// "Delimited" filter line chosen from its list and a file typed into it, the delimiter dialog,
// the header question, the database that results; then two files chosen at once and undone by
// one undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

void ClickRootLine(CProgramSession& run)
{
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
}

// Picks filter line (from 1) in the file dialog's filter list, above its buttons at the bottom right.
void ChooseFilterLine(CProgramSession& run, Window chooser, int line)
{
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, chooser, &attributes));
    // The keys go to the list only once it shows: before, they would move the closed box.
    ASSERT_TRUE(XDoUntilPopup(run, "mousemove --window " + std::to_string(chooser) + " " +
                                       std::to_string(attributes.width - 200) + " " +
                                       std::to_string(attributes.height - 70) + " click 1"))
        << "the filter list did not open";
    // The list opens with the current line under the pointer.
    std::string keys = "key";
    for (int i = 1; i < line; ++i)
        keys += " Down";
    EXPECT_TRUE(RunXDo(keys + " Return"));
    EXPECT_TRUE(WaitForState([&] { return OpenPopups(run.display, run.pid).empty(); })) << "the filter list stayed open";
    WaitForQuiet(run.pid);
}

// Answers the delimiter dialog with its first entry and the header question with Yes.
void AnswerDelimiterAndHeader(CProgramSession& run)
{
    const Window delimiter = run.WaitFor("Choose separation symbol");
    ASSERT_NE(delimiter, 0u) << "no delimiter dialog";
    WaitForFocusIn(run.display, delimiter, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_DELIMITER", delimiter);
    EXPECT_TRUE(RunXDo("key Return")); // the comma, selected first
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, delimiter, std::chrono::seconds(10)));
    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "no header question";
    WaitForFocusIn(run.display, question, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_QUESTION", question);
    EXPECT_TRUE(RunXDo("key Return")); // Yes
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
}

} // namespace

TEST(ProgramImportFile, ADelimitedFileChosenInTheFileDialogBecomesADatabase)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-import-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string csv = (run.folders.Base() / "people.csv").string();
    std::ofstream(csv, std::ios::binary) << "Name,Age\r\nAnn,42\r\n\"Bob, \"\"B\"\"\",7\r\n";
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    ClickRootLine(run);
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i", "f"}));
    const Window chooser = run.WaitFor("Import");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_CHOOSER", chooser);
    ChooseFilterLine(run, chooser, 7); // Delimited (*.txt;*.csv)
    SaveWindowShot("KV_SHOT_IMPORT_FILTER", chooser);
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, csv));
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));

    AnswerDelimiterAndHeader(run);
    // The new database is current: opened, its records show.
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_DONE", run.window);

    // Two files chosen at once in their folder, with the filter line the dialog kept; one undo
    // takes both out again.
    const std::string folder = (run.folders.Base() / "two").string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/a.csv", std::ios::binary) << "X\r\n1\r\n";
    std::ofstream(folder + "/b.csv", std::ios::binary) << "Y\r\n2\r\n";
    ClickRootLine(run);
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i", "f"}));
    const Window again = run.WaitFor("Import");
    ASSERT_NE(again, 0u) << "no file dialog";
    EXPECT_TRUE(TypeIntoFileChooser(run, again, folder + "/"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    // The first file's line, then the second's with Shift held, each clicked again until the list
    // shows it chosen. Both clicks may land twice on a slow machine and still choose the same two
    // lines (a second Ctrl click would take the line out again).
    auto chosen = [&](int y) { return CountPixels(run.display, again, 600, y - 4, 200, 8, 0x3584E4, 30) > 800; };
    const std::string at = "mousemove --window " + std::to_string(again) + " 400 ";
    EXPECT_TRUE(WaitForState([&] { return chosen(83) || (RunXDo(at + "83 click 1") && WaitForState([&] {
                                                            return chosen(83);
                                                        }, std::chrono::seconds(2))); }));
    EXPECT_TRUE(WaitForState([&] {
        return chosen(106) || (RunXDo("keydown shift " + at + "106 click 1 keyup shift") &&
                               WaitForState([&] { return chosen(106); }, std::chrono::seconds(2)));
    }));
    EXPECT_TRUE(chosen(83));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_TWO", again);
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, again, std::chrono::seconds(10)));
    AnswerDelimiterAndHeader(run);
    AnswerDelimiterAndHeader(run);
    SaveWindowShot("KV_SHOT_IMPORT_TWO_DONE", run.window);
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_UNDONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    // Both files were asked about, and the undo took both out: the first import is left.
    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    EXPECT_EQ(databases[0].caption, "people.csv");
    EXPECT_EQ(databases[0].columns, (std::vector<std::string>{"Name", "Age"}));
    EXPECT_EQ(databases[0].rows,
              (std::vector<std::vector<std::string>>{{"Ann", "42"}, {"Bob, \"B\"", "7"}}));
}
