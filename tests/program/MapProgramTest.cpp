// The topic space map in the running program, opened from the Tools menu by real X input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {


// The visible windows whose name matches the pattern.
int CountWindows(const std::string& pattern)
{
    FILE* list = popen(("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null").c_str(), "r");
    if (!list)
        return -1;
    int count = 0;
    for (int c; (c = std::fgetc(list)) != EOF;)
        count += c == '\n';
    pclose(list);
    return count;
}

// Tools, Map... opens the map once; a second Map does nothing; the place it was moved to is
// kept in "Mapper" for the next run.
TEST(ProgramMap, ToolsMapOpensTheMapOnceAndItsPlaceIsKept)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-map-");
    const std::filesystem::path ini = run.folders.Data() / "KV.INI";
    // The Map entry shows from the Basic level on.
    std::ofstream(ini, std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 120 click 1"));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "m"}));
    const Window map = run.WaitFor("Map", std::chrono::seconds(10));
    ASSERT_NE(map, 0u) << "Tools, Map... opened no map";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_MAP", map);
    EXPECT_TRUE(RunXDo("windowmove " + std::to_string(map) + " 220 160"));
    WaitForQuiet();

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "m"}));
    WaitForQuiet();
    EXPECT_EQ(CountWindows("^Map$"), 1) << "a second Map does nothing";

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    const std::string settings = ReadText(ini);
    EXPECT_NE(settings.find("\nMapper=220,"), std::string::npos) << settings;
}

} // namespace
