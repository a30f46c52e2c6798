#pragma once
// Printing into a PDF file through the real print engine: the note views and the engine over
// the GTK printers, "Print to File" writing to a path, and everything put back afterwards.

#include <string>

#include "document/DocumentHost.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintHost.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDevice.h"
#include "printing/PrintingHost.h"
#include "printing/ui/GtkPrinters.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

inline void InstallPdfPrinting(const std::string& path)
{
    InstallWxMeasuring();
    InstallNoteViewHosts();
    InstallGtkPrinting();
    InstallPrinting();
    CreatePrintEnvironments();
    ResetPageHeaderSettings();
    SetPrintToFilePath(path);
}

inline void RemovePdfPrinting()
{
    DeletePrintEnvironments();
    ResetPageHeaderSettings();
    SetPrintToFilePath({});
    InstallPrinterSystem(nullptr);
    PrintHost().cancelDialog.Uninstall();
    ElementsHost().printing.Uninstall();
    DocumentHost().editor.Uninstall();
    DocumentHost().viewLink.Uninstall();
}

struct CPdfPaper {
    bool captions = false; // the environment prints captions
    bool letter = false;   // on letter paper, else the printer's own
};

// The environment of the slot on "Print to File".
inline CPrintEnvironment& PrintToFileEnvironment(int slot = 0, CPdfPaper paper = {})
{
    CPrintEnvironment& e = *GetPrintEnvironment(slot);
    e.driverName = kGtkPrinterDriver;
    e.deviceName = kPrintToFileName;
    e.portName = kPrintToFilePort;
    e.opened = false;
    if (paper.captions)
        e.printCaptions = true;
    EnsurePrinter(e);
    if (paper.letter && e.devMode)
        e.devMode->dmPaperSize = DMPAPER_LETTER;
    return e;
}
