#include "app/Incubator.h"

#include "elements/ElemData.h"
#include "foundation/UtilNumbers.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

constexpr int kRounds = 10;

// Only kinds the data files can store again go into the tree: a note when its kind is there,
// a topic for every other number.
int StorableType(int type)
{
    return type == ET_NOTE && IsCreatableCode(ET_NOTE) ? ET_NOTE : ET_TOPIC;
}

} // namespace

CIncubator::CIncubator(Random random) : m_random(std::move(random)) {}

std::uint32_t CIncubator::Next() { return m_random ? m_random() : RandomNumber(); }

void CIncubator::Run(CCollectionData* root)
{
    if (!root)
        return;
    CElementData* kept = m_topic.Get();
    CCollectionData* incubator = kept ? kept->AsCollection() : nullptr;
    if (!incubator || root->IndexOfChild(incubator) < 0) {
        incubator = new CCollectionData;
        incubator->SetCaption("Incubator");
        if (root->InsertChildWithClones(root->GetChildCount(), incubator) < INSERT_NO_SELECTOR_ROOM &&
            !incubator->GetParentElement()) {
            delete incubator;
            return;
        }
        m_topic = incubator;
    }
    for (int round = 0; round < kRounds; ++round) {
        if (Next() % 100 > 69)
            Remove(incubator);
        else
            Insert(incubator, int(Next() % 63));
    }
}

CElementData* CIncubator::NewItem(int type)
{
    CElementData* item = CreateElementOfType(StorableType(type));
    if (item)
        item->SetCaption("Item " + std::to_string(type));
    return item;
}

void CIncubator::Insert(CCollectionData* topic, int type)
{
    CElementData* item = NewItem(type);
    if (!item)
        return;
    CCollectionData* target = PickRandomTopic(topic);
    if (!target)
        target = topic;
    const int count = target->GetChildCount();
    const int index = count > 0 ? int(Next() % std::uint32_t(count)) : 0;
    if (target->InsertChildWithClones(index, item) < INSERT_NO_SELECTOR_ROOM && !item->GetParentElement())
        delete item;
}

void CIncubator::Remove(CCollectionData* topic)
{
    CElementData* leaf = PickRandomLeaf(topic);
    if (!leaf)
        return;
    if (CCollectionData* parent = leaf->GetParentElement() ? leaf->GetParentElement()->AsCollection() : nullptr)
        parent->RemoveChildWithClones(leaf, true);
}

CCollectionData* CIncubator::PickRandomTopic(CCollectionData* topic)
{
    CElementLocker lock(topic);
    lock.Lock();
    const int count = topic->GetChildCount();
    if (count == 0)
        return nullptr;
    CCollectionData* child = topic->GetChildAt(int(Next() % std::uint32_t(count)))->AsCollection();
    if (!child)
        return nullptr;
    if (child->GetChildCount() > 0 && Next() % 100 > 50)
        if (CCollectionData* deeper = PickRandomTopic(child))
            return deeper;
    return child;
}

CElementData* CIncubator::PickRandomLeaf(CCollectionData* topic)
{
    CElementLocker lock(topic);
    lock.Lock();
    const int count = topic->GetChildCount();
    if (count == 0)
        return nullptr;
    CElementData* child = topic->GetChildAt(int(Next() % std::uint32_t(count)));
    CCollectionData* childTopic = child->AsCollection();
    if (childTopic && childTopic->GetChildCount() > 0)
        return PickRandomLeaf(childTopic);
    return child;
}
