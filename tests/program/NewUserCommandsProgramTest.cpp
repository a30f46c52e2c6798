// What a new user meets from the menus and keys of the running program: commands that used to do
// nothing or hang (a new data file, Change Into Delivery and News Article, Insert Record on a
// grid), captions that Esc leaves alone and F2 selects, items moved or made in a collapsed topic
// that the selector shows, and the Misc options page's Identification Name kept after OK. Each
// result is read back from the saved file or settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DeliveryProgramFiles.h"
#include "EMailProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// Line y of the selector's lines in the main window: the root, then its children top down.
constexpr int kRootLine = 82, kLineStep = 18;
int LineY(int line) { return kRootLine + line * kLineStep; }

void WriteSettings(const CProgramSession& run, const std::string& misc = std::string())
{
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[Misc]\r\nCurrentComplexityLevel=4\r\n" << misc;
}

void ClickLine(CProgramSession& run, int line)
{
    XDoUntilRedrawn(run.display, run.window,
                    "mousemove --window " + std::to_string(run.window) + " 60 " + std::to_string(LineY(line)) +
                        " click 1");
    WaitForQuiet();
}

std::vector<std::string> Captions(const std::vector<CTopLevelItem>& items)
{
    std::vector<std::string> captions;
    for (const CTopLevelItem& item : items)
        captions.push_back(item.caption);
    return captions;
}

const CTopLevelItem* ItemCaptioned(const std::vector<CTopLevelItem>& items, const std::string& caption)
{
    for (const CTopLevelItem& item : items)
        if (item.caption == caption)
            return &item;
    return nullptr;
}

} // namespace

// Esc ends a caption edit without storing what was typed; F2 selects the caption, so that typing
// replaces it; a new item's default caption is selected in the same way.
TEST(ProgramNewUser, EscCancelsACaptionEditAndF2AndNewItemsSelectTheCaption)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newusercaption-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    WriteSettings(run);
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";

    // Lines: the root, Beta, Alpha.
    struct CStep {
        const char* keys;
        const char* typed;
        const char* ending;
    };
    ClickLine(run, 1);
    for (const CStep& step : {CStep{"F2", "zz", "Escape"}, CStep{"F2", "Gamma", "Return"}}) {
        EXPECT_TRUE(RunXDo(std::string("key ") + step.keys));
        EXPECT_TRUE(RunXDo(std::string("type --delay 40 ") + step.typed));
        EXPECT_TRUE(RunXDo(std::string("key ") + step.ending));
        WaitForQuiet();
        ClickLine(run, 2);
        ClickLine(run, 1);
    }
    // Insert | Recycle Bin: its caption edit opens on the default caption.
    ClickLine(run, 0);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "b"}));
    EXPECT_TRUE(WaitForNoPopup(run));
    EXPECT_TRUE(RunXDo("type --delay 40 Bin"));
    EXPECT_TRUE(RunXDo("key Return"));
    SaveWindowShot("KV_SHOT_NEWUSER_CAPTIONS", run.window);
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    const std::vector<std::string> captions = Captions(items);
    EXPECT_NE(ItemCaptioned(items, "Gamma"), nullptr) << "F2 and typing replace the caption";
    EXPECT_NE(ItemCaptioned(items, "Alpha"), nullptr);
    EXPECT_EQ(ItemCaptioned(items, "zzBeta"), nullptr) << "Esc stored the typed text";
    EXPECT_EQ(ItemCaptioned(items, "GammazzBeta"), nullptr);
    const CTopLevelItem* bin = ItemCaptioned(items, "Bin");
    ASSERT_NE(bin, nullptr) << "typing replaces the new bin's default caption";
    EXPECT_EQ(bin->typeName, "Recycle Bin");
    EXPECT_EQ(captions.size(), 3u);
}

// Change Into | E-Mail / News | Delivery and | News Article make an empty topic the item they
// name.
TEST(ProgramNewUser, ChangeIntoDeliveryAndNewsArticleChangeEmptyTopics)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newuserchange-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    WriteSettings(run);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    // Shown top first: Post, bob@example.com.
    ASSERT_TRUE(AppendTopicToFile(file, "bob@example.com", {}));
    ASSERT_TRUE(AppendTopicToFile(file, "Post", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();

    ClickLine(run, 2);
    EXPECT_TRUE(MenuKeys(run, {"alt+l", "c", "e", "v"}));
    EXPECT_TRUE(WaitForNoPopup(run));
    ClickLine(run, 1);
    EXPECT_TRUE(MenuKeys(run, {"alt+l", "c", "e", "a"}));
    EXPECT_TRUE(WaitForNoPopup(run));
    SaveWindowShot("KV_SHOT_NEWUSER_CHANGE", run.window);
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();

    // The file keeps the root's children from the bottom line up.
    std::string kinds;
    ASSERT_TRUE(ReadTopLevelKinds(file, kinds));
    EXPECT_EQ(kinds, "Delivery;NewsArticle;");
}

// A note moved into the collapsed topic above it (Alt+Right) and a topic made by New | Topic of a
// collapsed topic's right-click menu have lines in the selector: their captions can be edited.
TEST(ProgramNewUser, ItemsMovedOrMadeInACollapsedTopicShowInTheSelector)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newusershown-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    WriteSettings(run);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    // Shown top first: Box (a collapsed topic), Loose.
    ASSERT_TRUE(AppendNoteToFile(file, "Loose", "text"));
    ASSERT_TRUE(AppendTopicToFile(file, "Box", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();

    ClickLine(run, 2);
    EXPECT_TRUE(RunXDo("key alt+Right"));
    EXPECT_TRUE(RunXDo("key F2"));
    EXPECT_TRUE(RunXDo("type --delay 40 Moved"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    // Box collapsed again by its line's icon, then New | Topic from its right-click menu.
    XDoUntilRedrawn(run.display, run.window,
                    "mousemove --window " + std::to_string(run.window) + " 18 " + std::to_string(LineY(1)) +
                        " click 1");
    WaitForQuiet();
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + std::to_string(run.window) + " 60 " +
                                       std::to_string(LineY(1)) + " click 3"));
    // "New" is the last but one entry of a topic's menu; "Topic" the second of its own.
    EXPECT_TRUE(XDo("key --delay 200 End Up Right"));
    WaitForState([&] { return OpenPopups(run.display, run.pid).size() >= 2; });
    WaitForQuiet();
    EXPECT_TRUE(XDo("key --delay 200 Home Down Return"));
    EXPECT_TRUE(WaitForNoPopup(run));
    EXPECT_TRUE(RunXDo("type --delay 40 Made"));
    EXPECT_TRUE(RunXDo("key Return"));
    SaveWindowShot("KV_SHOT_NEWUSER_SHOWN", run.window);
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();

    std::string picture;
    ASSERT_TRUE(ReadTopicPicture(file, "Box", picture));
    EXPECT_NE(picture.find("Moved"), std::string::npos) << picture;
    EXPECT_NE(picture.find("Made"), std::string::npos) << picture;
}

// Insert | File | Data... and File | New... make a new data file where the New File dialog says.
TEST(ProgramNewUser, InsertFileDataMakesANewDataFile)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newuserfile-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    WriteSettings(run);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    ClickLine(run, 0);
    const std::filesystem::path made = run.folders.Data() / "Projects.kvb";
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "f", "d"}));
    const Window chooser = run.WaitFor("New File");
    ASSERT_NE(chooser, 0u) << "Insert | File | Data... opened no New File dialog";
    EXPECT_TRUE(TypeIntoFileChooser(run, chooser, made.string()));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, chooser));
    EXPECT_TRUE(WaitForState([&] { return std::filesystem::exists(made); })) << "the data file is on disk";
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].typeName, "File");
}

// A number typed into a spreadsheet's cell is a number: formulas count it; and Insert | Database /
// Grid | Record (Ctrl+Shift+R) on the grid adds a row instead of recursing without end.
TEST(ProgramNewUser, NumbersTypedIntoASpreadsheetCountAndInsertRecordAddsARow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newusergrid-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[ColorSet]\r\nSelector Background=12\r\n[Misc]\r\n"
           "CurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    ClickLine(run, 0);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "p"}));
    EXPECT_TRUE(RunXDo("type --delay 40 Sheet"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    // The selector's blue pane: the grid's window starts right of it.
    int top = 0;
    for (; top < 300; ++top)
        if (CountPixels(run.display, run.window, 100, top, 1, 1, 0x0000FF) == 1)
            break;
    const int selector = CountPixels(run.display, run.window, 0, top + 300, 898, 1, 0x0000FF);
    ASSERT_GT(selector, 0) << "the selector shows";
    const int cellX = selector + 3 + 50 + 38, cellY = top + 34;
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " " + std::to_string(cellX) + " " + std::to_string(cellY) +
                       " click 1"));
    for (const char* typed : {"100", "250", "=A1+B1"}) {
        EXPECT_TRUE(RunXDo(std::string("type --delay 60 '") + typed + "'"));
        EXPECT_TRUE(RunXDo("key Tab"));
    }
    EXPECT_TRUE(RunXDo("key ctrl+shift+r"));
    SaveWindowPicture("KV_SHOT_NEWUSER_GRID", run.display, run.window);
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();

    std::vector<CGridFile> grids;
    ASSERT_TRUE(ReadTopLevelGrids(file, grids));
    ASSERT_EQ(grids.size(), 1u);
    ASSERT_FALSE(grids[0].shown.empty());
    // The last Tab went on to the second row: the record inserted above it is the second of four.
    EXPECT_EQ(grids[0].shown.size(), 4u) << "Insert Record added a row";
    EXPECT_EQ(grids[0].shown[0], (std::vector<std::string>{"100", "250", "350"}));
}

// Tools | Options | Misc: the Identification Name typed and confirmed with OK is kept.
TEST(ProgramNewUser, TheMiscPagesIdentificationNameIsKeptAfterOk)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newuseroptions-");
    WriteSettings(run, "LastOptionPropSheet=6\r\n");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
    const Window options = run.WaitFor("Options");
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key alt+i"));
    EXPECT_TRUE(RunXDo("type --delay 40 alice"));
    SaveWindowShot("KV_SHOT_NEWUSER_OPTIONS", options);
    // Return in the name's box is the dialog's default button, OK.
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(10))) << "OK closed the dialog";
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_NE(ini.find("RemoteSharedFileAccesID=<alice>\r\n"), std::string::npos) << ini;
}

// A received e-mail's plain body made HTML from the e-mail's right-click menu while its view shows:
// the text field that goes is read by nothing afterwards, and the saved e-mail has an HTML body.
TEST(ProgramNewUser, TheEMailsRightClickMenuTurnsTheBodyIntoHtml)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newuserhtml-");
    ASSERT_TRUE(run.Start() && run.Close());
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendEMailToFile(file, EMailKind::Received, "Plain body", false));
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[EMail]\r\nEditSentNReceived=1\r\nShowUnsentWarningOnStartup=0\r\nUnsentWarningOnStartup_Result=0\r\n"
           "ShowUnsentWarningOnExit=0\r\nUnsentWarningOnExit_Result=1\r\n[Shooter]\r\nShowShooter=0\r\n"
           "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    ClickLine(run, 1);
    WaitForQuiet(run.pid, std::chrono::seconds(30));
    // The message text fills the bottom of the e-mail's view.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 600 450 click 1"));
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + w + " 600 450 click 3"));
    WaitForQuiet(run.pid);
    for (Window popup : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_NEWUSER_HTML_MENU", popup);
    // The text field's entries come first: "&HotSpot" shares the key, so the second h selects
    // "&HTML" and Return runs it.
    EXPECT_TRUE(RunXDo("key h"));
    EXPECT_TRUE(RunXDo("key h"));
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_TRUE(WaitForNoPopup(run));
    WaitForQuiet(run.pid, std::chrono::seconds(30));
    SaveWindowShot("KV_SHOT_NEWUSER_HTML", run.window);
    EXPECT_TRUE(RunXDo("key ctrl+s"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(run.Close()) << "the program did not end cleanly: " << run.folders.errors.Text();
    bool html = false;
    ASSERT_TRUE(ReadEMailHtmlBody(file, "Plain body", html));
    EXPECT_TRUE(html) << "the body was not made HTML";
}

namespace {

// The number stored under a key of KV.INI, or a text that says it is missing.
std::string IniNumber(const std::string& ini, const std::string& key)
{
    const size_t at = ini.find("\n" + key + "=");
    if (at == std::string::npos)
        return "<no " + key + ">";
    const size_t start = at + key.size() + 2;
    return ini.substr(start, ini.find_first_of("\r\n", start) - start);
}

} // namespace

// A topic made current widens the selector to the topics' width, but the split the user set is
// what is stored as SelectorWidth at the close, not that width.
TEST(ProgramNewUser, ATopicsSelectorWidthIsNotStoredAsTheUsersSplit)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newuserwidth-");
    ASSERT_TRUE(run.Start() && run.Close());
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendTopicToFile(file, "Plans", {{"Step", "First step"}}));
    WriteSettings(run);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    ClickLine(run, 1);
    WaitForQuiet(run.pid);
    EXPECT_TRUE(run.Close()) << "the program did not end cleanly: " << run.folders.errors.Text();
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    const std::string stored = IniNumber(ini, "SelectorWidth");
    EXPECT_EQ(stored, IniNumber(ini, "StillSelectorWidth")) << ini;
    EXPECT_NE(stored, IniNumber(ini, "LongSelectorWidth")) << ini;
}
