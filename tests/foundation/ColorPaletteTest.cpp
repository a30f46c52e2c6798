#include "foundation/ColorPalette.h"

#include <gtest/gtest.h>

#include "HelperFixture.h"
#include "foundation/IniFile.h"
#include "support/AssertCounter.h"

namespace {

TEST(ColorPaletteCells, HitTest)
{
    // 90 x 41: columns of 10 pixels, the lower row below y = 20.
    const struct {
        int width, height;
        bool showDefault, showAny;
        int x, y, cell;
    } cases[] = {
        {90, 41, true, false, 0, 0, 0},
        {90, 41, true, false, 79, 20, 7},   // y = height / 2 is still the upper row
        {90, 41, true, false, 79, 21, 15},
        {90, 41, true, false, 10, 40, 9},
        {90, 41, true, false, 80, 0, 16},
        {90, 41, true, false, 89, 40, 16},  // no "Any": the whole column is the default
        {90, 41, true, true, 85, 20, 16},
        {90, 41, true, true, 85, 21, 17},
        {84, 41, false, false, 83, 0, 16},  // eight columns of 10: the pixels right of them
        {84, 41, false, false, 79, 30, 15},
        {5, 41, true, false, 4, 0, 4},      // narrower than the columns: width 1 each
        {5, 41, true, false, 4, 30, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaletteHitTest(c.width, c.height, c.showDefault, c.showAny, c.x, c.y), c.cell)
            << c.width << "x" << c.height << " at " << c.x << "," << c.y;
}

TEST(ColorPaletteCells, CellTextIsCutToItsFirstLetterWhenTooNarrow)
{
    EXPECT_EQ(PaletteCellText("Default", 42, 40), "Default");
    EXPECT_EQ(PaletteCellText("Default", 41, 40), "D");
    EXPECT_EQ(PaletteCellText("Any", 10, 20), "A");
}

TEST(ColorPaletteTable, ChangesAreSeenProgramWideAndBadIndexesRefused)
{
    ResetPaletteColors();
    EXPECT_EQ(GetPaletteColor(12), GetStandardColor(12));
    SetPaletteColor(12, 0x123456);
    EXPECT_EQ(GetPaletteColor(12), 0x123456u);
    {
        CScopedAssertCounter asserts;
        SetPaletteColor(16, 0x654321);
        SetPaletteColor(-1, 0x654321);
        EXPECT_EQ(GetPaletteColor(16), GetPaletteColor(0));
        EXPECT_EQ(asserts.Count(), 3);
    }
    for (int i = 0; i < kPaletteColorTableSize; ++i)
        EXPECT_NE(GetPaletteColor(i), 0x654321u) << i;
    ResetPaletteColors();
    EXPECT_EQ(GetPaletteColor(12), GetStandardColor(12));
}

class PaletteDescriptionsTest : public ScratchFolderTest
{
protected:
    std::string Path() const { return m_folder + "KV.INI"; }
    void TearDown() override
    {
        PaletteColorDescriptions = {};
        ScratchFolderTest::TearDown();
    }
};

TEST_F(PaletteDescriptionsTest, KeysAndRoundTrip)
{
    PaletteColorDescriptions = {};
    PaletteColorDescriptions[3] = "Urgent";
    PaletteColorDescriptions[16] = "Plain";
    {
        CSettingsIniFile out(true, Path().c_str());
        out.SelectSection("ColorSet");
        ExchangePaletteDescriptions(out);
    }
    EXPECT_EQ(ReadFile(Path()),
              "\r\n[ColorSet]\r\nPaletteColorDescription3=<Urgent>\r\nPaletteColorDescription16=<Plain>\r\n");

    PaletteColorDescriptions = {};
    PaletteColorDescriptions[5] = "stale";
    CSettingsIniFile in(false, Path().c_str());
    in.SelectSection("ColorSet");
    ExchangePaletteDescriptions(in);
    EXPECT_EQ(PaletteColorDescriptions[3], "Urgent");
    EXPECT_EQ(PaletteColorDescriptions[16], "Plain");
    EXPECT_EQ(PaletteColorDescriptions[5], "");  // missing keys read as the empty default
}

} // namespace
