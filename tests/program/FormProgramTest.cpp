// A form and its fields made by the menus of the running program and typed into by real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramForms, FourFieldsInsertedByMenuAreTypedTabbedSavedAndBackAfterARestart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-form-");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    const auto at = [&w](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " +
                                                std::to_string(y); };

    // Insert, "More" (up from the first entry wraps to it), then Insert, Form, named Order.
    EXPECT_TRUE(RunXDo(at(400, 300) + " key alt+i"));
    EXPECT_TRUE(RunXDo("key Up Return"));
    EXPECT_TRUE(RunXDo(at(400, 300) + " key alt+i"));
    EXPECT_TRUE(RunXDo("key m"));
    EXPECT_TRUE(RunXDo("type Order"));
    EXPECT_TRUE(RunXDo("key Return"));

    // Lines: the root, Order. The form's right-click menu, "&Insert Field", a kind by its letter;
    // each new field is shown at the top of the form.
    for (const char* kind : {"t", "n", "d", "c"}) {
        EXPECT_TRUE(RunXDo(at(70, 99) + " click 3"));
        ASSERT_FALSE(OpenPopups(run.display, run.pid).empty()) << "the right click opens the form's menu";
        EXPECT_TRUE(RunXDo("key Down Right"));
        if (std::string(kind) == "t")
            for (Window menu : OpenPopups(run.display, run.pid))
                SaveWindowShot("KV_SHOT_FIELD_MENU", menu);
        EXPECT_TRUE(RunXDo(std::string("key ") + kind));
        EXPECT_TRUE(OpenPopups(run.display, run.pid).empty());
    }

    // The top field (currency) chosen after the form (a click on the current line would edit its
    // caption); the first Return opens the caption, the second goes on to the field's text.
    EXPECT_TRUE(RunXDo(at(70, 99) + " click 1"));
    EXPECT_TRUE(RunXDo(at(70, 117) + " click 1"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key Return"));
    // Typed before the "0.00" a new currency field holds; Tab moves down to the date field.
    EXPECT_TRUE(RunXDo("type 12"));
    EXPECT_TRUE(RunXDo("key Tab"));
    EXPECT_TRUE(RunXDo("type 3/14/2025"));
    // Enter in a date field opens the date dialog on the typed date; OK keeps it.
    EXPECT_TRUE(RunXDo("key Return"));
    const Window dialog = run.WaitFor("Select date", std::chrono::seconds(10));
    EXPECT_NE(dialog, 0u) << "Enter in the date field opens the date dialog";
    SaveWindowShot("KV_SHOT_DATE", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key Tab"));
    EXPECT_TRUE(RunXDo("type 42"));
    EXPECT_TRUE(RunXDo("key Tab"));
    EXPECT_TRUE(RunXDo("type Ann"));
    SaveWindowShot("KV_SHOT_FORM", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly (it saves on closing)";

    ASSERT_TRUE(run.Start()) << "the main window did not appear the second time";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_RESTARTED", run.window);
    ASSERT_TRUE(run.Close());

    // First shown first; a number comes back as its value's text, the date as the dialog wrote
    // it (the short form of the default settings).
    std::vector<CFormFieldValue> fields;
    ASSERT_TRUE(ReadFormFields((run.folders.Data() / "Overview.kvb").string(), "Order", fields));
    ASSERT_EQ(fields.size(), 4u);
    const std::vector<std::pair<int, std::string>> expected{{25, "120"}, {12, "03/14/25"}, {11, "42"}, {10, "Ann"}};
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].typeCode, expected[i].first) << i;
        EXPECT_EQ(fields[i].text, expected[i].second) << i;
    }
}
