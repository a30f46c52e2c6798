#include "forms/FormsInstall.h"

#include "forms/ui/CellFieldViews.h"

void InstallFormsWindows() { RegisterCellFieldViews(); }
