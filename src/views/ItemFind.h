#pragma once
// Find and Find Next of the item views: the Find key is looked for from the current item on,
// first in its own text from the caret (when the views have the focus), then item by item in
// display order, each item's caption before its text, stopping at search barriers.

class CElementData;

enum class FindResult { Found, NotFound, Aborted };

class CItemFind
{
public:
    // The search from start (the current item); Escape is polled every 16 items.
    FindResult Run(CElementData* start);

    // 0: the current item's caption is next, 1: its text, 2: it is done.
    int m_nPass = 0;
    bool m_bAborted = false;
    bool m_bPassedEnd = false;
    // The item the counter was counted for (compared, never followed).
    const CElementData* m_pPassItem = nullptr;

private:
    // The first record's cells start at this column (its next one unless m_bIncludeFrom); set
    // for the one search that starts in a database and used by its first record only.
    CElementData* m_pFromColumn = nullptr;
    bool m_bIncludeFrom = false;

private:
    // True when the candidate holds a hit (which is then shown).
    bool SearchCandidate(CElementData* item, bool captions, bool texts);
    CElementData* NextCandidate(CElementData* item, bool descend, bool ignoreBarriers);
};

// The walk of the program's Find commands (the pass counter lives on between them).
CItemFind& TheItemFind();

// Find (57636): the item shows the Find dialog; after OK the search runs from the current item.
void RunFindCommand(CElementData* item);
// Find Next (696): the search runs again from where the last one stopped.
void RunFindNextCommand();
// The status text of the last search; empty after a hit.
const char* FindStatusText(FindResult result, bool passedEnd);
