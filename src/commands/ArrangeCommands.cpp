/*
 * Moves items in the selector: one line up or down, to the top or bottom of their topic, or into
 * the neighbouring topic. Children are indexed from the bottom, so the top child has the highest
 * index and "next" on the screen means a lower index. A command first asks the matching test, then
 * takes the selected items as references, moves them one by one inside one undo step and selects
 * them again. The order in which items are taken matters, since each move shifts the indexes of
 * its siblings.
 */
#include "commands/ArrangeCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/Undo.h"

namespace {

constexpr int kShown = 2;

// A one-line move keeps its up or down code even when it carries the item into another topic; the
// two INTO codes belong to MoveIntoNeighbourTopic.
enum : int { UNDO_MOVE_UP = 102, UNDO_MOVE_TOP = 105, UNDO_MOVE_BOTTOM = 106, UNDO_MOVE_INTO_UP = 107,
             UNDO_MOVE_INTO_DOWN = 108, UNDO_MOVE_DOWN = 111 };

bool IsRecordFieldOrColumn(CElementData* e) { return e->AsRecord() || e->AsField() || e->AsColumn() || e->IsFieldLike(); }

bool IsPlainFolderLink(CElementData* e) { return e->AsFolderLink() && !e->IsFileManager(); }

// The receiving topic's permission for a child of another topic (or of itself) to come in.
bool MayMoveInto(CCollectionData* into, CElementData* item)
{
    CCollectionData* from = item->GetParent();
    // A topic must not be moved into itself or into something below it, which would cut the branch
    // off from the tree.
    if (!from || !into || into == item || IsInside(into, item))
        return false;
    // Within one topic only that topic is asked. Between topics the old one must let the item go
    // and the new one must let it in.
    if (into == from)
        return from->CanDo(Op::MoveCheck2, item);
    return from->CanDo(Op::MoveCheck, item) && into->CanDo(Op::PasteCheckItem, item);
}

// The line-level drop used by Hoist and Lower: directly below the anchor in the anchor's topic,
// or as the anchor's top child when it is an expanded topic. False when refused (nothing moved).
bool DropBelow(CElementData* item, CElementData* anchor)
{
    CCollectionData* anchorTopic = anchor->AsCollection();
    const bool asTopChild = anchorTopic && anchorTopic->IsExpandedInCurrentMode();
    CCollectionData* into = asTopChild ? anchorTopic : anchor->GetParent();
    CCollectionData* from = item->GetParent();
    if (!item->CanDo(Op::Move) || !MayMoveInto(into, item))
        return false;
    const int fromIndex = from->IndexOf(item, 1);
    if (into == from) {
        const int anchorIndex = from->IndexOf(anchor, 1);
        // The target is the index the item has after the move. With the anchor at 3 and the item
        // at 1, taking the item out lets the anchor sink to 2, so the item goes to 2 and the
        // anchor ends at 3 above it. With the item at 4 and the anchor at 1 nothing below shifts:
        // the item goes to 1 and pushes the anchor up to 2.
        const int to = asTopChild ? from->GetChildCount(1) - 1 : anchorIndex - (fromIndex < anchorIndex ? 1 : 0);
        return MoveChildWithClones(from, fromIndex, to);
    }
    // Here -1 asks for the top. The anchor's own index puts the item directly below it, because
    // the anchor is pushed up by one.
    return MoveToOtherTopic(item, into, asTopChild ? -1 : into->IndexOf(anchor, 1));
}

// Several selected items, in line order from the top; the selection is cleared meanwhile and made
// again from the moved items afterwards.
std::vector<CElementRef> TakeSelection(CMultieSelection& selection)
{
    // References are kept instead of pointers, so the callers can test whether an item still
    // exists before they move it.
    std::vector<CElementRef> items;
    for (const auto& entry : selection.Entries())
        items.emplace_back(entry.element.Get());
    selection.Clear();
    return items;
}

// Writes an undo record only when the item's topic or index has really changed. HoistChild and
// LowerChild return the item even when the drop was refused, so without this test an undo record
// would be made for nothing.
void NoteMove(CElementData* item, CCollectionData* formerTopic, int formerIndex, int code)
{
    CCollectionData* parent = item->GetParent();
    if (!parent || (parent == formerTopic && parent->IndexOf(item, 1) == formerIndex))
        return;
    CreateUndoRecord(item, formerTopic, formerIndex, code, false, RecycleBinOf(parent));
}

// One item moved by a one-line move: its former place noted, the move, the undo record.
bool MoveOneLine(const CCommandScope& scope, CElementData* item, bool up)
{
    CCollectionData* formerTopic = item->GetParent();
    if (!formerTopic)
        return false;
    // The former place must be read before the move; afterwards the item's parent and index are
    // the new ones.
    const int formerIndex = formerTopic->IndexOf(item, 1);
    CElementData* answer = up ? HoistChild(scope, item) : LowerChild(scope, item);
    // Null means that there was no line to move past. A refused drop is not null and counts as
    // done, only without an undo record.
    if (!answer)
        return false;
    NoteMove(answer, formerTopic, formerIndex, up ? UNDO_MOVE_UP : UNDO_MOVE_DOWN);
    return true;
}

void OnOneLineMove(const CCommandScope& scope, bool up)
{
    // The test is run with quiet off, so a locked parent beeps here.
    if (!(up ? CanHoist(scope, false) : CanLower(scope, false)))
        return;
    COurWaitCursor wait("moving...");
    CMultieSelection& selection = scope.lines->MultiSelection();
    if (selection.HasMultiSelection()) {
        LogUserAction(up ? "Place multiple items up" : "Place multiple items down");
        CRedrawLock freeze(scope.lines);
        // Taken before the selection is cleared, so that the same item can be made current at the
        // end.
        CElementRef current(GetContextOrCurrentTarget());
        std::vector<CElementRef> items = TakeSelection(selection);
        // Lower takes the bottom line first, so that each item has room below it.
        if (!up)
            std::reverse(items.begin(), items.end());
        std::vector<CElementData*> moved;
        // One step around the loop lets a single undo bring all the items back.
        BeginUndoStep();
        for (const CElementRef& ref : items) {
            CElementData* item = ref.Get();
            if (!item)
                continue;
            item->MakeCurrent(false, false, 0);
            // Stops at the first item that cannot go on. Those already moved stay where they are
            // and are selected again below.
            if (!MoveOneLine(scope, item, up))
                break;
            // Items moved down come in reverse order, so they are put in front; the list ends up
            // in line order either way.
            moved.insert(up ? moved.end() : moved.begin(), item);
        }
        EndUndoStep();
        ReselectMoved(scope, moved, current.Get());
        return;
    }
    // There is an item with a parent here, since the test above has looked at the same target.
    CElementData* item = GetContextOrCurrentTarget();
    LogUserAction(((up ? "Place up " : "Place down ") + item->GetTypeName()).c_str());
    if (up && item->GetParent()->IsReadOnly(true))
        return;
    BeginUndoStep();
    const bool moved = MoveOneLine(scope, item, up);
    EndUndoStep();
    if (moved)
        item->MakeCurrent(false, false, 0);
}

// Place To Top (top true) or Bottom of the selected items: they keep their order and form the
// top or bottom block of their topic.
void PlaceSelectedAtEnd(const CCommandScope& scope, bool top)
{
    LogUserAction(top ? "Place multiple items top" : "Place multiple items bottom");
    COurWaitCursor wait("Moving...");
    CRedrawLock freeze(scope.lines);
    CElementRef current(GetContextOrCurrentTarget());
    std::vector<CElementRef> items = TakeSelection(scope.lines->MultiSelection());
    // The item that ends up outermost goes first. Of six children with 3 and 1 selected, Place To
    // Top moves 3 to 5 and then 1 to 4. With 4 and 2 selected, Place To Bottom moves 2 to 0 and
    // then 4 to 1. Both keep their order.
    if (!top)
        std::reverse(items.begin(), items.end());
    // The first item decides the topic; selected items of other topics are passed over in the
    // loop.
    CCollectionData* topic = items.empty() || !items.front().Get() ? nullptr : items.front()->GetParent();
    if (!topic)
        return;
    std::vector<CElementData*> moved;
    int target = top ? topic->GetChildCount(kShown) - 1 : 0;
    BeginUndoStep();
    for (const CElementRef& ref : items) {
        CElementData* item = ref.Get();
        if (!item || item->GetParent() != topic)
            continue;
        // Asked anew for each item, because the moves before it have shifted the indexes.
        const int from = topic->IndexOf(item, 1);
        // An item already in place needs neither a move nor an undo record, but it still takes up
        // its slot in the block.
        if (from != target) {
            if (!MoveChildWithClones(topic, from, target))
                break;
            CreateUndoRecord(topic->GetChild(target, 1), topic, from, top ? UNDO_MOVE_TOP : UNDO_MOVE_BOTTOM, false,
                             nullptr);
        }
        moved.insert(top ? moved.end() : moved.begin(), item);
        // The next item goes just inside the one placed now.
        target += top ? -1 : 1;
    }
    EndUndoStep();
    if (CElementData* again = current.Get())
        again->MakeCurrent(false, false, 0);
    ReselectMoved(scope, moved, current.Get());
}

// Place To Top or Bottom of an expanded topic in filter mode: the filtered children gather at
// the top or bottom in their order. False when the user declined.
bool PlaceFilteredChildrenAtEnd(CCollectionData* topic, bool top)
{
    uint32_t options = 0;
    // The user is asked before anything changes; a refusal leaves topic and undo list untouched.
    if (!topic->ApplyToChildrenConfirmed(kShown, top ? "Move filtered items to the top?" : "Move filtered items to the bottom?",
                                         FEC_CHILDREN, options))
        return false;
    COurWaitCursor wait("moving ...");
    // The shown children from the end they gather at, by identity: each move shifts the indexes.
    std::vector<CElementData*> shown;
    if (top) {
        // Starts at the top, the highest index, and walks down, so the topmost child is placed
        // first and the order is kept. The bottom case is the mirror image.
        for (int i = topic->GetLastVisibleChild(kShown); i >= 0; i = topic->GetPrevVisibleChild(i, kShown))
            shown.push_back(topic->GetChild(i, kShown));
    } else {
        for (int i = topic->GetFirstVisibleChild(kShown); i >= 0; i = topic->GetNextVisibleChild(i, kShown))
            shown.push_back(topic->GetChild(i, kShown));
    }
    int target = top ? topic->GetChildCount(kShown) - 1 : 0;
    BeginUndoStep();
    for (CElementData* child : shown) {
        const int from = topic->IndexOf(child, 1);
        if (from != target) {
            if (!MoveChildWithClones(topic, from, target))
                break;
            CreateUndoRecord(child, topic, from, top ? UNDO_MOVE_TOP : UNDO_MOVE_BOTTOM, false, nullptr);
        }
        target += top ? -1 : 1;
    }
    EndUndoStep();
    // The outermost gathered child becomes the current one.
    const int edge = top ? topic->GetLastVisibleChild(kShown) : topic->GetFirstVisibleChild(kShown);
    if (CElementData* child = edge >= 0 ? topic->GetChild(edge, kShown) : nullptr)
        child->MakeCurrent(false, false, 0);
    return true;
}

// Chooses one of three ways: a multiple selection moves as a block, an expanded topic in filter
// mode gathers its own filtered children, and otherwise the single item moves within its parent.
void OnPlaceAtEnd(const CCommandScope& scope, bool top)
{
    if (!(top ? CanPlaceToTop(scope, false) : CanPlaceToBottom(scope, false)))
        return;
    if (scope.lines->MultiSelection().HasMultiSelection()) {
        PlaceSelectedAtEnd(scope, top);
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    LogUserAction(((top ? "Place up " : "Place bottom ") + item->GetTypeName()).c_str());
    if (scope.selectorOff)
        return;
    CCollectionData* topic = item->AsCollection();
    if (topic && topic->IsExpandedInCurrentMode() && ElementsHost().application.Get().IsFilterModeOn()) {
        PlaceFilteredChildrenAtEnd(topic, top);
        return;
    }
    CCollectionData* parent = item->GetParent();
    const int before = parent->IndexOf(item, 1);
    // Remembered so that the end of the topic can be compared after the move.
    CElementData* edgeBefore = parent->GetChild(top ? parent->GetChildCount(1) - 1 : 0, 1);
    const int target = top ? parent->GetChildCount(1) - 1 : 0;
    // An item not found in its parent or already at the end is left alone.
    if (before < 0 || before == target || !MoveChildWithClones(parent, before, target))
        return;
    // In filter mode the moved item stays current; otherwise the child now at its former index,
    // so that the current line keeps its place.
    CElementData* next = ElementsHost().application.Get().IsFilterModeOn() ? item : parent->GetChild(before, 1);
    if (next)
        next->MakeCurrent(false, false, 0);
    // An undo record is made only when another child now stands at the end, which shows that the
    // move took effect.
    if (parent->GetChild(target, 1) != edgeBefore) {
        BeginUndoStep();
        CreateUndoRecord(item, parent, before, top ? UNDO_MOVE_TOP : UNDO_MOVE_BOTTOM, false, nullptr);
        EndUndoStep();
    }
}

void OnMoveIntoTopic(const CCommandScope& scope, bool next)
{
    if (IsItemViewActive() || !scope.lines)
        return;
    CMultieSelection& selection = scope.lines->MultiSelection();
    if (selection.HasMultiSelection()) {
        LogUserAction(next ? "Place multiple items into the next topic" : "Place multiple items into the prior Topic");
        if (!selection.IsContiguous(false))
            return;
        const auto& entries = selection.Entries();
        // The item nearest to the receiving topic is tried: the bottom one for the next topic, the
        // top one for the prior. It stands for the whole block, because the selection has no gaps.
        CElementData* probe = (next ? entries.back() : entries.front()).element.Get();
        // Only a trial run, so the user is not asked about a move that cannot start.
        if (!probe || !MoveIntoNeighbourTopic(scope, probe, next, true))
            return;
        const int count = int(entries.size());
        const char* question = next ? "Move %d selected items into next Topic?" : "Move %d selected items into previous Topic?";
        if (SafeMessageBox(FormatText(question, count), Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        CRedrawLock freeze(scope.lines);
        COurWaitCursor wait("Moving...", 0, uint32_t(count));
        CElementRef current(GetContextOrCurrentTarget());
        std::vector<CElementRef> items = TakeSelection(selection);
        // The next topic is below: the bottom line goes first, so the items keep their order.
        if (next)
            std::reverse(items.begin(), items.end());
        std::vector<CElementData*> moved;
        BeginUndoStep();
        for (const CElementRef& ref : items) {
            CElementRef item(ref.Get());
            // The first refusal ends the loop; items moved before it stay in the new topic and in
            // the undo step.
            if (!item.Get() || !MoveIntoNeighbourTopic(scope, item.Get(), next, false))
                break;
            // The reference is asked again, since only an item that still exists after the move
            // can be selected.
            if (item.Get())
                moved.insert(next ? moved.begin() : moved.end(), item.Get());
        }
        EndUndoStep();
        if (CElementData* again = current.Get())
            again->MakeCurrent(false, false, 0);
        ReselectMoved(scope, moved, current.Get());
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(((next ? "Place into the next Topic " : "Place into the prior topic ") + item->GetTypeName()).c_str());
    // Tried first, so that no undo step is opened for a move that is plainly impossible. The real
    // call can still refuse, as it makes further checks.
    if (!item->GetParent() || !MoveIntoNeighbourTopic(scope, item, next, true))
        return;
    BeginUndoStep();
    MoveIntoNeighbourTopic(scope, item, next, false);
    EndUndoStep();
}

// The item an enabling test looks at: the first or last selected item, else the target.
CElementData* TestItem(const CCommandScope& scope, bool last)
{
    CMultieSelection& selection = scope.lines->MultiSelection();
    if (selection.HasMultiSelection()) {
        const auto& entries = selection.Entries();
        return (last ? entries.back() : entries.front()).element.Get();
    }
    return GetContextOrCurrentTarget();
}

// The shared start of the four tests: no item window active, an item with a parent, and the
// default beep for a parent that is locked at this moment.
CElementData* StartTest(const CCommandScope& scope, bool last, bool quiet)
{
    // The lines must be there before TestItem, which uses them without a test of its own.
    if (IsItemViewActive() || !scope.lines)
        return nullptr;
    CElementData* item = TestItem(scope, last);
    if (!item || !item->GetParent())
        return nullptr;
    // The beep is only a notice: the item is still returned and the test goes on.
    if (!quiet && item->GetParent()->HasState(State::HoldsLockSlot))
        ElementsHost().application.Get().Beep();
    return item;
}

// Whether the topic receiving an item next to the anchor line lets it come.
bool MayLandNextTo(CElementData* item, CElementData* anchor)
{
    if (!anchor)
        return false;
    CCollectionData* topic = anchor->GetParent();
    if (!topic)
        return false;
    // The same pair of questions as in MayMoveInto, but asked about the anchor's parent. When the
    // anchor is an expanded topic the item lands inside it, and DropBelow then asks that topic
    // itself.
    if (topic == item->GetParent())
        return item->GetParent()->CanDo(Op::MoveCheck2, item);
    return item->GetParent()->CanDo(Op::MoveCheck, item) && topic->CanDo(Op::PasteCheckItem, item);
}

// The line an item's Lower starts from: its bottom visible child when it is an expanded topic
// that shows children, else its own line.
CElementData* LowerReference(CElementData* item)
{
    CCollectionData* topic = item->AsCollection();
    if (topic && topic->IsExpandedInCurrentMode()) {
        // The first visible child has the lowest index and is therefore the bottom line. Without
        // this step the line below an expanded topic would be its own child.
        const int bottom = topic->GetFirstVisibleChild(kShown);
        if (bottom >= 0)
            return topic->GetChild(bottom, kShown);
    }
    return item;
}

// An expanded topic for Place To Top or Bottom: only its filtered children move, in filter mode.
bool ExpandedTopicMayGather(CCollectionData* topic)
{
    return ElementsHost().application.Get().IsFilterModeOn() && !topic->AsFolderLink() && !topic->IsReadOnlyQuick() &&
           !topic->BlocksReorder();
}

bool MayReorder(CElementData* item) { return item->CanDo(Op::Move) && item->GetParent()->CanDo(Op::MoveCheck2, item); }

} // namespace

// Null for the top line, for an element that has no line and for a null element, so two calls can
// be nested to go two lines up.
CElementData* GetElementAbove(CSelectorLines& lines, CElementData* element)
{
    const int line = element ? lines.FindElementLine(element, 0) : -1;
    return line > 0 ? lines.GetElementAt(line - 1) : nullptr;
}

CElementData* GetElementBelow(CSelectorLines& lines, CElementData* element)
{
    const int line = element ? lines.FindElementLine(element, 0) : -1;
    return line >= 0 ? lines.GetElementAt(line + 1) : nullptr;
}

bool MoveChildWithClones(CCollectionData* topic, int from, int to)
{
    return topic && topic->MoveChildWithClones(from, to);
}

CElementData* HoistChild(const CCommandScope& scope, CElementData* item)
{
    if (scope.selectorOff || !scope.lines || !item || !item->GetParent())
        return nullptr;
    // DropBelow puts an item under its anchor, so going up one line needs the line two above. With
    // lines A, B, item the anchor is A and the result is A, item, B. If A is an expanded topic and
    // B its top child, the item becomes A's top child instead.
    CElementData* anchor = GetElementAbove(*scope.lines, GetElementAbove(*scope.lines, item));
    if (!anchor)
        return nullptr;
    DropBelow(item, anchor);
    // Returned whether or not the drop was allowed; NoteMove finds out by comparing places.
    return item;
}

CElementData* LowerChild(const CCommandScope& scope, CElementData* item)
{
    if (scope.selectorOff || !scope.lines || !item || !item->GetParent())
        return nullptr;
    // The line below the item, or below its bottom child when it is expanded, becomes the anchor,
    // and the item goes beneath it.
    CElementData* anchor = GetElementBelow(*scope.lines, LowerReference(item));
    if (!anchor)
        return nullptr;
    // When the item's bottom child is itself expanded, the line found can still lie inside the
    // item. An item cannot drop into its own branch, so it stays.
    if (!IsInside(anchor, item))
        DropBelow(item, anchor);
    return item;
}

// Serves as test and as move. With testOnly it stops after the cheap checks and changes nothing.
// Otherwise it goes on to the stricter ones, moves the item and writes its own undo record; the
// caller opens and closes the undo step. Only the nearest visible sibling counts as neighbour, and
// it must be a topic.
bool MoveIntoNeighbourTopic(const CCommandScope& scope, CElementData* item, bool next, bool testOnly)
{
    CCollectionData* topic = item ? item->GetParent() : nullptr;
    if (scope.selectorOff || !topic || IsRecordFieldOrColumn(item) || IsPlainFolderLink(item))
        return false;
    const int index = topic->IndexOf(item, kShown);
    // Indexes grow upwards, so the next topic on the screen is the previous visible child.
    const int at = next ? topic->GetPrevVisibleChild(index, kShown) : topic->GetNextVisibleChild(index, kShown);
    CElementData* neighbourElement = at >= 0 ? topic->GetChild(at, kShown) : nullptr;
    CCollectionData* neighbour = neighbourElement ? neighbourElement->AsCollection() : nullptr;
    if (!neighbour || !neighbour->IsTopicKind() || neighbour->AsFolderLink())
        return false;
    if (neighbour->GetSyncItem() && !item->CanDo(Op::HandheldSync))
        return false;
    if (testOnly)
        return !neighbour->IsReadOnlyQuick() && !topic->IsReadOnlyQuick();
    IElementDataFileHost& files = ElementsHost().dataFiles.Get();
    // If either file host call answers true, the move is refused with a beep.
    if (files.RaiseSavingPriority(neighbour) || files.RaiseSavingPriority(topic)) {
        ElementsHost().application.Get().Beep();
        return false;
    }
    if (IsItemViewActive() || neighbour->IsReadOnly(true) || topic->IsReadOnly(true))
        return false;
    if (!MayMoveInto(neighbour, item))
        return false;
    // The sibling on the other side becomes current, or the neighbour when there is none.
    const int otherSide = next ? topic->GetNextVisibleChild(index, kShown) : topic->GetPrevVisibleChild(index, kShown);
    // Looked up before the move, while the item's index is still valid.
    CElementData* nextCurrent = otherSide >= 0 ? topic->GetChild(otherSide, kShown) : neighbour;
    const bool wasExpanded = neighbour->IsExpanded();
    CRedrawLock freeze(scope.lines);
    // Recorded while the item is still in its old place, unlike the other moves, which note the
    // place and write the record afterwards. A failed move must therefore take the record back.
    CUndo* record = RecordUndo(item, next ? UNDO_MOVE_INTO_DOWN : UNDO_MOVE_INTO_UP);
    // The item enters at the near edge: at the top of the next topic, at the bottom of the prior
    // one.
    if (!MoveToOtherTopic(item, neighbour, next ? -1 : 0)) {
        if (record)
            RemoveUndoRecord(record, false);
        return false;
    }
    // The move may have opened a collapsed neighbour; it is closed again so that the lines keep
    // their look.
    if (!wasExpanded && neighbour->IsExpanded())
        neighbour->SetExpanded(false);
    if (nextCurrent)
        nextCurrent->MakeCurrent(false, false, 0);
    return true;
}

// The item a one-line move tests: a movable item, from a contiguous selection when several.
CElementData* StartLineMoveTest(const CCommandScope& scope, bool last, bool quiet)
{
    CElementData* item = StartTest(scope, last, quiet);
    if (!item)
        return nullptr;
    CMultieSelection& selection = scope.lines->MultiSelection();
    // A one-line move takes the selection as a block, so one with gaps is refused.
    if (selection.HasMultiSelection() && !selection.IsContiguous(false))
        return nullptr;
    return item->CanDo(Op::Move) ? item : nullptr;
}

bool CanHoist(const CCommandScope& scope, bool quiet)
{
    CElementData* item = StartLineMoveTest(scope, false, quiet);
    return item && MayLandNextTo(item, GetElementAbove(*scope.lines, item));
}

bool CanLower(const CCommandScope& scope, bool quiet)
{
    CElementData* item = StartLineMoveTest(scope, true, quiet);
    if (!item)
        return false;
    CElementData* below = GetElementBelow(*scope.lines, LowerReference(item));
    // A line inside the item itself is no place to go, matching the check in LowerChild.
    return below && !IsInside(below, item) && MayLandNextTo(item, below);
}

bool CanPlaceToTop(const CCommandScope& scope, bool quiet)
{
    CElementData* item = StartTest(scope, false, quiet);
    if (!item)
        return false;
    if (CCollectionData* topic = item->AsCollection(); topic && topic->IsExpandedInCurrentMode())
        return ExpandedTopicMayGather(topic);
    CCollectionData* parent = item->GetParent();
    // Being below the highest index means there is room to move up.
    if (parent->IndexOf(item, 1) < parent->GetChildCount(1) - 1 && MayReorder(item))
        return true;
    CMultieSelection& selection = scope.lines->MultiSelection();
    if (!selection.HasMultiSelection())
        return false;
    // Several items: true until they form a closed block at the top.
    const auto& entries = selection.Entries();
    for (size_t i = 1; i < entries.size(); ++i) {
        CElementData* e = entries[i].element.Get();
        CElementData* previous = entries[i - 1].element.Get();
        // Entries run from the top, so in a closed block each index is one less than that of the
        // entry before. Items at 5 and 4 fit, as 4 + 1 is 5; items at 5 and 2 do not, and the
        // lower one can still move up.
        if (e && previous && parent->IndexOf(e, 1) + 1 != parent->IndexOf(previous, 1) && MayReorder(e))
            return true;
    }
    return false;
}

bool CanPlaceToBottom(const CCommandScope& scope, bool quiet)
{
    CElementData* item = StartTest(scope, true, quiet);
    if (!item)
        return false;
    CMultieSelection& selection = scope.lines->MultiSelection();
    CCollectionData* topic = item->AsCollection();
    if (!selection.HasMultiSelection() && topic && topic->IsExpandedInCurrentMode())
        return ExpandedTopicMayGather(topic);
    CCollectionData* parent = item->GetParent();
    if (parent->IndexOf(item, 1) > 0 && MayReorder(item))
        return true;
    if (!selection.HasMultiSelection())
        return false;
    const auto& entries = selection.Entries();
    // Starts at the last entry but one and ends after entry 0. The test before the decrement keeps
    // the unsigned index from wrapping round.
    for (size_t i = entries.size() - 1; i-- > 0;) {
        CElementData* e = entries[i].element.Get();
        CElementData* after = entries[i + 1].element.Get();
        // The mirror of the top case: items at 1 and 0 form a closed block, while with 3 and 0 the
        // upper one can still move down.
        if (e && after && parent->IndexOf(e, 1) - 1 != parent->IndexOf(after, 1) && MayReorder(e))
            return true;
    }
    return false;
}

// The enabling test, which changes nothing and never beeps. Unlike the trial run of
// MoveIntoNeighbourTopic, it asks the receiving topic about each selected item.
bool CanMoveIntoTopic(const CCommandScope& scope, bool next)
{
    if (IsItemViewActive() || !scope.lines || scope.selectorOff)
        return false;
    CMultieSelection& selection = scope.lines->MultiSelection();
    std::vector<CElementData*> items;
    if (selection.HasMultiSelection()) {
        if (!selection.IsContiguous(false))
            return false;
        for (const auto& entry : selection.Entries())
            if (CElementData* e = entry.element.Get())
                items.push_back(e);
    } else if (CElementData* item = GetContextOrCurrentTarget()) {
        items.push_back(item);
    }
    if (items.empty())
        return false;
    // Only the item at the edge facing the neighbour is used to find it.
    CElementData* probe = next ? items.back() : items.front();
    CCollectionData* topic = probe->GetParent();
    if (!topic || probe->IsInForeignRecycleBin(true) || IsPlainFolderLink(probe) || topic->IsReadOnlyQuick())
        return false;
    const int index = topic->IndexOf(probe, kShown);
    const int at = next ? topic->GetPrevVisibleChild(index, kShown) : topic->GetNextVisibleChild(index, kShown);
    CElementData* neighbourElement = at >= 0 ? topic->GetChild(at, kShown) : nullptr;
    CCollectionData* neighbour = neighbourElement ? neighbourElement->AsCollection() : nullptr;
    if (!neighbour || !neighbour->IsTopicKind() || neighbour->IsReadOnlyQuick() || neighbour->AsFolderLink())
        return false;
    // One item the neighbour refuses, or one record, field or column, disables the command for the
    // whole selection.
    for (CElementData* item : items)
        if (!neighbour->CanDo(Op::PasteCheckItem, item) || IsRecordFieldOrColumn(item))
            return false;
    return true;
}

void OnHoist(const CCommandScope& scope) { OnOneLineMove(scope, true); }
void OnLower(const CCommandScope& scope) { OnOneLineMove(scope, false); }
void OnPlaceToTop(const CCommandScope& scope) { OnPlaceAtEnd(scope, true); }
void OnPlaceToBottom(const CCommandScope& scope) { OnPlaceAtEnd(scope, false); }
void OnMoveIntoNextTopic(const CCommandScope& scope) { OnMoveIntoTopic(scope, true); }
void OnMoveIntoPriorTopic(const CCommandScope& scope) { OnMoveIntoTopic(scope, false); }
