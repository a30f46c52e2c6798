// Walks over a topic's children, navigation among shown children and the subtree searches.

#include <cstring>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "elements/SyncItem.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

bool IsFilterModeOn() { return ElementsHost().application.Get().IsFilterModeOn(); }

} // namespace

// The index must name an existing child in the given mode; a missing one asserts and counts as not
// shown. The visible-child methods below all rest on this test.
bool CCollectionData::IsChildShown(int index, int mode)
{
    CElementData* child = GetChild(index, mode);
    if (!child) {
        ASSERT_FAILED();
        return false;
    }
    // In filter mode an unmarked child still passes in mode 3 when this topic is in the pinned-up
    // window.
    const bool filterPasses = !IsFilterModeOn() || child->IsFilterMarked() ||
                              (mode == 3 && TopicsHost().selector.Get().IsInPinnedUpWindow(this));
    // Header fields of an e-mail are hidden in the Selector mode; the view shows those its header
    // record shows.
    const bool hiddenField = child->IsEMailHeaderField() &&
                             (mode == 2 || (mode == 3 && !TopicsHost().emailHeaders.Get().IsHeaderShown(*child)));
    return filterPasses && !hiddenField;
}

// Looks strictly below index, which may be the child count or more: it is clamped, so the search
// then starts at the last child. With wrap, five children and index 1, the order is 0, then 4, 3,
// 2, and finally 1 itself. Returns -1 if none is shown.
int CCollectionData::GetPrevVisibleChild(int index, int mode, bool wrap)
{
    if (index < 0) {
        ASSERT_FAILED();
        return -1;
    }
    const int count = GetChildCount(mode);
    for (int i = std::min(index, count) - 1; i >= 0; --i)
        if (IsChildShown(i, mode))
            return i;
    if (!wrap)
        return -1;
    for (int i = count - 1; i > index; --i)
        if (IsChildShown(i, mode))
            return i;
    return index < count && IsChildShown(index, mode) ? index : -1;
}

// Mirror of GetPrevVisibleChild, except that a negative index is allowed and starts at the first
// child. With wrap, five children and index 3, the order is 4, then 0, 1, 2, and finally 3 itself.
int CCollectionData::GetNextVisibleChild(int index, int mode, bool wrap)
{
    const int count = GetChildCount(mode);
    for (int i = index + 1; i < count; ++i)
        if (i >= 0 && IsChildShown(i, mode))
            return i;
    if (!wrap)
        return -1;
    for (int i = 0; i < index && i < count; ++i)
        if (IsChildShown(i, mode))
            return i;
    return index >= 0 && index < count && IsChildShown(index, mode) ? index : -1;
}

int CCollectionData::GetLastVisibleChild(int mode)
{
    const int count = GetChildCount(mode);
    if (count == 0)
        return -1;
    // GetPrevVisibleChild never tests its starting index without wrap, so the last child has to be
    // tested here first.
    return IsChildShown(count - 1, mode) ? count - 1 : GetPrevVisibleChild(count - 1, mode);
}

int CCollectionData::GetFirstVisibleChild(int mode)
{
    if (GetChildCount(mode) == 0)
        return -1;
    return IsChildShown(0, mode) ? 0 : GetNextVisibleChild(0, mode);
}

int CCollectionData::GetVisibleChildCount(int mode)
{
    int count = 0;
    for (int i = GetLastVisibleChild(mode); i >= 0; i = GetPrevVisibleChild(i, mode))
        ++count;
    return count;
}

// Walks the shown children from last to first, handing a topic to the callback before its
// descendants. A callback result of 0 asks to stop, which is honoured between siblings only with
// FEC_STOP. Returns the element that ended the walk, or null if it ran through. Outside callers
// start at depth 0; the recursion raises it.
CElementData* CCollectionData::ForEachChild(int mode, ChildCallback callback, void* context, int flags, int depth)
{
    const bool recursive = (flags & FEC_RECURSIVE) != 0;
    const bool stop = (flags & FEC_STOP) != 0;
    if (depth > 0) {
        // Below the starting topic, one with parts as children is passed as a single element and
        // not entered.
        if (HasPartsAsChildren())
            return callback(this, context, depth) ? nullptr : this;
        // A 0 here skips this topic's descendants. The level above ends the walk only if FEC_STOP
        // is set; otherwise it goes on with the next sibling.
        if (recursive && !callback(this, context, depth))
            return this;
    } else {
        // In these cases the callback gets the starting topic alone, even without FEC_SELF_FIRST,
        // and its result is ignored.
        if ((!IsExpandedInCurrentMode() && !(flags & FEC_COLLAPSED_TOO)) ||
            ((flags & FEC_CONTEXT_MENU) && TopicsHost().selector.Get().IsContextMenuOpen())) {
            callback(this, context, depth);
            return nullptr;
        }
        if ((flags & FEC_SELF_FIRST) && !callback(this, context, depth) && stop)
            return this;
    }
    // Created after the starting topic's own callback, so that call runs before this suspender
    // exists while those for the children run under it.
    std::unique_ptr<CUndoSuspender> suspend;
    if (!(flags & FEC_KEEP_UNDO))
        suspend = std::make_unique<CUndoSuspender>();
    if (!(flags & FEC_CHILDREN))
        return nullptr;
    // The callback may remove children: the clamp in GetPrevVisibleChild keeps the next index
    // valid. If i is 4 and only 3 children remain, the walk goes on at 2.
    for (int i = GetLastVisibleChild(mode); i >= 0; i = GetPrevVisibleChild(i, mode)) {
        CElementData* child = GetChild(i, mode);
        CCollectionData* topic = child->AsCollection();
        // Without FEC_RECURSIVE a subtopic takes the other branch and is treated like a plain
        // child.
        if (topic && recursive) {
            CElementData* found = topic->ForEachChild(mode, callback, context, flags, depth + 1);
            if (stop && found)
                return found;
        } else if (!callback(child, context, depth + 1) && stop) {
            return child;
        }
    }
    // Released before the closing callback, so that this second call for the starting topic runs
    // outside the suspender just as the first did.
    suspend.reset();
    if (depth == 0 && (flags & FEC_SELF_FIRST) && recursive && (flags & FEC_AFTER) && !callback(this, context, depth))
        return this;
    return nullptr;
}

// ---- Current child ------------------------------------------------------------------------------

CElementData* CCollectionData::GetCurrentChild(int /*mode*/)
{
    // Climbs from the current element until the parent is this topic, so the current element may
    // lie at any depth. With C inside B inside A and C current, A gets B, B gets C, and C itself
    // gets null.
    for (CElementData* e = CElementData::CurrentElement; e; e = e->GetParentElement())
        if (e->GetParentElement() == this)
            return e;
    return nullptr;
}

int CCollectionData::GetCurrentChildIndex(int mode)
{
    // -2 means the index is not known and must be looked up; -1 is a stored answer meaning that no
    // child holds the current element. The index is in the order of mode 1, whatever mode is
    // passed.
    if (m_nCurrentChild == -2) {
        CElementData* child = GetCurrentChild(mode);
        m_nCurrentChild = child ? IndexOf(child, 1) : -1;
    }
    return m_nCurrentChild;
}

void CCollectionData::InvalidateCurrentChild()
{
    m_nCurrentChild = -2;
    CCollectionData* parent = GetParent();
    // Goes on upward only while the parent does not contain the current element; the first
    // ancestor that does keeps its stored index.
    if (parent && !parent->GetCurrentChild(3))
        parent->InvalidateCurrentChild();
}

bool CCollectionData::ActivateTopic()
{
    // The index is forgotten before the request goes up the parents; a topic without a parent
    // answers true.
    m_nCurrentChild = -2;
    CElementData* parent = GetParentElement();
    return !parent || parent->ActivateTopic();
}

// Prefers the child holding the current element and otherwise falls back to the last shown child.
// A form, or a topic that is maximized but not pinned up, gets no fallback and may return -1.
int CCollectionData::GetFocusChildIndex(int mode)
{
    const int current = GetCurrentChildIndex(3);
    if (current >= 0 || AsForm())
        return current;
    if ((GetLayoutFlags() & LayoutFlag::Maximized) && !(GetLayoutFlags() & LayoutFlag::PinnedUp))
        return current;
    return GetLastVisibleChild(mode == 0 ? 3 : 3);
}

CElementData* CCollectionData::GetFocusChild()
{
    const int index = GetFocusChildIndex(3);
    return index >= 0 ? GetChild(index, 3) : nullptr;
}

// An expanded current topic is the target itself; a collapsed one gives way to its parent, or
// stays the target if it has none. For a current item the same test is applied to its parent
// topic.
CCollectionData* GetInsertionTarget()
{
    CElementData* current = CElementData::CurrentElement;
    CCollectionData* topic = current ? (current->AsCollection() ? current->AsCollection() : current->GetParent()) : nullptr;
    ASSERT(topic != nullptr);
    if (!topic)
        return nullptr;
    if (topic->IsExpandedInCurrentMode())
        return topic;
    return topic->GetParent() ? topic->GetParent() : topic;
}

// ---- Searches -----------------------------------------------------------------------------------

CElementData* CCollectionData::FindByLinkId(uint32_t linkId)
{
    // Covers only this topic and its direct children; FindNextByLinkId is the one that descends.
    if (GetLinkId() == linkId)
        return this;
    for (int i = 0; i < GetChildCount(4); ++i) {
        CElementData* child = GetChild(i, 4);
        ASSERT(child != nullptr);
        if (child && child->GetLinkId() == linkId)
            return child;
    }
    return nullptr;
}

// Continues a search after start: the children before it from last to first, with their subtrees,
// then the same in the parent beyond this topic. This topic's own id is not tested here, since a
// parent tests a child before entering it.
CElementData* CCollectionData::FindNextByLinkId(uint32_t linkId, CElementData* start, bool* passedStart)
{
    int from = GetChildCount(4) - 1;
    if (start && start->GetParentElement() == this)
        from = IndexOf(start, 1) - 1;
    for (int i = from; i >= 0; --i) {
        CElementData* child = GetChild(i, 4);
        if (!child)
            continue;
        if (child->GetLinkId() == linkId)
            return child;
        // A null start confines the nested call to its subtree; otherwise it would climb back into
        // this topic and repeat the walk.
        if (CCollectionData* topic = child->AsCollection())
            if (CElementData* found = topic->FindNextByLinkId(linkId, nullptr, passedStart))
                return found;
    }
    if (start && GetParent())
        return GetParent()->FindNextByLinkId(linkId, this, passedStart);
    return nullptr;
}

void CCollectionData::ReplaceLinkId(uint32_t oldId, uint32_t newId)
{
    CElementData::ReplaceLinkId(oldId, newId);
    for (int i = 0; i < GetChildCount(4); ++i)
        if (CElementData* child = GetChild(i, 4))
            child->ReplaceLinkId(oldId, newId);
}

// Depth-first search from the last child to the first. A stamp of 0 matches no topic here. Unless
// findRecycleBin is set, a recycle bin is neither returned nor entered, even if its own stamp
// matches.
CElementData* CCollectionData::FindByStamp(uint32_t stamp, bool findRecycleBin)
{
    if (stamp != 0 && GetStampRaw() == stamp)
        return (AsRecycleBin() && !findRecycleBin) ? nullptr : this;
    if (AsRecycleBin() && !findRecycleBin)
        return nullptr;
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (!child) {
            ASSERT_FAILED();
            return nullptr;
        }
        if (CElementData* found = child->FindByStamp(stamp, findRecycleBin))
            return found;
    }
    return nullptr;
}

CElementData* CCollectionData::FindByGuid(const GUID& guid)
{
    // Unlike FindByStamp, this search makes no exception for a recycle bin.
    if (std::memcmp(&GetGuidRaw(), &guid, sizeof(GUID)) == 0)
        return this;
    for (int i = GetChildCount(1) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, 1))
            if (CElementData* found = child->FindByGuid(guid))
                return found;
    return nullptr;
}

// Forward means from the last child to the first, with a topic before its children; backward is
// the exact reverse, with a topic after them. A null after searches this subtree including the
// topic itself; otherwise the search resumes beyond that element and may climb to the parents.
CElementData* CCollectionData::FindNextBookmark(CElementData* after, bool forward)
{
    const bool askedAboutSelf = after == nullptr;
    if (forward) {
        if (askedAboutSelf && HasAttr(Attr::Bookmark))
            return this;
        int from = GetChildCount(4) - 1;
        if (after && after->GetParentElement() == this)
            from = IndexOf(after, 1) - 1;
        for (int i = from; i >= 0; --i) {
            CElementData* child = GetChild(i, 4);
            if (!child)
                continue;
            // A subtopic's own bookmark is tested inside the nested call, which puts it at the
            // right place for the direction.
            if (CCollectionData* topic = child->AsCollection()) {
                if (CElementData* found = topic->FindNextBookmark(nullptr, true))
                    return found;
            } else if (child->HasAttr(Attr::Bookmark)) {
                return child;
            }
        }
    } else {
        int from = 0;
        if (after && after->GetParentElement() == this)
            from = IndexOf(after, 1) + 1;
        for (int i = from; i < GetChildCount(4); ++i) {
            CElementData* child = GetChild(i, 4);
            if (!child)
                continue;
            if (CCollectionData* topic = child->AsCollection()) {
                if (CElementData* found = topic->FindNextBookmark(nullptr, false))
                    return found;
            } else if (child->HasAttr(Attr::Bookmark)) {
                return child;
            }
        }
        // Going backward, the topic follows its children, so its own bookmark is due once they are
        // used up and before climbing.
        if (after && HasAttr(Attr::Bookmark))
            return this;
        if (askedAboutSelf && HasAttr(Attr::Bookmark))
            return this;
    }
    if (!askedAboutSelf && GetParent())
        return GetParent()->FindNextBookmark(this, forward);
    return nullptr;
}

CTime CCollectionData::GetLatestChangeTime()
{
    // A topic's own time is only the starting value; a later change anywhere below it wins.
    CTime latest = GetModifiedTime();
    for (int i = 0; i < GetChildCount(4); ++i) {
        CElementData* child = GetChild(i, 4);
        if (!child)
            continue;
        CTime t = child->AsCollection() ? child->AsCollection()->GetLatestChangeTime() : child->GetModifiedTime();
        if (t > latest)
            latest = t;
    }
    return latest;
}

// Steps through the shown leaves; a null after enters the topic and goes down to its deepest last
// shown child. For children A and T, with x and y inside T, the order is y, x, A. T is passed over
// because it has shown children; a topic without any is returned itself.
CElementData* CCollectionData::GetNextInSearchOrder(CElementData* after)
{
    if (!after) {
        if (ElementsHost().application.Get().IsFilterModeOn() && (GetLayoutFlags() & LayoutFlag::LastFilterResult))
            return this;
        const int last = GetLastVisibleChild(2);
        if (last < 0)
            return this;
        CElementData* child = GetChild(last, 2);
        CCollectionData* topic = child->AsCollection();
        return topic ? topic->GetNextInSearchOrder(nullptr) : child;
    }
    // An element that is not a child here gives -1, and the search goes straight on to the parent.
    const int at = after->GetParentElement() == this ? IndexOf(after, 1) : -1;
    const int before = at >= 0 ? GetPrevVisibleChild(at, 2) : -1;
    if (before >= 0) {
        CElementData* child = GetChild(before, 2);
        CCollectionData* topic = child->AsCollection();
        return topic ? topic->GetNextInSearchOrder(nullptr) : child;
    }
    // The barrier stops the search from leaving this topic upward; entering it from above is not
    // hindered.
    if (HasAttr(Attr::SearchBarrier) && TopicsHost().settings.Get().AreSearchBarriersOn())
        return nullptr;
    CCollectionData* parent = GetParent();
    return parent ? parent->GetNextInSearchOrder(this) : nullptr;
}

namespace {

// The context must point to an int; the constant 1 keeps the walk going.
int CountMarked(CElementData* element, void* context, int /*depth*/)
{
    if (element->IsFilterMarked())
        ++*static_cast<int*>(context);
    return 1;
}

// With 3 of 8 and filtered set the text is "3 filtered subitems out of 8 total subitems";
// otherwise 1 with the middle " sub" gives "1 subitem".
std::string ItemsText(int n, const char* middle, int total, bool filtered)
{
    std::string text = std::to_string(n);
    if (filtered)
        text += std::string(" filtered sub") + (n == 1 ? "item" : "items") + " out of " + std::to_string(total) +
                " total subitems";
    else
        text += std::string(middle) + (n == 1 ? "item" : "items");
    return text;
}

} // namespace

// Only asks; the caller carries out the change afterwards. Returns 0 when the user declines or
// there is nothing to do, and 1 to go ahead. A callback serves here for counting alone, and
// options is written back only after a confirmed answer.
int CCollectionData::ApplyToChildrenConfirmed(int mode, const std::string& question, int flags, uint32_t& options,
                                              ChildCallback callback, int childCount, int descendantCount,
                                              bool* allDescendants)
{
    if (allDescendants)
        *allDescendants = false;
    // Under these conditions ForEachChild handles the topic alone, so there is no choice to offer
    // and no question is asked.
    if ((!IsExpandedInCurrentMode() && !(flags & FEC_COLLAPSED_TOO)) ||
        ((flags & FEC_CONTEXT_MENU) && TopicsHost().selector.Get().IsContextMenuOpen()))
        return 1;

    const bool filter = ElementsHost().application.Get().IsFilterModeOn();
    bool fromTree = false;
    // A callback takes precedence over a given count, and -1 means that none was given. Only
    // counting the tree here sets fromTree.
    auto count = [&](bool descendants, int given) {
        if (callback) {
            int n = 0;
            // The callback gets the address of n and has to raise it itself for what it wants
            // counted.
            ForEachChild(mode, callback, &n, FEC_CHILDREN | (flags & FEC_COLLAPSED_TOO) | (descendants ? FEC_RECURSIVE : 0));
            return n;
        }
        if (given != -1)
            return given;
        fromTree = true;
        int n = 0;
        if (descendants) {
            if (!filter)
                return GetSubtreeCount() - 1;
            ForEachChild(mode, CountMarked, &n, FEC_CHILDREN | FEC_COLLAPSED_TOO | FEC_RECURSIVE);
            return n;
        }
        if (!filter)
            return GetChildCount(mode);
        ForEachChild(mode, CountMarked, &n, FEC_CHILDREN | FEC_COLLAPSED_TOO);
        return n;
    };
    const int children = count(false, childCount);
    const int descendants = (flags & FEC_RECURSIVE) ? count(true, descendantCount) : 0;
    // Nothing lies below, so no question is needed: go ahead if the topic itself takes part,
    // otherwise there is nothing to do.
    if ((flags & FEC_RECURSIVE) && descendants == 0)
        return (flags & FEC_SELF_FIRST) ? 1 : 0;

    // The "out of" wording fits only counts of marked elements made here; counts from a caller or
    // a callback are shown plainly.
    const bool filtered = filter && fromTree;
    const std::string childText = "&Children (" + ItemsText(children, " sub", GetChildCount(mode), filtered) + ")";
    std::string descendantText;
    // Equal counts would make both choices mean the same, so the second is left out. With 3
    // children and 7 descendants both are offered; with 4 and 4 only the children.
    if ((flags & FEC_RECURSIVE) && descendants != children && descendants != 0)
        descendantText = "&All descendants (" + ItemsText(descendants, " sub", GetSubtreeCount() - 1, filtered) + ")";
    std::string text = question;
    if (flags & 0x80)
        text += "\nWarning: this operation cannot be undone!";
    uint32_t checks = options & (0x20 | 0x40 | 0x01);
    const uint32_t shown = (uint32_t(flags) & (FEC_SELF_FIRST | FEC_CHILDREN)) | (descendantText.empty() ? 0 : FEC_RECURSIVE);
    const int answer = TopicsHost().dialogs.Get().AskGroupConfirm(text, childText, descendantText, shown, checks);
    if (answer == 0)
        return 0;
    options = checks & (0x20 | 0x40 | 0x01);
    // Answer 2 counts as all descendants only if that choice was offered.
    if (allDescendants)
        *allDescendants = answer == 2 && !descendantText.empty();
    return 1;
}

// ---- Folders over the children ------------------------------------------------------------------

namespace {

// The name is borrowed from the caller and must outlive the walk.
struct CFolderChange
{
    const std::string* name;
    bool add;
};

int ApplyFolderChange(CElementData* element, void* context, int)
{
    const auto* change = static_cast<const CFolderChange*>(context);
    if (change->add)
        element->AddToFolder(*change->name);
    else
        element->RemoveFromFolder(*change->name);
    return 1;
}

} // namespace

// A mode of 0 removes, a positive one adds, and a negative one toggles by this topic's own
// membership. The direction is settled once for the whole walk: if the topic is outside the folder
// and two of its children are in it, all the elements visited are added.
void CCollectionData::ToggleFolder(const std::string& name, int mode)
{
    const bool asks = !IsInForeignRecycleBin() && !IsParentFormField() && !AsForm() && !AsRecycleBin() &&
                      GetTypeCode() != ET_CALENDAR_TOPIC && IsExpandedInCurrentMode();
    if (!asks) {
        CElementData::ToggleFolder(name, mode);
        return;
    }
    const bool add = mode >= 0 ? mode != 0 : !IsInFolder(name);
    const std::string question = std::string(add ? "Add to folder " : "Remove from folder ") + '"' + name + '"';
    constexpr int kAskFlags = FEC_CHILDREN | FEC_SELF_FIRST | FEC_RECURSIVE;
    uint32_t options = 0;
    bool allDescendants = false;
    if (!ApplyToChildrenConfirmed(2, question, kAskFlags, options, nullptr, -1, -1, &allDescendants))
        return;
    int walkFlags = FEC_CHILDREN | FEC_SELF_FIRST | FEC_STOP | FEC_COLLAPSED_TOO;
    // The walk enters subtopics only if the user chose all descendants; otherwise a subtopic is
    // changed without its contents.
    if (allDescendants)
        walkFlags |= FEC_RECURSIVE;
    CFolderChange change{&name, add};
    ForEachChild(2, &ApplyFolderChange, &change, walkFlags);
}

CElementData* CCollectionData::ResolveGridChild(CElementData* child)
{
    // A collapsed grid topic stands in for its child.
    return (m_dwTopicFlags & TF_GRID) && !IsExpandedInCurrentMode() ? this : child;
}

bool CCollectionData::IsSyncbase() const
{
    // The cast gives null for a missing sync item or one of another kind, and both answer false.
    const auto* record = dynamic_cast<const CSyncItem*>(GetSyncItem());
    return record && record->IsRoot();
}
