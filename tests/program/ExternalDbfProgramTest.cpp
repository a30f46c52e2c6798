// A dBASE table opened by File | Open in the running program becomes a database bound to the
// table: a record's cell edited, Ctrl+S writes the table, which holds the edit and the other
// record as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A dBASE III table of NAME (C 10) and CITY (C 10) with the records Ann, Oslo and Bob, Rome.
std::string TownsTable()
{
    std::string table(32, '\0');
    table[0] = 3;
    table[4] = 2;
    table[8] = char(32 + 2 * 32 + 1);
    table[10] = char(1 + 10 + 10);
    for (const char* name : {"NAME", "CITY"}) {
        std::string descriptor(32, '\0');
        descriptor.replace(0, 4, name);
        descriptor[11] = 'C';
        descriptor[16] = 10;
        table += descriptor;
    }
    table += '\r';
    table += " Ann       Oslo      ";
    table += " Bob       Rome      ";
    return table + '\x1A';
}

} // namespace

TEST(ProgramExternalDbf, ADbfTableOpenedIsADatabaseAndItsEditIsSavedToTheTable)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-extdbf-");
    const std::string dbf = (run.folders.Base() / "towns.dbf").string();
    const std::string original = TownsTable();
    std::ofstream(dbf, std::ios::binary) << original;
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // Focus by a click below the selector's lines, so that no caption editor takes the typing.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 400 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key ctrl+o"));
    const Window chooser = run.WaitFor("Open");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, dbf));
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_EXTDBF_OPENED", run.window);
    // The database is current and shows its last record; its CITY field takes the new text.
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 620 112 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, "key ctrl+a type --delay 40 Turin"));
    EXPECT_TRUE(RunXDo("key Tab"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_EXTDBF_EDITED", run.window);

    EXPECT_TRUE(RunXDo("key ctrl+s"));
    EXPECT_TRUE(WaitForState([&] { return FileBytes(dbf) != original; }, std::chrono::seconds(10)))
        << "Ctrl+S did not write the table";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    // Read as a dBASE reader does: version, record count, then the records from the header length,
    // each a deletion byte and the fields at their lengths (NAME 3, CITY 5 as written back).
    const std::string table = FileBytes(dbf);
    ASSERT_GT(table.size(), 32u);
    EXPECT_EQ(uint8_t(table[0]), 3u);
    EXPECT_EQ(uint8_t(table[4]), 2u);
    const size_t header = uint8_t(table[8]) | uint8_t(table[9]) << 8;
    const size_t length = uint8_t(table[10]) | uint8_t(table[11]) << 8;
    ASSERT_EQ(length, 1u + 3u + 5u);
    ASSERT_GE(table.size(), header + 2 * length);
    EXPECT_EQ(table.substr(header, 2 * length), " AnnOslo  BobTurin");
}
