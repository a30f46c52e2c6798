#include "commands/JoinSplit.h"

#include <string>
#include <vector>

#include "commands/CommandFrame.h"
#include "datafiles/SavingThreads.h"
#include "document/DocData.h"
#include "document/DocSplit.h"
#include "elements/ElementsHost.h"
#include "elements/ElemQuestions.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/TopicsHost.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"

namespace {

constexpr int kShown = 2;
constexpr int kUndoSplit = 31;
constexpr int kUndoJoin = 32;
constexpr int kUndoSplitPiece = 88;
constexpr int kUndoNewPart = 90;

bool IsFilterModeOn() { return ElementsHost().application.Get().IsFilterModeOn(); }

// An expanded topic whose children are items of their own (not a form's fields).
CCollectionData* ExpandedTopic(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic || !topic->IsTopicKind() || topic->HasPartsAsChildren() || !topic->IsExpandedInCurrentMode())
        return nullptr;
    return topic;
}

bool MayJoin(CElementData* a, CElementData* b) { return a->CanDo(Op::Join, b) && b->CanDo(Op::Join, a); }

// The shown sibling on the line below an item; null without one.
CElementData* ShownBelow(CCollectionData* topic, CElementData* item)
{
    const int index = topic->IndexOf(item, kShown);
    const int below = index < 0 ? -1 : topic->GetPrevVisibleChild(index, kShown);
    return below < 0 ? nullptr : topic->GetChild(below, kShown);
}

bool AskItemsInTopic(const std::string& verb, int count)
{
    const std::string question = verb + " " + FormatWithThousands(count) +
                                 (IsFilterModeOn() ? " items in the search FILTER?" : " items in this TOPIC?");
    return SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
}

// A handheld-synchronised calendar joins only calendars it accepts; true (after the message) when
// one among the items refuses the others.
bool HandheldCalendarRefuses(const std::vector<CElementData*>& items)
{
    CElementData* calendar = nullptr;
    for (CElementData* item : items)
        if (item && item->AsCalendar() && item->IsHandheldSyncTarget())
            calendar = item;
    if (!calendar)
        return false;
    for (CElementData* item : items) {
        if (!item || item == calendar)
            continue;
        if (!item->AsCalendar() || !calendar->CanJoinWith(item)) {
            SafeMessageBox("Can not join Palm Synchronized Calendar.", Msg::IconStop);
            return true;
        }
    }
    return false;
}

// Merges into `first` each item that `next` hands out, as one undo step, until `next` answers
// null or a merge is refused; answers how many were merged (none: the step is dropped).
template <class NextItem>
int MergeAsOneUndoStep(CCollectionData* topic, CElementData* first, NextItem next, const char* tooLarge)
{
    int merged = 0;
    CUndo* own = nullptr;
    {
        CSortSuspender noSorting;
        BeginUndoStep();
        own = RecordUndoSnapshot(first, kUndoJoin);
        while (CElementData* other = next()) {
            ContinueUndoStep();
            CUndo* record = RecordUndoSnapshot(other, kUndoJoin);
            if (!topic->MergeChild(first, other)) {
                if (!first->AsDatabase())
                    SafeMessageBox(tooLarge, Msg::IconStop);
                RemoveUndoRecord(record, true);
                break;
            }
            ++merged;
            StepStatusProgress(1);
        }
        EndUndoStep();
    }
    if (merged == 0 && own)
        DropLastUndoStep(true);
    return merged;
}

void JoinSelection(const CCommandScope& scope)
{
    std::vector<CElementData*> items = SelectedElements(scope);
    if (HandheldCalendarRefuses(items))
        return;
    LogUserAction("Join multiple items");
    if (!CanJoinSelection(scope))
        return;
    if (SafeMessageBox(FormatText("Join %d selected items?", int(items.size())), Msg::OkCancel | Msg::IconQuestion) !=
        Msg::IdOk)
        return;
    COurWaitCursor wait("Joining...", 0, uint32_t(items.size() - 1));
    CRedrawLock freeze(scope.lines);
    std::vector<CElementRef> rest(items.begin() + 1, items.end());
    CElementData* first = items.front();
    CCollectionData* topic = first->GetParent();
    std::size_t next = 0;
    auto nextAlive = [&rest, &next]() -> CElementData* {
        while (next < rest.size())
            if (CElementData* other = rest[next++].Get())
                return other;
        return nullptr;
    };
    if (MergeAsOneUndoStep(topic, first, nextAlive, "The items are too large to be joined.") == 0)
        return;
    if (scope.lines)
        scope.lines->MultiSelection().Clear();
    first->MakeCurrent(false, false, 0);
    ResortParent(first);
}

void JoinTopicChildren(const CCommandScope& scope, CCollectionData* topic)
{
    const int count = CountShownLinesBelow(topic);
    if (count < 2)
        return;
    const std::vector<CElementData*> shown = ShownChildren(topic);
    if (HandheldCalendarRefuses(shown) || !AskItemsInTopic("Join", count))
        return;
    COurWaitCursor wait("joining...", 0, uint32_t(count));
    CRedrawLock freeze(scope.lines);
    CElementData* top = shown.front();
    auto nextShown = [topic, top] { return ShownBelow(topic, top); };
    if (MergeAsOneUndoStep(topic, top, nextShown, "Selected items are too large to be joined.") == 0)
        return;
    top->MakeCurrent(false, false, 0);
    ResortParent(top);
}

void JoinWithBelow(CElementData* item)
{
    CCollectionData* topic = item->GetParent();
    CElementData* below = topic ? ShownBelow(topic, item) : nullptr;
    if (!below || HandheldCalendarRefuses({item, below}) || !AskJoinItems(item, below))
        return;
    COurWaitCursor wait("joining...");
    BeginUndoStep();
    CUndo* first = RecordUndoSnapshot(item, kUndoJoin);
    RecordUndoSnapshot(below, kUndoJoin);
    EndUndoStep();
    if (topic->MergeChild(item, below)) {
        ResortParent(item);
        return;
    }
    if (!item->AsDatabase())
        SafeMessageBox("The items are too large to be joined.", Msg::IconStop);
    if (first)
        DropLastUndoStep(true);
}

// Moves a child to the bottom of another topic, both replayed on clones.
void MoveToBottomOf(CElementData* child, CCollectionData* into)
{
    CCollectionData* from = child->GetParent();
    if (!from)
        return;
    from->RemoveChildWithClones(child, false);
    if (into->InsertChildWithClones(0, child, false, 1, 1) < INSERT_NO_SELECTOR_ROOM && !child->GetParentElement())
        from->InsertChildWithClones(0, child, false, 1, 0); // refused: kept where it can be found
}

// The attributes a topic made from another one takes: its attribute bits and colours, without
// its identity or its link.
void TakeUserAttributes(CElementData* made, CElementData* from)
{
    made->CopyFrom(*from, false, false);
    made->SetLinkId(0);
    made->SetTodo(from->HasAttr(Attr::Todo));
}

// The shown children of a topic go to the receiving topic: plain items move, topics that show
// children are split into a new topic of their kind (removed when emptied).
void MoveShownInto(CCollectionData* topic, CCollectionData* receiving)
{
    for (CElementData* child : ShownChildren(topic)) {
        CCollectionData* sub = child->AsCollection();
        if (!sub || !sub->IsTopicKind() || sub->HasPartsAsChildren() || sub->GetLastVisibleChild(kShown) < 0) {
            MoveToBottomOf(child, receiving);
            continue;
        }
        CElementData* made = sub->CreateSameType();
        CCollectionData* part = made ? made->AsCollection() : nullptr;
        if (!part) {
            delete made;
            continue;
        }
        TakeUserAttributes(part, sub);
        if (receiving->InsertChildWithClones(0, part, false, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
            !part->GetParentElement()) {
            delete part;
            continue;
        }
        SplitFilteredTopic(sub, part);
        if (sub->GetChildCount(1) == 0)
            topic->RemoveChildWithClones(sub, true);
    }
}

} // namespace

bool CanJoinSelection(const CCommandScope& scope)
{
    const std::vector<CElementData*> items = SelectedElements(scope);
    if (items.size() < 2 || !items.front())
        return false;
    CElementData* first = items.front();
    for (size_t i = 0; i < items.size(); ++i) {
        CElementData* item = items[i];
        if (!item)
            return false;
        if (i == 0 || item->IsClone())
            for (size_t j = 0; j < items.size(); ++j)
                if (j != i && items[j] && item->IsSameCloneGroup(items[j]))
                    return false;
        if (i > 0 && !MayJoin(item, first))
            return false;
    }
    return true;
}

bool OnUpdateJoin(const CCommandScope& scope)
{
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection())
        return CanJoinSelection(scope);
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return false;
    if (CCollectionData* topic = ExpandedTopic(item)) {
        const std::vector<CElementData*> shown = ShownChildren(topic);
        if (shown.size() < 2)
            return false;
        CElementData* bottom = shown.back();
        for (size_t i = 0; i + 1 < shown.size(); ++i)
            if (!MayJoin(shown[i], bottom))
                return false;
        return true;
    }
    CCollectionData* parent = item->GetParent();
    CElementData* below = parent ? ShownBelow(parent, item) : nullptr;
    return below && MayJoin(item, below);
}

bool OnUpdateSplit(const CCommandScope& scope)
{
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection())
        return false;
    CElementData* item = GetContextOrCurrentTarget();
    return item && item->CanDo(Op::Split);
}

void OnJoin(const CCommandScope& scope)
{
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection()) {
        JoinSelection(scope);
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Join " + item->GetTypeName() + " with the first item below it").c_str());
    if (item->IsReadOnly(true))
        return;
    if (CCollectionData* topic = ExpandedTopic(item))
        JoinTopicChildren(scope, topic);
    else
        JoinWithBelow(item);
}

void SplitNote(CElementData* item)
{
    CDocData* note = item ? item->AsDocument() : nullptr;
    CCollectionData* topic = item ? item->GetParent() : nullptr;
    if (!note || !topic)
        return;
    const int before = topic->GetChildCount(1);
    COurWaitCursor wait("Splitting...");
    std::string delimiter = TopicsHost().settings.Get().GetNoteDelimiter();
    if (delimiter.empty() || !FindNoCaseSkipCommands(delimiter.c_str(), note->GetTextRef().c_str())) {
        if (SafeMessageBox("The Note delimiter (as in Tools | Options | Editor) was not found.\nSplit at every line?",
                           Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        delimiter = "\r";
    }
    note->ExitEditMode();
    // The note's copy is taken while it still stands at its own place.
    BeginUndoStep();
    CUndo* original = RecordUndoSnapshot(note, kUndoSplit);
    EndUndoStep();
    const int pieces = note->SplitAtDelimiter(delimiter);
    if (topic->GetChildCount(1) <= before || pieces == 0) {
        if (original)
            DropLastUndoStep(true);
        return;
    }
    const int index = topic->IndexOf(note, 1);
    ContinueUndoStep();
    for (int i = 1; i <= pieces; ++i)
        if (CElementData* piece = topic->GetChild(index - i, 1))
            RecordUndo(piece, kUndoSplitPiece);
    EndUndoStep();
    CUndoSuspender hold(true);
    topic->RemoveChildWithClones(note, true);
}

void SplitFilteredTopic(CCollectionData* topic, CCollectionData* receiving)
{
    const bool topLevel = receiving == nullptr;
    if (topic->GetLastVisibleChild(kShown) < 0) {
        if (!topLevel)
            return;
        if (CElementData* current = CElementData::CurrentElement)
            current->ExitEditMode();
        topic->SplitCaption(); // may destroy the topic
        return;
    }
    CElementAutoLock lock(topic);
    CCollectionData* parent = topic->GetParent();
    if (topLevel) {
        if (!parent ||
            SafeMessageBox("Confirm splitting a Topic", Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        COurWaitCursor wait("Splitting...");
        BeginUndoStep();
        CUndo* own = RecordUndoSnapshot(topic, kUndoSplit);
        CollapseTopic(GetCommandScope(), topic);
        auto* made = new CCollectionData;
        TakeUserAttributes(made, topic);
        if (parent->InsertChildWithClones(std::max(0, parent->IndexOf(topic, 1)), made, false, 1, 1) <
                INSERT_NO_SELECTOR_ROOM &&
            !made->GetParentElement()) {
            delete made;
            EndUndoStep();
            if (own)
                DropLastUndoStep(true);
            return;
        }
        RecordUndo(made, kUndoNewPart);
        EndUndoStep();
        receiving = made;
        {
            CUndoSuspender hold(true);
            SuspendContextMapping(true);
            receiving->SetCaption(topic->GetCaption() + " -[filtered]");
            MoveShownInto(topic, receiving);
            SuspendContextMapping(false);
        }
        ElementsHost().application.Get().LeaveFilterMode(true);
        InsertPartBesideClones(topic, receiving);
        return;
    }
    MoveShownInto(topic, receiving);
}

void OnSplit(const CCommandScope& scope)
{
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection())
        return;
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    TraceCommand("Split ", item);
    CCollectionData* topic = item->GetParent();
    if (!topic)
        return;
    CCollectionData* asTopic = item->AsCollection();
    if ((asTopic && RaiseSavingPriority(item)) || RaiseSavingPriority(topic)) {
        ElementsHost().application.Get().Beep();
        return;
    }
    if (item->IsReadOnly(true))
        return;
    CRedrawLock freeze(scope.lines);
    {
        CSortSuspender noSorting;
        if (item->GetTypeCode() == ET_NOTE)
            SplitNote(item);
        else if (asTopic && asTopic->IsTopicKind() && !asTopic->HasPartsAsChildren() && !asTopic->AsDatabase())
            SplitFilteredTopic(asTopic, nullptr);
    }
    ApplyAutoSort(topic, true);
}
