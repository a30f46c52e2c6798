#pragma once
// The main window's tables of the arrange, promote and demote, join and split, change type,
// attribute toggle, selector column, summary and view commands (listed in MainCommands.cpp).

#include <span>

#include "commands/CommandFrame.h"

std::span<const CMainCommand> ArrangeCommands();
std::span<const CMainCommand> ChangeTypeCommands();
std::span<const CMainCommand> AttributeToggleCommands();
std::span<const CMainCommand> JoinSplitCommands();
std::span<const CMainCommand> SelectorColumnCommands();
std::span<const CMainCommand> SummaryCommands();
std::span<const CMainCommand> ViewCommands();
