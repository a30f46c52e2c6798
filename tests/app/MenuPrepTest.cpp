/*
 * Checks the helpers that map main window keys to commands and compose the selector's undo and
 * redo texts.
 */
#include <gtest/gtest.h>

#include "app/MenuPrep.h"
#include "platform/Types.h"

TEST(MenuPrepTest, CtrlShiftLettersSendTheirCommandsAndNothingElseDoes)
{
    struct Case
    {
        int key;
        bool ctrl, shift, alt;
        int command;
    };
    // A command needs Ctrl and Shift without Alt. L gives 929 with both, but 0 when either is
    // missing or Alt is added; a letter without a command, such as Q, also gives 0.
    const Case cases[] = {
        {'L', true, true, false, 929}, {'N', true, true, false, 779}, {'R', true, true, false, 810},
        {'X', true, true, false, 778}, {'L', true, false, false, 0},  {'L', false, true, false, 0},
        {'L', true, true, true, 0},    {'Q', true, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandOfMainWindowKey(c.key, c.ctrl, c.shift, c.alt), c.command) << char(c.key);
    EXPECT_TRUE(IsFocusSwitchKey(VK_F3, true, false, false));
    EXPECT_FALSE(IsFocusSwitchKey(VK_F3, true, true, false));
    EXPECT_FALSE(IsFocusSwitchKey(VK_F3, false, false, false));
}

TEST(MenuPrepTest, SelectorUndoTextsNameTheOperationWhenThereIsOne)
{
    // The tab separates the label from the shortcut column of a menu; without an operation the
    // parentheses are left out too.
    EXPECT_EQ(SelectorUndoMenuText(false, ""), "&Undo Selector\tCtrl+Z");
    EXPECT_EQ(SelectorUndoMenuText(false, "Delete"), "&Undo Selector (Delete)\tCtrl+Z");
    EXPECT_EQ(SelectorUndoMenuText(true, "Move"), "&Redo Selector (Move)\tCtrl+Shift+Z");
}
