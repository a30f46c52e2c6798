#pragma once
// Where a dialog's search starts and how many items it covers.

class CElementData;
class CSearch;

// The topic the search covers: the active item when it is a topic, else its parent; with All
// Topics the root, or without Pass Barriers the nearest barrier topic around it.
CElementData* GetSearchBase(CElementData* active, CElementData* root, bool allTopics, bool passBarriers);

// Counts the items in scope of the search below base (only filter-marked ones within the
// filter), sizing the search's hit map for them; negative when Escape stopped the count.
int CountItemsInScope(CSearch& search, CElementData* base, bool withinFilter);
