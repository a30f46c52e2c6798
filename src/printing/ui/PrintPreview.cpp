/*
 * Shows a print job on the screen by running it once into a page recorder and replaying the
 * recorded pages. Run fixes the window's place and the page's size, then queues RenderPass, which
 * prints the items and keeps the job's device. From then on, turning pages and zooming only replay
 * the recording into a bitmap, which the scrolling view draws; the items are not printed again.
 * Page number, zoom and scale live in the window, and the page and view read them from there.
 * While a pass is running the window refuses to close, and Esc stops the pass instead.
 */
#include "printing/ui/PrintPreview.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

#include "app/CommandRouting.h"
#include "commands/CommandFrame.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "printing/PrintJob.h"
#include "printing/ui/PageRecorder.h"

namespace {

// User-interface thread only.
// Where the last preview of this run was closed.
wxRect g_lastPreviewRect;

// The items the preview lays out: the selector's several selected lines, else the item whose
// menu was opened, else the active item.
std::vector<CElementData*> PreviewItems()
{
    // The order matters: a selection of several lines wins over the single item.
    if (HasMultiSelection())
        return GetSelectedItems();
    if (CElementData* item = GetContextOrCurrentTarget())
        return {item};
    return {};
}

} // namespace

// The page itself: the recorded page replayed into a bitmap of the page's size at the current
// zoom, kept until the page or the zoom changes.
class CPrintPage
{
public:
    explicit CPrintPage(CPreviewWnd& frame) : m_frame(frame) {}
    // Pages count from 1, so 0 matches none of them and forces the next Render to draw.
    void Discard() { m_renderedPage = 0; }
    // The bitmap is brought up to date on request. The reference shows the new picture after a
    // later Render, so it should not be kept as a snapshot.
    const wxBitmap& Bitmap()
    {
        Render();
        return m_bitmap;
    }

private:
    void Render()
    {
        const wxSize size(m_frame.Zoom().width, m_frame.Zoom().height);
        // Only page number and size are compared. A new recording with the same page and size
        // looks unchanged here, which is why Redraw discards first.
        if (m_renderedPage == m_frame.GetShownPage() && m_bitmap.IsOk() && m_bitmap.GetSize() == size)
            return;
        if (size.x <= 0 || size.y <= 0)
            return;
        wxBusyCursor wait;
        m_bitmap.Create(size);
        wxMemoryDC dc(m_bitmap);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.Clear();
        // Before the first pass there is no recording, and the page stays an empty sheet.
        if (const CPageRecorder* pages = m_frame.Pages()) {
            const double scale = m_frame.ReplayScale();
            // The recording starts at the printable area, so the origin moves in by the
            // unprintable margin: an offset of 100 printer pixels at scale 0.16 is 16 screen
            // pixels.
            dc.SetDeviceOrigin(int(m_frame.OffsetX() * scale), int(m_frame.OffsetY() * scale));
            pages->ReplayPage(m_frame.GetShownPage() - 1, dc, scale);
        }
        // The bitmap is released from the DC before anyone else draws it.
        dc.SelectObject(wxNullBitmap);
        m_renderedPage = m_frame.GetShownPage();
    }

    CPreviewWnd& m_frame;
    wxBitmap m_bitmap;
    int m_renderedPage = 0;
};

// The scrolling area: the page at its place less the scroll positions, grey around it.
class CPrintView : public wxWindow
{
public:
    CPrintView(wxWindow* parent, CPreviewWnd& frame)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL),
          m_frame(frame), m_page(frame)
    {
        // The background is not erased separately, so OnPaint must fill the whole area itself;
        // this avoids flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CPrintView::OnPaint, this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent&) { PlacePage(); });
        Bind(wxEVT_SCROLLWIN_TOP, &CPrintView::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_BOTTOM, &CPrintView::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_LINEUP, &CPrintView::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_LINEDOWN, &CPrintView::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_PAGEUP, &CPrintView::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CPrintView::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CPrintView::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CPrintView::OnScroll, this);
        Bind(wxEVT_MOUSEWHEEL, &CPrintView::OnWheel, this);
    }

    // The page at the current zoom placed anew, scrolled back to the top left.
    void PlacePage()
    {
        const wxSize view = GetClientSize();
        const CPreviewZoom& zoom = m_frame.Zoom();
        // The axes are placed first because the scrollbars take their ranges from them. The thumb
        // is as long as the view, and both bars return to 0.
        m_x.Place(view.x, zoom.width);
        m_y.Place(view.y, zoom.height);
        SetScrollbar(wxHORIZONTAL, 0, view.x, m_x.range);
        SetScrollbar(wxVERTICAL, 0, view.y, m_y.range);
        Refresh();
    }
    void Redraw()
    {
        m_page.Discard();
        Refresh();
    }
    // Until the first pass has ended, only the grey background is painted.
    void ShowPage(bool show)
    {
        m_shown = show;
        Refresh();
    }
    const wxBitmap& PageBitmap() { return m_page.Bitmap(); }
    // Where the page is drawn in the view now.
    wxRect PageRect() const
    {
        const CPreviewZoom& zoom = m_frame.Zoom();
        // The scroll position is subtracted from the page's place: offset 20 and position 50 put
        // the left edge at -30, outside the view.
        return wxRect(m_x.offset - m_x.position, m_y.offset - m_y.position, zoom.width, zoom.height);
    }
    void OnWheel(wxMouseEvent& event)
    {
        // Small wheel turns are collected in m_wheel; nothing scrolls while it answers 0 lines.
        if (const int lines = m_wheel.Add(event.GetWheelRotation()))
            ScrollAxis(m_y, wxVERTICAL, lines * CPreviewAxis::kLine);
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.Clear();
        if (!m_shown)
            return;
        const wxRect page = PageRect();
        const wxBitmap& bitmap = m_page.Bitmap();
        if (bitmap.IsOk())
            dc.DrawBitmap(bitmap, page.GetTopLeft());
    }
    void ScrollAxis(CPreviewAxis& axis, int orientation, int delta)
    {
        axis.ScrollBy(delta);
        // The bar is set from the axis after the move, not from the delta, so the bar and the
        // drawn page agree.
        SetScrollPos(orientation, axis.position);
        Refresh();
    }
    void OnScroll(wxScrollWinEvent& event)
    {
        const bool vertical = event.GetOrientation() == wxVERTICAL;
        CPreviewAxis& axis = vertical ? m_y : m_x;
        const wxEventType type = event.GetEventType();
        // Every event becomes a move relative to the present position, so all of them share
        // ScrollAxis. Dragging the thumb to 300 from position 120 gives 180; going to the top from
        // there gives -120.
        int delta = 0;
        if (type == wxEVT_SCROLLWIN_LINEUP)
            delta = -CPreviewAxis::kLine;
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            delta = CPreviewAxis::kLine;
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            delta = -CPreviewAxis::kPage;
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            delta = CPreviewAxis::kPage;
        else if (type == wxEVT_SCROLLWIN_TOP)
            delta = -axis.position;
        else if (type == wxEVT_SCROLLWIN_BOTTOM)
            delta = axis.maximum - axis.position;
        else
            delta = event.GetPosition() - axis.position;
        ScrollAxis(axis, vertical ? wxVERTICAL : wxHORIZONTAL, delta);
    }

    CPreviewWnd& m_frame;
    CPrintPage m_page;
    CPreviewAxis m_x, m_y;
    CWheelLines m_wheel;
    bool m_shown = false;
};

CPreviewWnd::CPreviewWnd(wxWindow* owner)
    : wxDialog(owner, IDD, "Print Preview", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> buttons[] = {
        {IDC_PREV_PAGE, "Pre&v Page"}, {IDC_NEXT_PAGE, "&Next Page"}, {IDC_ZOOM_IN, "Zoom &In"},
        {IDC_ZOOM_OUT, "Zoom &Out"},   {IDC_PRINT, "&Print"},          {IDC_CLOSE, "&Close"},
        {IDC_HELP, "&Help"},
    };
    for (auto [id, text] : buttons)
        bar->Add(new wxButton(this, id, text), 0, wxRIGHT, 4);
    top->Add(bar, 0, wxALL, 4);
    m_view = new CPrintView(this, *this);
    top->Add(m_view, 1, wxEXPAND);
    m_status = new wxStatusBar(this, wxID_ANY);
    top->Add(m_status, 0, wxEXPAND);
    SetSizer(top);

    Button(IDC_NEXT_PAGE)->Bind(wxEVT_BUTTON, &CPreviewWnd::OnNextPage, this);
    Button(IDC_PREV_PAGE)->Bind(wxEVT_BUTTON, &CPreviewWnd::OnPrevPage, this);
    Button(IDC_ZOOM_IN)->Bind(wxEVT_BUTTON, &CPreviewWnd::OnZoomIn, this);
    Button(IDC_ZOOM_OUT)->Bind(wxEVT_BUTTON, &CPreviewWnd::OnZoomOut, this);
    Button(IDC_PRINT)->Bind(wxEVT_BUTTON, &CPreviewWnd::OnPrint, this);
    // The button and the window's own close box take the same way out, so the guards and the saved
    // rectangle in ClosePreview apply to both.
    Button(IDC_CLOSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClosePreview(IDC_CLOSE); });
    Button(IDC_HELP)->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { ClosePreview(IDC_CLOSE); });
    Bind(wxEVT_CHAR_HOOK, &CPreviewWnd::OnCharHook, this);
    // The mouse wheel anywhere over the preview scrolls the page.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { m_view->OnWheel(event); });
    // The dialog's own handling of Esc is switched off, because OnCharHook decides whether the key
    // stops a pass or closes the window.
    SetEscapeId(wxID_NONE);
    // These wait for a reason to be enabled: a page count for Next Page, a page turn for Previous
    // Page, a zoom change for Zoom In.
    for (int id : {IDC_PREV_PAGE, IDC_NEXT_PAGE, IDC_ZOOM_IN})
        Button(id)->Disable();
}

CPreviewWnd::~CPreviewWnd() = default;

wxButton* CPreviewWnd::Button(int id) const { return static_cast<wxButton*>(FindWindow(id)); }

void CPreviewWnd::KeepFocusOnBar()
{
    // A button disabled while it had the focus would take the keys with it (Esc among them).
    wxWindow* focus = FindFocus();
    // Focus on an enabled child of the dialog stays where it is; otherwise the first enabled
    // button in the row takes it.
    if (focus && focus->IsEnabled() && focus->GetParent() == this)
        return;
    for (int id : {IDC_PREV_PAGE, IDC_NEXT_PAGE, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_PRINT, IDC_CLOSE})
        if (Button(id)->IsEnabled()) {
            Button(id)->SetFocus();
            return;
        }
}

// Null before the first pass has delivered a device, and also when the device is not a recorder.
const CPageRecorder* CPreviewWnd::Pages() const { return dynamic_cast<const CPageRecorder*>(m_pages.get()); }

const wxBitmap& CPreviewWnd::PageBitmap() const { return m_view->PageBitmap(); }

wxRect CPreviewWnd::PageScreenRect() const
{
    // The page is cut to the visible part in view coordinates before it is moved to screen
    // coordinates.
    const wxRect page = m_view->PageRect().Intersect(wxRect(m_view->GetClientSize()));
    return wxRect(m_view->ClientToScreen(page.GetTopLeft()), page.GetSize());
}

double CPreviewWnd::ReplayScale() const
{
    // With no usable metrics the scale is a neutral 1.
    if (!m_pages || m_pages->Metrics().dpiX <= 0)
        return 1;
    // The page at 100 % is the paper's size on the screen; the zoom scales it.
    const double screenPerPrinter = double(m_zoom.fullWidth) / std::max(1, m_pages->Metrics().physicalWidth);
    // With a page 816 pixels wide on the screen and 5100 on the printer, 100 % is 0.16; a zoom of
    // 1/2 makes it 0.08. The product is computed in double, so the fraction is not lost.
    return screenPerPrinter * m_scaleNumerator / m_scaleDenominator;
}

int CPreviewWnd::OffsetX() const { return m_pages ? m_pages->Metrics().offsetX : 0; }
int CPreviewWnd::OffsetY() const { return m_pages ? m_pages->Metrics().offsetY : 0; }

// The environment is captured by reference for the queued pass, so it must live until the dialog
// has ended.
int CPreviewWnd::Run(CPrintEnvironment& environment)
{
    SetHelpTopic(kHelpTopic);
    if (!g_lastPreviewRect.IsEmpty()) {
        SetSize(g_lastPreviewRect);
    } else {
        // The first preview of a run: most of the screen the owner is on, centred.
        const int display = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
        // When the owner is on no known display, the first display is used.
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
        // The margins come off both sides: an area of 1920 by 1080 loses 240 left and right and 90
        // above and below, leaving 1440 by 900.
        SetSize(area.Deflate(area.width / 8, area.height / 12));
    }
    // The page's size is known before the window shows, so that the page is never placed tiny.
    {
        CPrintJob sizing(&environment);
        const SIZE page = sizing.GetPageSizeOnScreen();
        // At least one pixel each way, so that the zoom never starts from an empty page.
        m_zoom = CPreviewZoom(std::max<int>(1, page.cx), std::max<int>(1, page.cy));
    }
    // Queued rather than called, so that the pass runs once the modal loop is handling events and
    // the window is there.
    CallAfter([this, &environment] { RenderPass(environment); });
    return ShowModal();
}

void CPreviewWnd::RenderPass(CPrintEnvironment& environment)
{
    wxBusyCursor wait;
    // Set for the whole pass: ClosePreview does nothing while it holds, and Esc in OnCharHook
    // raises thePrintAbort.
    m_rendering = true;
    ++m_passes;
    CPrintJob job(&environment);
    job.SetPreviewWindow(this);
    job.SetShownPage(m_shownPage);
    const std::vector<CElementData*> items = PreviewItems();
    const std::string title = items.empty() ? std::string() : items.front()->GetPrintLabel(30, false);
    bool failed = false;
    // If the job does not start, nothing is printed, but the steps after this block still run and
    // leave the view in a defined state.
    if (job.StartJob(title.c_str(), false, true)) {
        // The first item stands for the whole list: it gives the title, takes the current
        // environment and is redrawn with it before printing.
        if (CElementData* active = items.empty() ? nullptr : items.front()) {
            active->SetPrintEnvironmentIndex(GetCurrentEnvironmentIndex());
            active->RedrawView();
            // An item outside every topic prints alone.
            if (!active->GetParentElement())
                environment.printRange = PRINT_RANGE_ITEM;
        }
        bool ended = false;
        for (CElementData* item : items) {
            if (!item->Print(job)) {
                // Esc stops the pass and leaves the preview open; a failed item closes it.
                failed = !thePrintAbort;
                job.Abort();
                TraceOut("Printing was stopped due to error on item %s\n", item->GetPrintLabel(60, false).c_str());
                // Cleared only after failed has been worked out from it, so that Esc and a real
                // failure stay distinct.
                thePrintAbort = false;
                ended = true;
                break;
            }
            // A record ends the loop once it has printed; later items in the list are left out.
            if (item->AsRecord())
                break;
        }
        // Abort has already ended a stopped job, so only a complete one is ended here.
        if (!ended)
            job.EndJob();
    }
    // The device is taken out before the job goes out of scope; ReplayScale and Pages need it from
    // here on.
    m_pages = job.TakeDevice();
    // This must be off before the queued ClosePreview runs, or the window would refuse to close.
    m_rendering = false;
    thePrintAbort = false;
    if (failed) {
        // An item that could not print closes the preview.
        for (CElementData* item : items)
            item->CloseView(0);
        // The close is queued so that this pass has returned before the dialog ends.
        CallAfter([this] { ClosePreview(IDC_CLOSE); });
        return;
    }
    m_view->ShowPage(true);
    m_view->PlacePage();
    // The page number and size may be the same as before the pass, so the old bitmap has to be
    // discarded explicitly.
    m_view->Redraw();
    KeepFocusOnBar();
}

void CPreviewWnd::SetPageCount(int pages)
{
    m_pageCount = pages;
    EnableNextPage(pages);
}

void CPreviewWnd::EnableNextPage(int pageCount)
{
    // There must be a page after the shown one: with 3 pages the button works on pages 1 and 2 and
    // is off on page 3.
    Button(IDC_NEXT_PAGE)->Enable(pageCount >= 2 && pageCount > m_shownPage);
}

void CPreviewWnd::PumpKeys()
{
    // The key's state is asked for directly, so Esc is noticed during a pass without waiting for
    // its event.
    if (wxGetKeyState(WXK_ESCAPE)) {
        thePrintAbort = true;
        m_swallowEscape = true; // that press has done its work: it does not close the preview
    }
}

void CPreviewWnd::SetPreviewScale(int numerator, int denominator)
{
    // Neither part may fall below 1, since ReplayScale divides by the denominator and a zero
    // numerator would make the page vanish.
    m_scaleNumerator = std::max(1, numerator);
    m_scaleDenominator = std::max(1, denominator);
}

void CPreviewWnd::OnNextPage(wxCommandEvent&)
{
    LogUserAction("Preview - go to next page");
    // The button's state is not relied on: past the last page the call has no effect.
    if (m_shownPage >= m_pageCount)
        return;
    ++m_shownPage;
    if (m_shownPage >= m_pageCount)
        Button(IDC_NEXT_PAGE)->Disable();
    Button(IDC_PREV_PAGE)->Enable();
    KeepFocusOnBar();
    // Redraw without PlacePage keeps the scroll position, so the next page shows the same part.
    m_view->Redraw();
}

void CPreviewWnd::OnPrevPage(wxCommandEvent&)
{
    LogUserAction("Preview - go to previous page");
    if (m_shownPage <= 1)
        return;
    // Tested before the step down: leaving page 2 reaches page 1, which has no page before it.
    if (m_shownPage == 2)
        Button(IDC_PREV_PAGE)->Disable();
    --m_shownPage;
    Button(IDC_NEXT_PAGE)->Enable();
    KeepFocusOnBar();
    m_view->Redraw();
}

// Carries a new zoom through to the scale, the buttons and the view. The scale is set before the
// redraw, because the bitmap's size comes from the zoom and its contents from the scale; the two
// must belong together.
void CPreviewWnd::ZoomChanged()
{
    int numerator = 1, denominator = 1;
    m_zoom.GetScale(numerator, denominator);
    SetPreviewScale(numerator, denominator);
    Button(IDC_ZOOM_IN)->Enable(m_zoom.CanZoomIn());
    Button(IDC_ZOOM_OUT)->Enable(m_zoom.CanZoomOut());
    KeepFocusOnBar();
    m_view->PlacePage();
    m_view->Redraw();
}

void CPreviewWnd::OnZoomOut(wxCommandEvent&)
{
    LogUserAction("Preview - zoom out");
    // At the end of the zoom range nothing changes, so the page and its scroll position stay.
    if (m_zoom.ZoomOut())
        ZoomChanged();
}

void CPreviewWnd::OnZoomIn(wxCommandEvent&)
{
    LogUserAction("Preview - zoom in");
    if (m_zoom.ZoomIn())
        ZoomChanged();
}

void CPreviewWnd::OnPrint(wxCommandEvent&)
{
    LogUserAction("Preview - print");
    // Nothing is printed here: the dialog ends with IDC_PRINT, and Run returns that to its caller.
    ClosePreview(IDC_PRINT);
}

void CPreviewWnd::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        // Other keys go on to the focused control and the dialog's normal handling.
        event.Skip();
        return;
    }
    if (m_rendering) {
        thePrintAbort = true;
        return;
    }
    // The press that PumpKeys already used to stop a pass may still arrive as an event. It is
    // ignored once, and the next Esc closes the preview.
    if (m_swallowEscape) {
        m_swallowEscape = false;
        return;
    }
    ClosePreview(IDC_CLOSE);
}

void CPreviewWnd::ClosePreview(int result)
{
    // A second request while closing would end the modal loop twice, and one during a pass would
    // take the window away from the job that is using it.
    if (m_closing || m_rendering)
        return;
    m_closing = true;
    LogUserAction("Close preview");
    // The rectangle is kept for the next Run, which then skips the default placing.
    g_lastPreviewRect = GetRect();
    if (IsModal())
        EndModal(result);
}
