// The print dialog's reports: those of the report list when the active item can feed them, run
// over the active item through the job or to their own destination.
#include "printing/ReportPrinting.h"

#include "elements/ElemData.h"
#include "grid/EReport.h"
#include "grid/ReportRun.h"
#include "printing/PrintHost.h"

std::vector<std::string> CReportRunner::OfferedReports()
{
    std::vector<std::string> titles;
    if (!CanFeedReports(CElementData::CurrentElement))
        return titles;
    for (int i = 0; i < GetReportCount(); ++i)
        if (CReportData* report = GetReportAt(i))
            titles.push_back(report->GetCaption());
    return titles;
}

int CReportRunner::ReportDestination(int index)
{
    CReportData* report = GetReportAt(index);
    return report ? report->GetDestination() : CReportData::kPrinter;
}

int CReportRunner::ReportEnvironment(int index)
{
    CReportData* report = GetReportAt(index);
    return report ? report->GetPrintEnvironmentIndex() : -1;
}

void CReportRunner::RunReport(const CReportChoice& choice, CPrintContext& job)
{
    const bool printer = ReportDestination(choice.index) == CReportData::kPrinter;
    ::RunReport(CElementData::CurrentElement, choice.index, choice.join, choice.plain, printer ? &job : nullptr);
}

void InstallReportPrinting()
{
    static CReportRunner runner;
    PrintHost().reports.Install(&runner);
}
