#pragma once
// The print preview: the pages of one preview pass of the job, recorded at the printer's
// resolution, shown one at a time; paging and zooming replay the recorded pages (no new layout).
// It is a resizable top-level window that the print dialog runs modally, so that the dialog is
// disabled while it is open and takes over again when it closes.

#include <wx/dialog.h>

#include <memory>

#include "elements/PrintContext.h"
#include "printing/PreviewGeometry.h"

class wxButton;
class wxStatusBar;
class CPageRecorder;
class IPrinterDevice;
class CPrintView;

class CPreviewWnd : public wxDialog, public IPrintPreviewWindow
{
public:
    enum {
        IDD = 1267, IDC_PREV_PAGE = 1242, IDC_NEXT_PAGE = 1129, IDC_ZOOM_IN = 1240, IDC_ZOOM_OUT = 1241,
        IDC_PRINT = 1244, IDC_CLOSE = 1243, IDC_HELP = 5009, // wxID_HELP: wx ids stop at 32767
    };
    static constexpr int kHelpTopic = 123;

    explicit CPreviewWnd(wxWindow* owner);
    ~CPreviewWnd() override;

    // Lays the job out once over the environment, shows its pages and runs until the preview
    // closes: IDC_PRINT when its "&Print" was pressed, else IDC_CLOSE.
    int Run(CPrintEnvironment& environment);

    // IPrintPreviewWindow: the pass ended with this many pages.
    void SetPageCount(int pages) override;
    // Esc pressed while the pass runs cancels it.
    void PumpKeys() override;
    // "&Next Page" is enabled when the job has more pages than the one shown.
    void EnableNextPage(int pageCount);
    // The page's scale against 100 %.
    void SetPreviewScale(int numerator, int denominator);

    int GetShownPage() const { return m_shownPage; }
    int GetPageCount() const { return m_pageCount; }
    const CPreviewZoom& Zoom() const { return m_zoom; }
    // How many preview passes ran (one, whatever the paging and zooming).
    int PassCount() const { return m_passes; }
    // The page as it is drawn now, and the part of the screen it shows on, for tests.
    const wxBitmap& PageBitmap() const;
    wxRect PageScreenRect() const;

    // The recorded pages, for the view.
    const CPageRecorder* Pages() const;
    double ReplayScale() const;
    int OffsetX() const;
    int OffsetY() const;

private:
    void RenderPass(CPrintEnvironment& environment);
    void OnNextPage(wxCommandEvent& event);
    void OnPrevPage(wxCommandEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void ClosePreview(int result);
    void ZoomChanged();
    void KeepFocusOnBar();
    wxButton* Button(int id) const;

    CPrintView* m_view = nullptr;
    wxStatusBar* m_status = nullptr;
    std::unique_ptr<IPrinterDevice> m_pages;
    CPreviewZoom m_zoom{1, 1};
    int m_shownPage = 1;
    int m_pageCount = 0;
    int m_passes = 0;
    int m_scaleNumerator = 1, m_scaleDenominator = 1;
    bool m_rendering = false;
    bool m_swallowEscape = false;
    bool m_closing = false;
};
