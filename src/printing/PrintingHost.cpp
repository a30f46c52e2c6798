/*
 * Connects the printing hooks of the lower folders to the print engine by forwarding to its global
 * functions, to a new CPrintJob or to the installed printer system. InstallPrinting has to run
 * before those hooks can reach this code, and it also installs the reports.
 */
#include "printing/PrintingHost.h"

#include "app/AppHost.h"
#include "elements/ElementsHost.h"
#include "foundation/IniFile.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintJob.h"
#include "printing/ReportPrinting.h"

// The leading :: picks the global function; without it the method would call itself.
void CPrintingHost::CreatePrintEnvironments() { ::CreatePrintEnvironments(); }

void CPrintingHost::DeletePrintEnvironments() { ::DeletePrintEnvironments(); }

void CPrintingHost::ExchangePrintSettings(CSettingsIniFile& file)
{
    file.SelectSection(kPrinterEnvironmentsSection);
    ExchangePrintEnvironments(file);
    ExchangePageHeaderSettings(file);
}

std::unique_ptr<CPrintContext> CPrintingHost::NewPrintContext(CPrintEnvironment* environment)
{
    return std::make_unique<CPrintJob>(environment);
}

bool CPrintingHost::HasDefaultPrinter()
{
    std::string driver, device, port;
    DEVMODE mode{};
    return ThePrinterSystem().GetDefaultPrinter(driver, device, port, mode);
}

bool CPrintingHost::EnsurePrinter(CPrintEnvironment& environment)
{
    ::EnsurePrinter(environment);
    // The attempt counts as successful when the environment has settings afterwards.
    return environment.devMode.has_value();
}

void CPrintingHost::ReReadPrinter()
{
    // Refresh comes first: a system may answer from a cached list, and the reset would then read
    // old settings.
    ThePrinterSystem().Refresh();
    if (CPrintEnvironment* environment = GetCurrentEnvironment()) {
        ResetToDefaultPrinter(*environment, false);
        environment->opened = false;
        ::EnsurePrinter(*environment);
    }
}

namespace {

class CPrinterSettingsReset final : public IPrinterSettings
{
public:
    bool ResetPrinterSettings() override
    {
        ResetPrintEnvironments();
        ResetPageHeaderSettings();
        return true;
    }
};

} // namespace

void InstallPrinting()
{
    // Static, because the hooks are given only the addresses.
    static CPrintingHost host;
    static CPrinterSettingsReset printerSettings;
    ElementsHost().printing.Install(&host);
    AppHost().printerSettings.Install(&printerSettings);
    InstallReportPrinting();
}
