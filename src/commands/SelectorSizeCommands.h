#pragma once
// The selector's size and layout commands: maximize, normal, off, widen, shorten and the layout
// reset. They change the layout's settings; the window places its panes afterwards.

#include <span>

#include "foundation/CommandIds.h"

class CElementData;
class CMainLayout;
struct CMainCommand;

// What the commands ask of the main window.
class ISelectorSizeHost
{
public:
    virtual ~ISelectorSizeHost() = default;
    virtual CMainLayout& GetLayout() = 0;
    // Places the selector, the splitter and the workspace from the settings.
    virtual void ApplySelectorSize() = 0;
    // Width of the main window's client area.
    virtual int GetClientWidth() = 0;
};

// Kinds whose selector uses the short settings: every kind that is no topic.
bool IsShortKind(CElementData* item);

// The command ids above; false for others. Enabling by the mode of the current item's kind.
bool RunSelectorSizeCommand(int command, ISelectorSizeHost& host);
bool IsSelectorSizeCommandEnabled(int command, ISelectorSizeHost& host);

// The selector is turned off for the current item's kind.
bool IsSelectorOff(ISelectorSizeHost& host);

// The main window's host (never null; the default lays out no window). Answers the previous.
ISelectorSizeHost& GetSelectorSizeHost();
ISelectorSizeHost* SetSelectorSizeHost(ISelectorSizeHost* host);
// The commands above for the main window, on the installed host.
std::span<const CMainCommand> SelectorSizeCommands();
