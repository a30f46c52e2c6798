/*
 * Installs the GTK printing support, then the job's print dialog.
 */
#include "printing/PrintingInstall.h"

#include "printing/ui/GtkPrinters.h"
#include "printing/ui/PrntDial.h"

void InstallPrintingWindows()
{
    InstallGtkPrinting();
    InstallPrintDialog();
}
