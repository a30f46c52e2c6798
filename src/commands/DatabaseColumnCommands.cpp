/*
 * Connects the database commands to the main window's table and passes their work to the databases
 * host. Run and Update both look up the command, resolve its target by the same rule and stop when
 * there is none, so enabling and running agree on the item. Run also writes the trace line before
 * handing over.
 */
#include "commands/DatabaseColumnCommands.h"

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "views/ItemCommands.h"

namespace {

struct CDatabaseCommand {
    int command;
    bool contextFirst; // target rule 2: the context item before the current item
    const char* trace;
};

// Each command here also needs its entry in kTable; one listed only there would stay disabled,
// because Find answers null.
const CDatabaseCommand kCommands[] = {
    {1557, true, "Include Current Date For New Record for \""},
    {1562, true, "Column Property for \""},
    {1412, false, "Switch to Fields Mode. "},
    {1411, false, "Switch to Records Mode. "},
    {1418, false, "Move to next record. "},
    {1413, false, "Move to next field. "},
    {1106, false, "View as grid "},
    {1427, false, "Print grid without the first column. "},
};

const CDatabaseCommand* Find(int command)
{
    for (const CDatabaseCommand& entry : kCommands)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

CElementData* TargetOf(const CDatabaseCommand& entry)
{
    return entry.contextFirst ? GetContextOrCurrentTarget() : GetCurrentTarget();
}

void Run(int command)
{
    const CDatabaseCommand* entry = Find(command);
    CElementData* target = entry ? TargetOf(*entry) : nullptr;
    if (!target)
        return;
    TraceCommand(entry->trace, target);
    CommandsHost().databases.Get().RunDatabaseCommand(target, command);
}

void Update(int command, CItemCommandState& state)
{
    // Reset first, so that every early return and a host that does not answer leave the command
    // disabled.
    state = {};
    const CDatabaseCommand* entry = Find(command);
    CElementData* target = entry ? TargetOf(*entry) : nullptr;
    // Several selected lines disable these commands here too, whatever the general gate in
    // UpdateMainCommand decides.
    if (!target || HasMultiSelection())
        return;
    CommandsHost().databases.Get().UpdateDatabaseCommand(target, command, state);
}

const CMainCommand kTable[] = {
    {1557, &Run, &Update, true}, {1562, &Run, &Update},       {1412, &Run, &Update}, {1411, &Run, &Update},
    {1418, &Run, &Update},       {1413, &Run, &Update},       {1106, &Run, &Update, true},
    {1427, &Run, &Update, true},
};

} // namespace

std::span<const CMainCommand> DatabaseColumnCommands() { return kTable; }
