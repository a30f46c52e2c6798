/*
 * Deletes the current item or the selected lines, removes links and duplicates items.
 * DeleteSelection picks the target, checks locks and protected fields, then takes one of two
 * paths: several lines go through DeleteSelectedLines to the selector, a single item through
 * ChooseColumnDelete and then its own deletion. A mode number travels along these paths: 0 items,
 * 1 the column, 2 cells, 3 links only. DeleteItemsSilently does the work without the dialogs of
 * this code and handles modes 0 and 3. OfferLinkOnly is shared state that DeleteSelection must set
 * back to true after a single item.
 */
#include "commands/DeleteCommands.h"

#include <cstdio>
#include <string>

#include "commands/ColumnCommands.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "elements/ElemQuestions.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoRemoveLink = 144;

bool IsLinked(CElementData* item) { return item->HasAttr(Attr::Linked); }

// Fields of e-mails and reports belong to their message or report and are never deleted alone.
// The item a delete acts on when a header or body field of an e-mail is current: the e-mail.
CElementData* MessageOfField(CElementData* item)
{
    // The parent can be null, so the caller tests the result again.
    if (!item->IsEMailHeaderField())
        return item;
    return item->GetParent();
}

bool AnyDeleteLocked(CElementData* target, const std::vector<CElementData*>& selected)
{
    // The target is tested on its own because the selected list is empty when a single item is
    // deleted.
    if (target->HasDeleteLocks())
        return true;
    for (CElementData* item : selected)
        if (item->HasDeleteLocks())
            return true;
    return false;
}

void DeleteSelectedLines(const std::vector<CElementData*>& selected, CElementData* target, bool ask)
{
    // The first selected item stands for all here: its parent decides whether anything may be
    // deleted, and its column count which question is asked.
    CCollectionData* parent = target->GetParent();
    if (!parent || parent->IsReadOnly(true))
        return;
    int linked = 0;
    for (CElementData* item : selected)
        linked += IsLinked(item) ? 1 : 0;
    const int columns = target->GetSelectorColumnCount();
    const bool header = parent->FindGridHeader() != nullptr;
    int mode = 0;
    if (ask && columns > 1) {
        CColumnModeRequest request;
        request.several = true;
        request.selectedCount = int(selected.size());
        request.hideCell = header;
        request.links = linked;
        mode = CommandsHost().dialogs.Get().ChooseColumnMode(request);
        if (mode < 0)
            return;
        // With a grid header the dialog is told to hide the cells choice, and an answer of 2 or 3
        // is taken as links only.
        if (mode > 1 && header)
            mode = 3;
    }
    // Only the choice of whole items needs this second question; a column, cell or link choice
    // goes straight to the selector.
    if (ask && mode == 0) {
        IElementHost& host = ElementsHost().application.Get();
        IElementRecycleBinHost& bins = ElementsHost().recycleBin.Get();
        const bool permanent = target->IsInForeignRecycleBin(true);
        CDeleteDialogRequest request;
        request.item = target;
        request.text = DeleteSelectionQuestion(int(selected.size()), permanent, host.IsFilterModeOn());
        request.recycleBinPreselected = false;
        // One item that can use the Recycle Bin is enough to preselect it for the whole selection;
        // permanent deletion never preselects it.
        if (!permanent)
            for (CElementData* item : selected)
                request.recycleBinPreselected = request.recycleBinPreselected || bins.CanUseRecycleBin(item);
        // The links button appears only if the column dialog did not already offer that choice.
        // IdNo means links only, so the plain question gives its No button IdCancel instead.
        if (linked > 0 && columns <= 1)
            request.buttons = {{"&Items", Msg::IdYes, false}, {"&Links Only", Msg::IdNo, true},
                               {"&Cancel", Msg::IdCancel, false}};
        else
            request.buttons = {{"&Yes", Msg::IdYes, true}, {"&No", Msg::IdCancel, false}};
        const int answer = host.ShowDeleteDialog(request);
        if (answer != Msg::IdYes && answer != Msg::IdNo)
            return;
        // The bin is created before the deletion starts, so that it already exists when the items
        // go.
        if (answer == Msg::IdYes && request.createRecycleBin)
            bins.CreateRecycleBin(true);
        if (answer == Msg::IdNo)
            mode = 3;
    }
    CommandsHost().selector.Get().DeleteSelection(mode);
}

// One item on a line of caption columns: the user chooses the item, the current column, its
// cell or only the link. Answers whether the choice was carried out here (or cancelled), so that
// only the choice of the item goes on to its deletion.
bool ChooseColumnDelete(CElementData* target, bool ask)
{
    if (target->GetSelectorColumnCount() < 2)
        return false;
    CCollectionData* topic = target->AsCollection();
    // An expanded topic with content skips the column question and is deleted as a whole item.
    if (topic && topic->IsExpandedInCurrentMode() && !topic->IsEmpty())
        return false;
    CCollectionData* parent = target->GetParent();
    CElementData* gridHeader = parent ? parent->FindGridHeader() : nullptr;
    // Below a grid header the ordinary items skip the question too; only the header itself gets
    // it.
    if (gridHeader && gridHeader != target)
        return false;
    const bool header = gridHeader != nullptr;
    int choice = 0;
    if (ask) {
        CColumnModeRequest request;
        request.typeName = target->GetTypeName();
        request.hideCell = header;
        request.links = IsLinked(target) ? 1 : 0;
        choice = CommandsHost().dialogs.Get().ChooseColumnMode(request);
        // True on cancel makes DeleteSelection stop here instead of going on to delete the item.
        if (choice < 0)
            return true;
    }
    if (choice == 3 || (choice > 1 && header)) {
        DeleteItemsSilently({target}, 3);
        return true;
    }
    if (choice == 2) {
        CommandsHost().selector.Get().DeleteSelection(2);
        return true;
    }
    if (choice == 1) {
        OnColumnCommand(GetCommandScope(), ID_DELETE_COLUMN);
        return true;
    }
    // Off just for the item deletion that follows, as the links choice belonged to the column
    // question; DeleteSelection turns it on again afterwards.
    OfferLinkOnly = false;
    return false;
}

// More selected items than this are deleted with their topic's lines closed.
constexpr size_t kCollapseBeforeDeleting = 100;

void RemoveLinkWithUndo(CElementData* item)
{
    if (!IsLinked(item) || item->IsReadOnly(true))
        return;
    // The record has to be taken while the link still exists. If the item is still linked
    // afterwards, nothing was undone and the record is removed again.
    CUndo* record = RecordUndo(item, kUndoRemoveLink);
    item->ReleaseLastLinkPartner(kUndoRemoveLink);
    item->RemoveLink();
    if (record && IsLinked(item))
        RemoveUndoRecord(record, true);
}

void RunDeleteSelection(int) { DeleteSelection(true); }

// Duplicate has no enabling rule, so OnDuplicateItem must check its item, parent and read-only
// state itself.
const CMainCommand kDeleteCommands[] = {
    {DeleteCmd::DeleteSelection, &RunDeleteSelection, &OnUpdateDeleteSelection},
    {DeleteCmd::Duplicate, &OnDuplicateItem, nullptr},
};

} // namespace

bool IsProtectedField(CElementData* item)
{
    CCollectionData* parent = item->GetParent();
    return item->IsFieldLike() && parent && (parent->AsEMail() || parent->AsReport());
}

std::string DeleteSelectionQuestion(int count, bool permanent, bool filterMode)
{
    // Even the longest int gives 33 characters, well within the buffer. Three items deleted
    // permanently give "Delete 3 selected items permanently?" followed by the warning line.
    char head[64];
    std::snprintf(head, sizeof head, "Delete %d selected items", count);
    std::string text = head;
    if (permanent)
        text += " permanently";
    text += "?";
    if (permanent)
        text += "\nWarning: this operation cannot be undone!";
    if (filterMode)
        text += "\n(To remove from filter press Ctrl+[ )";
    return text;
}

void ShowDeleteLockedWarning(bool several)
{
    std::string text = "Warning:\n";
    text += several ? "The selected items can not be deleted because one of the items was locked from deletion,\n"
                      "or contains a sub-item which was locked from deletion."
                    : "This item can not be deleted because it was locked from deletion,\n"
                      "or contains a sub-item which was locked from deletion.";
    SafeMessageBox(text, Msg::Ok | Msg::IconExclamation);
}

void DeleteSelection(bool ask)
{
    const std::vector<CElementData*> selected = GetSelectedItems();
    const bool several = !selected.empty();
    CElementData* target = several ? selected.front() : GetContextOrCurrentTarget();
    if (!target)
        return;
    // Done before the lock and protection tests, so that a header field is judged by its e-mail's
    // locks and is not stopped as a protected field.
    target = MessageOfField(target);
    if (!target)
        return;
    // The locks of the command's target and of every selected item, not of the current item.
    if (AnyDeleteLocked(target, selected)) {
        ShowDeleteLockedWarning(several);
        // A locked item cannot be deleted, but a single linked one can still give up its link, so
        // that is offered after the warning.
        if (!several && ask && IsLinked(target))
            AskRemoveLink();
        return;
    }
    if (IsProtectedField(target))
        return;
    if (several) {
        DeleteSelectedLines(selected, target, ask);
        return;
    }
    if (ChooseColumnDelete(target, ask)) {
        OfferLinkOnly = true;
        return;
    }
    // The inner block ends the tree hold before the undo step is closed; keep this nesting.
    BeginUndoStep();
    {
        CTreeUpdateHold mapHold;
        target->DeleteWithConfirm(!ask);
    }
    EndUndoStep();
    OfferLinkOnly = true;
}

namespace {

// Whether the parent of the items took them all in one operation of its own (a refusal counts:
// the items stay).
bool DeleteChildrenTogether(const std::vector<CElementData*>& items)
{
    CCollectionData* parent = items.empty() ? nullptr : items.front()->GetParent();
    if (!parent || items.size() < 2)
        return false;
    // Locked items are left out of the joint deletion: of five items with two locked, the parent
    // gets three. Items from different parents, or no unlocked item at all, send the caller to its
    // item-by-item loop.
    std::vector<CElementData*> unlocked;
    for (CElementData* item : items) {
        if (item->GetParent() != parent)
            return false;
        if (!item->HasDeleteLocks())
            unlocked.push_back(item);
    }
    if (unlocked.empty())
        return false;
    // A negative answer means the parent did not handle the items together.
    return parent->DeleteSelectedChildren(unlocked) >= 0;
}

} // namespace

void DeleteItemsSilently(const std::vector<CElementData*>& items, int mode)
{
    // References instead of plain pointers, because deleting one item can take others in the list
    // with it; the loop skips those that answer null.
    std::vector<CElementRef> refs(items.begin(), items.end());
    COurWaitCursor wait("Deleting...", 0, uint32_t(refs.size()));
    const CCommandScope scope = GetCommandScope();
    CRedrawLock freeze(scope.lines);
    // Many lines vanish at once when their topic is closed first and opened again afterwards.
    CCollectionData* collapsed = nullptr;
    // A hundred items are deleted with the lines open, 101 with them closed. Only the first item's
    // parent is closed, and only when it was expanded, so that it is not opened afterwards without
    // cause.
    if (mode == 0 && refs.size() > kCollapseBeforeDeleting && scope.lines && !items.empty())
        if (CCollectionData* parent = items.front()->GetParent(); parent && parent->IsExpandedInCurrentMode()) {
            scope.lines->Collapse(parent);
            collapsed = parent;
        }
    // Held as a reference so that the topic is opened again only if it still exists after the
    // deletion.
    CElementRef collapsedRef(collapsed);
    BeginUndoStep();
    {
        CTreeUpdateHold mapHold;
        // A database deletes its records (or columns) together: one formula check, one question.
        if (mode == 0 && DeleteChildrenTogether(items)) {
            // An empty list makes the loop below do nothing, so the progress is advanced by the
            // full count at once.
            refs.clear();
            StepStatusProgress(uint32_t(items.size()));
        }
        // Runs from the last item to the first, which is bottom line first for a list ordered from
        // the top.
        for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
            CElementData* item = it->Get();
            if (!item)
                continue;
            // Any other mode changes no item and only advances the progress.
            if (mode == 3) {
                RemoveLinkWithUndo(item);
            } else if (mode == 0 && !item->HasDeleteLocks()) {
                if (CCollectionData* topic = item->AsCollection(); topic && topic->IsExpanded())
                    topic->SetExpanded(false);
                item->DeleteWithConfirm(true);
            }
            StepStatusProgress(1);
        }
    }
    EndUndoStep();
    if (CElementData* parent = collapsedRef.Get())
        scope.lines->Expand(parent->AsCollection());
}

void OnUpdateDeleteSelection(int, CItemCommandState& state)
{
    // Locks are not considered here: a locked item leaves the command enabled, and DeleteSelection
    // answers with the warning.
    state.enabled = false;
    const std::vector<CElementData*> selected = GetSelectedItems();
    if (!selected.empty()) {
        CCollectionData* parent = selected.front()->GetParent();
        state.enabled = parent && !parent->IsReadOnlyQuick();
        return;
    }
    CElementData* item = GetCurrentTarget();
    if (!item || IsProtectedField(item))
        return;
    CCollectionData* topic = item->AsCollection();
    // For an expanded topic with visible children its own read-only state decides, for any other
    // item that of its parent.
    if (topic && topic->IsExpandedInCurrentMode() && topic->GetVisibleChildCount(2) > 0) {
        state.enabled = !item->IsReadOnlyQuick();
        return;
    }
    CCollectionData* parent = item->GetParent();
    state.enabled = parent && !parent->IsReadOnlyQuick();
}

void OnDuplicateItem(int)
{
    CElementData* item = CElementData::CurrentElement;
    if (!item)
        return;
    TraceCommand("Duplicate item ", item);
    CCollectionData* parent = item->GetParent();
    const int index = parent ? parent->IndexOf(item, 1) : -1;
    if (!parent || index < 0 || parent->IsReadOnly(true))
        return;
    // The clone belongs to this function until the insertion succeeds, so a refusal must delete
    // it. Its index is looked up again for the undo record, because the insertion settles the
    // final place.
    CElementData* copy = item->Clone();
    if (!copy)
        return;
    if (parent->InsertChildWithClones(index, copy, true) < INSERT_NO_SELECTOR_ROOM) {
        delete copy;
        return;
    }
    // The copy goes with the undo list, so that Undo takes it out again.
    CreateUndoRecord(copy, parent, parent->IndexOf(copy, 1), kUndoDuplicate, false, nullptr);
}

std::span<const CMainCommand> DeleteCommands() { return kDeleteCommands; }
