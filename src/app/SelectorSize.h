#pragma once
// The selector's size as the main window lays it out: what the window does for the size
// commands and the fitting, the kind of an item that chooses the size settings, and fitting the
// size to the active item.

#include "app/MainLayout.h"

class CElementData;

// What the size commands and the fitting ask of the main window (AppHost().selectorSize), which
// installs it when it is made.
class ISelectorSizeHost
{
public:
    virtual ~ISelectorSizeHost() = default;
    // MAY: the window's layout; by default one of the settings' own that places no window.
    virtual CMainLayout& GetLayout();
    // MAY: places the selector, the splitter and the workspace from the settings; by default
    // nothing is placed.
    virtual void ApplySelectorSize() {}
    // MAY: width of the main window's client area; by default the layout's area.
    virtual int GetClientWidth() { return GetLayout().GetArea().Width(); }
};

// Kinds whose selector uses the short settings: every kind that is no topic.
bool IsShortKind(CElementData* item);
// The settings that size the selector for an item (None without one).
SelectorKind SelectorKindOf(CElementData* item);
// Items that show a window of their own in the workspace: forms (with databases and grids) and
// calendars.
bool HasOwnWindow(CElementData* item);
// The layout follows the item: its kind and whether it shows its own window.
void SetLayoutItem(CMainLayout& layout, CElementData* item);

// Gives the selector the size the active item (as its parent presents it) wants: the layout
// takes the item's kind and SelectorWidth its wanted size, then the window places its panes.
// True when SelectorWidth changed; with checkOnly nothing changes and the answer tells whether
// it would. Nothing without an active item, before the window's first layout, or, unless
// forced, for the item the size was last fitted to.
bool FitSelectorSizeToActiveItem(bool force, bool checkOnly);
