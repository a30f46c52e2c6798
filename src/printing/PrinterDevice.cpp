/*
 * Keeps the one installed printer system and works out a page in device pixels from a device mode.
 * ComputePrinterMetrics picks the paper as it lies in portrait, turns sheet and margin strips
 * together for landscape, and only then scales them. The printable area is what is left of the
 * sheet once both strips of a direction are taken off.
 */
#include "printing/PrinterDevice.h"

#include <utility>

#include "printing/PrintEnvironments.h"

namespace {

IPrinterSystem g_noPrinters;
IPrinterSystem* g_system = &g_noPrinters;

} // namespace

IPrinterSystem& ThePrinterSystem() { return *g_system; }

// The built-in system is reported as null, so handing the answer back later restores what was
// there before. The pointer is not owned and must stay valid while it is installed.
IPrinterSystem* InstallPrinterSystem(IPrinterSystem* system)
{
    IPrinterSystem* previous = g_system;
    g_system = system ? system : &g_noPrinters;
    return previous == &g_noPrinters ? nullptr : previous;
}

namespace {

int QualityDpi(int quality, int fallback)
{
    if (quality > 0)
        return quality;
    switch (quality) {
    case -1: return 150;
    case -2:
    case -3: return 300;
    case -4: return 600;
    default: return fallback;
    }
}

// An inch is 254 tenths of a millimetre: 2159 tenths at 600 dpi give 5100 pixels. Fractions are
// cut off.
int TenthsMmToPixels(int tenths, int dpi) { return static_cast<int>(static_cast<long long>(tenths) * dpi / 254); }

} // namespace

CPrinterMetrics ComputePrinterMetrics(const DEVMODE& mode, int defaultDpi, const CHardMargins& margins)
{
    int width = 0, height = 0;
    if (const CPaperSize* paper = FindPaperSize(mode.dmPaperSize)) {
        width = paper->widthTenthsMm;
        height = paper->heightTenthsMm;
    } else if (mode.dmPaperWidth > 0 && mode.dmPaperLength > 0) {
        width = mode.dmPaperWidth;
        height = mode.dmPaperLength;
    } else {
        const CPaperSize* letter = FindPaperSize(DMPAPER_LETTER);
        width = letter->widthTenthsMm;
        height = letter->heightTenthsMm;
    }
    CHardMargins strips = margins;
    if (mode.dmOrientation == DMORIENT_LANDSCAPE) {
        // Turned a quarter to the left: the portrait left strip lies at the bottom.
        std::swap(width, height);
        strips = CHardMargins{margins.top, margins.right, margins.bottom, margins.left};
    }
    CPrinterMetrics m;
    m.dpiX = QualityDpi(mode.dmPrintQuality, defaultDpi > 0 ? defaultDpi : 600);
    m.dpiY = mode.dmYResolution > 0 ? mode.dmYResolution : m.dpiX;
    m.physicalWidth = TenthsMmToPixels(width, m.dpiX);
    m.physicalHeight = TenthsMmToPixels(height, m.dpiY);
    m.offsetX = TenthsMmToPixels(strips.left, m.dpiX);
    m.offsetY = TenthsMmToPixels(strips.top, m.dpiY);
    m.horzRes = m.physicalWidth - m.offsetX - TenthsMmToPixels(strips.right, m.dpiX);
    m.vertRes = m.physicalHeight - m.offsetY - TenthsMmToPixels(strips.bottom, m.dpiY);
    return m;
}
