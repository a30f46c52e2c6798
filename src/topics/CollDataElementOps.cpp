// The topic's versions of element operations that carry an operation on to the children or
// answer for the whole subtree.

#include "elements/BrowseHistory.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "topics/TopicHost.h"

namespace {

constexpr int kAllChildren = 4;
constexpr uint32_t kOffsetMask = 0xFFF;
constexpr int kOffsetXShift = 8;
constexpr int kOffsetYShift = 20;

int SignExtend12(uint32_t value) { return int((value & 0x800) ? (value | ~kOffsetMask) : value); }

// Children from the highest index down; a null entry is a fault and is skipped.
template <typename Visit>
void ForEachChildDown(CCollectionData& topic, int mode, Visit visit)
{
    for (int i = topic.GetChildCount(mode) - 1; i >= 0; --i) {
        CElementData* child = topic.GetChild(i, mode);
        if (!child) {
            ASSERT_FAILED();
            continue;
        }
        visit(child);
    }
}

} // namespace

bool CCollectionData::SetReadOnlyVisitor(void* on)
{
    const bool set = on && *static_cast<bool*>(on);
    const bool is = HasAttr(Attr::ReadOnly);
    if (set && !is) {
        GetTopicHost().ReleaseWriteAccessBelow(this);
        SetReadOnly(true);
    } else if (!set && is) {
        SetReadOnly(false);
    }
    return true;
}

std::string CCollectionData::GetTitle()
{
    std::string title = GetDisplayCaption(-1, true);
    return title.empty() ? GetTypeName() : title;
}

void CCollectionData::ForgetUndoRecords()
{
    CElementData::ForgetUndoRecords();
    ForEachChildDown(*this, kAllChildren, [](CElementData* child) { child->ForgetUndoRecords(); });
}

void CCollectionData::RemoveFromBrowseHistory() { RemoveBrowseEntriesAtOrBelow(this); }

void CCollectionData::CollectUnknownFolders(std::string& list)
{
    CElementData::CollectUnknownFolders(list);
    ForEachChildDown(*this, 2, [&](CElementData* child) { child->CollectUnknownFolders(list); });
}

void CCollectionData::RemoveFromFolders(const std::string& list)
{
    CElementData::RemoveFromFolders(list);
    ForEachChildDown(*this, 2, [&](CElementData* child) { child->RemoveFromFolders(list); });
}

void CCollectionData::NormalizeFolders()
{
    CElementData::NormalizeFolders();
    ForEachChildDown(*this, kAllChildren, [](CElementData* child) { child->NormalizeFolders(); });
}

void CCollectionData::FillStampMarkers(const CStampValues& values)
{
    CElementData::FillStampMarkers(values);
    ForEachChildDown(*this, 0, [&](CElementData* child) { child->FillStampMarkers(values); });
}

void CCollectionData::FlushExternalFile(bool force)
{
    ForEachChildDown(*this, kAllChildren, [&](CElementData* child) { child->FlushExternalFile(force); });
}

const GUID& CCollectionData::GetElementUuid()
{
    const GUID& own = GetUuid();
    ForEachChildDown(*this, kAllChildren, [](CElementData* child) { child->GetElementUuid(); });
    return own;
}

bool CCollectionData::DeleteItem(const char* prompt, bool noByDefault)
{
    if (prompt)
        return CElementData::DeleteItem(prompt, noByDefault);
    const std::string kind = IsSyncbase() ? "Syncbase" : GetTypeName();
    const int count = GetSubtreeCount();
    if (count <= 1)
        return CElementData::DeleteItem(("Delete empty " + kind).c_str(), false);
    const bool oneDelivery = GetTypeCode() == ET_DELIVERY && count == 2;
    const std::string text = "Delete " + kind + " of " + std::to_string(count - 1) + " items";
    return CElementData::DeleteItem(text.c_str(), noByDefault && !oneDelivery);
}

bool CCollectionData::CountFilterMarked(int* count)
{
    if (count && (GetLayoutFlags() & LayoutFlag::LastFilterResult))
        ++*count;
    return true;
}

void CCollectionData::SetViewOffset(int x, int y)
{
    constexpr uint32_t kept = (1u << kOffsetXShift) - 1;
    m_dwDisplayState = (m_dwDisplayState & kept) | ((uint32_t(x) & kOffsetMask) << kOffsetXShift) |
                       ((uint32_t(y) & kOffsetMask) << kOffsetYShift);
}

POINT CCollectionData::GetViewOffset() const
{
    return POINT{SignExtend12((m_dwDisplayState >> kOffsetXShift) & kOffsetMask),
                 SignExtend12((m_dwDisplayState >> kOffsetYShift) & kOffsetMask)};
}

bool CCollectionData::MatchPathComponent(std::string_view& rest, CElementData*& item)
{
    const std::string_view before = rest;
    if (!CElementData::MatchPathComponent(rest, item))
        return false;
    if (rest.empty() || MatchChildPath(rest, item))
        return true;
    rest = before;
    return false;
}

bool CCollectionData::MatchChildPath(std::string_view& rest, CElementData*& item)
{
    for (int i = GetChildCount(2) - 1; i >= 0; --i)
        if (IsChildShown(i, 2))
            if (CElementData* child = GetChild(i, 2); child && child->MatchPathComponent(rest, item))
                return true;
    return false;
}
