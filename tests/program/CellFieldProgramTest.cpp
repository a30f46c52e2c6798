// A form given list fields and a check box through the menus of the running program: values
// added, renamed in place and given a default in the values editor, a value chosen from the
// dropped list by keys, the box clicked, Esc, Undo, a second list fed from a database by Lookup
// data; saved on closing and read back after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFixtureFiles.h"
#include "ProgramDriver.h"

using namespace program_test;

namespace {

// A new field's window stands first in the workspace, where the first list stood.
constexpr int kSecondListX = 350;

// The window of the program with the caption, 0 when it does not appear.
Window WaitForDialog(const CProgramSession& run, const std::string& caption)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const Window window = WaitForWindow(display, caption, run.pid, std::chrono::seconds(10));
    XCloseDisplay(display);
    return window;
}

} // namespace

TEST(ProgramCellFields, ListAndCheckBoxFieldsAreEditedSavedAndReadBack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-cellfields-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    const bool closed = run.Close();
    ASSERT_TRUE(closed) << run.folders.errors.Text();
    ASSERT_TRUE(AppendDatabaseToFile(file, "Colours", "Name", {"Red", "Green", "Blue"}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // Insert | Form, captioned "Order".
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet();
    std::size_t before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "m"}));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the form's line and its caption edit show";
    EXPECT_TRUE(RunXDo("type --delay 40 Order"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    // Insert | Field | List; the field's window is the one in the workspace.
    before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "i", "l"}));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the list field shows";
    SaveWindowShot("KV_SHOT_CF_LIST", run.window);

    // Edit Values from the field's context menu.
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + w + " 350 150 click 3"));
    EXPECT_TRUE(RunXDo("key v"));
    Window editor = WaitForDialog(run, "Edit Combo values");
    ASSERT_NE(editor, 0u) << "the values editor did not open";
    WaitForQuiet();
    // Three values added (in sorted place), each typed in place once its line's edit shows.
    for (const char* value : {"Small", "Large", "Medium"}) {
        EXPECT_TRUE(XDoUntilRedrawn(run.display, editor, "key alt+a")) << "the new value's edit shows";
        EXPECT_TRUE(RunXDo(std::string("type --delay 40 ") + value));
        EXPECT_TRUE(XDoUntilRedrawn(run.display, editor, "key Return")) << "the value is taken";
    }
    // "Medium" (the line added last, selected) renamed in place; the default set on it.
    EXPECT_TRUE(XDoUntilRedrawn(run.display, editor, "key Return")) << "the rename edit shows";
    EXPECT_TRUE(RunXDo("key ctrl+a type --delay 40 Mid"));
    EXPECT_TRUE(XDoUntilRedrawn(run.display, editor, "key Return")) << "the new name is taken";
    XDoUntilRedrawn(run.display, editor, "mousemove --window " + std::to_string(editor) + " 325 176 click 1");
    SaveWindowShot("KV_SHOT_CF_EDITOR", editor);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(editor) + " 161 292 click 1"));
    EXPECT_TRUE(WaitForWindowGone(run.display, editor)) << "OK closes the editor";

    // The dropped list: Down twice from the first entry, Return.
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + w + " 350 150 click 1")) << "the list drops";
    {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const std::vector<Window> popups = OpenPopups(display, run.pid);
        if (!popups.empty())
            SaveWindowPicture("KV_SHOT_CF_DROPPED", display, popups.front());
        XCloseDisplay(display);
    }
    EXPECT_TRUE(XDo("key Escape"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "Esc closes the dropped list";
    EXPECT_TRUE(RunXDo("key Down"));
    EXPECT_TRUE(RunXDo("key Down"));
    SaveWindowShot("KV_SHOT_CF_CHOSEN", run.window);

    // Insert | Field | Check.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 70 117 click 1"));
    before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "i", "h"}));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the check box field shows";
    SaveWindowShot("KV_SHOT_CF_CHECK", run.window);
    // The box clicked, Esc, Undo: unchecked again, and the field stays.
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 436 149 click 1"))
        << "the box shows its tick";
    SaveWindowShot("KV_SHOT_CF_CLICKED", run.window);
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, "key ctrl+z")) << "Undo takes the tick away";
    SaveWindowShot("KV_SHOT_CF_UNDONE", run.window);
    // A second list whose values come from the database's column: Lookup data.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 70 117 click 1"));
    before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "i", "l"}));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the second list field shows";
    SaveWindowShot("KV_SHOT_CF_SECOND", run.window);
    EXPECT_TRUE(XDoUntilPopup(run, "mousemove --window " + w + " " + std::to_string(kSecondListX) + " 150 click 3"));
    EXPECT_TRUE(RunXDo("key v"));
    editor = WaitForDialog(run, "Edit Combo values");
    ASSERT_NE(editor, 0u) << "the values editor did not open for the second list";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(editor) + " 62 292 click 1"));
    const Window lookup = WaitForDialog(run, "Select lookup field");
    ASSERT_NE(lookup, 0u) << "the lookup selection did not open";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CF_LOOKUP", lookup);
    const std::string l = std::to_string(lookup);
    EXPECT_TRUE(XDoUntilRedrawn(run.display, lookup, "mousemove --window " + l + " 30 87 click 1"))
        << "the database is chosen";
    EXPECT_TRUE(XDoUntilRedrawn(run.display, lookup, "mousemove --window " + l + " 50 245 click 1"))
        << "the column is chosen";
    SaveWindowShot("KV_SHOT_CF_LOOKUP_CHOSEN", lookup);
    EXPECT_TRUE(RunXDo("mousemove --window " + l + " 632 376 click 1"));
    EXPECT_TRUE(WaitForWindowGone(run.display, lookup)) << "OK closes the lookup";
    SaveWindowShot("KV_SHOT_CF_EDITOR_LOOKUP", editor);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(editor) + " 161 292 click 1"));
    EXPECT_TRUE(WaitForWindowGone(run.display, editor)) << "OK closes the editor";
    // Closing saves; the restart finds everything back.
    const bool ended = run.Close();
    ASSERT_TRUE(ended) << run.folders.errors.Text();
    std::vector<CCellFieldFile> fields;
    ASSERT_TRUE(ReadFormCellFields(file, "Order", fields));
    ASSERT_EQ(fields.size(), 3u);
    const CCellFieldFile* list = nullptr;
    const CCellFieldFile* box = nullptr;
    const CCellFieldFile* looked = nullptr;
    for (const CCellFieldFile& f : fields) {
        if (f.typeName == "CheckBox Field")
            box = &f;
        else if (f.values.size() == 3 && f.values[0] == "Red")
            looked = &f;
        else if (f.typeName == "List Field")
            list = &f;
    }
    ASSERT_TRUE(list && box && looked);
    EXPECT_EQ(looked->values, (std::vector<std::string>{"Red", "Green", "Blue"})) << "the column's cells";
    EXPECT_EQ(list->values, (std::vector<std::string>{"Large", "Mid", "Small"}));
    EXPECT_EQ(list->chosen, 1) << "Mid, chosen by keys";
    EXPECT_EQ(box->typeName, "CheckBox Field");
    EXPECT_FALSE(box->checked) << "the click was undone";

    ASSERT_TRUE(run.Start()) << "the main window did not appear after the restart";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CF_RESTART", run.window);
    ASSERT_TRUE(run.Close());
    std::vector<CCellFieldFile> again;
    ASSERT_TRUE(ReadFormCellFields(file, "Order", again));
    ASSERT_EQ(again.size(), 3u);
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].typeName, fields[i].typeName);
        EXPECT_EQ(again[i].values, fields[i].values);
        EXPECT_EQ(again[i].chosen, fields[i].chosen);
        EXPECT_EQ(again[i].checked, fields[i].checked);
    }
}
