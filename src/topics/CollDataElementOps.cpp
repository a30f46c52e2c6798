// The topic's versions of element operations that carry an operation on to the children or
// answer for the whole subtree.

#include "elements/BrowseHistory.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"

namespace {

constexpr int kAllChildren = 4;
constexpr int kViewChildren = 3;
// Below this many shown children the neighbour taken is always the previous one.
constexpr int kForwardNeighbourMinimum = 50;
// The view offset shares m_dwDisplayState with other state: bits 8 to 19 hold x and bits 20 to 31
// hold y, 12 bits each.
constexpr uint32_t kOffsetMask = 0xFFF;
constexpr int kOffsetXShift = 8;
constexpr int kOffsetYShift = 20;

// Bit 11 is the sign: 0xFFF gives -1, 0x800 gives -2048 and 0x7FF gives 2047.
int SignExtend12(uint32_t value) { return int((value & 0x800) ? (value | ~kOffsetMask) : value); }

// Children from the highest index down; a null entry is a fault and is skipped.
template <typename Visit>
void ForEachChildDown(CCollectionData& topic, int mode, Visit visit)
{
    // Counting down leaves the indices still to come unchanged when a visit removes its own child.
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

// A null pointer counts as false and so clears the attribute. The result is true whether or not
// anything changed.
bool CCollectionData::SetReadOnlyVisitor(void* on)
{
    const bool set = on && *static_cast<bool*>(on);
    const bool is = HasAttr(Attr::ReadOnly);
    if (set && !is) {
        TopicsHost().dataFiles.Get().ReleaseWriteAccessBelow(this);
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

// Records may concern any item of the subtree, so each child drops its own too, and topics among
// them pass the call on.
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

void CCollectionData::RenameFolder(const std::string& oldName, const std::string& newName)
{
    CElementData::RenameFolder(oldName, newName);
    ForEachChildDown(*this, 2, [&](CElementData* child) { child->RenameFolder(oldName, newName); });
}

void CCollectionData::CollectFolders(std::string& list)
{
    CElementData::CollectFolders(list);
    ForEachChildDown(*this, 2, [&](CElementData* child) { child->CollectFolders(list); });
}

// This is more than a test: with countOnly false it also rewrites the filter marks of this topic
// and the topics below.
bool CCollectionData::IsInFolderNamed(const std::string& name, bool countOnly)
{
    return CountInFolderNamed(name, countOnly) > 0;
}

// Counts the topic itself and the matches below it. It does not stop at the first match, because
// the topics further on need their marks as well. A topic in the folder with two matching children
// gives 3.
int CCollectionData::CountInFolderNamed(const std::string& name, bool countOnly)
{
    const bool own = CElementData::IsInFolderNamed(name, true);
    int below = 0;
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (!child) continue;
        if (CCollectionData* topic = child->AsCollection())
            below += topic->CountInFolderNamed(name, countOnly);
        else if (child->IsInFolderNamed(name, countOnly))
            ++below;
    }
    const int count = below + (own ? 1 : 0);
    if (!countOnly) {
        const uint32_t flags = GetLayoutFlags();
        SetLayoutFlagsRaw(own ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
        const uint32_t state = GetDisplayState();
        // The topic opens in filter mode only when matches lie below it and it does not match
        // itself. With two matches below and own true it is marked but stays closed; with own
        // false it opens.
        const bool expand = below > 0 && !own;
        SetDisplayState(expand ? state | DS_EXPANDED_FILTER : state & ~DS_EXPANDED_FILTER);
        SetFilterMark(count > 0);
    }
    return count;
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
    // A bound topic or database writes its own file, then its children theirs.
    CElementData::FlushExternalFile(force);
    ForEachChildDown(*this, kAllChildren, [&](CElementData* child) { child->FlushExternalFile(force); });
}

const GUID& CCollectionData::GetElementUuid()
{
    const GUID& own = GetUuid();
    // The children's results are not used, yet the walk covers the whole subtree, so this call
    // costs more than a plain read.
    ForEachChildDown(*this, kAllChildren, [](CElementData* child) { child->GetElementUuid(); });
    return own;
}

bool CCollectionData::DeleteItem(const char* prompt, bool noByDefault)
{
    if (prompt)
        return CElementData::DeleteItem(prompt, noByDefault);
    const std::string kind = IsSyncbase() ? "Syncbase" : GetTypeName();
    // The count includes the topic itself: 1 means empty, and 4 gives a question about 3 items. A
    // prompt from the caller bypasses this wording.
    const int count = GetSubtreeCount();
    if (count <= 1)
        return CElementData::DeleteItem(("Delete empty " + kind).c_str(), false);
    // For a delivery that holds a single item, No is not made the default, whatever noByDefault
    // says.
    const bool oneDelivery = GetTypeCode() == ET_DELIVERY && count == 2;
    const std::string text = "Delete " + kind + " of " + std::to_string(count - 1) + " items";
    return CElementData::DeleteItem(text.c_str(), noByDefault && !oneDelivery);
}

// Counts this topic if CountInFolderNamed left its result flag set. A null counter is accepted,
// and nothing is counted then.
bool CCollectionData::CountFilterMarked(int* count)
{
    if (count && (GetLayoutFlags() & LayoutFlag::LastFilterResult))
        ++*count;
    return true;
}

// Both values must lie between -2048 and 2047, as only 12 bits of each are kept. For x = -1 and y
// = 5 the upper bits become 0x005FFF00, and the low 8 bits keep their state.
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
    // The text is put back when no child matches, so that the caller can try a sibling on the same
    // path. An empty remainder ends the match here; otherwise a shown child has to match the rest.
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

// ---- Windows and pin-ups ------------------------------------------------------------------------

void CCollectionData::CloseView(int flags)
{
    if (!GetView())
        return;
    // A pinned-up topic leaves its children's windows alone unless bit 0 of the flags is set.
    // Deleting and dropping pass 1, so the pin-up makes no difference there. The children close
    // before the topic's own view goes.
    if (!IsPinnedUp() || (flags & 1))
        ForEachChildDown(*this, kViewChildren, [flags](CElementData* child) { child->CloseView(flags); });
    CElementData::CloseView(flags);
}

bool CCollectionData::UnpinIfPinned()
{
    if (!CElementData::UnpinIfPinned())
        return false;
    // The first child that refuses ends the loop, and those already unpinned stay so. PinUp then
    // gives up as well.
    for (int i = GetChildCount(kViewChildren) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, kViewChildren); child && !child->UnpinIfPinned())
            return false;
    return true;
}

bool CCollectionData::PinUp()
{
    // A pin-up inside a pin-up would have two windows for one item.
    if (GetPinupAncestor() || !UnpinIfPinned())
        return false;
    return CElementData::PinUp();
}

void CCollectionData::CreateAllPinups()
{
    CElementData::CreateAllPinups();
    if (IsPinnedUp() && GetView())
        return; // its window opens the children's pin-ups
    if (HasState(State::ExternalInForce) && !HasState(State::ExternalOpen))
        return; // a body not read yet holds no pin-ups, and walking it would read it
    const int count = GetChildCount(0);
    for (int i = 0; i < GetChildCount(0); ++i) {
        CElementData* child = GetChild(i, 0);
        if (!child)
            continue;
        if (child->GetParentElement() != this) {
            ASSERT_FAILED();
            continue;
        }
        child->CreateAllPinups();
    }
    if (GetChildCount(0) != count)
        TraceOut("CCollectionData::CreateAllPinups iElem=(%i),nElem=(%i),nElem2=(%i)", count, count, GetChildCount(0));
}

bool CCollectionData::CanAcceptMovedChild(CElementData* child)
{
    if (!child || IsReadOnly(true))
        return false;
    return !GetSyncItem() || child->CanBeSyncMember();
}

bool CCollectionData::EnterEditMode()
{
    const int focus = GetFocusChildIndex(kViewChildren);
    CElementData* child = focus >= 0 ? GetChild(focus, kViewChildren) : nullptr;
    return child && child->EnterEditMode();
}

// Goes down towards the current item while the branch is shown. The neighbour is taken at the
// level where the branch is hidden; if there is none, this topic becomes current.
void CCollectionData::SelectNeighbourOfCurrent(bool forward)
{
    if (GetChildCount(kViewChildren) == 0 || CElementData::CurrentElement == this)
        return;
    const int index = GetCurrentChildIndex(kViewChildren);
    if (index < 0)
        return;
    const bool filterMode = ElementsHost().application.Get().IsFilterModeOn();
    const int shown = filterMode ? GetVisibleCount() : GetChildCount(kViewChildren);
    // With 49 shown children forward is dropped, with 50 it is honoured. The changed value goes to
    // the levels below, so a short topic higher up decides for them too.
    if (shown < kForwardNeighbourMinimum)
        forward = false;
    CElementData* child = GetChild(index, kViewChildren);
    if (child && IsChildShown(index, kViewChildren)) {
        child->SelectNeighbourOfCurrent(forward);
        return;
    }
    const int next = forward ? GetNextVisibleChild(index, kViewChildren, true)
                             : GetPrevVisibleChild(index, kViewChildren, true);
    CElementData* neighbour = next >= 0 && next != index ? GetChild(next, kViewChildren) : nullptr;
    (neighbour ? neighbour : this)->MakeCurrent(false, false, 0);
}

// ---- Deleting -----------------------------------------------------------------------------------

bool CCollectionData::PrepareForDeletion(bool reentering)
{
    // An undone deletion gives a special topic its place back, so that saving keeps its mark.
    if (!reentering) {
        // What is kept is the address of the special slot, not the topic. The search must come
        // before ForgetSpecialTopic, while the slot still names this topic.
        m_pFormerSpecial = nullptr;
        for (CCollectionData** special : {&g_pInBox, &g_pOutBox, &g_pSentItems, &g_pTicklerItems, &g_pTransportedData})
            if (*special == this)
                m_pFormerSpecial = special;
        ForgetSpecialTopic();
    } else if (m_pFormerSpecial) {
        // A slot that another topic has filled in the meantime is left to that topic.
        if (!*m_pFormerSpecial)
            *m_pFormerSpecial = this;
        m_pFormerSpecial = nullptr;
    }
    if (!CElementData::PrepareForDeletion(reentering))
        return false;
    // The children follow with the same flag, so special topics deeper in the branch give up or
    // regain their places too. The first refusal ends the walk.
    for (int i = GetChildCount(kViewChildren) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, kViewChildren); child && !child->PrepareForDeletion(reentering))
            return false;
    return true;
}
