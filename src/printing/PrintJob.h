#pragma once
// The print engine's job: CPrintContext's arithmetic (margins, cells of labels and columns, pages,
// spacing) over a printer device, the page header, the spooler results, the cancel dialog.

#include <functional>
#include <memory>
#include <string>

#include "elements/PrintContext.h"
#include "printing/PrinterDevice.h"

class CPrintJob;

// The print dialog's report choice: set while the dialog reads its controls with "Print Re&port"
// ticked, used by the job it starts or previews, cleared when that job has run it.
struct CReportChoice {
    bool print = false;
    bool join = false;  // "As &Single Note"
    bool plain = false; // the report's font in place of the source's
    int index = 0;
};
CReportChoice& ThePrintReportChoice();

// The print dialog of a job (the program's own dialog, made by PrintHost().printDialog).
class IPrintDialog
{
public:
    virtual ~IPrintDialog() = default;
    // Runs modally; Msg::IdOk prints, anything else prints nothing.
    virtual int DoModal() = 0;
    virtual void EnablePrintButton(bool /*enable*/) {}
};

// The modeless "printing..." dialog of a real job, made by PrintHost().cancelDialog.
class ICancelDialog
{
public:
    virtual ~ICancelDialog() = default;
};

class CPrintJob : public CPrintContext
{
public:
    // environment null: the current one; one of the sixteen becomes current.
    explicit CPrintJob(CPrintEnvironment* environment = nullptr);
    ~CPrintJob() override;

    bool StartJob(const char* title, bool showDialog, bool preview = false) override;
    bool StartMeasure(bool showMessages) override;
    bool NewPage() override;
    bool EnsureSpace() override;
    bool PadItemHeight(int used) override;
    bool AdvanceParagraph(bool quarter) override;
    bool EndJob() override;
    void Abort() override;

    IDrawContext& GetDC() override;
    wxDC* GetWxDC() override;
    bool IsPageVisible() const override;
    int GetPageCount() const override { return m_pageCount; }
    int GetShownPage() const override { return m_shownPage; }
    void SetShownPage(int page) override { m_shownPage = page; }
    bool IsPreview() const override { return m_previewing; }
    bool IsMeasuring() const override { return m_measuring; }
    void SetPreviewWindow(IPrintPreviewWindow* window) override { m_previewWindow = window; }

    RECT GetBodyRect() const override { return RECT{m_bodyLeft, m_bodyTop, m_bodyRight, m_bodyBottom}; }
    const LOGFONT& GetBodyFont() const override { return m_bodyFont; }
    CPrintEnvironment& GetEnvironment() override { return *m_environment; }

    POINT ScreenToDevice(POINT point) const override;
    RECT ScreenToDevice(const RECT& rect) const override;
    SIZE GetPageSizeOnScreen() override;
    bool GetPaperSizeInches(float& height, float& width) override;
    bool ComputeMargins(RECT& margins, bool showMessages) override;
    void EnablePrintButton(bool enable) override;

    // 1 when the printer context exists, 2 when nothing is to be printed.
    int PreparePrinter(bool showDialog);
    // The current cell's column and row in label and column layouts.
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    // The unprintable strips of the paper.
    static void GetPrinterOffsets(const CPrinterMetrics& metrics, int& left, int& right, int& top, int& bottom);
    std::string FormatPageHeader() const;
    void DrawPageHeader();

    // The document name of the running job.
    const std::string& GetDocumentName() const { return m_documentName; }
    // After a preview pass (ended or aborted): its pages, for the preview window to show.
    std::unique_ptr<IPrinterDevice> TakeDevice() { return std::move(m_keptDevice); }
    // The print dialog, made when a job first asks for it (null before, or without a factory).
    IPrintDialog* GetPrintDialog() { return m_dialog.get(); }

private:
    void Release(bool keepPreviewPages);
    bool MarginsFor(const CPrinterMetrics& metrics, RECT& margins, bool showMessages) const;
    // The body inside the printer's margins (in margins), the position at its top left; false, with
    // the job released, when MarginsFor refuses them.
    bool PlaceBody(const CPrinterMetrics& metrics, bool showMessages, RECT& margins);
    bool SetUpCells(bool showMessages);
    void MakeBodyFont();
    bool SharesCells() const;
    int PrinterDpiY() const;
    // True for success; a failure not yet reported is shown.
    bool ReportSpoolerResult(int result);
    // The open printer's metrics, or those of a printer context made for the asking.
    bool PaperMetrics(CPrinterMetrics& metrics);

    CPrintEnvironment* m_environment;
    std::unique_ptr<CPrintEnvironment> m_ownEnvironment; // without any environments
    std::string m_documentName;
    int m_bodyBottom = 0, m_bodyRight = 0, m_bodyTop = 0, m_bodyLeft = 0;
    LOGFONT m_bodyFont{};
    IPrintPreviewWindow* m_previewWindow = nullptr;
    std::unique_ptr<IPrinterDevice> m_device;
    std::unique_ptr<IPrinterDevice> m_keptDevice;
    bool m_previewing = false;
    std::unique_ptr<IPrintDialog> m_dialog;
    int m_pageCount = 0;
    int m_shownPage = 1;
    int m_column = 0, m_row = 0;
    bool m_measuring = true;
    bool m_bodyFontMade = false;
    LOGFONT m_headerFont{};
    bool m_headerFontMade = false;
    bool m_headerOn = false;
    bool m_busy = false;
    std::unique_ptr<ICancelDialog> m_cancelDialog;
    // What GetDC answers while no printer is open.
    CRecordingDrawContext m_idle;
};
