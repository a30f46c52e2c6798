#pragma once
// The printer device on this desktop: every page is recorded at the printer's resolution (a
// cairo recording surface behind a wxGCDC) and replayed afterwards, page by page, into the
// print system's context (CRecordedPrintout), a preview or a PDF file.

#include <memory>
#include <string>
#include <vector>

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/print.h>

#include "printing/PrinterDevice.h"
#include "views/ui/WxDrawContext.h"

class CPageRecorder : public IPrinterDevice
{
public:
    // landscape: the printable area is already turned (metrics as the page lies).
    explicit CPageRecorder(const CPrinterMetrics& metrics);
    ~CPageRecorder() override;

    const CPrinterMetrics& Metrics() const override { return m_metrics; }
    IDrawContext& DC() override;
    wxDC* WxDC() override;
    int StartDoc(const std::string& documentName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int GetPageCount() const override { return static_cast<int>(m_pages.size()); }

    const std::string& GetDocumentName() const { return m_documentName; }
    // Draws page index (0-based) with the printable area's top left at the context's origin,
    // one device unit to scale units of the target.
    bool ReplayPage(int index, cairo_t* target, double scale) const;
    bool ReplayPage(int index, wxDC& dc, double scale) const;
    // All pages into a PDF file of the printer's physical page size; false when it cannot be
    // written.
    bool WritePdf(const std::string& path) const;

private:
    void EndRecording();

    CPrinterMetrics m_metrics;
    std::string m_documentName;
    std::vector<cairo_surface_t*> m_pages;
    cairo_surface_t* m_current = nullptr;
    std::unique_ptr<wxGCDC> m_gcdc;
    std::unique_ptr<CWxDrawContext> m_draw;
    // Before the first page and between pages: a context for measuring only.
    std::unique_ptr<CRecordingDrawContext> m_measure;
};

// A wxPrintout that replays the recorder's pages into the print system.
class CRecordedPrintout : public wxPrintout
{
public:
    explicit CRecordedPrintout(const CPageRecorder& pages);
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    const CPageRecorder& m_pages;
};
