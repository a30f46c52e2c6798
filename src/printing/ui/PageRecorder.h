#pragma once
// The printer device on this desktop: every page is recorded at the printer's resolution (a
// cairo recording surface behind a wxGCDC, one unit a printer pixel) and replayed afterwards,
// page by page, into the print system, a preview or a PDF file.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>

#include "printing/PrinterDevice.h"
#include "views/ui/WxDrawContext.h"

class CPageRecorder : public IPrinterDevice
{
public:
    // What EndDoc does with the pages (a spooler result); none: nothing, as for a preview. A
    // recorder with an output lets the windows run between pages, so that a job can be cancelled.
    using Output = std::function<int(const CPageRecorder& pages)>;
    explicit CPageRecorder(const CPrinterMetrics& metrics, Output output = nullptr);
    ~CPageRecorder() override;
    CPageRecorder(const CPageRecorder&) = delete;
    CPageRecorder& operator=(const CPageRecorder&) = delete;

    const CPrinterMetrics& Metrics() const override { return m_metrics; }
    IDrawContext& DC() override;
    wxDC* WxDC() override;
    int StartDoc(const std::string& documentName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int GetPageCount() const override { return static_cast<int>(m_pages.size()); }

    const std::string& GetDocumentName() const { return m_documentName; }
    // Draws page index (0-based) with the printable area's top left at the target's origin, one
    // printer pixel to scale units of the target. False for a page that does not exist.
    bool ReplayPage(int index, cairo_t* target, double scale) const;
    // The same into a wx context that draws with cairo (a window's, a bitmap's wxGCDC).
    bool ReplayPage(int index, wxDC& dc, double scale) const;
    // All pages (copies times) into a PDF file of the physical page size, the printable area at
    // its offsets; false when the file cannot be written.
    bool WritePdf(const std::string& path, int copies = 1) const;

private:
    struct Target;
    IDrawContext& DCBetweenPages();
    CPrinterMetrics m_metrics;
    Output m_output;
    std::string m_documentName;
    std::vector<cairo_surface_t*> m_pages;
    std::unique_ptr<Target> m_page;    // the page being recorded
    std::unique_ptr<Target> m_measure; // before the first page and between pages
};
