/*
 * Checks the search for rows of equal colour, the table of row names and defaults, and the two
 * resets together with the snapshot that undoes them. The search takes a function from row to
 * colour, so its test works on a local map and leaves the program's settings alone. The reset test
 * writes directly to the shared settings, palette and descriptions, which is why the fixture takes
 * a snapshot before each test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/ColorSetState.h"
#include "foundation/ColorPalette.h"

namespace {

// Puts the program's colour set back after each test.
class ColorSetStateTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = CColorSetSnapshot::Take(); }
    void TearDown() override { m_saved.Restore(); }

    CColorSetSnapshot m_saved;
};

TEST_F(ColorSetStateTest, ConflictsListTheEqualPairsInTheirOrderAndNameTheSecondRow)
{
    // Every row its own colour but for the ones made equal.
    std::map<int, KvColor> colours;
    for (int row = 0; row < kColorSlotCount; ++row)
        colours[row] = KvColor(0x010000 * row + 7);
    // Captures the map by reference, so the edits below show up in the next search without a new
    // function.
    const auto effective = [&](int row) { return colours[row]; };
    EXPECT_TRUE(FindColorConflicts(effective).empty());

    colours[5] = colours[0];  // Selector Closed File on the background
    colours[13] = colours[12]; // Folder Active Text on its background
    colours[26] = colours[14]; // the last pair
    colours[23] = colours[14]; // Calendar Hot Button is in no pair
    EXPECT_EQ(FindColorConflicts(effective),
              (std::vector<std::string>{"Selector Background and Selector Closed File",
                                        "Folder Active Background and Folder Active Text",
                                        "Calendar Background and Calendar Default Task Color"}));
    // Rows 12 and 13 are already equal, so giving row 10 the same colour adds two pairs, with 12
    // and with 13: 3 + 2 = 5.
    colours[10] = colours[12];
    EXPECT_EQ(FindColorConflicts(effective).size(), 5u) << "empty background with active background and text";

    EXPECT_EQ(ConflictSecondRow("Selector Background and Selector Closed File"), 5);
    EXPECT_EQ(ConflictSecondRow("Calendar Background and Calendar Default Task Color"), 26);
    // Both halves have to be there and the second must name a row; otherwise the answer is -1.
    EXPECT_EQ(ConflictSecondRow("Selector Background"), -1);
    EXPECT_EQ(ConflictSecondRow("Selector Background and Nothing"), -1);
}

TEST_F(ColorSetStateTest, TheRowsTableListsAllButTheHotButton)
{
    EXPECT_STREQ(GetColorSlotName(0), "Selector Background");
    EXPECT_STREQ(GetColorSlotName(30), "Hypertext Links");
    // Row 30 is the last one. Past the end the name is an empty string, not null.
    EXPECT_STREQ(GetColorSlotName(31), "");
    EXPECT_EQ(GetColorSlotDefault(25), 1);
    EXPECT_EQ(FindColorSlot("Calendar Hot Button"), 23);
    // Row 23 can still be found by its name; it is only left out of the list, which leaves 30 of
    // the 31 rows.
    EXPECT_FALSE(IsColorSlotListed(23));
    int listed = 0;
    for (int row = 0; row < kColorSlotCount; ++row)
        listed += IsColorSlotListed(row);
    EXPECT_EQ(listed, 30);
}

TEST_F(ColorSetStateTest, ResetsTouchTheirOwnPartAndASnapshotPutsEverythingBack)
{
    const CColorSetSnapshot before = CColorSetSnapshot::Take();
    theAppSettings.colorSlots[1] = 4;
    theAppSettings.colorSlots[23] = 7;
    SetPaletteColor(3, 0x123456);
    PaletteColorDescriptions[16] = "System";

    ResetColorSlotsToDefaults();
    EXPECT_EQ(theAppSettings.colorSlots[1], 16);
    EXPECT_EQ(theAppSettings.colorSlots[23], 16);
    EXPECT_EQ(GetPaletteColor(3), 0x123456u) << "the rows' defaults leave the palette";

    // Moves the row off its default of 16 again, so that a palette reset that also touched the
    // rows would be noticed.
    theAppSettings.colorSlots[1] = 4;
    ResetPaletteAndDescriptions();
    EXPECT_EQ(GetPaletteColor(3), GetStandardColor(3));
    EXPECT_EQ(PaletteColorDescriptions[16], "");
    EXPECT_EQ(theAppSettings.colorSlots[1], 4) << "the palette's defaults leave the rows";

    // Dirties the palette once more, as the reset has just cleaned it and Restore would have
    // nothing to put back.
    SetPaletteColor(3, 0x123456);
    before.Restore();
    EXPECT_EQ(GetPaletteColor(3), before.palette[3]);
    EXPECT_EQ(theAppSettings.colorSlots[1], before.indexes[1]);
    EXPECT_EQ(PaletteColorDescriptions, before.descriptions);
}

} // namespace
