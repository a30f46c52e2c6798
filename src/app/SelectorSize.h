#pragma once
// The selector's size as the main window lays it out: what the window does for the size
// commands and the fitting, the kind of an item that chooses the size settings, and fitting the
// size to the active item.

#include "app/MainLayout.h"

class CElementData;

// What the size commands and the fitting ask of the main window.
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
// The settings that size the selector for an item (None without one).
SelectorKind SelectorKindOf(CElementData* item);

// The main window's host (never null; the default lays out no window). Answers the previous.
ISelectorSizeHost& GetSelectorSizeHost();
ISelectorSizeHost* SetSelectorSizeHost(ISelectorSizeHost* host);

// Gives the selector the size the active item (as its parent presents it) wants: the layout
// takes the item's kind and SelectorWidth its wanted size, then the window places its panes.
// True when SelectorWidth changed; with checkOnly nothing changes and the answer tells whether
// it would. Nothing without an active item, before the window's first layout, or, unless
// forced, for the item the size was last fitted to.
bool FitSelectorSizeToActiveItem(bool force, bool checkOnly);
