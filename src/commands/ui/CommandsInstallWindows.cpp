#include "commands/CommandsInstall.h"

#include "commands/ui/MainCommandsWx.h"

void InstallCommandsWindows() { InstallCommandsUi(); }
