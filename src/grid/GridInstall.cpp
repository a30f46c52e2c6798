#include "grid/GridInstall.h"

#include "grid/Diagram.h"
#include "grid/EReport.h"

void InstallGrid()
{
    RegisterReports();
    RegisterGridCharts();
}
