// Image items in the running program, driven by real X input: a picture file inserted through
// Insert, Image, From File; the item copied and read back by another program as image/png; a PNG
// that another program puts on the clipboard pasted into the Selector (an image item) and into a
// note (a thumbnail).
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

extern char** environ;

using namespace program_test;

namespace {

// xclip holding the file's bytes as the clipboard's image/png until it is ended.
class CPngOnClipboard
{
public:
    explicit CPngOnClipboard(const std::string& path)
    {
        const char* arguments[] = {"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", path.c_str(),
                                   nullptr};
        if (posix_spawnp(&m_pid, "xclip", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
            m_pid = 0;
        Display* display = XOpenDisplay(nullptr);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (display && Running() && std::chrono::steady_clock::now() < end &&
               XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == 0)
            Pause(20);
        if (display)
            XCloseDisplay(display);
    }
    ~CPngOnClipboard()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = 0;
};

// What another program reads from the clipboard as image/png; empty when nothing is offered.
std::string ClipboardPng()
{
    std::string bytes;
    FILE* pipe = popen("xclip -o -selection clipboard -t image/png 2>/dev/null", "r");
    if (!pipe)
        return bytes;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        bytes.append(buffer, n);
    pclose(pipe);
    return bytes;
}

} // namespace

TEST(ProgramImageItem, APictureFileInsertedFromTheMenuIsCopiedOutAsPng)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageinsert-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string picture = (run.folders.Data() / "Harbour.png").string();
    ASSERT_TRUE(WritePngFile(picture, 40, 30, 0x0000FF));
    // The Insert menu shows its Image entries from this level of the menus on.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);

    // Alpha is current; Insert, Image, From File.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 117 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "a", "f"}));
    const Window chooser = run.WaitFor("Insert Image");
    ASSERT_NE(chooser, 0u) << "the file dialog did not appear";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, picture)) << "the chooser did not take the picture's path";
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_IMAGE_INSERT", run.window);

    // The new item is current: Copy offers its picture to other programs as PNG.
    EXPECT_TRUE(RunXDo("key Escape key ctrl+c"));
    WaitForQuiet();
    int width = 0, height = 0;
    const std::string copied = ClipboardPng();
    EXPECT_TRUE(ReadPngSize(copied, width, height)) << copied.size() << " bytes read back";
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CImageItemFile> images;
    ASSERT_TRUE(ReadTopLevelImages(file, images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].caption, "Harbour.png");
    EXPECT_EQ(images[0].kind, 2) << "a PNG file keeps its own bytes";
    EXPECT_EQ(images[0].width, 40);
    EXPECT_EQ(images[0].height, 30);
}

TEST(ProgramImageItem, APngFromAnotherProgramPastesIntoTheSelectorAndIntoANote)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imagepaste-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string picture = (run.folders.Base() / "offered.png").string();
    ASSERT_TRUE(WritePngFile(picture, 300, 200, 0x00C000));
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    CPngOnClipboard offer(picture);
    ASSERT_TRUE(offer.Running()) << "xclip did not start";

    // Into the Selector below Alpha: a new image item.
    EXPECT_TRUE(RunXDo(at(60, 117) + " click 1"));
    EXPECT_TRUE(RunXDo("key ctrl+v"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_IMAGE_SELECTOR_PASTE", run.window);

    // Into Beta's text: a picture attachment shown as a thumbnail.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo(at(attributes.width * 5 / 8, attributes.height / 2) + " click 1"));
    EXPECT_TRUE(RunXDo("key ctrl+End key ctrl+v"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_IMAGE_NOTE_PASTE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CImageItemFile> images;
    ASSERT_TRUE(ReadTopLevelImages(file, images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].kind, 1) << "a pasted bitmap is stored as JPEG";
    EXPECT_EQ(images[0].width, 300);
    EXPECT_EQ(images[0].height, 200);

    std::string name, bytes;
    ASSERT_TRUE(ReadNoteAttachment(file, "Beta", 1, name, bytes));
    EXPECT_EQ(name, "Image.jpg");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    uint32_t flags = 0;
    ASSERT_TRUE(ReadNoteAttachmentFlags(file, "Beta", 1, flags));
    EXPECT_TRUE(flags & 2) << "inserted as a thumbnail";
    EXPECT_NE(ReadNoteText(file, "Beta").find("second"), std::string::npos);
}
