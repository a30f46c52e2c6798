// F9 in the running program hands the number of the current note to the desktop's "tel:"
// handler (a recording stand-in for xdg-open, and an xdg-mime that names a handler), after the
// Dialer window shows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramDialer, F9OnANoteDialsItsNumberThroughTheDesktop)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dialer-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nShowBasics=0\r\nTOTD=0\r\n[Dialer]\r\nEnabled=1\r\nCountryCode=1\r\nCityCode=201\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendNoteToFile(file, "Call", "Call 1 (201) 555-1234 today"));

    auto opener = std::make_unique<CRecordingOpener>(run.folders);
    const std::filesystem::path record = opener->Record();
    const std::filesystem::path mime = run.folders.Base() / "bin" / "xdg-mime";
    std::ofstream(mime) << "#!/bin/sh\necho dialer.desktop\n";
    std::filesystem::permissions(mime, std::filesystem::perms::owner_all);
    const bool started = run.Start();
    opener.reset();
    ASSERT_TRUE(started) << "the main window did not appear";
    WaitForQuiet(run.pid);

    // The note's line (below the root's) becomes current; F9 dials its caption and text.
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 40 80 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key F9"));
    const Window dialer = run.WaitFor("Dialer");
    ASSERT_NE(dialer, 0u) << "F9 opened no Dialer window";
    WaitForState([&] { return !ReadText(record).empty(); }, std::chrono::seconds(10));
    SaveWindowShot("KV_SHOT_DIALER", dialer);
    EXPECT_EQ(ReadText(record), "tel:+12015551234\n");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
