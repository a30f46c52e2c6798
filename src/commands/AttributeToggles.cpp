#include "commands/AttributeToggles.h"

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "commands/CommandFrame.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace {

// Child mode passed with child indices and selector lines. An index obtained in this mode has to
// be used with the same mode, as TopShownChild does.
constexpr int kShown = 2;
// The first three codes go with RecordUndo for single items, the two group codes with
// RecordUndoSnapshot for a whole topic.
constexpr int kUndoCheckmark = 127;
constexpr int kUndoTodo = 126;
constexpr int kUndoSearchBarrier = 131;
constexpr int kUndoGroupCheckmark = 38;
constexpr int kUndoGroupSearchBarrier = 43;

bool HasBarrier(CElementData* e) { return e->HasAttr(Attr::SearchBarrier); }
bool HasCheckmark(CElementData* e) { return e->HasAttr(Attr::CheckmarkShown); }
bool HasTodo(CElementData* e) { return e->HasAttr(Attr::Todo); }

bool IsDividerOrCalendarPart(CElementData* e)
{
    const int type = e->GetTypeCode();
    return type == ET_DIVIDER || type == ET_CALENDAR_TASK || type == ET_CALENDAR_TOPIC;
}

// Kinds that never carry a search barrier of their own.
bool RefusesBarrier(CElementData* e)
{
    return e->AsField() || e->IsFieldLike() || e->AsColumn() || e->AsRecord() || IsDividerOrCalendarPart(e);
}

// Empty without a multi-selection, which the handlers take as the sign to work on the current
// target. References are kept instead of pointers because a question is shown before the items are
// used, so users must test Get() for null.
std::vector<CElementRef> SelectedItems(const CCommandScope& scope)
{
    std::vector<CElementRef> items;
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection())
        for (const auto& entry : scope.lines->MultiSelection().Entries())
            items.emplace_back(entry.element.Get());
    return items;
}

bool IsSeveralSelected(const CCommandScope& scope)
{
    return scope.lines && scope.lines->MultiSelection().HasMultiSelection();
}

// Enabled by a selection state of 0 or 1, checked by 1.
bool SelectionEnabling(int state, bool& checked)
{
    // A state of -1 leaves the command both unchecked and disabled.
    checked = state == 1;
    return state >= 0;
}

// An expanded topic whose shown children a toggle may walk.
CCollectionData* ExpandedWithChildren(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    // A topic that passes has at least one shown child, so callers can hand it to TopShownChild
    // without a further test. Null means the item is to be treated as a single item.
    if (!topic || topic->AsDatabase() || topic->HasPartsAsChildren() || !topic->IsExpandedInCurrentMode() ||
        topic->GetLastVisibleChild(kShown) < 0)
        return nullptr;
    return topic;
}

// The highest child index is the top line of a topic, so the last visible child is the uppermost
// one. The topic must have a shown child, or the index would be negative.
CElementData* TopShownChild(CCollectionData* topic) { return topic->GetChild(topic->GetLastVisibleChild(kShown), kShown); }

// Travels through ForEachChild as the untyped context pointer, so SetAttributeOfChild must be
// given exactly this type.
struct CWalkValue {
    bool barrier; // which attribute
    bool on;
};

int SetAttributeOfChild(CElementData* element, void* context, int)
{
    const auto* walk = static_cast<const CWalkValue*>(context);
    if (walk->barrier) {
        // SetSearchBarrier takes a pointer, so each child gets its own copy and the value of the
        // walk stays the same for the next child.
        bool on = walk->on;
        if (!RefusesBarrier(element))
            element->SetSearchBarrier(&on);
    } else if (!IsDividerOrCalendarPart(element) && !element->IsReadOnlyQuick()) {
        element->SetCheckmark(walk->on);
    }
    return 1;
}

// The topic-wide form: the question, one snapshot of the topic, the walk over the choice.
void ToggleTopicWide(const CCommandScope& scope, CCollectionData* topic, const std::string& question, int undoCode,
                     CWalkValue value)
{
    uint32_t options = FEC_CHILDREN;
    // options goes in as children only, and the walk below uses what it holds after the question.
    // Cancelling returns before anything is recorded or changed.
    if (!topic->ApplyToChildrenConfirmed(kShown, question, FEC_SELF_FIRST | FEC_CHILDREN, options))
        return;
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
    // Taken before the walk, so that it holds the old marks of the children; this one record
    // stands for the whole topic.
    RecordUndoSnapshot(topic, undoCode);
    EndUndoStep();
    topic->ForEachChild(kShown, SetAttributeOfChild, &value, int(options) | FEC_KEEP_UNDO);
}

// The selection form: the question, then every item that set accepts, recorded before it
// changes, in one undo step; the selection is cleared afterwards.
template <class Set>
void ToggleSelection(const CCommandScope& scope, const std::vector<CElementRef>& selected, const std::string& question,
                     int undoCode, Set set)
{
    // The question comes before the redraw lock and the undo step, so cancelling leaves the marks,
    // the undo list and the selection as they were.
    if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
    for (const CElementRef& ref : selected) {
        CElementData* e = ref.Get();
        if (!e)
            continue;
        // The record must exist before set runs, as it keeps the old state. When set answers false
        // it is taken out again: with 5 items selected and 2 of them already marked, a set that
        // refuses marked items leaves 3 records in the step.
        CUndo* record = RecordUndo(e, undoCode);
        if (!set(e) && record)
            RemoveUndoRecord(record, false);
    }
    EndUndoStep();
    // scope.lines is not null here, because the handlers call this only with a non-empty list and
    // SelectedItems fills one only from those lines.
    scope.lines->MultiSelection().Clear();
}

} // namespace

int GetSelectionBarrierState(const CCommandScope& scope)
{
    for (const CElementRef& ref : SelectedItems(scope)) {
        CElementData* e = ref.Get();
        CCollectionData* parent = e ? e->GetParent() : nullptr;
        // Items that cannot take a barrier, or whose topic is read-only, are passed over. With a
        // field first and a note with a barrier second, the note decides and the answer is 1.
        if (parent && !parent->IsReadOnlyQuick() && !RefusesBarrier(e))
            return HasBarrier(e) ? 1 : 0;
    }
    return -1;
}

int GetSelectionCheckmarkState(const CCommandScope& scope)
{
    for (const CElementRef& ref : SelectedItems(scope)) {
        CElementData* e = ref.Get();
        if (!e || e->IsReadOnlyQuick())
            continue;
        // Read-only items are passed over, but the first writable one settles the answer. A
        // read-only note, then a divider, then a checked note gives -1, since the divider ends the
        // search.
        if (e->IsInsideFolderLink() || IsDividerOrCalendarPart(e))
            return -1;
        return HasCheckmark(e) ? 1 : 0;
    }
    return -1;
}

namespace {

// The common state of a mark on the selected lines: the mark of the first item that may change,
// -1 when there is none, when the selection's topic is read-only or when that item is of a kind
// (or at a place) that does not take the mark.
int SelectionMarkState(const CCommandScope& scope, bool (*takes)(CElementData*), uint32_t mark)
{
    // The topic tested is the parent of the first selected item that still exists and has one. At
    // least two entries are needed, so a multi-selection holding a single item answers -1 and
    // leaves the command disabled.
    const std::vector<CElementRef> selected = SelectedItems(scope);
    CCollectionData* parent = nullptr;
    for (const CElementRef& ref : selected)
        if (CElementData* e = ref.Get(); e && !parent)
            parent = e->GetParent();
    if (selected.size() < 2 || !parent || parent->IsReadOnlyQuick())
        return -1;
    for (const CElementRef& ref : selected) {
        CElementData* e = ref.Get();
        if (!e || e->IsReadOnlyQuick())
            continue;
        // The first item that is not read-only decides alone; later items are not looked at here.
        // The handlers test them one by one when the mark is set.
        if (e->IsInsideFolderLink() || IsDividerOrCalendarPart(e) || !takes(e))
            return -1;
        return e->HasAttr(mark) ? 1 : 0;
    }
    return -1;
}

bool TakesTodo(CElementData* e) { return e->CanBeTodo(); }
// An item without a parent element is refused before CanBeHotSpot is asked.
bool TakesHotSpot(CElementData* e) { return e->GetParentElement() && e->CanBeHotSpot(); }

constexpr int kUndoHotSpot = 128;

} // namespace

int GetSelectionTodoState(const CCommandScope& scope) { return SelectionMarkState(scope, TakesTodo, Attr::Todo); }

int GetSelectionHotSpotState(const CCommandScope& scope)
{
    return SelectionMarkState(scope, TakesHotSpot, Attr::HotSpot);
}

bool OnUpdateHotSpot(const CCommandScope& scope, bool& checked)
{
    checked = false;
    if (IsSeveralSelected(scope))
        return SelectionEnabling(GetSelectionHotSpotState(scope), checked);
    CElementData* item = GetContextOrCurrentTarget();
    if (!item || !TakesHotSpot(item))
        return false;
    // Set before the read-only test, so a read-only hot spot still shows its check mark while the
    // command is disabled.
    checked = item->HasAttr(Attr::HotSpot);
    return !item->IsReadOnly(false);
}

void OnHotSpot(const CCommandScope& scope)
{
    std::vector<CElementRef> selected = SelectedItems(scope);
    if (!selected.empty()) {
        // Worked out once, before the question, so the wording and the value given to the items
        // cannot differ. State 0 means set the mark, state 1 means remove it.
        const int state = GetSelectionHotSpotState(scope);
        if (state < 0)
            return;
        LogUserAction("Toggle HotSpot for multiple items");
        const char* format =
            state == 1 ? "Remove HotSpot attribute from %d selected items?" : "Set HotSpot attribute to %d selected items?";
        ToggleSelection(scope, selected, FormatText(format, int(selected.size())), kUndoHotSpot, [&](CElementData* e) {
            // Skips items that already have the wanted value. In state 0 the target is on, so a
            // marked item compares true with true and is refused; in state 1 an unmarked item
            // compares false with false and is refused too. Refused items lose their undo record
            // in ToggleSelection.
            if (e->HasAttr(Attr::HotSpot) == (state == 0) || !TakesHotSpot(e) || e->IsReadOnly(true))
                return false;
            e->SetHotSpot(state == 0);
            return true;
        });
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Toggle Hot Spot for " + item->GetTypeName()).c_str());
    if (!TakesHotSpot(item) || item->IsReadOnly(true))
        return;
    BeginUndoStep();
    // Recorded while the old value is still in place; the new value is then the reverse of what
    // the item holds.
    RecordUndo(item, kUndoHotSpot);
    EndUndoStep();
    item->SetHotSpot(!item->HasAttr(Attr::HotSpot));
    ElementsHost().selector.Get().RedrawSelector();
}

bool OnUpdateTodo(const CCommandScope& scope, bool& checked)
{
    checked = false;
    if (IsSeveralSelected(scope))
        return SelectionEnabling(GetSelectionTodoState(scope), checked);
    CElementData* item = GetContextOrCurrentTarget();
    if (!item || !item->CanBeTodo())
        return false;
    // As for hot spots, the mark is shown even when the item is read-only and the command is
    // disabled.
    checked = HasTodo(item);
    return !item->IsReadOnly(false);
}

void OnTodo(const CCommandScope& scope)
{
    std::vector<CElementRef> selected = SelectedItems(scope);
    if (!selected.empty()) {
        const int state = GetSelectionTodoState(scope);
        if (state < 0)
            return;
        LogUserAction("Toggle Todo for multiple items");
        const char* format = state == 1 ? "Remove Todo attribute from %d selected items?" : "Set Todo attribute to %d selected items?";
        ToggleSelection(scope, selected, FormatText(format, int(selected.size())), kUndoTodo, [&](CElementData* e) {
            if (HasTodo(e) == (state == 0) || !e->CanBeTodo() || e->IsReadOnly(true))
                return false;
            e->SetTodo(state == 0);
            return true;
        });
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Toggle Todo attribute for " + item->GetTypeName()).c_str());
    if (item->IsReadOnly(true) || !item->CanBeTodo())
        return;
    // Held until the function returns, so the selector lines stay frozen through both the change
    // and the line refresh.
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
    RecordUndo(item, kUndoTodo);
    EndUndoStep();
    item->SetTodo(!HasTodo(item));
    ElementsHost().selector.Get().RefreshSelectorLine(item);
}

bool OnUpdateSearchBarrier(const CCommandScope& scope, bool& checked)
{
    checked = false;
    if (IsSeveralSelected(scope))
        return SelectionEnabling(GetSelectionBarrierState(scope), checked);
    CElementData* item = GetContextOrCurrentTarget();
    if (!item || !item->GetParent() || RefusesBarrier(item))
        return false;
    checked = HasBarrier(item);
    if (CCollectionData* topic = ExpandedWithChildren(item))
        checked = HasBarrier(TopShownChild(topic));
    return !item->IsReadOnlyQuick();
}

bool OnUpdateCheckmark(const CCommandScope& scope, bool& checked)
{
    checked = false;
    if (IsSeveralSelected(scope))
        return SelectionEnabling(GetSelectionCheckmarkState(scope), checked);
    CElementData* item = GetContextOrCurrentTarget();
    if (!item || IsDividerOrCalendarPart(item) || item->IsInsideFolderLink())
        return false;
    CCollectionData* topic = ExpandedWithChildren(item);
    // A folder link in file manager form is treated as a single item and shows its own checkmark
    // even when expanded. OnCheckmark makes the same exception; the two conditions have to change
    // together.
    checked = HasCheckmark(topic && !(topic->AsFolderLink() && topic->IsFileManager()) ? TopShownChild(topic) : item);
    return !item->IsReadOnlyQuick();
}

void OnSearchBarrier(const CCommandScope& scope)
{
    std::vector<CElementRef> selected = SelectedItems(scope);
    if (!selected.empty()) {
        LogUserAction("Set Search Barrier for multiple items");
        const int state = GetSelectionBarrierState(scope);
        if (state < 0)
            return;
        const std::string question = "Set search barrier " + std::string(state == 1 ? "off" : "on") + " for " +
                                     std::to_string(selected.size()) + " selected items?";
        bool on = state == 0;
        ToggleSelection(scope, selected, question, kUndoSearchBarrier, [&](CElementData* e) {
            if (!e->GetParent() || RefusesBarrier(e) || e->IsReadOnly(true))
                return false;
            // The answer of SetSearchBarrier decides whether the undo record is kept, so an item
            // it answers false for leaves no trace in the step.
            return e->SetSearchBarrier(&on);
        });
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Set Search Barrier for " + item->GetTypeName()).c_str());
    if (!item->GetParent() || RefusesBarrier(item) || item->IsReadOnly(true))
        return;
    // From here the topic form replaces the single item form. If the top shown child has a
    // barrier, the question asks for "off" and the chosen children are switched off, whatever
    // state they were in.
    if (CCollectionData* topic = ExpandedWithChildren(item)) {
        const bool on = !HasBarrier(TopShownChild(topic));
        COurWaitCursor wait(std::string("Setting search barrier ") + (on ? "on" : "off") + "...");
        ToggleTopicWide(scope, topic, std::string("Set search barrier ") + (on ? "on?" : "off?"), kUndoGroupSearchBarrier,
                        {true, on});
        return;
    }
    // A named variable is needed because SetSearchBarrier takes the value by pointer.
    bool on = !HasBarrier(item);
    BeginUndoStep();
    RecordUndo(item, kUndoSearchBarrier);
    EndUndoStep();
    item->SetSearchBarrier(&on);
    ElementsHost().selector.Get().RefreshSelectorLine(item);
}

void OnCheckmark(const CCommandScope& scope)
{
    std::vector<CElementRef> selected = SelectedItems(scope);
    if (!selected.empty()) {
        LogUserAction("Set/unset Checkmark for multiple items");
        const int state = GetSelectionCheckmarkState(scope);
        if (state < 0)
            return;
        const char* format = state == 1 ? "Remove checkmark from %d selected items?" : "Set checkmark to %d selected items?";
        ToggleSelection(scope, selected, FormatText(format, int(selected.size())), kUndoCheckmark, [&](CElementData* e) {
            if (e->IsReadOnly(true))
                return false;
            e->SetCheckmark(state == 0);
            return true;
        });
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Set Checkmark for " + item->GetTypeName()).c_str());
    if (item->IsReadOnly(true))
        return;
    CCollectionData* topic = ExpandedWithChildren(item);
    // The first member of the walk value below is false, which makes SetAttributeOfChild set
    // checkmarks instead of barriers. A checked top child gives "Remove checkmark?" and a walk
    // value of off.
    if (topic && !(topic->AsFolderLink() && topic->IsFileManager())) {
        const bool checkedNow = HasCheckmark(TopShownChild(topic));
        ToggleTopicWide(scope, topic, checkedNow ? "Remove checkmark?" : "Set checkmark?", kUndoGroupCheckmark,
                        {false, !checkedNow});
        return;
    }
    BeginUndoStep();
    RecordUndo(item, kUndoCheckmark);
    EndUndoStep();
    // Reads the current mark only now; the undo record above already holds it.
    item->SetCheckmark(!HasCheckmark(item));
    ElementsHost().selector.Get().RefreshSelectorLine(item);
}

// ---- Retain Edit Position, Support Text Forms, Maximized Frame, Autosort ---------------------

namespace {

constexpr int kUndoRetainEditState = 135;
constexpr int kUndoGroupRetainEditState = 45;
constexpr int kUndoGroupSupportTextForms = 46;
constexpr int kUndoMaximizedFrame = 139;
// Child mode that counts children whether shown or not, in contrast to kShown, so TopChildOf and
// the topic walks below also reach hidden ones.
constexpr int kAllChildren = 0;

bool SupportsRetainEditState(CElementData* e) { return e->AsDocument() || e->AsDatabase(); }

// A note whose text-forms flag the command may switch.
bool MaySwitchTextForms(CElementData* e) { return e->AsDocument() && !e->IsReadOnlyQuick(); }

// Takes a handled item out of the multi-selection, so items the command skipped stay selected. An
// item without a shown line is ignored. scope.lines must not be null, which holds in the branches
// for several selected items.
void DropFromSelection(const CCommandScope& scope, CElementData* item)
{
    const int line = scope.lines->FindElementLine(item, kShown);
    if (line >= 0)
        scope.lines->MultiSelection().Remove(line);
}

int CountDocuments(CElementData* element, void* context, int)
{
    // Counting callback for the question of the topic walk; context must point to an int. It
    // counts notes only, as the retain and text forms toggles are led by notes.
    if (element->AsDocument())
        ++*static_cast<int*>(context);
    return 1;
}

int CountEveryChild(CElementData*, void* context, int)
{
    // Used for the frame toggle, where children of any kind are counted.
    ++*static_cast<int*>(context);
    return 1;
}

// The topic-wide question and walk over every child (mode 0) after one snapshot of the topic;
// false when cancelled.
bool WalkTopicAfterQuestion(CCollectionData* topic, const std::string& question, int choices,
                            CCollectionData::ChildCallback count, CCollectionData::ChildCallback set, void* value,
                            int undoCode, const char* waitText)
{
    uint32_t options = FEC_CHILDREN;
    if (!topic->ApplyToChildrenConfirmed(kAllChildren, question, choices, options, count))
        return false;
    // A null text is replaced by an empty one, because a string must not be built from a null
    // pointer.
    COurWaitCursor wait(waitText ? waitText : "");
    // With a code of 0 no snapshot is taken and the walk adds no undo step.
    if (undoCode) {
        BeginUndoStep();
        RecordUndoSnapshot(topic, undoCode);
        EndUndoStep();
    }
    // The callbacks read value as a bool, so callers must pass the address of one that lives until
    // this returns.
    topic->ForEachChild(kAllChildren, set, value, int(options)); // undo suspended: the snapshot is the record
    return true;
}

int SetRetainOfChild(CElementData* element, void* context, int)
{
    if (SupportsRetainEditState(element))
        element->SetRetainEditState(*static_cast<bool*>(context));
    return 1;
}

int SetTextFormsOfChild(CElementData* element, void* context, int)
{
    // Read-only notes are passed over one by one, so a walk can change part of a topic and leave
    // the rest as it was.
    if (CDocData* note = element->AsDocument(); note && !note->IsReadOnlyQuick())
        note->SetSupportTextForms(*static_cast<bool*>(context));
    return 1;
}

int SetFrameOfChild(CElementData* element, void* context, int)
{
    if (*static_cast<bool*>(context))
        element->MaximizeFrame();
    else
        element->RestoreFrame();
    return 1;
}

// The item whose state the topic-wide form of a document toggle shows.
CElementData* DocumentOfTarget(CElementData* item)
{
    // Databases, folder links and collapsed topics stand for themselves. An expanded topic may
    // yield null when it holds no note, so callers have to test the result.
    if (CCollectionData* topic = item->AsCollection();
        topic && !topic->AsDatabase() && !topic->AsFolderLink() && topic->IsExpandedInCurrentMode())
        return FindLastVisibleDocument(topic);
    return item;
}

// The item whose state a document toggle shows and that it accepts: the first accepted selected
// item, else the target or the first note of an expanded topic's subtree.
CElementData* DocumentToggleItem(const CCommandScope& scope, bool (*accepts)(CElementData*))
{
    if (IsSeveralSelected(scope)) {
        for (CElementData* e : SelectedElements(scope))
            if (accepts(e))
                return e;
        return nullptr;
    }
    CElementData* target = GetContextOrCurrentTarget();
    CElementData* item = target ? DocumentOfTarget(target) : nullptr;
    // A collapsed plain topic arrives here as itself and is turned down by accepts, which disables
    // the command.
    return item && accepts(item) ? item : nullptr;
}

bool IsFormParent(CElementData* e) { return e->GetParent() && e->GetParent()->AsForm(); }

// Selected items a frame may be maximised for: no topics, and their topic agrees.
std::vector<CElementData*> FrameEligible(const CCommandScope& scope)
{
    std::vector<CElementData*> eligible;
    // The order of the selection is kept, since the callers take the state of the first eligible
    // item as the one to reverse. Both the item and its topic must agree to the operation.
    for (CElementData* e : SelectedElements(scope))
        if (!e->AsCollection() && e->GetParent() && e->CanDo(Op::MaximizedFrame) &&
            e->GetParent()->CanDo(Op::MaximizedFrame2, e))
            eligible.push_back(e);
    return eligible;
}

bool IsExpandedWithAnyChild(CElementData* item)
{
    CCollectionData* topic = item->AsCollection();
    // When this is true, TopChildOf cannot be null, which OnMaximizedFrame relies on.
    return topic && topic->IsExpandedInCurrentMode() && topic->GetChildCount(kAllChildren) > 0;
}

CElementData* TopChildOf(CCollectionData* topic)
{
    const int count = topic->GetChildCount(kAllChildren);
    // With 3 children the top one has index 2. An empty topic gives null instead of index -1.
    return count > 0 ? topic->GetChild(count - 1, kAllChildren) : nullptr;
}

CCollectionData* AutoSortTopic(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic || topic->AsForm() || topic->AsCalendar() || topic->AsFolderLink() ||
        topic->GetTypeCode() == ET_CALENDAR_TOPIC)
        return nullptr;
    return topic;
}

} // namespace

bool OnUpdateRetainEditPosition(const CCommandScope& scope, bool& checked)
{
    CElementData* item = DocumentToggleItem(scope, SupportsRetainEditState);
    // A null item gives unchecked here and disabled below.
    checked = item && item->GetRetainEditState();
    return item != nullptr;
}

void OnRetainEditPosition(const CCommandScope& scope)
{
    if (IsSeveralSelected(scope)) {
        LogUserAction("Retain edit position for multiple items");
        BeginUndoStep();
        bool first = true;
        bool value = false;
        for (CElementData* e : SelectedElements(scope)) {
            if (!SupportsRetainEditState(e))
                continue;
            // The first item that supports the state fixes the value for the rest: on, off, off
            // gives a value of off for the three. Items of other kinds do not take part in the
            // choice.
            if (first)
                value = !e->GetRetainEditState();
            first = false;
            // Recorded inside the one open step, so a single undo gives back the old states of the
            // whole selection.
            RecordUndo(e, kUndoRetainEditState);
            e->SetRetainEditState(value);
            DropFromSelection(scope, e);
            ElementsHost().selector.Get().RefreshSelectorLine(e);
        }
        EndUndoStep();
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Set Retain Edit State mode for " + item->GetTypeName()).c_str());
    CCollectionData* topic = item->AsCollection();
    // A database is a topic by type but has this state itself, so it takes the single item path
    // and its records are not walked.
    if (!topic || topic->AsDatabase()) {
        if (!SupportsRetainEditState(item))
            return;
        BeginUndoStep();
        RecordUndo(item, kUndoRetainEditState);
        EndUndoStep();
        item->SetRetainEditState(!item->GetRetainEditState());
        return;
    }
    if (!topic->IsExpandedInCurrentMode() || topic->IsReadOnly(true))
        return;
    CElementData* document = FindLastVisibleDocument(topic);
    if (!document)
        return;
    // The menu check mark comes from the same search through DocumentOfTarget, so the user sees
    // the state that is reversed here.
    bool value = !document->GetRetainEditState();
    WalkTopicAfterQuestion(topic, std::string("Set Retain Edit State mode to ") + (value ? "on?" : "off?"),
                           FEC_CHILDREN | FEC_RECURSIVE, CountDocuments, SetRetainOfChild, &value,
                           kUndoGroupRetainEditState, "Changing Retain Edit State mode...");
}

bool OnUpdateSupportTextForms(const CCommandScope& scope, bool& checked)
{
    CElementData* item = DocumentToggleItem(scope, MaySwitchTextForms);
    // AsDocument needs no null test, as MaySwitchTextForms accepts notes only and a null item
    // stops at the first operand.
    checked = item && item->AsDocument()->GetSupportTextForms();
    return item != nullptr;
}

// The text-forms flag is a document flag, which the attribute record of undo does not hold: each
// note is recorded as a copy, so that undo gives the flag back.
void OnSupportTextForms(const CCommandScope& scope)
{
    if (IsSeveralSelected(scope)) {
        LogUserAction("Make multiple items support old forms");
        CRedrawLock freeze(scope.lines);
        BeginUndoStep();
        bool first = true;
        bool value = false;
        for (CElementData* e : SelectedElements(scope)) {
            CDocData* note = e->AsDocument();
            // Tested before the value is chosen, so a read-only note at the front of the selection
            // does not set the value for the others.
            if (!note || e->IsReadOnly(true))
                continue;
            if (first)
                value = !note->GetSupportTextForms();
            first = false;
            RecordUndoSnapshot(note, kUndoGroupSupportTextForms);
            note->SetSupportTextForms(value);
            // Changed notes leave the selection, while skipped ones stay selected and show what
            // was not switched.
            DropFromSelection(scope, note);
        }
        EndUndoStep();
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Set Support Text Forms mode for " + item->GetTypeName()).c_str());
    if (item->IsReadOnly(true))
        return;
    // A single note takes the same kind of snapshot as in the selection form; an attribute record
    // would not bring the flag back.
    if (CDocData* note = item->AsDocument()) {
        BeginUndoStep();
        RecordUndoSnapshot(note, kUndoGroupSupportTextForms);
        EndUndoStep();
        note->SetSupportTextForms(!note->GetSupportTextForms());
        return;
    }
    CCollectionData* topic = item->AsCollection();
    if (!topic || !topic->IsExpandedInCurrentMode())
        return;
    CElementData* document = FindLastVisibleDocument(topic);
    if (!document)
        return;
    bool value = !document->AsDocument()->GetSupportTextForms();
    WalkTopicAfterQuestion(topic, std::string("Set Support Text Forms mode to ") + (value ? "on?" : "off?"),
                           FEC_CHILDREN | FEC_RECURSIVE, CountDocuments, SetTextFormsOfChild, &value,
                           kUndoGroupSupportTextForms, nullptr);
}

bool OnUpdateMaximizedFrame(const CCommandScope& scope, bool& checked)
{
    checked = false;
    if (IsSeveralSelected(scope)) {
        const std::vector<CElementData*> eligible = FrameEligible(scope);
        // Items that cannot be maximized are ignored. One eligible item is enough to enable the
        // command, and the first one gives the check mark.
        checked = !eligible.empty() && eligible.front()->IsFrameMaximized();
        return !eligible.empty();
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return false;
    // An expanded topic with children shows the frame state of its top child, but whether the
    // command is enabled still depends on the topic itself.
    CElementData* shown = IsExpandedWithAnyChild(item) ? TopChildOf(item->AsCollection()) : item;
    checked = shown && shown->IsFrameMaximized();
    return item->GetParent() && item->CanDo(Op::MaximizedFrame) && item->GetParent()->CanDo(Op::MaximizedFrame2, item);
}

void OnMaximizedFrame(const CCommandScope& scope)
{
    if (IsSeveralSelected(scope)) {
        LogUserAction("Set Maximized Frame for multiple items");
        const std::vector<CElementData*> eligible = FrameEligible(scope);
        if (eligible.empty()) {
            SafeMessageBox("No items were selected", Msg::IconInformation);
            return;
        }
        // With frames maximized, maximized and normal the value is restore: the question names 3
        // items, two are restored and the third is skipped below as already normal.
        const bool value = !eligible.front()->IsFrameMaximized();
        const char* format = value ? "Maximize frame for %d selected items?" : "Restore frame for %d selected items?";
        if (SafeMessageBox(FormatText(format, int(eligible.size())), Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        CRedrawLock freeze(scope.lines);
        BeginUndoStep();
        for (CElementData* e : eligible) {
            // Skipped items are neither recorded nor dropped from the selection.
            if (e->IsFrameMaximized() == value || e->IsReadOnly(true))
                continue;
            RecordUndo(e, kUndoMaximizedFrame);
            // Both arms of the conditional must be void, hence the cast on the answer of
            // MaximizeFrame.
            value ? (void)e->MaximizeFrame() : e->RestoreFrame();
            DropFromSelection(scope, e);
        }
        EndUndoStep();
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Set Maximized Frame for " + item->GetTypeName()).c_str());
    if (!item->GetParent() || IsFormParent(item) || item->IsReadOnly(true))
        return;
    // When the topic itself was the target of the context menu, the walk is skipped and the
    // topic's own frame is toggled further down.
    if (IsExpandedWithAnyChild(item) && GetContextMenuElement() != item) {
        CCollectionData* topic = item->AsCollection();
        // IsExpandedWithAnyChild has just shown that there is a child, so the top one can be used
        // directly.
        bool value = !TopChildOf(topic)->IsFrameMaximized();
        WalkTopicAfterQuestion(topic, value ? "Maximize the frame?" : "Restore the frame?",
                               0x80 | FEC_CHILDREN | FEC_SELF_FIRST | FEC_RECURSIVE, CountEveryChild, SetFrameOfChild,
                               &value, 0, nullptr);
        return;
    }
    // Pinned items keep their frame, and topics may be toggled only when the settings allow
    // sizable topics. Nothing has been recorded for undo at this point.
    if (item->IsPinnedUp() || (item->AsCollection() && !theAppSettings.allowSizableTopics))
        return;
    BeginUndoStep();
    RecordUndo(item, kUndoMaximizedFrame);
    EndUndoStep();
    if (item->IsMaximizedNow())
        item->RestoreFrame();
    else
        item->MaximizeFrame();
}

bool OnUpdateAutoSort(const CCommandScope& scope, bool& checked)
{
    checked = false;
    if (IsSeveralSelected(scope))
        return false;
    CCollectionData* topic = AutoSortTopic(GetContextOrCurrentTarget());
    if (!topic || topic->IsReadOnlyQuick())
        return false;
    // Masks out the one flag, so other topic flags do not affect the check mark.
    checked = (topic->GetTopicFlags() & CCollectionData::TF_AUTO_SORT) != 0;
    return true;
}

void OnAutoSort(const CCommandScope& scope)
{
    if (IsSeveralSelected(scope))
        return;
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Set Autosort for " + item->GetTypeName()).c_str());
    CCollectionData* topic = item->AsCollection();
    if (!topic || topic->AsForm() || topic->IsReadOnly(true))
        return;
    // Works out and applies the new setting itself; nothing is toggled or recorded for undo here.
    topic->AutoSortCommand();
}

bool OnUpdateTopicNumbering(const CCommandScope& scope)
{
    if (IsSeveralSelected(scope))
        return false;
    CElementData* item = GetContextOrCurrentTarget();
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic || topic->IsReadOnlyQuick() || topic->AsFolderLink())
        return false;
    // Topics that are not data files pass at once; a data file must be loaded first.
    return !topic->AsFile() || TopicsHost().dataFiles.Get().IsFileLoaded(topic);
}

void OnTopicNumbering(const CCommandScope& scope)
{
    if (IsSeveralSelected(scope))
        return;
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Set Bullets and Numbering for " + item->GetTypeName()).c_str());
    // Repeats the enabling test on the same target, which also proves that the item is a topic, so
    // AsCollection can be used without a null test.
    if (OnUpdateTopicNumbering(scope))
        item->AsCollection()->BulletsAndNumberingCommand();
}
