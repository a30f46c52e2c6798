#pragma once
// The printer as the print engine sees it: the printers of the system (the default one, a named
// one's settings, a device for an environment) and the device a job draws its pages on. The
// desktop's printers and the page recorder are installed by printing/ui; without them there is
// no printer at all.

#include <memory>
#include <string>

#include "foundation/DrawContext.h"
#include "foundation/LogFont.h"

class wxDC;
struct CPrintEnvironment;

// A printer's page, in its device units.
struct CPrinterMetrics
{
    int dpiX = 0, dpiY = 0;               // pixels per inch
    int horzRes = 0, vertRes = 0;         // the printable area
    int physicalWidth = 0, physicalHeight = 0;
    int offsetX = 0, offsetY = 0;         // the unprintable strip at the left and at the top
};

// The unprintable strips of a printer, in tenths of a millimetre as the paper lies in portrait.
struct CHardMargins
{
    int left = 0, top = 0, right = 0, bottom = 0;
};
// The page of a device mode: its paper (by DMPAPER number, else its own length and width, else
// letter), turned for landscape, at its print quality (positive: dots per inch; the draft to high
// codes: 150, 300, 300, 600; none: defaultDpi) and vertical resolution.
CPrinterMetrics ComputePrinterMetrics(const DEVMODE& mode, int defaultDpi, const CHardMargins& margins);

// Spooler results: 0 or more is success.
enum : int {
    SP_ERROR = -1,
    SP_APPABORT = -2,
    SP_USERABORT = -3,
    SP_OUTOFDISK = -4,
    SP_OUTOFMEMORY = -5,
    SP_NOTREPORTED = 0x4000,
};

// One open printer context: the metrics and, between StartDoc and EndDoc, the pages.
class IPrinterDevice
{
public:
    virtual ~IPrinterDevice() = default;
    virtual const CPrinterMetrics& Metrics() const = 0;
    // Where the current page is drawn (a measuring context before the first page).
    virtual IDrawContext& DC() = 0;
    virtual wxDC* WxDC() { return nullptr; }
    // The unprintable strips of a printer, in tenths of a millimetre as the paper lies in portrait.
struct CHardMargins
{
    int left = 0, top = 0, right = 0, bottom = 0;
};
// The page of a device mode: its paper (by DMPAPER number, else its own length and width, else
// letter), turned for landscape, at its print quality (positive: dots per inch; the draft to high
// codes: 150, 300, 300, 600; none: defaultDpi) and vertical resolution.
CPrinterMetrics ComputePrinterMetrics(const DEVMODE& mode, int defaultDpi, const CHardMargins& margins);

// Spooler results.
    virtual int StartDoc(const std::string& documentName) = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
    // The pages ended so far.
    virtual int GetPageCount() const = 0;
};

// The printers of the system.
class IPrinterSystem
{
public:
    virtual ~IPrinterSystem() = default;
    // The default printer's names and settings; false when there is none.
    virtual bool GetDefaultPrinter(std::string& driver, std::string& device, std::string& port, DEVMODE& mode)
    {
        (void)driver, (void)device, (void)port, (void)mode;
        return false;
    }
    // The named printer's settings from its driver; false when it does not exist (any more).
    virtual bool LoadDevMode(const std::string& device, DEVMODE& mode)
    {
        (void)device, (void)mode;
        return false;
    }
    // The most copies the printer makes itself, 0 when it does not say.
    virtual int MaxCopies(const std::string& /*device*/) { return 0; }
    // The desktop's printers changed: the next questions ask again.
    virtual void Refresh() {}
    // A device context for the environment's printer and settings; null when it cannot be made.
    virtual std::unique_ptr<IPrinterDevice> CreateDevice(const CPrintEnvironment& /*environment*/) { return nullptr; }
};

// The installed printer system (by default one without printers); installing answers the
// previous one, null puts the default back.
IPrinterSystem& ThePrinterSystem();
IPrinterSystem* InstallPrinterSystem(IPrinterSystem* system);
