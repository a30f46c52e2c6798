/*
 * Records each page as cairo drawing operations and plays them back later at whatever size the
 * reader needs. StartPage opens a target, EndPage finishes it and puts its surface at the end of
 * the page list, and EndDoc hands the whole recorder to the output, if there is one. A second
 * target, made on first use, serves drawing and measuring between pages and carries the selected
 * state from one page to the next. The page list owns its surfaces until the destructor frees
 * them.
 */
#include "printing/ui/PageRecorder.h"

#include <cairo-pdf.h>
#include <wx/graphics.h>

#include "foundation/ui/WindowUtilWx.h"

namespace {

// The page's context: a graphics context made from a cairo context knows no size, so wxGCDC's
// own clip reset would clip everything away; the clip is set on the graphics context instead.
class CPageDrawContext : public CWxDrawContext
{
public:
    CPageDrawContext(wxGCDC* dc, wxSize ppi) : CWxDrawContext(dc, true, ppi), m_gc(dc->GetGraphicsContext()) {}
    void SetClipRect(const RECT* rect) override
    {
        // Clip narrows the clip already in force, so the reset comes first: a new rectangle
        // replaces the old one, and null leaves the page unclipped.
        m_gc->ResetClip();
        if (rect)
            m_gc->Clip(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    }

private:
    // Borrowed from the wxGCDC, which owns it, so this context must go before the wxGCDC does.
    wxGraphicsContext* m_gc;
};

} // namespace

// A recording surface with a wxGCDC drawing into it and the drawing context over that.
struct CPageRecorder::Target
{
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<wxGCDC> dc;
    std::unique_ptr<CWxDrawContext> draw;

    Target(const CPrinterMetrics& m)
    {
        const cairo_rectangle_t extents{0, 0, static_cast<double>(std::max(1, m.horzRes)),
                                        static_cast<double>(std::max(1, m.vertRes))};
        surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        cr = cairo_create(surface);
        wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        dc = std::make_unique<wxGCDC>(gc);
        draw = std::make_unique<CPageDrawContext>(dc.get(), wxSize(m.dpiX, m.dpiY));
    }
    ~Target()
    {
        // The order runs from the outside in: draw points at dc, and dc draws through cr onto
        // surface.
        draw.reset();
        dc.reset();
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
    }
    // Ends drawing and hands the surface over.
    cairo_surface_t* Finish()
    {
        // The drawing contexts go before the flush, so that nothing they still hold is missing
        // from the surface. Clearing cr and surface keeps the destructor from releasing them
        // again; the caller now owns the result.
        draw.reset();
        dc.reset();
        cairo_destroy(cr);
        cr = nullptr;
        cairo_surface_flush(surface);
        cairo_surface_t* done = surface;
        surface = nullptr;
        return done;
    }
};

CPageRecorder::CPageRecorder(const CPrinterMetrics& metrics, Output output)
    : m_metrics(metrics), m_output(std::move(output))
{
}

CPageRecorder::~CPageRecorder()
{
    m_page.reset();
    m_measure.reset();
    for (cairo_surface_t* page : m_pages)
        cairo_surface_destroy(page);
}

// The reference holds only until the page starts or ends; after that, callers must ask again.
IDrawContext& CPageRecorder::DC() { return m_page ? *m_page->draw : DCBetweenPages(); }

IDrawContext& CPageRecorder::DCBetweenPages()
{
    if (!m_measure)
        m_measure = std::make_unique<Target>(m_metrics);
    return *m_measure->draw;
}

wxDC* CPageRecorder::WxDC()
{
    if (m_page)
        return m_page->dc.get();
    DCBetweenPages();
    return m_measure->dc.get();
}

int CPageRecorder::StartDoc(const std::string& documentName)
{
    m_documentName = documentName;
    return 1;
}

int CPageRecorder::StartPage()
{
    if (m_page)
        EndPage();
    m_page = std::make_unique<Target>(m_metrics);
    if (cairo_status(m_page->cr) != CAIRO_STATUS_SUCCESS) {
        // Without the failed page, DC() falls back to the target between pages.
        m_page.reset();
        return SP_OUTOFMEMORY;
    }
    // A new page keeps what was selected, as one printer context does from page to page.
    m_page->draw->TakeStateOf(static_cast<CWxDrawContext&>(DCBetweenPages()));
    return 1;
}

int CPageRecorder::EndPage()
{
    if (!m_page)
        return 1;
    // The state is taken before Finish, which destroys the page's drawing context.
    static_cast<CWxDrawContext&>(DCBetweenPages()).TakeStateOf(*m_page->draw);
    m_pages.push_back(m_page->Finish());
    m_page.reset();
    // The page is already in the list when the job is cancelled here, so it still counts in
    // GetPageCount.
    if (m_output && !PrintAbortProc(nullptr, 0))
        return SP_APPABORT;
    return cairo_surface_status(m_pages.back()) == CAIRO_STATUS_SUCCESS ? 1 : SP_OUTOFMEMORY;
}

int CPageRecorder::EndDoc()
{
    if (m_page)
        EndPage();
    return m_output ? m_output(*this) : 1;
}

bool CPageRecorder::ReplayPage(int index, cairo_t* target, double scale) const
{
    if (!target || index < 0 || index >= GetPageCount())
        return false;
    cairo_save(target);
    cairo_scale(target, scale, scale);
    cairo_set_source_surface(target, m_pages[static_cast<size_t>(index)], 0, 0);
    cairo_paint(target);
    cairo_restore(target);
    return true;
}

bool CPageRecorder::ReplayPage(int index, wxDC& dc, double scale) const
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    // The native context is a cairo_t only under the cairo renderer; the cast below depends on
    // this test.
    if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return false;
    return ReplayPage(index, static_cast<cairo_t*>(gc->GetNativeContext()), scale);
}

bool CPageRecorder::WritePdf(const std::string& path, int copies) const
{
    const CPrinterMetrics& m = m_metrics;
    if (m.dpiX <= 0 || m.dpiY <= 0)
        return false;
    const int physicalWidth = m.physicalWidth > 0 ? m.physicalWidth : m.horzRes;
    const int physicalHeight = m.physicalHeight > 0 ? m.physicalHeight : m.vertRes;
    // One printer pixel in PDF points: at 600 dpi it is 72 / 600 = 0.12, so a sheet 5100 pixels
    // wide becomes 612 points.
    const double points = 72.0 / m.dpiX;
    cairo_surface_t* pdf =
        cairo_pdf_surface_create(path.c_str(), physicalWidth * points, physicalHeight * 72.0 / m.dpiY);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        return false;
    }
    if (!m_documentName.empty())
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, m_documentName.c_str());
    cairo_t* cr = cairo_create(pdf);
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (int page = 0; page < GetPageCount(); ++page) {
            cairo_save(cr);
            cairo_translate(cr, m.offsetX * points, m.offsetY * 72.0 / m.dpiY);
            ReplayPage(page, cr, points);
            cairo_restore(cr);
            cairo_show_page(cr);
        }
    }
    // A cairo context keeps its first error, so one test after the loop covers every page and
    // copy.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so the status is read after it and before the
    // surface is destroyed.
    cairo_surface_finish(pdf);
    const bool written = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return drawn && written;
}
