#include "commands/EditCommands.h"

#include <exception>

#include "commands/CommandSupport.h"
#include "foundation/AppUtil.h"
#include "foundation/WaitCursor.h"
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

void RunUndo(int) { PerformUndo(); }
void RunRedo(int) { PerformRedo(); }
void UpdateUndo(int, CItemCommandState& state) { state.enabled = GetUndoRecordCount() > 0; }
void UpdateRedo(int, CItemCommandState& state) { state.enabled = GetRedoRecordCount() > 0; }

const CMainCommand kEditCommands[] = {
    {EditCmd::Undo, &RunUndo, &UpdateUndo},
    {EditCmd::Redo, &RunRedo, &UpdateRedo},
};

} // namespace

std::string PerformUndo() { return Perform(kUndo); }
std::string PerformRedo() { return Perform(kRedo); }

std::span<const CMainCommand> EditCommands() { return kEditCommands; }
