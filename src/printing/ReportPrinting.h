#pragma once
// The reports offered by the print dialog and run by its job.

#include <string>
#include <vector>

#include "printing/PrintHost.h"

class CReportRunner : public IReportRunner
{
public:
    std::vector<std::string> OfferedReports() override;
    int ReportDestination(int index) override;
    int ReportEnvironment(int index) override;
    void RunReport(const CReportChoice& choice, CPrintContext& job) override;
};

void InstallReportPrinting();
