// HTML that another program offers on the clipboard as text/html, pasted into a note of the
// running program by real X input, or dragged onto the note: the note keeps its bold, italics,
// list item and link.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

// Both tests check the HTML import from end to end: they start the program on a file with the
// notes they need, hand it a small HTML page from another process, close it, and then search the
// stored text of "Beta" for formatting codes. They differ in the way in: the first goes through
// the clipboard and ctrl+v, the second through a drag that ends over the note. Each has its own
// session and folders, so neither depends on the other.
TEST(ProgramHtmlPaste, HtmlFromAnotherProgramPastesWithItsFormatting)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-htmlpaste-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    // Gives only the pointer move, relative to the window's corner, so callers append the click:
    // at(60, 100) for window 7 is "mousemove --window 7 60 100".
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    const std::string page = (run.folders.Data() / "copied.html").string();
    std::ofstream(page) << "<meta charset=\"utf-8\"><b>Bold</b> and <i>slanted</i>"
                           "<ul><li>item</li></ul><p>see <a href=\"http://example.com/\">the site</a></p>";
    // An X selection is fetched from its owner at the moment of pasting, so this object has to
    // outlive the ctrl+v below.
    CClipboardOffer offer(page, "text/html");
    ASSERT_TRUE(offer.Running()) << "xclip did not start";

    // Beta opens from the selector; a click in it edits it, and the paste goes to its end.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    // In a window of 800 x 600 this clicks at (500, 300).
    EXPECT_TRUE(RunXDo(at(attributes.width * 5 / 8, attributes.height / 2) + " click 1"));
    // Without this the paste would go where the click put the caret, and the check that the text
    // still starts with "second" could fail.
    EXPECT_TRUE(RunXDo("key ctrl+End"));
    EXPECT_TRUE(RunXDo("key ctrl+v"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_HTML_PASTE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::string text = ReadNoteText(file, "Beta");
    EXPECT_EQ(text.find("second"), 0u) << text;
    // The literals are split because a hex escape takes in every hex digit after it: "\x01F" would
    // be the single character 0x1F.
    EXPECT_NE(text.find("\x01" "F---B:-\x02" "Bold"), std::string::npos) << text;
    EXPECT_NE(text.find("\x01" "F---I:-\x02" "slanted"), std::string::npos) << text;
    // The list item is expected as a line of its own with a dash in front, not as a code.
    EXPECT_NE(text.find("\r - item"), std::string::npos) << text;
    EXPECT_NE(text.find("\x01" "CH:the site\x03http://example.com/\x02"), std::string::npos) << text;
    EXPECT_EQ(text.find("<b>"), std::string::npos) << "pasted as plain text: " << text;
}

TEST(ProgramHtmlPaste, HtmlDraggedFromAnotherProgramOntoANoteKeepsItsFormatting)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-htmldrop-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    const std::string page = (run.folders.Base() / "dragged.html").string();
    std::ofstream(page) << "<meta charset=\"utf-8\"><b>Dropped</b> with <i>style</i> and "
                           "<a href=\"http://example.com/\">a link</a>";

    // Beta opens from the selector; the drag ends over its text.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    CFileDragSourceProgram source({page}, KV_HTML_DRAG_SOURCE);
    // Matched by title and process, so a window of another process with this title is not taken.
    const Window other = WaitForWindow(run.display, "kv-html-drag-source", source.Pid(), std::chrono::seconds(20));
    ASSERT_NE(other, 0u) << "the other program's window did not appear";
    EXPECT_TRUE(DragFromAnotherProgram(run, source.Pid(), other, 80, 60, run.window, attributes.width * 5 / 8 + 1,
                                       attributes.height / 2 + 1));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_HTML_DROP", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::string text = ReadNoteText(file, "Beta");
    // The drop point decides where the text lands, so the old text may stand anywhere, not just at
    // the start.
    EXPECT_NE(text.find("second"), std::string::npos) << text;
    EXPECT_NE(text.find("\x01" "F---B:-\x02" "Dropped"), std::string::npos) << text;
    EXPECT_NE(text.find("\x01" "F---I:-\x02" "style"), std::string::npos) << text;
    EXPECT_NE(text.find("\x01" "CH:a link\x03http://example.com/\x02"), std::string::npos) << text;
    // The page does not contain these words, so finding them means the note took something other
    // than the HTML.
    EXPECT_EQ(text.find("plain words"), std::string::npos) << "dropped as plain text: " << text;
}
