/*
 * Runs a print job from printer choice to spooling, and lays out the same pages without output for
 * measuring or preview. StartJob or StartMeasure opens the device, places the body inside the
 * margins and divides it into cells; the caller then draws at x, y and asks EnsureSpace or NewPage
 * for room, until EndJob or Abort lets the device go. left, top, right and bottom bound the
 * current cell in device pixels, while the m_body copies keep the whole body so that each new page
 * can start from it. Each way out goes through Release, which also undoes the housekeeping pause.
 * The environment is shared state: preparing a job writes copy counts and column measures back
 * into it.
 */
#include "printing/PrintJob.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/Housekeeping.h"
#include "document/DocCmd.h"
#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/Messages.h"
#include "printing/PageHeader.h"
#include "printing/PrintHost.h"
#include "printing/PrintEnvironments.h"

namespace {

int Trunc(int dpi, float inches) { return InchesToDevice(dpi, inches); }
// A tenth of an inch.
int Tenth(int dpi) { return static_cast<int>(dpi * 0.1); }

void Stop(const std::string& text) { SafeMessageBox(text, Msg::Ok | Msg::IconStop); }

constexpr const char* kSettingsChanged =
    "Unable to print due to change of settings.\nChoose Printer button in Print dialog box to update printer "
    "settings.";
constexpr const char* kGutterMessage =
    "Set the gutter and number of columns so that the useful space is not less than 0.5\" wide";

} // namespace

// Built on first use and the same object ever after, so what is put in its slots reaches each job
// in the program.
CPrintHost& PrintHost()
{
    static CPrintHost host;
    return host;
}

CPrintJob::CPrintJob(CPrintEnvironment* environment)
{
    // One of the sixteen becomes current; a job may also print with an environment of its own.
    if (SlotOfEnvironment(environment) >= 0)
        SetCurrentEnvironment(environment);
    // A null argument falls back to the current environment, and when there is none to a blank one
    // the job owns, so m_environment is not null after construction.
    m_environment = environment ? environment : GetCurrentEnvironment();
    if (!m_environment) {
        m_ownEnvironment = std::make_unique<CPrintEnvironment>();
        m_environment = m_ownEnvironment.get();
    }
}

CPrintJob::~CPrintJob()
{
    // A job dropped before EndJob gives up its device without EndDoc, and the housekeeping pause
    // it raised is lowered here too.
    if (m_device)
        Release(false);
    // The dialog was made with a reference to this job, so it is destroyed while the members are
    // still intact.
    m_dialog.reset();
}

// Without an open device callers get the idle context, so they can use the reference without a
// check.
IDrawContext& CPrintJob::GetDC() { return m_device ? m_device->DC() : m_idle; }

wxDC* CPrintJob::GetWxDC() { return m_device ? m_device->WxDC() : nullptr; }

// Gives the unprintable strip on each side of the sheet in pixels. A sheet 5100 wide with a
// printable width of 4900 starting at offset 100 gives left 100 and right 5100 - 100 - 4900 = 100.
void CPrintJob::GetPrinterOffsets(const CPrinterMetrics& m, int& left, int& right, int& top, int& bottom)
{
    int physicalWidth = m.physicalWidth;
    int physicalHeight = m.physicalHeight;
    int offsetX = m.offsetX;
    int offsetY = m.offsetY;
    // A device that reports no physical sheet is treated as printable to its edges, which makes
    // all four strips 0.
    if (physicalWidth <= 0 || physicalHeight <= 0) {
        physicalWidth = m.horzRes;
        physicalHeight = m.vertRes;
        offsetX = offsetY = 0;
    }
    left = offsetX;
    top = offsetY;
    right = physicalWidth - offsetX - m.horzRes;
    bottom = physicalHeight - offsetY - m.vertRes;
}

// Turns the environment's margins, in inches from the paper edge, into pixels from the edge of the
// printable area, which is where the device's coordinates start. At 600 dpi a 0.5 inch margin is
// 300 pixels; with an unprintable strip of 100 the result is 200. It returns false when the
// margins fall in the strips or leave too little room; margins is filled in even then.
bool CPrintJob::MarginsFor(const CPrinterMetrics& m, RECT& margins, bool showMessages) const
{
    const CPrintEnvironment& e = *m_environment;
    int unLeft, unRight, unTop, unBottom;
    GetPrinterOffsets(m, unLeft, unRight, unTop, unBottom);
    margins.left = Trunc(m.dpiX, e.leftMargin) - unLeft;
    margins.top = Trunc(m.dpiY, e.topMargin) - unTop;
    margins.right = Trunc(m.dpiX, e.rightMargin) - unRight;
    margins.bottom = Trunc(m.dpiY, e.bottomMargin) - unBottom;
    // A negative value means that the margin is narrower than the strip the printer cannot reach.
    // Zero is accepted: the body then starts exactly at the printable edge.
    if (margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0) {
        if (showMessages) {
            const bool metric = IsMetricDisplay();
            const double factor = metric ? 2.54 : 1.0;
            const char* unit = metric ? "cm" : "\"";
            // Strips go back to inches, or to centimetres through 2.54, for the message; a dpi of
            // 0 shows 0.0 instead of dividing by it.
            auto strip = [&](int pixels, int dpi) { return dpi > 0 ? pixels * factor / dpi : 0.0; };
            char text[600];
            std::snprintf(text, sizeof text,
                          "Current printer cannot print outside these margins: \nLeft:   %5.2f %s\nRight:  %5.2f "
                          "%s\nTop:    %5.2f %s\nBottom: %5.2f %s\nPlease, set margins slightly larger than "
                          "specified using the Layout button in Print Dialog Box.",
                          strip(unLeft, m.dpiX), unit, strip(unRight, m.dpiX), unit, strip(unTop, m.dpiY), unit,
                          strip(unBottom, m.dpiY), unit);
            Stop(text);
        }
        return false;
    }
    if (m.horzRes < margins.left + margins.right) {
        if (showMessages)
            Stop("The sum of left and right margins is larger than the page width.\nSet the correct margins using "
                 "Layout button in Print dialog box.");
        return false;
    }
    if (m.vertRes < margins.top + margins.bottom) {
        if (showMessages)
            Stop("The sum of top and bottom margins is larger than the page height.\nSet the correct margins using "
                 "Layout button in Print dialog box.");
        return false;
    }
    // The body must keep at least one inch across and half an inch down: 600 by 300 pixels at 600
    // dpi.
    if (m.horzRes - margins.left - margins.right >= m.dpiX && m.vertRes - margins.top - margins.bottom >= m.dpiY / 2)
        return true;
    if (showMessages)
        Stop("Set the margins so that the useful space is not less than 1 inch width and 0.5 inch height.");
    return false;
}

// Sets both the current cell and the kept body bounds to the area inside the margins. On failure
// the device has been released, so the caller must return at once and not touch it or its metrics.
bool CPrintJob::PlaceBody(const CPrinterMetrics& m, bool showMessages, RECT& margins)
{
    if (!MarginsFor(m, margins, showMessages)) {
        Release(false);
        return false;
    }
    left = m_bodyLeft = margins.left;
    top = m_bodyTop = margins.top;
    right = m_bodyRight = m.horzRes - margins.right;
    bottom = m_bodyBottom = m.vertRes - margins.bottom;
    return true;
}

// Can be asked before a job starts: it then opens a device just for this call, and m_device stays
// empty. False also covers the case of no printer.
bool CPrintJob::ComputeMargins(RECT& margins, bool showMessages)
{
    if (m_device)
        return MarginsFor(m_device->Metrics(), margins, showMessages);
    EnsurePrinter(*m_environment);
    std::unique_ptr<IPrinterDevice> device = CreatePrinterContext(*m_environment);
    return device && MarginsFor(device->Metrics(), margins, showMessages);
}

// Returns 1 with m_device open, or 2 when there is nothing to print on or the work is already
// done. With a dialog, a device that fails to open brings the dialog back until the user cancels;
// the dialog object is kept between rounds.
int CPrintJob::PreparePrinter(bool showDialog)
{
    for (int attempt = 0;; ++attempt) {
        if (showDialog && !m_dialog)
            m_dialog = PrintHost().printDialog.Get().NewPrintDialog(*this);
        if (showDialog && m_dialog) {
            if (m_dialog->DoModal() != Msg::IdOk) {
                // Cancelling also clears the report picked in the dialog, otherwise the next job
                // would run it.
                ThePrintReportChoice() = CReportChoice();
                return 2;
            }
            // The dialog may have chosen another environment.
            if (CPrintEnvironment* current = GetCurrentEnvironment())
                m_environment = current;
            // A report to the Selector or the clipboard runs without a printer.
            const CReportChoice choice = ThePrintReportChoice();
            if (choice.print && PrintHost().reports.Get().ReportDestination(choice.index) != 1) {
                // Cleared before the report runs, working from the local copy, so a job started by
                // the report does not find the choice still set and run it again.
                ThePrintReportChoice() = CReportChoice();
                PrintHost().reports.Get().RunReport(choice, *this);
                return 2;
            }
        }
        CPrintEnvironment& e = *m_environment;
        EnsurePrinter(e);
        if (!e.devMode || e.driverName.empty())
            return 2;
        DEVMODE& mode = *e.devMode;
        // Decides who repeats the copies: a count left in e.copies is for the caller, and 1 means
        // the driver does it. Three copies with maxCopies 99 in a plain layout put 3 in dmCopies
        // and set e.copies to 1; with maxCopies 1, or with labels or shared pages, e.copies stays
        // 3 and the driver is told nothing.
        if (e.copies < 2) {
            e.copies = 1;
            mode.dmFields &= ~DM_COPIES;
        } else if ((e.multipleItemsPerPage && e.layoutType != PRINT_LAYOUT_LABELS) ||
                   e.layoutType == PRINT_LAYOUT_LABELS || e.maxCopies < e.copies) {
            // The caller prints the whole job that many times.
            mode.dmFields &= ~DM_COPIES;
        } else {
            mode.dmCopies = static_cast<SHORT>(e.copies);
            mode.dmFields |= DM_COPIES;
            e.copies = 1;
        }
        m_device = ThePrinterSystem().CreateDevice(e);
        // The count was needed only while the device was being created; resetting it keeps it out
        // of the stored device mode.
        mode.dmCopies = 1;
        if (m_device)
            return 1;
        Stop(kSettingsChanged);
        // Without a dialog nothing changes between attempts: one retry, then nothing is printed.
        if ((!showDialog || !m_dialog) && attempt >= 1)
            return 2;
    }
}

// Narrows left, top, right and bottom from the whole body to the first cell for labels and
// columns; other layouts keep the body as their one cell. It must run after the header has taken
// its space, because the column height comes from bottom - top.
bool CPrintJob::SetUpCells(bool showMessages)
{
    CPrintEnvironment& e = *m_environment;
    const CPrinterMetrics& m = m_device->Metrics();
    // Columns are handled as labels one row deep, with measures worked out here and stored in the
    // environment. A body 7.5 inches wide with 2 columns and a 0.5 inch gutter gives (7.5 - 0.5) /
    // 2 = 3.5 inches per column and a horizontal pitch of 4.0. Labels use their stored measures as
    // they are.
    if (e.layoutType == PRINT_LAYOUT_COLUMNS) {
        e.down = 1;
        e.verticalPitch = e.labelHeight = static_cast<float>(static_cast<double>(bottom - top) / m.dpiY);
        const double width =
            (static_cast<double>(right - left) / m.dpiX - (e.across - 1) * static_cast<double>(e.gutter)) /
            std::max(1, e.across);
        if (width < 0.5) {
            Release(false);
            if (showMessages)
                Stop(kGutterMessage);
            return false;
        }
        e.labelWidth = static_cast<float>(width);
        e.horizontalPitch = e.gutter + e.labelWidth;
    }
    if (e.layoutType == PRINT_LAYOUT_LABELS || e.layoutType == PRINT_LAYOUT_COLUMNS) {
        right = left + Trunc(m.dpiX, e.labelWidth);
        bottom = top + Trunc(m.dpiY, e.labelHeight);
        m_column = m_row = 0;
    }
    return true;
}

// Scales the default screen font to the device so that it keeps its physical size: a height of -13
// at 96 dpi becomes -81 at 600 dpi. Needs the open device, since the resolution is read from its
// context.
void CPrintJob::MakeBodyFont()
{
    IDrawContext& dc = GetDC();
    m_bodyFont = theDefaultFont;
    m_bodyFont.lfHeight = MulDiv(theDefaultFont.lfHeight, dc.PixelsPerInchY(), ScreenPixelsPerInchY());
    m_bodyFont.lfWidth = MulDiv(theDefaultFont.lfWidth, dc.PixelsPerInchX(), ScreenPixelsPerInchX());
    m_bodyFont.lfOutPrecision = 0;
    m_bodyFont.lfClipPrecision = 0;
    m_bodyFont.lfQuality = 0;
    m_bodyFont.lfCharSet = 1; // the default character set
    m_bodyFontMade = true;
}

// One choice shared by the whole program and returned by reference; assigning an empty
// CReportChoice to it is how it is cleared.
CReportChoice& ThePrintReportChoice()
{
    static CReportChoice choice;
    return choice;
}

// Returns true with the first page open, the body font selected and x, y at the first cell. False
// means the caller must not print: the user cancelled, a step failed, or a report has already used
// the job.
bool CPrintJob::StartJob(const char* title, bool showDialog, bool preview)
{
    m_pageCount = 0;
    m_measuring = false;
    // Pages kept from an earlier preview are dropped here, before a new device is opened.
    m_keptDevice.reset();
    if (PreparePrinter(showDialog) == 2)
        return false;
    m_previewing = preview;
    const CPrinterMetrics& m = m_device->Metrics();
    const CPageHeaderSettings& header = ThePageHeader();
    m_headerOn = header.printPageHeader == 1;
    if (m_headerOn) {
        m_headerFont = header.font;
        m_headerFont.lfHeight = MulDiv(header.fontSize, m.dpiX, ScreenPixelsPerInchX());
        m_headerFontMade = true;
    }
    RECT margins;
    if (!PlaceBody(m, true, margins))
        return false;
    if (m_headerOn) {
        IDrawContext& dc = GetDC();
        dc.SelectFont(m_headerFont);
        const int h = dc.ReadTextMetrics().tmHeight;
        // The header needs its text height plus a tenth of an inch to the paper's printable edge.
        // With h = 100 at 600 dpi that is 160 pixels: a top margin of 120 moves the body down to
        // 160, while one of 300 already holds the header and stays. The kept body bound moves as
        // well, so later pages leave the same room.
        const int t = Tenth(m.dpiY);
        if (header.onTop) {
            if (margins.top <= h + t)
                top = m_bodyTop = h + t;
        } else if (margins.bottom <= h + t) {
            bottom = m_bodyBottom = m.vertRes - h - t;
        }
    }
    if (!SetUpCells(true))
        return false;
    m_pageCount = 1;
    // Starting exactly at the corner marks the cell as unused, so the first NewPage or EnsureSpace
    // does not eject an empty page.
    x = left;
    y = top;
    m_documentName = title && *title ? title : "Korvane";
    // Raised together with m_busy, which tells Release that there is one pause to lower; the two
    // must stay paired.
    RaiseHousekeepingPause();
    m_busy = true;
    if (!m_previewing && PrintHost().cancelDialog.IsAnswered()) {
        // The flag may still be set from an earlier job, so it is cleared before the new cancel
        // dialog appears.
        thePrintAbort = false;
        m_cancelDialog = PrintHost().cancelDialog.Get().NewCancelDialog();
    }
    if (m_device->StartDoc(m_documentName) < 0) {
        Release(false);
        if (!m_previewing)
            Stop("The print system could not start the job: there is not enough memory, the printer "
                 "settings are not valid, or the printer is no longer installed.");
        return false;
    }
    const int started = m_device->StartPage();
    if (started < 0) {
        ReportSpoolerResult(started);
        Release(false);
        return false;
    }
    MakeBodyFont();
    GetDC().SelectFont(m_bodyFont);
    if (m_headerOn)
        DrawPageHeader();
    const CReportChoice choice = ThePrintReportChoice();
    if (!choice.print)
        return true;
    // The report prints through this job; a preview pass leaves the choice to the open dialog.
    if (!m_previewing)
        ThePrintReportChoice() = CReportChoice();
    PrintHost().reports.Get().RunReport(choice, *this);
    // Releases the device if the report left it open; when the report has ended the job itself
    // there is nothing more to release.
    Abort();
    return false;
}

// Sets up the same body and cells as a real job but sends nothing to the spooler and draws no
// header. The page count starts at 0 here and at 1 in StartJob, so after measuring it holds the
// number of page breaks.
bool CPrintJob::StartMeasure(bool showMessages)
{
    m_previewing = false;
    m_pageCount = 0;
    m_measuring = true;
    m_headerOn = false;
    EnsurePrinter(*m_environment);
    m_device = CreatePrinterContext(*m_environment);
    if (!m_device)
        return false;
    const CPrinterMetrics& m = m_device->Metrics();
    RECT margins;
    if (!PlaceBody(m, showMessages, margins))
        return false;
    if (!SetUpCells(showMessages))
        return false;
    x = left;
    y = top;
    MakeBodyFont();
    GetDC().SelectFont(m_bodyFont);
    return true;
}

// Moves to the next free cell: down the column first, then to the top of the next column, and only
// then to a new sheet. With 2 across and 3 down, five moves stay on the sheet and the sixth ejects
// it. False means that the job has been aborted or has no device.
bool CPrintJob::NewPage()
{
    if (!m_device)
        return false;
    // An untouched cell is already the new one, so repeated calls do not leave blank labels or
    // pages.
    if (y == top && x == left)
        return true;
    const CPrintEnvironment& e = *m_environment;
    if (e.layoutType == PRINT_LAYOUT_LABELS || e.layoutType == PRINT_LAYOUT_COLUMNS) {
        const int dx = GetDC().PixelsPerInchX();
        const int dy = GetDC().PixelsPerInchY();
        if (m_row < e.down - 1) {
            const int step = Trunc(dy, e.verticalPitch);
            top += step;
            bottom += step;
            ++m_row;
            x = left;
            y = top;
            return true;
        }
        if (m_column < e.across - 1) {
            const int step = Trunc(dx, e.horizontalPitch);
            left += step;
            right += step;
            // Top and bottom are rebuilt from the body because the row steps have moved them; only
            // left and right carry on from the previous column.
            top = m_bodyTop;
            bottom = m_bodyTop + Trunc(dy, e.labelHeight);
            ++m_column;
            m_row = 0;
            x = left;
            y = top;
            return true;
        }
        // The sheet is full, so the bounds return to the first cell before the page is changed.
        // Other layouts never move their bounds and need no reset.
        left = m_bodyLeft;
        top = m_bodyTop;
        right = m_bodyLeft + Trunc(dx, e.labelWidth);
        bottom = m_bodyTop + Trunc(dy, e.labelHeight);
        m_column = m_row = 0;
    }
    // Measuring skips the spooler and just counts. Otherwise the preview's keys are handled before
    // the abort flag is read, so an abort raised meanwhile stops the job at this page.
    if (!m_measuring) {
        if (m_previewing && m_previewWindow)
            m_previewWindow->PumpKeys();
        if (thePrintAbort) {
            Abort();
            return false;
        }
        const int ended = m_device->EndPage();
        if (ended < 0) {
            ReportSpoolerResult(ended);
            Abort();
            return false;
        }
        const int started = m_device->StartPage();
        if (started < 0) {
            ReportSpoolerResult(started);
            Abort();
            return false;
        }
    }
    // Counted before the header is drawn, because the header text is formatted with this number.
    ++m_pageCount;
    if (m_headerOn)
        DrawPageHeader();
    x = left;
    y = top;
    return true;
}

// Called before output to make sure there is room. A continued item, or a new one where items
// share cells, stays while y is above bottom; anything else goes to NewPage, so with one item per
// page each new item starts a fresh one.
bool CPrintJob::EnsureSpace()
{
    if (IsContinuingItem() && y < bottom)
        return true;
    const CPrintEnvironment& e = *m_environment;
    if (y < bottom && e.multipleItemsPerPage && e.layoutType != PRINT_LAYOUT_LABELS)
        return true;
    return NewPage();
}

bool CPrintJob::SharesCells() const
{
    return m_environment->multipleItemsPerPage && m_environment->layoutType != PRINT_LAYOUT_LABELS;
}

// Without a device the resolution stored in the environment is used, raised to at least 1.
int CPrintJob::PrinterDpiY() const
{
    return m_device ? m_device->Metrics().dpiY : std::max(1, m_environment->printerDpiY);
}

// Fills a short item up to the minimum height; used is its height in device pixels. At 600 dpi a
// minimum of 0.5 inch is 300, so an item that used 120 moves y on by 180. Continued parts are not
// padded.
bool CPrintJob::PadItemHeight(int used)
{
    if (SharesCells() && !IsContinuingItem()) {
        const int minimum = Trunc(PrinterDpiY(), m_environment->minItemHeight);
        if (used < minimum)
            y += minimum - used;
    }
    return true;
}

// Adds the gap between items, but none at the top of a cell. At 600 dpi a spacing of 0.25 inch is
// 150 pixels, and a quarter of it is 37 after integer division. Reports false once the user has
// aborted, which measuring ignores.
bool CPrintJob::AdvanceParagraph(bool quarter)
{
    if (SharesCells() && !IsContinuingItem()) {
        if (y == top)
            return true;
        int spacing = Trunc(PrinterDpiY(), m_environment->itemSpacing);
        if (quarter)
            spacing /= 4;
        y += spacing;
    }
    return !(thePrintAbort && !m_measuring);
}

bool CPrintJob::IsPageVisible() const
{
    // A preview keeps every page it lays out, so each one is drawn.
    return true;
}

// Zero and above count as success. Small negative codes such as -1 have the SP_NOTREPORTED bit set
// and so reach the switch; a negative code without it still returns false, but shows no message.
bool CPrintJob::ReportSpoolerResult(int result)
{
    if (result >= 0)
        return true;
    if (result & SP_NOTREPORTED) {
        switch (result | SP_NOTREPORTED) {
        case SP_OUTOFMEMORY:
            Stop("Not enough memory is available for spooling.\nPrint job was terminated.");
            break;
        case SP_OUTOFDISK:
            Stop("Not enough disk space is currently available for spooling.\nPrint job was terminated.");
            break;
        case SP_USERABORT:
            Stop("Print job was ended through the print system.");
            break;
        case SP_ERROR:
            Stop("A general error has occurred during printing.\nPrint job was terminated.\nCheck the status of "
                 "your printer and its print queue.");
            break;
        default:
            break;
        }
    }
    return false;
}

// Finishes the last page and returns whether everything went through. A measuring pass has no page
// to end and is only released.
bool CPrintJob::EndJob()
{
    if (m_previewing && m_previewWindow)
        m_previewWindow->SetPageCount(m_pageCount);
    bool ok = true;
    if (!m_device) {
        m_previewing = false;
        return false;
    }
    if (!m_measuring) {
        if (thePrintAbort) {
            Abort();
            return false;
        }
        // A preview ends its last recorded page; a real job sends its document too.
        ok = ReportSpoolerResult(m_device->EndPage());
        if (ok && !m_previewing)
            ok = ReportSpoolerResult(m_device->EndDoc());
        if (!ok)
            TraceOut("Printing \"%s\" failed\n", m_documentName.c_str());
    }
    // A preview that ended well keeps its device and with it the recorded pages; in other cases
    // the device is destroyed.
    Release(m_previewing && ok);
    return ok;
}

// Ends the job early without ending the page or the document. It may be called again or with no
// device open.
void CPrintJob::Abort()
{
    if (m_previewing && m_previewWindow)
        m_previewWindow->SetPageCount(m_pageCount);
    // A preview keeps the pages laid out so far.
    if (m_device)
        Release(m_previewing);
    m_previewing = false;
}

// The one place where the device is given up. The print dialog is left alone, since it may still
// be open over a preview, and m_previewing is cleared, so callers must read it beforehand if they
// need it.
void CPrintJob::Release(bool keepPreviewPages)
{
    if (m_busy) {
        if (GetHousekeepingPause() > 0)
            LowerHousekeepingPause();
        m_busy = false;
    }
    // The move leaves m_device empty, so the reset below destroys nothing in this case.
    if (keepPreviewPages)
        m_keptDevice = std::move(m_device);
    m_device.reset();
    m_bodyFontMade = false;
    m_cancelDialog.reset();
    m_previewing = false;
}

std::string CPrintJob::FormatPageHeader() const
{
    return ExpandPageHeaderFormat(ThePageHeader().format, m_pageCount, std::time(nullptr));
}

// Draws into the strip between the body and the paper's edge, across the full body width even when
// the page is split into cells. It leaves x and y alone.
void CPrintJob::DrawPageHeader()
{
    if (!m_device)
        return;
    const CPageHeaderSettings& header = ThePageHeader();
    IDrawContext& dc = GetDC();
    dc.SelectFont(m_headerFont);
    const std::string text = FormatPageHeader();
    const int cy = dc.ReadTextMetrics().tmHeight;
    const CPrinterMetrics& m = m_device->Metrics();
    const int t = Tenth(m.dpiY);
    RECT rect{m_bodyLeft, 0, m_bodyRight, 0};
    if (header.onTop) {
        rect.top = t;
        rect.bottom = t + cy;
    } else {
        rect.top = m.vertRes - t - cy;
        rect.bottom = m.vertRes - t;
    }
    // An alignment outside the three is drawn centred.
    unsigned align = DRAW_CENTER;
    if (header.align == PAGE_HEADER_LEFT)
        align = DRAW_LEFT;
    else if (header.align == PAGE_HEADER_RIGHT)
        align = DRAW_RIGHT;
    dc.SetBackgroundTransparent(true);
    const COLORREF colour = dc.GetTextColor();
    dc.SetTextColor(0);
    dc.DrawTextInRect(rect, text, align | DRAW_BOTTOM);
    dc.SetTextColor(colour);
    // Puts the body font back for the caller; the flag guards against selecting it before
    // MakeBodyFont has filled it in.
    if (m_bodyFontMade)
        dc.SelectFont(m_bodyFont);
}

// Scales a screen point to the device and places it relative to the current cell: 96 pixels at 96
// dpi become 600 at 600 dpi, plus left or top. The result therefore changes after NewPage.
POINT CPrintJob::ScreenToDevice(POINT point) const
{
    IDrawContext& dc = const_cast<CPrintJob*>(this)->GetDC();
    return POINT{MulDiv(point.x, dc.PixelsPerInchX(), ScreenPixelsPerInchX()) + left,
                 MulDiv(point.y, dc.PixelsPerInchY(), ScreenPixelsPerInchY()) + top};
}

RECT CPrintJob::ScreenToDevice(const RECT& rect) const
{
    const POINT topLeft = ScreenToDevice(POINT{rect.left, rect.top});
    const POINT bottomRight = ScreenToDevice(POINT{rect.right, rect.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Uses the running job's device when there is one, else a temporary one; when no device can be
// made, metrics is left unchanged.
bool CPrintJob::PaperMetrics(CPrinterMetrics& metrics)
{
    if (m_device) {
        metrics = m_device->Metrics();
        return true;
    }
    EnsurePrinter(*m_environment);
    std::unique_ptr<IPrinterDevice> device = CreatePrinterContext(*m_environment);
    if (!device)
        return false;
    metrics = device->Metrics();
    return true;
}

// The whole sheet in screen pixels, or 0 by 0 without a usable printer: 5100 pixels at 600 dpi are
// 816 on a 96 dpi screen. The printable size stands in where no physical size is reported.
SIZE CPrintJob::GetPageSizeOnScreen()
{
    CPrinterMetrics m;
    if (!PaperMetrics(m) || m.dpiX <= 0 || m.dpiY <= 0)
        return SIZE{0, 0};
    const int width = m.physicalWidth > 0 ? m.physicalWidth : m.horzRes;
    const int height = m.physicalHeight > 0 ? m.physicalHeight : m.vertRes;
    return SIZE{MulDiv(width, ScreenPixelsPerInchX(), m.dpiX), MulDiv(height, ScreenPixelsPerInchY(), m.dpiY)};
}

// Height comes first in the argument list. Both values are left unchanged when the result is
// false.
bool CPrintJob::GetPaperSizeInches(float& height, float& width)
{
    CPrinterMetrics m;
    if (!PaperMetrics(m) || m.dpiX <= 0 || m.dpiY <= 0)
        return false;
    height = static_cast<float>(m.physicalHeight) / static_cast<float>(m.dpiY);
    width = static_cast<float>(m.physicalWidth) / static_cast<float>(m.dpiX);
    return true;
}

void CPrintJob::EnablePrintButton(bool enable)
{
    if (m_dialog)
        m_dialog->EnablePrintButton(enable);
}
