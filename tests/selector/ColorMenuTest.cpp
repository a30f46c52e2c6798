/*
 * Builds colour menus from a first command number and an optional extra entry, and checks their
 * entries and access letters against a table. Lookups by letter and by command are then tried on
 * two of the menus, and last the way back from a command number to a colour index.
 */
#include <gtest/gtest.h>

#include "selector/ColorMenu.h"

TEST(ColorMenuTest, EntriesLettersAndExtras)
{
    struct Case { std::uint32_t first; int extra; std::size_t count; std::uint32_t lastCommand; const char* letters; };
    const Case cases[] = {
        {12288, COLOR_MENU_NO_EXTRA, 17, 12304, "KMGOVPTESRLYBFAWN"},
        {12352, COLOR_MENU_ANY_COLOR, 18, ID_ANY_COLOR, "KMGOVPTESRLYBFAWN?"},
        {12320, COLOR_MENU_IMAGE, 18, ID_IMAGE_BACKGROUND, "KMGOVPTESRLYBFAWNI"},
    };
    for (const Case& c : cases) {
        CColorMenu menu(c.first, c.extra);
        ASSERT_EQ(menu.GetEntries().size(), c.count) << c.first;
        EXPECT_EQ(menu.GetEntries().back().command, c.lastCommand);
        EXPECT_EQ(menu.GetLetters(), c.letters);
        EXPECT_TRUE(menu.GetEntries()[9].newColumn);
        EXPECT_EQ(menu.GetEntries()[16].text, "Default");
    }
    CColorMenu caption(12288, COLOR_MENU_NO_EXTRA), any(12352, COLOR_MENU_ANY_COLOR);
    // Case is ignored: R is at index 9 of the letters, and 12288 + 9 = 12297.
    EXPECT_EQ(caption.FindLetter('r')->command, 12297u);
    EXPECT_EQ(caption.FindLetter('X'), nullptr);
    // The extra entry is listed with "?" but is found by X as well; the menu without it has
    // nothing for X.
    EXPECT_EQ(any.FindLetter('x')->command, ID_ANY_COLOR);
    EXPECT_EQ(caption.FindCommand(12304)->index, kColorMenuDefaultIndex);
    EXPECT_EQ(ColorIndexOfCommand(12297, 12288), 9);
    // The range ends with index 16, command 12304. One past it and one before the first both give
    // -1.
    EXPECT_EQ(ColorIndexOfCommand(12305, 12288), -1);
    EXPECT_EQ(ColorIndexOfCommand(12287, 12288), -1);
}
