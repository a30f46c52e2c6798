#pragma once
// What a print job asks of the windows above the print engine: its print dialog and the
// modeless "printing..." dialog. Every method is MAY.

#include <memory>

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

struct CPrintHost {
    CHostSlot<IPrintDialogMaker> printDialog{"printing: print dialog"};
    CHostSlot<ICancelDialogMaker> cancelDialog{"printing: cancel dialog"};
};

CPrintHost& PrintHost();
