/*
 * Climbs parent links to pick the item a search starts from, and runs one counting pass below a
 * given item to size the search's map beforehand. Neither function keeps state here.
 */
#include "search/SearchScope.h"

#include "datafiles/FileData.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "foundation/WaitCursor.h"
#include "search/Search.h"
#include "topics/CollData.h"

namespace {

bool HasBarrier(const CElementData* item) { return item->HasAttr(Attr::SearchBarrier); }

} // namespace

CElementData* GetSearchBase(CElementData* active, CElementData* root, bool allTopics, bool passBarriers)
{
    if (!active) return root;
    CElementData* start = active->AsCollection() ? active : active->GetParent();
    if (!start) start = root;
    if (!allTopics) return start;
    if (passBarriers) return root;
    // An active topic that is itself a barrier would end the loop at its first step, so the climb
    // starts at its parent and looks for the next barrier outward.
    if (start == active && HasBarrier(active) && active->GetParent()) start = active->GetParent();
    for (CElementData* item = start; item; item = item->GetParent()) {
        if (HasBarrier(item)) return item;
        if (item == root) break;
    }
    return root;
}

int CountItemsInScope(CSearch& search, CElementData* base, bool withinFilter)
{
    if (!base) return 0;
    COurWaitCursor wait("Preparing... Press ESC to abort");
    search.MapSetSize(500);
    search.MapReset(true);
    ResetSearchPasswordAnswers();
    const int count = base->SearchStep(&search, withinFilter);
    // A negative count is passed on as it is, before the map is flushed or resized.
    if (count < 0) return count;
    search.MapFlush();
    search.MapSetSize(count);
    search.MapReset(false);
    return count;
}
