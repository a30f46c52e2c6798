#pragma once
// The selector's size and layout commands: maximize, normal, off, widen, shorten and the layout
// reset. They change the layout's settings; the window places its panes afterwards.

#include <span>

#include "app/SelectorSize.h"
#include "foundation/CommandIds.h"

struct CMainCommand;

// The command ids above; false for others. Enabling by the mode of the current item's kind.
bool RunSelectorSizeCommand(int command, ISelectorSizeHost& host);
bool IsSelectorSizeCommandEnabled(int command, ISelectorSizeHost& host);

// The selector is turned off for the current item's kind.
bool IsSelectorOff(ISelectorSizeHost& host);

// The commands above for the main window, on the installed host.
std::span<const CMainCommand> SelectorSizeCommands();
