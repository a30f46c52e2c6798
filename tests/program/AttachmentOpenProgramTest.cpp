// File attachments in a note of the running program, driven by real X input: files dragged in
// from another program's window show as the icon of their type or, for a picture, as its
// thumbnail, and a double click on the picture opens a private copy in the desktop's program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramAttachments, DroppedFilesShowAsIconAndThumbnailAndTheDoubleClickedPictureOpens)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-attachopen-");
    CRecordingOpener opener(run.folders);
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string text = (run.folders.Base() / "notes.txt").string();
    const std::string picture = (run.folders.Base() / "picture.png").string();
    std::ofstream(text) << "some notes\n";
    ASSERT_EQ(std::system(("convert -size 400x300 xc:'#D01010' '" + picture + "'").c_str()), 0);

    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    // Beta opens from the selector and a click in its text edits it.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    const int noteX = attributes.width / 2, noteY = 200;
    EXPECT_TRUE(RunXDo(at(noteX, noteY) + " click 1 key End"));
    WaitForQuiet();

    CFileDragSourceProgram source({text});
    const Window sourceWindow = WaitForWindow(run.display, "kv-file-drag-source", source.Pid(), std::chrono::seconds(20));
    ASSERT_NE(sourceWindow, 0u);
    EXPECT_TRUE(DragFromAnotherProgram(run, source.Pid(), sourceWindow, 80, 80, run.window, noteX + 9, noteY, 10));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_ATTACH_ICON", run.window);
    EXPECT_EQ(CountPixels(run.display, run.window, 0, 0, attributes.width, attributes.height, 0xD01010, 8), 0);

    CFileDragSourceProgram pictureSource({picture});
    const Window pictureWindow =
        WaitForWindow(run.display, "kv-file-drag-source", pictureSource.Pid(), std::chrono::seconds(20));
    ASSERT_NE(pictureWindow, 0u);
    EXPECT_TRUE(DragFromAnotherProgram(run, pictureSource.Pid(), pictureWindow, 80, 80, run.window, noteX + 9,
                                       noteY + 60, 10));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_ATTACH_THUMBNAIL", run.window);
    // The thumbnail box at 96 pixels an inch: 192 x 144, far less than the picture's 400 x 300.
    const int red = CountPixels(run.display, run.window, 0, 0, attributes.width, attributes.height, 0xD01010, 8);
    EXPECT_GT(red, 150 * 110) << "the picture shows";
    EXPECT_LT(red, 200 * 150) << "as a thumbnail";

    int redX = 0, redY = 0;
    ASSERT_TRUE(FindColourCentre(run.display, run.window, 0xD01010, redX, redY));
    EXPECT_TRUE(RunXDo(at(redX, redY) + " click --repeat 2 --delay 80 1"));
    WaitForState([&] { return !opener.Opened().empty(); }, std::chrono::seconds(5));
    const std::string opened = opener.Opened();
    ASSERT_FALSE(opened.empty()) << "the desktop's opener was not started";
    const std::string copy = opened.substr(0, opened.find('\n'));
    struct stat st {};
    ASSERT_EQ(lstat(copy.c_str(), &st), 0) << copy;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a private copy that does not run";
    EXPECT_NE(copy.find("picture"), std::string::npos) << copy;
    EXPECT_EQ(ReadText(copy), ReadText(picture));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string name, bytes;
    ASSERT_TRUE(ReadNoteAttachment(file, "Beta", 1, name, bytes));
    EXPECT_EQ(name, "notes.txt");
    EXPECT_EQ(bytes, "some notes\n");
    ASSERT_TRUE(ReadNoteAttachment(file, "Beta", 2, name, bytes));
    EXPECT_EQ(name, "picture.png");
    EXPECT_EQ(bytes, ReadText(picture));
}
