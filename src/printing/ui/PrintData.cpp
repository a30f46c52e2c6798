/*
 * Translates printer settings between an environment's device mode and wxPrintData. Papers are
 * matched by size in tenths of a millimetre, since the two sides number them differently, and
 * named qualities are mirrored by the same swap in both directions. PrintDataOf only reads the
 * environment; TakePrintData overwrites its settings and marks its metrics as stale.
 */
#include "printing/ui/PrintData.h"

#include <wx/paper.h>

#include <cstdio>

#include "elements/PrintContext.h"
#include "platform/ui/WxText.h"
#include "printing/PrintEnvironments.h"

namespace {

// Device-mode values (the system's numbers).
constexpr short DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3;
constexpr short DMCOLOR_MONOCHROME = 1, DMCOLOR_COLOR = 2;

// The named qualities run the other way round in wx (draft -1 is wx's -4); positive values
// are pixels per inch in both.
int SwapNamedQuality(int quality) { return quality < 0 && quality >= -4 ? -5 - quality : quality; }

} // namespace

wxPrintData PrintDataOf(const CPrintEnvironment& environment)
{
    wxPrintData data;
    data.SetPrinterName(CodePageToWx(environment.deviceName));
    // Without a device mode only the printer's name is passed on, and the rest keeps wx's
    // defaults.
    if (!environment.devMode)
        return data;
    const DEVMODE& mode = *environment.devMode;
    data.SetOrientation(mode.dmOrientation == DMORIENT_LANDSCAPE ? wxLANDSCAPE : wxPORTRAIT);
    if (const CPaperSize* paper = FindPaperSize(mode.dmPaperSize)) {
        const wxPrintPaperType* type =
            wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(
                                          wxSize(paper->widthTenthsMm, paper->heightTenthsMm))
                                    : nullptr;
        if (type)
            data.SetPaperId(type->GetId());
        else {
            // A size wx has no name for goes over as a custom paper in whole millimetres: 2794
            // tenths become 279.
            data.SetPaperId(wxPAPER_NONE);
            data.SetPaperSize(wxSize(paper->widthTenthsMm / 10, paper->heightTenthsMm / 10));
        }
    }
    // Zero or negative copies count as one.
    data.SetNoCopies(mode.dmCopies > 0 ? mode.dmCopies : 1);
    data.SetDuplex(mode.dmDuplex == DMDUP_VERTICAL     ? wxDUPLEX_VERTICAL
                   : mode.dmDuplex == DMDUP_HORIZONTAL ? wxDUPLEX_HORIZONTAL
                                                       : wxDUPLEX_SIMPLEX);
    // Only an explicit monochrome turns colour off; an unset value counts as colour.
    data.SetColour(mode.dmColor != DMCOLOR_MONOCHROME);
    // Zero means no quality was set, so wx keeps its own. Otherwise -1 becomes -5 + 1 = -4, while
    // 600 stays 600.
    if (mode.dmPrintQuality != 0)
        data.SetQuality(SwapNamedQuality(mode.dmPrintQuality));
    return data;
}

void TakePrintData(CPrintEnvironment& environment, const wxPrintData& data)
{
    const std::string printer = WxToCodePage(data.GetPrinterName());
    // An empty name leaves the environment's printer as it was.
    if (!printer.empty())
        environment.deviceName = printer;
    if (!environment.devMode) {
        environment.devMode.emplace();
        environment.devMode->dmSize = sizeof(DEVMODE);
    }
    DEVMODE& mode = *environment.devMode;
    // The name is cut to the fixed field and always terminated. It is copied after deviceName has
    // been updated above.
    std::snprintf(mode.dmDeviceName, sizeof mode.dmDeviceName, "%s", environment.deviceName.c_str());
    mode.dmOrientation = data.GetOrientation() == wxLANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // Each bit in dmFields marks a member as set; bits that were there before are kept.
    mode.dmFields |= DM_ORIENTATION;
    wxSize tenthsMm;
    if (const wxPrintPaperType* type =
            wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()) : nullptr)
        tenthsMm = type->GetSize();
    else
        tenthsMm = data.GetPaperSize() * 10; // millimetres
    // A paper that the table does not know leaves the earlier paper number in place.
    if (const CPaperSize* paper = FindPaperBySize(tenthsMm.x, tenthsMm.y)) {
        mode.dmPaperSize = static_cast<short>(paper->number);
        mode.dmFields |= DM_PAPERSIZE;
    }
    mode.dmCopies = static_cast<short>(data.GetNoCopies() > 0 ? data.GetNoCopies() : 1);
    mode.dmDuplex = data.GetDuplex() == wxDUPLEX_VERTICAL     ? DMDUP_VERTICAL
                    : data.GetDuplex() == wxDUPLEX_HORIZONTAL ? DMDUP_HORIZONTAL
                                                              : DMDUP_SIMPLEX;
    mode.dmColor = data.GetColour() ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    // The swap is its own inverse, so a named quality read by PrintDataOf comes back unchanged: -4
    // gives -1, the value it started from.
    mode.dmPrintQuality = static_cast<short>(SwapNamedQuality(data.GetQuality()));
    mode.dmFields |= DM_DUPLEX | DM_COLOR | DM_PRINTQUALITY;
    // The printer may have changed: its metrics are made anew on the next use.
    environment.metricsValid = false;
}
