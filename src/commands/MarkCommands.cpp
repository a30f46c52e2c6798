#include "commands/MarkCommands.h"

#include <string>

#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "platform/Time.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"

namespace {

constexpr int kShown = 2;
// Every child the selector may show, hidden or filtered or not.
constexpr int kAllChildren = 4;

// The palette's item: the current one, resolved through its parent unless the item window is
// the active pane; the tickler box always resolves it.
CElementData* ColorTarget() { return IsItemViewActive() ? CElementData::CurrentElement : GetCurrentTarget(); }

// Gives the topic when a mark should go to its children, and null when the item takes the mark
// itself: a plain item, a form made only of fields, or a collapsed topic. The item must not be
// null.
CCollectionData* AsGroupTopic(CElementData* item)
{
    if (CountsAsOneItem(item))
        return nullptr;
    // Not null here, because CountsAsOneItem has already answered true for whatever is not a
    // topic.
    CCollectionData* topic = item->AsCollection();
    return topic->IsExpandedInCurrentMode() ? topic : nullptr;
}

// These adapters turn the visitor methods into the callback form that ForEachChild takes. The void
// pointer must point to what the visitor expects: an int for the colour, a CTime or null for the
// tickler.
int CountOne(CElementData* element, void* count, int) { return element->CountVisitor(count) ? 1 : 0; }
int SetColorOf(CElementData* element, void* colour, int) { return element->SetCaptionColorVisitor(colour) ? 1 : 0; }
int SetTicklerOf(CElementData* element, void* due, int) { return element->SetTicklerTimeVisitor(due) ? 1 : 0; }

// The children, or all the descendants, of the topic as the user chooses; false when cancelled.
bool ApplyToGroup(CCollectionData* topic, const char* question, CCollectionData::ChildCallback set, void* value)
{
    uint32_t options = FEC_CHILDREN;
    bool allDescendants = false;
    // Nothing has been changed yet when this returns false. The call receives options by reference
    // and allDescendants by pointer, and the walk below uses both as the call leaves them.
    if (!topic->ApplyToChildrenConfirmed(kShown, question, FEC_CHILDREN | FEC_RECURSIVE, options, &CountOne, -1, -1,
                                         &allDescendants))
        return false;
    topic->ForEachChild(kShown, set, value, int(options) | (allDescendants ? FEC_RECURSIVE : 0));
    return true;
}

void RunSetSelectionColor(int)
{
    const int colour = CommandsHost().window.Get().GetPaletteColor();
    // A negative palette value means there is no colour to set, so the command ends without
    // touching an item.
    if (colour >= 0)
        SetSelectionColor(colour);
}

void RunSetSelectionTickler(int)
{
    // There are three outcomes: a false return changes nothing, true with none set removes the
    // tickler, and true without it sets the time in due.
    CTime due;
    bool none = false;
    if (CommandsHost().window.Get().GetTicklerBoxTime(due, none))
        SetSelectionTickler(none ? nullptr : &due);
}

void UpdateSetSelectionColor(int, CItemCommandState& state)
{
    CElementData* item = GetCurrentTarget();
    // The palette gets -1 when there is no item or when the command would act on a topic's
    // children, which have no single colour to show.
    CommandsHost().window.Get().ShowPaletteColor(item && !AsGroupTopic(item) ? item->GetCaptionColorIndex() : -1);
    state.enabled = item && !item->IsReadOnly(false);
}

void UpdateSetSelectionTickler(int, CItemCommandState& state)
{
    CElementData* item = GetCurrentTarget();
    CTime due;
    const bool shown = item && !AsGroupTopic(item) && item->GetTicklerTime(due);
    CommandsHost().window.Get().ShowTicklerTime(shown ? &due : nullptr);
    const int type = item ? item->GetTypeCode() : 0;
    state.enabled = item && !item->IsReadOnly(false) && type != ET_CALENDAR_TOPIC && type != ET_CALENDAR_TASK &&
                    !item->AsColumn();
}

// An item without a mark gets no undo record: undoing it would change nothing.
int ClearToDoOf(CElementData* element, void* context, int)
{
    // Returns 1, the same result as a successful change, so the walk sees no difference between
    // the two.
    if (!element->HasAttr(Attr::Todo))
        return 1;
    return element->SetTodoVisitor(context) ? 1 : 0;
}

void RunRemoveToDoMarks(int)
{
    if (CCollectionData* topic = RemoveToDoMarksTarget())
        RemoveToDoMarks(topic);
}

void UpdateRemoveToDoMarks(int, CItemCommandState& state) { state.enabled = RemoveToDoMarksTarget() != nullptr; }

// The palette and the tickler box act on every selected item.
const CMainCommand kMarkCommands[] = {
    {ID_SET_SELECTION_COLOR, &RunSetSelectionColor, &UpdateSetSelectionColor, false, true},
    {ID_SET_SELECTION_TICKLER, &RunSetSelectionTickler, &UpdateSetSelectionTickler, false, true},
    {ID_REMOVE_TODO_MARKS, &RunRemoveToDoMarks, &UpdateRemoveToDoMarks},
};

} // namespace

// A form with three fields counts as one item; a form with two fields and a note does not. A form
// without children counts as one, since the loop finds nothing against it. A database is refused
// before its children are looked at, and a null child also makes the answer false.
bool CountsAsOneItem(CElementData* item)
{
    CCollectionData* topic = item->AsCollection();
    if (!topic)
        return true;
    if (!topic->AsForm() || topic->AsDatabase())
        return false;
    for (int i = 0; i < topic->GetChildCount(1); ++i)
        if (CElementData* child = topic->GetChild(i, 1); !child || !child->IsFormFieldKind())
            return false;
    return true;
}

void SetSelectionColor(int colour)
{
    if (HasMultiSelection()) {
        LogUserAction("Set color for multiselected items");
        LogUserAction("Edit color for multiselected items");
        // Here an expanded topic takes the colour itself and no question is asked; read-only items
        // are passed over and the rest still change.
        for (CElementData* item : GetSelectedItems())
            if (!item->IsReadOnly(false))
                item->SetCaptionColor(colour);
        return;
    }
    CElementData* item = ColorTarget();
    if (!item || item->IsReadOnly(true))
        return;
    TraceCommand("Set color for ", item);
    if (CCollectionData* topic = AsGroupTopic(item))
        ApplyToGroup(topic, "Set caption color?", &SetColorOf, &colour);
    else
        item->SetCaptionColor(colour);
}

void SetSelectionTickler(const CTime* due)
{
    // The callbacks take a plain void pointer, to which a const CTime pointer does not convert, so
    // the time is copied into a local that outlives the walk. A null context stands for removing
    // the tickler.
    CTime value = due ? *due : CTime();
    void* context = due ? &value : nullptr;
    if (HasMultiSelection()) {
        LogUserAction("Set tickler for multiselected items");
        LogUserAction("Edit tickler for multiselected items");
        for (CElementData* item : GetSelectedItems())
            if (!item->IsReadOnly(false))
                item->SetTicklerTime(due);
        return;
    }
    CElementData* item = GetCurrentTarget();
    if (!item || item->IsReadOnly(true))
        return;
    TraceCommand("Set tickler for ", item);
    if (CCollectionData* topic = AsGroupTopic(item))
        ApplyToGroup(topic, "Set tickler for?", &SetTicklerOf, context);
    else
        item->SetTicklerTime(due);
}

CCollectionData* RemoveToDoMarksTarget()
{
    CElementData* item = GetContextOrCurrentTarget();
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    return topic && !topic->IsReadOnly(false) ? topic : nullptr;
}

void RemoveToDoMarks(CCollectionData* topic)
{
    CRedrawLock freeze(GetCommandScope().lines);
    topic->ForEachChild(kAllChildren, &ClearToDoOf, nullptr,
                        FEC_SELF_FIRST | FEC_CHILDREN | FEC_RECURSIVE | FEC_COLLAPSED_TOO | FEC_KEEP_UNDO);
}

std::span<const CMainCommand> MarkCommands() { return kMarkCommands; }
