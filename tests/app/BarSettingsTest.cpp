/*
 * Checks how the toolbar's button list and the band layout are edited, turned into text and read
 * back from an INI file. The fixture writes KV.INI in a scratch folder and runs
 * ExchangeBarSettings over it; the flag given to CSettingsIniFile decides whether the same call
 * stores or loads. Damaged text must never fail a load: usable entries are kept, and a built-in
 * default steps in when none remain. The list tests call the helper functions directly, without a
 * file.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/BarSettings.h"
#include "app/ToolbarButtons.h"
#include "foundation/IniFile.h"
#include "support/ScratchDataFolder.h"

namespace {

// Turns indices into names and each separator into "|", so a comparison checks where separators
// stand but not which of the separator entries was used.
std::vector<std::string> Names(const std::vector<int>& list)
{
    std::vector<std::string> names;
    for (int index : list)
        names.push_back(IsSeparatorButton(index) ? "|" : GetToolbarButton(index).name);
    return names;
}

}  // namespace

class BarSettingsTest : public AppModelTest
{
protected:
    CBarSettings Load(const std::string& fileText)
    {
        std::string path = m_scratch.Path() + "KV.INI";
        CScratchDataFolder::WriteFile(path, fileText);
        CSettingsIniFile file(false, path.c_str());
        CBarSettings settings;
        ExchangeBarSettings(file, settings);
        return settings;
    }
    // Takes a copy because the exchange needs an object it can write to, even when storing. The
    // result is read into a fresh object, so a value that was not stored shows up as its default.
    CBarSettings RoundTrip(CBarSettings settings)
    {
        std::string path = m_scratch.Path() + "KV.INI";
        {
            // The inner scope destroys the writer before the same path is opened for reading.
            CSettingsIniFile file(true, path.c_str());
            ExchangeBarSettings(file, settings);
        }
        CSettingsIniFile file(false, path.c_str());
        CBarSettings read;
        ExchangeBarSettings(file, read);
        return read;
    }
};

TEST_F(BarSettingsTest, ButtonTableAndDefaultLists)
{
    EXPECT_STREQ(GetToolbarButton(140).name, "Filter bookmarks");
    EXPECT_EQ(GetToolbarButton(140).command, 61551u);
    for (int index : {5, 10, 13, 19, 21, 25, 32, 34, 36, 40, 43, 51, 56, 60, 63, 68, 71, 75, 78, 81, 84, 88, 92, 96, 103})
        EXPECT_TRUE(IsSeparatorButton(index)) << index;
    // Looks up by command number and returns the table index: command 741 belongs to entry 2.
    EXPECT_EQ(FindButtonIndex(741), 2);

    using V = std::vector<std::string>;
    EXPECT_EQ(Names(DefaultButtonList(1)),
              (V{"Search", "Filter", "|", "Insert Topic", "Insert Note", "|", "Format Font", "|", "Bold", "Italic", "Underline"}));
    EXPECT_EQ(Names(DefaultButtonList(2)), (V{"Search", "Filter", "|", "Insert Topic", "Insert Note", "|", "Format Font",
                                              "Paragraph", "|", "Bold", "Italic", "Underline"}));
    EXPECT_EQ(Names(DefaultButtonList(4)),
              (V{"Back", "Forward", "Search", "Filter", "|", "Insert Topic", "Insert Note", "|", "Pinup", "|",
                 "Format Font", "Paragraph", "|", "Bold", "Italic", "Underline", "|", "Get Mail", "Deliver e-mail",
                 "|", "Go to Web Address", "View Calendar", "|", "Send", "Reply"}));
}

TEST_F(BarSettingsTest, ButtonListText)
{
    // An entry counts only with its closing comma, so "7,3" gives {7}. Separator 5 may repeat.
    // When no usable entry is left, as with "500,", the default list for the level in the second
    // argument is returned.
    struct Case { const char* text; std::vector<int> list; };
    const std::vector<int> easy = DefaultButtonList(1);
    const Case cases[] = {
        {"2,5,2,5,", {2, 5, 2, 5}},
        {"7,141,9999,3,", {7, 3}},     // out-of-table indices skipped
        {"7,3,x,8,", {7, 3}},          // read up to the damage
        {"7,3", {7}},                  // a cut entry is dropped
        {"", easy},
        {"garbage", easy},
        {"500,", easy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonListFromText(c.text, 1), c.list) << c.text;
    // 150 valid entries go in and reading stops at the limit of 141.
    std::string full;
    for (int i = 0; i < 150; ++i)
        full += "5,";
    EXPECT_EQ(ButtonListFromText(full, 1).size(), 141u);
    EXPECT_EQ(ButtonListToText({2, 5, 140}), "2,5,140,");

    // The first 2 stays and the later ones go, while both 5s stay because separators may repeat.
    std::vector<int> list{2, 5, 3, 2, 5, 2};
    NormalizeButtonList(list);
    EXPECT_EQ(list, (std::vector<int>{2, 5, 3, 5}));
}

TEST_F(BarSettingsTest, ButtonListEdits)
{
    // Moves past either end are refused. Moving index 2 left gives {2,3,6} -> {2,6,3}, and moving
    // index 0 right then gives {6,2,3}.
    std::vector<int> list{2, 3, 6};
    EXPECT_FALSE(MoveButtonLeft(list, 0));
    EXPECT_TRUE(MoveButtonLeft(list, 2));
    EXPECT_FALSE(MoveButtonRight(list, 2));
    EXPECT_TRUE(MoveButtonRight(list, 0));
    EXPECT_EQ(list, (std::vector<int>{6, 2, 3}));
    // A position outside the list, -1 as well as 99, appends: 5 and then 7 land at the end.
    // Position 1 is valid, so button 0 goes in after 6.
    EXPECT_TRUE(InsertButtonAt(list, -1, kFirstSeparatorButton));
    EXPECT_TRUE(InsertButtonAt(list, 99, 7));
    EXPECT_TRUE(InsertButtonAt(list, 1, 0));
    EXPECT_EQ(list, (std::vector<int>{6, 0, 2, 3, 5, 7}));
    // The list has six entries, so index 6 is one past the end.
    EXPECT_FALSE(RemoveButtonAt(list, 6));
    EXPECT_TRUE(RemoveButtonAt(list, 0));
    EXPECT_EQ(list.front(), 0);

    // A full list refuses separators and commands alike and stays unchanged.
    std::vector<int> full(141, kFirstSeparatorButton);
    EXPECT_FALSE(InsertButtonAt(full, 0, kFirstSeparatorButton));
    EXPECT_FALSE(InsertButtonAt(full, 0, 2));
    EXPECT_EQ(full.size(), 141u);
}

// Insert Button offers the command entries off the list: no separators, nothing twice.
TEST_F(BarSettingsTest, InsertButtonOffersTheCommandButtonsNotOnTheList)
{
    const std::vector<int> offered = ButtonsOffToolbar({0, kFirstSeparatorButton, 7, 0});
    EXPECT_EQ(offered.front(), 1);
    for (int index : {0, 7})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), index), 0) << index;
    EXPECT_TRUE(std::none_of(offered.begin(), offered.end(), IsSeparatorButton));
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));

    std::vector<int> all = ButtonsOffToolbar({});
    // Only buttons 0 and 7 were held back above; the repeated 0 and the separator do not change
    // the count.
    EXPECT_EQ(all.size(), offered.size() + 2);
    EXPECT_TRUE(ButtonsOffToolbar(all).empty());
}

TEST_F(BarSettingsTest, ValuesRoundTrip)
{
    CBarSettings settings;
    // Level 3 and the cleared flag differ from the defaults of 1 and true, so a value lost on the
    // way would be noticed.
    settings.complexityLevel = 3;
    settings.markNewFeatures = false;
    settings.menuItems = "1,2,450,";
    settings.existentMenuItems = "1,2,3,450,";
    settings.buttons = {2, 5, 5, 140};
    settings.bands[0] = {kBandTagPalette, 120, kBandNewRow};
    settings.bands[1] = {kBandTagToolbar, 300, 0};
    CBarSettings read = RoundTrip(settings);
    EXPECT_EQ(read.complexityLevel, 3);
    EXPECT_FALSE(read.markNewFeatures);
    EXPECT_EQ(read.menuItems, settings.menuItems);
    EXPECT_EQ(read.existentMenuItems, settings.existentMenuItems);
    EXPECT_EQ(read.buttons, settings.buttons);
    EXPECT_EQ(read.bands[0].tag, kBandTagPalette);
    EXPECT_EQ(read.bands[0].width, 120u);
    EXPECT_EQ(read.bands[0].flags, kBandNewRow);
    EXPECT_EQ(read.bands[1].width, 300u);
    // A zero tag marks the first unused band record.
    EXPECT_EQ(read.bands[2].tag, 0u);

    std::string text = BandsToText(settings.bands.data(), kBandRecords);
    // A record is three 32-bit fields of eight hex digits each, 24 characters, so 168 characters
    // are seven records. Bytes are written lowest first, which makes width 9 "09000000".
    EXPECT_EQ(text.size(), 168u);
    EXPECT_EQ(BandsToText(DefaultBandTable().data(), 1), "72616274" "09000000" "00000000");
}

TEST_F(BarSettingsTest, DamagedBandValuesFallBack)
{
    const std::string tbar = "72616274";  // 'tbar' in memory order
    const std::string colr = "726C6F63";
    const std::string clnd = "646E6C63";
    struct Case {
        const char* name;
        std::string lines;
        std::vector<std::uint32_t> tags;
        std::uint32_t firstWidth;
    };
    // Damage costs the record it hits and whatever follows, while complete records before it are
    // kept: the bad digit in the second width leaves just the toolbar with 0x30. An unknown tag
    // drops only its own record. Tables under the older keys get the folder band appended; the
    // "rebar" row already has its tickler band, so that one is not added twice.
    const Case cases[] = {
        {"no value: the built-in layout", "", {kBandTagToolbar}, 9},
        {"palette then toolbar", "RebarV90=" + colr + "50000000" "01000000" + tbar + "64000000" "00000000",
         {kBandTagPalette, kBandTagToolbar}, 0x50},
        {"unknown tags are dropped", "RebarV90=" "B0040000" "10000000" "00000000" + tbar + "20000000" "00000000",
         {kBandTagToolbar}, 0x20},
        {"a damaged digit ends the table", "RebarV90=" + tbar + "30000000" "00000000" + colr + "3G000000" "00000000",
         {kBandTagToolbar}, 0x30},
        {"cut inside a record", "RebarV90=" + tbar + "40000000" "00000000" + colr + "4000",
         {kBandTagToolbar}, 0x40},
        {"older value lacks the folder band", "RebarV80=" + tbar + "40000000" "00000000",
         {kBandTagToolbar, kBandTagFolders}, 0x40},
        {"oldest value lacks the tickler bar too", "rebar=" + clnd + "10000000" "00000000",
         {kBandTagTickler, kBandTagFolders}, 0x10},
        {"all cut", "RebarV90=72", {kBandTagToolbar}, 9},
    };
    for (const Case& c : cases) {
        CBarSettings read = Load("[Bars]\r\n" + c.lines + "\r\n");
        std::vector<std::uint32_t> tags;
        // Collects tags up to the first zero one, so kept records must be packed at the front
        // without gaps.
        for (const CBandRecord& record : read.bands)
            if (record.tag)
                tags.push_back(record.tag);
            else
                break;
        EXPECT_EQ(tags, c.tags) << c.name;
        EXPECT_EQ(read.bands[0].width, c.firstWidth) << c.name;
    }
}

TEST_F(BarSettingsTest, DamagedOtherValuesFallBack)
{
    // Level 77 is out of range and becomes 1, and button text without a usable entry gives the
    // default list of that level.
    CBarSettings read = Load("[Misc]\r\nCurrentComplexityLevel=77\r\n[Bars]\r\nButtonsV91=<x>\r\n");
    EXPECT_EQ(read.complexityLevel, 1);
    EXPECT_EQ(read.buttons, DefaultButtonList(1));
    read = Load("");
    EXPECT_EQ(read.complexityLevel, 1);
    EXPECT_TRUE(read.markNewFeatures);
    EXPECT_TRUE(read.menuItems.empty());
    EXPECT_EQ(read.buttons, DefaultButtonList(1));
}
