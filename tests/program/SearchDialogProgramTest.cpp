// The Search dialog in the running program, by real X input: F5 opens it, the key is typed letter
// by letter, OK makes the found notes the filter and marks the hit in the shown note; Cancel
// leaves no filter and no marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// Bit 4 (value 16) of the layoutFlags that ReadTopLevelItems and ReadFormFields return; the tests
// take it as the sign that an item or field is in the filter.
constexpr uint32_t kFilterMark = 1u << 4;

// Returns the first item with this caption, or null when there is none. The pointer goes into the
// caller's vector, so it holds only while that vector lives and is not changed.
const CTopLevelItem* Item(const std::vector<CTopLevelItem>& items, const std::string& caption)
{
    for (const CTopLevelItem& item : items)
        if (item.caption == caption) return &item;
    return nullptr;
}

// The notes, then the program started on them.
bool StartWithFruit(CProgramSession& run, const std::string& file)
{
    // The first start and close come before the notes are appended, so the file is changed only
    // while the program is not running. A step that fails stops the chain and gives false. Only
    // Pie holds "quince", which gives the search one hit and two misses.
    return run.Start() && run.Close() && AppendNoteToFile(file, "Pear", "green pears only") &&
           AppendNoteToFile(file, "Banana", "yellow and long") &&
           AppendNoteToFile(file, "Pie", "a pie of zucchini and quince") && run.Start();
}

// Rows of the main window's right half holding a dark run of at least 25 pixels: a hit painted
// as selected text (letters alone never make such runs).
int MarkedRows(CProgramSession& run)
{
    XWindowAttributes attributes{};
    // -1 stands for a window that could not be read. It fails both the tests' comparison with 0
    // and their wait for 5 or more rows, so a failed capture never passes as "no marks".
    if (!XGetWindowAttributes(run.display, run.window, &attributes)) return -1;
    // The area starts at a third of the width and leaves margins at the other edges: a window of
    // 900 x 700 gives left 300, width 590 and height 490. XGetImage needs the rectangle to lie
    // inside the window.
    const int left = attributes.width / 3, top = 150, width = attributes.width - left - 10,
              height = attributes.height - top - 60;
    XImage* image = XGetImage(run.display, run.window, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return -1;
    int rows = 0;
    for (int y = 0; y < height; ++y) {
        // This run counts pixels and hides the session parameter of the same name until the end of
        // the loop body.
        int run = 0, longest = 0;
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Each colour channel must be below 40: 0x272727 (39 each) is dark, 0x282828 is not. A
            // saturated blue is not dark either.
            const bool dark = ((pixel >> 16) & 0xFF) < 40 && ((pixel >> 8) & 0xFF) < 40 && (pixel & 0xFF) < 40;
            run = dark ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // The pixels must be adjacent: two stretches of 24 with one light pixel between them do
        // not count.
        if (longest >= 25) ++rows;
    }
    XDestroyImage(image);
    return rows;
}

bool IsFiltered(const std::vector<CTopLevelItem>& items, const char* caption)
{
    const CTopLevelItem* item = Item(items, caption);
    // A caption that is not in the list gives false, just like an item without the mark.
    return item && (item->layoutFlags & kFilterMark);
}

} // namespace

TEST(ProgramSearchDialog, F5TypedKeyAndOkFilterTheFoundNoteAndMarkItsHit)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-search-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithFruit(run, file)) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    // The starting count is zero, so the rows found after the search come from its hit.
    EXPECT_EQ(MarkedRows(run), 0);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key F5"));
    const Window dialog = run.WaitFor("Search");
    ASSERT_NE(dialog, 0u) << "F5 opens the Search dialog";
    // No click comes first: the typing relies on the dialog opening with the focus in its search
    // text.
    EXPECT_TRUE(RunXDo("type --delay 120 quince"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_SEARCH", dialog);
    EXPECT_TRUE(RunXDo("key alt+m"));
    SaveWindowShot("KV_SHOT_SEARCH_MORE", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "Return closes the dialog";
    // The note with its hit is drawn a while after the dialog has gone.
    EXPECT_TRUE(WaitForState([&] { return MarkedRows(run) >= 5; }, std::chrono::seconds(20)))
        << "the hit in the shown note is marked";
    SaveWindowShot("KV_SHOT_SEARCH_FOUND", run.window);

    // The filter is read from the data file, so the program has to end before the file is opened.
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    EXPECT_TRUE(IsFiltered(items, "Pie")) << "the found note is in the filter";
    EXPECT_FALSE(IsFiltered(items, "Pear"));
    EXPECT_FALSE(IsFiltered(items, "Banana"));
}

TEST(ProgramSearchDialog, CancelLeavesNoFilterAndNoMarks)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-search-cancel-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithFruit(run, file)) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key F5"));
    const Window dialog = run.WaitFor("Search");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(RunXDo("type --delay 120 quince"));
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "the dialog closed";
    WaitForQuiet(run.pid);
    // Counted once after the quiet wait: waiting for a count of 0 would succeed at once and miss
    // marks drawn late.
    EXPECT_EQ(MarkedRows(run), 0) << "no hit is marked";
    ASSERT_TRUE(run.Close());
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    EXPECT_FALSE(IsFiltered(items, "Pie")) << "Cancel made no filter of the hits";
}

TEST(ProgramSearchDialog, AValueTypedInAFieldFiltersItsFormWithTheFields)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-search-form-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    // Only Town holds the typed "Bergen"; City has to be marked through its form.
    ASSERT_TRUE(AppendFormToFile(file, "Card", {{"City", "Oslo"}, {"Town", "Bergen"}}));
    ASSERT_TRUE(AppendNoteToFile(file, "Elsewhere", "no city here"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key F5"));
    const Window dialog = run.WaitFor("Search");
    ASSERT_NE(dialog, 0u) << "F5 opens the Search dialog";
    EXPECT_TRUE(RunXDo("type --delay 120 Bergen"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "Return closes the dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_SEARCH_FORM", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    EXPECT_TRUE(IsFiltered(items, "Card")) << "the form holding the value is in the filter";
    EXPECT_FALSE(IsFiltered(items, "Elsewhere"));
    std::vector<CFormFieldValue> fields;
    ASSERT_TRUE(ReadFormFields(file, "Card", fields));
    // The count is checked first, since the loop below would pass on an empty list without
    // checking anything.
    ASSERT_EQ(fields.size(), 2u);
    for (const CFormFieldValue& field : fields)
        EXPECT_TRUE(field.layoutFlags & kFilterMark) << field.caption << " is filtered with its form";
}
