/*
 * Finds the topics that can receive items and copies items into the chosen ones, optionally
 * removing the originals. Sending runs in two passes: every item is first cloned for every topic,
 * and only then are originals taken away, since an item must still exist while later topics need a
 * copy of it. The first pass records which items arrived and which topics were filled, and the
 * second decides by these records.
 */
#include "dialogs/SendToHotSpot.h"

#include <algorithm>

#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"

namespace {

bool IsSameOrInside(CElementData* topic, CElementData* item)
{
    return topic == item || topic->GetChildOfAncestor(item) != nullptr;
}

} // namespace

std::vector<CCollectionData*> ListHotSpotTopics(CElementData* root)
{
    std::vector<CCollectionData*> found;
    std::vector<CCollectionData*> pending;
    if (CCollectionData* topic = root ? root->AsCollection() : nullptr)
        pending.push_back(topic);
    // A list of topics to visit rather than recursion: trees may be thousands of levels deep.
    while (!pending.empty()) {
        CCollectionData* topic = pending.back();
        pending.pop_back();
        // A topic that doesn't qualify is still descended into, so a HotSpot below a read-only
        // topic is found.
        const uint32_t attributes = topic->GetAttributes();
        if ((attributes & Attr::HotSpot) && !(attributes & Attr::ReadOnly))
            found.push_back(topic);
        // Children are pushed last to first so that they are popped first to last. The list is
        // thus in tree order, which the stable sort keeps for topics with equal creation times.
        for (int i = topic->GetChildCount() - 1; i >= 0; --i)
            if (CCollectionData* child = topic->GetChildDirect(i)->AsCollection())
                pending.push_back(child);
    }
    std::stable_sort(found.begin(), found.end(), [](CCollectionData* a, CCollectionData* b) {
        return a->GetCreatedTime() > b->GetCreatedTime();
    });
    return found;
}

CHotSpotSendResult SendItemsToHotSpots(const std::vector<CElementData*>& items,
                                       const std::vector<CCollectionData*>& topics, bool leaveCopy)
{
    CHotSpotSendResult result;
    bool intoItself = false;
    std::vector<bool> reached(items.size(), false);
    std::vector<CCollectionData*> filled;
    for (CCollectionData* topic : topics) {
        for (size_t i = 0; i < items.size(); ++i) {
            CElementData* item = items[i];
            // One refused pair doesn't stop the others: two items and three topics with one such
            // pair give up to five copies.
            if (IsSameOrInside(topic, item)) {
                intoItself = true;
                ++result.refused;
                continue;
            }
            CElementData* copy = item->Clone();
            // A copy that failed to go in and has no parent belongs to nobody and is deleted here;
            // one with a parent is left to it.
            if (!copy || topic->AddChildWithClones(copy) < INSERT_NO_SELECTOR_ROOM) {
                if (copy && !copy->GetParentElement())
                    delete copy;
                ++result.refused;
                continue;
            }
            reached[i] = true;
            ++result.copies;
            if (std::find(filled.begin(), filled.end(), topic) == filled.end())
                filled.push_back(topic);
        }
    }
    // One warning after the loops, however many pairs were refused for this reason.
    if (intoItself)
        ShowPopupWarning("Korvane can't send an item into one of the descendant items.");
    if (leaveCopy)
        return result;
    for (size_t i = 0; i < items.size(); ++i) {
        CElementData* item = items[i];
        CCollectionData* parent = item->GetParent();
        // Removing an item that holds a topic just filled would take those copies with it.
        const bool holdsCopies = std::any_of(filled.begin(), filled.end(),
                                             [item](CCollectionData* topic) { return IsSameOrInside(topic, item); });
        // An item without a parent, such as a root, has nothing to be removed from and stays.
        if (!reached[i] || !parent || holdsCopies)
            continue;
        parent->RemoveChildWithClones(item, true);
        ++result.removed;
    }
    return result;
}
