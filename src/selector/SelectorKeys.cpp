/*
 * Turns key presses in the selector into commands for the host, moves of the current item, column
 * changes and expanding or collapsing of topics. OnKeyDown picks the handler; true means the key
 * is used up, false leaves it to the list. The current item belongs to the element model, so after
 * a handler changes it, SyncToCurrent brings the list line, the selection and the column into
 * step. Child indices run from the bottom line up, so the last visible child is the top line and
 * the previous one lies below.
 */
#include "selector/SelectorKeys.h"

#include <algorithm>

#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/Types.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "views/ItemCreation.h"

namespace {

constexpr int kMaxColumns = 100;
constexpr int kShownMode = 2;

void Beep() { ElementsHost().application.Get().Beep(); }

CCollectionData* ParentTopic(CElementData* element)
{
    CElementData* parent = element ? element->GetParentElement() : nullptr;
    return parent ? parent->AsCollection() : nullptr;
}

bool IsExpandedTopic(CElementData* element)
{
    CCollectionData* topic = element ? element->AsCollection() : nullptr;
    return topic && topic->IsExpandedInCurrentMode();
}

// Sets the flags only, on the topic and all topics under it. The lines are the caller's task,
// through Expand or Collapse.
void MarkSubtreeExpanded(CCollectionData* topic, bool expanded)
{
    topic->SetExpanded(expanded);
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
        if (CElementData* child = topic->GetChild(i, 1))
            if (CCollectionData* sub = child->AsCollection())
                MarkSubtreeExpanded(sub, expanded);
}

} // namespace

// Zero means that the key has no Alt command, and OnKeyDown then handles it like any other key.
int SelectorAltKeyCommand(unsigned vk)
{
    using namespace SelectorKeyCommand;
    switch (vk) {
    case VK_PRIOR: return MoveIntoPriorTopic;
    case VK_NEXT: return MoveIntoNextTopic;
    case VK_END: return PlaceToBottom;
    case VK_HOME: return PlaceToTop;
    case VK_LEFT: return Promote;
    case VK_UP: return Hoist;
    case VK_RIGHT: return Demote;
    case VK_DOWN: return Lower;
    default: return 0;
    }
}

CElementData* CSelectorKeys::ActiveItem() { return CElementData::CurrentElement; }

// Shows the current item's line and reduces any multi-selection to it. When the item has no line,
// list and selection stay as they are.
void CSelectorKeys::SyncToCurrent()
{
    CElementData* active = ActiveItem();
    if (!active)
        return;
    const int line = m_lines.ShowElement(active);
    if (line < 0)
        return;
    // A line that is already current is not set again.
    if (m_lines.List().GetCurLine() != line)
        m_lines.List().SetCurLineDirect(line);
    m_lines.MultiSelection().SelectSingle(line);
    m_lines.ClampCurrentColumn(active);
}

// Null is accepted and does nothing; OnEnd counts on this when it finds no line to go to.
void CSelectorKeys::MakeCurrent(CElementData* element)
{
    if (!element)
        return;
    element->MakeCurrent(false, false, 0);
    SyncToCurrent();
}

void CSelectorKeys::SetColumn(int column)
{
    m_lines.SetCurrentColumn(column);
    if (CElementData* active = ActiveItem())
        m_lines.RefreshElement(active, false);
    m_host.RefreshCurrentLine();
}

// An item without columns of its own still counts as one, so the last column index is at least 0.
int CSelectorKeys::ColumnCount(CElementData* active) { return std::max(active->GetSelectorColumnCount(), 1); }

bool CSelectorKeys::OnKeyDown(const CSelectorKey& key)
{
    using namespace SelectorKeyCommand;
    // Ctrl with Alt is left out here because OnSpace has a use for the two together.
    if (key.alt && !key.ctrl) {
        if (const int command = SelectorAltKeyCommand(key.vk)) {
            m_host.SendCommand(command);
            return true;
        }
    }
    CElementData* active = ActiveItem();
    // Escape comes before the test for a current item, so a drag can be cancelled without one.
    if (key.vk == VK_ESCAPE) {
        if (m_host.IsDragging())
            m_host.CancelDrag();
        if (active)
            active->ExitEditMode();
        return true;
    }
    if (!active)
        return false;
    switch (key.vk) {
    case VK_TAB: return OnTab(key, active);
    case VK_RETURN: return OnEnter(key, active);
    case VK_SPACE: return OnSpace(key, active);
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: return OnLineMove(key, active);
    case VK_HOME: return OnHome(key, active);
    case VK_END: return OnEnd(key, active);
    case VK_LEFT: return OnLeft(key, active);
    case VK_RIGHT: return OnRight(key, active);
    case VK_INSERT: {
        CElementData* parent = active->GetParentElement();
        // On a database or one of its direct children Insert adds a record; elsewhere it opens the
        // menu.
        if (active->AsDatabase() || (parent && parent->AsDatabase()))
            m_host.SendCommand(InsertRecord);
        else
            m_host.OpenInsertMenu();
        return true;
    }
    case VK_DELETE: m_host.SendCommand(DeleteSelection); return true;
    case VK_ADD:
    case VK_OEM_PLUS:
        // With Shift the key is used up without effect, as for the minus keys below.
        if (!key.shift)
            active->OnPlusKey(key.ctrl);
        return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        if (!key.shift)
            active->OnMinusKey(key.ctrl);
        return true;
    case VK_OEM_4: // [
        // Ctrl is tested first, so it wins when Shift is held as well.
        m_host.SendCommand(key.ctrl ? FilterBack : key.shift ? FilterOffKeepCurrent : FilterOffKeepSelected);
        return true;
    case VK_OEM_6: // ]
        if (key.ctrl)
            m_host.SendCommand(FilterForward);
        else if (!key.shift)
            m_host.SendCommand(FilterOn);
        return true;
    default:
        // Digits of the number pad and F1 to F12 are used up here without effect; other keys go
        // back to the caller.
        return (key.vk >= VK_NUMPAD0 && key.vk <= VK_NUMPAD9) || (key.vk >= VK_F1 && key.vk <= VK_F12);
    }
}

// Tab moves right and Shift+Tab left. With 3 columns, Tab in column 2 offers to add one; in column
// 99 the limit of 100 is reached and it beeps. An item without a parent ignores plain Tab, but the
// key still counts as used.
bool CSelectorKeys::OnTab(const CSelectorKey& key, CElementData* active)
{
    const int column = m_lines.GetCurrentColumn();
    if (key.ctrl) {
        m_host.SendCommand(SelectorKeyCommand::FieldRecordView);
    } else if (key.shift) {
        if (column > 0)
            SetColumn(column - 1);
        else
            Beep();
    } else if (active->GetParentElement()) {
        if (column + 1 < ColumnCount(active))
            SetColumn(column + 1);
        else if (column + 1 < kMaxColumns) {
            if (FoundationHost().messages.Get().ShowMessage("Would you like to create a Selector Grid structure?",
                                             Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk)
                m_host.SendCommand(SelectorKeyCommand::InsertColumn);
        } else {
            Beep();
        }
    }
    return true;
}

bool CSelectorKeys::OnEnter(const CSelectorKey& key, CElementData* active)
{
    if (key.ctrl) {
        // The new topic goes into the current topic, or beside a current item that is no topic.
        CCollectionData* target = active->AsCollection() ? active->AsCollection() : ParentTopic(active);
        CCollectionData* topic = NewTopicElement();
        // Any result but 0 means that the topic was not inserted and still belongs to this method,
        // which deletes it.
        if (!target || InsertChecked(target, topic, true, false, false, true) != 0) {
            delete topic;
            return true;
        }
        // The insertion marks a collapsed topic expanded; its lines follow here.
        if (CCollectionData* parent = ParentTopic(topic); parent && parent->IsInSelector() && !topic->IsInSelector()) {
            // The flag is taken back first so that Expand starts from a collapsed topic, as in
            // ToggleSubtree.
            parent->SetExpanded(false);
            m_lines.Expand(parent);
        }
        SyncToCurrent();
        return true;
    }
    // Editing works on one item, so Enter does nothing while several are selected.
    if (m_lines.MultiSelection().HasMultiSelection())
        return true;
    if (m_host.IsSelectorOff())
        active->EnterEditMode();
    else
        m_host.BeginCaptionEdit();
    return true;
}

// Space acts on the item of the list's line, Ctrl+Space on the current item's parent,
// Ctrl+Alt+Space on the whole subtree. On an item that is no topic, Ctrl+Alt falls through and
// acts like Ctrl alone.
bool CSelectorKeys::OnSpace(const CSelectorKey& key, CElementData* active)
{
    const int line = m_lines.List().GetCurLine();
    CElementData* lineItem = m_lines.GetElementAt(line);
    if (key.ctrl && key.alt) {
        if (!lineItem)
            return true;
        if (CCollectionData* topic = lineItem->AsCollection()) {
            ToggleSubtree(topic);
            return true;
        }
    }
    CElementData* target = key.ctrl ? active->GetParentElement() : lineItem;
    if (!target)
        return true;
    if (key.ctrl)
        target->MakeCurrent(false, false, 0);
    // Only a topic shown in the selector opens or closes in place; any other target is activated.
    if (CCollectionData* topic = target->AsCollection(); topic && topic->IsInSelector())
        m_lines.ToggleExpand(topic);
    else
        target->Activate();
    SyncToCurrent();
    return true;
}

// The topic's own state decides for the whole subtree: if it is expanded everything under it
// closes, otherwise everything opens.
void CSelectorKeys::ToggleSubtree(CCollectionData* topic)
{
    const bool expanded = topic->IsExpandedInCurrentMode();
    COurWaitCursor wait(expanded ? "Collapsing All..." : "Expanding All...");
    m_lines.List().LockRedraw(false);
    if (expanded) {
        // The lines go while the topic still counts as expanded; the flags of the whole subtree
        // are cleared after that.
        m_lines.Collapse(topic);
        MarkSubtreeExpanded(topic, false);
    } else {
        MarkSubtreeExpanded(topic, true);
        // The topics below keep their expanded flags. Only the top one is set back, so that Expand
        // has a collapsed topic to open.
        topic->SetExpanded(false);
        m_lines.Expand(topic);
    }
    const int line = m_lines.FindElementLine(topic, 1);
    // The topic's line is looked up only now, after the lines have changed.
    if (line >= 0)
        m_lines.List().SetCurLineDirect(line);
    // Pairs with the LockRedraw(false) above; a return added between them would leave the list
    // without redrawing.
    m_lines.List().LockRedraw(true);
}

// Without Shift the list moves by itself. With Shift an expanded current topic is closed first,
// together with the sibling it moves to, because child lines between the two would stand in the
// way of a selection of siblings.
bool CSelectorKeys::OnLineMove(const CSelectorKey& key, CElementData* active)
{
    if (m_host.IsDragging())
        return true;
    if (!key.shift)
        return false;
    m_shiftExtend = true;
    CCollectionData* parent = ParentTopic(active);
    if (parent && IsExpandedTopic(active)) {
        const int line = m_lines.FindElementLine(active, 1);
        const int index = parent->IndexOf(active, kShownMode);
        // Down takes the previous index, since indices fall from the top line to the bottom one.
        const int siblingIndex = key.vk == VK_DOWN ? parent->GetPrevVisibleChild(index, kShownMode)
                                                   : parent->GetNextVisibleChild(index, kShownMode);
        if (line >= 0 && siblingIndex >= 0) {
            m_lines.MultiSelection().CollapseIfExpanded(active);
            m_lines.MultiSelection().CollapseIfExpanded(parent->GetChild(siblingIndex, kShownMode));
            SyncToCurrent();
        }
    }
    return false; // the engine moves; its line change extends the selection
}

// Repeated presses go further each time: from column 2 of a third sibling to column 0, then to the
// top sibling, then to the parent. Ctrl goes straight to the root file.
bool CSelectorKeys::OnHome(const CSelectorKey& key, CElementData* active)
{
    if (key.ctrl) {
        MakeCurrent(CElementModel::GetRootFile());
        return true;
    }
    if (key.shift) {
        ExtendToEnd(active, false);
        return true;
    }
    if (m_lines.GetCurrentColumn() > 0) {
        SetColumn(0);
        return true;
    }
    CCollectionData* parent = ParentTopic(active);
    if (!parent)
        return true;
    const int top = parent->GetLastVisibleChild(kShownMode);
    CElementData* topItem = top >= 0 ? parent->GetChild(top, kShownMode) : nullptr;
    MakeCurrent(topItem && topItem != active ? topItem : parent);
    return true;
}

// Goes in steps like Home: the last column, then the bottom sibling, then the line after it.
// Ctrl+End is used up without effect.
bool CSelectorKeys::OnEnd(const CSelectorKey& key, CElementData* active)
{
    if (key.ctrl)
        return true;
    if (key.shift) {
        ExtendToEnd(active, true);
        return true;
    }
    const int last = ColumnCount(active) - 1;
    if (m_lines.GetCurrentColumn() < last) {
        SetColumn(last);
        return true;
    }
    CCollectionData* parent = ParentTopic(active);
    if (!parent)
        return true;
    const int bottom = parent->GetFirstVisibleChild(kShownMode);
    CElementData* bottomItem = bottom >= 0 ? parent->GetChild(bottom, kShownMode) : nullptr;
    if (bottomItem && bottomItem != active) {
        MakeCurrent(bottomItem);
        return true;
    }
    const int line = m_lines.FindElementLine(active, 1);
    MakeCurrent(line >= 0 ? m_lines.GetElementAt(line + 1) : nullptr);
    return true;
}

// Selects the siblings from the current item to the top or bottom one. The end item becomes
// current, and the selection is then built again from its fixed end.
void CSelectorKeys::ExtendToEnd(CElementData* active, bool towardsBottom)
{
    CCollectionData* parent = ParentTopic(active);
    if (!parent)
        return;
    const int endIndex = towardsBottom ? parent->GetFirstVisibleChild(kShownMode) : parent->GetLastVisibleChild(kShownMode);
    CElementData* endItem = endIndex >= 0 ? parent->GetChild(endIndex, kShownMode) : nullptr;
    // Already at that end, the selection stays as it is.
    if (!endItem || endItem == active)
        return;
    // A run of adjacent siblings grows from its far end.
    CMultieSelection& multi = m_lines.MultiSelection();
    CElementData* start = active;
    if (multi.Count() > 1 && multi.IsContiguous(false)) {
        const auto& entries = multi.Entries();
        CElementData* first = entries.front().element.Get();
        CElementData* last = entries.back().element.Get();
        if (active == first)
            start = last;
        else if (active == last)
            start = first;
    }
    COurWaitCursor wait("Selecting...");
    // Walk from the upper end down to the lower one, collapsing expanded topics on the way.
    int from = parent->IndexOf(towardsBottom ? start : endItem, kShownMode);
    const int to = parent->IndexOf(towardsBottom ? endItem : start, kShownMode);
    int count = 0;
    // Collapsing leaves each sibling on a single line, and the line sums below depend on this.
    // count includes both ends.
    for (int i = from; i >= 0 && i >= to; i = parent->GetPrevVisibleChild(i, kShownMode)) {
        m_lines.MultiSelection().CollapseIfExpanded(parent->GetChild(i, kShownMode));
        ++count;
    }
    // Redrawing is held back only for long runs: 101 siblings lock it, 100 do not.
    const bool locked = count > 100;
    if (locked)
        m_lines.List().LockRedraw(false);
    // This has to come before the selection is built, because SyncToCurrent reduces it to one
    // line. The start line is looked up afterwards, when the lines are settled.
    MakeCurrent(endItem);
    const int startLine = m_lines.FindElementLine(start, 1);
    if (startLine >= 0) {
        multi.Clear();
        multi.SelectSingle(startLine);
        multi.Extend(towardsBottom ? startLine + count - 1 : startLine - count + 1, true);
    }
    if (locked)
        m_lines.List().LockRedraw(true);
    m_lines.List().InvalidateAll();
}

// Each press takes one step: a column to the left, then collapsing the current topic, then going
// to its parent. Ctrl steps back through the filters instead.
bool CSelectorKeys::OnLeft(const CSelectorKey& key, CElementData* active)
{
    if (key.ctrl) {
        m_host.SendCommand(SelectorKeyCommand::FilterBack);
        return true;
    }
    // Giving up the multi-selection does not use up the key; the same press goes on to the column
    // or topic step.
    if (m_lines.MultiSelection().HasMultiSelection()) {
        const int line = m_lines.List().GetCurLine();
        m_lines.MultiSelection().SelectSingle(line);
        m_lines.List().InvalidateAll();
    }
    const int column = m_lines.GetCurrentColumn();
    if (column > 0) {
        SetColumn(column - 1);
        return true;
    }
    if (IsExpandedTopic(active))
        m_lines.Collapse(active->AsCollection());
    else if (active->GetParentElement())
        MakeCurrent(active->GetParentElement());
    return true;
}

// The counterpart of OnLeft: a column to the right, then opening a collapsed topic, then its top
// child. An item that is no topic stops at its last column.
bool CSelectorKeys::OnRight(const CSelectorKey& key, CElementData* active)
{
    if (key.ctrl) {
        m_host.SendCommand(SelectorKeyCommand::FilterForward);
        return true;
    }
    if (m_lines.MultiSelection().HasMultiSelection()) {
        m_lines.MultiSelection().SelectSingle(m_lines.List().GetCurLine());
        m_lines.List().InvalidateAll();
    }
    const int column = m_lines.GetCurrentColumn();
    if (column + 1 < ColumnCount(active)) {
        SetColumn(column + 1);
        return true;
    }
    CCollectionData* topic = active->AsCollection();
    if (!topic)
        return true;
    if (topic->IsExpandedInCurrentMode()) {
        const int top = topic->GetLastVisibleChild(kShownMode);
        // An expanded topic with no visible child keeps the current item.
        if (top >= 0)
            MakeCurrent(topic->GetChild(top, kShownMode));
    } else if (topic->GetTypeCode() == ET_TOPIC || topic->GetTypeCode() == ET_EMAIL_GRID_HEADER) {
        // This branch is reached only for a collapsed topic, so the toggle opens it.
        if (topic->IsInSelector())
            m_lines.ToggleExpand(topic);
    } else {
        topic->Activate();
    }
    return true;
}
