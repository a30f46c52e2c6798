// Quick text in the running program, driven by real X input: the phrases of the settings file
// complete a word typed in a note, through the popup list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {



// Adds a line to section Misc of the settings file the program wrote.
bool AddMiscSetting(const std::filesystem::path& ini, const std::string& line)
{
    std::string text;
    if (std::ifstream file{ini, std::ios::binary})
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const size_t misc = text.find("[Misc]\r\n");
    if (misc == std::string::npos)
        text += "[Misc]\r\n" + line + "\r\n";
    else
        text.insert(misc + 8, line + "\r\n");
    return bool(std::ofstream(ini, std::ios::binary) << text);
}

} // namespace

TEST(ProgramQuickText, AltShiftEndInANoteOffersThePhrasesAndEnterPutsTheChosenOneIn)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-quicktext-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    ASSERT_TRUE(AppendNoteToFile(file, "Letter", "Dear all"));
    ASSERT_TRUE(AddMiscSetting(run.folders.Data() / "KV.INI", "QuickText=<Regards\\r\\nregarding\\r\\nSee you>"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // The note from the selector; a click in the workspace below its text puts the caret there.
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo(at(attributes.width * 5 / 8, attributes.height / 2) + " click 1"));
    EXPECT_TRUE(RunXDo("type --delay 40 ' reg'"));
    EXPECT_TRUE(RunXDo("key alt+shift+End"));
    const Window popup = run.WaitFor("Quick Text", std::chrono::seconds(5));
    ASSERT_NE(popup, 0u) << "two phrases begin with reg";
    SaveWindowShot("KV_SHOT_QUICK_TEXT", run.window);
    // The list has the keyboard: a letter narrows it, Down picks the second of "regarding",
    // "Regards", Enter puts it in place of the typed word.
    EXPECT_TRUE(RunXDo("type a"));
    EXPECT_TRUE(RunXDo("key Down Return"));
    WaitForQuiet();
    EXPECT_EQ(FindWindow(run.display, DefaultRootWindow(run.display), "Quick Text", run.pid), 0u);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    const std::string text = ReadNoteText(file, "Letter");
    EXPECT_NE(text.find(" Regards"), std::string::npos) << text;
    EXPECT_EQ(text.find("rega"), std::string::npos) << "the typed letters gave way: " << text;
}
