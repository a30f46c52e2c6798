#pragma once
// An environment's printer settings as wx print data and back: the printer's name, orientation,
// paper (by the paper table's numbers), copies, duplex, colour and quality. The device mode's
// text in the settings file is not touched.

#include <wx/cmndata.h>

struct CPrintEnvironment;

wxPrintData PrintDataOf(const CPrintEnvironment& environment);
// The chosen printer and settings become the environment's (a device mode is made when it
// has none).
void TakePrintData(CPrintEnvironment& environment, const wxPrintData& data);
