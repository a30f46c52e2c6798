#pragma once
// Filter mode of the selector: while it is on, the selector shows only the filter-marked items
// and the topics on their paths, and every topic keeps a second expanded flag for it. The flag
// itself is the element host's (IsFilterModeOn); these functions switch it with everything that
// goes along: the views' notices, the selector rebuild, the positions kept for each mode. And the
// "show only" view filters, each a command that marks the items of one property or kind.

#include "foundation/CalDate.h"
#include "foundation/CommandIds.h"

class CCollectionData;
class CElementData;

// Switches filter mode on; without force nothing happens when it is on already. With
// resetSearchFilter the position kept from the last filter is forgotten.
void EnterFilterMode(bool force, bool resetSearchFilter, bool ignored);
// Switches filter mode off; with keepPosition the current item stays current and the selector
// keeps its top line, else the root becomes current.
void LeaveFilterMode(bool keepPosition);
// Clears every filter mark of the tree and leaves filter mode keeping the position.
void ClearFilterAndLeave();
// Makes current the item the user should see after entering filter mode: along the path to the
// current item as far as it is shown, else down to the first match. Answers it.
CElementData* SelectFirstFilteredItem();
// Forgets the positions kept for the two modes (a new tree, the tests).
void ForgetFilterPositions();

// The items holding a text tickler due by the date become the filter; when there are some,
// filter mode is on with the tickler marker written twice as the search key. Whether any was due.
bool FilterDueTextTicklers(CElementData* root, CCalDate date);
// Filter mode is on and its search key is still the tickler marker written twice.
bool IsTicklerFilterShown();

// The test of a view-filter command on the item alone; false for commands without one.
bool MatchesViewFilter(CElementData* item, int command);
// The view filter of a command over the item and, for a topic, its subtree: marks the items
// whose test holds (negated with invert); onlyMarked skips unmarked items, keepMarked leaves
// marked ones as they are (a later filter adds to the marks). A template, to-do or read-only
// topic matching 1291, 1294 or 1298 stands for its whole subtree, shown collapsed.
bool ApplyViewFilter(CElementData* item, int command, bool onlyMarked, bool invert, bool keepMarked);
// The filter mark of the topic and of every descendant.
void MarkSubtree(CCollectionData* topic, bool mark);
// Clears the marks of the descendants and then the topic's own.
void ClearFilterMarks(CCollectionData* topic);
// Layout flag bit 6 of the topic and of every descendant.
void ClearLayoutFlag6Tree(CCollectionData* topic, bool value);
