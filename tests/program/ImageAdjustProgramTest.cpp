// The running program adjusts the brightness of an image item through its dialog driven by keys:
// the preview shows on the picture while the dialog is open, Cancel brings the pixels back and
// leaves the item alone, OK writes the adjusted pixels into the item; the borders dialog refuses a
// letter and frames the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"

using namespace program_test;

namespace {

constexpr unsigned long kGround = 0x4080C0;

COLORREF ToColorRef(unsigned long rgb) { return COLORREF((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16); }

std::vector<unsigned char> Png(LONG width, LONG height)
{
    CDIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(width, height, 24));
    bitmap.GetHeader()->biXPelsPerMeter = bitmap.GetHeader()->biYPelsPerMeter = 3780;
    bitmap.FillRect(RECT{0, 0, width, height}, ToColorRef(kGround));
    std::vector<BYTE> png;
    EXPECT_TRUE(WriteDibAsPng(bitmap, png));
    return png;
}

// The ground colour after the program's own brightness and contrast change, as 0xRRGGBB.
unsigned long Adjusted(int contrast, int brightness)
{
    CDIBitmap pixel;
    EXPECT_TRUE(pixel.Create(1, 1, 24));
    pixel.FillRect(RECT{0, 0, 1, 1}, ToColorRef(kGround));
    pixel.AdjustBrightnessContrast(contrast, brightness);
    return pixel.GetPixelRGB(0, 0) & 0xFFFFFF;
}

void Shot(const char* name)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
}

// The colour the X server shows at a point of the window, as 0xRRGGBB.
unsigned long ShownColour(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFF;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

TEST(ProgramImageAdjust, TheBrightnessDialogPreviewsOnThePictureCancelRestoresAndOkWrites)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageadjust-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendImageToFile(file, "Picture", Png(200, 150), 2));
    std::vector<unsigned char> before;
    int zoom = 0;
    ASSERT_TRUE(ReadTopLevelImage(file, "Picture", before, zoom));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    ASSERT_TRUE(RunXDo("windowsize " + std::to_string(run.window) + " 1240 1000"));
    WaitForQuiet();
    const std::string w = "--window " + std::to_string(run.window) + " ";
    EXPECT_TRUE(RunXDo("mousemove " + w + "60 100 click 1"));
    int x = 0, y = 0;
    ASSERT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kGround, x, y); }))
        << "the picture is not shown";
    const int cx = x, cy = y;
    const auto shown = [&] { return std::to_string(ShownColour(run.display, run.window, cx, cy)); };

    const unsigned long brighter = Adjusted(0, 60);
    const unsigned long brightest = Adjusted(0, 61);
    ASSERT_NE(brighter, kGround);
    ASSERT_NE(brightest, brighter);
    const auto openDialog = [&] {
        EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "j"}));
        return WaitForWindow(run.display, "Brightness/Contrast", run.pid, std::chrono::seconds(20));
    };

    // Typed into the brightness edit (the slider has the focus first, the edit is next).
    Window dialog = openDialog();
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    WaitForQuiet();
    Shot("adjust-0-opened");
    EXPECT_TRUE(FindColourCentre(run.display, run.window, kGround, x, y)) << "opening changed the picture: " << shown();
    EXPECT_TRUE(RunXDo("key Tab ctrl+a"));
    EXPECT_TRUE(RunXDo("type 60"));
    EXPECT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, brighter, x, y); }))
        << "the typed brightness is not previewed: " << shown() << " for " << brighter;
    EXPECT_FALSE(FindColourCentre(run.display, run.window, kGround, x, y));
    Shot("adjust-1-typed");
    // A key on the slider moves it one step and previews from the source, not from the preview.
    EXPECT_TRUE(RunXDo("key shift+Tab"));
    EXPECT_TRUE(RunXDo("key Right"));
    EXPECT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, brightest, x, y); }))
        << "the slider's key did not preview: " << shown() << " for " << brightest;
    Shot("adjust-2-slider");

    // Cancel: the pixels of before.
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20)));
    EXPECT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kGround, x, y); }))
        << "Cancel did not bring the picture back";
    EXPECT_FALSE(FindColourCentre(run.display, run.window, brightest, x, y));

    // Again, confirmed with OK.
    dialog = openDialog();
    ASSERT_NE(dialog, 0u) << "the dialog did not open again";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Tab ctrl+a"));
    EXPECT_TRUE(RunXDo("type 60"));
    EXPECT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, brighter, x, y); }));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "OK did not close it";
    EXPECT_TRUE(FindColourCentre(run.display, run.window, brighter, x, y));
    EXPECT_TRUE(RunXDo("key Escape")); // leaves edit mode
    ASSERT_TRUE(run.Close(run.window));

    std::vector<unsigned char> stored;
    ASSERT_TRUE(ReadTopLevelImage(file, "Picture", stored, zoom));
    CDIBitmap picture;
    ASSERT_TRUE(ReadPng(stored.data(), stored.size(), picture, 0xFFFFFF)) << "the item holds a PNG still";
    ASSERT_EQ(picture.GetDimensions(), CSize(200, 150));
    EXPECT_EQ(picture.GetPixelRGB(10, 10) & 0xFFFFFF, brighter);
    EXPECT_EQ(picture.GetPixelRGB(199, 149) & 0xFFFFFF, brighter);
}

TEST(ProgramImageAdjust, AddBordersRefusesANonNumberAndFramesThePicture)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageborders-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendImageToFile(file, "Picture", Png(200, 150), 2));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    ASSERT_TRUE(RunXDo("windowsize " + std::to_string(run.window) + " 1240 1000"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 100 click 1"));
    int x = 0, y = 0;
    ASSERT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kGround, x, y); }))
        << "the picture is not shown";

    EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "b"}));
    const Window dialog = WaitForWindow(run.display, "Add Borders", run.pid, std::chrono::seconds(20));
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    WaitForQuiet();
    // "Symmetric" has the focus, the top edit is next; a letter there is refused on OK and the
    // dialog stays.
    EXPECT_TRUE(RunXDo("key Tab ctrl+a"));
    EXPECT_TRUE(RunXDo("type x"));
    EXPECT_TRUE(RunXDo("key Return"));
    const Window box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "no message for the letter";
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, box));
    EXPECT_NE(FindWindow(run.display, DefaultRootWindow(run.display), "Add Borders", run.pid), 0u);
    // Symmetric: 20 typed at the top frames all four sides; OK writes it.
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type 20"));
    WaitForQuiet();
    Shot("borders-1-typed");
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "OK did not close it";
    EXPECT_TRUE(RunXDo("key Escape"));
    ASSERT_TRUE(run.Close(run.window));

    std::vector<unsigned char> stored;
    int zoom = 0;
    ASSERT_TRUE(ReadTopLevelImage(file, "Picture", stored, zoom));
    CDIBitmap picture;
    ASSERT_TRUE(ReadPng(stored.data(), stored.size(), picture, 0xFFFFFF));
    ASSERT_EQ(picture.GetDimensions(), CSize(240, 190));
    // Rows count from the bottom; the frame is white (the stored colour 15), the picture inside.
    EXPECT_EQ(picture.GetPixelRGB(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture.GetPixelRGB(234, 184) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture.GetPixelRGB(20, 20) & 0xFFFFFF, kGround);
    EXPECT_EQ(picture.GetPixelRGB(219, 169) & 0xFFFFFF, kGround);
    EXPECT_EQ(picture.GetPixelRGB(220, 169) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace

TEST(ProgramImageAdjust, TheDialogOpenedFromThePicturesMenuPreviewsWhatIsTyped)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageadjustmenu-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendImageToFile(file, "Picture", Png(200, 150), 2));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    ASSERT_TRUE(RunXDo("windowsize " + std::to_string(run.window) + " 1240 1000"));
    WaitForQuiet();
    const std::string w = "--window " + std::to_string(run.window) + " ";
    EXPECT_TRUE(RunXDo("mousemove " + w + "60 100 click 1"));
    int x = 0, y = 0;
    ASSERT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kGround, x, y); }))
        << "the picture is not shown";
    const unsigned long brighter = Adjusted(0, 60);

    // The right click's menu posts its command: the dialog opens after the menu has gone, and
    // what is typed into it still previews.
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove " + w + std::to_string(x) + " " + std::to_string(y) + " click 3"))
        << "the right click opens the picture's menu";
    EXPECT_TRUE(RunXDo("key j"));
    const Window dialog = WaitForWindow(run.display, "Brightness/Contrast", run.pid, std::chrono::seconds(20));
    ASSERT_NE(dialog, 0u) << "Adjust... from the picture's menu did not open the dialog";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Tab ctrl+a"));
    EXPECT_TRUE(RunXDo("type 60"));
    EXPECT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, brighter, x, y); }))
        << "the typed brightness is not previewed: " << ShownColour(run.display, run.window, x, y);
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20)));
    EXPECT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kGround, x, y); }))
        << "Cancel did not bring the picture back";
    ASSERT_TRUE(run.Close(run.window));
}
