// An HTML field of a form in the running program, by real X input: a right click on the field's
// picture offers "Save Image As ..." first in the field's menu, the command opens the file chooser,
// and the picture is written where the name typed there says (with the picture's extension).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

const char kDotGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00"
                       "\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

} // namespace

TEST(ProgramHtmlField, SaveImageAsFromTheFieldsMenuWritesThePictureWhereChosen)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    PrepareWebKitEnvironment();
    CProgramSession run("kv-htmlfield-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // Forms and their fields show from complexity level 4.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start() && run.Close());
    const std::string gif(kDotGif, sizeof kDotGif - 1);
    ASSERT_TRUE(AppendFormWithHtmlFieldToFile(
        file, "Letter", "Body",
        "<html><body style=\"margin:0\"><img src=\"cid:dot.gif\" width=\"120\" height=\"120\"><p>Below</p></body></html>",
        "dot.gif", gif));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // The form's line (the file's line is the first); its field shows in the workspace, the
    // picture as a black square at its top left, drawn by the web view's own process.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 99 click 1"));
    EXPECT_TRUE(WaitForState([&] { return CountPixels(run.display, run.window, 330, 200, 20, 20, 0x000000, 16) >= 300; },
                             std::chrono::seconds(30)))
        << "the field did not show its picture";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + w + " 340 210 click 3"));
    SaveWindowShot("KV_SHOT_HTMLFIELD_MENU", DefaultRootWindow(run.display));
    ASSERT_FALSE(OpenPopups(run.display, run.pid).empty()) << "the right click opens the field's menu";
    // "Insert Field" of the form comes first, then the field's own entries.
    EXPECT_TRUE(RunXDo("key Down Down Return"));
    const Window chooser = run.WaitFor("Save Image As ...");
    ASSERT_NE(chooser, 0u) << "the first entry opens the file chooser";
    WaitForQuiet(run.pid);
    const std::string target = (run.folders.Data() / "saved").string();
    EXPECT_TRUE(XDoUntilRedrawn(run.display, chooser, "key ctrl+a type --delay 30 '" + target + "'"))
        << "the typed name did not show";
    // The chooser takes the typed name as the place once its completion has settled: its Save
    // button at the bottom right shows its dark label then.
    EXPECT_TRUE(WaitForState([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(run.display, chooser, &attributes) &&
               CountPixels(run.display, chooser, attributes.width - 100, attributes.height - 40, 100, 40, 0x2E3436, 40) >=
                   15;
    })) << "the chooser's Save button stayed off";
    // Its completion list takes a Return while it shows; it hides once it has caught up.
    WaitForState([&] { return OpenPopups(run.display, run.pid).empty(); });
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_HTMLFIELD_CHOOSER", DefaultRootWindow(run.display));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, chooser)) << "Return left the chooser standing";
    SaveWindowShot("KV_SHOT_HTMLFIELD_SAVED", DefaultRootWindow(run.display));
    std::string saved;
    EXPECT_TRUE(WaitForState([&] { return (saved = ReadText(target + ".gif")) == gif; }))
        << "the picture was not written where chosen (" << saved.size() << " bytes there)";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
