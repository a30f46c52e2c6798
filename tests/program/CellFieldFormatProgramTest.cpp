// A form made beforehand with two list fields and a note: the dropped lists twelve lines high at
// most, a list field's font set through the format bar's boxes, the note changed into a list
// field of its lines through the menus; saved on closing and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "foundation/ColorPalette.h"

using namespace program_test;

namespace {

std::vector<std::string> Values(int count)
{
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back("Value " + std::to_string(100 + i).substr(1));
    return out;
}

// The height of the tallest dropped list of the program, after a click that drops it.
int DroppedHeight(const CProgramSession& run, const char* shot)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    int height = 0;
    WaitForState([&] { return (height = TallestPopup(display, run.pid)) > 0; }, std::chrono::seconds(2));
    WaitForQuiet(run.pid);
    height = TallestPopup(display, run.pid);
    const std::vector<Window> popups = OpenPopups(display, run.pid);
    if (!popups.empty())
        SaveWindowPicture(shot, display, popups.front());
    XCloseDisplay(display);
    return height;
}

// Waits until the program shows count menus or lists at once.
bool WaitForPopups(const CProgramSession& run, size_t count)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool shown =
        WaitForState([&] { return OpenPopups(display, run.pid).size() >= count; }, std::chrono::seconds(5));
    XCloseDisplay(display);
    return shown;
}

} // namespace

TEST(ProgramCellFields, FontBoxesDroppedListAndANoteChangedIntoAList)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-cellformat-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    ASSERT_TRUE(AppendFormOfListsAndNotesToFile(file, "Shapes", {{"Many", Values(15)}, {"Few", Values(3)}},
                                                {{"Sizes", "a\rb"}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    SaveWindowShot("KV_SHOT_CFF_START", run.window);
    XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 60 99 click 1");
    SaveWindowShot("KV_SHOT_CFF_FORM", run.window);

    // Each list dropped by its button and closed by it again, so that it stays in edit mode
    // (the format bar then pushes the form 36 pixels down).
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 689 113 click 1"));
    const int few = DroppedHeight(run, "KV_SHOT_CFF_FEW");
    EXPECT_TRUE(XDo("mousemove --window " + w + " 689 149 click 1"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "the button closes the list";
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 473 149 click 1"));
    const int many = DroppedHeight(run, "KV_SHOT_CFF_MANY");
    EXPECT_TRUE(XDo("mousemove --window " + w + " 473 149 click 1"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "the button closes the list";
    SaveWindowShot("KV_SHOT_CFF_EDIT", run.window);
    ASSERT_GT(few, 2) << "the short list did not drop";
    // One border above and below the entries; twelve of fifteen entries, three of three.
    EXPECT_EQ(many - 2, 4 * (few - 2)) << "few " << few << ", many " << many;

    // The format bar's boxes: 20 points, then a face, each ended by Return.
    XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 640 89 click 1");
    EXPECT_TRUE(RunXDo("key ctrl+a type --delay 40 20"));
    XDoUntilRedrawn(run.display, run.window, "key Return");
    XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 500 89 click 1");
    EXPECT_TRUE(RunXDo("key ctrl+a type --delay 40 'Liberation Mono'"));
    XDoUntilRedrawn(run.display, run.window, "key Return");
    SaveWindowShot("KV_SHOT_CFF_FONT", run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 473 149 click 1"));
    EXPECT_GT(DroppedHeight(run, "KV_SHOT_CFF_FONT_DROPPED"), many) << "twelve lines of the larger font";
    EXPECT_TRUE(XDo("mousemove --window " + w + " 473 149 click 1"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "the button closes the list";

    // The note made a list field: Selector | Change Into | Field | List, the fifth entry of that
    // menu after Text, Number, Date and Currency, which a note may take too.
    XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 800 260 click 1");
    SaveWindowShot("KV_SHOT_CFF_NOTE", run.window);
    const std::size_t note = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(RunXDo("key alt+l"));
    ASSERT_TRUE(WaitForPopups(run, 1)) << "the Selector menu did not open";
    EXPECT_TRUE(RunXDo("key c"));
    ASSERT_TRUE(WaitForPopups(run, 2)) << "Change Into did not open";
    EXPECT_TRUE(RunXDo("key l"));
    ASSERT_TRUE(WaitForPopups(run, 3)) << "Field did not open";
    WaitForQuiet();
    EXPECT_TRUE(XDo("key Down Down Down Down Return"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "Return ends the menus";
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, note)) << "the note is shown as a list";
    SaveWindowShot("KV_SHOT_CFF_CONVERTED", run.window);

    const bool closed = run.Close();
    ASSERT_TRUE(closed) << run.folders.errors.Text();
    std::vector<CCellFieldFile> fields;
    ASSERT_TRUE(ReadFormCellFields(file, "Shapes", fields));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].caption, "Many");
    EXPECT_EQ(fields[0].face, "Liberation Mono");
    EXPECT_LT(fields[0].fontHeight, -20) << "20 points are more than 20 pixels at any screen resolution";
    EXPECT_NE(fields[1].face, "Liberation Mono") << "the other list keeps its font";
    EXPECT_EQ(fields[2].typeName, "List Field") << "the note became a list";
    EXPECT_EQ(fields[2].caption, "Sizes");
    EXPECT_EQ(fields[2].values, (std::vector<std::string>{"a", "b"}));
}

// A colour picked in the item toolbar's palette while a list field is edited becomes the list's
// text colour; the check box of another field keeps its own.
TEST(ProgramCellFields, PaletteColourPickedOnTheItemToolbarColoursTheList)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-cellpalette-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    ASSERT_TRUE(AppendFormOfListsAndNotesToFile(file, "Shapes", {{"Many", Values(3)}, {"Few", Values(3)}}, {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 60 99 click 1");
    // The first list's button drops its list and closes it again: the list stays in edit mode
    // and the item toolbar above pushes the form 36 pixels down.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 472 113 click 1"));
    EXPECT_GT(DroppedHeight(run, "KV_SHOT_CFP_DROPPED"), 2) << "the list did not drop";
    EXPECT_TRUE(XDo("mousemove --window " + w + " 472 149 click 1"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "the button closes the list";
    SaveWindowShot("KV_SHOT_CFP_EDIT", run.window);
    // The palette's lower row, third cell: palette colour 10.
    XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 776 88 click 1");
    SaveWindowShot("KV_SHOT_CFP_COLOURED", run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 472 149 click 1"));
    DroppedHeight(run, "KV_SHOT_CFP_COLOURED_LIST");
    EXPECT_TRUE(XDo("mousemove --window " + w + " 472 149 click 1"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "the button closes the list";

    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    std::vector<CCellFieldFile> fields;
    ASSERT_TRUE(ReadFormCellFields(file, "Shapes", fields));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].textColor, uint32_t(COLORREF(GetPaletteColor(10))));
    EXPECT_NE(fields[1].textColor, uint32_t(COLORREF(GetPaletteColor(10)))) << "the other list keeps its colour";
}
