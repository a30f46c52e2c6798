#include "printing/PrinterDevice.h"

namespace {

IPrinterSystem g_noPrinters;
IPrinterSystem* g_system = &g_noPrinters;

} // namespace

IPrinterSystem& ThePrinterSystem() { return *g_system; }

IPrinterSystem* InstallPrinterSystem(IPrinterSystem* system)
{
    IPrinterSystem* previous = g_system;
    g_system = system ? system : &g_noPrinters;
    return previous == &g_noPrinters ? nullptr : previous;
}
