// A database exported as comma-delimited text over an existing file by real X input: File,
// Import / Export, Export to File..., a typed name ending in .csv, the delimiter dialog's
// comma, and Replace in the question about the existing file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

// The program runs twice: the first run leaves a data folder to work in, and the second loads the
// database appended in between. Each later step waits for its window before sending keys, since
// the keys go to whatever has the focus.
TEST(ProgramDelimitedExport, ADatabaseReplacesAnExistingFileAsCsv)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-csvexport-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    CDatabaseFile database;
    database.caption = "Prices";
    database.columns = {"Item", "Note"};
    // One cell for each quoting case: a delimiter inside the text, quotation marks inside it,
    // plain text, and an empty cell.
    database.rows = {{"a,b", "say \"hi\""}, {"plain", ""}};
    ASSERT_TRUE(AppendDatabaseToFile(file, database));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::filesystem::path target = run.folders.Data() / "prices.csv";
    // The file must exist before the export for the question about replacing it to come up; its
    // text differs from the expected result, so an untouched file fails the comparison.
    std::ofstream(target, std::ios::binary) << "old contents\r\n";

    // The database's line below the root is current.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 100 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i"}, true));
    EXPECT_TRUE(RunXDo("key e"));
    const Window dialog = run.WaitFor("Export");
    ASSERT_NE(dialog, 0u) << "the export dialog did not open";
    WaitForQuiet();
    // Selects the name already in the box, so that the typed path replaces it and is not added to
    // it.
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + target.string() + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20)));

    const Window delimiter = run.WaitFor("Choose separation symbol");
    ASSERT_NE(delimiter, 0u) << "the delimiter dialog did not open";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CSV_DELIMITER", delimiter);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, delimiter, std::chrono::seconds(20)));

    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "no question about the existing file";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CSV_REPLACE", question);
    // Replace is the default button.
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(20)));
    // The comma puts a,b in quotes, and say "hi" is quoted with its inner quotes doubled. An empty
    // note leaves nothing after the comma, and the last line ends with CRLF too.
    const std::string expected = "Item,Note\r\n\"a,b\",\"say \"\"hi\"\"\"\r\nplain,\r\n";
    // The file may be written after the question has closed, so its text is polled for up to ten
    // seconds. The comparison below then reports the actual text if it never matched.
    WaitForState([&] { return ReadText(target) == expected; }, std::chrono::seconds(10));
    EXPECT_EQ(ReadText(target), expected);
    WaitForQuiet();
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "a message after the export";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
