/*
 * Gathers addresses from items and their subtrees into one set while a progress dialog runs.
 * CollectGroupDeliveryAddresses picks the items, WalkItems counts and then walks them on the
 * dialog's thread, and CollectAddressesInSubtree does the recursion. The walk record only borrows
 * the caller's set, so both must stay alive until RunProgressDialog returns.
 */
#include "commands/GroupAddresses.h"

#include <vector>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "topics/CollData.h"

namespace {

constexpr char kCollectingText[] = "Generating Group Delivery...";

struct CAddressWalk {
    std::vector<CElementData*> items;
    std::set<std::string>* addresses = nullptr;
};

// Counts the item and its non-null descendants by the same rule as the walk; if the two rules
// drifted apart, the bar would not end at 100.
int CountItemsToVisit(CElementData* item)
{
    int count = 1;
    if (CCollectionData* topic = item->AsCollection())
        for (int i = 0; i < topic->GetChildCount(); ++i)
            if (CElementData* child = topic->GetChildAt(i))
                count += CountItemsToVisit(child);
    return count;
}

// Runs on the progress dialog's thread: it only reads the items and fills the set.
int WalkItems(CUPDialogRecord& record)
{
    auto& walk = *static_cast<CAddressWalk*>(record.GetUserData());
    if (!record.IsTerminationRequested()) {
        record.SetText(kCollectingText);
        record.SetProgress(0);
    }
    int total = 0;
    for (CElementData* item : walk.items)
        total += CountItemsToVisit(item);
    // Runs on across all the items, so that the bar does not start again with each of them.
    int visited = 0;
    for (CElementData* item : walk.items)
        if (CollectAddressesInSubtree(item, *walk.addresses, record, visited, total))
            return 0;
    // Traced, not asserted: the assertion's dialog has no place on this thread.
    if (visited != total)
        TraceOut("Generate Group Delivery: %d of %d items visited\n", visited, total);
    return 1;
}

} // namespace

bool CollectAddressesInSubtree(CElementData* item, std::set<std::string>& addresses, const CUPDialogRecord& progress,
                               int& visited, int total)
{
    item->CollectAddressesVisitor(&addresses);
    ++visited;
    // The percentage is cut to a whole number: 3 of 8 gives 37. The test of total keeps out a
    // division by zero.
    if (total > 0 && !progress.IsTerminationRequested())
        progress.SetProgress(visited * 100 / total);
    if (CCollectionData* topic = item->AsCollection())
        for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
            if (progress.IsTerminationRequested())
                return true;
            if (CElementData* child = topic->GetChildAt(i); child &&
                CollectAddressesInSubtree(child, addresses, progress, visited, total))
                return true;
        }
    // Even an item without children reports a cancel, so the callers unwind at once. Addresses
    // found so far stay in the set.
    return progress.IsTerminationRequested();
}

bool CollectGroupDeliveryAddresses(std::set<std::string>& addresses)
{
    CAddressWalk walk;
    walk.addresses = &addresses;
    // The selection is read here, on the user-interface thread; the walk runs on the dialog's.
    if (CommandsHost().selector.IsAnswered())
        walk.items = GetSelectedItems();
    if (walk.items.empty()) {
        LogUserAction("Generate Group Delivery");
        if (CElementData* current = GetCurrentTarget())
            walk.items.push_back(current);
    }
    // With no item at all the dialog still runs: WalkItems counts 0 and returns 1.
    return FoundationHost().progressDialog.Get().RunProgressDialog(&WalkItems, &walk, "Korvane", true) == 1;
}
