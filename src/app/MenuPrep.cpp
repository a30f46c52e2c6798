/*
 * Stateless helpers that map key presses to command ids and compose the selector's undo and redo
 * menu texts.
 */
#include "app/MenuPrep.h"

#include "platform/Types.h"

int CommandOfMainWindowKey(int virtualKey, bool ctrl, bool shift, bool alt)
{
    if (!ctrl || !shift || alt)
        return 0;
    switch (virtualKey) {
    case 'L': return 929;
    case 'N': return 779;
    case 'R': return 810;
    case 'X': return 778;
    default: return 0;
    }
}

bool IsFocusSwitchKey(int virtualKey, bool ctrl, bool shift, bool alt)
{
    return virtualKey == static_cast<int>(VK_F3) && ctrl && !shift && !alt;
}

// With redo false and the name "Move" the result is "&Undo Selector (Move)", then a tab and
// "Ctrl+Z".
std::string SelectorUndoMenuText(bool redo, const std::string& operationName)
{
    std::string text = redo ? "&Redo" : "&Undo";
    text += " Selector";
    if (!operationName.empty())
        text += " (" + operationName + ")";
    text += redo ? "\tCtrl+Shift+Z" : "\tCtrl+Z";
    return text;
}
