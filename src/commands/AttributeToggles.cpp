#include "commands/AttributeToggles.h"

#include <string>
#include <vector>

#include "commands/CommandFrame.h"
#include "elements/ElemHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/ElementKinds.h"
#include "topics/Undo.h"

namespace {

constexpr int kShown = 2;
constexpr int kUndoCheckmark = 127;
constexpr int kUndoSearchBarrier = 131;
constexpr int kUndoGroupCheckmark = 38;
constexpr int kUndoGroupSearchBarrier = 43;

bool HasBarrier(CElementData* e) { return e->HasAttr(Attr::SearchBarrier); }
bool HasCheckmark(CElementData* e) { return e->HasAttr(Attr::CheckmarkShown); }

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
    checked = state == 1;
    return state >= 0;
}

// An expanded topic whose shown children a toggle may walk.
CCollectionData* ExpandedWithChildren(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic || topic->AsDatabase() || topic->HasPartsAsChildren() || !topic->IsExpandedInCurrentMode() ||
        topic->GetLastVisibleChild(kShown) < 0)
        return nullptr;
    return topic;
}

CElementData* TopShownChild(CCollectionData* topic) { return topic->GetChild(topic->GetLastVisibleChild(kShown), kShown); }

struct CWalkValue {
    bool barrier; // which attribute
    bool on;
};

int SetAttributeOfChild(CElementData* element, void* context, int)
{
    const auto* walk = static_cast<const CWalkValue*>(context);
    if (walk->barrier) {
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
    if (!topic->ApplyToChildrenConfirmed(kShown, question, FEC_SELF_FIRST | FEC_CHILDREN, options))
        return;
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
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
    if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
    for (const CElementRef& ref : selected) {
        CElementData* e = ref.Get();
        if (!e)
            continue;
        CUndo* record = RecordUndo(e, undoCode);
        if (!set(e) && record)
            RemoveUndoRecord(record, false);
    }
    EndUndoStep();
    scope.lines->MultiSelection().Clear();
}

} // namespace

int GetSelectionBarrierState(const CCommandScope& scope)
{
    for (const CElementRef& ref : SelectedItems(scope)) {
        CElementData* e = ref.Get();
        CCollectionData* parent = e ? e->GetParent() : nullptr;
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
        if (e->IsInsideFolderLink() || IsDividerOrCalendarPart(e))
            return -1;
        return HasCheckmark(e) ? 1 : 0;
    }
    return -1;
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
    checked = HasCheckmark(topic && !(topic->AsFolderLink() && topic->AsFolderLink()->IsFileManager()) ? TopShownChild(topic) : item);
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
    if (CCollectionData* topic = ExpandedWithChildren(item)) {
        const bool on = !HasBarrier(TopShownChild(topic));
        COurWaitCursor wait(std::string("Setting search barrier ") + (on ? "on" : "off") + "...");
        ToggleTopicWide(scope, topic, std::string("Set search barrier ") + (on ? "on?" : "off?"), kUndoGroupSearchBarrier,
                        {true, on});
        return;
    }
    bool on = !HasBarrier(item);
    BeginUndoStep();
    RecordUndo(item, kUndoSearchBarrier);
    EndUndoStep();
    item->SetSearchBarrier(&on);
    GetElementSelectorHost().RefreshSelectorLine(item);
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
    if (topic && !(topic->AsFolderLink() && topic->AsFolderLink()->IsFileManager())) {
        const bool checkedNow = HasCheckmark(TopShownChild(topic));
        ToggleTopicWide(scope, topic, checkedNow ? "Remove checkmark?" : "Set checkmark?", kUndoGroupCheckmark,
                        {false, !checkedNow});
        return;
    }
    BeginUndoStep();
    RecordUndo(item, kUndoCheckmark);
    EndUndoStep();
    item->SetCheckmark(!HasCheckmark(item));
    GetElementSelectorHost().RefreshSelectorLine(item);
}
