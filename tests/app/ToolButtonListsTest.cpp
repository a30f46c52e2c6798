// The toolbar buttons page's two lists: adding, removing, separators and moving, and what the
// settings file keeps of the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/BarSettings.h"
#include "app/ToolbarButtons.h"
#include "foundation/IniFile.h"
#include "support/ScratchDataFolder.h"

namespace {

std::vector<std::string> Names(const std::vector<int>& list)
{
    std::vector<std::string> names;
    for (int index : list)
        names.push_back(IsSeparatorButton(index) ? "|" : GetToolbarButton(index).name);
    return names;
}

int AvailableLine(const CToolButtonLists& lists, const char* name)
{
    const std::vector<std::string> names = Names(lists.Available());
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

using V = std::vector<std::string>;

} // namespace

TEST(ToolButtonLists, AvailableHoldsEveryOtherButtonSortedByName)
{
    CToolButtonLists lists;
    lists.Fill(DefaultButtonList(1));
    const V available = Names(lists.Available());
    EXPECT_TRUE(std::is_sorted(available.begin(), available.end()));
    EXPECT_EQ(std::count(available.begin(), available.end(), "|"), 0) << "separators are never offered";
    EXPECT_EQ(std::count(available.begin(), available.end(), "Bold"), 0) << "an active button is not offered";
    EXPECT_EQ(std::count(available.begin(), available.end(), "Cut"), 1);
    // Every command entry is in exactly one of the lists.
    std::vector<int> all = lists.Active();
    all.insert(all.end(), lists.Available().begin(), lists.Available().end());
    EXPECT_TRUE(ButtonsOffToolbar(all).empty());
}

TEST(ToolButtonLists, AddGoesAfterTheActiveSelectionAndRemoveGivesItBack)
{
    CToolButtonLists lists;
    lists.Fill({2, 3});
    lists.SelectActive(0);
    const int cut = AvailableLine(lists, "Cut");
    ASSERT_GE(cut, 0);
    lists.SelectAvailable(cut);
    const std::string next = Names(lists.Available())[static_cast<std::size_t>(cut) + 1];
    ASSERT_TRUE(lists.Add());
    EXPECT_EQ(Names(lists.Active()), (V{"Search", "Cut", "Filter"}));
    EXPECT_EQ(lists.ActiveSelection(), 1);
    EXPECT_EQ(AvailableLine(lists, "Cut"), -1);
    EXPECT_EQ(Names(lists.Available())[static_cast<std::size_t>(lists.AvailableSelection())], next)
        << "the available selection stays at its place";

    // Added at the end of Available, the selection moves to the new last line.
    lists.SelectAvailable(static_cast<int>(lists.Available().size()) - 1);
    ASSERT_TRUE(lists.Add());
    EXPECT_EQ(lists.AvailableSelection(), static_cast<int>(lists.Available().size()) - 1);

    // An invalid active selection counts as the first line.
    lists.SelectActive(17);
    lists.SelectAvailable(AvailableLine(lists, "Copy"));
    ASSERT_TRUE(lists.Add());
    EXPECT_EQ(Names(lists.Active())[1], "Copy");

    lists.SelectActive(1);
    ASSERT_TRUE(lists.Remove());
    EXPECT_EQ(Names(lists.Available())[static_cast<std::size_t>(lists.AvailableSelection())], "Copy")
        << "a removed button is back in Available and selected there";
    lists.SelectAvailable(-1);
    EXPECT_FALSE(lists.Add()) << "nothing selected adds nothing";
}

TEST(ToolButtonLists, EdgesOfTheLists)
{
    struct Case {
        const char* name;
        std::vector<int> start;
        int selection;
        bool (CToolButtonLists::*edit)();
        bool changed;
        V active;
        int selected;           // the active selection after the edit
        std::size_t available;  // Available's growth
    };
    const Case cases[] = {
        {"a separator into an empty list", {}, -1, &CToolButtonLists::AddSeparator, true, {"|"}, 0, 0},
        {"a separator after the selection", {2, 3}, 0, &CToolButtonLists::AddSeparator, true, {"Search", "|", "Filter"}, 1, 0},
        {"up on the first line", {2, 3}, 0, &CToolButtonLists::MoveUp, false, {"Search", "Filter"}, 0, 0},
        {"down on the last line", {2, 3}, 1, &CToolButtonLists::MoveDown, false, {"Search", "Filter"}, 1, 0},
        {"up on the second line", {2, 3}, 1, &CToolButtonLists::MoveUp, true, {"Filter", "Search"}, 0, 0},
        {"down on the first line", {2, 5, 3}, 0, &CToolButtonLists::MoveDown, true, {"|", "Search", "Filter"}, 1, 0},
        {"a removed separator", {2, 5, 3}, 1, &CToolButtonLists::Remove, true, {"Search", "Filter"}, 1, 0},
        {"a removed button", {2, 5, 3}, 2, &CToolButtonLists::Remove, true, {"Search", "|"}, 1, 1},
        {"remove from an empty list", {}, 0, &CToolButtonLists::Remove, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        CToolButtonLists lists;
        lists.Fill(c.start);
        const std::size_t before = lists.Available().size();
        lists.SelectActive(c.selection);
        EXPECT_EQ((lists.*c.edit)(), c.changed) << c.name;
        EXPECT_EQ(Names(lists.Active()), c.active) << c.name;
        EXPECT_EQ(lists.ActiveSelection(), c.selected) << c.name;
        EXPECT_EQ(lists.Available().size(), before + c.available) << c.name;
    }
    // After removing the last line the selection moves up to the new last one.
    CToolButtonLists lists;
    lists.Fill({2, 3});
    lists.SelectActive(1);
    ASSERT_TRUE(lists.Remove());
    EXPECT_EQ(lists.ActiveSelection(), 0);
    ASSERT_TRUE(lists.Remove());
    EXPECT_EQ(lists.ActiveSelection(), -1);
    EXPECT_FALSE(lists.Remove());
}

class ToolButtonListsFileTest : public AppModelTest
{
protected:
    std::vector<int> ReadBack(const std::vector<int>& buttons, int level, std::string* stored = nullptr)
    {
        const std::string path = m_scratch.Path() + "KV.INI";
        CBarSettings settings;
        settings.complexityLevel = level;
        settings.buttons = buttons;
        {
            CSettingsIniFile file(true, path.c_str());
            ExchangeBarSettings(file, settings);
        }
        if (stored)
            *stored = CScratchDataFolder::ReadFile(path);
        return Load(path, level);
    }
    std::vector<int> Load(const std::string& path, int level)
    {
        CSettingsIniFile file(false, path.c_str());
        CBarSettings read;
        read.complexityLevel = level;
        ExchangeBarSettings(file, read);
        return read.buttons;
    }
};

TEST_F(ToolButtonListsFileTest, AllRemovedKeepsAnEmptyValueAndTheNextStartTakesTheLevelsSet)
{
    CToolButtonLists lists;
    lists.Fill(DefaultButtonList(3));
    while (lists.Remove()) {
    }
    ASSERT_TRUE(lists.Active().empty());
    std::string stored;
    const std::vector<int> next = ReadBack(lists.Active(), 3, &stored);
    EXPECT_EQ(stored.find("ButtonsV91=<"), std::string::npos) << "no list is kept: " << stored;
    EXPECT_EQ(next, DefaultButtonList(3));
    EXPECT_NE(next, DefaultButtonList(1));

    // An edited list is kept as it stands, separators and order included.
    lists.RestoreDefaults(1);
    lists.SelectActive(0);
    ASSERT_TRUE(lists.MoveDown());
    EXPECT_EQ(ReadBack(lists.Active(), 1, &stored), lists.Active());
    EXPECT_NE(stored.find("ButtonsV91=<3,2,5,6,"), std::string::npos) << stored;
}

TEST_F(ToolButtonListsFileTest, AStoredOutOfTableIndexIsSkipped)
{
    const std::string path = m_scratch.Path() + "KV.INI";
    CScratchDataFolder::WriteFile(path, "[Bars]\r\nButtonsV91=2,999,3,\r\n");
    CToolButtonLists lists;
    lists.Fill(Load(path, 3));
    EXPECT_EQ(Names(lists.Active()), (V{"Search", "Filter"}));
}
