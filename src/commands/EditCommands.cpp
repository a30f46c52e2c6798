#include "commands/EditCommands.h"

#include <exception>

#include "app/AppHost.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "commands/DeleteCommands.h"
#include "commands/SelectorSizeCommands.h"
#include "elements/ElementsHost.h"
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
    CElementData* bin = ElementsHost().application.Get().GetRecycleBin();
    return (bin && parent == bin) || IsProtectedField(item);
}

void RunUndo(int) { PerformUndo(); }
void RunCaptionEdit(int) { OnCaptionEdit(); }
void RunRedo(int) { PerformRedo(); }
void UpdateUndo(int, CItemCommandState& state) { state.enabled = GetUndoRecordCount() > 0; }
void UpdateRedo(int, CItemCommandState& state) { state.enabled = GetRedoRecordCount() > 0; }

const CMainCommand kEditCommands[] = {
    {EditCmd::Undo, &RunUndo, &UpdateUndo},
    {EditCmd::Redo, &RunRedo, &UpdateRedo},
    {EditCmd::CaptionEdit, &RunCaptionEdit, &OnUpdateCaptionEdit},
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

std::span<const CMainCommand> EditCommands() { return kEditCommands; }
