// An image item exported from the menu in the running program by real X input: a JPEG picture
// inserted through Insert, Image, From File, then File, Import / Export, Export to File... with a
// ".png" name, which writes the picture converted to PNG.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "images/Dib.h"
#include "images/ImageCodecs.h"

using namespace program_test;

namespace {

bool WriteJpegFile(const std::string& path, int width, int height, COLORREF color)
{
    CDIBitmap bitmap;
    if (!bitmap.Create(width, height, 24))
        return false;
    bitmap.FillRect(RECT{0, 0, width, height}, color);
    std::vector<BYTE> jpeg;
    if (!CompressJpeg(bitmap, 90, false, jpeg))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    return bool(out);
}

} // namespace

TEST(ProgramImageExport, AJpegPictureExportedUnderAPngNameIsWrittenAsPng)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-imageexport-");
    const std::string picture = (run.folders.Data() / "Harbour.jpg").string();
    ASSERT_TRUE(WriteJpegFile(picture, 48, 36, 0x3060C0));
    // The Insert menu's Image entries and the Import / Export submenu show from this level on.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);

    // Alpha is current; Insert, Image, From File: the new image item becomes current.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 117 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "a", "f"}));
    const Window chooser = run.WaitFor("Insert Image");
    ASSERT_NE(chooser, 0u) << "the file dialog did not appear";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, picture)) << "the chooser did not take the picture's path";
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));
    WaitForQuiet();

    // File, Import / Export, Export to File...: a name ending in ".png".
    const std::filesystem::path exported = run.folders.Data() / "Harbour export.png";
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i"}, true));
    EXPECT_TRUE(RunXDo("key e"));
    const Window dialog = run.WaitFor("Export");
    ASSERT_NE(dialog, 0u) << "the export dialog did not open";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_IMAGE_EXPORT", dialog);
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(XDoUntilRedrawn(run.display, dialog, "type --delay 20 '" + exported.string() + "'"))
        << "the typed name did not show";
    // The chooser's Save button at the bottom right shows its dark label once it takes the name.
    EXPECT_TRUE(WaitForState([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(run.display, dialog, &attributes) &&
               CountPixels(run.display, dialog, attributes.width - 100, attributes.height - 40, 100, 40, 0x2E3436, 40) >=
                   15;
    })) << "the chooser's Save button stayed off";
    // Its completion list takes a Return while it shows; it hides once it has caught up.
    WaitForState([&] { return OpenPopups(run.display, run.pid).empty(); });
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20)));
    WaitForState([&] { return std::filesystem::exists(exported); }, std::chrono::seconds(10));
    WaitForQuiet();
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u)
        << "a message instead of the export";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    ASSERT_TRUE(std::filesystem::exists(exported)) << "nothing was written";
    int width = 0, height = 0;
    EXPECT_TRUE(ReadPngSize(ReadText(exported), width, height)) << "the file is no PNG";
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 36);
}
