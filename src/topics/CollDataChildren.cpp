// The child list of a topic: construction, copying, insertion, removal and counters.

#include <algorithm>

#include "elements/ElementsHost.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/ElementKinds.h"
#include "topics/TopicsHost.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"
#include "platform/UiBridge.h"

// Keeps a topic's ordered, owned list of child elements together with what is derived from it:
// subtree, visible, hot spot and delete-lock counts, summary flags and the index stored in each
// child. Insertion checks for refusal, locks the topic, may move old children into an archive
// topic, picks the position, links the child and then updates counters, flags, selector, map and
// undo; removal undoes these links in a matching order. Stored indexes are repaired lazily: edits
// lower m_nFirstStale and IndexOf renumbers from there, so positions should be read through
// IndexOf. Subtree counts and summary flags climb through the parent links, so the topic must
// still be attached to its parents when they change.
KV_IMPLEMENT_SERIAL(CCollectionData, CElementData, 0)

CCollectionData* CCollectionData::g_pInBox = nullptr;
// Like its neighbours, a non-owning pointer to a topic that lives in the tree. The topic's
// destructor resets it through ForgetSpecialTopic, so it does not outlive its target.
CCollectionData* CCollectionData::g_pOutBox = nullptr;
CCollectionData* CCollectionData::g_pSentItems = nullptr;
CCollectionData* CCollectionData::g_pTicklerItems = nullptr;
CCollectionData* CCollectionData::g_pTransportedData = nullptr;
bool CCollectionData::WholeFileContextFlag = false;

namespace {

// Set for the span of a removal on the thread that removes (read by the Selector and the views
// on that thread): a worker removing children of its own unplaced items leaves other threads' alone.
thread_local bool g_bRemovalInProgress = false;

} // namespace

bool IsTopicRemovingChild() { return g_bRemovalInProgress; }

namespace {

// A plain element counts as 1, while a topic answers with its stored count, which includes itself.
// A topic holding three plain elements therefore counts 4.
int SubtreeCountOf(CElementData* element)
{
    CCollectionData* topic = element->AsCollection();
    return topic ? topic->GetSubtreeCount() : 1;
}

bool IsFilterModeOn() { return ElementsHost().application.Get().IsFilterModeOn(); }

} // namespace

CCollectionData::CCollectionData()
{
    ResetContents();
}

// CopyDisplayFlags has to run before CopyChildrenFrom: it brings over the source's hot spot count,
// which the child copy then resets and counts afresh from the clones.
CCollectionData::CCollectionData(const CCollectionData& source, bool copyContexts)
    : CElementData(source)
{
    m_Children.reserve(0);
    CopyDisplayFlags(source);
    CopyChildrenFrom(source);
    if (copyContexts)
        CopyContextsFrom(source);
}

// Clones are made through Clone, so child topics copy their own children in turn. The counters are
// built from the clones and not taken from the source, because a filtered copy may leave children
// out.
void CCollectionData::CopyChildrenFrom(const CCollectionData& source)
{
    ASSERT(m_Children.empty());
    // Duplicating always restricts the copy to filter-marked children; copying a frame does so
    // only in filter mode.
    const bool visibleOnly = (IsFilterModeOn() && IsFrameCopying()) || IsDuplicating();
    auto takes = [visibleOnly](CElementData* child) { return !visibleOnly || child->IsFilterMarked(); };
    size_t reserve = source.m_Children.size();
    if (IsDuplicating())
        reserve = size_t(std::count_if(source.m_Children.begin(), source.m_Children.end(),
                                       [](CElementData* c) { return c && c->IsFilterMarked(); }));
    else if (visibleOnly)
        reserve = size_t(std::max(0, source.m_nVisibleCount));
    m_Children.reserve(reserve);
    // Clears the source's count left by CopyDisplayFlags; otherwise hot spots would be counted
    // twice.
    m_nHotSpotCount = 0;

    for (CElementData* child : source.m_Children) {
        ASSERT(child != nullptr);
        if (!child || !takes(child))
            continue;
        CElementData* copy = child->Clone();
        if (!copy)
            continue;
        copy->SetParentElement(this);
        // The index is the position among the copies, not in the source: if the source's child 1
        // is skipped, its child 2 gets index 1 here.
        copy->SetIndexInParent(int(m_Children.size()));
        m_Children.push_back(copy);
        m_nSubtreeCount += SubtreeCountOf(copy);
        m_nDeleteLockCount += copy->GetDeleteLockCount();
        if (copy->IsFilterMarked())
            ++m_nVisibleCount;
        if (copy->HasAttr(Attr::HotSpot))
            ++m_nHotSpotCount;
    }
    // The loop has just numbered the copies in sequence, so no stored index is stale.
    m_nFirstStale = -1;
    // The column layout is taken over only when no child was left out.
    if (m_Children.size() == source.m_Children.size())
        CopyColumnLayout(source);
}

// Copies the topic alone. With no children there is nothing to expand, so both expanded flags are
// cleared, and the copied hot spot count is set back to zero.
CCollectionData::CCollectionData(const CCollectionData& source, WithoutChildren) : CElementData(source)
{
    CopyDisplayFlags(source);
    m_dwDisplayState &= ~(DS_EXPANDED | DS_EXPANDED_FILTER);
    m_nHotSpotCount = 0;
    m_nFirstStale = -1;
}

CCollectionData::~CCollectionData()
{
    // While a modification locker is held, MarkChildrenChanged leaves the modification time alone,
    // so tearing the topic down does not stamp it as edited.
    CModificationLocker noMarks;
    noMarks.Lock();
    // Views are closed from the children upward while the child list is still whole; the deletion
    // follows.
    if (GetView()) {
        for (CElementData* child : m_Children)
            if (child)
                child->CloseView(2);
        CloseView(2);
    }
    DestroyChildren();
    ForgetSpecialTopic();
    ResetLayoutArrays();
}

// Deletes the children but leaves the counters, m_nFirstStale and m_pGridHeader as they were. A
// caller that keeps the topic alive has to reset them, as DeleteAllChildren does.
void CCollectionData::DestroyChildren()
{
    for (CElementData*& slot : m_Children) {
        CElementData* child = slot;
        // The slot is emptied before the child is deleted, so code that walks the list meanwhile
        // finds null instead of a dying element. This is why loops over m_Children test for null.
        slot = nullptr;
        if (!child)
            continue;
        if (child->GetParentElement())
            child->Lock(-1); // waits for any other thread still inside the child
        if (child->GetView())
            child->CloseView(2);
        // The parent link is cut before the deletion, so the child's destructor cannot reach this
        // topic through it.
        child->SetParentElement(nullptr);
        delete child;
    }
    m_Children.clear();
}

void CCollectionData::ForgetSpecialTopic()
{
    for (CCollectionData** special : {&g_pInBox, &g_pOutBox, &g_pSentItems, &g_pTicklerItems, &g_pTransportedData})
        if (*special == this)
            *special = nullptr;
}

// Only forgets the pointers; the topics themselves are not deleted.
void CCollectionData::ClearSpecialTopics()
{
    g_pInBox = g_pOutBox = g_pSentItems = g_pTicklerItems = g_pTransportedData = nullptr;
}

// Brings the topic to its empty state. The list is cleared without deleting anything, so children
// that are still owned must be destroyed beforehand.
void CCollectionData::ResetContents()
{
    m_Children.clear();
    m_dwTopicFlags &= ~TF_CHILDREN_CHANGED;
    m_nVisibleCount = 0;
    // The count includes the topic itself, so an empty topic has 1, not 0.
    m_nSubtreeCount = 1;
    m_nCurrentChild = -2;
    ResetLayoutArrays();
    m_nLegacyValue = 0;
    m_pGridHeader = nullptr;
    m_nFurther[0] = -1;
    m_dwDisplayState = DS_EXPANDED_FILTER | DS_KEEP_TILED;

    m_Rect = RECT{0, 0, 100, 100};
    m_dwLayoutFlags |= LayoutFlag::Maximized;
    m_dwAttributes = (m_dwAttributes & ~(Attr::BackgroundMask | Attr::CaptionPosMask)) | DEFAULT_COLOR_INDEX |
                     (1u << Attr::CaptionPosShift);

    m_nHotSpotCount = 0;
    m_nDisplayValue4 = 0;
    m_dwTopicFlags = 0;
    m_nFurther[1] = m_nFurther[2] = m_nFurther[3] = 0;
    ResetLayoutArrays();
}

// Drops the stored column widths and the values kept beside them. MarkChildrenChanged calls this,
// so widths worked out for an earlier child list are not used for the new one.
void CCollectionData::ResetLayoutArrays()
{
    m_ColumnWidths[0].clear();
    m_ColumnWidths[1].clear();
    m_nColumnMarker = 255;
    m_nMaxChildIconCount = -1;
}

void CCollectionData::CopyDisplayFlags(const CCollectionData& source)
{
    m_dwDisplayState = source.m_dwDisplayState;
    m_nHotSpotCount = source.m_nHotSpotCount;
    // Only these bits come from the source; the remaining flags keep this topic's own values.
    // TF_CHILDREN_CHANGED, TF_OVERSIZED and TF_ARCHIVING_GUARD, for example, describe the state of
    // one particular topic and are not copied.
    const uint32_t copied = TF_CONTAINS_MARKED | TF_CONTAINS_UNREAD | TF_EXCLUDE_FIRST | TF_SORT_KEY_MASK |
                            TF_AUTO_SORT | TF_DESCENDING | TF_OVERSTUFF | TF_GRID | TF_DESKTOP_PUBLISHING |
                            TF_NUMBERING_MASK | TF_OUTLINE_NUMBERING;
    m_dwTopicFlags = (m_dwTopicFlags & ~copied) | (source.m_dwTopicFlags & copied);
    m_nDisplayValue4 = source.m_nDisplayValue4;
    m_nFurther[1] = source.m_nFurther[1];
    m_nFurther[2] = source.m_nFurther[2];
}

CElementData* CCollectionData::Clone() const { return new CCollectionData(*this, true); }

CElementData* CCollectionData::CreateSameType() const
{
    auto* topic = new CCollectionData;
    topic->CopyFrom(*this, false, false);
    topic->CopyDisplayFlags(*this);
    // CopyDisplayFlags brought the source's hot spot count, which does not apply to the new topic.
    topic->m_nHotSpotCount = 0;
    return topic;
}

void CCollectionData::CopyAttributes(CElementData* other)
{
    CElementData::CopyAttributes(other);
    CCollectionData* source = other ? other->AsCollection() : nullptr;
    ASSERT(source != nullptr);
    if (!source)
        return;
    CopyDisplayFlags(*source);
    // Passing true marks the ancestors directly. Passing false makes the parent look through its
    // children again, so its flag survives if another child is still marked.
    if (CCollectionData* parent = GetParent())
        parent->SetContainsMarked(HasAttr(Attr::Todo) || (m_dwTopicFlags & TF_CONTAINS_MARKED));
}

// The template attribute goes first, so a special topic that is also a template is named
// "Template". The special topics are recognised by identity, not by caption.
std::string CCollectionData::GetTypeName() const
{
    if (HasAttr(Attr::Template))
        return "Template";
    if (this == g_pInBox)
        return "InBox";
    if (this == g_pOutBox)
        return "OutBox";
    if (this == g_pSentItems)
        return "Sent Items";
    if (this == g_pTicklerItems)
        return "Tickler Items";
    if (this == g_pTransportedData)
        return "Transported Data";
    return "Topic";
}

// Uses atomic bit operations, so a thread setting one flag does not lose a different flag being
// set by another thread at the same moment.
void CCollectionData::SetTopicFlag(uint32_t bit, bool on)
{
    if (on)
        m_dwTopicFlags.fetch_or(bit);
    else
        m_dwTopicFlags.fetch_and(~bit);
}

void CCollectionData::SetExpanded(bool on)
{
    // Filter mode keeps an expanded flag of its own.
    const uint32_t bit = IsFilterModeOn() ? DS_EXPANDED_FILTER : DS_EXPANDED;
    // Nothing is captured when the state stays the same, so repeated calls cause no context write
    // and do not touch the parent.
    if (((m_dwDisplayState & bit) != 0) == on)
        return;
    m_dwDisplayState = on ? (m_dwDisplayState | bit) : (m_dwDisplayState & ~bit);
    // The state goes into the file's current context; expanding a data file is no change of it.
    CaptureContextForFile(false, !AsFile());
    if (CElementData* parent = GetParentElement())
        parent->SetModified(false);
}

// Reads the same flag that SetExpanded writes, so a topic may be open in filter mode and closed
// outside it, or the reverse.
bool CCollectionData::IsExpandedInCurrentMode() const
{
    return (m_dwDisplayState & (IsFilterModeOn() ? DS_EXPANDED_FILTER : DS_EXPANDED)) != 0;
}

// ---- Access ----------------------------------------------------------------------------------

CElementData* CCollectionData::GetChild(int index, int /*mode*/)
{
    // An index out of range gives null and no assertion, so callers may probe with -1 or with the
    // count.
    if (index < 0 || index >= int(m_Children.size()))
        return nullptr;
    return m_Children[size_t(index)];
}

CElementData* CCollectionData::GetChildAt(int index) const
{
    if (index < 0 || index >= int(m_Children.size()))
        return nullptr;
    return m_Children[size_t(index)];
}

int CCollectionData::GetChildCount(int /*mode*/) { return int(m_Children.size()); }

// Writes the stored indexes from the given position to the end, treating a negative start as 0. It
// does not reset m_nFirstStale; the callers do that afterwards.
void CCollectionData::RenumberFrom(int first)
{
    for (size_t i = size_t(std::max(0, first)); i < m_Children.size(); ++i)
        if (m_Children[i])
            m_Children[i]->SetIndexInParent(int(i));
}

// For an element deeper in the tree, the answer is the index of the direct child that contains it:
// if child 2 holds x, IndexOf(x) is 2. Null or an element outside this topic gives -1. A caller
// that needs a direct child must therefore check the parent as well.
int CCollectionData::IndexOf(CElementData* element, int mode)
{
    if (!element)
        return -1;
    CElementData* parent = element->GetParentElement();
    if (parent != this)
        return parent ? IndexOf(parent, mode) : -1;
    // Only numbers from m_nFirstStale on can be wrong, and -1 means that none are. Repairing them
    // here, on demand, spares a renumbering for each of many edits in a row.
    if (m_nFirstStale != -1) {
        // Renumbering writes the children; it runs under the topic's lock.
        CElementAutoLock lock(this);
        RenumberFrom(m_nFirstStale);
        m_nFirstStale = -1;
    }
    return element->GetIndexInParent();
}

int CCollectionData::IndexOfChild(const CElementData* child) const
{
    return const_cast<CCollectionData*>(this)->IndexOf(const_cast<CElementData*>(child), 1);
}

// ---- Counters ----------------------------------------------------------------------------------

void CCollectionData::AddToSubtreeCount(int n)
{
    for (CCollectionData* topic = this; topic; topic = topic->GetParent())
        topic->m_nSubtreeCount += n;
}

void CCollectionData::SubtractFromSubtreeCount(int n) { AddToSubtreeCount(-n); }

// Setting simply climbs; clearing recomputes each topic from its direct children, so a child that
// is going away must already be out of m_Children. With two marked children, removing one leaves
// the flag on, because the other is still found.
void CCollectionData::SetContainsMarked(bool on)
{
    for (CCollectionData* topic = this; topic; topic = topic->GetParent()) {
        bool marked = on;
        if (!on)
            marked = std::any_of(topic->m_Children.begin(), topic->m_Children.end(), [](CElementData* c) {
                if (!c)
                    return false;
                CCollectionData* t = c->AsCollection();
                return c->HasAttr(Attr::Todo) || (t && (t->m_dwTopicFlags & TF_CONTAINS_MARKED));
            });
        const bool was = (topic->m_dwTopicFlags & TF_CONTAINS_MARKED) != 0;
        topic->SetTopicFlag(TF_CONTAINS_MARKED, marked);
        // An unchanged flag here means that the ancestors' flags are not affected either, so the
        // climb can stop.
        if (was == marked)
            break;
    }
}

// Works like SetContainsMarked, except that only child topics are asked when clearing; a plain
// element does not keep the flag on.
void CCollectionData::SetContainsUnread(bool on)
{
    for (CCollectionData* topic = this; topic; topic = topic->GetParent()) {
        bool unread = on;
        if (!on)
            unread = std::any_of(topic->m_Children.begin(), topic->m_Children.end(), [](CElementData* c) {
                CCollectionData* t = c ? c->AsCollection() : nullptr;
                return t && t->ContainsUnread();
            });
        const bool was = topic->ContainsUnread();
        topic->SetTopicFlag(TF_CONTAINS_UNREAD, unread);
        if (was == unread)
            break;
    }
}

// Unlike the two methods above, this climbs to the root even when a topic's flag did not change.
void CCollectionData::SetContainsOversizedFile(bool on)
{
    for (CCollectionData* topic = this; topic; topic = topic->GetParent()) {
        bool oversized = on;
        if (!on)
            oversized = std::any_of(topic->m_Children.begin(), topic->m_Children.end(), [](CElementData* c) {
                CCollectionData* t = c ? c->AsCollection() : nullptr;
                return t && t->ContainsOversizedFile();
            });
        topic->SetTopicFlag(TF_OVERSIZED, oversized);
    }
}

void CCollectionData::AddHotSpot(CElementData* child)
{
    (void)child;
    ++m_nHotSpotCount;
}

// The count stops at zero, so an unmatched removal cannot make it negative.
void CCollectionData::RemoveHotSpot(CElementData* child)
{
    (void)child;
    if (m_nHotSpotCount > 0)
        --m_nHotSpotCount;
}

// ---- Acceptance --------------------------------------------------------------------------------

bool CCollectionData::CanContainType(int typeCode)
{
    switch (typeCode) {
    case ET_TEXT_FIELD:
    case ET_NUMERIC_FIELD:
    case ET_DATE_FIELD:
    case 13:
    case ET_CURRENCY_FIELD:
    case ET_LIST_FIELD:
    case ET_CHECKBOX_FIELD:
    case ET_TIME_FIELD:
    case ET_HTML_FIELD:
        return false;
    default:
        return true;
    }
}

bool CCollectionData::CanAcceptChild(CElementData* element)
{
    if (!element)
        return false;
    // A topic never holds a child that its children archive could not read back.
    if (!IsCreatableCode(GetCreationCode(element)))
        return false;
    if (!CanContainType(element->GetTypeCode()))
        return false;
    // m_pGridHeader has room for one header, so a second one is refused.
    if (element->GetTypeCode() == ET_EMAIL_GRID_HEADER && m_pGridHeader)
        return false;
    if (AsRecycleBin()) {
        if (element->AsColumn())
            return false;
    } else if (element->IsFieldLike() && element->GetTypeCode() != ET_HTML_FIELD) {
        return false;
    }
    if (element->AsCalTask() || element->GetTypeCode() == ET_CALENDAR_TOPIC)
        return false;
    return true;
}

// ---- Insertion ---------------------------------------------------------------------------------

int CCollectionData::ProtectFromOverstuffing(int incoming, int& index)
{
    const int threshold = GetOverstuffingThreshold();
    if (!(m_dwTopicFlags & TF_OVERSTUFF) || (m_dwTopicFlags & TF_ARCHIVING_GUARD) ||
        threshold >= GetChildCount(0) + incoming)
        return 0;

    CElementAutoLock lock(this);
    CCollectionData* archive = nullptr;
    std::vector<CElementData*> candidates;
    for (CElementData* child : m_Children) {
        CCollectionData* topic = child->AsCollection();
        // If several topics bear this caption, the last one becomes the archive and the earlier
        // ones are candidates for moving like other children.
        if (topic && topic->GetTypeCode() == ET_TOPIC && child->GetCaption() == "Archive") {
            if (archive)
                candidates.push_back(archive);
            archive = topic;
        } else {
            candidates.push_back(child);
        }
    }
    bool wasCollapsed = archive ? !archive->IsExpanded() : true;
    if (!archive) {
        archive = new CCollectionData;
        archive->SetCaption("Archive");
        archive->SetTopicFlag(TF_OVERSTUFF, false);
        // Inserting the archive comes back through InsertChild into this method. The guard makes
        // that inner call return at once instead of creating another archive.
        SetTopicFlag(TF_ARCHIVING_GUARD, true);
        int result;
        {
            CUndoSuspender suspend;
            result = InsertChildWithClones(0, archive, false, 0, 1);
        }
        SetTopicFlag(TF_ARCHIVING_GUARD, false);
        // An answer other than INSERT_OK may still leave the archive attached, as when the
        // selector has no room for it. It is deleted only if it did not join this topic, since the
        // list would otherwise keep a dangling pointer.
        if (result != INSERT_OK && archive->GetParentElement() != this) {
            delete archive;
            return INSERT_NO_ARCHIVE_TOPIC;
        }
        // The new archive went in at position 0, which pushes the caller's insertion point one
        // place down.
        ++index;
    }
    // Least recently modified first, then by caption; the stable sort leaves full ties in list
    // order.
    std::stable_sort(candidates.begin(), candidates.end(), [](CElementData* a, CElementData* b) {
        if (a->GetModifiedTime() != b->GetModifiedTime())
            return a->GetModifiedTime() < b->GetModifiedTime();
        return a->GetCaption() < b->GetCaption();
    });
    {
        CUndoSuspender suspend(true);
        for (CElementData* candidate : candidates) {
            if (threshold >= GetChildCount(0) + incoming)
                break;
            // The position has to be read before the removal, which resets the child's stored
            // index.
            const int at = IndexOf(candidate, 1);
            RemoveChildWithClones(candidate, false);
            if (archive->AppendChildWithClones(candidate) == INSERT_OK) {
                // A child taken from before the insertion point shifts that point up by one; one
                // taken from at or after it does not.
                if (at < index)
                    --index;
            } else {
                InsertChild(std::min(at, GetChildCount(1)), candidate, false, 0, 0);
            }
        }
    }
    if (wasCollapsed)
        archive->SetExpanded(false);
    return 0;
}

namespace {

// Levels from the tree's root down to the element, both counted.
int LevelsFromRoot(const CElementData* element)
{
    int levels = 0;
    for (const CElementData* e = element; e; e = e->GetParentElement())
        ++levels;
    return levels;
}

// Levels of the element's subtree, the element counted; walked without recursion.
int SubtreeLevels(CElementData* element)
{
    int deepest = 0;
    std::vector<std::pair<CElementData*, int>> pending{{element, 1}};
    while (!pending.empty()) {
        const auto [e, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        for (int i = 0; i < e->GetChildCount(); ++i)
            if (CElementData* child = e->GetChildAt(i))
                pending.push_back({child, level + 1});
    }
    return deepest;
}

} // namespace

namespace {

// Why the element cannot go into the topic (INSERT_REFUSED, INSERT_TOO_MANY), or 0 when it can.
int InsertRefusal(CCollectionData& topic, CElementData* element)
{
    ASSERT(element != nullptr);
    if (!element)
        return INSERT_REFUSED;
    ASSERT(!topic.IsBelow(element) && element != &topic);
    ASSERT(element->GetParentElement() == nullptr);
    ASSERT(!element->IsInSelector());
    if (element == &topic || topic.IsBelow(element) || element->GetParentElement())
        return INSERT_REFUSED;

    if (!topic.CanAcceptChild(element))
        return INSERT_REFUSED;
    // Both counts include their own end: a topic on level 4 taking an element of 3 levels puts the
    // deepest one on level 7, and it is 7 that is compared with the limit.
    if (LevelsFromRoot(&topic) + SubtreeLevels(element) > kMaxTreeDepth) {
        TraceOut("InsertChild: the tree would be nested too deeply\n");
        return INSERT_REFUSED;
    }
    // The limit is tested again under the lock: another thread may insert meanwhile.
    if (topic.GetChildCount(0) > kMaxTopicChildren - 1)
        return INSERT_TOO_MANY;
    return 0;
}

// The inserted child's lines in the selector under its open topic; INSERT_NO_SELECTOR_ROOM
// (the topic closed) when they do not fit.
int ShowInsertedChild(CCollectionData& topic, CElementData* element)
{
    int answer = INSERT_OK;
    if (topic.IsInSelector() && topic.IsExpandedInCurrentMode()) {
        if (!TopicsHost().selector.Get().MakeRoomInSelector(&topic, SubtreeCountOf(element))) {
            topic.SetExpanded(false);
            answer = INSERT_NO_SELECTOR_ROOM;
        } else {
            ElementsHost().selector.Get().AddChildLines(element);
        }
    }
    return answer;
}

// The element joins each of the folders (names parted by \x01), a copy of its topic's.
void AddToTopicFolders(CElementData& element, std::string folders)
{
    // Empty names are skipped: "A\x01\x01B" adds A and B only. The string is held by value, so
    // adding folders cannot alter the text being parsed.
    for (size_t start = 0; start < folders.size();) {
        size_t end = folders.find('\x01', start);
        if (end == std::string::npos)
            end = folders.size();
        if (end > start)
            element.AddToFolder(folders.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

// From linking on, the topic owns the element, even when the answer is INSERT_NO_SELECTOR_ROOM.
// After a refusal returned before that, the element is unattached and still belongs to the caller.
// The final position can differ from the requested one because of the grid header, sorting or
// archiving, so callers that need it should use outIndex.
int CCollectionData::InsertChild(int index, CElementData* element, bool makeCurrent, uint8_t notifyMap,
                                 uint8_t markChanged, int* outIndex)
{
    if (index < 0) {
        ASSERT_FAILED();
        index = GetChildCount(2);
    }
    if (const int refused = InsertRefusal(*this, element); refused != 0)
        return refused;

    CElementAutoLock lock(this);
    if (GetChildCount(0) > kMaxTopicChildren - 1)
        return INSERT_TOO_MANY;
    if (int refused = ProtectFromOverstuffing(1, index); refused != 0)
        return refused;

    // The grid header goes to the end of the list. The code below places children that are meant
    // for the end just before an existing header.
    const bool isGridHeader = element->GetTypeCode() == ET_EMAIL_GRID_HEADER;
    const int count = int(m_Children.size());
    if (isGridHeader)
        index = count;

    // m_nVisibleCount counts filter-marked children, so a mark set here and the count have to
    // change together. In filter mode a new child is marked, so that it does not vanish from view
    // on insertion.
    if (element->IsFilterMarked()) {
        ++m_nVisibleCount;
    } else if (IsFilterModeOn() || (element->IsFieldLike() && AsForm())) {
        element->SetFilterMark(true);
        ++m_nVisibleCount;
    }

    if (m_pGridHeader && index >= count)
        index = IndexOf(m_pGridHeader, 1);
    index = std::min(index, count);
    // A sorted position overrides the requested one; a negative answer means there is none, and
    // the full sort further down may then apply.
    const int sorted = FindSortedIndex(element, -1);
    if (sorted >= 0)
        index = std::min(sorted, count);

    // Read before the element is linked and told of its new parent, so that with markChanged at 0
    // the mark it arrived with is what gets restored.
    const bool keptChangedMark = element->HasAttr(Attr::Changed);
    element->SetIndexInParent(index);
    m_Children.insert(m_Children.begin() + index, element);
    // The new child already has its index, so the first possibly wrong number is the one after it.
    // Inserting at 2 in a list of five leaves the children now at 3 to 5 with old numbers, and
    // m_nFirstStale becomes 3 unless it was already lower.
    if (m_nFirstStale == -1 || m_nFirstStale > index + 1)
        m_nFirstStale = index + 1;
    // Keeps m_nCurrentChild on the same child: with 4 current, an insertion at 2 makes it 5.
    // Negative values are left alone.
    if (m_nCurrentChild >= 0 && m_nCurrentChild >= index)
        ++m_nCurrentChild;

    element->SetParentElement(this);
    element->OnParentChanged();
    uint32_t attributes = element->GetAttributes();
    // The ShowChanges attribute follows the topic, whatever the element had before.
    attributes = HasAttr(Attr::ShowChanges) ? (attributes | Attr::ShowChanges) : (attributes & ~Attr::ShowChanges);
    const bool changed = markChanged ? true : keptChangedMark;
    attributes = changed ? (attributes | Attr::Changed) : (attributes & ~Attr::Changed);
    element->SetAttributesRaw(attributes);

    TopicsHost().dataFiles.Get().JournalChildChange(element, 3);
    AddToSubtreeCount(SubtreeCountOf(element));

    if (element->HasAttr(Attr::HotSpot)) {
        ++m_nHotSpotCount;
        ElementsHost().selector.Get().RefreshSelectorLine(this);
        SetModified(false);
    }

    CCollectionData* elementTopic = element->AsCollection();
    // The element's own marks have to climb now that it is linked; a topic brings along what it
    // contains, not only its own attribute.
    if (element->HasAttr(Attr::Todo) || (elementTopic && (elementTopic->m_dwTopicFlags & TF_CONTAINS_MARKED)))
        SetContainsMarked(true);
    if (elementTopic && elementTopic->ContainsUnread())
        SetContainsUnread(true);
    if (elementTopic && elementTopic->ContainsOversizedFile())
        SetContainsOversizedFile(true);

    MarkChildrenChanged(true);
    if (notifyMap)
        TopicsHost().map.Get().OnTopicChildrenChanged(this);
    element->MapContextsToFile();

    const int answer = ShowInsertedChild(*this, element);

    if (element->GetDeleteLockCount() > 0)
        AddDeleteLockCount(element->GetDeleteLockCount());

    // The root itself counts: it is the topic of a fresh data folder's first items.
    if (makeCurrent && (IsBelowRoot() || this == CElementModel::GetRootFile()))
        element->MakeCurrent(false, false, 0);

    SyncOnChildInserted(element);
    // Code 110 stands for a move, which RemoveChildHere records and then resets, so the insertion
    // does not record it again.
    if (const int pending = GetPendingUndoCode(); pending != 0 && pending != 110)
        RecordUndo(element, pending);

    AddToTopicFolders(*element, GetFolders());

    // Needed only when FindSortedIndex gave no position. The sort may move the new child, so its
    // index is read again before it is reported.
    if (sorted < 0 && (m_dwTopicFlags & TF_AUTO_SORT)) {
        ApplyAutoSort(this, true);
        index = IndexOf(element, 1);
    }
    if (outIndex)
        *outIndex = index;
    if (isGridHeader && !m_pGridHeader)
        m_pGridHeader = element;
    return answer;
}

int CCollectionData::AppendChild(CElementData* element, bool makeCurrent)
{
    return InsertChild(GetChildCount(2), element, makeCurrent, 1, 1);
}

// ---- Removal -----------------------------------------------------------------------------------

void CCollectionData::RemoveChild(CElementData* element, bool deleteIt)
{
    const int index = IndexOf(element, 1);
    if (index < 0 || element->GetParentElement() != this) {
        ASSERT_FAILED();
        return;
    }
    RemoveChildAt(index, deleteIt, 1);
}

// A topic shown in the selector may be changed directly only on the UI thread; one that is not
// shown can be handled on the calling thread.
bool CCollectionData::IsRemovalOffUiThread() const
{
    return IsInSelector() && !IsUiThread();
}

void CCollectionData::RemoveChildAt(int index, bool deleteIt, uint8_t notifyMap)
{
    if (IsRemovalOffUiThread()) {
        RemoveChildFromWorker(index, deleteIt, notifyMap);
        return;
    }
    RemoveChildHere(index, deleteIt, notifyMap);
}

// With deleteIt false, or when a move is pending, the child survives detached and belongs to the
// caller. With deleteIt true, the pointer is dead on return.
void CCollectionData::RemoveChildHere(int index, bool deleteIt, uint8_t notifyMap)
{
    if (index < 0 || index >= GetChildCount(2)) {
        ASSERT_FAILED();
        return;
    }
    CElementAutoLock lock(this);
    // The index was checked before the lock was taken, and another thread may have shortened the
    // list since then.
    if (index >= int(m_Children.size()))
        return;
    // The old value is restored at the end, so a removal nested in another one does not clear the
    // flag for the outer one.
    const bool wasRemoving = g_bRemovalInProgress;
    g_bRemovalInProgress = true;
    CElementData* child = m_Children[size_t(index)];

    if (!deleteIt)
        child->CaptureFileContextIds(child);
    if (GetPendingUndoCode() == 110) {
        // A move: the child stays alive and the move is recorded.
        deleteIt = false;
        RecordUndo(child, 110);
        SetPendingUndoCode(0);
    }
    // The child's count is needed here, so this comes before a possible deletion.
    SubtractFromSubtreeCount(SubtreeCountOf(child));

    // The current element must not stay inside the branch that is leaving. The choice falls on the
    // previous visible child, then the next one, then the topic itself, and it is made before the
    // erase, while the indexes still match the list.
    if ((IsBelowRoot() || this == CElementModel::GetRootFile()) && CElementData::CurrentElement &&
        (CElementData::CurrentElement == child || CElementData::CurrentElement->IsBelow(child))) {
        int other = GetPrevVisibleChild(index, 2);
        if (other < 0)
            other = GetNextVisibleChild(index, 2);
        CElementData* next = other >= 0 ? m_Children[size_t(other)] : this;
        next->MakeCurrent(false, false, 0);
    }

    if (child->IsFilterMarked() && m_nVisibleCount > 0)
        --m_nVisibleCount;
    TopicsHost().dataFiles.Get().JournalChildChange(child, 2);

    m_Children.erase(m_Children.begin() + index);
    // The children behind the gap move up by one, so the stored numbers are wrong from the removed
    // position on.
    if (m_nFirstStale == -1 || m_nFirstStale > index)
        m_nFirstStale = index;
    // Removing an earlier child keeps the same child current; removing the current one steps back
    // to its predecessor, so 0 becomes -1.
    if (m_nCurrentChild >= 0 && m_nCurrentChild >= index)
        --m_nCurrentChild;
    if (child == m_pGridHeader)
        m_pGridHeader = nullptr;

    CCollectionData* childTopic = child->AsCollection();
    // These calls recompute the flags from the remaining children, so they must come after the
    // erase; otherwise the leaving child would still be found and keep its flag on.
    if (child->HasAttr(Attr::Todo) || (childTopic && (childTopic->m_dwTopicFlags & TF_CONTAINS_MARKED)))
        SetContainsMarked(false);
    if (childTopic && childTopic->ContainsUnread())
        SetContainsUnread(false);
    if (childTopic && childTopic->ContainsOversizedFile())
        SetContainsOversizedFile(false);

    if (child->GetDeleteLockCount() > 0)
        AddDeleteLockCount(-child->GetDeleteLockCount());

    // Remembered now because the child may be deleted before the count is corrected.
    const bool hotSpot = child->HasAttr(Attr::HotSpot);
    if (deleteIt) {
        {
            // The inner scope releases the child's lock before the child is deleted; a lock still
            // held would be released on a destroyed object.
            CElementAutoLock childLock(child);
            child->CloseView(1);
            child->SetAttributesRaw(child->GetAttributes() & ~Attr::HotSpot);
            child->SetParentElement(nullptr);
        }
        if (hotSpot && m_nHotSpotCount > 0)
            --m_nHotSpotCount;
        delete child;
    }
    MarkChildrenChanged(true);
    if (notifyMap)
        TopicsHost().map.Get().OnTopicChildrenChanged(this);
    if (!deleteIt) {
        // The selector lines and the view are dealt with while the child still knows its parent;
        // the link is cut only afterwards.
        if (child->IsInSelector())
            child->RemoveFromSelector();
        if (hotSpot && m_nHotSpotCount > 0) {
            --m_nHotSpotCount;
            ElementsHost().selector.Get().RefreshSelectorLine(this);
            SetModified(false);
        }
        child->CloseView(0);
        child->SetParentElement(nullptr);
        child->OnParentChanged();
        child->SetIndexInParent(-1);
        child->SetLayoutFlagsRaw(child->GetLayoutFlags() & ~LayoutFlag::RectPlaced);
    }
    if (IsInSelector() && m_Children.empty())
        ElementsHost().selector.Get().RefreshSelectorLine(this);
    g_bRemovalInProgress = wasRemoving;
}

// The target is the child's index in the finished list: moving 0 to 2 in A, B, C, D gives B, C, A,
// D. The set of children stays the same, so the counters need no change.
bool CCollectionData::MoveChild(int from, int to)
{
    const int count = int(m_Children.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    if (from == to)
        return true;
    CElementAutoLock lock(this);
    CElementData* child = m_Children[size_t(from)];
    m_Children.erase(m_Children.begin() + from);
    m_Children.insert(m_Children.begin() + to, child);
    if (GetSyncItem()) child->MarkSyncMoved();
    // Positions before the lower of the two ends are untouched; renumbering starts there.
    const int low = std::min(from, to);
    if (m_nFirstStale == -1 || m_nFirstStale > low)
        m_nFirstStale = low;
    m_nCurrentChild = -2;
    MarkChildrenChanged(true);
    if (IsInSelector())
        ElementsHost().selector.Get().ChildrenReordered(this);
    return true;
}

// Exchanges the list with the caller's, which receives the old order. No counter is adjusted, so
// the new array must hold the same children, merely rearranged.
void CCollectionData::SwapChildArray(CElementArray& order)
{
    m_Children.swap(order);
    RenumberFrom(0);
    m_nFirstStale = -1;
    m_nCurrentChild = -2;
    ResetLayoutArrays();
    if (IsInSelector())
        ElementsHost().selector.Get().ChildrenReordered(this);
}

void CCollectionData::DeleteAllChildren()
{
    // Moves the current element up to this topic before the branch that holds it is destroyed.
    if (IsBelowRoot() && CElementData::CurrentElement && CElementData::CurrentElement->IsBelow(this))
        MakeCurrent(false, false, 0);
    SetExpanded(false);
    // The locks held by the children are summed before the deletion, since they cannot be asked
    // afterwards, and are then taken off this topic's count.
    int childLocks = 0;
    for (CElementData* child : m_Children)
        if (child && child->GetDeleteLockCount() > 0)
            childLocks += child->GetDeleteLockCount();
    DestroyChildren();
    if (childLocks > 0)
        AddDeleteLockCount(-childLocks);
    m_nVisibleCount = 0;
    m_nSubtreeCount = 1;
    m_nHotSpotCount = 0;
    m_nCurrentChild = -2;
    m_nFirstStale = -1;
    m_pGridHeader = nullptr;
    // SetExpanded above cleared only the flag of the current mode; an empty topic is closed in
    // both.
    m_dwDisplayState &= ~(DS_EXPANDED | DS_EXPANDED_FILTER);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    ResetLayoutArrays();
}

// ---- Modification ------------------------------------------------------------------------------

bool CCollectionData::IsModified(bool contentOnly) const
{
    if (m_dwTopicFlags & TF_CHILDREN_CHANGED)
        return true;
    if (HasState(State::ContentChanged) || (!contentOnly && HasState(State::Modified)))
        return true;
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) {
        if (*it && (*it)->IsModified(contentOnly)) {
            // Remembers the finding in TF_CHILDREN_CHANGED, so the next call answers without
            // walking the children. This const query therefore writes to the topic, including its
            // modification time when no locker is held.
            const_cast<CCollectionData*>(this)->MarkChildrenChanged(false);
            return true;
        }
    }
    return false;
}

void CCollectionData::ClearModified()
{
    SetStateBits(State::Modified | State::ContentChanged, false);
    m_dwTopicFlags &= ~TF_CHILDREN_CHANGED;
}

// Without recursion, a child that is still modified makes IsModified answer true again and set the
// flag anew.
void CCollectionData::ClearModified(bool recursive)
{
    if (recursive)
        for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
            if (*it)
                (*it)->ClearModified(true);
    ClearModified();
}

// Called after a change of the child list. It stamps the modification time unless a locker is held
// and drops the cached layout and sizes, which depend on the children.
void CCollectionData::MarkChildrenChanged(bool markAncestors)
{
    m_dwTopicFlags |= TF_CHILDREN_CHANGED;
    if (CModificationLocker::GetDepth() == 0)
        m_ModifiedTime = CTime(ElementsHost().sources.Get().CurrentSeconds());
    ResetLayoutArrays();
    ClearSizeCacheUp();
    if (markAncestors && !HasAttr(Attr::Changed)) {
        // The climb stops at the first element already marked Changed, relying on the ancestors of
        // a marked element being marked too.
        for (CElementData* e = this; e && !e->HasAttr(Attr::Changed); e = e->GetParentElement()) {
            e->SetAttributesRaw(e->GetAttributes() | Attr::Changed);
            if (e->IsInSelector())
                ElementsHost().selector.Get().RefreshSelectorLine(e);
        }
    }
    NotifyParentChanged();
}

// ---- Undo's removal and restoration -----------------------------------------------------------

CElementData* CCollectionData::TakeOutForUndo(CElementData* child)
{
    RemoveChildWithClones(child, false);
    return child->GetParentElement() == this ? nullptr : child;
}

CElementData* CCollectionData::PutBackForUndo(int index, CElementData* kept, bool makeCurrent)
{
    const int result = InsertChildWithClones(index, kept, makeCurrent, 1, 1);
    // INSERT_NO_SELECTOR_ROOM passes as success because the child is in the topic and merely not
    // shown. The parent check confirms that it really was attached; on null the caller still holds
    // the element.
    if (result < INSERT_NO_SELECTOR_ROOM || kept->GetParentElement() != this)
        return nullptr;
    return kept;
}
