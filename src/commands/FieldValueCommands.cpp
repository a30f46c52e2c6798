#include "commands/FieldValueCommands.h"

#include <string>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"

namespace {

constexpr int kEditValues = 1352;
constexpr int kFieldFont = 1536;

// A field or a column whose values may be changed here.
bool IsOpenTarget(CElementData* item)
{
    return item && !item->IsHandheldSyncTarget() && !item->IsInForeignRecycleBin(true);
}

void RunEditValues(int)
{
    CElementData* item = GetContextOrCurrentTarget();
    if (!item || !CommandsHost().fieldValues.Get().HasListValues(item))
        return;
    TraceCommand("Edit combobox values for \"", item);
    CommandsHost().fieldValues.Get().EditListValues(item);
}

void UpdateEditValues(int, CItemCommandState& state)
{
    CElementData* item = GetContextOrCurrentTarget();
    state.enabled = !HasMultiSelection() && IsOpenTarget(item) && CommandsHost().fieldValues.Get().HasListValues(item);
}

bool HasCells(CElementData* item) { return item && (item->AsField() || item->AsListField() || item->AsCheckBoxField() || item->AsColumn()); }

void RunFieldFont(int)
{
    CElementData* item = GetContextOrCurrentTarget();
    if (!HasCells(item))
        return;
    TraceCommand("Select Font For Whole Combo Column for \"", item);
    CommandsHost().fieldValues.Get().ChooseCellFont(item);
}

void UpdateFieldFont(int, CItemCommandState& state)
{
    CElementData* item = GetContextOrCurrentTarget();
    state.enabled = !HasMultiSelection() && IsOpenTarget(item) && HasCells(item) && !item->IsReadOnlyQuick();
}

const CMainCommand kFieldValueCommands[] = {
    {kEditValues, &RunEditValues, &UpdateEditValues},
    {kFieldFont, &RunFieldFont, &UpdateFieldFont},
};

} // namespace

std::span<const CMainCommand> FieldValueCommands() { return kFieldValueCommands; }
