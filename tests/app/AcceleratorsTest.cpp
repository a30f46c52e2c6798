/*
 * Checks how shortcut texts become keys, how menu texts are rewritten for the toolkit, and which
 * command a key finds in the main accelerator table. Most cases are rows of input and expected
 * result, and the failure messages carry the text or key so that the failing row can be found. One
 * test instead walks the program's own menu table, so a new menu row with an unreadable shortcut
 * fails there without a case being added.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/Accelerators.h"
#include "app/MenusInfo.h"
#include "platform/Types.h"

namespace {

// The flags go in the order ctrl, shift, alt, so Key(VK_LEFT, false, false, true) is Alt+Left.
CAccelKey Key(int virtualKey, bool ctrl = false, bool shift = false, bool alt = false)
{
    return CAccelKey{virtualKey, ctrl, shift, alt};
}

} // namespace

TEST(AcceleratorsTest, ShortcutTextsAreReadIntoTheirKeys)
{
    struct Case { const char* text; std::vector<CAccelKey> keys; };
    // The rows cover "Sh" as a short form of Shift, modifiers in either order, a lone "+" as a
    // key, and "or" giving two keys in the order written.
    const Case cases[] = {
        {"Ctrl+O", {Key('O', true)}},
        {"Ctrl+Shift+Z", {Key('Z', true, true)}},
        {"Ctrl+Sh+J", {Key('J', true, true)}},
        {"Alt+Ctrl+F2", {Key(VK_F2, true, false, true)}},
        {"Alt+Shift+F12", {Key(VK_F12, false, true, true)}},
        {"Alt+PgUp", {Key(VK_PRIOR, false, false, true)}},
        {"Ctrl+Down", {Key(VK_DOWN, true)}},
        {"Ctrl+6", {Key('6', true)}},
        {"Shift+Plus", {Key(VK_OEM_PLUS, false, true)}},
        {"+", {Key(VK_OEM_PLUS)}},
        {"Del", {Key(VK_DELETE)}},
        {"F2 or Enter", {Key(VK_F2), Key(VK_RETURN)}},
        {"Shift+Alt+Backspace", {Key(VK_BACK, false, true, true)}},
    };
    for (const Case& c : cases) {
        std::vector<CAccelKey> keys;
        EXPECT_TRUE(ParseShortcutText(c.text, keys)) << c.text;
        EXPECT_EQ(keys, c.keys) << c.text;
    }
    for (const char* bad : {"", "Ctrl+", "Hyper+X", "F25", "Ctrl+Foo", "F2 or ", "Ctrl+AB"}) {
        // The list starts with a key in it, so the test shows that a failure empties it, even for
        // "F2 or ", whose first half is valid.
        std::vector<CAccelKey> keys{Key('Q')};
        EXPECT_FALSE(ParseShortcutText(bad, keys)) << bad;
        EXPECT_TRUE(keys.empty()) << bad;
    }
}

TEST(AcceleratorsTest, MenuTextsShowTheirFirstKeyInTheToolkitsForm)
{
    struct Case { const char* text; const char* shown; };
    // Only the first of two keys is shown, "Sh" is spelled out and "Plus" becomes "+". A shortcut
    // that cannot be read stays as it was.
    const Case cases[] = {
        {"T&hesaurus...\tCtrl+Sh+G", "T&hesaurus...\tCtrl+Shift+G"},
        {"&Edit\tF2 or Enter", "&Edit\tF2"},
        {"Ne&xt Field\tShift+Plus", "Ne&xt Field\tShift++"},
        {"&Post\tAlt+Shift+F12", "&Post\tAlt+Shift+F12"},
        {"&Top\tAlt+Home", "&Top\tAlt+Home"},
        {"&Remove\tDel", "&Remove\tDel"},
        {"&Remove", "&Remove"},
        {"Odd\tHyper+X", "Odd\tHyper+X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolkitMenuText(c.text), c.shown) << c.text;
}

TEST(AcceleratorsTest, EveryShortcutTextOfTheMenuTableIsRead)
{
    CMenusInfo menus(false);
    int read = 0;
    for (int i = 0; i < menus.GetCount(); ++i) {
        const MENU_ROW& row = menus.GetRows()[i];
        // A row may have no text, and one without a tab has no shortcut to read.
        const char* tab = row.text ? std::strchr(row.text, '\t') : nullptr;
        if (!tab)
            continue;
        std::vector<CAccelKey> keys;
        EXPECT_TRUE(ParseShortcutText(tab + 1, keys)) << row.text;
        ++read;
    }
    // Without a lower bound the test would also pass if the loop found no shortcuts at all.
    EXPECT_GT(read, 60);
}

TEST(AcceleratorsTest, TheMainTableFindsTheCommandOfEachKey)
{
    struct Case { CAccelKey key; std::uint32_t command; };
    // An expected command of 0 means that the table has no entry for the key.
    const Case cases[] = {
        {Key(VK_F7), 771},
        {Key(VK_F11), 773},
        {Key('Z', true), 57643},
        {Key('Z', true, true), 57644},
        {Key(VK_F2), 788},
        {Key(VK_LEFT, false, false, true), 104},
        {Key('J', true, true), 739},
        {Key(VK_F2, true, false, true), 1321},
        {Key(VK_DELETE, false, true), 57635}, // keys the menus do not show
        {Key(VK_INSERT, true), 57634},
        {Key(VK_INSERT, false, true), 57637},
        {Key(VK_F8), 57607},
        {Key('T', true), 575},
        {Key('S', false, false, true), 61539}, // the automatic spell checker
        {Key(VK_F9, false, true), 758},     // technical information
        {Key('G', false, false, true), 61701}, // the timer
        {Key(VK_F4, false, true), 725},     // the menu's key wins over a second claim
        {Key(VK_DELETE), 0},                // keys of the focused window
        {Key(VK_RETURN), 0},
        {Key(VK_OEM_PLUS), 0},
        {Key(VK_OEM_PLUS, false, true), 0},
        {Key('Z'), 0},
        {Key('Z', false, false, true), 0},
    };
    const CAcceleratorTable& table = GetMainAccelerators();
    for (const Case& c : cases)
        EXPECT_EQ(table.Find(c.key), c.command) << "key " << c.key.virtualKey << " ctrl " << c.key.ctrl << " shift "
                                                << c.key.shift << " alt " << c.key.alt;
    // Checks the whole table, including entries that have no row above.
    for (const CAccelerator& entry : table.Entries())
        EXPECT_TRUE(IsAcceleratorKey(entry.key)) << entry.command;
}
