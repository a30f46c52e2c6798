// A selector item dragged onto a note in the running program, driven by real X input: the note
// takes the dragged note's caption as a heading and its text, and the dragged item stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramNoteDrop, ANoteDraggedFromTheSelectorOntoAnotherNoteBringsItsCaptionAndText)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-notedrop-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The selector's lines: the root, Beta, Alpha.
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // Alpha opens from the selector and its button at the workspace's top right makes it a
    // window of the root topic; Beta, opened next, fills the workspace behind that window and a
    // click in it edits it. A press on Alpha's line brings its window back over Beta's left part.
    for (int line : {119, 100}) {
        EXPECT_TRUE(RunXDo(at(60, line) + " click 1"));
        WaitForQuiet();
        EXPECT_TRUE(RunXDo(at(attributes.width * 5 / 8, attributes.height / 2) + " click 1"));
        if (line == 119) {
            EXPECT_TRUE(RunXDo(at(attributes.width - 14, 149) + " click 1"));
        }
    }
    SaveWindowShot("KV_SHOT_NOTE_OPEN", run.window);
    const int noteX = 700, noteY = 450; // in Beta, right of the window Alpha opens in
    // Alpha's line dragged in small steps onto Beta's text, each step once the program has followed
    // the one before: the drag has begun (its image shows) before the pointer reaches the note,
    // and the release comes once the note has taken the pointer's last place.
    EXPECT_TRUE(RunXDo(at(60, 119)));
    EXPECT_TRUE(RunXDo("mousedown 1"));
    bool dragging = false;
    for (int step = 1; step <= 8; ++step) {
        EXPECT_TRUE(RunXDo(at(60 + (noteX - 60) * step / 8, 119 + (noteY - 119) * step / 8)));
        dragging = dragging || !OpenPopups(run.display, run.pid).empty();
    }
    EXPECT_TRUE(dragging) << "the drag began and shows its image";
    SaveWindowShot("KV_SHOT_NOTE_DRAG", run.window);
    EXPECT_TRUE(RunXDo(at(noteX + 2, noteY)));
    EXPECT_TRUE(RunXDo("mouseup 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_NOTE_DROP", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::string text = ReadNoteText(file, "Beta");
    EXPECT_NE(text.find("second"), std::string::npos) << text;
    const size_t heading = text.find("Alpha"), body = text.find("first");
    ASSERT_NE(heading, std::string::npos) << "the dragged note's caption: " << text;
    ASSERT_NE(body, std::string::npos) << "the dragged note's text: " << text;
    EXPECT_LT(heading, body);
    EXPECT_EQ(ReadNoteText(file, "Alpha"), "first\x17") << "the dragged item stays";
}
