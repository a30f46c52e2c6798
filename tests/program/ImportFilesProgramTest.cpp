// File | Import | File... and "Advanced..." in the running program, driven by real X input: the
// import-files dialog opens on the remembered folder, a mask is typed and searched, Select All
// and "Import selected files" make one note a found file, in the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// Clicks a point of a window given from its right and bottom edges when negative.
bool ClickIn(CProgramSession& run, Window window, int x, int y)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(run.display, window, &attributes))
        return false;
    if (x < 0)
        x += attributes.width;
    if (y < 0)
        y += attributes.height;
    const bool clicked = RunXDo("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                                std::to_string(y) + " click 1");
    WaitForQuiet(run.pid);
    return clicked;
}

} // namespace

TEST(ProgramImportFiles, AdvancedFindsFilesByAMaskAndImportsTheChosenOnes)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-importfiles-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::filesystem::path in = run.folders.Base() / "found";
    std::filesystem::create_directories(in / "sub");
    std::ofstream(in / "alpha.txt", std::ios::binary) << "first text";
    std::ofstream(in / "sub" / "beta.TXT", std::ios::binary) << "second text";
    std::ofstream(in / "gamma.rtf", std::ios::binary) << "{\\rtf1 not wanted}";
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[Presentation]\r\nImportDlgDir=" << in.string()
        << "/\r\nImportDlgProcessSubdirs=1\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i", "f"}));
    const Window chooser = run.WaitFor("Import");
    ASSERT_NE(chooser, 0u) << "no file dialog";
    WaitForFocusIn(run.display, chooser, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_FILES_CHOOSER", chooser);
    EXPECT_TRUE(RunXDo("key alt+a")); // "&Advanced..."
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));

    const Window dialog = run.WaitFor("Import Files");
    ASSERT_NE(dialog, 0u) << "no import-files dialog";
    WaitForFocusIn(run.display, dialog, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_FILES_OPEN", dialog);
    // The mask field is next after the tree; Return there is the Search button. A key in the tree
    // starts the search again, which fills the mask list anew: its text is selected after that.
    EXPECT_TRUE(RunXDo("key Tab"));
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 30 '*.txt'"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_FILES_FOUND", dialog);
    EXPECT_TRUE(ClickIn(run, dialog, 40, -18)); // Select All, at the bottom left
    SaveWindowShot("KV_SHOT_IMPORT_FILES_SELECTED", dialog);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, dialog, &attributes));
    EXPECT_TRUE(ClickIn(run, dialog, attributes.width / 2, -18)); // "Import selected files"
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_FILES_DONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    std::vector<std::string> captions;
    for (const CTopLevelItem& item : items)
        captions.push_back(item.caption);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "alpha.txt"), captions.end())
        << ::testing::PrintToString(captions);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "beta.TXT"), captions.end())
        << ::testing::PrintToString(captions);
    EXPECT_EQ(std::find(captions.begin(), captions.end(), "gamma.rtf"), captions.end());
    EXPECT_EQ(ReadNoteText(file, "alpha.txt").rfind("first text", 0), 0u);
    // The mask went to the head of the history kept in "Presentation".
    std::ifstream ini(run.folders.Data() / "KV.INI", std::ios::binary);
    const std::string settings((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    const size_t section = settings.find("[Presentation]");
    ASSERT_NE(section, std::string::npos) << settings;
    const std::string presentation = settings.substr(section, settings.find("\n[", section + 1) - section);
    EXPECT_NE(presentation.find("ImportDlgMasks=*.txt~"), std::string::npos) << presentation;
    EXPECT_NE(presentation.find("ImportDlgDir=<" + in.string() + "/>"), std::string::npos) << presentation;
}
