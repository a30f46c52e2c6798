#pragma once
// The incubator test mode: while on, each later idle stage creates and removes random items in a
// topic "Incubator" at the end of the root, ten changes a call.

#include <cstdint>
#include <functional>

#include "elements/ElemData.h"

class CCollectionData;

class CIncubator
{
public:
    using Random = std::function<std::uint32_t()>;
    // random null: the program's random numbers.
    explicit CIncubator(Random random = {});

    void SetOn(bool on) { m_on = on; }
    bool IsOn() const { return m_on; }
    // Ten rounds in root's incubator topic (made on first use).
    void Run(CCollectionData* root);

    CElementData* NewItem(int type);
    void Insert(CCollectionData* topic, int type);
    void Remove(CCollectionData* topic);
    CCollectionData* PickRandomTopic(CCollectionData* topic);
    CElementData* PickRandomLeaf(CCollectionData* topic);

private:
    std::uint32_t Next();

    Random m_random;
    bool m_on = false;
    CElementRef m_topic; // null once the user deleted it
};
