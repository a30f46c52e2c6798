#pragma once
// Attribute toggles of the main window: Search Barrier and Checkmark on the current item, on
// the selected items, or on an expanded topic's children after a question. One undo step each.

#include "commands/CommandSupport.h"

enum : int {
    ID_SEARCH_BARRIER = 247,
    ID_CHECKMARK = 1345,
};

// -1 unless several lines are selected and one qualifies; else that item's bit.
int GetSelectionBarrierState(const CCommandScope& scope);
int GetSelectionCheckmarkState(const CCommandScope& scope);

// Enabling: answers whether the command is enabled; checked receives its check mark.
bool OnUpdateSearchBarrier(const CCommandScope& scope, bool& checked);
bool OnUpdateCheckmark(const CCommandScope& scope, bool& checked);
void OnSearchBarrier(const CCommandScope& scope);
void OnCheckmark(const CCommandScope& scope);
