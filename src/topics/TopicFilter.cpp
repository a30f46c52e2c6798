/*
 * Marks the items of the topic tree that pass a view filter, switches the selector in and out of
 * filter mode, and keeps the selector position between the two. ApplyViewFilter walks the tree and
 * leaves two traces: the filter mark, which also covers topics on the way to a match, and the
 * LastFilterResult bit, which stands for an item's own match. Marks have to be set before
 * EnterFilterMode, because restoring a position or choosing the first item follows them.
 * LeaveFilterMode captures the position into a shared path that the next entry tries first, unless
 * it was reset.
 */
#include "topics/TopicFilter.h"
#include "elements/ElemTickler.h"
#include "elements/RegularExpression.h"
#include "elements/SearchKey.h"

#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"

namespace {

// The walk to the first filtered item passes this mode to its child calls, so an index from one
// call fits the next. The marking passes use mode 1.
constexpr int kShownMode = 2;

// The position kept from the last filter, while the program runs.
CElementData::CGuidPath g_filterPosition;


// The kinds a view filter shows by type code alone.
struct CKindFilter {
    int command;
    // A 0 in the second place means the filter has one kind only.
    int typeCodes[2];
};
constexpr CKindFilter kKindFilters[] = {
    {ID_VIEW_DELIVERIES, {ET_DELIVERY, ET_GROUP_DELIVERY}},
    {ID_VIEW_FILES, {ET_FILE, 0}},
    {ID_VIEW_CALENDARS, {ET_CALENDAR, ET_CALENDAR_TOPIC}},
    {ID_VIEW_DATABASES, {ET_DATABASE, 0}},
    {ID_VIEW_OLE_OBJECTS, {ET_OLE_OBJECT, 0}},
    {ID_VIEW_RECYCLE_BINS, {ET_RECYCLE_BIN, 0}},
    {ID_VIEW_ATTACHMENTS, {ET_ATTACHMENT, 0}},
    {ID_VIEW_REPORTS, {ET_REPORT, 0}},
    {ID_VIEW_EMAIL_FILTERS, {ET_EMAIL_FILTER, 0}},
    {ID_VIEW_DATA_SOURCES, {ET_DATA_SOURCE, 0}},
    {ID_VIEW_IMAGES, {ET_IMAGE, ET_IMAGE_TEXT}},
    {ID_VIEW_FILE_LINKS, {ET_FILE_LINK, 0}},
    {ID_VIEW_NEWSGROUPS, {ET_NEWSGROUP, 0}},
    {ID_VIEW_WEB_PAGES, {ET_WEB_PAGE, 0}},
    {ID_VIEW_ALL_EMAIL, {ET_EMAIL, 0}},
};

// A clone counts only when another member of its group is the root or lies below it; copies
// elsewhere do not make it match.
bool HasCloneUnderRoot(CElementData* item)
{
    CElementData* root = CElementModel::GetRootFile();
    if (!item->IsClone() || !root)
        return false;
    for (CElementData* member : GetCloneGroup(item->GetCloneKey()))
        if (member != item && member && (member == root || member->IsBelow(root)))
            return true;
    return false;
}

// The widest caption column count of the topic's children: the columns its lines show.
int ShownColumnCount(CElementData* topic)
{
    // Goes from the last child back and answers for the first one whose caption has more than one
    // column; 0 when there is none.
    for (int i = topic->GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = topic->GetChildAt(i); child && child->GetCaptionColumnCount() > 1)
            return child->GetSelectorColumnCount();
    return 0;
}

// The column count of the topic whose children a selector-grid filter is testing, counted once
// for all of them.
CElementData* g_columnsOf = nullptr;
// Holds good only while g_columnsOf points to the topic it was counted for.
int g_columns = 0;

int ColumnsOf(CElementData* topic) { return topic == g_columnsOf ? g_columns : ShownColumnCount(topic); }

bool IsFiltering() { return ElementsHost().application.Get().IsFilterModeOn(); }

// Changes this one bit and writes the others back as they were. SelectFirstFilteredItem stops its
// descent at a topic that carries it.
void SetLastFilterResult(CElementData* element, bool on)
{
    const uint32_t flags = element->GetLayoutFlags();
    element->SetLayoutFlagsRaw(on ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
}

void SetExpandedInFilterMode(CCollectionData* topic, bool on)
{
    const uint32_t state = topic->GetDisplayState();
    topic->SetDisplayState(on ? state | CCollectionData::DS_EXPANDED_FILTER
                              : state & ~CCollectionData::DS_EXPANDED_FILTER);
}

CElementData* FindChildByGuid(CElementData* parent, const GUID& guid)
{
    for (int i = parent->GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = parent->GetChildAt(i); child && child->GetGuidRaw() == guid)
            return child;
    return nullptr;
}

// Called last on entering and leaving, when the current item is settled; a null root is passed
// over.
void CaptureRootState(CElementData* root)
{
    if (root)
        root->CaptureContext(0);
}

} // namespace

// ---- Selector positions ----------------------------------------------------------------------

bool CElementData::CGuidPath::Capture()
{
    // Answers true only when the stored position changed. Without a current element the earlier
    // position stays as it was.
    CElementData* current = CElementData::CurrentElement;
    if (!current)
        return false;
    if (CElementData* parent = current->GetParentElement())
        current = parent->ResolveGridChild(current);
    const int top = TopicsHost().filterMode.Get().GetSelectorTopLine();
    CGuidPath now;
    // A negative top line gives -1 as the bottom too; otherwise top 12 with 30 visible lines gives
    // 42.
    now.SetTo(current, top, top < 0 ? -1 : top + TopicsHost().filterMode.Get().GetSelectorVisibleLines());
    if (now == *this)
        return false;
    *this = std::move(now);
    return true;
}

// The walk goes down from the root (in filter mode only through marked items) and climbs to a
// marked item in filter mode.
bool CElementData::CGuidPath::Restore() const
{
    CElementData* root = CElementModel::GetRootFile();
    if (!root || guids.empty())
        return false;
    const bool filtering = IsFiltering();
    CElementData* found = nullptr;
    CElementData* at = root;
    // The path is stored from the item upward, so it is read backwards: with {c, b, a}, a is
    // sought below the root, b below a and c below b. If b is gone, a becomes current; only a
    // failure at the first step makes the whole restore fail.
    for (auto it = guids.rbegin(); it != guids.rend(); ++it) {
        CElementData* next = FindChildByGuid(at, *it);
        if (!next || (filtering && !next->IsFilterMarked()))
            break;
        found = at = next;
    }
    if (!found)
        return false;
    while (filtering && found != root && !found->IsFilterMarked())
        found = found->GetParentElement();
    found->MakeCurrent(false, false, 0);
    TopicsHost().filterMode.Get().SetSelectorTopLine(topLine < 0 ? 0 : topLine);
    return true;
}

// ---- View filters --------------------------------------------------------------------------------


bool MatchesViewFilter(CElementData* item, int command)
{
    const uint32_t attributes = item->GetAttributes();
    CElementData* parent = item->GetParentElement();
    switch (command) {
    case ID_VIEW_UNREAD_EMAIL: return (attributes & (Attr::Bit29 | Attr::Todo)) == (Attr::Bit29 | Attr::Todo);
    case ID_VIEW_OPEN_FILES: return item->GetTypeCode() == ET_FILE && TopicsHost().dataFiles.Get().IsFileLoaded(item);
    case ID_VIEW_PINUPS: return item->IsPinnedUp();
    case ID_VIEW_SYNCBASES: return item->GetSyncItem() && item->IsSyncbase();
    case ID_VIEW_TEMPLATES: return (attributes & Attr::Template) != 0;
    case ID_VIEW_TODO: return (attributes & Attr::Todo) != 0;
    case ID_VIEW_READ_ONLY: return item->GetReadOnlySource() != nullptr;
    case ID_VIEW_TICKLERS: return item->GetTickler() != nullptr;
    case ID_VIEW_DEFAULT_TEMPLATES: return item->HasDefaultTemplate();
    case ID_VIEW_CHECKMARKS: return (attributes & Attr::CheckmarkShown) != 0;
    case ID_VIEW_SEARCH_BARRIERS: return (attributes & Attr::SearchBarrier) != 0;
    // An item without a parent stands in no grid. The count is the parent's, so all lines of one
    // topic get the same answer.
    case ID_VIEW_SELECTOR_GRIDS: return parent && ColumnsOf(parent) > 1;
    case ID_VIEW_BOOKMARKS: return (attributes & Attr::Bookmark) != 0;
    case ID_VIEW_CLONES: return HasCloneUnderRoot(item);
    case ID_VIEW_DELETE_LOCKED: return item->GetDeleteLockCount() >= 1;
    case ID_VIEW_DATABASES: return item->AsDatabase() && !item->AsGrid();
    case ID_VIEW_WORKSPACE_GRIDS: return item->AsGrid() != nullptr;
    default: break;
    }
    const int type = item->GetTypeCode();
    // The second code is compared only when it is not 0, so that an empty place cannot match an
    // item whose type code is 0.
    for (const CKindFilter& filter : kKindFilters)
        if (filter.command == command)
            return type == filter.typeCodes[0] || (filter.typeCodes[1] && type == filter.typeCodes[1]);
    return false;
}

bool ApplyViewFilter(CElementData* item, int command, bool onlyMarked, bool invert, bool keepMarked)
{
    // Narrowing an earlier filter: an unmarked item is dropped together with its subtree, which is
    // not visited.
    if (onlyMarked && !item->IsFilterMarked()) {
        SetLastFilterResult(item, false);
        return false;
    }
    CCollectionData* topic = item->AsCollection();
    const bool wasMarked = item->IsFilterMarked();
    // A topic may do the filtering itself; its result is then final and the general walk below is
    // skipped, marks included.
    if (bool result = false; topic && topic->ApplyOwnViewFilter(command, onlyMarked, invert, keepMarked, result))
        return result;
    if (!topic) {
        if (keepMarked && wasMarked)
            return true;
        // Comparing with invert flips the test: a match with invert set gives false, a miss with
        // invert set gives true.
        const bool result = MatchesViewFilter(item, command) != invert;
        item->SetFilterMark(result);
        SetLastFilterResult(item, result);
        return result;
    }
    // The topic's own test, never its earlier mark: a topic kept marked as the path to an earlier
    // filter's items does not count as a match of this one.
    bool own = MatchesViewFilter(topic, command);
    const bool standsForSubtree =
        command == ID_VIEW_TEMPLATES || command == ID_VIEW_TODO || command == ID_VIEW_READ_ONLY;
    // For these commands a matching topic decides for everything below it, so its children are not
    // tested one by one. This has to come before the inversion, since it needs the plain result:
    // an inverted to-do filter unmarks the whole subtree of a to-do topic.
    if (own && standsForSubtree) {
        MarkSubtree(topic, !invert);
        SetExpandedInFilterMode(topic, false);
        SetLastFilterResult(topic, true);
        return !invert;
    }
    if (invert)
        own = !own;
    bool childMatched = false;
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 1);
        if (!child)
            continue;
        // Checked before each child, because the walk through a child topic points the cache at
        // that topic and then clears it.
        if (command == ID_VIEW_SELECTOR_GRIDS && g_columnsOf != topic) {
            g_columnsOf = topic;
            g_columns = ShownColumnCount(topic);
        }
        // The recursive call stands left of the || so that it runs for each child. The other way
        // round, children after the first match would keep the marks of an earlier filter.
        childMatched = ApplyViewFilter(child, command, onlyMarked, invert, keepMarked) || childMatched;
    }
    // Dropped after the loop, so that no pointer to the topic outlives its walk.
    if (g_columnsOf == topic)
        g_columnsOf = nullptr;
    // An earlier mark stays whatever this filter found; the topic is only opened when something
    // below it matched now.
    if (keepMarked && wasMarked) {
        if (childMatched)
            SetExpandedInFilterMode(topic, true);
        return true;
    }
    // A topic that fails the test but holds a matching note is marked and expanded as the path to
    // it, while its last result is off. One that matches alone is marked and left collapsed.
    const bool marked = own || childMatched;
    topic->SetFilterMark(marked);
    if (marked)
        SetExpandedInFilterMode(topic, childMatched);
    SetLastFilterResult(topic, own);
    return marked;
}

// Sets or clears the mark on the topic and everything below it; the last results are not touched.
void MarkSubtree(CCollectionData* topic, bool mark)
{
    topic->SetFilterMark(mark);
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 1);
        if (CCollectionData* sub = child ? child->AsCollection() : nullptr)
            MarkSubtree(sub, mark);
        else if (child)
            child->SetFilterMark(mark);
    }
}

// Takes away marks only; last results and the expansion for filter mode stay.
void ClearFilterMarks(CCollectionData* topic)
{
    // A form's own mark is its fields' marks; only topics inside it are walked.
    if (topic->AsForm()) {
        topic->SetFilterMark(false);
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
            if (CElementData* child = topic->GetChild(i, 1); child && child->AsCollection())
                ClearFilterMarks(child->AsCollection());
        return;
    }
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 1);
        if (CCollectionData* sub = child ? child->AsCollection() : nullptr)
            ClearFilterMarks(sub);
        else if (child)
            child->SetFilterMark(false);
    }
    topic->SetFilterMark(false);
}

// The value decides: true sets the bit throughout the tree, false clears it. LeaveFilterMode
// passes false.
void ClearLayoutFlag6Tree(CCollectionData* topic, bool value)
{
    auto set = [value](CElementData* e) {
        const uint32_t flags = e->GetLayoutFlags();
        e->SetLayoutFlagsRaw(value ? flags | LayoutFlag::Flag6 : flags & ~LayoutFlag::Flag6);
    };
    set(topic);
    for (CElementData* child : topic->GetChildArray()) {
        if (CCollectionData* sub = child ? child->AsCollection() : nullptr)
            ClearLayoutFlag6Tree(sub, value);
        else if (child)
            set(child);
    }
}

// ---- Filter mode --------------------------------------------------------------------------------

void EnterFilterMode(bool force, bool resetSearchFilter, bool)
{
    IElementHost& host = ElementsHost().application.Get();
    // The kept position is dropped even when filter mode is already on and the call returns just
    // below.
    if (resetSearchFilter)
        g_filterPosition.RemoveAll();
    if (host.IsFilterModeOn() && !force)
        return;
    TopicsHost().filterMode.Get().NotifyViewsOfFilterMode(ID_VIEW_ENTER_FILTER_MODE);
    // The flag must be on before a position is restored or a first item chosen: both ask
    // IsFiltering to keep to marked items.
    host.SetFilterModeFlag(true);
    CElementData* root = CElementModel::GetRootFile();
    if (root)
        root->SetFilterMark(true);
    ElementsHost().selector.Get().RefreshOutline();
    if (!g_filterPosition.guids.empty()) {
        // When not even the first step of the kept path can be taken, the selector starts at the
        // root and the top line.
        if (!g_filterPosition.Restore() && root) {
            root->MakeCurrent(false, false, 0);
            TopicsHost().filterMode.Get().SetSelectorTopLine(0);
        }
    } else {
        SelectFirstFilteredItem();
    }
    CaptureRootState(root);
}

void LeaveFilterMode(bool keepPosition)
{
    IElementHost& host = ElementsHost().application.Get();
    if (!host.IsFilterModeOn())
        return;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    CElementData* root = CElementModel::GetRootFile();
    if (CCollectionData* topic = root ? root->AsCollection() : nullptr)
        ClearLayoutFlag6Tree(topic, false);
    TopicsHost().filterMode.Get().NotifyViewsOfFilterMode(ID_VIEW_LEAVE_FILTER_MODE);
    CElementData* current = CElementData::CurrentElement;
    if (CElementData* parent = current ? current->GetParentElement() : nullptr)
        current = parent->ResolveGridChild(current);
    // Asked again after the filter's files are released, and it may then answer null; the plain
    // pointer is not used past that call.
    CElementRef noted(current);
    // No return may come between this and the unlocking below, or the selector would stay locked.
    selector.LockSelectorRedraw(true);
    // Entering again comes back to this place.
    g_filterPosition.Capture();
    TopicsHost().filterMode.Get().ReleaseFilterLoadedFiles(keepPosition ? current : nullptr);
    // Switched off before the restore below, which would otherwise stop at the first unmarked
    // item.
    host.SetFilterModeFlag(false);
    // Stays empty when the position is not to be kept or the item is gone; the root then becomes
    // current. The shared path is kept for the next entry either way.
    CElementData::CGuidPath leaving;
    if (keepPosition && noted.Get())
        leaving = g_filterPosition;
    selector.RefreshOutline();
    if (!leaving.guids.empty() && leaving.Restore()) {
        // The restore may have ended at a parent of the item, so the item itself is made current
        // if it is not yet.
        if (CElementData* item = noted.Get(); item && CElementData::CurrentElement != item)
            item->MakeCurrent(false, false, 0);
    } else if (root) {
        root->MakeCurrent(false, false, 0);
    }
    selector.LockSelectorRedraw(false);
    CaptureRootState(root);
}

void ClearFilterAndLeave()
{
    CElementData* root = CElementModel::GetRootFile();
    // The marks go even when filter mode is off, in which case LeaveFilterMode does nothing.
    if (CCollectionData* topic = root ? root->AsCollection() : nullptr)
        ClearFilterMarks(topic);
    LeaveFilterMode(true);
}

namespace {

// The child the walk down steps to: the lowest or the highest shown; a form's fields are its
// content and lead nowhere.
int FirstStepChild(CCollectionData* topic, bool lowest)
{
    int index = lowest ? topic->GetFirstVisibleChild(kShownMode) : topic->GetLastVisibleChild(kShownMode);
    if (!topic->AsForm())
        return index;
    // Goes on in the same direction past the fields to the first other child; -1 when the form
    // holds only fields.
    while (index >= 0) {
        CElementData* child = topic->GetChild(index, kShownMode);
        if (child && !child->IsFormFieldKind())
            return index;
        index = lowest ? topic->GetNextVisibleChild(index, kShownMode) : topic->GetPrevVisibleChild(index, kShownMode);
    }
    return -1;
}

} // namespace

CElementData* SelectFirstFilteredItem()
{
    CElementData* root = CElementModel::GetRootFile();
    if (!root)
        return nullptr;
    CElementData* at = root;
    bool broke = false;
    // Follows the current child of each topic downward until an item that is no topic, an e-mail
    // below the root, or a topic without a usable current child.
    while (CCollectionData* topic = at->AsCollection()) {
        if (at != root && at->GetTypeCode() == ET_EMAIL)
            break;
        const int count = topic->GetChildCount(kShownMode);
        int index = topic->GetCurrentChildIndex(kShownMode);
        // The filter hides the current child: the nearest shown one before it is taken, else the
        // next after it. The change of path is remembered for the choice of direction further
        // down.
        if (index >= 0 && index < count && !topic->IsChildShown(index, kShownMode)) {
            broke = true;
            const int before = topic->GetPrevVisibleChild(index, kShownMode);
            index = before >= 0 ? before : topic->GetNextVisibleChild(index, kShownMode);
        }
        if (index < 0 || index >= count) {
            // No current child: down to the first match, the top line first while the path held.
            while (topic && !(topic->GetLayoutFlags() & LayoutFlag::LastFilterResult)) {
                const int next = FirstStepChild(topic, broke);
                CElementData* child = next >= 0 ? topic->GetChild(next, kShownMode) : nullptr;
                if (!child)
                    break;
                at = child;
                topic = child->AsCollection();
            }
            break;
        }
        at = topic->GetChild(index, kShownMode);
        if (!at)
            return nullptr;
    }
    if (at->GetTypeCode() == ET_COLUMN && at->GetParentElement())
        at = at->GetParentElement();
    // The item reached may be unmarked, so in filter mode the nearest marked parent is taken, at
    // the highest the root.
    while (IsFiltering() && at != root && !at->IsFilterMarked() && at->GetParentElement())
        at = at->GetParentElement();
    at->MakeCurrent(false, false, 0);
    return at;
}

// The next EnterFilterMode then goes to the first filtered item.
void ForgetFilterPositions() { g_filterPosition.RemoveAll(); }

namespace {

std::string TicklerKey()
{
    // The key is the marker twice: "**" when no marker is set, "##" for '#'.
    const char marker = GetTicklerOptions().textMarker ? GetTicklerOptions().textMarker : '*';
    return std::string(2, marker);
}

} // namespace

bool FilterDueTextTicklers(CElementData* root, CCalDate date)
{
    if (!root)
        return false;
    const bool found = root->MarkDueTextTicklers(date);
    root->SetStateBits(State::SearchHit1, false);
    // Applied with a false result too, before the early return; filter mode is entered only when
    // something is due.
    root->ApplyFilter(found, nullptr);
    if (!found)
        return false;
    // Forced, so that a filter already shown is refreshed, and with the kept position dropped, so
    // that the first due item is chosen.
    EnterFilterMode(true, true, true);
    const std::string key = TicklerKey();
    g_viewSearchFlags = 0x6008;
    g_regExpForView.CompileSingle(key);
    g_findKey.SetKey(key);
    return true;
}

// There is no flag for this: it is read from filter mode being on and the search key being the one
// FilterDueTextTicklers sets.
bool IsTicklerFilterShown() { return IsFiltering() && g_findKey.GetKey() == TicklerKey(); }
