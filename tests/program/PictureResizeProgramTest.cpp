// A picture in a note resized by the handles of its tracker in the running program, by real X
// input: a corner goes free, a side keeps the proportions unless Shift is held, Ctrl+Z takes one
// resize back at a time, and the file keeps the size for the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "PictureResizeProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr unsigned long kPictureRed = 0xD01010;

// The pixels of one exact colour in a window: their bounding box, inclusive.
struct CColourBox
{
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

bool FindColourBox(Display* display, Window window, unsigned long rgb, CColourBox& box)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    box = CColourBox{attributes.width, attributes.height, -1, -1};
    for (int row = 0; row < attributes.height; ++row)
        for (int column = 0; column < attributes.width; ++column)
            if ((XGetPixel(image, column, row) & 0xFFFFFF) == rgb) {
                box.left = std::min(box.left, column);
                box.top = std::min(box.top, row);
                box.right = std::max(box.right, column);
                box.bottom = std::max(box.bottom, row);
            }
    XDestroyImage(image);
    return box.right >= 0;
}

std::string SizeOf(const CColourBox& box) { return std::to_string(box.Width()) + "x" + std::to_string(box.Height()); }

class PictureResize
{
public:
    explicit PictureResize(CProgramSession& run) : m_run(run), m_window(std::to_string(run.window)) {}

    std::string At(int x, int y) const
    {
        return "mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // The picture's box on screen once its size is width x height.
    bool WaitForPictureSize(int width, int height, CColourBox& box)
    {
        return WaitForState([&] {
            return FindColourBox(m_run.display, m_run.window, kPictureRed, box) && box.Width() == width &&
                   box.Height() == height;
        });
    }
    // Presses at the point, moves by (dx, dy) in steps with the events handled, and releases;
    // with shift the key is held all the while.
    void Drag(int x, int y, int dx, int dy, bool shift)
    {
        EXPECT_TRUE(RunXDo(At(x, y)));
        std::string press = std::string(shift ? "keydown shift " : "") + "mousedown 1";
        EXPECT_TRUE(RunXDo(press));
        for (int step = 1; step <= 4; ++step)
            EXPECT_TRUE(RunXDo(At(x + dx * step / 4, y + dy * step / 4)));
        EXPECT_TRUE(RunXDo(std::string("mouseup 1") + (shift ? " keyup shift" : "")));
    }

private:
    CProgramSession& m_run;
    std::string m_window;
};

} // namespace

TEST(ProgramPictureResize, APictureResizesByItsHandlesAndCtrlZTakesEachResizeBack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-picresize-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string picture = (run.folders.Base() / "red.png").string();
    ASSERT_TRUE(WritePngFile(picture, 90, 60, 0x1010D0));
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";
    ASSERT_TRUE(AppendNoteWithPictureToFile(file, "Pictures", "red.png", ReadText(picture)));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    PictureResize note(run);

    // The note opens from the selector; a click below the picture edits it.
    EXPECT_TRUE(RunXDo(note.At(60, 100) + " click 1"));
    CColourBox box;
    ASSERT_TRUE(note.WaitForPictureSize(90, 60, box)) << "the picture shows at its own size: " << SizeOf(box);
    EXPECT_TRUE(RunXDo(note.At(box.left + 45, box.bottom + 60) + " click 1"));
    const CColourBox shown = box;

    // A click selects it: the handles cover its corners.
    EXPECT_TRUE(RunXDo(note.At(box.left + 45, box.top + 30) + " click 1"));
    EXPECT_TRUE(WaitForState([&] {
        return CountPixels(run.display, run.window, shown.left, shown.top, 1, 1, kPictureRed) == 0 &&
               CountPixels(run.display, run.window, shown.right, shown.bottom, 1, 1, kPictureRed) == 0;
    })) << "no handles on the selected picture";
    EXPECT_EQ(CountPixels(run.display, run.window, shown.left + 45, shown.top, 1, 1, kPictureRed), 0)
        << "the top side has its handle";
    SaveWindowShot("KV_SHOT_PICTURE_SELECTED", run.window);

    // The bottom-right corner goes where it is dragged.
    note.Drag(box.right - 2, box.bottom - 2, 45, 20, false);
    ASSERT_TRUE(note.WaitForPictureSize(135, 80, box)) << "after the corner drag: " << SizeOf(box);
    EXPECT_EQ(box.left, shown.left) << "the left side stays";
    EXPECT_EQ(box.bottom - shown.bottom, 20) << "the bottom goes down with the corner";

    // The right side keeps the proportions: 165 wide, 165 / (135 / 80) = 97.7 high.
    note.Drag(box.right - 2, (box.top + box.bottom) / 2, 30, 25, false);
    ASSERT_TRUE(note.WaitForPictureSize(165, 97, box)) << "after the side drag: " << SizeOf(box);
    SaveWindowShot("KV_SHOT_PICTURE_SIDE", run.window);

    // With Shift the side changes the width alone.
    note.Drag(box.right - 2, (box.top + box.bottom) / 2, -40, 25, true);
    ASSERT_TRUE(note.WaitForPictureSize(125, 97, box)) << "after the Shift drag: " << SizeOf(box);
    SaveWindowShot("KV_SHOT_PICTURE_SHIFT", run.window);

    // Each Ctrl+Z takes one resize back.
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    EXPECT_TRUE(note.WaitForPictureSize(165, 97, box)) << "after one undo: " << SizeOf(box);
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    EXPECT_TRUE(note.WaitForPictureSize(135, 80, box)) << "after two undos: " << SizeOf(box);
    SaveWindowShot("KV_SHOT_PICTURE_UNDONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    int width = 0, height = 0;
    ASSERT_TRUE(ReadNoteAttachmentSize(file, "Pictures", 1, width, height));
    EXPECT_EQ(width, 135);
    EXPECT_EQ(height, 80);

    // The next start shows it at that size.
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    PictureResize again(run);
    EXPECT_TRUE(RunXDo(again.At(60, 100) + " click 1"));
    EXPECT_TRUE(again.WaitForPictureSize(135, 80, box)) << "after the restart: " << SizeOf(box);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
