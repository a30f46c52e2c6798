/*
 * Moves an item out of its parent, either into the shared "Tickler Items" topic or to the highest
 * index of the root topic. The shared topic is created under the root on first need and remembered
 * in g_pTicklerItems. Both moves note the item's index, remove it without deleting it and then
 * insert it at the target. An insert result below INSERT_NO_SELECTOR_ROOM counts as refused, and
 * the item then goes back to its old parent.
 */
#include "topics/TopicTicklers.h"

#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "foundation/AppUtil.h"

namespace {

CCollectionData* RootTopic()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

bool IsPartOfItem(CElementData* item) { return item->AsRecord() || item->AsField() || item->AsColumn(); }

// Puts a child taken out of its parent back at its former index, so a refused move loses nothing.
void PutBack(CCollectionData* parent, CElementData* item, int index)
{
    if (parent->InsertChildWithClones(index, item, false) >= INSERT_NO_SELECTOR_ROOM) return;
    if (parent->AppendChildWithClones(item) >= INSERT_NO_SELECTOR_ROOM) return;
    ASSERT_FAILED();
    delete item;
}

CCollectionData* EnsureTicklerItems(CCollectionData* root)
{
    if (CCollectionData::g_pTicklerItems) return CCollectionData::g_pTicklerItems;
    auto* topic = new CCollectionData;
    topic->SetCaption("Tickler Items");
    // The pointer is remembered only once the root has accepted the topic; a refused one still
    // belongs to this function and is deleted.
    if (root->AppendChildWithClones(topic) < INSERT_NO_SELECTOR_ROOM) {
        delete topic;
        return nullptr;
    }
    CCollectionData::g_pTicklerItems = topic;
    return topic;
}

} // namespace

bool MoveItemToTicklerItems(CElementData* item)
{
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    CCollectionData* root = RootTopic();
    if (!parent || !root) return false;

    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.LockSelectorRedraw(true);
    bool moved = false;
    {
        // The inner block releases these locks before the selector may redraw again.
        CElementAutoLock parentLock(parent);
        CElementAutoLock itemLock(item);
        CCollectionData* topic = EnsureTicklerItems(root);
        // An item already below the topic stays put, and one that contains the topic is refused,
        // as the move would close a loop in the tree.
        if (topic && !item->IsBelow(topic) && item != topic && !topic->IsBelow(item) && !IsPartOfItem(item) &&
            topic->GetDropRefusal(item, int(0x80000000u)).empty()) {
            // Must be read before the removal, while the item still has a place in the parent.
            const int index = item->GetIndexInParent();
            parent->RemoveChildWithClones(item, false);
            if (topic->AsFile() && !TopicsHost().dataFiles.Get().IsFileLoaded(topic)) {
                moved = topic->AddChildWithClones(item) >= INSERT_NO_SELECTOR_ROOM;
            } else {
                const uint32_t flags = topic->GetTopicFlags();
                // Only a topic not yet sorting automatically is set up. Its low flag byte is
                // replaced, with the three kept flags carried over, and the existing children are
                // sorted before the new one arrives.
                if (!(flags & CCollectionData::TF_AUTO_SORT)) {
                    CElementAutoLock topicLock(topic);
                    const uint32_t kept = flags & (CCollectionData::TF_EXCLUDE_FIRST | CCollectionData::TF_OVERSTUFF |
                                                   CCollectionData::TF_ARCHIVING_GUARD);
                    topic->SetTopicFlagsRaw((flags & ~0xFFu) | kept | 0xCAu);
                    topic->Sort(5, false, (flags & CCollectionData::TF_EXCLUDE_FIRST) != 0, false);
                }
                moved = topic->AppendChildWithClones(item) >= INSERT_NO_SELECTOR_ROOM;
            }
            if (!moved) PutBack(parent, item, index);
        }
    }
    selector.LockSelectorRedraw(false);
    return moved;
}

void MoveItemToRootTop(CElementData* item)
{
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    CCollectionData* root = RootTopic();
    // An item directly under the root keeps its position, even when it is not at the top.
    if (!parent || !root || parent == root || root->IsBelow(item)) return;
    const int index = item->GetIndexInParent();
    parent->RemoveChildAtWithClones(index, false);
    if (root->InsertChildWithClones(root->GetChildCount(1), item, false) >= INSERT_NO_SELECTOR_ROOM) return;
    PutBack(parent, item, index);
}
