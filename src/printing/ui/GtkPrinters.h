#pragma once
// The desktop's printers (GTK: CUPS queues and "Print to File") as the print engine's printer
// system, the device mode of an environment as wxPrintData and back, and the job's cancel dialog.

#include <string>

#include <wx/cmndata.h>

#include "elements/PrintContext.h"

// Driver and port names of the desktop's printers.
constexpr const char* kGtkPrinterDriver = "GTK";
constexpr const char* kPrintToFileName = "Print to File";
constexpr const char* kPrintToFilePort = "FILE:";

// The wx paper of a DMPAPER number (wxPAPER_NONE when it has none), and back (0 for none).
wxPaperSize WxPaperOf(int dmPaper);
int DmPaperOf(wxPaperSize paper);

// The environment's printer and device mode as wxPrintData: printer, orientation, paper,
// copies, duplex, colour, quality.
wxPrintData PrintDataOf(const CPrintEnvironment& environment);
// Takes the printer and those settings back from a print setup dialog; the other device-mode
// fields stay.
void TakePrintData(CPrintEnvironment& environment, const wxPrintData& data);

// Where a job on "Print to File" writes its PDF without asking; empty (the program): each job
// asks for its file at its end, and an existing file is replaced only when the user confirms.
void SetPrintToFilePath(const std::string& path);
std::string GetPrintToFilePath();

class CPageRecorder;
// Sends recorded pages through GTK printing to the printer without a dialog, or with exportPath
// into that PDF file; a spooler result.
int PrintPagesThroughGtk(const CPageRecorder& pages, const wxPrintData& data, const std::string& exportPath = {});

// Installs the desktop's printers and the cancel dialog of real jobs.
void InstallGtkPrinting();
