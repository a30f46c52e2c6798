#pragma once
// The topic side of the item ticklers: the "Tickler Items" topic and the move of a due item to
// the top line of the root. Registered with the element model at start-up.

class CElementData;

// Moves an item with a tickler into "Tickler Items" (made in the root data file on first need);
// false when the item stays where it is.
bool MoveItemToTicklerItems(CElementData* item);
// Moves an item to the top line of the root's list (the root's last index).
void MoveItemToRootTop(CElementData* item);
