#include "commands/EditCommands.h"

#include <exception>

#include "app/AppHost.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "commands/DeleteCommands.h"
#include "commands/SelectorSizeCommands.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

struct CUndoDirection {
    const char* trace;
    const char* done;
    const char* failed;
    const char* caught;
    int (*count)();
    std::string (*name)();
    bool (*perform)();
};

constexpr CUndoDirection kUndo{"Perform Undo", " undone", "Undo failed", "catch in CMainFrame::OnUndo\n",
                               &GetUndoRecordCount, &GetUndoStepName, &DoUndo};
constexpr CUndoDirection kRedo{"Perform Redo", " redone", "Redo failed", "catch in CMainFrame::OnRedo\n",
                               &GetRedoRecordCount, &GetRedoStepName, &DoRedo};

std::string Perform(const CUndoDirection& direction)
{
    LogUserAction(direction.trace);
    if (direction.count() == 0)
        return std::string();
    std::string text;
    {
        CRedrawLock freeze(GetCommandScope().lines);
        text = direction.name() + direction.done;
        try {
            if (!direction.perform())
                text = direction.failed;
        } catch (const std::exception&) {
            TraceOut("%s", direction.caught);
        }
    }
    SetStatusText(text);
    return text;
}

// Items whose caption the commands never edit: children of the Recycle Bin and the fields of
// e-mails and reports.
bool IsCaptionRefused(CElementData* item)
{
    CCollectionData* parent = item->GetParent();
    CElementData* bin = ElementsHost().recycleBin.Get().GetRecycleBin();
    return (bin && parent == bin) || IsProtectedField(item);
}

constexpr int kRestored = 1;
constexpr int kRestoreStop = 2;

void RunRestore(int) { OnRestoreFromRecycleBin(); }

void RunShowAsSelectorGrid(int)
{
    if (CCollectionData* topic = SelectorGridTarget()) {
        TraceCommand("Show as selector grid ", topic);
        ElementsHost().emailGrid.Get().EditEMailGrid(topic);
    }
}
void UpdateShowAsSelectorGrid(int, CItemCommandState& state) { state.enabled = SelectorGridTarget() != nullptr; }

void RunUndo(int) { PerformUndo(); }
void RunCaptionEdit(int) { OnCaptionEdit(); }
void RunRedo(int) { PerformRedo(); }
void UpdateUndo(int, CItemCommandState& state) { state.enabled = GetUndoRecordCount() > 0; }
void UpdateRedo(int, CItemCommandState& state) { state.enabled = GetRedoRecordCount() > 0; }

const CMainCommand kEditCommands[] = {
    {EditCmd::Undo, &RunUndo, &UpdateUndo},
    {EditCmd::Redo, &RunRedo, &UpdateRedo},
    {EditCmd::CaptionEdit, &RunCaptionEdit, &OnUpdateCaptionEdit},
    {EditCmd::Restore, &RunRestore, nullptr, false, true},
    {EditCmd::ShowAsSelectorGrid, &RunShowAsSelectorGrid, &UpdateShowAsSelectorGrid},
};

} // namespace

std::string PerformUndo() { return Perform(kUndo); }
std::string PerformRedo() { return Perform(kRedo); }

void OnCaptionEdit()
{
    if (HasMultiSelection())
        return;
    CElementData* item = GetCurrentTarget();
    if (!item || IsCaptionRefused(item))
        return;
    ICommandSelector& selector = CommandsHost().selector.Get();
    if (!selector.IsEditingInPlace() && !IsSelectorOff(AppHost().selectorSize.Get())) {
        item->ExitEditMode();
        if (CCollectionData* parent = item->GetParent(); parent && !parent->IsExpanded())
            parent->SetExpanded(true);
        selector.BeginCaptionEdit(item);
        return;
    }
    if (CElementData* current = CElementData::CurrentElement)
        current->EnterEditMode();
    selector.EndEdit();
}

void OnUpdateCaptionEdit(int, CItemCommandState& state)
{
    CElementData* item = HasMultiSelection() ? nullptr : GetCurrentTarget();
    state.enabled = item && !item->IsReadOnlyQuick() && !IsCaptionRefused(item);
}

CCollectionData* SelectorGridTarget()
{
    CElementData* item = GetContextOrCurrentTarget();
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic || topic->IsReadOnly(false) || topic->AsCalendar() || topic->AsFolderLink() || topic->AsForm())
        return nullptr;
    const int type = topic->GetTypeCode();
    return type == ET_CALENDAR_TOPIC || type == ET_RECYCLE_BIN || type == ET_EMAIL_GRID_HEADER ? nullptr : topic;
}

void OnRestoreFromRecycleBin()
{
    IElementRecycleBinHost& host = ElementsHost().recycleBin.Get();
    host.ClearRestoreAnswer();
    CElementData* lastRestored = nullptr;
    if (HasMultiSelection()) {
        LogUserAction("Restore multiple elements from Recycle Bin");
        std::vector<CElementData*> selected = GetSelectedItems();
        if (selected.empty() || !selected.front()->CanRestoreFromRecycleBin())
            return;
        CElementData* firstBin = selected.front()->FindRecycleBinAncestor();
        if (!firstBin || firstBin->IsReadOnlyQuick())
            return;
        if (SafeMessageBox("Restore " + std::to_string(selected.size()) + " selected items from the Recycle Bin?",
                           Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
        COurWaitCursor wait("Restoring...", 0, uint32_t(selected.size()));
        {
            CRedrawLock freeze(GetCommandScope().lines);
            std::vector<CElementRef> items(selected.begin(), selected.end());
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                CElementData* item = it->Get();
                CElementData* bin = item ? item->FindRecycleBinAncestor() : nullptr;
                if (!bin)
                    continue;
                const int answer = host.RestoreFromRecycleBin(bin, item, true);
                if (answer == kRestoreStop)
                    break;
                if (answer == kRestored) {
                    CommandsHost().selector.Get().RemoveFromSelection(item);
                    lastRestored = item;
                }
                StepStatusProgress(1);
            }
        }
        wait.End();
        if (lastRestored)
            lastRestored->MakeCurrent(false, false, 0);
        return;
    }

    CElementData* target = GetContextOrCurrentTarget();
    if (!target)
        return;
    TraceCommand("Restore from Recycle Bin ", target);
    CCollectionData* bin = target->AsRecycleBin() ? target->AsCollection() : nullptr;
    if (bin && bin->IsExpandedInCurrentMode() && bin->GetVisibleChildCount(2) > 0) {
        const int count = bin->GetVisibleChildCount(2);
        if (SafeMessageBox("Restore " + std::to_string(count) + " item" + (count >= 2 ? "s" : "") +
                               " from this Recycle Bin?",
                           Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk ||
            bin->IsReadOnly(true))
            return;
        COurWaitCursor wait("Restoring...", 0, uint32_t(count));
        {
            CRedrawLock freeze(GetCommandScope().lines);
            // The shown children in index order, each taken out of the bin as it is restored.
            std::vector<CElementRef> shown;
            for (int i = bin->GetLastVisibleChild(2); i >= 0; i = bin->GetPrevVisibleChild(i, 2))
                shown.emplace_back(bin->GetChild(i, 2));
            for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
                CElementData* child = it->Get();
                if (!child || !child->IsBelow(bin))
                    continue;
                const int answer = host.RestoreFromRecycleBin(bin, child, true);
                if (answer == kRestoreStop)
                    break;
                if (answer == kRestored)
                    lastRestored = child;
                StepStatusProgress(1);
            }
        }
        wait.End();
        if (lastRestored)
            lastRestored->MakeCurrent(false, false, 0);
        return;
    }
    if (CElementData* holder = target->FindRecycleBinAncestor())
        if (host.RestoreFromRecycleBin(holder, target, false) == kRestored)
            target->MakeCurrent(false, false, 0);
}

std::span<const CMainCommand> EditCommands() { return kEditCommands; }
