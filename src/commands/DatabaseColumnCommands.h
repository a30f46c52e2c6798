#pragma once
// The main window's database commands: current date for new records (1557), column properties
// (1562), records and fields view (1411, 1412), next record and next field (1418, 1413), the grid
// (1106) and printing it without the first column (1427). The target and the trace line are
// this folder's; the work is the databases' (CommandsHost().databases).

#include <span>

struct CMainCommand;

std::span<const CMainCommand> DatabaseColumnCommands();
