// Attachments in the running program, by real X input: a note holding an embedded item shows the
// item's icon with its caption, tells what it is in a tip and opens the item on a double click, and a picture dragged out of
// a note into another program's window arrives there as its file while the note keeps it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The sheet of the program's icon of an embedded item.
constexpr unsigned long kItemIconSheet = 0xFFFFFA;
constexpr unsigned long kPictureRed = 0xD01010;

} // namespace

TEST(ProgramItemAttachment, ANoteHoldingAnItemShowsItsIconAndCaptionAndADoubleClickOpensTheItem)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-itemattach-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";
    ASSERT_TRUE(AppendNoteWithItemAttachmentToFile(file, "Forwarded", "Minutes", "inner words"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    EXPECT_EQ(CountPixels(run.display, run.window, 0, 0, attributes.width, attributes.height, kItemIconSheet, 0), 0);
    // The note is the root's first child: the second line of the selector.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_ITEM_ATTACHMENT", run.window);
    EXPECT_GT(CountPixels(run.display, run.window, 0, 0, attributes.width, attributes.height, kItemIconSheet, 0), 200)
        << "the item's icon shows in the note";
    int iconX = 0, iconY = 0;
    ASSERT_TRUE(FindColourCentre(run.display, run.window, kItemIconSheet, iconX, iconY));

    // Resting over the item shows the tip that tells what it is; it goes when the pointer leaves.
    const auto widestTip = [&] {
        int widest = 0;
        for (Window popup : OpenPopups(run.display, run.pid)) {
            XWindowAttributes tip{};
            if (XGetWindowAttributes(run.display, popup, &tip) && tip.width > widest)
                widest = tip.width;
        }
        return widest;
    };
    EXPECT_TRUE(RunXDo(at(iconX + 200, iconY)));
    // A pointer that comes to rest moves a little over the item, as a person's does.
    EXPECT_TRUE(RunXDo(at(iconX - 2, iconY - 2)));
    EXPECT_TRUE(RunXDo(at(iconX, iconY)));
    EXPECT_TRUE(WaitForState([&] { return widestTip() > 0; })) << "no tip over the attached item";
    SaveWindowShot("KV_SHOT_ITEM_TIP", run.window);
    // "This is an attached e-mail message. Double-click to open." is a long line of its own.
    EXPECT_GT(widestTip(), 250) << "the tip holds the attached item's text";
    EXPECT_TRUE(RunXDo(at(iconX, iconY + 150)));
    EXPECT_TRUE(WaitForState([&] { return widestTip() == 0; })) << "the tip goes with the pointer";

    EXPECT_TRUE(RunXDo(at(iconX, iconY) + " click --repeat 2 --delay 80 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_ITEM_OPENED", run.window);
    const Window opened = WaitForWindow(run.display, "Minutes", run.pid, std::chrono::seconds(10));
    ASSERT_NE(opened, 0u) << "the item opens in a window of its own";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_ITEM_WINDOW", opened);
    XWindowAttributes own{};
    XGetWindowAttributes(run.display, opened, &own);
    EXPECT_GT(CountPixels(run.display, opened, 0, 0, own.width, own.height, 0x000000, 60), 40)
        << "showing the item's text";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string caption, text;
    ASSERT_TRUE(ReadNoteItemAttachment(file, "Forwarded", caption, text)) << "the note keeps its item";
    EXPECT_EQ(caption, "Minutes");
    EXPECT_EQ(text.substr(0, 11), "inner words");
}

TEST(ProgramAttachmentDragOut, APictureDraggedOutOfANoteArrivesInAnotherProgramAsItsFile)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dragout-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string picture = (run.folders.Base() / "made.png").string();
    ASSERT_EQ(std::system(("convert -size 90x60 xc:'#D01010' '" + picture + "'").c_str()), 0);
    const std::string bytes = ReadText(picture);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";
    ASSERT_TRUE(AppendNoteWithPictureToFile(file, "Pictures", "red square.png", bytes));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // The note opens from the selector; a click below the picture edits it.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    int redX = 0, redY = 0;
    ASSERT_TRUE(FindColourCentre(run.display, run.window, kPictureRed, redX, redY)) << "the picture shows";
    EXPECT_TRUE(RunXDo(at(redX, redY + 120) + " click 1"));
    WaitForQuiet();

    const std::filesystem::path received = run.folders.Base() / "received";
    std::filesystem::create_directories(received);
    CFileDropTargetProgram target(received.string());
    const Window other = WaitForWindow(run.display, "kv-file-drop-target", target.Pid(), std::chrono::seconds(20));
    ASSERT_NE(other, 0u) << "the other program's window did not appear";
    WaitForQuiet(target.Pid());
    // Pressed on the picture, dragged in small steps into the other program's window.
    EXPECT_TRUE(RunXDo(at(redX, redY)));
    std::string drag = "mousedown 1";
    for (int step = 1; step <= 12; ++step)
        drag += " sleep 0.12 mousemove --window " + std::to_string(other) + " " + std::to_string(60 + step * 4) + " 60";
    EXPECT_TRUE(RunXDo(drag));
    SaveWindowShot("KV_SHOT_DRAG_OUT", run.window);
    WaitForQuiet(target.Pid());
    EXPECT_TRUE(RunXDo("mouseup 1"));
    const std::filesystem::path arrived = received / "red square.png";
    // Written whole: the file holds all its bytes.
    WaitForState([&] { return std::filesystem::exists(arrived) && ReadText(arrived.string()) == bytes; },
                 std::chrono::seconds(5));
    ASSERT_TRUE(std::filesystem::exists(arrived)) << "the other program got no file";
    EXPECT_EQ(ReadText(arrived.string()), bytes) << "with the picture's bytes";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DRAG_OUT_DONE", run.window);
    EXPECT_GT(CountPixels(run.display, run.window, 0, 0, attributes.width, attributes.height, kPictureRed, 8), 1000)
        << "the note still shows its picture";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string name, kept;
    ASSERT_TRUE(ReadNoteAttachment(file, "Pictures", 1, name, kept)) << "the note keeps its attachment";
    EXPECT_EQ(name, "red square.png");
    EXPECT_EQ(kept, bytes);
}

TEST(ProgramAttachmentDragOut, AnAttachmentItemDraggedFromTheSelectorArrivesAsItsFileAndStays)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-itemdragout-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string bytes("%PDF-1.4 figures\n\0tail", 23);
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";
    ASSERT_TRUE(AppendAttachmentItemToFile(file, "Figures", "Quarterly report.pdf", bytes));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    // The item is the root's first child: the second line of the selector.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();

    const std::filesystem::path received = run.folders.Base() / "received";
    std::filesystem::create_directories(received);
    CFileDropTargetProgram target(received.string());
    const Window other = WaitForWindow(run.display, "kv-file-drop-target", target.Pid(), std::chrono::seconds(20));
    ASSERT_NE(other, 0u) << "the other program's window did not appear";
    WaitForQuiet(target.Pid());
    EXPECT_TRUE(RunXDo(at(60, 100)));
    std::string drag = "mousedown 1";
    for (int step = 1; step <= 12; ++step)
        drag += " sleep 0.12 mousemove --window " + std::to_string(other) + " " + std::to_string(60 + step * 4) + " 60";
    EXPECT_TRUE(RunXDo(drag));
    WaitForQuiet(target.Pid());
    EXPECT_TRUE(RunXDo("mouseup 1"));
    const std::filesystem::path arrived = received / "Quarterly report.pdf";
    // Written whole: the file holds all its bytes.
    WaitForState([&] { return std::filesystem::exists(arrived) && ReadText(arrived.string()) == bytes; },
                 std::chrono::seconds(5));
    ASSERT_TRUE(std::filesystem::exists(arrived)) << "the other program got no file";
    EXPECT_EQ(ReadText(arrived.string()), bytes);
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CAttachmentItemFile> items;
    ASSERT_TRUE(ReadTopLevelAttachmentItems(file, items));
    ASSERT_EQ(items.size(), 1u) << "the item stays after the drag";
    EXPECT_EQ(items[0].bytes, bytes);
}
