#pragma once
// The search filter's switches (toggle, off staying on the selected item, off keeping the
// current item, on) and the "show only" views by kind: each view-by-type command marks the
// items of its kind over the whole tree and enters filter mode.

#include <span>
#include <vector>

#include "foundation/CommandIds.h"

struct CMainCommand;

// The toggle's toolbar pictures while filtered and otherwise.
constexpr int kFilterOnPicture = 25;
constexpr int kFilterOffPicture = 1;

// Marks the items of the view-by-type commands afresh (the first command) and then adds those
// of each further one, and shows them in filter mode. No root: nothing happens.
void ViewItemsByType(const std::vector<int>& commands);

// The menu text of the toggle for the mode: "V&iew All Items\tF4" while filtered.
const char* ToggleFilterMenuText(bool filtering);

std::span<const CMainCommand> FilterCommands();
