#pragma once
// The print engine's answer to what the lower folders ask of printing.

#include "elements/PrintContext.h"

class CPrintingHost : public IPrintingHost
{
public:
    void CreatePrintEnvironments() override;
    void DeletePrintEnvironments() override;
    void ExchangePrintSettings(CSettingsIniFile& file) override;
    std::unique_ptr<CPrintContext> NewPrintContext(CPrintEnvironment* environment) override;
    bool HasDefaultPrinter() override;
    bool EnsurePrinter(CPrintEnvironment& environment) override;
    void ReReadPrinter() override;
};

// Installs the host into ElementsHost().printing.
void InstallPrinting();
