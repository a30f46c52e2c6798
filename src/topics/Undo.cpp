// Undo and redo records of item-level edits, found again by stamp.

#include "topics/Undo.h"

#include <algorithm>

#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "topics/TopicSort.h"

// Provided by the element model: copies made while it is on keep the stamp of their source.
void SetTakingUndoSnapshot(bool on);

// Nestable. While it is not zero, no record is made, the calls that open, continue and end a step
// do nothing, and requests to forget an item's records are ignored.
uint16_t UndoSuspendCount = 0;
// Nestable. CreateUndoRecord empties the redo list only while this is zero.
uint16_t KeepRedoCount = 0;
uint16_t ShallowCopyCount = 0;
uint8_t UndoSnapshotFlag = 0;
// Filled by ApplySelectionFlags while a step is replayed. RunStep empties it before a replay and
// again after an undo; after a redo it keeps its items until the next step runs.
std::vector<CElementData*> UndoSelection;
CElementData* UndoFocusItem = nullptr;
// Each replayed record leaves here the topic whose children it changed, or null; Replay reads it
// after each record to know what to sort at the end.
CCollectionData* UndoTouchedTopic = nullptr;

namespace {

// Both lists are linked through next with the newest entry at the head. A record stands in one of
// them at most, and in neither while it is replayed.
CUndo* g_undoHead = nullptr;
CUndo* g_redoHead = nullptr;
// Counts the steps of the undo list, which are its records with continuesStep 0, not all its
// records. Whatever links or unlinks such a record must keep this number in line.
uint16_t g_undoStepCount = 0;
// While this is set, new records join the step at the head of the undo list, except the one that
// finds g_stepStart set: that one begins a new step.
bool g_stepOpen = false;
bool g_stepStart = false;
int g_pendingCode = 0;
// The records of the step being replayed: out of both lists until the replay ends, and never
// destroyed by what the replay sets off (a note leaving edit mode drops its unchanged snapshot).
std::vector<CUndo*> g_replaying;

bool IsReplaying(const CUndo* record)
{
    return std::find(g_replaying.begin(), g_replaying.end(), record) != g_replaying.end();
}

// Indexed by the undo code, 0 to 151, so an entry put in the middle would shift the names of all
// later codes. An empty name makes GetUndoStepName pass over the record.
const char* const kActionNames[152] = {
    "", "Delete", "Cut", "", "Remove Drag", "Edit", "Change into Note", "Change into HTML Note",
    "Change into Topic", "Change into Attachment", "Change into Grid", "Change into Selector Grid",
    "Change into Database", "Change into Form", "Change into Image", "Change into File",
    "Change into Text Field", "Change into Numeric Field", "Change into Date Field", "Change into List Field",
    "Change into ComboBox Field", "Change into CheckBox Field", "Change into E-Mail", "Change into News Article",
    "Change into Report", "Change into Web Page", "Change into Recycle Bin", "Change into Delivery",
    "Change into File Link", "Change into SyncBase", "Replace", "Split", "Join", "Change E-Mail Format",
    "Group Bold", "Group Italic", "Group Strikeout", "Group Underline", "Group Checkmark",
    "Group Background Color", "Group Wrap Mode", "Group Caption Location", "Group Read-Only",
    "Group Search Barrier", "Group Auto Arrange", "Group Retain Edit State", "Group Support Text Forms",
    "Colorize Keywords", "Numbering", "Remove Formatting", "Distribute Frames", "Image Format",
    "Preview the attachment contents", "Sort", "Sort Column", "Auto Sort", "Sort", "Insert Note",
    "Insert HTML Note", "Insert Template", "Insert Form", "Insert Database", "Insert Record", "Insert Field",
    "Insert Grid", "Insert File", "Insert Attachment", "Insert Calendar", "Insert Ole", "InsertImage",
    "Insert Recycle Bin", "Insert File Link", "Insert File Manager", "Insert Web Page", "Insert Report",
    "Insert Delivery", "Insert Group Delivery", "Insert E-mail Filter", "Insert Data Source", "Insert E-mail",
    "Insert News Article", "Insert Newsgroup", "Paste", "Drag", "Summary", "Insert Form Reply Note", "Import",
    "Transporter", "Split", "Insert Divider", "", "Move Up", "Demote", "Promote", "Move Top", "Move Bottom",
    "Move Into Up", "Move Into Down", "Delete", "Move Down", "Insert Clone", "Insert Topic", "Move Up", "Demote",
    "Promote", "Move Top", "Move Bottom", "Move Into Up", "Move Into Down", "Delete", "Drag", "Move Down",
    "Caption", "", "Insert Column", "Delete Column", "Clear Column", "Move Column", "Join Columns",
    "Paste Column", "Paste Cells", "Split Caption", "Bold", "Italic", "Strikeout", "Underline", "Todo",
    "Checkmark", "HotSpot", "Read-Only", "Pin-Up", "Search Barrier", "Background Color", "Wrap Mode",
    "Auto Arrange", "Retain Edit State", "Support Text Forms", "Caption Location", "Fit to Parent",
    "Maximized Frame", "Switch Bookmark", "Confirm Delivery Report", "Mark as Read", "Mark as New",
    "Remove Link", "Delete", "Cut", "Change into Form Reply Note", "Change into Note", "Caption Color",
    "Remove from Filter", "Add to Filter",
};

bool InRange(int code, int low, int high) { return code >= low && code <= high; }

// What a record keeps and how it is undone and redone, by the range of its code.
enum class UndoKind {
    None,
    Deleted,          // the item itself: undo puts it back, redo takes it out again
    Changed,          // a copy from before the change: undo and redo swap it with the item
    ChildOrder,       // a topic's child order (sorting; 55 also keeps the sort settings)
    Inserted,         // the item's stamp: undo takes it out, redo puts it back
    Moved,            // the item's old place: undo and redo move it back (109 into a Recycle Bin)
    Caption,          // the caption: undo and redo swap it
    Attributes,       // the packed attributes and the link id: undo and redo swap them
    FilterMembership, // 150 removed from a filter, 151 added: undo and redo place or take it out
};

struct UndoCodeRange {
    int first, last;
    UndoKind kind;
};

// The ranges include both ends and cover 1 to 151 without a gap. Code 55 falls in 54 to 56 and so
// keeps a child order; 0 and 152 match nothing and give None, which CreateUndoRecord refuses. A
// new code must lie in the range whose replay suits it.
constexpr UndoCodeRange kUndoCodeRanges[] = {
    {1, 4, UndoKind::Deleted},        {5, 53, UndoKind::Changed},
    {54, 56, UndoKind::ChildOrder},   {57, 101, UndoKind::Inserted},
    {102, 111, UndoKind::Moved},      {112, 121, UndoKind::Caption},
    {122, 149, UndoKind::Attributes}, {150, 151, UndoKind::FilterMembership},
};

constexpr int kMovedToRecycleBin = 109;
// An attribute record keeps the item kind's own flags in these bits of its record flags.
constexpr uint32_t kKindFlagShift = 16;
constexpr uint32_t kKindFlagMask = 0xFFF;
// The e-mail's delivery-confirmation flip (141) and read-bit flips (142, 143).
bool KeepsKindFlags(int code) { return code >= 141 && code <= 143; }
// Marking a note as a form reply and clearing the mark.
bool KeepsFormReplyMark(int code) { return code == 147 || code == 148; }
constexpr int kCaptionChange = 112; // the one kind besides insertions recorded for a parentless item

UndoKind KindOfCode(int code)
{
    for (const UndoCodeRange& range : kUndoCodeRanges)
        if (InRange(code, range.first, range.last))
            return range.kind;
    return UndoKind::None;
}

// The record keeps the item or its copy out of the tree.
bool KeepsRemovedItem(UndoKind kind) { return kind == UndoKind::Deleted || kind == UndoKind::Changed; }

CCollectionData* RootTopic()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

// The item with a stamp below a topic (the root when none).
CElementData* FindBelow(CCollectionData* start, uint32_t stamp)
{
    // Stamp 0 stands for no item, so it must not be searched for.
    if (stamp == 0)
        return nullptr;
    CCollectionData* from = start ? start : RootTopic();
    return from ? from->FindByStamp(stamp, true) : nullptr;
}

// Below the search start first, then below the root.
CElementData* FindBelowTwice(CCollectionData* start, uint32_t stamp)
{
    CElementData* found = start ? start->FindByStamp(stamp, true) : nullptr;
    return found ? found : FindBelow(nullptr, stamp);
}

bool IsReadOnlyTarget(CElementData* element) { return element->IsReadOnlyQuick(); }

// Packs the state into one word that ApplyAttributes unpacks, so a bit moved here must move there
// too. The caption colour takes bits 4 to 8, the background colour 16 to 20, the caption position
// 21 and 22. A bold item with caption colour 3 gives 1 + (3 << 4) = 0x31.
uint32_t PackAttributes(CElementData* item)
{
    const uint32_t a = item->GetAttributes();
    const uint32_t l = item->GetLayoutFlags();
    uint32_t w = 0;
    auto put = [&w](int bit, bool on) {
        if (on)
            w |= 1u << bit;
    };
    put(0, a & Attr::Bold);
    put(1, a & Attr::Italic);
    put(2, a & Attr::Strikeout);
    put(3, a & Attr::Underline);
    w |= uint32_t(item->GetCaptionColorIndex() & 0x1F) << 4;
    put(9, a & Attr::Todo);
    put(10, a & Attr::CheckmarkShown);
    put(11, a & Attr::CheckmarkChecked);
    put(12, a & Attr::HotSpot);
    put(13, a & Attr::ReadOnly);
    put(14, l & LayoutFlag::PinnedUp);
    put(15, a & Attr::SearchBarrier);
    w |= uint32_t(item->GetBackgroundColorIndex() & 0x1F) << 16;
    w |= uint32_t(item->GetCaptionPosition() & 3) << 21;
    put(23, l & LayoutFlag::RoundUnits);
    put(24, l & LayoutFlag::Maximized);
    put(25, a & Attr::Bookmark);
    if (CCollectionData* topic = item->AsCollection())
        put(28, topic->IsKeepTiled());
    put(29, a & Attr::RetainEditState);
    return w;
}

void SetBit(uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

void ApplyAttributes(CElementData* item, uint32_t w, uint32_t linkId)
{
    auto has = [w](int bit) { return (w >> bit) & 1u; };
    item->SetBold(has(0));
    item->SetItalic(has(1));
    item->SetStrikeout(has(2));
    item->SetUnderline(has(3));
    item->SetCaptionColorIndex(int((w >> 4) & 0x1F));
    item->SetTodo(has(9));
    item->SetCheckmark(has(10));
    // Read after the setters above have run: an earlier copy, written back below, would undo their
    // work.
    uint32_t a = item->GetAttributes();
    // The checked state is taken over only when the recorded item showed a checkmark; otherwise
    // SetCheckmark's result stands.
    if (has(10))
        SetBit(a, Attr::CheckmarkChecked, has(11));
    // Without a parent there is no count of HotSpots to keep, so the bit goes straight into the
    // raw word.
    if (!item->GetParentElement())
        SetBit(a, Attr::HotSpot, has(12));
    SetBit(a, Attr::SearchBarrier, has(15));
    SetBit(a, Attr::Bookmark, has(25));
    // Linked is derived from the recorded link id instead of having a bit in the packed word, so
    // the attribute and the id set at the end agree.
    SetBit(a, Attr::Linked, linkId != 0);
    item->SetAttributesRaw(a);
    // The setter keeps the parent's count of HotSpots.
    if (item->GetParentElement())
        item->SetHotSpot(has(12));
    // This setter and the ones for pinning, background colour and caption position are called only
    // when the state really differs, so an unchanged state sets off none of their work.
    if (bool(item->HasAttr(Attr::ReadOnly)) != bool(has(13)))
        item->SetReadOnly(has(13));
    const bool pinned = (item->GetLayoutFlags() & LayoutFlag::PinnedUp) != 0;
    if (pinned != bool(has(14))) {
        if (has(14))
            item->PinUp();
        else
            item->UnpinIfPinned();
    }
    if (item->GetBackgroundColorIndex() != int((w >> 16) & 0x1F))
        item->SetBackgroundColor(int((w >> 16) & 0x1F));
    if (item->GetCaptionPosition() != int((w >> 21) & 3))
        item->SetCaptionPosition(int((w >> 21) & 3));
    // The layout word is read afresh here, because pinning above may have changed it, and once
    // more below, after CloseView.
    uint32_t l = item->GetLayoutFlags();
    if (bool(l & LayoutFlag::RoundUnits) != bool(has(23))) {
        SetBit(l, LayoutFlag::RoundUnits, has(23));
        item->SetLayoutFlagsRaw(l);
        item->CloseView(0);
    }
    l = item->GetLayoutFlags();
    if (bool(l & LayoutFlag::Maximized) != bool(has(24))) {
        SetBit(l, LayoutFlag::Maximized, has(24));
        item->SetLayoutFlagsRaw(l);
    }
    if (CCollectionData* topic = item->AsCollection())
        topic->SetKeepTiledQuiet(has(28));
    item->SetRetainEditState(has(29));
    item->SetLinkIdRaw(linkId);
}

// Pushes a record at the head of a list.
void Push(CUndo*& head, CUndo* record)
{
    record->next = head;
    head = record;
}

void DestroyList(CUndo*& head)
{
    // Deleting a kept item can ask for its records to be forgotten. With recording suspended that
    // request returns at once and leaves the list alone while it is taken apart.
    CUndoSuspender suspend(true);
    while (head) {
        CUndo* record = head;
        // The head moves on before the delete, so the list never points at a destroyed record.
        head = record->next;
        delete record;
    }
}

// Unlinks a record from a list; answers whether it was there.
bool Unlink(CUndo*& head, CUndo* record)
{
    // Walks the links rather than the records, so removing the head needs no case of its own.
    for (CUndo** link = &head; *link; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            record->next = nullptr;
            return true;
        }
    }
    return false;
}

// The records of the step at the head of a list, newest first.
std::vector<CUndo*> HeadStep(CUndo* head)
{
    std::vector<CUndo*> step;
    for (CUndo* r = head; r; r = r->next) {
        // The record goes in before its mark is tested, since the record that begins a step has
        // continuesStep 0 itself. With C(1), B(1), A(0), Z(0) in the list, the step is C, B, A.
        step.push_back(r);
        if (!r->continuesStep)
            break;
    }
    return step;
}

// The run of single-record steps with the same code, parent and index at the head of a list.
int CountRepeatedEdits(const std::vector<CUndo*>& headStep)
{
    // Just edits (5) and caption changes (112) are offered as a run; any other code, or a step of
    // several records, answers 1 and no question is asked.
    if (headStep.size() != 1 || (headStep[0]->code != 5 && headStep[0]->code != 112))
        return 1;
    const CUndo* first = headStep[0];
    int k = 1;
    for (CUndo* r = first->next; r; r = r->next) {
        // The place is compared, not the item's stamp. Three caption steps in a row at the same
        // parent and index give 3.
        if (r->continuesStep || r->code != first->code || r->parentStamp != first->parentStamp || r->index != first->index)
            break;
        ++k;
    }
    return k;
}

// An edit record keeps a copy and names it from there. A caption record keeps nothing, so its item
// is looked up in the tree; when that fails the name is empty.
std::string CaptionForQuestion(CUndo* record)
{
    if (CElementData* kept = record->GetKept())
        return kept->GetCaption();
    if (CElementData* found = FindBelow(nullptr, record->itemStamp))
        return found->GetCaption();
    return std::string();
}

// Replays the records in the order given and goes on after one that fails; a single failure makes
// the whole answer false.
bool Replay(const std::vector<CUndo*>& step, bool redo)
{
    bool ok = true;
    CCollectionData* searchStart = nullptr;
    // The topics are held as references and asked again after the loop; one that answers null by
    // then is skipped.
    std::vector<CElementRef> touched;
    uint32_t parentBefore = 0;
    {
        // Sorting waits until every record is replayed; each touched topic is sorted once then.
        CSortSuspender holdSorting;
        for (CUndo* record : step) {
            // The search start is a shortcut left by the record before. It is kept only between
            // records with the same parent, where the next item is likely to be close by.
            if (record->parentStamp != parentBefore)
                searchStart = nullptr;
            // Taken before the replay, because replaying can overwrite the record's parentStamp
            // with the item's new place.
            parentBefore = record->parentStamp;
            UndoTouchedTopic = nullptr;
            const bool replayed = redo ? record->ApplyRedo(searchStart) : record->ApplyUndo(searchStart);
            if (!replayed) {
                ASSERT_FAILED();
                ok = false;
            }
            if (UndoTouchedTopic && (touched.empty() || touched.back().Get() != UndoTouchedTopic))
                touched.emplace_back(UndoTouchedTopic);
            StepStatusProgress(1);
        }
    }
    // This stands outside the block of the sort suspender, which would otherwise still hold
    // sorting back.
    for (CElementRef& topic : touched)
        if (CElementData* element = topic.Get())
            ApplyAutoSort(element->AsCollection(), false);
    return ok;
}

bool RunStep(bool redo)
{
    CUndo*& head = redo ? g_redoHead : g_undoHead;
    // An empty list counts as success: there was nothing to do.
    if (!head)
        return true;
    // The replay edits the tree through the ordinary methods, which would record their own steps
    // without this. The count is raised by hand, so every way out below must lower it again.
    ++UndoSuspendCount;
    std::vector<CUndo*> step = HeadStep(head);
    const uint32_t progressTotal = uint32_t(step.size());
    const int k = CountRepeatedEdits(step);
    if (k > 1) {
        const std::string text = std::string(redo ? "Do you wish to redo all changes made to \""
                                                  : "Do you wish to undo all changes made to \"") +
                                 CaptionForQuestion(step[0]) + "\" item or the last change only?";
        const int answer = TopicsHost().dialogs.Get().AskUndoSeveral(text, redo);
        if (answer == 2) {
            --UndoSuspendCount;
            return false;
        }
        if (answer == 7) {
            // "All" drops the k - 1 steps at the head and replays the last of the run alone. With
            // three edits, undo keeps the oldest, which holds the text from before the first one;
            // redo keeps the newest, which holds the final text.
            for (int i = 0; i < k - 1; ++i) {
                // The head is read again in each round, as the removal has just moved it.
                CUndo* record = head;
                if (redo)
                    RemoveRedoRecord(record, true);
                else
                    RemoveUndoRecord(record, true);
            }
            // The step must be collected again: the record it named has been destroyed above.
            step = HeadStep(head);
        }
    }
    COurWaitCursor wait(redo ? "Redoing..." : "Undoing...", 0, progressTotal);
    // A redo adds a step to the undo list, so room for it is made first.
    if (redo)
        TrimUndoList();
    UndoSelection.clear();
    UndoFocusItem = nullptr;

    for (CUndo* record : step)
        Unlink(head, record);
    g_replaying = step;
    bool ok = false;
    {
        CTreeUpdateHold mapHold;
        ok = Replay(step, redo);
    }
    // Cleared before the records go back into a list, since the remove functions ignore a record
    // that is still being replayed.
    g_replaying.clear();
    if (ok) {
        CUndo*& target = redo ? g_undoHead : g_redoHead;
        bool first = true;
        // Pushing turns the order round. An undo replays C, B, A and pushes them in that order, so
        // A ends up at the head of the redo list and a redo replays A, B, C. C, pushed first, lies
        // deepest and therefore carries continuesStep 0.
        for (CUndo* record : step) {
            record->continuesStep = first ? 0 : 1;
            // Bit 0 of the state tells that the record has been undone and waits in the redo list;
            // MoveBack relies on it.
            record->state = redo ? (record->state & ~1u) : (record->state | 1u);
            Push(target, record);
            first = false;
        }
        if (redo)
            ++g_undoStepCount;
        else
            --g_undoStepCount;
    } else {
        // A step that did not replay fully goes into neither list. Only an undo lowers the count,
        // because a step from the redo list was not counted.
        if (!redo)
            --g_undoStepCount;
        CUndoSuspender suspend(true);
        for (CUndo* record : step)
            delete record;
    }
    --UndoSuspendCount;

    if (!redo) {
        // After an undo the item that was current when recorded gets the focus, else the first of
        // those that were selected; with neither, the focus is left alone.
        CElementData* focus = UndoFocusItem ? UndoFocusItem : (UndoSelection.empty() ? nullptr : UndoSelection[0]);
        if (focus)
            focus->MakeCurrent(false, false, 0);
        UndoSelection.clear();
    }
    return ok;
}

} // namespace

// ---- Suspension and hooks ----------------------------------------------------------------------

CUndoSuspender::CUndoSuspender(bool keepRedo) : m_bKeepRedo(keepRedo)
{
    // Suspenders may be nested, so counts are used instead of flags: recording resumes when the
    // outermost one ends.
    ++UndoSuspendCount;
    if (keepRedo)
        ++KeepRedoCount;
}

CUndoSuspender::~CUndoSuspender()
{
    ASSERT(UndoSuspendCount != 0);
    // The counter is unsigned; lowering it at zero would wrap to 65535 and leave recording
    // suspended.
    if (UndoSuspendCount != 0)
        --UndoSuspendCount;
    if (m_bKeepRedo && KeepRedoCount != 0)
        --KeepRedoCount;
}

void SetPendingUndoCode(int code) { g_pendingCode = code; }
int GetPendingUndoCode() { return g_pendingCode; }

int GetUndoStepCount() { return g_undoStepCount; }
CUndo* GetUndoListHead() { return g_undoHead; }
CUndo* GetRedoListHead() { return g_redoHead; }

// Counts records, not steps: a single step of three records gives 3 here and 1 in
// GetUndoStepCount.
int GetUndoRecordCount()
{
    int n = 0;
    for (CUndo* r = g_undoHead; r; r = r->next)
        ++n;
    return n;
}

int GetRedoRecordCount()
{
    int n = 0;
    for (CUndo* r = g_redoHead; r; r = r->next)
        ++n;
    return n;
}

// Codes outside 0 to 151 give an empty string, never null, so the callers may look at the first
// character unchecked.
const char* GetUndoActionName(int code) { return InRange(code, 0, 151) ? kActionNames[code] : ""; }

// Gives the insertion code with the same action name as a move, for example 102 to 91, both "Move
// Up", and 110 to 83, both "Drag". An insertion code comes back unchanged.
int InsertionCodeForMove(int code)
{
    static const int kMap[][2] = {{102, 91}, {103, 92}, {104, 93}, {105, 94}, {106, 95},
                                  {107, 96}, {108, 97}, {109, 98}, {110, 83}, {111, 99}};
    for (const auto& pair : kMap)
        if (pair[0] == code)
            return pair[1];
    ASSERT(KindOfCode(code) == UndoKind::Inserted);
    return code;
}

// ---- The record --------------------------------------------------------------------------------

CUndo::CUndo(CElementData* keptItem, bool ownsKept, uint32_t parentStamp_, int32_t index_, int32_t code_,
             bool restoredCaption_, uint32_t binStamp_, uint32_t itemStamp_)
    : parentStamp(parentStamp_), index(index_), restoredCaption(restoredCaption_ ? 1 : 0), code(code_),
      binStamp(binStamp_), itemStamp(itemStamp_), m_pKept(new CElementRef(keptItem)), m_bOwnsKept(ownsKept)
{
}

CUndo::~CUndo()
{
    DeleteKeptIfOwned();
    delete m_pKept;
}

CElementData* CUndo::GetKept() const { return m_pKept->Get(); }

// Replaces the reference without destroying what was kept before, so the caller must already have
// placed or released that item. With null the record owns nothing.
void CUndo::SetKept(CElementData* item, bool owns)
{
    *m_pKept = item;
    m_bOwnsKept = owns && item != nullptr;
}

// Hands the item out undeleted and ends the record's claim to it. The caller, or the topic the
// item now stands in, answers for it from here on.
CElementData* CUndo::ReleaseKept()
{
    CElementData* item = m_pKept->Get();
    *m_pKept = nullptr;
    m_bOwnsKept = false;
    return item;
}

void CUndo::DeleteKeptIfOwned()
{
    CElementData* item = m_pKept->Get();
    // An item that is back in the tree belongs to its topic, whatever the record thought.
    if (!item || !m_bOwnsKept || item->GetParentElement())
        return;
    *m_pKept = nullptr;
    m_bOwnsKept = false;
    // The item's destruction can ask to forget its records, this one included. Recording is
    // suspended meanwhile, so the request does nothing, and the record has let go of the item
    // already.
    CUndoSuspender suspend(true);
    delete item;
}

// Only collects: the item itself is left alone here, and RunStep sets the focus once the whole
// step is replayed.
void CUndo::ApplySelectionFlags(CElementData* item)
{
    if (!item)
        return;
    if (recordFlags & UNDO_FLAG_SELECTED)
        UndoSelection.push_back(item);
    if (recordFlags & UNDO_FLAG_CURRENT)
        UndoFocusItem = item;
}

void CUndo::ApplyRestoredCaption(CElementData* item)
{
    if (!restoredCaption || !item)
        return;
    std::string text = item->GetCaption();
    // Mail and news captions are marked twice, after the first "::" and in front: "A::B" becomes
    // "[Restored] A::[Restored] B". Another item's "Plan" becomes "[Restored] Plan".
    if (item->AsEMail() || item->AsNewsArticle()) {
        const size_t at = text.find("::");
        if (at != std::string::npos)
            text.insert(at + 2, "[Restored] ");
    }
    item->SetCaption("[Restored] " + text);
}

// Chooses the replay by the kind of the code. The methods leave in the record what the opposite
// direction needs, so that the same record can go back and forth between the two lists.
bool CUndo::ApplyUndo(CCollectionData*& searchStart)
{
    UndoTouchedTopic = nullptr;
    switch (KindOfCode(code)) {
    case UndoKind::Deleted:
    case UndoKind::Changed: return RestoreRemoved(searchStart);
    case UndoKind::ChildOrder: return SwapChildOrder(searchStart);
    case UndoKind::Inserted: return RemoveInserted(searchStart);
    case UndoKind::Moved: return code == kMovedToRecycleBin ? RestoreFromBin(searchStart) : MoveBack(searchStart);
    case UndoKind::Caption: return SwapCaption(searchStart);
    case UndoKind::Attributes: return SwapAttributes(searchStart);
    case UndoKind::FilterMembership: return SwapFilterMembership(searchStart, false);
    case UndoKind::None: break;
    }
    ASSERT_FAILED();
    return false;
}

bool CUndo::ApplyRedo(CCollectionData*& searchStart)
{
    UndoTouchedTopic = nullptr;
    switch (KindOfCode(code)) {
    // Deletions and insertions mirror each other: redoing a deletion is the same work as undoing
    // an insertion, and the other way round.
    case UndoKind::Deleted: return RemoveInserted(searchStart);
    case UndoKind::Changed:
    case UndoKind::Inserted: return RestoreRemoved(searchStart);
    case UndoKind::ChildOrder: return SwapChildOrder(searchStart);
    // A move into a Recycle Bin needs no case of its own here: RestoreFromBin has left the bin as
    // the record's parent, so moving "back" puts the item into the bin again.
    case UndoKind::Moved: return MoveBack(searchStart);
    case UndoKind::Caption: return SwapCaption(searchStart);
    case UndoKind::Attributes: return SwapAttributes(searchStart);
    case UndoKind::FilterMembership: return SwapFilterMembership(searchStart, true);
    case UndoKind::None: break;
    }
    ASSERT_FAILED();
    return false;
}

// Puts the kept item into the tree. For a change it first takes out the present version and keeps
// that instead, so the next replay swaps them again.
bool CUndo::RestoreRemoved(CCollectionData*& searchStart)
{
    if (parentStamp == 0) {
        ASSERT_FAILED();
        return false;
    }
    CCollectionData* parent = nullptr;
    // The parent found by the record before is used when its stamp fits, which saves a search from
    // the root.
    if (searchStart && searchStart->GetStampRaw() == parentStamp)
        parent = searchStart;
    else if (CElementData* found = FindBelow(nullptr, parentStamp))
        parent = found->AsCollection();
    int at = index;
    // When the old parent is gone, the item goes to the end of the root's list rather than being
    // lost.
    if (!parent) {
        parent = RootTopic();
        if (!parent)
            return false;
        at = parent->GetChildCount(4);
    }
    if (IsReadOnlyTarget(parent))
        return false;
    // The topic may have shrunk since the record was made; an index that no longer fits means the
    // end.
    if (at < 0 || at > parent->GetChildCount(4))
        at = parent->GetChildCount(4);

    CElementData* kept = GetKept();
    if (kept && kept->GetParentElement())
        kept = nullptr; // already back in the tree: nothing of ours to insert
    ApplyRestoredCaption(kept);

    CElementData* takenOut = nullptr;
    int takenOutAt = -1;
    CCollectionData* takenOutParent = nullptr;
    if (KindOfCode(code) == UndoKind::Changed) {
        // The present version is taken out before the copy goes in. Both carry the same stamp, so
        // with both in the tree the search could not tell them apart.
        if (CElementData* current = parent->FindByStamp(itemStamp, true); current && current != parent) {
            // The place is noted before the removal, in case the copy is refused and this version
            // has to return.
            takenOutParent = current->GetParent();
            takenOutAt = takenOutParent ? takenOutParent->IndexOf(current, 1) : -1;
            current->CloseView(1);
            current->PrepareForDeletion();
            if (takenOutParent)
                takenOutParent->RemoveChildWithClones(current, false);
            // The removal was asked not to delete the element, which is still needed: the record
            // takes it over below, or it goes back into the tree.
            takenOut = current;
        }
    }
    if (kept) {
        // The index is limited again because taking out the present version may have shortened the
        // list: with three children and index 3, two are left and the item goes in at 2.
        CElementData* placed = parent->PutBackForUndo(std::min(at, parent->GetChildCount(4)), kept, continuesStep == 0);
        if (!placed) {
            // Refused: the item taken out goes back, so that nothing is lost.
            if (takenOut && takenOutParent)
                takenOutParent->InsertChild(std::min(std::max(takenOutAt, 0), takenOutParent->GetChildCount(4)),
                                            takenOut, false, 1, 0);
            return false;
        }
        if (placed != kept) {
            // The stand-in was taken over: the record forgets it and names what is in the tree.
            ReleaseKept();
            kept = placed;
            SetKept(kept, false);
        }
        // The tree owns the item now; a claim left in the record would be a second owner.
        m_bOwnsKept = false;
        // Back in the tree: templates and special places return (a changed item's to its copy).
        CCollectionData* keptTopic = kept->AsCollection();
        if (CCollectionData* replaced = takenOut ? takenOut->AsCollection() : nullptr; replaced && keptTopic)
            keptTopic->TakeSpecialPlaceFrom(*replaced);
        kept->PrepareForDeletion(true);
    }
    UndoTouchedTopic = parent;
    ApplySelectionFlags(kept);
    // For a change the record now owns the version taken out, ready for the opposite replay. The
    // other kinds keep their reference without owning the item.
    if (KindOfCode(code) == UndoKind::Changed)
        SetKept(takenOut, takenOut != nullptr);
    searchStart = parent;
    return true;
}

// Serves the undo of an insertion and the redo of a deletion. The item is found by stamp, wherever
// it stands now, and passes from the tree to the record.
bool CUndo::RemoveInserted(CCollectionData*& searchStart)
{
    if (itemStamp == 0) {
        ASSERT_FAILED();
        return false;
    }
    CElementData* item = FindBelow(searchStart, itemStamp);
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (!item || !parent || IsReadOnlyTarget(parent))
        return false;
    searchStart = parent;
    // The place is noted anew, because the item may have been moved since it was recorded;
    // RestoreRemoved then returns it to where it was just taken from.
    index = parent->IndexOf(item, 1);
    parentStamp = parent->GetStamp();
    item->PrepareForDeletion();
    item->CloseView(1);
    CElementData* taken = parent->TakeOutForUndo(item);
    if (!taken)
        return false;
    // The record keeps what TakeOutForUndo answered and owns it from now on.
    SetKept(taken, true);
    UndoTouchedTopic = parent;
    return true;
}

bool CUndo::SwapChildOrder(CCollectionData*& searchStart)
{
    CElementData* found = FindBelowTwice(searchStart, itemStamp);
    CCollectionData* topic = found ? found->AsCollection() : nullptr;
    if (!topic)
        return false;
    searchStart = topic->GetParent();
    CElementAutoLock lock(topic);
    const CElementArray& now = topic->GetChildArray();
    // An order can be put back only onto the same children. If three were recorded and one has
    // left since, 3 is not 2 and the replay fails without touching the topic.
    if (now.size() != childOrder.size())
        return false;
    for (CElementData* child : childOrder)
        if (std::find(now.begin(), now.end(), child) == now.end())
            return false;
    // An exchange, not a copy: the record receives the order it replaces, which makes this one
    // method serve both undo and redo.
    topic->SwapChildArray(childOrder);
    if (code == 55) {
        uint32_t flags = topic->GetTopicFlags();
        const uint32_t mine = recordFlags;
        // Collects the topic's present sort settings in the record's layout before they are
        // overwritten: bit 4 auto sort, bit 5 descending, bits 7 to 9 the key. Key 2 descending
        // without auto sort gives (1 << 5) + (2 << 7) = 0x120.
        uint32_t theirs = 0;
        if (flags & CCollectionData::TF_AUTO_SORT)
            theirs |= 1u << 4;
        if (flags & CCollectionData::TF_DESCENDING)
            theirs |= 1u << 5;
        theirs |= ((flags & CCollectionData::TF_SORT_KEY_MASK) >> CCollectionData::TF_SORT_KEY_SHIFT) << 7;
        SetBit(flags, CCollectionData::TF_AUTO_SORT, mine & (1u << 4));
        SetBit(flags, CCollectionData::TF_DESCENDING, mine & (1u << 5));
        flags = (flags & ~CCollectionData::TF_SORT_KEY_MASK) | (((mine >> 7) & 7) << CCollectionData::TF_SORT_KEY_SHIFT);
        topic->SetTopicFlagsRaw(flags);
        // Just the sort bits are exchanged; the selection bits in the same word must survive for
        // ApplySelectionFlags below.
        recordFlags = (recordFlags & ~((1u << 4) | (1u << 5) | (7u << 7))) | theirs;
    }
    const uint32_t noted = topic->GetModifiedTime().GetTime();
    topic->SetModifiedTimeRaw(CTime(changeTime));
    changeTime = noted;
    ElementsHost().selector.Get().RefreshSelectorLine(topic);
    ApplySelectionFlags(topic);
    UndoTouchedTopic = topic;
    return true;
}

// Moves the item to the place in the record and writes the place it left into the record, so that
// the same method undoes and redoes a move. Unlike RestoreRemoved, it fails when the old parent
// can't be found, instead of using the root.
bool CUndo::MoveBack(CCollectionData*& searchStart)
{
    if (parentStamp == 0 || itemStamp == 0) {
        ASSERT_FAILED();
        return false;
    }
    CCollectionData* root = RootTopic();
    CCollectionData* oldParent = nullptr;
    if (searchStart && searchStart->GetStampRaw() == parentStamp)
        oldParent = searchStart;
    else if (root && root->GetStampRaw() == parentStamp)
        oldParent = root;
    else if (CElementData* found = FindBelow(nullptr, parentStamp))
        oldParent = found->AsCollection();
    if (!oldParent) {
        ASSERT_FAILED();
        return false;
    }
    if (IsReadOnlyTarget(oldParent))
        return false;
    CElementData* item = FindBelow(nullptr, itemStamp);
    if (!item) {
        ASSERT_FAILED();
        return false;
    }
    CCollectionData* current = item->GetParent();
    if (!current) {
        ASSERT_FAILED();
        return false;
    }
    // Both ends of the move are checked, since the item leaves one topic and enters the other.
    if (IsReadOnlyTarget(current))
        return false;
    ApplyRestoredCaption(item);
    // Taken before the item leaves, as this place becomes the target of the next replay.
    const int notedIndex = current->IndexOf(item, 1);
    const uint32_t notedParent = current->GetStamp();
    if (oldParent != current) {
        // Asked for while the item still stands in its topic, whose index is handed over with it.
        if (oldParent->IsInOrIsRecycleBin())
            item->MakeRecycleInfo(current, notedIndex);
        current->RemoveChildWithClones(item, false);
        const int at = std::min(std::max(index, 0), oldParent->GetChildCount(4));
        // Two signs are needed for a failure: a result below INSERT_NO_SELECTOR_ROOM and an item
        // left without a parent. The item then returns to the topic it came from, and the record
        // keeps its old place.
        if (oldParent->InsertChildWithClones(at, item, false, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
            !item->GetParentElement()) {
            current->InsertChild(std::min(notedIndex, current->GetChildCount(4)), item, false, 1, 0);
            return false;
        }
    } else {
        // Within one topic the item itself is among the children, so the last place is count - 1:
        // with four children 0 to 3. In another topic with four children 4 is valid too and
        // appends.
        const int at = std::min(std::max(index, 0), current->GetChildCount(4) - 1);
        current->MoveChildWithClones(notedIndex, at);
    }
    ApplySelectionFlags(item);
    // Redoing a move into the bin: parentStamp still names the bin here, and it is saved for the
    // next undo before the lines below replace it. RestoreFromBin had set binStamp to 0.
    if ((state & 1u) && oldParent->IsInOrIsRecycleBin())
        binStamp = parentStamp;
    index = notedIndex;
    parentStamp = notedParent;
    UndoTouchedTopic = oldParent;
    searchStart = oldParent;
    return true;
}

// Undoes a move into a Recycle Bin. The item is looked for below that bin alone, so one that has
// left it in the meantime makes the undo fail.
bool CUndo::RestoreFromBin(CCollectionData*& searchStart)
{
    if (itemStamp == 0 || binStamp == 0)
        return false;
    IElementRecycleBinHost& host = ElementsHost().recycleBin.Get();
    CElementData* bin = host.FindRecycleBinByStamp(binStamp);
    CCollectionData* binTopic = bin ? bin->AsCollection() : nullptr;
    if (!binTopic)
        return false;
    CElementData* item = FindBelow(binTopic, itemStamp);
    if (!item || !item->IsBelow(bin))
        return false;
    CCollectionData* holder = item->GetParent();
    // Noted before the restore, which takes the item out of its holder.
    const int notedIndex = holder ? holder->IndexOf(item, 1) : -1;
    // A replay runs with the undo records suspended, so the restore keeps this record.
    if (host.RestoreFromRecycleBin(bin, item, continuesStep != 0) != 1)
        return false;
    // The bin becomes the record's parent, so that a redo through MoveBack sends the item there
    // again.
    parentStamp = binStamp;
    binStamp = 0;
    index = notedIndex;
    UndoTouchedTopic = item->GetParent();
    searchStart = item->GetParent();
    ApplySelectionFlags(item);
    return true;
}

bool CUndo::SwapCaption(CCollectionData*& searchStart)
{
    CElementData* item = FindBelowTwice(searchStart, itemStamp);
    if (!item || IsReadOnlyTarget(item))
        return false;
    // The parent serves as the start for the next record. It may be null, in which case the search
    // begins at the root.
    searchStart = item->GetParent();
    std::string now = item->GetCaption();
    item->SetCaption(caption);
    // The record takes the caption it has just replaced, ready for the opposite direction.
    caption.swap(now);
    const uint32_t noted = item->GetModifiedTime().GetTime();
    // The recorded time is set after SetCaption, so it is the one that stands at the end.
    item->SetModifiedTimeRaw(CTime(changeTime));
    changeTime = noted;
    ElementsHost().selector.Get().RefreshSelectorLine(item);
    ApplySelectionFlags(item);
    UndoTouchedTopic = item->GetParent();
    return true;
}

// A read-only item is not refused, unlike in SwapCaption, because read-only is itself one of the
// attributes put back here. UndoTouchedTopic stays null, so this replay causes no sorting.
bool CUndo::SwapAttributes(CCollectionData*& searchStart)
{
    CElementData* item = FindBelowTwice(searchStart, itemStamp);
    if (!item)
        return false;
    searchStart = item->GetParent();
    // The present state is read in full before ApplyAttributes overwrites it; it goes into the
    // record at the end.
    const uint32_t notedAttributes = PackAttributes(item);
    const uint32_t notedLink = item->GetLinkId();
    ITopicEMailHeaders& kindFlags = TopicsHost().emailHeaders.Get();
    const uint32_t notedKindFlags = kindFlags.GetUndoFlags(*item) & kKindFlagMask;
    {
        CElementAutoLock lock(item);
        ApplyAttributes(item, attributes, linkId);
        if (KeepsKindFlags(code)) {
            kindFlags.SetUndoFlags(*item, (recordFlags >> kKindFlagShift) & kKindFlagMask);
            // The 12 kind flags lie in bits 16 to 27 of the record flags: 0x005 is stored as
            // 0x00050000. The mask clears the old value and leaves the selection bits alone.
            recordFlags = (recordFlags & ~(kKindFlagMask << kKindFlagShift)) | (notedKindFlags << kKindFlagShift);
        }
        if (KeepsFormReplyMark(code)) {
            // The form reply mark is the item's listed state. It is read first, so that the record
            // can take it in exchange.
            const bool listed = item->IsListed();
            item->SetListed((recordFlags & UNDO_FLAG_FORM_REPLY) != 0);
            recordFlags = listed ? recordFlags | UNDO_FLAG_FORM_REPLY : recordFlags & ~UNDO_FLAG_FORM_REPLY;
        }
        item->SetChanged(false, true);
    }
    attributes = notedAttributes;
    linkId = notedLink;
    const uint32_t noted = item->GetModifiedTime().GetTime();
    item->SetModifiedTimeRaw(CTime(changeTime));
    changeTime = noted;
    ElementsHost().selector.Get().RefreshSelectorLine(item);
    ApplySelectionFlags(item);
    return true;
}

bool CUndo::SwapFilterMembership(CCollectionData*& searchStart, bool redo)
{
    CElementData* item = FindBelow(searchStart, itemStamp);
    if (!item || !item->GetParent())
        return false;
    // Undoing a removal (150) and redoing an addition (151) both put the item in; the other two
    // cases take it out.
    const bool place = redo ? code == 151 : code == 150;
    if (!TopicsHost().selector.Get().PlaceInSearchFilter(item, place))
        return false;
    // On a redo the record with continuesStep 0 is the last of its step to be replayed, so at most
    // one item of a step is made current.
    if (!redo)
        ApplySelectionFlags(item);
    else if (place && continuesStep == 0)
        item->MakeCurrent(false, false, 0);
    return true;
}

// ---- Recording ---------------------------------------------------------------------------------

bool IsUndoReplaying() { return !g_replaying.empty(); }

// Records an item at its present place and is to be called before the change. It answers null
// while recording is suspended or when the item has no place it could return to, so callers must
// expect null.
CUndo* RecordUndo(CElementData* item, int code, bool restoredCaption, CElementData* recycleBin)
{
    if (UndoSuspendCount != 0)
        return nullptr;
    ASSERT(item != nullptr);
    if (!item)
        return nullptr;
    CCollectionData* parent = item->GetParent();
    // A parentless item is accepted for insertions and caption changes; its record gets parent
    // stamp 0 and index -1.
    if (!parent) {
        const bool allowed = KindOfCode(code) == UndoKind::Inserted || code == kCaptionChange;
        ASSERT(allowed);
        if (!allowed)
            return nullptr;
        return CreateUndoRecord(item, nullptr, -1, code, restoredCaption, recycleBin);
    }
    const int index = parent->IndexOf(item, 1);
    ASSERT(index != -1);
    if (index == -1)
        return nullptr;
    return CreateUndoRecord(item, parent, index, code, restoredCaption, recycleBin);
}

// Records a copy of the item from before a change, while the item itself stays in the tree. On
// undo RestoreRemoved swaps the two.
CUndo* RecordUndoSnapshot(CElementData* item, int code, bool restoredCaption, CElementData* recycleBin)
{
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    const int index = parent ? parent->IndexOf(item, 1) : -1;
    ASSERT(parent && index >= 0);
    if (!parent || index < 0 || UndoSuspendCount != 0)
        return nullptr;
    CElementData* copy = nullptr;
    {
        // Cloning builds new elements, and that must neither be recorded nor empty the redo list.
        // The counters and flags go back to their former state in reverse order.
        ++UndoSuspendCount;
        ++KeepRedoCount;
        ++ShallowCopyCount;
        UndoSnapshotFlag = 1;
        SetTakingUndoSnapshot(true);
        copy = item->Clone();
        SetTakingUndoSnapshot(false);
        UndoSnapshotFlag = 0;
        --ShallowCopyCount;
        --KeepRedoCount;
        --UndoSuspendCount;
    }
    if (!copy)
        return nullptr;
    // The copy must carry the item's stamp: CreateUndoRecord takes itemStamp from the copy, and
    // the undo looks for the version in the tree by it.
    copy->SetStamp(item->GetStamp());
    CUndo* record = CreateUndoRecord(copy, parent, index, code, restoredCaption, recycleBin);
    if (!record) {
        // No record took the copy over, so it is destroyed here.
        delete copy;
        return nullptr;
    }
    // CreateUndoRecord was given the copy, so the selection and the current item are checked here
    // for the original.
    if (TopicsHost().selector.Get().IsSelectedInSelector(item)) {
        record->recordFlags |= UNDO_FLAG_SELECTED;
        if (CElementData::CurrentElement == item)
            record->recordFlags |= UNDO_FLAG_CURRENT;
    }
    return record;
}

// Makes the record and puts it at the head of the undo list. Caption, attributes and child order
// are read from the item now, so a call after the change would store the new state.
CUndo* CreateUndoRecord(CElementData* item, CCollectionData* parent, int index, int code, bool restoredCaption,
                        CElementData* recycleBin)
{
    if (UndoSuspendCount != 0)
        return nullptr;
    // A deletion into a Recycle Bin is recorded as a move, since the item stays in the tree and is
    // to be fetched from the bin on undo.
    if (code == 1 && recycleBin)
        code = kMovedToRecycleBin;
    const UndoKind kind = KindOfCode(code);
    if (!item || kind == UndoKind::None || (!parent && kind != UndoKind::Inserted && code != kCaptionChange)) {
        ASSERT_FAILED();
        return nullptr;
    }
    if (kind == UndoKind::ChildOrder && !item->AsCollection()) {
        ASSERT_FAILED();
        return nullptr;
    }
    // Trimmed before the push: this leaves at most kMaxUndoSteps - 1 steps, so a new one still
    // fits.
    TrimUndoList();
    const uint32_t parentStamp = parent ? parent->GetStamp() : 0;
    const uint32_t itemStamp = item->GetStamp();
    CElementData* kept = nullptr;
    if (KeepsRemovedItem(kind) || recycleBin) {
        item->PrepareForDeletion();
        kept = item;
    }
    // The record owns what it keeps unless the item stays in the tree (moved into a bin).
    auto* record = new CUndo(kept, kept && !recycleBin, parentStamp, index, code, restoredCaption,
                             recycleBin ? recycleBin->GetStamp() : 0, itemStamp);
    // The first record after BeginUndoStep starts the step and uses up the mark; later ones join
    // it. With no step open each record is a step of its own.
    if (g_stepStart) {
        record->continuesStep = 0;
        g_stepStart = false;
    } else {
        record->continuesStep = g_stepOpen ? 1 : 0;
    }
    Push(g_undoHead, record);
    if (!record->continuesStep)
        ++g_undoStepCount;
    // A new edit makes the undone steps stale, as they expect the tree from before it. Callers
    // that hold KeepRedoCount have ruled this out.
    if (KeepRedoCount == 0)
        ClearRedoList();

    if (kind == UndoKind::Caption)
        record->caption = item->GetCaption();
    if (kind == UndoKind::ChildOrder) {
        CCollectionData* topic = item->AsCollection();
        record->childOrder = topic->GetChildArray();
        // Auto sort also changes the topic's settings, so they are kept with the order, in the
        // bits that SwapChildOrder exchanges.
        if (code == 55) {
            const uint32_t flags = topic->GetTopicFlags();
            if (flags & CCollectionData::TF_AUTO_SORT)
                record->recordFlags |= 1u << 4;
            if (flags & CCollectionData::TF_DESCENDING)
                record->recordFlags |= 1u << 5;
            record->recordFlags |= ((flags & CCollectionData::TF_SORT_KEY_MASK) >> CCollectionData::TF_SORT_KEY_SHIFT) << 7;
        }
    }
    if (kind == UndoKind::Attributes) {
        record->attributes = PackAttributes(item);
        record->linkId = item->GetLinkId();
        if (KeepsKindFlags(code))
            record->recordFlags |= (TopicsHost().emailHeaders.Get().GetUndoFlags(*item) & kKindFlagMask) << kKindFlagShift;
        if (KeepsFormReplyMark(code) && item->IsListed())
            record->recordFlags |= UNDO_FLAG_FORM_REPLY;
    }
    record->changeTime = item->GetModifiedTime().GetTime();
    if (TopicsHost().selector.Get().IsSelectedInSelector(item)) {
        record->recordFlags |= UNDO_FLAG_SELECTED;
        if (CElementData::CurrentElement == item)
            record->recordFlags |= UNDO_FLAG_CURRENT;
    }
    return record;
}

// Only sets marks; the step comes into being with its first record, so a bracket in which nothing
// is recorded leaves no empty step behind.
void BeginUndoStep()
{
    if (UndoSuspendCount != 0)
        return;
    g_stepOpen = true;
    g_stepStart = true;
}

bool IsUndoStepOpen() { return g_stepOpen; }

// Lets the next records join the newest step, even one already ended. With an empty list there is
// no step to join, and the next record starts its own.
void ContinueUndoStep()
{
    if (UndoSuspendCount != 0)
        return;
    g_stepOpen = g_undoHead != nullptr;
    g_stepStart = false;
}

void EndUndoStep()
{
    if (UndoSuspendCount != 0)
        return;
    g_stepOpen = false;
    g_stepStart = false;
}

bool DoUndo() { return RunStep(false); }

bool DoRedo() { return RunStep(true); }

std::string GetUndoStepName()
{
    std::string name;
    // The walk goes from the newest record to the oldest and overwrites the name each time, so the
    // first named action of the step wins: a deletion followed by a caption change is called
    // "Delete".
    for (CUndo* record : HeadStep(g_undoHead))
        if (*GetUndoActionName(record->code))
            name = GetUndoActionName(record->code);
    return name;
}

std::string GetRedoStepName()
{
    std::string name;
    for (CUndo* record : HeadStep(g_redoHead))
        if (*GetUndoActionName(record->code))
            name = GetUndoActionName(record->code);
    return name;
}

void TrimUndoList()
{
    while (g_undoStepCount >= kMaxUndoSteps) {
        // If the count claims steps but the list is empty, it is reset; otherwise the loop would
        // not end.
        if (!g_undoHead) {
            ASSERT_FAILED();
            g_undoStepCount = 0;
            return;
        }
        CUndoSuspender suspend;
        // The oldest step: the last record and the run before it that continues it.
        std::vector<CUndo*> records;
        // The list is linked from new to old only, so the records are gathered to reach the oldest
        // step from the back.
        for (CUndo* r = g_undoHead; r; r = r->next)
            records.push_back(r);
        size_t start = records.size() - 1;
        // With Z(0), C(1), B(1), A(0) at the end, the start moves from A to B to C and stops
        // there, because Z does not continue anything.
        while (start > 0 && records[start - 1]->continuesStep)
            --start;
        // Goes from the oldest record to the newest. RemoveUndoRecord hands the start of the step
        // to the next newer one each time, so the step count falls once, with the last of them.
        for (size_t i = records.size(); i > start; --i)
            RemoveUndoRecord(records[i - 1], true);
    }
}

void RemoveUndoRecord(CUndo* record, bool deleteKept)
{
    if (!record || IsReplaying(record))
        return;
    // The open step loses its one record here. The next record must start the step afresh, or it
    // would join the older step below.
    if (record == g_undoHead && !record->continuesStep && g_stepOpen)
        g_stepStart = true;
    // A newer record that continued this one's step starts the step now.
    CUndo* newer = nullptr;
    for (CUndo* r = g_undoHead; r && r != record; r = r->next)
        newer = r;
    const bool wasThere = Unlink(g_undoHead, record);
    if (wasThere) {
        // Removing a later record of a step leaves the count alone. When the starting record goes,
        // either the newer one takes over its role or the step is gone and the count falls.
        if (!record->continuesStep) {
            if (newer && newer->continuesStep)
                newer->continuesStep = 0;
            else if (g_undoStepCount > 0)
                --g_undoStepCount;
        }
    }
    // Without deleteKept the kept item outlives the record, and the caller must see to it.
    if (!deleteKept)
        record->ReleaseKept();
    CUndoSuspender suspend(true);
    delete record;
}

// Works like RemoveUndoRecord, but the redo list has no step count and no open step to keep up.
void RemoveRedoRecord(CUndo* record, bool deleteKept)
{
    if (!record || IsReplaying(record))
        return;
    CUndo* newer = nullptr;
    for (CUndo* r = g_redoHead; r && r != record; r = r->next)
        newer = r;
    if (Unlink(g_redoHead, record) && !record->continuesStep && newer && newer->continuesStep)
        newer->continuesStep = 0;
    if (!deleteKept)
        record->ReleaseKept();
    CUndoSuspender suspend(true);
    delete record;
}

void DropLastUndoStep(bool deleteKept)
{
    // HeadStep answers a list of its own, so the removals can't disturb the loop. The starting
    // record comes last, and with it the step count falls by one.
    for (CUndo* record : HeadStep(g_undoHead))
        RemoveUndoRecord(record, deleteKept);
}

namespace {

template <class Pred>
void RemoveMatching(CUndo*& head, bool undoList, Pred pred, CElementData* notAgain)
{
    for (CUndo* r = head; r;) {
        // Fetched before the removal, which destroys r.
        CUndo* next = r->next;
        if (pred(r)) {
            // The element named here is being destroyed by someone else. The record must let go of
            // it first, or it would delete it a second time.
            if (notAgain && r->GetKept() == notAgain)
                r->ReleaseKept();
            if (undoList)
                RemoveUndoRecord(r, true);
            else
                RemoveRedoRecord(r, true);
        }
        r = next;
    }
}

} // namespace

void RemoveUndoRecordsOf(uint32_t itemStamp, uint32_t binStamp)
{
    if (UndoSuspendCount != 0 || itemStamp == 0)
        return;
    // A bin stamp of 0 leaves the bin out of the comparison and matches the item's records for all
    // bins and for none.
    auto matches = [=](CUndo* r) { return r->itemStamp == itemStamp && (binStamp == 0 || r->binStamp == binStamp); };
    RemoveMatching(g_undoHead, true, matches, nullptr);
    RemoveMatching(g_redoHead, false, matches, nullptr);
}

void ForgetUndoRecordsOfElement(CElementData* item)
{
    if (UndoSuspendCount != 0 || !item)
        return;
    const uint32_t stamp = item->GetStampRaw();
    // The pointer finds records that keep this very element, the stamp those that merely refer to
    // it. Stamp 0 is left out, as it does not identify an item.
    auto matches = [=](CUndo* r) { return r->GetKept() == item || (stamp != 0 && r->itemStamp == stamp); };
    RemoveMatching(g_undoHead, true, matches, item);
    RemoveMatching(g_redoHead, false, matches, item);
}

void ClearUndoList()
{
    DestroyList(g_undoHead);
    // DestroyList frees the records without counting, so the count is reset here.
    g_undoStepCount = 0;
}

void ClearRedoList() { DestroyList(g_redoHead); }

void RemoveFolderInUndoRecords(const std::string& folder)
{
    // Kept items outside the tree are not reached by a walk through the tree, so they are updated
    // here; those with a parent are passed over.
    for (CUndo* head : {g_undoHead, g_redoHead})
        for (CUndo* r = head; r; r = r->next)
            if (CElementData* kept = r->GetKept(); kept && !kept->GetParentElement())
                kept->RemoveFromFolder(folder);
}

// Takes the new name first, while the elements' RenameFolder takes the old one first.
void RenameFolderInUndoRecords(const std::string& newName, const std::string& oldName)
{
    for (CUndo* head : {g_undoHead, g_redoHead})
        for (CUndo* r = head; r; r = r->next)
            if (CElementData* kept = r->GetKept(); kept && !kept->GetParentElement())
                kept->RenameFolder(oldName, newName);
}

// Puts made in the item's place and takes charge of made, which must not be null: on failure it is
// destroyed and the item stays. On success the old item passes to the undo record, or is destroyed
// when none was made.
bool ReplaceRecorded(CElementData& item, CElementData* made, int undoCode, bool makeCurrent, bool copyAttributes)
{
    auto discard = [made] {
        CUndoSuspender suspend(true);
        delete made;
    };
    CCollectionData* parent = item.GetParent();
    const int index = parent ? parent->IndexOf(&item, 1) : -1;
    if (index < 0) {
        discard();
        return false;
    }
    if (copyAttributes)
        made->CopyFrom(item, false, true);
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(&item);
        // The new element goes in at the item's index while the item is still there, so a refusal
        // leaves the topic as it was.
        const int inserted = parent->InsertChildWithClones(index, made, makeCurrent);
        if (inserted < INSERT_NO_SELECTOR_ROOM) {
            made->SetStamp(0);
            discard();
            return false;
        }
        // The new element takes over the stamp: undoing a change looks for the version to take out
        // by the stamp of the old item.
        made->SetStamp(item.GetStamp());
        made->SetChanged(true, true);
        recorded = CreateUndoRecord(&item, parent, index, undoCode, false, nullptr) != nullptr;
    }
    // CreateUndoRecord leaves the redo list alone while recording is suspended or redo is held, so
    // it is emptied here in any case.
    ClearRedoList();
    // With a record the item lives on as its kept version and must not be deleted; without one
    // nothing else would own it.
    parent->RemoveChildWithClones(&item, !recorded);
    return true;
}
