#pragma once
// The values editor and the whole-cell font dialog of list and check-box fields and columns,
// as the main window's commands open them.

#include "commands/CommandsHost.h"

class CWxFieldValueCommands : public ICommandFieldValues
{
public:
    bool HasListValues(CElementData* item) override;
    bool EditListValues(CElementData* item) override;
    bool ChooseCellFont(CElementData* item) override;
    bool RunFieldCommand(CElementData* item, int command) override;
    bool UpdateFieldCommand(CElementData* item, int command, CItemCommandState& state) override;
};
