#pragma once
// The selector column commands of the main window: the tab-separated parts of the captions of
// one topic's children, inserted, added, deleted, cleared, moved, joined, sorted and summed
// across all children. Each change of captions is one undo step.

#include "commands/CommandSupport.h"
#include "foundation/CommandIds.h" // ID_SUM_NUMBERS, the Sum command

// What the column commands act on: the context item or the current item, its topic and the
// widest caption column count among the topic's children.
struct CColumnTarget {
    CElementData* item = nullptr;
    CCollectionData* topic = nullptr;
    int widest = 0;
};
// False while the item window is the active pane, and for an item without a parent or whose
// parent is read-only or a Recycle Bin.
bool SelectorColumnTarget(CColumnTarget& target);

// Insert, add, delete, clear, move right and left, and join.
bool OnUpdateColumnCommand(const CCommandScope& scope, int command);
void OnColumnCommand(const CCommandScope& scope, int command);

bool OnUpdateSortColumn(const CCommandScope& scope);
void OnSortColumn(const CCommandScope& scope);

// Sum: the numbers of the current column on the lines above the item written into its caption.
bool OnUpdateSumColumn(const CCommandScope& scope);
void OnSumColumn(const CCommandScope& scope);
