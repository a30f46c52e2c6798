#include "grid/GridInstall.h"

#include "commands/CommandsHost.h"
#include "grid/ReportRun.h"
#include "grid/ui/GridElementView.h"

void InstallGridWindows()
{
    RegisterGridViews();
    SetReportViewSyncLock([](bool lock) { CommandsHost().printing.Get().LockViewSync(lock); });
}
