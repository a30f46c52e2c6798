#include "cells/CellsInstall.h"

#include "cells/CellsHost.h"

namespace {

// The program turns "Get number format from system settings" on at every start.
class CCellSettingsHost final : public ICellSettings
{
public:
    bool NumberFormatFromSystem() override { return true; }
};

} // namespace

void InstallCells()
{
    static CCellSettingsHost cellSettings;
    CellsHost().settings.Install(&cellSettings);
}
