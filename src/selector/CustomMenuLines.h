#pragma once
// The command lines that the custom context menu page shows for the kinds selected on its left:
// the commands every selected kind has, each shown, hidden or mixed over those kinds.

#include <vector>

class CCustomContextMenu;

struct CCustomMenuLine {
    enum State { Mixed = 0, Hidden = 1, Shown = 2 };
    unsigned command = 0;
    int state = Mixed;
};

// Kinds are indices into the menu's kinds, in list order; none gives no lines. The lines follow
// the first kind's command order.
std::vector<CCustomMenuLine> BuildCustomMenuLines(const CCustomContextMenu& menu, const std::vector<int>& kinds);

// Sets the command's flag in each selected kind; a selected kind without it is an assertion.
void SetCommandShownInKinds(CCustomContextMenu& menu, const std::vector<int>& kinds, unsigned command, bool shown);

// The state a click on a line's box gives: shown unless it was shown.
int ToggledState(int state);
