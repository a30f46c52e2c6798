// The tables of the command groups, in one list for the main window. A group adds its table
// here.
#include "commands/CommandFrame.h"
#include "commands/DeleteCommands.h"
#include "commands/EditCommands.h"
#include "commands/InsertCommands.h"
#include "commands/ItemViewCommands.h"
#include "commands/OutlineCommandTables.h"

const std::vector<CMainCommand>& GetMainCommands()
{
    static const std::vector<CMainCommand> all = [] {
        std::vector<CMainCommand> list;
        for (std::span<const CMainCommand> table : {EditCommands(), InsertCommands(), DeleteCommands(), ArrangeCommands(),
                                                          ChangeTypeCommands(), AttributeToggleCommands(),
                                                          ItemViewCommands()})
            list.insert(list.end(), table.begin(), table.end());
        return list;
    }();
    return all;
}
