#include "grid/GridInstall.h"

#include "grid/ui/GridElementView.h"

void InstallGridWindows() { RegisterGridViews(); }
