#include "commands/TotalsCommands.h"

#include <string>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"

namespace {

CElementData* TotalsDatabase(bool gridOnly)
{
    if (HasMultiSelection())
        return nullptr;
    CElementData* item = GetCurrentTarget();
    return item ? CommandsHost().records.Get().GetTotalsDatabase(item, gridOnly) : nullptr;
}

void RunGridTotals(int)
{
    CElementData* item = GetCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Spreadshet totals for " + item->GetTypeName()).c_str());
    if (CElementData* database = TotalsDatabase(true))
        CommandsHost().records.Get().CreateTotalsNote(database);
}

void RunDatabaseTotals(int)
{
    LogUserAction("Create Database Totals");
    if (CElementData* database = TotalsDatabase(false))
        CommandsHost().records.Get().CreateTotalsNote(database);
}

void UpdateGridTotals(int, CItemCommandState& state) { state.enabled = TotalsDatabase(true) != nullptr; }
void UpdateDatabaseTotals(int, CItemCommandState& state) { state.enabled = TotalsDatabase(false) != nullptr; }

const CMainCommand kTotalsCommands[] = {
    {ID_GRID_TOTALS, &RunGridTotals, &UpdateGridTotals},
    {ID_DATABASE_TOTALS, &RunDatabaseTotals, &UpdateDatabaseTotals},
};

} // namespace

std::span<const CMainCommand> TotalsCommands() { return kTotalsCommands; }
