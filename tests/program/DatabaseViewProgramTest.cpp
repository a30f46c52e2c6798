// A database browsed in the Selector and its view by real X input: fields and records by menu,
// values typed into the column windows, the record and field views switched by the Selector's
// icons, the records sorted through the sort dialog, the databases alone shown by View by type, a
// record found by the Search dialog; the saved file tells what was done.
#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr uint32_t kFilterMark = 1u << 4; // the layout bit of an item the filter shows
// The "Databases" box in the View by type dialog.
constexpr int kDatabasesBoxX = 392;
constexpr int kDatabasesBoxY = 41;

// The date in the short form of the user's locale.
std::string ShortDate(std::time_t time)
{
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!locale)
        locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    std::tm local{};
    localtime_r(&time, &local);
    char text[64] = "";
    strftime_l(text, sizeof text, nl_langinfo_l(D_FMT, locale), &local, locale);
    freelocale(locale);
    return text;
}

std::string At(Window window, int x, int y)
{
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y);
}

// From a started program: Insert > Database by keys, named `caption`, its field's column window
// opened (Ctrl+Shift+X, shown to `shot` when one is named), and a new record (Ctrl+Shift+R) typed
// for each of `values`; the last value's column window is still open.
void TypeDatabaseOfValues(CProgramSession& run, const std::string& caption, const std::vector<std::string>& values,
                          const char* shot = nullptr)
{
    EXPECT_TRUE(RunXDo(At(run.window, 60, 100) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d"}, true));
    std::size_t before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(XDo("key d"));
    EXPECT_TRUE(WaitForNoPopup(run));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the database's line shows";
    EXPECT_TRUE(RunXDo("type --delay 40 " + caption));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+shift+x"));
    WaitForQuiet();
    if (shot)
        SaveWindowShot(shot, run.window);
    for (const std::string& value : values) {
        EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
        WaitForQuiet();
        EXPECT_TRUE(RunXDo("type --delay 40 " + value));
        WaitForQuiet();
    }
}

} // namespace

TEST(ProgramDatabaseView, ValuesTypedIntoColumnWindowsAreSortedThroughTheSortDialog)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-view-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    TypeDatabaseOfValues(run, "Contacts", {"Carol", "alice", "Bob"}, "KV_SHOT_DBVIEW_FIELD");
    // Leaving the column window stores the last value.
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBVIEW_RECORDS", run.window);

    // The database line's second icon switches between the record and the field view.
    EXPECT_TRUE(RunXDo(At(run.window, 36, 99) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBVIEW_FIELDS", run.window);
    Pause(800); // two clicks in a row would be a double click
    EXPECT_TRUE(RunXDo(At(run.window, 36, 99) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBVIEW_RECORDS2", run.window);

    // Tools | Sort... on the database, current since its icon was clicked: Descending.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "t"}));
    const Window dialog = run.WaitFor("Sort Database");
    ASSERT_NE(dialog, 0u) << "the sort command opens the sort dialog";
    SaveWindowShot("KV_SHOT_DBVIEW_DIALOG", dialog);
    EXPECT_TRUE(RunXDo("key alt+d"));
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBVIEW_SORTED", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    EXPECT_EQ(databases[0].caption, "Contacts");
    std::vector<std::string> names;
    for (const auto& row : databases[0].rows)
        names.push_back(row.empty() ? std::string() : row[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"Carol", "Bob", "alice"})) << "typed, stored and sorted descending";
}

TEST(ProgramDatabaseView, DateAndCurrencyCellsTakeTheirKeys)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-keys-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    EXPECT_TRUE(RunXDo(At(run.window, 60, 100) + " click 1"));
    WaitForQuiet();
    std::size_t before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d", "d"}));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the database's line shows";
    EXPECT_TRUE(RunXDo("type --delay 40 Orders"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    // Insert | Field | Date, then Insert | Field | Currency.
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "i", "d"}));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "i", "c"}));
    EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBKEYS_RECORD", run.window);
    // The date column's window is on the right (the column made first), the currency one on the left.
    EXPECT_TRUE(RunXDo(At(run.window, 560, 190) + " click 1"));
    WaitForQuiet();
    const std::time_t spaceAt = std::time(nullptr);
    EXPECT_TRUE(RunXDo("key space"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo(At(run.window, 360, 190) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("type --delay 60 12.3456"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBKEYS_TYPED", run.window);
    // Enter in the date cell offers the date dialog; Cancel keeps the date.
    EXPECT_TRUE(RunXDo(At(run.window, 560, 190) + " click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Return"));
    const Window dialog = run.WaitFor("Select date", std::chrono::seconds(10));
    EXPECT_NE(dialog, 0u) << "Enter in a date cell opens the date dialog";
    SaveWindowShot("KV_SHOT_DBKEYS_DATE", dialog);
    EXPECT_TRUE(RunXDo("key Escape"));
    if (dialog)
        EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    ASSERT_EQ(databases[0].rows.size(), 1u);
    // Space wrote today in the user's short date form, the locale's (in C mm/dd/yy): the day it
    // was pressed or, past midnight, the next.
    ASSERT_EQ(databases[0].rows[0].size(), 2u);
    EXPECT_EQ(databases[0].rows[0][0], "12.34") << "two decimals in the currency cell";
    const std::string written = databases[0].rows[0][1];
    EXPECT_TRUE(written == ShortDate(spaceAt) || written == ShortDate(std::time(nullptr)))
        << "Space wrote \"" << written << "\", not today as " << ShortDate(spaceAt);
}

TEST(ProgramDatabaseView, ViewByTypeDatabasesShowsTheDatabaseAndNotTheNotes)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-filter-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();

    // Lines: the root, Beta, Alpha. A database with one record goes in below Beta.
    EXPECT_TRUE(RunXDo(At(run.window, 60, 100) + " click 1"));
    WaitForQuiet();
    std::size_t before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d", "d"}));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the database's line shows";
    EXPECT_TRUE(RunXDo("type --delay 40 Suppliers"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+shift+x"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("type --delay 40 Dana"));
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();

    // View, By Type...: only Databases (the box has no mnemonic: it is clicked).
    EXPECT_TRUE(RunXDo(At(run.window, 400, 300) + " key alt+v"));
    EXPECT_TRUE(RunXDo("key b"));
    const Window dialog = run.WaitFor("View by type", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "the View by type dialog did not open";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo(At(dialog, kDatabasesBoxX, kDatabasesBoxY) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBFILTER_DIALOG", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBFILTER_SHOWN", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    std::vector<std::string> marked;
    for (const CTopLevelItem& item : items)
        if (item.layoutFlags & kFilterMark)
            marked.push_back(item.caption);
    EXPECT_EQ(marked, std::vector<std::string>{"Suppliers"}) << "the filter shows the database alone";
}

TEST(ProgramDatabaseView, ASearchMakesTheFoundRecordCurrent)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-search-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    EXPECT_TRUE(RunXDo(At(run.window, 60, 100) + " click 1"));
    WaitForQuiet();
    std::size_t before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d", "d"}));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the database's line shows";
    EXPECT_TRUE(RunXDo("type --delay 40 Staff"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+shift+x"));
    WaitForQuiet();
    for (const char* name : {"Dana", "Erin", "Finn"}) {
        EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
        WaitForQuiet();
        EXPECT_TRUE(RunXDo(std::string("type --delay 40 ") + name));
        WaitForQuiet();
    }
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();

    // F5, a name, Return: the filter shows the database and its column window the record found.
    EXPECT_TRUE(RunXDo(At(run.window, 600, 400) + " key F5"));
    const Window dialog = run.WaitFor("Search");
    ASSERT_NE(dialog, 0u) << "F5 opens the Search dialog";
    EXPECT_TRUE(RunXDo("type --delay 120 Erin"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBSEARCH_FOUND", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    const auto& rows = databases[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    int erin = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty() && rows[i][0] == "Erin")
            erin = int(i) + 1;
    ASSERT_NE(erin, 0) << "the typed names were stored";
    EXPECT_EQ(databases[0].currentRow, erin) << "the record found became current";
}

// A check-box column shows its cell in a check-box window: clicked, the mark is stored in the
// record; the next record shows its own, clear mark in the same window.
TEST(ProgramDatabaseView, ACheckBoxColumnIsEditedInACheckBoxWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-check-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    EXPECT_TRUE(RunXDo(At(run.window, 60, 100) + " click 1"));
    WaitForQuiet();
    std::size_t before = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "d", "d"}));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the database's line shows";
    EXPECT_TRUE(RunXDo("type --delay 40 Tasks"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    // Insert | Field | Check, then two records.
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "i", "h"}));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
    WaitForQuiet();
    XDoUntilRedrawn(run.display, run.window, "key Escape key ctrl+shift+r");
    SaveWindowShot("KV_SHOT_DBCHECK_RECORD", run.window);
    // The column's window at the top left of the workspace holds the box, three units wide.
    EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, At(run.window, 301, 177) + " click 1")) << "the box is ticked";
    SaveWindowShot("KV_SHOT_DBCHECK_CHECKED", run.window);
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    ASSERT_EQ(databases[0].rows.size(), 2u);
    EXPECT_NE(databases[0].rows[0], databases[0].rows[1]) << "one record checked, the other not";
}

// A list column shows its cell in a list window: an entry chosen from the dropped list by keys is
// stored in the current record only (the empty first entry, then Red and Green).
TEST(ProgramDatabaseView, AListColumnIsChosenFromInAListWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-list-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    ASSERT_TRUE(AppendListDatabaseToFile(file, "Paint", "Colour", {"Red", "Green", "Blue"}, 2));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    // The first record's line, then Escape ends the caption editing the click starts (its editor
    // opens over the line once the double-click time has passed).
    const auto recordLine = [&] { return WindowPixelSum(run.display, run.window, 50, 109, 150, 16); };
    const std::size_t line = recordLine();
    EXPECT_TRUE(RunXDo(At(run.window, 60, 117) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return recordLine() != line; })) << "the caption editor did not open";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBLIST_RECORD", run.window);
    // The list window's button drops the values below the empty first entry.
    EXPECT_TRUE(XDoUntilPopup(run, At(run.window, 472, 113) + " click 1")) << "the list drops";
    SaveWindowShot("KV_SHOT_DBLIST_DROPPED", run.window);
    EXPECT_TRUE(RunXDo("key Down"));
    EXPECT_TRUE(RunXDo("key Down"));
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "Return takes the value and closes the list";
    SaveWindowShot("KV_SHOT_DBLIST_CHOSEN", run.window);
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    ASSERT_EQ(databases[0].rows.size(), 2u);
    std::vector<std::string> chosen{databases[0].rows[0][0], databases[0].rows[1][0]};
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<std::string>{"", "Green"})) << "the current record alone takes the choice";
}

// Ctrl+Space in a column window offers the texts that occur at least LookUpRange times; the one
// chosen by keys with "As default" fills the cell and every new record after it.
TEST(ProgramDatabaseView, TheLookupListFillsTheCellAndTheDefault)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-database-lookup-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\nLookUpRange=2\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();

    TypeDatabaseOfValues(run, "Trips", {"Oslo", "Bergen", "Oslo", "Bergen", "Tromso"});
    EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
    WaitForQuiet();

    EXPECT_TRUE(RunXDo("key ctrl+space"));
    const Window dialog = run.WaitFor("Lookup Help", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "Ctrl+Space in the column window opens the lookup list";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBLOOKUP_DIALOG", dialog);
    // Bergen, the first entry, is selected: Down moves to Oslo (Tromso occurs once).
    EXPECT_TRUE(RunXDo("key Down"));
    EXPECT_TRUE(RunXDo("key alt+a"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_DBLOOKUP_CHOSEN", run.window);
    EXPECT_TRUE(RunXDo("key Escape key ctrl+shift+r"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    std::vector<std::string> towns;
    for (const auto& row : databases[0].rows)
        towns.push_back(row.empty() ? std::string() : row[0]);
    // Each new record went in above the current one: the last made is on top.
    EXPECT_EQ(towns, (std::vector<std::string>{"Oslo", "Oslo", "Tromso", "Bergen", "Oslo", "Bergen", "Oslo"}))
        << "the chosen text in its record, and as the default in the record made after";
}
