#include "program/ProgramHosts.h"

#include "program/InstallTable.h"

void InstallProgramHosts() { InstallWindowsBelow<EKvFolder::program>(); }
