// F9 in the running program hands the number of the current note to the desktop's "tel:"
// handler (a recording stand-in for xdg-open, and an xdg-mime that names a handler), after the
// Dialer window shows it: the note's caption and text, the caption being edited in place at its
// selection, or on a line of caption columns the current column.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// Starts the program on a data file holding one note, the dialer on and the desktop recording
// what it is asked to open; answers the record's path (empty when the program did not start).
std::filesystem::path StartWithNote(CProgramSession& run, const std::string& caption, const std::string& text)
{
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nShowBasics=0\r\nTOTD=0\r\n[Dialer]\r\nEnabled=1\r\nCountryCode=1\r\nCityCode=201\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    if (!run.Start() || !run.Close() || !AppendNoteToFile(file, caption, text))
        return {};
    auto opener = std::make_unique<CRecordingOpener>(run.folders);
    const std::filesystem::path record = opener->Record();
    const std::filesystem::path mime = run.folders.Base() / "bin" / "xdg-mime";
    std::ofstream(mime) << "#!/bin/sh\necho dialer.desktop\n";
    std::filesystem::permissions(mime, std::filesystem::perms::owner_all);
    const bool started = run.Start();
    opener.reset();
    if (!started)
        return {};
    WaitForQuiet(run.pid);
    // The note's line (below the root's) becomes current. The click on the current root line
    // opens its caption edit, which Down takes along: Escape ends it.
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 40 80 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet(run.pid);
    return record;
}

// F9, the Dialer window, and what reached the desktop.
std::string DialWithF9(CProgramSession& run, const std::filesystem::path& record, const char* shot)
{
    EXPECT_TRUE(RunXDo("key F9"));
    const Window dialer = run.WaitFor("Dialer");
    EXPECT_NE(dialer, 0u) << "F9 opened no Dialer window";
    WaitForState([&] { return !ReadText(record).empty(); }, std::chrono::seconds(10));
    if (dialer)
        SaveWindowShot(shot, dialer);
    return ReadText(record);
}

} // namespace

TEST(ProgramDialer, F9OnANoteDialsItsNumberThroughTheDesktop)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dialer-");
    const std::filesystem::path record = StartWithNote(run, "Call", "Call 1 (201) 555-1234 today");
    ASSERT_FALSE(record.empty()) << "the main window did not appear";
    EXPECT_EQ(DialWithF9(run, record, "KV_SHOT_DIALER"), "tel:+12015551234\n");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

// The caption being edited holds two numbers and the caret stands behind the second: that one is
// dialled, not the first number of the caption and text.
TEST(ProgramDialer, F9WhileTheCaptionIsEditedDialsTheNumberAtTheEditsCaret)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dialedit-");
    const std::filesystem::path record =
        StartWithNote(run, "Office 1 (201) 555-1111 or 1 (201) 555-2222", "Home 1 (201) 555-3333");
    ASSERT_FALSE(record.empty()) << "the main window did not appear";
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key End"));
    WaitForQuiet(run.pid);
    EXPECT_EQ(DialWithF9(run, record, "KV_SHOT_DIALER_EDIT"), "tel:+12015552222\n");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

// On a line of caption columns End makes the last column current: its number is dialled.
TEST(ProgramDialer, F9OnALineOfCaptionColumnsDialsTheCurrentColumn)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dialcols-");
    const std::filesystem::path record =
        StartWithNote(run, "Ann\t1 (201) 555-1111\t1 (201) 555-2222", "Home 1 (201) 555-3333");
    ASSERT_FALSE(record.empty()) << "the main window did not appear";
    EXPECT_TRUE(RunXDo("key End"));
    WaitForQuiet(run.pid);
    EXPECT_EQ(DialWithF9(run, record, "KV_SHOT_DIALER_COLUMNS"), "tel:+12015552222\n");
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
