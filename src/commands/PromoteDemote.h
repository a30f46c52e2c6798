#pragma once
// Promote and Demote: an item one indentation level to the left (out of its topic, next to it)
// or to the right (into the sibling topic above it). On an expanded topic they carry its
// neighbourhood along as an outline editor does. Each run is one undo step.

#include "commands/CommandSupport.h"
#include "foundation/CommandIds.h"

// Moves the item out of its topic into the topic's parent at the topic's index, directly below
// the topic's subtree; answers that index, -1 when the item or its topic has no parent or the
// parent refused it.
int MoveItemUpLevel(CElementData* item);
// Moves the item into the sibling on the line above as its bottom child; answers that sibling,
// null when there is none or it refused the item.
CCollectionData* MoveItemDownLevel(CElementData* item);

// A topic's shown children (only the filtered ones with filterOnly), from the top line down,
// moved out into its parent directly below it in their order, each recorded with undoCode.
// Answers how many moved.
int PromoteShownChildren(CCollectionData* topic, bool filterOnly, int undoCode);
// The shown siblings below a topic, from the nearest down, moved into it at its bottom in their
// order, each recorded with undoCode; a sibling the topic refuses stays. Answers how many moved.
int DemoteSiblingsBelowInto(CCollectionData* topic, bool filterOnly, int undoCode);

bool CanDemoteIntoSibling(CElementData* item);
bool CanPromote(const CCommandScope& scope);
bool CanDemote(const CCommandScope& scope);
void OnPromote(const CCommandScope& scope);
void OnDemote(const CCommandScope& scope);
