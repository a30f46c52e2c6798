// A data file holding an OLE Object item, or a note with an OLE attachment, opens in the running
// program: the object shows as its icon with its name, a double click runs nothing, and the
// object's storage image is still the same bytes in the file after the program saved it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "OleObjectFixture.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

struct CPixelCounts {
    int blue = 0;   // the icon's frame fill
    int orange = 0; // the icon's disc
    int dark = 0;   // text
};

CPixelCounts CountPixels(Display* display, Window window, int x, int y, int width, int height)
{
    CPixelCounts counts;
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return counts;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
            counts.blue += r == 120 && g == 170 && b == 230;
            counts.orange += r == 240 && g == 150 && b == 60;
            counts.dark += r + g + b < 200;
        }
    XDestroyImage(image);
    return counts;
}

bool Click(Window window, int x, int y, int repeat = 1)
{
    return XDo("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
               " click --repeat " + std::to_string(repeat) + " 1");
}

void TakeShot(Window window)
{
    if (const char* shot = std::getenv("KV_SHOT"))
        std::system(("xwd -silent -id " + std::to_string(window) + " > " + std::string(shot)).c_str());
}

}  // namespace

TEST(ProgramOleObject, AnOleObjectItemShowsItsIconAndNameAndKeepsItsImage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run{"kv-oleobject-"};
    ASSERT_NE(run.display, nullptr);
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::vector<BYTE> image = MakeOleImage("Chart Object");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";
    ASSERT_TRUE(AppendOleObjectToFile(file, "Quarterly chart", image));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    // The workspace: right of the selector, below the bars, above the status bar.
    const int left = attributes.width / 3 + 20, top = 50;
    const int width = attributes.width - left - 20, height = attributes.height - top - 40;
    const CPixelCounts before = CountPixels(run.display, run.window, left, top, width, height);

    // The item is the root's first child: the second line of the selector.
    EXPECT_TRUE(Click(run.window, 60, 100));
    WaitForQuiet();
    const CPixelCounts shown = CountPixels(run.display, run.window, left, top, width, height);
    TakeShot(run.window);

    // A double click into the object's window starts no server and changes nothing.
    EXPECT_TRUE(Click(run.window, left + width / 2, top + height / 2, 2));
    WaitForQuiet();
    EXPECT_TRUE(run.Close()) << "the program ended by its window";

    EXPECT_EQ(before.blue + before.orange, 0);
    EXPECT_GT(shown.blue, 50) << "the icon is drawn in the workspace";
    EXPECT_GT(shown.orange, 20) << "the icon is drawn in the workspace";
    EXPECT_GT(shown.dark - before.dark, 40) << "the name is drawn under the icon";
    std::vector<BYTE> kept;
    ASSERT_TRUE(ReadOleObjectImage(file, "Quarterly chart", kept));
    EXPECT_EQ(kept, image);
}

TEST(ProgramOleObject, ANoteWithAnOleAttachmentIsEditedAndSavedWithTheSameImage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run{"kv-oleattachment-"};
    ASSERT_NE(run.display, nullptr);
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::vector<BYTE> image = MakeOleImage("Drawing");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";
    ASSERT_TRUE(AppendNoteWithOleAttachmentToFile(file, "Report", "see ", image, " here"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    // The note is the root's first child; Return edits its caption, a second Return goes on in its
    // text, where keys go in at the caret.
    EXPECT_TRUE(Click(run.window, 60, 100));
    WaitForQuiet();
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const int left = attributes.width / 3 + 20, top = 50;
    const CPixelCounts shown =
        CountPixels(run.display, run.window, left, top, attributes.width - left - 20, attributes.height - top - 40);
    EXPECT_GT(shown.blue, 50) << "the object's icon is drawn in the note";
    EXPECT_GT(shown.orange, 20) << "the object's icon is drawn in the note";
    EXPECT_TRUE(XDo("key --delay 300 Return Return"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("type --delay 40 'more '"));
    WaitForQuiet();
    TakeShot(run.window);
    EXPECT_TRUE(run.Close()) << "the program ended by its window";

    std::string text;
    std::vector<BYTE> kept;
    ASSERT_TRUE(ReadNoteOleAttachment(file, "Report", text, kept)) << "the note keeps its OLE attachment";
    EXPECT_NE(text.find("more "), std::string::npos) << "the note was edited and saved";
    EXPECT_NE(text.find("\x01" "A01\x02"), std::string::npos);
    EXPECT_EQ(kept, image);
}
