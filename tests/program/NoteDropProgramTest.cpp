// A selector item dragged onto a note in the running program, driven by real X input: the note
// takes the dragged note's caption as a heading and its text, and the dragged item stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

bool XDo(const std::string& arguments)
{
    const bool ran = std::system(("xdotool " + arguments).c_str()) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    return ran;
}

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

} // namespace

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
    const int noteX = attributes.width * 5 / 8, noteY = attributes.height / 2;

    // Beta opens from the selector; a click in the workspace edits it.
    EXPECT_TRUE(XDo(at(60, 100) + " click 1"));
    Pause(800);
    EXPECT_TRUE(XDo(at(noteX, noteY) + " click 1"));
    // Alpha's line dragged in small steps onto Beta's text.
    std::string drag = at(60, 119) + " sleep 0.3 mousedown 1";
    for (int step = 1; step <= 8; ++step)
        drag += " sleep 0.1 " + at(60 + (noteX - 60) * step / 8, 119 + (noteY - 119) * step / 8);
    drag += " sleep 0.5 " + at(noteX + 2, noteY) + " sleep 0.5 mouseup 1";
    EXPECT_TRUE(XDo(drag));
    Pause(1000);
    SaveWindowShot("KV_SHOT_NOTE_DROP", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::string text = ReadNoteText(file, "Beta");
    EXPECT_NE(text.find("second"), std::string::npos) << text;
    const size_t heading = text.find("Alpha"), body = text.find("first");
    ASSERT_NE(heading, std::string::npos) << "the dragged note's caption: " << text;
    ASSERT_NE(body, std::string::npos) << "the dragged note's text: " << text;
    EXPECT_LT(heading, body);
    EXPECT_EQ(ReadNoteText(file, "Alpha"), "first") << "the dragged item stays";
}
