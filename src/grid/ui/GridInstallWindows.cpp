/*
 * Connects the grid code to its windows: it registers the grid views and supplies report callbacks
 * for locking view syncing and closing an element's child views.
 */
#include "grid/GridInstall.h"

#include "commands/CommandsHost.h"
#include "grid/ReportRun.h"
#include "grid/ui/GridElementView.h"
#include "elements/ElemData.h"
#include "views/ui/ElemView.h"

void InstallGridWindows()
{
    RegisterGridViews();
    SetReportViewSyncLock([](bool lock) { CommandsHost().printing.Get().LockViewSync(lock); });
    SetReportChildWindowsCloser([](CElementData* parent) {
        if (CElementView* view = parent ? parent->GetView() : nullptr)
            view->CloseChildViews(0);
    });
}
