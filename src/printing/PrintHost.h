#pragma once
// What a print job asks of the windows above the print engine: its print dialog and the
// modeless "printing..." dialog. Every method is MAY.

#include <memory>
#include <string>
#include <vector>

#include "platform/HostSlot.h"
#include "printing/PrintJob.h"

class IPrintDialogMaker
{
public:
    virtual ~IPrintDialogMaker() = default;
    // MAY: the job's print dialog; by default none (null), and a job that asks for the dialog
    // prints on the environment's printer as it is.
    virtual std::unique_ptr<IPrintDialog> NewPrintDialog(CPrintJob& /*job*/) { return nullptr; }
};

class ICancelDialogMaker
{
public:
    virtual ~ICancelDialogMaker() = default;
    // MAY: the cancel dialog of a real job while it prints; by default none (null).
    virtual std::unique_ptr<ICancelDialog> NewCancelDialog() { return nullptr; }
};

// Reports of the active item, for the print dialog's "Print Re&port" and the job that runs them.
class IReportRunner
{
public:
    virtual ~IReportRunner() = default;
    // MAY: the titles of the reports the active item can feed, in report-list order; by default
    // there are none (empty), and no report is offered.
    virtual std::vector<std::string> OfferedReports() { return {}; }
    // MAY: the destination code of report index (0 Selector, 1 Printer, 2 Clipboard, 3 E-Mail);
    // by default the printer.
    virtual int ReportDestination(int /*index*/) { return 1; }
    // MAY: the printing environment (0-15) report index prints in; by default -1, and the
    // dialog's environment stays.
    virtual int ReportEnvironment(int /*index*/) { return -1; }
    // MAY: runs the chosen report over the active item; job is the running job for the printer.
    // By default nothing runs.
    virtual void RunReport(const CReportChoice& /*choice*/, CPrintContext& /*job*/) {}
};

struct CPrintHost {
    CHostSlot<IReportRunner> reports{"printing: reports"};
    CHostSlot<IPrintDialogMaker> printDialog{"printing: print dialog"};
    CHostSlot<ICancelDialogMaker> cancelDialog{"printing: cancel dialog"};
};

CPrintHost& PrintHost();
