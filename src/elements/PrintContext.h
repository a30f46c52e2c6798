#pragma once
// What every folder that prints sees of printing: the sixteen printing environments (plain data
// kept here), the user's cancel flag, the abstract print job and page cursor that items print
// through, and the printing host that the print engine installs. The print engine itself (the
// environments' printer handling, the job's arithmetic, the devices) lives in printing/; its
// job class is CPrintJob (printing/PrintJob.h).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/DrawContext.h"
#include "foundation/LogFont.h"
#include "platform/Types.h"

class wxDC;
class CPrintContext;

// Layout types of an environment.
enum { PRINT_LAYOUT_NORMAL = 0, PRINT_LAYOUT_LABELS = 1, PRINT_LAYOUT_COLUMNS = 2 };
// What the print command prints (printRange).
enum { PRINT_RANGE_ITEM = 0, PRINT_RANGE_SELECTION = 1, PRINT_RANGE_ITEMS = 2 };

// A named printer configuration: the printer, margins (inches), layout and its cell geometry,
// how items share a page, rendering switches, and the page metrics that the text editor reads.
struct CPrintEnvironment
{
    bool opened = false;          // the printer was opened and the device mode is ready in this run
    std::string devModeText;      // the device mode text read from the settings, not yet applied
    std::string name;
    int printRange = PRINT_RANGE_ITEMS;
    int copies = 1;
    int reserved = 0;             // kept in the settings text only
    float itemSpacing = 1.0f;
    float minItemHeight = 1.0f;
    bool multipleItemsPerPage = false;
    bool resistSplitting = false;
    float bottomMargin = 0.7f;
    float leftMargin = 0.5f;
    float rightMargin = 0.5f;
    float topMargin = 0.6f;
    bool colorsAsBlack = true;
    bool whiteFormBackground = true;
    bool printTextBackground = true;
    bool printCaptions = false;
    bool fitImageToPage = true;
    std::optional<DEVMODE> devMode; // the printer's settings, or none
    std::string deviceName;
    std::string driverName;
    std::string portName;
    std::uint16_t maxCopies = 0;  // 0: the printer does not say
    bool metricsValid = false;
    int wrapWidth = 1;            // screen pixels
    int screenCellWidth = 1;
    int screenCellHeight = 1;
    int screenPageHeight = 1;
    int printerBodyHeight = 1;    // printer pixels
    int printerDpiX = 1;
    int printerDpiY = 1;
    int layoutType = PRINT_LAYOUT_NORMAL;
    float gutter = 0.0f;
    float verticalPitch = 2.0f;
    float horizontalPitch = 2.875f;
    float labelHeight = 1.0f;
    float labelWidth = 2.625f;
    int across = 2;
    int down = 4;

    // The member defaults; name, devModeText and the printer names stay, the device mode goes.
    void SetDefaults();
    // Opens the printer once per run and computes the page metrics (through the printing host);
    // false when printing is unavailable.
    bool EnsurePrinter();
    // Whether the page metrics are known (after EnsurePrinter).
    bool IsPageSizeKnown() const { return metricsValid; }
};

constexpr int kPrintEnvironmentCount = 16;

// The sixteen environments: made once at start-up (printing's CreatePrintEnvironments), freed at
// exit. Until then there are none and the current environment is null.
bool HavePrintEnvironments();
// Makes the storage with member defaults and no names, slot 0 current; a second call is a
// programming error and keeps the first.
void AllocatePrintEnvironments();
void FreePrintEnvironments();
// Slot 0 to 15; null outside that or without storage.
CPrintEnvironment* GetPrintEnvironment(int slot);
CPrintEnvironment* GetCurrentEnvironment();
// The slot of an environment of the storage, -1 for any other.
int SlotOfEnvironment(const CPrintEnvironment* environment);
// The slot of the current environment, 0 when there is none.
int GetCurrentEnvironmentIndex();
// environment must point into the storage; null leaves none current.
void SetCurrentEnvironment(CPrintEnvironment* environment);
void SetCurrentEnvironment(int slot);

// The user's cancel request of the running job.
inline std::atomic<bool>& thePrintAbort = PrintCancelled;

// The preview window while a preview pass runs.
class IPrintPreviewWindow
{
public:
    virtual ~IPrintPreviewWindow() = default;
    // The pass ended with this many pages.
    virtual void SetPageCount(int pages) = 0;
    // Handles the window's pending key presses (Esc sets thePrintAbort).
    virtual void PumpKeys() {}
};

// The print job and page cursor. All lengths are printer device units relative to the printable
// area. Calling order: StartJob (or StartMeasure), then for each item EnsureSpace, drawing
// through GetDC at (x, y) moving y, PadItemHeight, AdvanceParagraph, NewPage where a break is
// needed; EndJob, or Abort after a failure.
class CPrintContext
{
public:
    virtual ~CPrintContext() = default;

    // The current cell: the page body, the current column or label.
    int left = 0, top = 0, right = 0, bottom = 0;
    // The cursor.
    int x = 0, y = 0;

    // A real job (preview false) or a preview pass that keeps every page for the preview window.
    // showDialog runs the print dialog first. True when items may now be printed.
    virtual bool StartJob(const char* title, bool showDialog, bool preview = false) = 0;
    // The printer's metrics only: no pages, no dialog.
    virtual bool StartMeasure(bool showMessages) = 0;
    // The next cell or page; never an empty one. False when cancelled or the printer failed:
    // the context is then released.
    virtual bool NewPage() = 0;
    // Room for the next item: stays in the cell when items share it and y is above its bottom.
    virtual bool EnsureSpace() = 0;
    // Lengthens the item's space to the environment's minimum item height; true.
    virtual bool PadItemHeight(int used) = 0;
    // The item spacing below an item (a quarter with the flag); false when cancelled.
    virtual bool AdvanceParagraph(bool quarter) = 0;
    // Ends the job (or pass) and releases it. False when the output failed (a message was shown).
    virtual bool EndJob() = 0;
    // Releases a job that failed or was cancelled.
    virtual void Abort() = 0;

    // What item code draws through while a job is open.
    virtual IDrawContext& GetDC() = 0;
    // The wx context behind GetDC for window-side drawing code, null when there is none (a
    // measuring pass, a test's recording context). Drawing through it or GetDC lands alike.
    virtual wxDC* GetWxDC() { return nullptr; }
    // False while a page is drawn that nobody will see; costly drawing may be skipped.
    virtual bool IsPageVisible() const = 0;

    virtual int GetPageCount() const = 0;
    virtual int GetShownPage() const = 0;
    virtual void SetShownPage(int page) = 0;
    virtual bool IsPreview() const = 0;
    virtual bool IsMeasuring() const = 0;
    virtual void SetPreviewWindow(IPrintPreviewWindow*) {}

    // The page body (the printable area less margins and the page-header reservation).
    virtual RECT GetBodyRect() const = 0;
    // The default note font scaled to the target device; valid while a job is open.
    virtual const LOGFONT& GetBodyFont() const = 0;
    // The environment the job prints with.
    virtual CPrintEnvironment& GetEnvironment() = 0;

    // Screen pixels to target units: each axis scaled by target over screen pixels per inch,
    // plus the cell's left and top.
    virtual POINT ScreenToDevice(POINT point) const = 0;
    virtual RECT ScreenToDevice(const RECT& rect) const = 0;
    // The paper in screen pixels and in inches.
    virtual SIZE GetPageSizeOnScreen() = 0;
    virtual bool GetPaperSizeInches(float& height, float& width) = 0;
    // The four margins in device units from the printable area; false when the environment's
    // margins do not fit the printer (with messages, the user is told why).
    virtual bool ComputeMargins(RECT& margins, bool showMessages) = 0;
    virtual void EnablePrintButton(bool) {}

    // While an item prints parts of itself as items of their own (a collapsed topic's summary),
    // those parts continue its flow: no heading, page jump, padding or spacing of their own, and
    // EnsureSpace breaks only at the cell's bottom.
    bool IsContinuingItem() const { return m_continuing > 0; }

private:
    friend class CItemContinuation;
    int m_continuing = 0;
};

// The span in which the items printed continue the one that opened it (see IsContinuingItem).
class CItemContinuation
{
public:
    explicit CItemContinuation(CPrintContext& context) : m_context(context) { ++m_context.m_continuing; }
    ~CItemContinuation() { --m_context.m_continuing; }
    CItemContinuation(const CItemContinuation&) = delete;
    CItemContinuation& operator=(const CItemContinuation&) = delete;

private:
    CPrintContext& m_context;
};

class CSettingsIniFile;

// What lower folders ask of printing. Every method is a MAY; by default printing is unavailable.
class IPrintingHost
{
public:
    virtual ~IPrintingHost() = default;

    // MAY: makes the sixteen environments at start-up; by default the storage with member
    // defaults (AllocatePrintEnvironments).
    virtual void CreatePrintEnvironments() { AllocatePrintEnvironments(); }
    // MAY: frees them at exit; by default FreePrintEnvironments.
    virtual void DeletePrintEnvironments() { FreePrintEnvironments(); }
    // MAY: reads or writes the section "Printer Environments" (environments and page header);
    // by default the section is selected and left as it is.
    virtual void ExchangePrintSettings(CSettingsIniFile& file);

    // MAY: a print job over the environment (null: the current one); by default none (null:
    // printing unavailable).
    virtual std::unique_ptr<CPrintContext> NewPrintContext(CPrintEnvironment* /*environment*/) { return nullptr; }
    // MAY: whether the system has a default printer (any printer, or printing to a file); by
    // default none (false).
    virtual bool HasDefaultPrinter() { return false; }
    // MAY: opens the environment's printer and computes its page metrics; by default there is no
    // printer (false, the environment unchanged).
    virtual bool EnsurePrinter(CPrintEnvironment& /*environment*/) { return false; }
    // MAY: the current environment reads its printer's defaults again (the desktop's settings
    // changed); by default nothing to read.
    virtual void ReReadPrinter() {}
    // MAY: the font captions print in; by default Arial 10 points bold at the given resolution.
    virtual LOGFONT GetCaptionPrintFont(int pixelsPerInchY);
    // MAY: whether items print their captions; by default the current environment's switch
    // (off without environments).
    virtual bool PrintCaptions();
    // MAY: whether coloured text prints as solid black; by default the current environment's
    // switch (on without environments).
    virtual bool PrintColorsAsBlack();
    // MAY: whether text backgrounds print; by default the current environment's switch.
    virtual bool PrintTextBackground();
    // MAY: whether notes print with the screen's line breaks; by default not.
    virtual bool PrintWithScreenLineBreaks() { return false; }
    // MAY: the hint line of the print dialog (what will be printed); by default it is not shown.
    virtual void SetPrintDialogHint(const std::string& /*text*/) {}
    // MAY: whether a print preview window is open; by default none.
    virtual bool IsPreviewOpen() { return false; }
    // MAY: gives the open preview window the focus; by default there is none.
    virtual void ActivatePreview() {}
};

// The slot is ElementsHost().printing (elements/ElementsHost.h).
