// The windows of a delivery, a group delivery and an e-mail filter in the running program, by
// real X input: the delivery's header edited (default address emptied, priority moved, Wait),
// its map of activity, a recipient added to a group, a filter's condition typed, the encryption
// options' password rules; each change in the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DeliveryProgramFiles.h"
#include "DeliveryViewProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "platform/SafeFile.h"

using namespace program_test;

namespace {

// The sound field's "Browse..." in the delivery header of a 1240 x 1000 main window.
constexpr int kBrowseX = 884, kBrowseY = 660;

// Whether the upper part of the window (above the legend of a plot) shows a pixel of the colour
// (0xRRGGBB).
bool WindowShowsColour(Display* display, Window window, unsigned long rgb)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    if (!image)
        return false;
    bool found = false;
    for (int y = 0; y < attributes.height * 3 / 4 && !found; ++y)
        for (int x = 0; x < attributes.width && !found; ++x)
            found = (XGetPixel(image, x, y) & 0xFFFFFF) == rgb;
    XDestroyImage(image);
    return found;
}

// A first run that makes the data folder, then the delivery "Ann Lee" with one address.
bool MakeFolderWithOneDelivery(CProgramSession& run, const std::string& file)
{
    return run.Start() && run.Close() && AppendBusyDeliveryToFile(file, "Ann Lee", {"ann@example.org"}, {0}, 1);
}

// The main window at 1240 x 1000 with the delivery's window open.
void OpenTheDelivery(CProgramSession& run)
{
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("windowsize " + w + " 1240 1000"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 99 click 1"));
    WaitForQuiet(run.pid);
}

} // namespace

TEST(ProgramDeliveryViews, HeadersWriteEveryChangeIntoTheItems)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-delivview-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    // The selector's lines, newest first: Invoices, Team, Ann Lee.
    ASSERT_TRUE(AppendBusyDeliveryToFile(file, "Ann Lee", {"ann@example.org", "ann@work.example"}, {0, 3, 40}, 3));
    ASSERT_TRUE(AppendGroupDeliveryToFile(file, "Team", "good@example.org"));
    ASSERT_TRUE(AppendFilterToFile(file, "Invoices", "invoice"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    ASSERT_TRUE(RunXDo("windowsize " + w + " 1240 1000"));
    WaitForQuiet(run.pid);

    // The delivery: the default address emptied and left, Wait for 12 hours, priority 5 to 7.
    EXPECT_TRUE(RunXDo(at(60, 135) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(604, 151) + " click 1 key ctrl+a BackSpace"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(397, 276) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(470, 276) + " click 1 key ctrl+a type 12"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(818, 272) + " click 1 key Home Right Right Right Right Right Right"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DV_DELIVERY", run.window);

    // Its map of activity: three e-mails a day on three days from the address left, in magenta.
    EXPECT_TRUE(RunXDo(at(693, 787) + " click 1"));
    const Window plot = run.WaitFor("Plot of Activity for Ann Lee");
    ASSERT_NE(plot, 0u) << "the map of activity did not open";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DV_PLOT", plot);
    EXPECT_TRUE(WindowShowsColour(run.display, plot, 0xFF00FF)) << "no day shows received messages";
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, plot, std::chrono::seconds(10)));

    // The group: a recipient typed into "Recipient".
    EXPECT_TRUE(RunXDo(at(60, 117) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(701, 223) + " click 1"));
    const Window recipient = run.WaitFor("Recipient");
    ASSERT_NE(recipient, 0u) << "the recipient dialog did not open";
    EXPECT_TRUE(RunXDo("type Carol"));
    EXPECT_TRUE(RunXDo("key Tab"));
    EXPECT_TRUE(RunXDo("type carol@example.org"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, recipient, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DV_GROUP", run.window);

    // The filter: a condition typed, read only in part.
    EXPECT_TRUE(RunXDo(at(60, 99) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(667, 140) + " click 1 key ctrl+a"));
    EXPECT_TRUE(RunXDo("type 'invoice NOT paid'"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DV_FILTER", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CSavedDelivery saved;
    ASSERT_TRUE(ReadSavedDelivery(file, "Ann Lee", saved));
    EXPECT_EQ(saved.addresses, std::vector<std::string>{"ann@work.example"});
    EXPECT_EQ(saved.defaultAddress, "ann@work.example");
    EXPECT_EQ(saved.newMessageAction, 1);
    EXPECT_EQ(saved.waitHours, 12);
    EXPECT_EQ(saved.priority, 7);
    std::string recipients;
    ASSERT_TRUE(ReadGroupRecipients(file, "Team", recipients));
    EXPECT_NE(recipients.find("good@example.org"), std::string::npos) << recipients;
    EXPECT_NE(recipients.find("carol@example.org"), std::string::npos) << recipients;
    EXPECT_NE(recipients.find("Carol"), std::string::npos) << recipients;
    std::string condition;
    ASSERT_TRUE(ReadFilterCondition(file, "Invoices", condition));
    EXPECT_EQ(condition, "invoice NOT paid");
}

TEST(ProgramDeliveryViews, BrowseChoosesTheDeliverysSoundInTheOpenDialog)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-delivsound-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(MakeFolderWithOneDelivery(run, file)) << "the first run did not make the data folder";
    const std::string sound = (run.folders.Data() / "chime.wav").string();
    ASSERT_TRUE(WriteWholeFile(sound, std::string("RIFF\x24\0\0\0WAVEfmt ", 16)));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    OpenTheDelivery(run);
    SaveWindowShot("KV_SHOT_DV_SOUND", run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " " + std::to_string(kBrowseX) + " " +
                       std::to_string(kBrowseY) + " click 1"));
    const Window open = run.WaitFor("Open");
    ASSERT_NE(open, 0u) << "Browse opened no file dialog";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key ctrl+l"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("type --delay 20 '" + sound + "'"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, open, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    CSavedDelivery saved;
    ASSERT_TRUE(ReadSavedDelivery(file, "Ann Lee", saved));
    EXPECT_EQ(saved.soundFile, sound);
}

// A window narrower than the delivery's header: the header keeps its controls' sizes and
// scrolls (the toolkit reports a control squeezed below its least size as a critical).
TEST(ProgramDeliveryViews, AHeaderWiderThanItsWindowScrollsRatherThanSqueezingItsControls)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-delivnarrow-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(MakeFolderWithOneDelivery(run, file)) << "the first run did not make the data folder";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    // Opened in a window whose selector leaves the header a narrow pane, then narrowed further.
    EXPECT_TRUE(RunXDo("windowsize " + w + " 900 650"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 99 click 1"));
    WaitForQuiet(run.pid);
    for (const char* size : {"560 700", "380 700", "1240 1000"}) {
        EXPECT_TRUE(RunXDo("windowsize " + w + " " + size));
        WaitForQuiet(run.pid);
    }
    SaveWindowShot("KV_SHOT_DV_NARROW", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    // The session fails the test on any critical the program wrote.
}

TEST(ProgramDeliveryViews, TheOwnCipherNeedsAPasswordOfUpToTwentyOneCharacters)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-delivcipher-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    ASSERT_TRUE(AppendBusyDeliveryToFile(file, "Ann Lee", {"ann@example.org"}, {}, 0));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    ASSERT_TRUE(RunXDo("windowsize " + w + " 1240 1000"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(60, 99) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(582, 193) + " click 1"));
    const Window options = run.WaitFor("Encryption Options");
    ASSERT_NE(options, 0u) << "the encryption options did not open";
    WaitForQuiet(run.pid);
    const std::string o = std::to_string(options);
    auto in = [&](int x, int y) { return "mousemove --window " + o + " " + std::to_string(x) + " " + std::to_string(y); };
    // The program's own encryption without a password: OK is refused with a message.
    EXPECT_TRUE(RunXDo(in(18, 17) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(in(450, 554) + " click 1"));
    Window box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "OK without a password was not refused";
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, box, std::chrono::seconds(10)));
    // 22 characters are refused when the password is saved.
    EXPECT_TRUE(RunXDo(in(98, 132) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(in(190, 47) + " click 1 type abcdefghijklmnopqrstuv"));
    EXPECT_TRUE(RunXDo(in(190, 78) + " click 1 type abcdefghijklmnopqrstuv"));
    EXPECT_TRUE(RunXDo(in(98, 132) + " click 1"));
    box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "a password of 22 characters was not refused";
    SaveWindowShot("KV_SHOT_DV_CIPHER_VIEW", box);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, box, std::chrono::seconds(10)));
    // 21 characters are taken, in capitals, and OK closes.
    EXPECT_TRUE(RunXDo(in(190, 47) + " click 1 key ctrl+a type abcdefghijklmnopqrstu"));
    EXPECT_TRUE(RunXDo(in(190, 78) + " click 1 key ctrl+a type abcdefghijklmnopqrstu"));
    EXPECT_TRUE(RunXDo(in(450, 554) + " click 1"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CSavedDelivery saved;
    ASSERT_TRUE(ReadSavedDelivery(file, "Ann Lee", saved));
    EXPECT_EQ(saved.encryptionKind, 0);
    EXPECT_EQ(saved.password, "ABCDEFGHIJKLMNOPQRSTU");
}

// Find over a filter's fields: the hit is shown in the open filter's header, with the caret at
// its place, so a typed letter lands there.
TEST(ProgramDeliveryViews, FindShowsTheHitInTheOpenFiltersHeader)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-delivfind-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    ASSERT_TRUE(AppendFilterToFile(file, "Bills", "lunch OR invoice"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    ASSERT_TRUE(RunXDo("windowsize " + w + " 1240 1000"));
    WaitForQuiet(run.pid);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 99 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key ctrl+f"));
    ASSERT_NE(run.WaitFor("Find"), 0u) << "Ctrl+F opens the Find dialog";
    EXPECT_TRUE(RunXDo("key ctrl+a type invoice"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DV_FIND", run.window);
    EXPECT_TRUE(RunXDo("type X"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string condition;
    ASSERT_TRUE(ReadFilterCondition(file, "Bills", condition));
    EXPECT_EQ(condition, "lunch OR Xinvoice") << "the caret stands at the hit in the condition's edit";
}
