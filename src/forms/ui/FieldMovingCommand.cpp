#include "forms/ui/FieldMovingCommand.h"

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "foundation/ui/MenuCheck.h"
#include "forms/FormData.h"

void UpdateFieldMovingCommand(CElementData* item, CItemCommandState& state)
{
    state = CItemCommandState{};
    CFormData* form = item ? item->AsForm() : nullptr;
    if (!form)
        return;
    if (item->AsEMail()) {
        state.checked = true;
        return;
    }
    state.enabled = item->IsNotReadOnlyHere();
    state.checked = form->GetFieldMoving();
}

void RunFieldMovingCommand(CElementData* item)
{
    if (!item)
        return;
    TraceCommand("Toggle Field Moving attribute for ", item);
    CFormData* form = item->AsForm();
    if (!form)
        return;
    ICommandSelector& selector = CommandsHost().selector.Get();
    const bool editing = selector.IsEditingInPlace();
    if (editing)
        selector.EndEdit();
    form->SetFieldMoving(!form->GetFieldMoving());
    if (editing)
        selector.BeginEdit();
}

namespace {

void RunOnTarget(int) { RunFieldMovingCommand(GetContextOrCurrentTarget()); }
void UpdateOnTarget(int, CItemCommandState& state) { UpdateFieldMovingCommand(GetContextOrCurrentTarget(), state); }

const CMainCommand kFieldMoving{kFieldMovingCommand, &RunOnTarget, &UpdateOnTarget, true};

} // namespace

void InstallFieldMovingCommand(CMainFrame& frame)
{
    frame.SetCommandHandler(
        kFieldMovingCommand, [] { RunMainCommand(kFieldMoving); },
        [](wxUpdateUIEvent& event) {
            const CItemCommandState state = UpdateMainCommand(kFieldMoving);
            event.Enable(state.enabled);
            if (CanShowCheck(event))
                event.Check(state.checked);
        });
}
