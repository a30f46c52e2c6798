#include "program/ProgramHosts.h"

#include "program/InstallTable.h"

void InstallProgramModelHosts() { InstallModelsBelow<EKvFolder::program>(); }
