/*
 * Moves outline lines one level to the left or right, together with the children or siblings that
 * the move would otherwise leave at the wrong level. ShapeOf sorts the current line into one of
 * three cases; CanPromote and CanDemote test the case for the menu, and OnPromote and OnDemote
 * carry it out between BeginUndoStep and EndUndoStep. A multi-selection takes another path,
 * through PromoteOrDemote and the selection tests. Child indices grow from the bottom line upward,
 * so the "next" child is the line above and the "previous" one the line below.
 */
#include "commands/PromoteDemote.h"

#include <string>
#include <vector>

#include "commands/CommandFrame.h"
#include "commands/ArrangeCommands.h"
#include "commands/SelectionOps.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/Undo.h"

namespace {

// Passed to the child lookups that walk the visible lines. Calls with 1 instead supply the
// positions used for moving and for undo records.
constexpr int kShown = 2;
// The codes name the command, not the direction of the single move: siblings pushed under a topic
// during a promote are recorded with kUndoPromote.
constexpr int kUndoDemote = 103;
constexpr int kUndoPromote = 104;

bool IsFiltering() { return ElementsHost().application.Get().IsFilterModeOn(); }

// More than a question: the call also asks for the item's saving to be given priority. Null counts
// as not being saved.
bool IsBeingSaved(CElementData* e) { return e && ElementsHost().dataFiles.Get().RaiseSavingPriority(e); }

// Any of the items being saved: the default beep, and the command stops.
bool BeepIfSaving(std::initializer_list<CElementData*> items)
{
    // Stops at the first item being saved, so the ones after it are not asked. Null entries are
    // allowed, for instance a missing grand topic.
    for (CElementData* e : items)
        if (IsBeingSaved(e)) {
            ElementsHost().application.Get().Beep();
            return true;
        }
    return false;
}

// The lookup gives a negative index when no child is visible.
bool HasShownChildren(CCollectionData* topic) { return topic->GetLastVisibleChild(kShown) >= 0; }

// The outline cases of an item on the selector.
enum class Shape { Plain, ExpandedWithChildren, ExpandedEmpty };

// The item must have a parent, which the callers check first. Collapsed topics, databases and
// items that are no topics count as Plain and move alone.
Shape ShapeOf(CElementData* item, bool demote)
{
    CCollectionData* topic = item->AsCollection();
    CCollectionData* parent = item->GetParent();
    if (!topic || topic->AsDatabase() || !topic->IsExpandedInCurrentMode())
        return Shape::Plain;
    if (HasShownChildren(topic))
        return Shape::ExpandedWithChildren;
    // An empty expanded topic on its topic's bottom line has no siblings to take along.
    const int index = parent->IndexOf(item, kShown);
    // With lines A, B, C from top to bottom at indices 2, 1, 0, an empty expanded C is Plain,
    // while an empty expanded B is ExpandedEmpty because C stands below it.
    if (index == parent->GetFirstVisibleChild(kShown))
        return Shape::Plain;
    // Below a recycle bin the topic itself is to go into the bin, as a plain line does, instead of
    // gathering the siblings under it.
    if (demote) {
        const int above = parent->GetNextVisibleChild(index, kShown);
        CElementData* sibling = above >= 0 ? parent->GetChild(above, kShown) : nullptr;
        if (sibling && sibling->AsRecycleBin())
            return Shape::Plain;
    }
    return Shape::ExpandedEmpty;
}

// One or fewer takes the singular text: n = 1 gives "Promote 1 child of this Topic?", n = 2 the
// plural one.
std::string CountText(const char* several, const char* one, int n) { return FormatText(n > 1 ? several : one, n); }

bool AskOkCancel(const std::string& text) { return SafeMessageBox(text, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk; }

// Counts visible siblings without asking whether they may move or match the filter, so the number
// in the question can exceed the number moved.
int CountShownSiblingsBelow(CElementData* item)
{
    CCollectionData* parent = item->GetParent();
    int n = 0;
    for (int i = parent->GetPrevVisibleChild(parent->IndexOf(item, kShown), kShown); i >= 0;
         i = parent->GetPrevVisibleChild(i, kShown))
        ++n;
    return n;
}

// Null when the item is on the top line.
CElementData* SiblingAbove(CElementData* item)
{
    CCollectionData* parent = item->GetParent();
    const int above = parent->GetNextVisibleChild(parent->IndexOf(item, kShown), kShown);
    return above >= 0 ? parent->GetChild(above, kShown) : nullptr;
}

// Whether a topic may give up a child to a receiving topic.
bool MayPass(CCollectionData* from, CElementData* child, CCollectionData* into)
{
    // Four conditions must hold: the child can move, the topics differ, the old topic lets it go
    // and the new one accepts it. The child must not be null.
    return child->CanDo(Op::Move) && from != into && from->CanDo(Op::MoveCheck, child) &&
           into->CanDo(Op::PasteCheckItem, child);
}

// Fields that belong to an e-mail or a report stay in it; OnPromote stops on them.
bool IsRefusedField(CElementData* item)
{
    CCollectionData* parent = item->GetParent();
    const bool field = item->AsField() || item->AsListField();
    return field && parent && (parent->AsEMail() || parent->AsReport());
}

// The one line a promote or demote moves, in a writable topic; null when there is none or when
// the command moved the multi-selection instead.
CElementData* SingleLineTarget(const CCommandScope& scope, int command, const char* action)
{
    if (IsItemViewActive() || !scope.lines)
        return nullptr;
    // The multi-selection is handled completely here. The null returned afterwards makes the
    // caller stop, so that the current line is not moved a second time.
    if (scope.lines->MultiSelection().HasMultiSelection()) {
        PromoteOrDemote(scope, command);
        return nullptr;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return nullptr;
    LogUserAction((action + item->GetTypeName()).c_str());
    CCollectionData* parent = item->GetParent();
    // Moving a line out changes its topic, hence a read-only parent refuses both commands.
    if (!parent || parent->IsReadOnly(true))
        return nullptr;
    return item;
}

} // namespace

// Returns the item's new index in the upper topic, or -1 when there is no upper topic or the move
// was refused.
int MoveItemUpLevel(CElementData* item)
{
    CCollectionData* topic = item ? item->GetParent() : nullptr;
    CCollectionData* grand = topic ? topic->GetParent() : nullptr;
    if (!grand)
        return -1;
    // Taking the topic's own index places the item on the line right below it: with the topic at
    // 3, the item goes in at 3 and the topic shifts to 4.
    const int at = grand->IndexOf(topic, 1);
    return MoveToOtherTopic(item, grand, at) ? grand->IndexOf(item, 1) : -1;
}

// Returns the topic that received the item, or null when nothing was moved.
CCollectionData* MoveItemDownLevel(CElementData* item)
{
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (!parent)
        return nullptr;
    const int index = parent->IndexOf(item, 1);
    // Takes the direct neighbour above, shown or not. This is why the callers refuse under a
    // filter when the visible line above is not at index + 1.
    CElementData* aboveElement = index + 1 < parent->GetChildCount(1) ? parent->GetChild(index + 1, 1) : nullptr;
    CCollectionData* above = aboveElement ? aboveElement->AsCollection() : nullptr;
    if (!above || !above->IsTopicKind() || above->IsReadOnly(true) || !above->CanDo(Op::PasteCheckItem, item))
        return nullptr;
    // An item with a sync item enters a syncbase topic just when it can do handheld sync.
    if (item->GetSyncItem() && above->IsSyncbase() && !item->CanDo(Op::HandheldSync))
        return nullptr;
    if (item->HasView())
        item->DestroyView();
    // Index 0 is the bottom line of the new topic, so the item lands below the children already
    // there and keeps its place in the outline's reading order.
    return MoveToOtherTopic(item, above, 0) ? above : nullptr;
}

int PromoteShownChildren(CCollectionData* topic, bool filterOnly, int undoCode)
{
    CCollectionData* parent = topic ? topic->GetParent() : nullptr;
    if (!parent)
        return 0;
    // The children are collected before the first move, because moving one out changes the indices
    // that the walk relies on.
    std::vector<CElementData*> children;
    for (int i = topic->GetLastVisibleChild(kShown); i >= 0; i = topic->GetPrevVisibleChild(i, kShown)) {
        CElementData* child = topic->GetChild(i, kShown);
        if (child && (!filterOnly || child->IsFilterMarked()))
            children.push_back(child);
    }
    // Each goes in at the topic's former index, below the topic and above the ones before it.
    const int at = parent->IndexOf(topic, 1);
    // With the topic at 4 and children X, Y, Z from the top, X goes in at 4, then Y at 4 pushes X
    // to 5, and Z at 4 pushes them to 5 and 6, with the topic at 7. The lines still read topic, X,
    // Y, Z.
    int moved = 0;
    for (CElementData* child : children) {
        // Recorded while the child is still in its old place. A refused move takes its record out
        // again, so that undo holds no entry for a move that did not happen.
        CUndo* record = RecordUndo(child, undoCode);
        if (!MoveToOtherTopic(child, parent, at)) {
            if (record)
                RemoveUndoRecord(record, false);
            continue;
        }
        ++moved;
    }
    return moved;
}

// Visits the siblings from the line below the topic downward and returns how many were moved;
// refused ones keep their place.
int DemoteSiblingsBelowInto(CCollectionData* topic, bool filterOnly, int undoCode)
{
    CCollectionData* parent = topic ? topic->GetParent() : nullptr;
    if (!parent)
        return 0;
    std::vector<CElementData*> siblings;
    for (int i = parent->GetPrevVisibleChild(parent->IndexOf(topic, kShown), kShown); i >= 0;
         i = parent->GetPrevVisibleChild(i, kShown)) {
        CElementData* sibling = parent->GetChild(i, kShown);
        if (sibling && (!filterOnly || sibling->IsFilterMarked()))
            siblings.push_back(sibling);
    }
    int moved = 0;
    for (CElementData* sibling : siblings) {
        if (!MayPass(parent, sibling, topic))
            continue;
        CUndo* record = RecordUndo(sibling, undoCode);
        // Inserting at 0 each time keeps the order: of siblings B and C, B goes in first and is
        // pushed to 1 when C takes 0, so B still stands above C.
        if (!MoveToOtherTopic(sibling, topic, 0)) {
            if (record)
                RemoveUndoRecord(record, false);
            continue;
        }
        ++moved;
    }
    return moved;
}

bool CanDemoteIntoSibling(CElementData* item)
{
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (!parent)
        return false;
    const int index = parent->IndexOf(item, kShown);
    // The highest index is the top line, which has no sibling above: with 3 children, index 2 is
    // refused and index 1 passes.
    if (index < 0 || index >= parent->GetChildCount(kShown) - 1)
        return false;
    CElementData* above = SiblingAbove(item);
    CCollectionData* sibling = above ? above->AsCollection() : nullptr;
    if (!sibling || !sibling->IsTopicKind())
        return false;
    // Under a filter the visible neighbour may not be the direct one. With the item at 1 and the
    // next visible line at 3, the item would land in the hidden topic at 2, so the answer is no.
    if (IsFiltering() && parent->IndexOf(above, kShown) != index + 1)
        return false;
    return MayPass(parent, item, sibling);
}

// Follows the cases of OnPromote without changing anything; where several lines would move, one
// that may pass is enough.
bool CanPromote(const CCommandScope& scope)
{
    if (IsItemViewActive() || !scope.lines)
        return false;
    if (scope.lines->MultiSelection().HasMultiSelection())
        return CanPromoteSelection(scope);
    CElementData* item = GetContextOrCurrentTarget();
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (!parent || item->AsColumn())
        return false;
    CCollectionData* grand = parent->GetParent();
    switch (ShapeOf(item, false)) {
    case Shape::Plain:
        return grand && MayPass(parent, item, grand);
    case Shape::ExpandedWithChildren: {
        CCollectionData* topic = item->AsCollection();
        // The children move into the topic's own parent, so no upper topic is needed in this case.
        for (int i = topic->GetLastVisibleChild(kShown); i >= 0; i = topic->GetPrevVisibleChild(i, kShown))
            if (MayPass(topic, topic->GetChild(i, kShown), parent))
                return true;
        return false;
    }
    case Shape::ExpandedEmpty: {
        // The topic itself has to fit into the upper topic, and if siblings stand below it, at
        // least one must be able to go under it.
        if (!grand || !MayPass(parent, item, grand))
            return false;
        CCollectionData* topic = item->AsCollection();
        const int index = parent->IndexOf(item, kShown);
        if (parent->GetPrevVisibleChild(index, kShown) < 0)
            return true;
        for (int i = parent->GetPrevVisibleChild(index, kShown); i >= 0; i = parent->GetPrevVisibleChild(i, kShown))
            if (MayPass(parent, parent->GetChild(i, kShown), topic))
                return true;
        return false;
    }
    }
    return false;
}

// Mirrors the three cases of OnDemote, again satisfied by one movable line where several would go
// along.
bool CanDemote(const CCommandScope& scope)
{
    if (IsItemViewActive() || !scope.lines)
        return false;
    if (scope.lines->MultiSelection().HasMultiSelection())
        return CanDemoteSelection(scope);
    CElementData* item = GetContextOrCurrentTarget();
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (!parent)
        return false;
    switch (ShapeOf(item, true)) {
    case Shape::Plain:
        return CanDemoteIntoSibling(item);
    case Shape::ExpandedEmpty: {
        CCollectionData* topic = item->AsCollection();
        // The topic stays where it is and takes in the siblings below, so no line above it is
        // required.
        for (int i = parent->GetPrevVisibleChild(parent->IndexOf(item, kShown), kShown); i >= 0;
             i = parent->GetPrevVisibleChild(i, kShown))
            if (MayPass(parent, parent->GetChild(i, kShown), topic))
                return true;
        return false;
    }
    case Shape::ExpandedWithChildren: {
        if (!CanDemoteIntoSibling(item))
            return false;
        CCollectionData* topic = item->AsCollection();
        // CanDemoteIntoSibling has just confirmed that a topic stands above, so neither step can
        // give null. The children are tested against that topic because they end up in it beside
        // the demoted one.
        CCollectionData* sibling = SiblingAbove(item)->AsCollection();
        for (int i = topic->GetLastVisibleChild(kShown); i >= 0; i = topic->GetPrevVisibleChild(i, kShown))
            if (MayPass(topic, topic->GetChild(i, kShown), sibling))
                return true;
        return false;
    }
    }
    return false;
}

void OnPromote(const CCommandScope& scope)
{
    CElementData* item = SingleLineTarget(scope, ID_PROMOTE, "Place one indentation level to the left ");
    if (!item)
        return;
    CCollectionData* parent = item->GetParent();
    if (IsRefusedField(item) || (item->AsColumn() && parent->IsHandheldSyncTarget()))
        return;
    // Both positions are read before the move: the undo record needs the old index, and the choice
    // of the next current line needs the old bottom.
    const int index = parent->IndexOf(item, 1);
    const int bottom = parent->GetFirstVisibleChild(kShown);
    const Shape shape = ShapeOf(item, false);
    // The two expanded cases change the contents of the topic itself, so it must be writable; a
    // plain line may be read-only.
    if (shape != Shape::Plain && item->IsReadOnly(true))
        return;
    // Tested for null after the next case, which works without an upper topic.
    CCollectionData* grand = parent->GetParent();

    if (shape == Shape::ExpandedWithChildren) {
        CCollectionData* topic = item->AsCollection();
        const int n = topic->GetVisibleChildCount(kShown);
        if (!AskOkCancel(CountText("Promote %d children of this Topic?", "Promote %d child of this Topic?", n)))
            return;
        if (BeepIfSaving({topic, parent}))
            return;
        COurWaitCursor wait("promoting...");
        // The moves up to EndUndoStep form one step, so a single undo brings back the whole group.
        BeginUndoStep();
        PromoteShownChildren(topic, IsFiltering(), kUndoPromote);
        EndUndoStep();
        topic->MakeCurrent(false, false, 0);
        return;
    }
    if (!grand || grand->IsReadOnly(true))
        return;
    if (shape == Shape::ExpandedEmpty) {
        CCollectionData* topic = item->AsCollection();
        const int k = CountShownSiblingsBelow(item);
        if (k > 0) {
            if (!AskOkCancel(CountText("Promote current Topic and move %d next siblings under it?",
                                       "Promote current Topic and move %d next sibling under it?", k)))
                return;
            if (BeepIfSaving({topic, parent, grand}))
                return;
        }
        COurWaitCursor wait("promoting...");
        BeginUndoStep();
        // The siblings must go under the topic before it moves up. Afterwards its parent would be
        // the upper topic, and the walk would gather that topic's children instead.
        if (k > 0)
            DemoteSiblingsBelowInto(topic, IsFiltering(), kUndoPromote);
        CUndo* record = RecordUndo(topic, kUndoPromote);
        if (MoveItemUpLevel(topic) < 0 && record)
            RemoveUndoRecord(record, false);
        EndUndoStep();
        topic->MakeCurrent(false, false, 0);
        return;
    }
    if (BeepIfSaving({parent, grand}))
        return;
    if (item->AsFolderLink() && !item->IsFileManager())
        return;
    BeginUndoStep();
    const int at = MoveItemUpLevel(item);
    // The record is made after the move, from the old parent and index saved above, so a failed
    // move leaves no record to remove.
    if (at >= 0)
        CreateUndoRecord(grand->GetChild(at, 1), parent, index, kUndoPromote, false, nullptr);
    EndUndoStep();
    if (at < 0)
        return;
    // From the bottom line, the child that stood above becomes current, so that repeating the
    // command promotes the topic's children from the bottom up.
    const bool fromBottom = index == bottom && HasShownChildren(parent) && !IsItemViewActive();
    // The removal lets the child above drop into the freed index: with bottom 0 and three
    // children, the one formerly at 1 is now at 0 and becomes current. The minimum keeps the index
    // within the reduced count.
    CElementData* next = fromBottom ? parent->GetChild(std::min(bottom, parent->GetChildCount(1) - 1), 1) : item;
    if (next)
        next->MakeCurrent(false, false, 0);
}

void OnDemote(const CCommandScope& scope)
{
    CElementData* item = SingleLineTarget(scope, ID_DEMOTE, "Place one indentation level to the right ");
    if (!item)
        return;
    CCollectionData* parent = item->GetParent();
    const int index = parent->IndexOf(item, 1);
    CElementData* above = SiblingAbove(item);
    const Shape shape = ShapeOf(item, true);

    if (shape == Shape::Plain) {
        if (!above)
            return;
        // Refuses with a beep when a hidden sibling stands between the item and the visible line
        // above, when the parent is being saved, or when the line above holds a lock slot.
        if ((IsFiltering() && parent->IndexOf(above, 1) != index + 1) || IsBeingSaved(parent) ||
            above->HasState(State::HoldsLockSlot)) {
            ElementsHost().application.Get().Beep();
            return;
        }
        // A plain topic moves as one line, so it is collapsed first.
        if (CCollectionData* topic = item->AsCollection(); topic && topic->IsExpanded())
            topic->SetExpanded(false);
        // Found before the move, while the item still stands in its old place. It becomes current
        // at the end, so that repeating the command demotes the following line.
        CElementData* below = GetElementBelow(*scope.lines, item);
        BeginUndoStep();
        CCollectionData* into = MoveItemDownLevel(item);
        if (into) {
            CreateUndoRecord(item, parent, index, kUndoDemote, false, RecycleBinOf(into));
            // The topic opens in the selector with the moved item's line.
            if (!into->IsExpandedInCurrentMode())
                ElementsHost().selector.Get().ShowInSelector(item);
            if (!into->IsExpanded())
                into->SetExpanded(true);
        }
        EndUndoStep();
        // The item itself becomes current when there was no line below or that line has no parent
        // element.
        if (into)
            (below && below->GetParentElement() ? below : item)->MakeCurrent(false, false, 0);
        return;
    }

    CCollectionData* topic = item->AsCollection();
    if (topic->IsReadOnly(true))
        return;
    if (shape == Shape::ExpandedWithChildren) {
        const int n = topic->GetVisibleChildCount(kShown);
        if (!AskOkCancel(CountText("Demote current Topic and align %d of its children with it?",
                                   "Demote current Topic and align %d of its child with it?", n)))
            return;
        if (BeepIfSaving({topic, parent}))
            return;
        COurWaitCursor wait("Demoting...");
        BeginUndoStep();
        // The topic goes down first, so that its parent is then the receiving topic and its
        // children are promoted into that. A topic at level 2 with children at level 3 ends at
        // level 3, with the children still at 3.
        if (CCollectionData* into = MoveItemDownLevel(topic)) {
            CreateUndoRecord(topic, parent, index, kUndoDemote, false, RecycleBinOf(into));
            // In the recycle bin the children stay inside their topic.
            if (!into->AsRecycleBin())
                PromoteShownChildren(topic, IsFiltering(), kUndoDemote);
            topic->MakeCurrent(false, false, 0);
        }
        EndUndoStep();
        return;
    }
    // What remains is the empty expanded topic: it keeps its level, and the siblings below become
    // its children.
    const int k = CountShownSiblingsBelow(item);
    if (!AskOkCancel(CountText("Demote %d next siblings under this Topic?", "Demote %d next sibling under this Topic?", k)))
        return;
    if (BeepIfSaving({topic, parent}))
        return;
    COurWaitCursor wait("Demoting...");
    BeginUndoStep();
    DemoteSiblingsBelowInto(topic, IsFiltering(), kUndoDemote);
    EndUndoStep();
    topic->MakeCurrent(false, false, 0);
}
