#pragma once
// Edit Values (1352) of list fields and list columns, and the font and colour of a whole field
// or column (1536).

#include <span>

struct CMainCommand;

std::span<const CMainCommand> FieldValueCommands();
