/*
 * Shows the picture of an image item zoomed and scrolled, and turns mouse, keys and commands into
 * panning, selecting, painting and undo steps. CImageCanvas, the inner window, paints from a
 * cached rendering and handles the input; CImageView holds the zoom and history state, the
 * selection commands and the current tool, and passes the state's window requests on to the
 * canvas. Three coordinate systems meet here: image pixels, display pixels (image times zoom) and
 * window pixels (display plus origin). CreateViewWindow attaches the state to the window and
 * ReleaseResources detaches it; without a canvas the view's window calls do nothing or return
 * defaults.
 */
#include "images/ui/ImageView.h"

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/MainFRM.h"
#include "foundation/ui/MenuCheck.h"
#include "elements/ContextMenu.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorUtil.h"
#include "foundation/CompressedImage.h"
#include "images/Dib.h"
#include "images/ImageData.h"
#include "images/ImageMenus.h"
#include "images/ui/DibDraw.h"
#include "images/ui/ImageTextView.h"
#include "images/ImageText.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

namespace {

// Command numbers that OnCommand carries out and OnUpdateCommand enables; a new one needs a case
// in both switches.
enum : int {
    kZoomIn = 32795,
    kZoomOut = 32794,
    kZoomToActual = 1310,
    kScrollingMode = 32788,
    kSelectingMode = 32789,
    kPaintingMode = 1496,
    kUndo = 57643,
    kRedo = 57644,
};

constexpr LONG kLineStep = 10;
// The cache holds at most this many display pixels; beyond, the visible part and a margin.
constexpr int64_t kWholeCachePixels = int64_t{32} << 20;

// A COLORREF keeps red in its lowest byte, so 0xFF0000 comes out as pure blue.
wxColour ToWx(COLORREF color) { return wxColour(BYTE(color), BYTE(color >> 8), BYTE(color >> 16)); }

// RECT stores edges with right and bottom exclusive, wxRect stores a size: {10, 20, 110, 70}
// becomes x 10, y 20, 100 wide and 50 high. FromWx is the exact reverse.
wxRect ToWx(const RECT& rect) { return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }

CRect FromWx(const wxRect& rect) { return CRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height); }

} // namespace

// The drawing surface with its two scroll bars.
class CImageCanvas : public wxWindow
{
public:
    // wxWANTS_CHARS makes the arrow keys reach OnKeyDown instead of being used for moving the
    // focus.
    explicit CImageCanvas(CImageView& view)
        : wxWindow(&view, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE), m_view(view)
    {
        // Required by the buffered paint DC. The system no longer erases the window, so Paint has
        // to fill the area around the image too.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_horizontal = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
        m_vertical = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        m_horizontal->Hide();
        m_vertical->Hide();
        Bind(wxEVT_PAINT, &CImageCanvas::OnPaint, this);
        Bind(wxEVT_SIZE, &CImageCanvas::OnSize, this);
        Bind(wxEVT_LEFT_DOWN, &CImageCanvas::OnLeftDown, this);
        Bind(wxEVT_RIGHT_DOWN, &CImageCanvas::OnRightDown, this);
        Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { m_view.ShowEditMenu(ClientToScreen(event.GetPosition())); });
        Bind(wxEVT_LEFT_UP, &CImageCanvas::OnLeftUp, this);
        Bind(wxEVT_MOTION, &CImageCanvas::OnMotion, this);
        // wxWidgets demands this handler from a window that captures the mouse. A stroke keeps the
        // points it has so far, while a moved selection or a band is cancelled.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            if (m_view.IsStroking())
                m_view.FinishStroke();
            EndDrag(false);
        });
        Bind(wxEVT_KEY_DOWN, &CImageCanvas::OnKeyDown, this);
        Bind(wxEVT_SET_CURSOR, &CImageCanvas::OnSetCursor, this);
        // The origin is the window position of the image's top left corner, so it goes negative as
        // the picture scrolls. Moving up or left therefore adds: one line up takes an origin of
        // -50 to -40.
        m_horizontal->Bind(wxEVT_SCROLL_LINEUP, [this](wxScrollEvent&) { ScrollBy(kLineStep, 0); });
        m_horizontal->Bind(wxEVT_SCROLL_LINEDOWN, [this](wxScrollEvent&) { ScrollBy(-kLineStep, 0); });
        m_horizontal->Bind(wxEVT_SCROLL_PAGEUP, [this](wxScrollEvent&) { ScrollBy(ClientWidth(), 0); });
        m_horizontal->Bind(wxEVT_SCROLL_PAGEDOWN, [this](wxScrollEvent&) { ScrollBy(-ClientWidth(), 0); });
        // Tracking, release and the final change share one handler; it sets an absolute position,
        // so getting the same one twice changes nothing.
        m_horizontal->Bind(wxEVT_SCROLL_THUMBTRACK, &CImageCanvas::OnThumb, this);
        m_horizontal->Bind(wxEVT_SCROLL_THUMBRELEASE, &CImageCanvas::OnThumb, this);
        m_horizontal->Bind(wxEVT_SCROLL_CHANGED, &CImageCanvas::OnThumb, this);
        m_vertical->Bind(wxEVT_SCROLL_LINEUP, [this](wxScrollEvent&) { ScrollBy(0, kLineStep); });
        m_vertical->Bind(wxEVT_SCROLL_LINEDOWN, [this](wxScrollEvent&) { ScrollBy(0, -kLineStep); });
        m_vertical->Bind(wxEVT_SCROLL_PAGEUP, [this](wxScrollEvent&) { ScrollBy(0, ClientHeight()); });
        m_vertical->Bind(wxEVT_SCROLL_PAGEDOWN, [this](wxScrollEvent&) { ScrollBy(0, -ClientHeight()); });
        m_vertical->Bind(wxEVT_SCROLL_THUMBTRACK, &CImageCanvas::OnThumb, this);
        m_vertical->Bind(wxEVT_SCROLL_THUMBRELEASE, &CImageCanvas::OnThumb, this);
        m_vertical->Bind(wxEVT_SCROLL_CHANGED, &CImageCanvas::OnThumb, this);
        Bind(wxEVT_MENU, &CImageCanvas::OnCommand, this);
        Bind(wxEVT_UPDATE_UI, &CImageCanvas::OnUpdateCommand, this);
    }

    int BarWidth() const { return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this); }
    int BarHeight() const { return wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this); }
    LONG ClientWidth() const { return m_view.m_state.GetClientSize().cx; }
    LONG ClientHeight() const { return m_view.m_state.GetClientSize().cy; }

    void PlaceBars(const CImageScrollBars& bars, CSize display, CPoint origin)
    {
        const wxSize area = GetClientSize();
        if (bars.horizontal) {
            m_horizontal->SetSize(0, area.y - BarHeight(), bars.pageWidth, BarHeight());
            // The thumb position is the negated origin: with origin.x at -120 the thumb stands at
            // 120 of display.cx. The page size doubles as the thumb size, and the range is kept at
            // 1 or more for an empty display.
            m_horizontal->SetScrollbar(-origin.x, bars.pageWidth, std::max<LONG>(display.cx, 1), bars.pageWidth);
        }
        if (bars.vertical) {
            m_vertical->SetSize(area.x - BarWidth(), 0, BarWidth(), bars.pageHeight);
            m_vertical->SetScrollbar(-origin.y, bars.pageHeight, std::max<LONG>(display.cy, 1), bars.pageHeight);
        }
        m_horizontal->Show(bars.horizontal);
        m_vertical->Show(bars.vertical);
    }

    // EnsureCache compares only zoom and area and cannot notice changed pixels, so whoever changes
    // the picture has to drop the cache.
    void DropCache() { m_cache = wxBitmap(); }

    // The window rectangle of the band, empty when none is dragged.
    CRect Band() const
    {
        if (!m_banding)
            return CRect();
        // The drag may run up or left: from (80, 60) to (20, 10) the normalized band is (20, 10,
        // 80, 60).
        CRect band(m_bandStart.x, m_bandStart.y, m_bandEnd.x, m_bandEnd.y);
        band.NormalizeRect();
        return band;
    }

private:
    void ScrollBy(LONG dx, LONG dy)
    {
        const CPoint origin = m_view.m_state.GetOrigin();
        m_view.m_state.SetOrigin(origin.x + dx, origin.y + dy);
    }
    void OnThumb(wxScrollEvent& event)
    {
        const CPoint origin = m_view.m_state.GetOrigin();
        if (event.GetOrientation() == wxHORIZONTAL)
            m_view.m_state.SetOrigin(-event.GetPosition(), origin.y);
        else
            m_view.m_state.SetOrigin(origin.x, -event.GetPosition());
    }

    // Ignored until the state has a window and a bitmap, which is not yet so while
    // CreateViewWindow is still building the window.
    void OnSize(wxSizeEvent& event)
    {
        event.Skip();
        static bool inSize = false; // shared by every image view
        if (inSize)
            return;
        inSize = true;
        CImageViewState& state = m_view.m_state;
        if (state.GetWindow() && state.GetCurrentBitmap()) {
            // A zoom setting of -1 means fit to the window, so the zoom follows the new size.
            // During editing it stays as it is, so the picture does not change scale under the
            // user's work.
            if (!state.IsEditing() && state.GetZoomSetting() == -1)
                state.SetZoom(state.GetFitZoom(), false);
            state.UpdateScrollBars();
            // Passes the unchanged origin through SetOrigin once more, now that client size and
            // bars have changed.
            state.SetOrigin(state.GetOrigin().x, state.GetOrigin().y);
            Refresh(false);
        }
        inSize = false;
    }

    // Makes sure the cache holds the display rectangle (display pixels).
    void EnsureCache(const CRect& needed)
    {
        CImageViewState& state = m_view.m_state;
        const CDIBitmap* bitmap = state.GetCurrentBitmap();
        if (!bitmap || !bitmap->HasPixels())
            return;
        // A hit needs the same zoom and the whole rectangle inside the cached one. With (0, 0,
        // 500, 400) cached, a request for (450, 0, 600, 100) intersects to (450, 0, 500, 100),
        // which differs from it, so the area is rendered anew.
        if (m_cache.IsOk() && m_cacheZoom == state.GetZoom()) {
            CRect inside;
            if (inside.IntersectRect(needed, m_cacheRect) && inside == needed)
                return;
        }
        const CSize display = state.GetDisplaySize();
        CRect area(0, 0, display.cx, display.cy);
        // The product is taken in 64 bits because a strongly zoomed picture can exceed 32. A
        // display of 8000 by 5000 has 40,000,000 pixels, above the limit of 33,554,432, and is
        // cached in part.
        if (int64_t(display.cx) * display.cy > kWholeCachePixels) {
            // The visible part and one client size around it.
            const CSize client = state.GetClientSize();
            CRect visible(needed);
            visible.UnionRect(visible, CRect(-state.GetOrigin().x, -state.GetOrigin().y,
                                             -state.GetOrigin().x + client.cx, -state.GetOrigin().y + client.cy));
            // With a client of 800 by 600 and the origin at (-1000, -500), the visible part is
            // (1000, 500, 1800, 1100). Inflated it is (200, -100, 2600, 1700), and clipping to the
            // display raises the top to 0. Short scrolls then stay within the cache.
            visible.InflateRect(client.cx, client.cy);
            area.IntersectRect(area, visible);
        }
        if (area.IsRectEmpty())
            return;
        wxImage image(area.Width(), area.Height(), false);
        RenderZoomedRegion(*bitmap, state.GetZoom(), area, image.GetData());
        m_cache = wxBitmap(image);
        m_cacheRect = area;
        m_cacheZoom = state.GetZoom();
    }

    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        Paint(dc, FromWx(GetUpdateRegion().GetBox()));
    }

public:
    void Paint(wxDC& dc, CRect update)
    {
        CImageViewState& state = m_view.m_state;
        const CSize client = state.GetClientSize();
        update.IntersectRect(update, CRect(0, 0, client.cx, client.cy));
        if (update.IsRectEmpty())
            return;
        const CRect imageRect = state.GetImageWindowRect();
        // The background around the image.
        CElementData* item = m_view.GetElement();
        const COLORREF background = item ? item->GetBackgroundColor() : 0xFFFFFF;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ToWx(background)));
        // Above, below, left and right of the image, so the picture's own area is not filled
        // first. For an update of (0, 0, 400, 300) and an image at (50, 40, 350, 260) they are (0,
        // 0, 400, 40), (0, 260, 400, 300), (0, 40, 50, 260) and (350, 40, 400, 260). Where the
        // image reaches past the update a strip turns out empty or inverted, and IntersectRect
        // drops it.
        const CRect strips[] = {
            {update.left, update.top, update.right, imageRect.top},
            {update.left, imageRect.bottom, update.right, update.bottom},
            {update.left, std::max(update.top, imageRect.top), imageRect.left, std::min(update.bottom, imageRect.bottom)},
            {imageRect.right, std::max(update.top, imageRect.top), update.right, std::min(update.bottom, imageRect.bottom)},
        };
        for (const CRect& strip : strips) {
            CRect part;
            if (part.IntersectRect(strip, update))
                dc.DrawRectangle(ToWx(part));
        }
        CRect drawn;
        if (drawn.IntersectRect(update, imageRect)) {
            CRect needed(drawn);
            // From window to display pixels, the coordinates in which the cache is kept.
            needed.OffsetRect(-imageRect.left, -imageRect.top);
            EnsureCache(needed);
            if (m_cache.IsOk()) {
                // The bitmap is drawn whole and may reach far beyond the update, hence the
                // clipping.
                dc.SetClippingRegion(ToWx(drawn));
                dc.DrawBitmap(m_cache, imageRect.left + m_cacheRect.left, imageRect.top + m_cacheRect.top);
                dc.DestroyClippingRegion();
            }
        }
        const CProfileItem& record = state.Current();
        // Edit frame one pixel outside the image.
        if (state.IsEditing()) {
            dc.SetPen(wxPen(ToWx(AutoTextColor(background))));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            CRect frame(imageRect);
            frame.InflateRect(1, 1);
            dc.DrawRectangle(ToWx(frame));
        }
        if (!record.tracker.rect.IsRectEmpty()) {
            const CRect selection = state.ImageToWindowRect(record.tracker.rect);
            // A floating image is not yet part of the bitmap, so it is drawn on top, stretched to
            // the selection. The clipping keeps a piece dragged over the edge from covering the
            // background.
            if (record.floating && record.floating->HasPixels()) {
                const CSize size = record.floating->GetDimensions();
                dc.SetClippingRegion(ToWx(imageRect));
                DrawDib(*record.floating, dc, selection, RECT{0, 0, size.cx, size.cy});
                dc.DestroyClippingRegion();
            }
            DrawDotted(dc, selection);
        }
        // Stroke and band come last so that they lie above the picture and the selection.
        m_view.DrawStrokeFeedback(dc);
        if (m_banding)
            DrawDotted(dc, Band());
        m_view.ShowStatusText();
    }

private:
    static void DrawDotted(wxDC& dc, const CRect& rect)
    {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // A solid white line under a black dotted one stays visible on dark and on light pictures.
        dc.SetPen(wxPen(*wxWHITE));
        dc.DrawRectangle(ToWx(rect));
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(ToWx(rect));
    }

    void OnLeftDown(wxMouseEvent& event)
    {
        if (!m_view.ActivateForClick())
            return; // swallowed
        // A click into the picture ends the text typed over it.
        if (m_view.HasPendingText())
            m_view.MergeImageText(true);
        SetFocus();
        const wxPoint point = event.GetPosition();
        m_lastPan = point;
        const int tool = m_view.GetTool();
        if (tool == IMAGE_TOOL_PAINT && m_view.m_state.IsEditing()) {
            ASSERT(!m_view.IsStroking());
            if (m_view.IsStroking())
                return;
            // The capture has to be there before points arrive: OnMotion and OnLeftUp add a stroke
            // point only while this window has it.
            if (!HasCapture())
                CaptureMouse();
            m_view.BeginStroke(POINT{point.x, point.y}, event.ShiftDown(), event.ControlDown());
            event.Skip();
            return;
        }
        // Tested before the band, so with the selecting tool a press inside the selection moves it
        // and a press elsewhere starts a new one.
        if (tool != IMAGE_TOOL_PAINT && m_view.m_state.IsEditing() && m_view.m_commands.HitsSelection(CPoint(point.x, point.y))) {
            // The selection is lifted and follows the mouse.
            const CRect selection = m_view.m_state.ImageToWindowRect(m_view.m_state.Current().tracker.rect);
            // Remembers where inside the selection it was gripped. With the selection at (100, 50)
            // and a press at (130, 70) the grip is (30, 20); a mouse at (200, 90) then puts the
            // corner at (170, 70).
            m_grab = CPoint(point.x - selection.left, point.y - selection.top);
            m_dropAt = selection.TopLeft();
            // When BeginDrag refuses, the press ends here: no capture is taken and no band is
            // started.
            m_movingSelection = m_view.m_commands.BeginDrag();
            m_dragging = m_movingSelection;
            if (m_movingSelection && !HasCapture())
                CaptureMouse();
            return;
        }
        if (tool == IMAGE_TOOL_SELECT && m_view.m_state.IsEditing()) {
            const CRect image = m_view.m_state.GetImageWindowRect();
            // Both ends of the band are held within the image, so it cannot grow past the picture
            // however far the mouse goes.
            m_bandStart = CPoint(std::clamp<LONG>(point.x, image.left, image.right),
                                 std::clamp<LONG>(point.y, image.top, image.bottom));
            m_bandEnd = m_bandStart;
            m_banding = true;
        }
        m_dragging = true;
        if (!HasCapture())
            CaptureMouse();
        event.Skip();
    }

    void OnRightDown(wxMouseEvent& event)
    {
        if (m_view.ActivateForClick())
            event.Skip();
    }

    void OnMotion(wxMouseEvent& event)
    {
        event.Skip();
        // The button is checked as well, so a drag whose release went unnoticed does not go on
        // following the mouse.
        if (!(m_dragging || m_view.IsStroking()) || !event.LeftIsDown())
            return;
        const wxPoint point = event.GetPosition();
        CImageViewState& state = m_view.m_state;
        if (m_view.IsStroking()) {
            if (HasCapture())
                m_view.AddStrokePoint(point.x, point.y);
            return;
        }
        if (m_movingSelection) {
            m_dropAt = CPoint(point.x - m_grab.x, point.y - m_grab.y);
            m_view.m_commands.DragTo(m_dropAt);
            return;
        }
        if (m_banding) {
            // Repaints the old and the new band together; the two extra pixels take in the
            // outline, which would otherwise leave traces as the band shrinks.
            CRect before = Band();
            const CRect image = state.GetImageWindowRect();
            m_bandEnd = CPoint(std::clamp<LONG>(point.x, image.left, image.right),
                               std::clamp<LONG>(point.y, image.top, image.bottom));
            CRect after = Band();
            before.UnionRect(before, after);
            before.InflateRect(2, 2);
            RefreshRect(ToWx(before), false);
            return;
        }
        if (m_view.GetTool() == IMAGE_TOOL_SCROLL && (state.IsScrollingHorizontally() || state.IsScrollingVertically())) {
            const CPoint origin = state.GetOrigin();
            // Moves by the distance since the last motion event: from x = 100 to 110 an origin of
            // -40 becomes -30. m_lastPan must follow each time, or the distances would add up.
            state.SetOrigin(origin.x + (point.x - m_lastPan.x), origin.y + (point.y - m_lastPan.y));
            m_lastPan = point;
        }
    }

    void OnLeftUp(wxMouseEvent& event)
    {
        const wxPoint point = event.GetPosition();
        if (m_view.IsStroking()) {
            // The release point still belongs to the stroke, so it is added before finishing, and
            // the capture is given up only afterwards.
            if (HasCapture())
                m_view.AddStrokePoint(point.x, point.y);
            m_view.FinishStroke();
            if (HasCapture())
                ReleaseMouse();
            event.Skip();
            return;
        }
        if (m_movingSelection)
            m_dropAt = CPoint(point.x - m_grab.x, point.y - m_grab.y);
        if (m_banding) {
            const CRect image = m_view.m_state.GetImageWindowRect();
            m_bandEnd = CPoint(std::clamp<LONG>(point.x, image.left, image.right),
                               std::clamp<LONG>(point.y, image.top, image.bottom));
        }
        EndDrag(true);
        event.Skip();
    }

    // Common end of panning, moving and banding; take is false when the drag is to be cancelled.
    // With neither a moved selection nor a band it just frees the mouse.
    void EndDrag(bool take)
    {
        if (HasCapture())
            ReleaseMouse();
        m_dragging = false;
        if (m_movingSelection) {
            m_movingSelection = false;
            if (take)
                m_view.m_commands.EndDrag(m_dropAt);
            else
                m_view.m_commands.CancelDrag();
            return;
        }
        if (!m_banding)
            return;
        // Read before the flag is cleared, since Band returns an empty rectangle once m_banding is
        // false.
        const CRect band = Band();
        m_banding = false;
        // The new selection's record, and the merge of a floating image, once the band is let go.
        m_view.m_commands.BeginNewSelection();
        m_view.m_commands.EndNewSelection(band, !take);
        Refresh(false);
    }

    void OnKeyDown(wxKeyEvent& event)
    {
        CImageViewState& state = m_view.m_state;
        const CSize client = state.GetClientSize();
        switch (event.GetKeyCode()) {
        case WXK_PAGEUP: ScrollBy(0, client.cy); return;
        case WXK_PAGEDOWN: ScrollBy(0, -client.cy); return;
        case WXK_LEFT: ScrollBy(kLineStep, 0); return;
        case WXK_RIGHT: ScrollBy(-kLineStep, 0); return;
        case WXK_UP: ScrollBy(0, kLineStep); return;
        case WXK_DOWN: ScrollBy(0, -kLineStep); return;
        // One press undoes one layer: first a floating image is merged, then pending text is
        // ended, and with neither left the item leaves edit mode.
        case WXK_ESCAPE:
            if (state.Current().floating)
                m_view.MergeFloating();
            else if (m_view.HasPendingText())
                m_view.EndImageText();
            else if (CElementData* item = m_view.GetElement())
                item->ExitEditMode();
            return;
        case WXK_DELETE:
            if (state.IsEditing() && m_view.GetElement() && !m_view.GetElement()->IsReadOnly(true))
                m_view.m_commands.Delete();
            return;
        default: event.Skip();
        }
    }

    void OnSetCursor(wxSetCursorEvent& event)
    {
        CImageViewState& state = m_view.m_state;
        if (state.IsEditing() && m_view.m_commands.HitsSelection(CPoint(event.GetX(), event.GetY())))
            event.SetCursor(wxCursor(wxCURSOR_SIZING));
        else if (m_view.GetTool() == IMAGE_TOOL_SCROLL && (state.IsScrollingHorizontally() || state.IsScrollingVertically()))
            event.SetCursor(wxCursor(wxCURSOR_HAND));
        else if (m_view.GetTool() == IMAGE_TOOL_SELECT && state.IsEditing())
            event.SetCursor(wxCursor(wxCURSOR_CROSS));
        else if (m_view.GetTool() == IMAGE_TOOL_PAINT)
            event.SetCursor(wxCursor(wxCURSOR_PENCIL));
        else
            event.Skip();
    }

    void OnCommand(wxCommandEvent& event)
    {
        const int command = int(WxIdToCommand(event.GetId()));
        const bool editing = m_view.m_state.IsEditing();
        // A case that does not apply breaks out to Skip, which lets handlers further up have the
        // command; undo and redo outside editing take that way.
        switch (command) {
        case kZoomIn: m_view.StepZoom(true); return;
        case kZoomOut: m_view.StepZoom(false); return;
        case kZoomToActual: m_view.ZoomToActual(); return;
        case kScrollingMode: m_view.SetTool(IMAGE_TOOL_SCROLL); return;
        case kSelectingMode: m_view.SetTool(IMAGE_TOOL_SELECT); return;
        case kUndo:
            if (!editing)
                break;
            m_view.OnEditUndo();
            return;
        case kRedo:
            if (!editing)
                break;
            m_view.OnEditRedo();
            return;
        default:
            if (m_view.RunImageCommand(command))
                return;
            break;
        }
        event.Skip();
    }

    void OnUpdateCommand(wxUpdateUIEvent& event)
    {
        const int command = int(WxIdToCommand(event.GetId()));
        CImageViewState& state = m_view.m_state;
        CElementData* item = m_view.GetElement();
        // A read-only item keeps undo and redo disabled even when its history has steps.
        const bool writable = item && !item->IsReadOnlyQuick();
        switch (command) {
        case kZoomIn:
        case kZoomOut:
        case kZoomToActual: event.Enable(m_view.GetTool() != IMAGE_TOOL_PAINT); return;
        case kScrollingMode:
        case kSelectingMode:
            // The menu's entries are plain ones: only the toolbar's buttons show the check.
            event.Enable(true);
            if (CanShowCheck(event))
                event.Check(m_view.GetTool() == (command == kScrollingMode ? IMAGE_TOOL_SCROLL : IMAGE_TOOL_SELECT));
            return;
        case kUndo:
            if (!state.IsEditing())
                break;
            event.Enable(state.History().CanUndo() && writable);
            event.SetText(CodePageToWx(ImageUndoMenuText(state.History())));
            return;
        case kRedo:
            if (!state.IsEditing())
                break;
            event.Enable(state.History().CanRedo() && writable);
            event.SetText(CodePageToWx(ImageRedoMenuText(state.History())));
            return;
        default:
            if (m_view.UpdateImageCommand(command, event))
                return;
            break;
        }
        event.Skip();
    }

    CImageView& m_view;
    wxScrollBar* m_horizontal = nullptr;
    wxScrollBar* m_vertical = nullptr;
    // Bitmap, rectangle and zoom belong together: m_cache shows m_cacheRect, in display pixels, at
    // m_cacheZoom. EnsureCache sets all three at once.
    wxBitmap m_cache;
    CRect m_cacheRect;
    int m_cacheZoom = 0;
    wxPoint m_lastPan;
    // On for panning, banding and moving alike; the two flags after it tell which, and with both
    // off it is a pan.
    bool m_dragging = false;
    bool m_banding = false;
    bool m_movingSelection = false;
    // Offset of the mouse from the selection's corner, in window pixels; m_dropAt is the corner's
    // resulting position.
    CPoint m_grab;
    CPoint m_dropAt;
    CPoint m_bandStart;
    CPoint m_bandEnd;
};

CImageView::CImageView()
{
    // Lets the commands have pending text merged without knowing the view.
    m_commands.mergeImageText = [this](bool store) { MergeImageText(store); };
    // Destroy events of child windows travel up to this handler too, so the sender is compared.
    // The destructor calls ReleaseResources again, which then returns at once because of
    // m_released.
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == this)
            ReleaseResources();
        event.Skip();
    });
}

CImageView::~CImageView() { ReleaseResources(); }

wxWindow* CImageView::CreateClientWindow()
{
    // Created as a child of this view, so wxWidgets deletes it along with the parent; m_canvas
    // merely points to it.
    m_canvas = new CImageCanvas(*this);
    return m_canvas;
}

bool CImageView::CreateViewWindow(CElementView* parentView, bool show)
{
    m_state.AttachItem(GetElement());
    // The state has no window while the picture is loaded and the windows are created, so early
    // size events find nothing to act on. It is attached further down, once creation has
    // succeeded.
    m_state.SetWindow(nullptr);
    // A history parked by an earlier ReleaseResources is taken up again, undo steps included;
    // otherwise the picture is loaded from the item.
    if (m_state.TakeParkedHistory()) {
        m_state.RecalcDisplaySize();
    } else {
        LoadFromItem();
        m_state.RecalcDisplaySize();
    }
    if (!CElementView::CreateViewWindow(parentView, show))
        return false;
    // Arms ReleaseResources again for the window just created.
    m_released = false;
    m_state.SetWindow(this);
    m_state.SetZoom(m_state.GetItemZoom(), false);
    m_state.UpdateScrollBars();
    m_state.SetOrigin(m_state.GetOrigin().x, m_state.GetOrigin().y);
    InvalidateImage();
    return true;
}

void CImageView::LoadFromItem()
{
    m_state.LoadFromItem();
    const CCompressedImage& image = m_state.GetItemImage();
    // Address and size of the item's bytes serve as a cheap mark of what was loaded; OnIdleUpdate
    // compares them and does not read through the pointer.
    m_knownBytes = image.GetBytes().data();
    m_knownSize = image.GetSize();
    if (m_canvas)
        InvalidateImage();
}

void CImageView::UpdateLayout(bool redraw)
{
    LoadFromItem();
    if (redraw)
        InvalidateImage();
    m_state.RecalcDisplaySize();
}

bool CImageView::CommitToItem(bool recompress)
{
    const bool written = m_state.CommitToItem(recompress);
    const CCompressedImage& image = m_state.GetItemImage();
    // Takes the mark of the bytes just written, so the next idle update does not mistake the
    // view's own change for one from outside.
    m_knownBytes = image.GetBytes().data();
    m_knownSize = image.GetSize();
    return written;
}

void CImageView::OnIdleUpdate()
{
    // A picture replaced from outside (paste, import, a bound file) is loaded again.
    if (!m_state.GetItem())
        return;
    const CCompressedImage& image = m_state.GetItemImage();
    if (image.GetBytes().data() == m_knownBytes && image.GetSize() == m_knownSize)
        return;
    const CProfileItem& record = m_state.Current();
    // The bytes may have moved while their content stayed the same. Then only the mark is renewed,
    // because a reload would be wasted work.
    if (record.compressed && record.compressed->IsEqual(image)) {
        m_knownBytes = image.GetBytes().data();
        m_knownSize = image.GetSize();
        return;
    }
    UpdateLayout(true);
}

void CImageView::OnEnterEdit()
{
    m_state.BeginEditStay();
    CElementView::OnEnterEdit();
    m_state.UpdateStorageSize(&m_state.GetItemImage());
    if (m_canvas)
        m_canvas->Refresh(false);
}

void CImageView::OnExitEdit()
{
    // Set directly in the state, since SetTool's checks and edit mode switching have no place
    // while leaving. Floating image and text are then merged while the edit stay is still open,
    // before the base class and EndEditStay close it.
    m_state.SetToolValue(IMAGE_TOOL_SCROLL);
    if (m_state.Current().floating)
        MergeFloating();
    MergeImageText(true);
    m_state.Current().tracker.rect.SetRectEmpty();
    CElementView::OnExitEdit();
    m_state.EndEditStay();
    if (m_canvas)
        m_canvas->Refresh(false);
}

void CImageView::MergeFloating()
{
    if (m_commands.Escape())
        InvalidateImage();
}

// True means the click may go on: there is no item, editing is already under way, or edit mode was
// entered just now. False makes the canvas drop the click.
bool CImageView::ActivateForClick()
{
    CElementData* item = GetElement();
    if (!item || m_state.IsEditing())
        return true;
    m_activating = true;
    CElementRef guard(item);
    item->EnterEditMode();
    const bool proceed = guard.Get() && m_state.IsEditing();
    m_activating = false;
    if (proceed && m_canvas)
        m_canvas->SetFocus();
    return proceed;
}

void CImageView::SetTool(int tool)
{
    if (tool == m_state.GetTool())
        return;
    if (tool != IMAGE_TOOL_SCROLL && tool != IMAGE_TOOL_SELECT && tool != IMAGE_TOOL_PAINT)
        return;
    CElementData* item = GetElement();
    // Painting is refused on a read-only item before anything changes, so the previous tool stays.
    if (tool == IMAGE_TOOL_PAINT && item && item->IsReadOnly(false))
        return;
    if (tool != IMAGE_TOOL_SCROLL && item && !m_state.IsEditing()) {
        CElementRef guard(item);
        item->EnterEditMode();
        // Entering edit mode may replace the item by a reloaded one. The guard is then empty, and
        // the tool is set on the new element's view instead of this one.
        if (!guard.Get()) {
            CElementData* reloaded = CElementData::CurrentElementReloaded ? CElementData::CurrentElement : nullptr;
            if (auto* view = reloaded ? dynamic_cast<CImageView*>(reloaded->GetView()) : nullptr)
                view->SetTool(tool);
            return;
        }
    }
    m_state.SetToolValue(tool);
    // Painting always happens at 100 percent.
    if (tool == IMAGE_TOOL_PAINT && m_state.GetZoom() != 100) {
        m_state.SetZoom(100, false);
        InvalidateImage();
    }
}

void CImageView::StepZoom(bool in)
{
    // The history step is pushed before the zoom changes, so that undo can return to the old one.
    if (m_state.IsEditing())
        m_state.History().Push(IHK_ZOOM);
    const int setting = m_state.StepZoom(in);
    m_state.PutZoomSetting(setting);
    // Away from 100 percent the selecting tool survives only during editing. Painting is given up
    // in any case: zooming in from 100 while painting ends in the scrolling tool.
    if (m_state.GetZoom() != 100 && !(m_state.IsEditing() && m_state.GetTool() != IMAGE_TOOL_PAINT))
        SetTool(IMAGE_TOOL_SCROLL);
    InvalidateImage();
}

void CImageView::ZoomToActual()
{
    if (m_state.IsEditing())
        m_state.History().Push(IHK_ZOOM);
    // Works as a switch: any setting other than -1 changes to fit the window, and -1 changes to
    // 100 percent.
    if (m_state.GetZoomSetting() != -1) {
        m_state.PutZoomSetting(-1);
        m_state.SetZoom(m_state.GetFitZoom(), false);
    } else {
        m_state.PutZoomSetting(100);
        m_state.SetZoom(100, false);
    }
    if (m_state.GetZoom() != 100 && !(m_state.IsEditing() && m_state.GetTool() != IMAGE_TOOL_PAINT))
        SetTool(IMAGE_TOOL_SCROLL);
    InvalidateImage();
}

bool CImageView::OnEditUndo()
{
    // An empty result from Undo means no step was taken back, so nothing is redrawn and false is
    // returned.
    const bool done = !m_state.Undo().empty();
    if (done)
        InvalidateImage();
    return done;
}

bool CImageView::OnEditRedo()
{
    const bool done = !m_state.Redo().empty();
    if (done)
        InvalidateImage();
    return done;
}

bool CImageView::SelectImageRect(const RECT& rect)
{
    CRect selection;
    // The rectangle is in image pixels and is cut to the image first. In a picture of 100 by 80,
    // (98, 10, 150, 60) shrinks to a width of 2, below the minimum of 4; the existing selection is
    // then cleared and false returned.
    if (!selection.IntersectRect(rect, CRect(CPoint(), m_state.GetImageSize())) || selection.Width() < 4 ||
        selection.Height() < 4) {
        m_state.Current().tracker.rect.SetRectEmpty();
        if (m_canvas)
            m_canvas->Refresh(false);
        return false;
    }
    // Pushed before the selection changes; if that fails, the old selection stays.
    if (!m_state.History().Push(IHK_SELECTION))
        return false;
    m_state.Current().tracker.rect = selection;
    if (m_canvas)
        m_canvas->Refresh(false);
    return true;
}

void CImageView::ShowEditMenu(const wxPoint& screen)
{
    if (!GetElement())
        return;
    CKorvaneMenu menu;
    AppendImageEditMenu(menu, m_state.GetZoomSetting(), GetImageMenuLevel(), nullptr);
    if (menu.IsEmpty())
        return;
    const POINT at{screen.x, screen.y};
    SetContextMenuPoint(at);
    const int command = ElementsHost().contextMenu.Get().TrackContextMenu(menu, at);
    // The command takes the main window's route, which reaches this view first.
    if (command != 0)
        ElementsHost().application.Get().PostCommand(command);
}

CRect CImageView::GetRubberBand() const { return m_canvas ? m_canvas->Band() : CRect(); }

// Draws what the canvas shows into any dc, with update in the canvas's window pixels; the paint
// event goes through the same routine.
void CImageView::PaintImageArea(wxDC& dc, const RECT& update)
{
    if (m_canvas)
        m_canvas->Paint(dc, update);
}

void CImageView::ShowStatusText()
{
    // The top window may be missing or of another class, for instance during start or exit; the
    // text is then silently left out.
    auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    CItemToolBarMgr* manager = frame ? frame->GetItemToolBarMgr() : nullptr;
    if (manager)
        manager->SetInfoText(m_state.GetStatusText(m_state.GetZoomSetting()));
}

void CImageView::InvalidateImage()
{
    if (!m_canvas)
        return;
    m_canvas->DropCache();
    m_canvas->Refresh(false);
}

// Repaints from the existing cache, so it suits overlays; changed picture pixels need
// InvalidateImage.
void CImageView::RefreshWindowRect(const RECT& rect)
{
    if (m_canvas)
        m_canvas->RefreshRect(ToWx(rect), false);
}

void CImageView::ReleaseResources()
{
    if (m_released)
        return;
    m_released = true;
    // The text window holds a reference to its text, so it goes before the pending text is
    // discarded.
    if (m_textView)
        m_textView->Destroy();
    m_textView = nullptr;
    DiscardImageText(m_pendingText);
    m_pendingText = nullptr;
    // Parking has to come before the reset, or there would be no history left for
    // TakeParkedHistory to find when the view is created again.
    m_state.ParkHistory();
    m_state.History().Reset();
    m_state.SetWindow(nullptr);
    m_canvas = nullptr;
}

CSize CImageView::GetAreaSize()
{
    if (!m_canvas)
        return {};
    const wxSize size = m_canvas->GetClientSize();
    return {size.x, size.y};
}

int CImageView::GetVerticalBarWidth() { return m_canvas ? m_canvas->BarWidth() : 0; }

int CImageView::GetHorizontalBarHeight() { return m_canvas ? m_canvas->BarHeight() : 0; }

// Scales 96 units by the window's factor, which gives the dots per inch: 144 on a screen at 150
// percent. Without a canvas the plain 96 is returned.
int CImageView::GetScreenDpi() { return m_canvas ? m_canvas->FromDIP(96) : 96; }

void CImageView::ApplyScrollBars(const CImageScrollBars& bars, CSize display, CPoint origin)
{
    if (m_canvas)
        m_canvas->PlaceBars(bars, display, origin);
}

// The distances are ignored: the whole canvas is repainted at the new origin, mostly from the
// cache, which stays valid because it is kept in display pixels.
void CImageView::ScrollContents(LONG, LONG)
{
    if (m_canvas)
        m_canvas->Refresh(false);
}

void CImageView::Redraw() { InvalidateImage(); }

void RegisterImageViews()
{
    // Registers a maker that returns a new view for each image element; it has to run before the
    // first such view is asked for.
    RegisterElementViewMaker(ET_IMAGE, []() -> CElementView* { return new CImageView; });
}
