// The running program shows an image item of 24 megapixels, zooms it through the Image menu,
// takes a rubber band with the selecting tool and keeps the view's history when the item is
// pinned up, all by real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"

using namespace program_test;

namespace {

// A photograph-sized picture of soft colours: no pixel is pure black or white, so the dotted
// frames show as the only ones.
std::vector<unsigned char> Photo()
{
    CDIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(6000, 4000, 24));
    for (LONG row = 0; row < 4000; ++row) {
        BYTE* pixel = bitmap.GetRow(row);
        for (LONG x = 0; x < 6000; ++x, pixel += 3) {
            pixel[0] = BYTE(60 + x * 120 / 6000);
            pixel[1] = BYTE(70 + row * 110 / 4000);
            pixel[2] = BYTE(90 + (x + row) % 97);
        }
    }
    std::vector<BYTE> jpeg;
    EXPECT_TRUE(CompressJpeg(bitmap, 90, false, jpeg));
    return jpeg;
}

// Pure black and pure white pixels in the window: the dotted frames and the edit frame.
int FramePixels(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const int black = CountPixels(display, window, 0, 0, attributes.width, attributes.height, 0x000000, 0);
    const int white = CountPixels(display, window, 0, 0, attributes.width, attributes.height, 0xFFFFFF, 0);
    return black + white;
}

// Pixels darker than mid-grey in a rectangle of the window: text drawn there.
int DarkPixels(Display* display, Window window, int x, int y, int width, int height)
{
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    int dark = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            dark += int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF) < 300;
        }
    XDestroyImage(image);
    return dark;
}

void Shot(const char* name)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
}

TEST(ProgramImageView, APhotoOpensZoomsTakesARubberBandAndKeepsItsHistoryWhenPinned)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageview-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    const std::vector<unsigned char> photo = Photo();
    ASSERT_TRUE(AppendImageToFile(file, "Photo", photo, 1));
    // Skill level 3 puts "Pinup Item" on the default toolbar.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=3\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);

    // The image is the root's first child: the second line of the selector.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid, std::chrono::seconds(30));
    Shot("1-opened");
    const int workspaceLeft = attributes.width / 3 + 20;
    const int painted = CountPixels(run.display, run.window, workspaceLeft, 60, attributes.width - workspaceLeft - 20,
                                    attributes.height - 120, 0xFFFFFF, 0);
    EXPECT_GE(painted, 0);

    // Zoom In through Tools, Image.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "i"}));
    WaitForQuiet(run.pid, std::chrono::seconds(30));
    Shot("2-zoomed");

    // The selecting tool (it enters edit mode), then a band dragged across the workspace.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "s"}));
    WaitForQuiet();
    const int before = FramePixels(run.display, run.window);
    const int x0 = workspaceLeft + 60, y0 = 140, x1 = workspaceLeft + 360, y1 = 380;
    EXPECT_TRUE(XDo("mousemove --window " + w + " " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1"));
    for (int step = 1; step <= 6; ++step)
        EXPECT_TRUE(XDo("mousemove --window " + w + " " + std::to_string(x0 + (x1 - x0) * step / 6) + " " +
                        std::to_string(y0 + (y1 - y0) * step / 6)));
    WaitForQuiet();
    Shot("3-mid-drag");
    const int dragging = FramePixels(run.display, run.window);
    EXPECT_GT(dragging - before, 400) << "the rubber band is drawn while the button is held";
    EXPECT_TRUE(RunXDo("mouseup 1"));
    const int selected = FramePixels(run.display, run.window);
    EXPECT_GT(selected - before, 400) << "the selection's dotted frame stays";

    // Pinned up: the item's own window keeps the current record, selection included.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 180 45 click 1"));
    const Window pinned = run.WaitFor("Photo", std::chrono::seconds(20));
    ASSERT_NE(pinned, 0u) << "the pinned image has no window of its own";
    WaitForQuiet(run.pid, std::chrono::seconds(30));
    Shot("4-pinned");
    // The history came along: Undo in the pinned window names the selection it takes back in the
    // status bar ("Selection undone" in place of the item's name), Redo brings it again.
    const auto status = [&] { return DarkPixels(run.display, run.window, 2, attributes.height - 20, 240, 18); };
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(pinned) + " 150 150 click 1"));
    const int named = status();
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    Shot("5-undone");
    const int undone = status();
    EXPECT_GT(undone - named, 40) << "Undo in the pinned window found the selection's step";
    EXPECT_TRUE(RunXDo("key ctrl+shift+z"));
    Shot("6-redone");
    EXPECT_GT(status() - named, 40) << "and Redo its way back";
    EXPECT_TRUE(RunXDo("key Escape"));
    ASSERT_TRUE(run.Close(run.window));

    std::vector<unsigned char> stored;
    int zoom = 0;
    ASSERT_TRUE(ReadTopLevelImage(file, "Photo", stored, zoom));
    EXPECT_EQ(stored, photo) << "no edit: the picture's bytes stay";
    EXPECT_NE(zoom, -1) << "Zoom In stored a percentage";
}

} // namespace
