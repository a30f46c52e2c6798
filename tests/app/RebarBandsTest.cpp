// Where a dragged rebar band lands, and the band table read back from the bands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RebarBands.h"

namespace {

// Bands written as "id" or "id/" (the slash: the band starts a new row).
std::vector<CRebarBandState> Bands(const std::vector<std::string>& names)
{
    std::vector<CRebarBandState> bands;
    // std::stoi stops at the first character that is not a digit, so "1200/" gives id 1200 and the
    // slash only sets newRow. The width of 300 is a filler: Names leaves it out.
    for (const std::string& name : names)
        bands.push_back({std::stoi(name), 300, name.back() == '/'});
    return bands;
}

std::vector<std::string> Names(const std::vector<CRebarBandState>& bands)
{
    std::vector<std::string> names;
    // Writes the bands back in the notation Bands reads, so a comparison covers order and row
    // starts but not widths.
    for (const CRebarBandState& band : bands)
        names.push_back(std::to_string(band.bandId) + (band.newRow ? "/" : ""));
    return names;
}

// Rows 30 high, 2 apart; bands of one row side by side, each as wide as the row shares out.
std::vector<CRebarRow> Rows(const std::vector<CRebarBandState>& bands, int width = 600)
{
    std::vector<std::vector<int>> members;
    for (int i = 0; i < static_cast<int>(bands.size()); ++i) {
        // The first band opens a row even without a slash; otherwise members.back() would be
        // called on an empty vector.
        if (i == 0 || bands[static_cast<std::size_t>(i)].newRow)
            members.emplace_back();
        members.back().push_back(i);
    }
    std::vector<CRebarRow> rows;
    int top = 0;
    for (const std::vector<int>& inRow : members) {
        CRebarRow row{top, top + 30, inRow, {}, {}};
        // Integer division: three bands in a row 600 wide get 200 each and span 0-200, 200-400 and
        // 400-600; two get 300 each.
        const int share = width / static_cast<int>(inRow.size());
        for (std::size_t k = 0; k < inRow.size(); ++k) {
            row.lefts.push_back(static_cast<int>(k) * share);
            row.rights.push_back(static_cast<int>(k + 1) * share);
        }
        rows.push_back(row);
        // 30 of height plus the gap of 2, so rows span 0-30, 32-62 and 64-94.
        top += 32;
    }
    return rows;
}

TEST(RebarBands, ADroppedBandTakesItsNewPlaceAndTheOthersKeepTheirRows)
{
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int from, x, y;
        bool changed;
        std::vector<std::string> after;
    };
    // The y values follow from Rows: 200 and 100 lie below every row, -5 above the first, 10 in
    // the first row and 40 in the second. In a row with one band the middle is at 300, so x = 500
    // drops after that band and x = 20 before it. In the last case 1548 lands in the left half of
    // 1526 (0-300), becomes the row's start and takes over the slash.
    const Case cases[] = {
        {"first below the last row", {"1162", "1200/", "1201/"}, 0, 10, 200, true, {"1200", "1201/", "1162/"}},
        {"last above the first row", {"1162", "1200/", "1201/"}, 2, 10, -5, true, {"1201", "1162/", "1200/"}},
        {"into the row before, right half", {"1162", "1200/", "1201/"}, 1, 500, 10, true, {"1162", "1200", "1201/"}},
        {"into the row before, left half", {"1162", "1200/", "1201/"}, 1, 20, 10, true, {"1200", "1162", "1201/"}},
        {"alone in its own row", {"1162", "1200/", "1201/"}, 1, 20, 40, false, {"1162", "1200/", "1201/"}},
        {"out of a shared row to a new last row", {"1162", "1526", "1200/"}, 1, 10, 100, true, {"1162", "1200/", "1526/"}},
        {"the row's first out: the next starts it", {"1162", "1526", "1200/"}, 0, 10, 100, true, {"1526", "1200/", "1162/"}},
        {"moved left within its row", {"1162", "1526", "1548"}, 2, 10, 10, true, {"1548", "1162", "1526"}},
        {"a row's start takes the place of the one it drops before", {"1162", "1526/", "1548"}, 2, 10, 40, true,
         {"1162", "1548/", "1526"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<CRebarBandState> bands = Bands(test.before);
        // The geometry has to be taken before the drop, because DropRebarBand reorders bands in
        // place.
        const std::vector<CRebarRow> rows = Rows(bands);
        EXPECT_EQ(DropRebarBand(bands, rows, test.from, test.x, test.y), test.changed);
        EXPECT_EQ(Names(bands), test.after);
    }
    std::vector<CRebarBandState> bands = Bands({"1162"});
    EXPECT_FALSE(DropRebarBand(bands, Rows(bands), 3, 0, 0)) << "no such band";
}

TEST(RebarBands, TheTableReadBackNamesTheBarsByTagAndEndsAfterTheLastBand)
{
    // The entries start in another order than the bands and with other widths, so values left over
    // from here would show up in the checks.
    CBandTable table{};
    table[0] = {kBandTagToolbar, 9, 0};
    table[1] = {kBandTagPalette, 50, 0};
    table[2] = {kBandTagTickler, 70, 1};
    table[3] = {kBandTagFolders, 80, 0};
    // Ids 1526 and 1162 come back as the palette and toolbar tags, in the order of the bands.
    // Three bands use entries 0 to 2, and the folders tag in entry 3 has to give way to the end
    // mark 0.
    ReadBackBandTable({{1526, 120, false}, {1162, 480, false}, {1200, 600, true}}, table);
    EXPECT_EQ(table[0].tag, kBandTagPalette);
    EXPECT_EQ(table[0].width, 120u);
    EXPECT_EQ(table[1].tag, kBandTagToolbar);
    EXPECT_EQ(table[1].flags, 0u);
    EXPECT_EQ(table[2].tag, 1200u) << "an overflow toolbar's id is stored as it is";
    EXPECT_EQ(table[2].flags, kBandNewRow);
    EXPECT_EQ(table[3].tag, 0u) << "the entry after the last band ends the table";

    // A band without an id keeps its entry.
    ReadBackBandTable({{0, 10, true}, {94, 200, true}}, table);
    // Entry 0 still has the tag and the width 120 from the first call, not the 10 passed with id
    // 0. The skipped band still uses up its position: 94 goes to entry 1, and the end mark
    // replaces the 1200 in entry 2.
    EXPECT_EQ(table[0].tag, kBandTagPalette);
    EXPECT_EQ(table[0].width, 120u);
    EXPECT_EQ(table[1].tag, kBandTagFolders);
    EXPECT_EQ(table[2].tag, 0u);

    // Seven bands or more fill the table without an end mark.
    std::vector<CRebarBandState> many;
    // The ids run from 1200 to 1207, so index 6 must hold 1206, a band, and not the end mark 0.
    for (int i = 0; i < 8; ++i)
        many.push_back({1200 + i, 10, true});
    ReadBackBandTable(many, table);
    EXPECT_EQ(table[6].tag, 1206u);
}

} // namespace
