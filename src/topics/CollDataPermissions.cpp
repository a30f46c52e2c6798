// Topic answers to the permission query, and the subtree housekeeping passed on to children:
// Recycle Bin moves and purges, delete locks, clone marks and mirroring another topic.

#include <optional>

#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"

namespace {

bool IsPlainTopic(const CCollectionData* topic) { return topic->GetTypeCode() == ET_TOPIC; }

// A form that shows as a plain form: all its children are form fields.
bool IsPlainForm(CCollectionData* topic)
{
    if (!topic->AsForm()) return false;
    for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = topic->GetChildAt(i);
        if (child && !child->IsFieldLike() && !child->IsFormFieldKind()) return false;
    }
    return true;
}

void CollapseInCurrentMode(CCollectionData* topic)
{
    const uint32_t bit =
        ElementsHost().application.Get().IsFilterModeOn() ? CCollectionData::DS_EXPANDED_FILTER : CCollectionData::DS_EXPANDED;
    topic->SetDisplayState(topic->GetDisplayState() & ~bit);
}

// Whether the topic may become an item of the kind, where its own state decides; none where
// the item's answer stands.
std::optional<bool> MayChangeInto(CCollectionData& topic, int kind, bool expanded, IElementHost& host)
{
    const bool plain = IsPlainTopic(&topic);
    switch (kind) {
    case ET_NOTE:
        if (plain)
            return true;
        if (topic.AsFile())
            return expanded || topic.GetParentElement() != nullptr;
        return topic.GetParentElement() != nullptr;
    case ET_TOPIC:
        if (expanded)
            return !host.IsConvertingAllChildren() && !ElementsHost().selector.Get().SelectorHasMultiSelection();
        return topic.IsSyncbase() || (topic.GetParentElement() && !plain);
    case ET_FILE:
    case 49:
        return topic.CanBecomeDataFile();
    case ET_EMAIL:
        return plain || topic.GetTypeCode() == ET_FORM;
    case ET_FORM:
        return plain && topic.GetParentElement() != nullptr;
    case ET_DATABASE:
    case ET_GRID:
        return plain ? (expanded || topic.GetParentElement() != nullptr) : topic.GetParentElement() != nullptr;
    case ET_WEB_PAGE:
        // A data-file item is not offered: its conversions do not hand it to the Recycle Bin yet.
        return topic.IsEmpty() && plain;
    case ET_DELIVERY:
        return topic.IsEmpty() && (!topic.AsFile() || TopicsHost().dataFiles.Get().IsFileLoaded(&topic));
    case ET_NEWS_ARTICLE:
        return !topic.AsForm() && topic.IsEmpty() && plain;
    case ET_RECYCLE_BIN:
        return topic.GetParentElement() && topic.HasState(State::OperationsAllowed) && !topic.AsForm() && !topic.AsFile() &&
               topic.GetTypeCode() != ET_RECYCLE_BIN;
    case 58:
        return plain && !topic.IsSyncbase() && !topic.IsInForeignRecycleBin(false);
    default:
        return std::nullopt;
    }
}

} // namespace

bool CCollectionData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered, true);
    const bool itemAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(itemAnswer)) return false;
    const bool hasArgument = query.item != nullptr || query.arg != 0;
    const bool expanded = IsExpandedInCurrentMode();
    const bool lockSlot = HasState(State::HoldsLockSlot);
    IElementHost& host = ElementsHost().application.Get();

    switch (query.action) {
    case Op::ChildChangeType:
        return query.item ? answer(!lockSlot) : itemAnswer;
    case Op::ChangeInto: {
        bool allowed = itemAnswer;
        if (const std::optional<bool> own = MayChangeInto(*this, query.arg, expanded, host))
            allowed = answer(*own);
        if (IsInsideFolderLink()) allowed = false;
        return allowed;
    }
    case Op::ClearSync:
        return GetSyncItem() && IsInSyncbase() ? answer(true) : itemAnswer;
    case Op::HoldChildType:
        if (lockSlot || IsReadOnlyQuick()) return answer(false);
        return answer(query.arg == 0 || CanContainType(query.arg));
    case Op::MoveCheck:
        if (!hasArgument) return itemAnswer;
        return answer(!IsReadOnlyQuick() && !lockSlot);
    case Op::MaximizedFrame:
        return answer((expanded && GetLastVisibleChild(0) >= 0) || GetElementOptions().nestWindows);
    case Op::MaximizedFrame2:
        return hasArgument ? answer(true) : itemAnswer;
    case Op::MoveCheck2:
        if (!hasArgument) return itemAnswer;
        return answer(!IsReadOnlyQuick() && !lockSlot && !(m_dwTopicFlags & TF_AUTO_SORT));
    case Op::OpenFile:
        return answer(expanded && !IsReadOnlyQuick() && !GetSyncItem());
    case Op::PasteCheck:
        return answer(!IsReadOnlyQuick());
    case Op::PasteCheck2:
        return answer(CanDo(Op::PasteCheck));
    case Op::PasteCheckItem:
        if (!query.item) return itemAnswer;
        if (IsReadOnlyQuick() || GetChildOfAncestor(query.item)) return answer(false);
        return answer(GetDropRefusal(query.item, int(0x80000000u)).empty());
    case Op::Split: {
        const bool filterExpanded = host.IsFilterModeOn() && (m_dwDisplayState & DS_EXPANDED_FILTER);
        if (IsPlainForm(this) || (GetChildCount(2) > 0 && !filterExpanded)) return answer(false);
        return answer(true);
    }
    default:
        return itemAnswer;
    }
}

void CCollectionData::OnMovedToRecycleBin()
{
    CElementData::OnMovedToRecycleBin();
    if (CElementData* parent = GetParentElement(); parent && parent->GetTypeCode() == ET_RECYCLE_BIN)
        CollapseInCurrentMode(this);
    for (int i = GetChildCount(0) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, 0)) child->OnMovedToRecycleBin();
}

void CCollectionData::FreeRecycleInfo()
{
    {
        CElementAutoLock lock(this);
        CElementData::FreeRecycleInfo();
    }
    for (int i = GetChildCount(0) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 0);
        if (!child) {
            ASSERT_FAILED();
            continue;
        }
        child->FreeRecycleInfo();
    }
}

bool CCollectionData::RemoveInvalidChildren()
{
    IElementRecycleBinHost& host = ElementsHost().recycleBin.Get();
    bool removed = false;
    // From the last child down: each removal then shifts no later children.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = GetChildAt(i);
        if (!IsLiveElement(child)) {
            ASSERT_FAILED();
            continue;
        }
        // An expired item goes unless it is delete-locked or holds a delete-locked item.
        if (host.IsRecycleBinItemExpired(child) && !child->HasDeleteLocks()) {
            RemoveChildAtWithClones(i, true, 1);
            removed = true;
            continue;
        }
        if (CCollectionData* topic = child->AsCollection()) removed |= topic->RemoveInvalidChildren();
    }
    return removed;
}

void CCollectionData::ClearDeleteLock()
{
    CElementData::ClearDeleteLock();
    for (int i = GetChildCount(4) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, 4)) child->ClearDeleteLock();
}

void CCollectionData::MarkAttachmentContent(bool on)
{
    CElementData::MarkAttachmentContent(on);
    for (int i = GetChildCount(1) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, 1)) child->MarkAttachmentContent(on);
}

bool CCollectionData::MarkIfCloneOf(CElementData* other)
{
    const bool own = CElementData::MarkIfCloneOf(other);
    bool inChild = false;
    const int count = GetChildCount(2);
    for (int i = 0; i < count; ++i)
        if (CElementData* child = GetChild(i, 2); child && child->MarkIfCloneOf(other)) inChild = true;
    if (own) {
        SetFilterMark(true);
    } else if (inChild) {
        SetFilterMark(true);
        m_dwDisplayState |= DS_EXPANDED_FILTER;
    }
    return own || inChild;
}

void CCollectionData::RegisterIfClonesLive()
{
    CElementData::RegisterIfClonesLive();
    for (int i = GetChildCount(4) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, 4)) child->RegisterIfClonesLive();
}

CElementData* CCollectionData::FindUnwritablePlace()
{
    if (!IsParentWritable()) return this;
    const int count = GetChildCount(2);
    for (int i = 0; i < count; ++i)
        if (CElementData* child = GetChild(i, 2))
            if (CElementData* place = child->FindUnwritablePlace()) return place;
    return nullptr;
}

void CCollectionData::MirrorClonesOf(CElementData* source)
{
    if (AsDatabase() || AsCalendar() || GetTypeCode() == ET_CALENDAR_TOPIC) return;
    if (GetCloneReplayDepth() > 0) return;
    CCollectionData* topic = source ? source->AsCollection() : nullptr;
    if (!topic) {
        ASSERT_FAILED();
        return;
    }
    DeleteAllChildren();
    const int count = topic->GetChildCount(4);
    for (int i = 0; i < count; ++i) {
        CElementData* child = topic->GetChild(i, 4);
        if (!child) continue;
        if (CElementData* clone = child->CreateClone()) InsertChild(GetChildCount(2), clone);
    }
}

CElementData* CCollectionData::GetNextVisibleSibling(CElementData* child)
{
    const int index = IndexOf(child, 2);
    if (index < 0) return nullptr;
    const int next = GetPrevVisibleChild(index, 2);
    return next >= 0 ? GetChild(next, 2) : nullptr;
}
