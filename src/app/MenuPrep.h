#pragma once
// Keys the main window translates itself, and the menu texts it completes before a popup opens.

#include <string>

#include "foundation/CommandIds.h"

// Ctrl+Shift+L, N, R and X send commands of their own (go to link, new number field, insert
// record, new text field); answers the command, or 0 for any other key.
int CommandOfMainWindowKey(int virtualKey, bool ctrl, bool shift, bool alt);
// Ctrl+F3 without Shift and Alt moves the focus between selector and workspace.
bool IsFocusSwitchKey(int virtualKey, bool ctrl, bool shift, bool alt);

// The Undo (57643) or Redo (57644) entry for the selector's own list: "&Undo Selector" and the
// operation's name in brackets when there is one, then the accelerator.
std::string SelectorUndoMenuText(bool redo, const std::string& operationName);
