// The running program edits a PNG image item by real X input: a selection taken and copied, read
// back through xclip, dragged, cut, a picture pasted from xclip, undone, redone and merged with
// Escape; the item holds exactly the pixels the edits gave.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"

extern char** environ;

using namespace program_test;

namespace {

constexpr unsigned long kGround = 0x4080C0; // the picture
constexpr unsigned long kMarker = 0xC03020; // a 40 x 40 square at (20, 20)
constexpr unsigned long kPasted = 0x20A040; // the 30 x 30 picture xclip offers

void Fill(CDIBitmap& bitmap, const RECT& rect, unsigned long rgb)
{
    // FillRect takes a COLORREF (red in the low byte).
    bitmap.FillRect(rect, COLORREF((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16));
}

std::vector<unsigned char> Png(LONG width, LONG height, unsigned long ground, bool marker)
{
    CDIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(width, height, 24));
    bitmap.GetHeader()->biXPelsPerMeter = bitmap.GetHeader()->biYPelsPerMeter = 3780;
    Fill(bitmap, RECT{0, 0, width, height}, ground);
    if (marker)
        Fill(bitmap, RECT{20, 20, 60, 60}, kMarker);
    std::vector<BYTE> png;
    EXPECT_TRUE(WriteDibAsPng(bitmap, png));
    return png;
}

// The colour at (x, y) from the top of a decoded picture, as 0xRRGGBB.
unsigned long PixelOf(const CDIBitmap& bitmap, LONG x, LONG y)
{
    return bitmap.GetPixelRGB(x, bitmap.GetDimensions().cy - 1 - y) & 0xFFFFFF;
}

// The clipboard's image/png as xclip reads it, decoded; false when it offers none.
bool ReadClipboardPicture(const std::string& folder, CDIBitmap& bitmap)
{
    const std::string path = folder + "/clipboard.png";
    if (std::system(("xclip -selection clipboard -t image/png -o > '" + path + "' 2>/dev/null").c_str()) != 0)
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return !bytes.empty() && ReadPng(bytes.data(), bytes.size(), bitmap, 0xFFFFFF);
}

// xclip holding a file as the clipboard's image/png until it is ended.
class CPictureOffer
{
public:
    explicit CPictureOffer(const std::string& path)
    {
        const char* arguments[] = {"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", path.c_str(),
                                   nullptr};
        if (posix_spawnp(&m_pid, "xclip", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
            m_pid = 0;
        Display* display = XOpenDisplay(nullptr);
        const Atom clipboard = display ? XInternAtom(display, "CLIPBOARD", False) : 0;
        WaitForState([&] { return !display || !Running() || XGetSelectionOwner(display, clipboard) != m_before; });
        if (display)
            XCloseDisplay(display);
    }
    ~CPictureOffer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }
    void SetPreviousOwner(Window owner) { m_before = owner; }

private:
    pid_t m_pid = 0;
    Window m_before = 0;
};

void Shot(const char* name)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
}

bool Near(int a, int b) { return std::abs(a - b) <= 2; }

TEST(ProgramImageEdit, ASelectionIsCopiedDraggedCutAndAPastedPictureUndoneRedoneAndMerged)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageedit-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendImageToFile(file, "Picture", Png(200, 150, kGround, true), 2));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    // Room for the whole picture at 100 percent under the image toolbar.
    ASSERT_TRUE(RunXDo("windowsize " + std::to_string(run.window) + " 1240 1000"));
    WaitForQuiet();
    const std::string w = "--window " + std::to_string(run.window) + " ";
    const auto at = [&](int x, int y) { return "mousemove " + w + std::to_string(x) + " " + std::to_string(y); };

    // The image is the root's first child: the second line of the selector.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    int mx = 0, my = 0;
    ASSERT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kMarker, mx, my); }))
        << "the picture is not shown";
    // The picture shows at 100 percent: its top-left corner lies 39 pixels up and left of the
    // marker's centre.
    const int left = mx - 39, top = my - 39;
    Shot("1-opened");

    // The selecting tool, and a band around the marker.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "a", "s"}));
    const auto band = [&] {
        EXPECT_TRUE(XDo(at(left + 20, top + 20) + " mousedown 1"));
        for (int step = 1; step <= 4; ++step)
            EXPECT_TRUE(XDo(at(left + 20 + 10 * step, top + 20 + 10 * step)));
        EXPECT_TRUE(RunXDo("mouseup 1"));
    };
    band();
    Shot("2-selected");

    // Copy: the marker on the clipboard, read back by another program.
    EXPECT_TRUE(RunXDo("key ctrl+c"));
    CDIBitmap copied;
    ASSERT_TRUE(WaitForState([&] { return ReadClipboardPicture(run.folders.Data().string(), copied); }))
        << "the copy is not on the desktop's clipboard";
    EXPECT_EQ(copied.GetDimensions(), CSize(40, 40));
    EXPECT_EQ(PixelOf(copied, 0, 0), kMarker);
    EXPECT_EQ(PixelOf(copied, 39, 39), kMarker);

    // Copy emptied the selection; a new band, then the selection dragged 100 right, 50 down.
    band();
    EXPECT_TRUE(XDo(at(mx, my) + " mousedown 1"));
    for (int step = 1; step <= 5; ++step)
        EXPECT_TRUE(XDo(at(mx + 20 * step, my + 10 * step)));
    WaitForQuiet();
    Shot("3-mid-drag");
    EXPECT_TRUE(RunXDo("mouseup 1"));
    int dx = 0, dy = 0;
    ASSERT_TRUE(FindColourCentre(run.display, run.window, kMarker, dx, dy));
    EXPECT_TRUE(Near(dx, mx + 100) && Near(dy, my + 50)) << dx << "," << dy;
    Shot("4-dragged");

    // Cut takes the floating marker away.
    EXPECT_TRUE(RunXDo("key ctrl+x"));
    EXPECT_TRUE(WaitForState([&] { return !FindColourCentre(run.display, run.window, kMarker, dx, dy); }))
        << "the cut marker is still shown";
    CDIBitmap cut;
    ASSERT_TRUE(WaitForState([&] { return ReadClipboardPicture(run.folders.Data().string(), cut); }));
    EXPECT_EQ(cut.GetDimensions(), CSize(40, 40));
    EXPECT_EQ(PixelOf(cut, 20, 20), kMarker);

    // A picture from another program, pasted: OK to paste, the canvas kept.
    const std::string offered = run.folders.Data().string() + "/offered.png";
    {
        const std::vector<unsigned char> png = Png(30, 30, kPasted, false);
        std::ofstream(offered, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    Display* probe = XOpenDisplay(nullptr);
    const Window owner = XGetSelectionOwner(probe, XInternAtom(probe, "CLIPBOARD", False));
    XCloseDisplay(probe);
    CPictureOffer offer(offered);
    offer.SetPreviousOwner(owner);
    ASSERT_TRUE(offer.Running()) << "xclip did not start";
    EXPECT_TRUE(XDo("key ctrl+v"));
    Window box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "no question before pasting";
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForState([&] { return FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid) != 0; }))
        << "no canvas question";
    Shot("5-canvas-question");
    EXPECT_TRUE(RunXDo("key Escape"));
    int px = 0, py = 0;
    ASSERT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kPasted, px, py); }))
        << "the pasted picture is not shown";
    EXPECT_TRUE(Near(px, left + 15) && Near(py, top + 15)) << px << "," << py;
    Shot("6-pasted");

    // Undo takes the paste back, Redo brings it again; Escape merges it.
    const auto canvasFocus = [&] { return XDo(at(left + 150, top + 120)); };
    EXPECT_TRUE(canvasFocus());
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    EXPECT_TRUE(WaitForState([&] { return !FindColourCentre(run.display, run.window, kPasted, px, py); }))
        << "Undo left the pasted picture";
    Shot("7-undone");
    EXPECT_TRUE(RunXDo("key ctrl+shift+z"));
    EXPECT_TRUE(WaitForState([&] { return FindColourCentre(run.display, run.window, kPasted, px, py); }))
        << "Redo did not bring the pasted picture back";
    Shot("8-redone");
    EXPECT_TRUE(RunXDo("key Escape"));
    Shot("9-merged");
    EXPECT_TRUE(RunXDo("key Escape")); // leaves edit mode
    ASSERT_TRUE(run.Close(run.window));

    std::vector<unsigned char> stored;
    int zoom = 0;
    ASSERT_TRUE(ReadTopLevelImage(file, "Picture", stored, zoom));
    CDIBitmap picture;
    ASSERT_TRUE(ReadPng(stored.data(), stored.size(), picture, 0xFFFFFF)) << "the item holds a PNG still";
    ASSERT_EQ(picture.GetDimensions(), CSize(200, 150));
    EXPECT_EQ(PixelOf(picture, 5, 5), kPasted);
    EXPECT_EQ(PixelOf(picture, 29, 29), kPasted);
    EXPECT_EQ(PixelOf(picture, 100, 5), kGround);
    // The marker's place was emptied when it was lifted, and the cut took it away.
    EXPECT_NE(PixelOf(picture, 45, 45), kMarker);
    EXPECT_NE(PixelOf(picture, 45, 45), kGround);
    EXPECT_EQ(PixelOf(picture, 140, 90), kGround);
}

} // namespace
