// Topic contexts: the display-state word per context, and context operations passed on to the
// whole subtree (the topic's own state first, then each child from the highest index down).

#include "foundation/AppUtil.h"
#include "platform/CompactInt.h"
#include "topics/CollData.h"

namespace {

int SignExtend12(uint32_t bits) { return int(int32_t(bits << 20) >> 20); }

template <class Op>
void ForEachChildDown(CCollectionData* topic, bool assertMissing, Op op)
{
    for (int i = topic->GetChildCount(4) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 4);
        if (!child) {
            if (assertMissing)
                ASSERT_FAILED();
            continue;
        }
        op(child);
    }
}

} // namespace

void CCollectionData::CCollectionContext::CopyFrom(const CElementContext& other)
{
    CElementContext::CopyFrom(other);
    if (auto* topicContext = dynamic_cast<const CCollectionContext*>(&other))
        displayState = topicContext->displayState;
}

void CCollectionData::CCollectionContext::Serialize(CArchive& ar, CElementData* item, int version)
{
    CElementContext::Serialize(ar, item, version);
    if (ar.IsStoring()) {
        int first = SignExtend12((displayState >> 8) & 0xFFF);
        int second = SignExtend12((displayState >> 20) & 0xFFF);
        ar << uint8_t(displayState & 0xFF);
        ArchiveCompactPair(ar, first, second);
    } else {
        uint8_t low = 0;
        int first = 0;
        int second = 0;
        ar >> low;
        ArchiveCompactPair(ar, first, second);
        displayState = low | ((uint32_t(first) & 0xFFF) << 8) | ((uint32_t(second) & 0xFFF) << 20);
    }
}

int32_t CCollectionData::CCollectionContext::GetArchiveSize() const
{
    const int first = SignExtend12((displayState >> 8) & 0xFFF);
    const int second = SignExtend12((displayState >> 20) & 0xFFF);
    return CElementContext::GetArchiveSize() + CompactPairArchiveSize(first, second) + 1;
}

int32_t CCollectionData::CCollectionContext::GetMemorySize(bool countSelf) const
{
    return countSelf ? int32_t(sizeof(*this)) : 0;
}

void CCollectionData::CCollectionContext::Restore(CElementData* item)
{
    CElementAutoLock lock(item);
    CElementContext::Restore(item);
    if (CCollectionData* topic = item ? item->AsCollection() : nullptr)
        topic->m_dwDisplayState = displayState;
}

void CCollectionData::CCollectionContext::Capture(CElementData* item)
{
    CElementContext::Capture(item);
    if (CCollectionData* topic = item ? item->AsCollection() : nullptr)
        displayState = topic->m_dwDisplayState;
}

CElementData::CElementContext* CCollectionData::NewContext() const { return new CCollectionContext; }

int CCollectionData::Context_Select(int number, bool restore)
{
    const int answer = CElementData::Context_Select(number, restore);
    ForwardContextSelect(number, restore);
    return answer;
}

void CCollectionData::CaptureContext(int number)
{
    CaptureContextForFile(number != 0, true);
    if (!WholeFileContextFlag)
        ForEachChildDown(this, true, [number](CElementData* child) { child->CaptureContext(number); });
}

void CCollectionData::DeleteAllContexts()
{
    CElementData::DeleteAllContexts();
    ForEachChildDown(this, false, [](CElementData* child) { child->DeleteAllContexts(); });
}

void CCollectionData::DeleteContext(int number)
{
    CElementData::DeleteContext(number);
    ForwardDeleteContext(number);
}

void CCollectionData::InsertContext(int number)
{
    CElementData::InsertContext(number);
    ForwardInsertContext(number);
}

bool CCollectionData::Context_Move(int number, int before)
{
    CElementAutoLock outer(this);
    CElementAutoLock inner(this);
    const bool own = CElementData::Context_Move(number, before);
    return ForwardContextMove(number, before) && own;
}

void CCollectionData::ReorderContexts(const std::vector<int>& order)
{
    CElementData::ReorderContexts(order);
    ForEachChildDown(this, false, [&order](CElementData* child) { child->ReorderContexts(order); });
}

void CCollectionData::ForwardContextSelect(int number, bool restore)
{
    ForEachChildDown(this, true, [number, restore](CElementData* child) { child->Context_Select(number, restore); });
}

void CCollectionData::ForwardDeleteContext(int number)
{
    ForEachChildDown(this, false, [number](CElementData* child) { child->DeleteContext(number); });
}

void CCollectionData::ForwardInsertContext(int number)
{
    ForEachChildDown(this, false, [number](CElementData* child) { child->InsertContext(number); });
}

bool CCollectionData::ForwardContextMove(int number, int before)
{
    CElementAutoLock lock(this);
    bool all = true;
    ForEachChildDown(this, false, [&](CElementData* child) { all = child->Context_Move(number, before) && all; });
    return all;
}
