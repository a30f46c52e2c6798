// The image view's painting tool: the stroke follows the mouse on the window, is drawn from its
// points while it lasts, and goes into the picture through its mask when the button is let go.

#include <algorithm>
#include <vector>

#include <wx/dc.h>
#include <wx/event.h>
#include <wx/pen.h>

#include "foundation/ui/MenuCheck.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/CommandIds.h"
#include "images/ImagesHost.h"
#include "images/ui/ImageView.h"
#include "images/ui/StrokeMask.h"

namespace {

// COLORREF keeps red in its lowest byte, so 0x00FF8000 becomes red 0, green 128, blue 255.
wxColour ToWx(COLORREF color) { return wxColour(BYTE(color), BYTE(color >> 8), BYTE(color >> 16)); }

} // namespace

void CImageView::BeginStroke(POINT window, bool shift, bool control)
{
    if (m_stroke.Begin(shift, control))
        AddStrokePoint(window.x, window.y);
}

void CImageView::AddStrokePoint(LONG x, LONG y)
{
    ASSERT(m_stroke.IsInProgress());
    // Read before AddPoint, because the first point of a stroke can merge the floating image and
    // the old state would then be lost.
    const bool merging = m_stroke.GetPoints().empty() && m_state.Current().floating;
    POINT from{};
    if (!m_stroke.AddPoint(POINT{x, y}, &from))
        return;
    if (merging)
        InvalidateImage(); // the floating image became part of the picture
    const int width = ZoomedPenWidth(GetPaintPen().width, m_state.GetZoom());
    // The one added makes the right and bottom edges, which a rectangle leaves out, cover the end
    // point: a segment from (10,20) to (14,18) gives 10,18,15,21. With a zoomed width of 3 the
    // inflation by 4 makes it 6,14,19,25, enough for the round caps.
    CRect segment(std::min(from.x, x), std::min(from.y, y), std::max(from.x, x) + 1, std::max(from.y, y) + 1);
    segment.InflateRect(width + 1, width + 1);
    RefreshWindowRect(segment);
}

void CImageView::DrawStrokeFeedback(wxDC& dc)
{
    const std::vector<POINT>& points = m_stroke.GetPoints();
    if (!m_stroke.IsInProgress() || points.empty())
        return;
    const CPaintPen& pen = GetPaintPen();
    wxPen feedback(ToWx(pen.color), ZoomedPenWidth(pen.width, m_state.GetZoom()));
    feedback.SetCap(wxCAP_ROUND);
    feedback.SetJoin(wxJOIN_ROUND);
    dc.SetPen(feedback);
    const CPoint origin = m_state.GetOrigin();
    std::vector<wxPoint> line;
    line.reserve(points.size() + 1);
    // The points are kept without the scroll origin, so adding the current one keeps the feedback
    // over the same part of the picture after scrolling.
    for (const POINT& point : points)
        line.emplace_back(point.x + origin.x, point.y + origin.y);
    // A line needs two points; a single click repeats its point, and the round cap shows it as a
    // dot.
    if (line.size() == 1)
        line.push_back(line.front());
    dc.DrawLines(int(line.size()), line.data());
}

void CImageView::CommitStroke() { m_stroke.Commit(&RenderStrokeMask); }

void CImageView::FinishStroke()
{
    if (!m_stroke.IsInProgress())
        return;
    // Taken before Finish, so the answer does not depend on what Finish leaves in the point list.
    // A stroke without points is not written into the item.
    const bool painted = !m_stroke.GetPoints().empty();
    m_stroke.Finish(&RenderStrokeMask);
    InvalidateImage();
    if (painted && !CommitToItem(true))
        ShowImageMemoryError();
}

void CImageView::SetPenColorIndex(int index)
{
    if (!m_state.IsEditing())
        return;
    ASSERT(index >= 0 && index <= 16);
    // The palette's default cell stands for the first palette colour here.
    const COLORREF color = COLORREF(GetPaletteColor(index >= 0 && index < 16 ? index : 0));
    // A reference to the pen that the feedback and the width commands also use, so a change here
    // shows at the next repaint.
    CPaintPen& pen = GetPaintPen();
    if (m_state.GetTool() == IMAGE_TOOL_PAINT && color != pen.color)
        pen.color = color;
}

// True means the command ends here, even when it was refused and did nothing; false lets
// RunImageCommand go on with it.
bool CImageView::RunPaintCommand(int command)
{
    CElementData* item = GetElement();
    if (command == ID_IMAGE_PAINTING_MODE) {
        SetTool(IMAGE_TOOL_PAINT);
        return true;
    }
    if (command == ID_IMAGE_INSERT_TEXT) {
        if (!UpdateInsertText())
            return true;
        // False also when the command was handed to the view of a reloaded copy, so the text must
        // not be inserted here as well. The item pointer may be stale after this call.
        if (EnterEditModeForCommand(command))
            InsertText();
        return true;
    }
    if (IsPenWidthCommand(command)) {
        if (item && item->IsReadOnly(false))
            return true;
        GetPaintPen().width = PenWidthOfCommand(command);
        SetTool(IMAGE_TOOL_PAINT);
        return true;
    }
    // Outside edit mode the colour commands fall through to false and stay with the rest of the
    // route.
    if (command >= ID_CAPTION_COLOR_FIRST && command <= ID_CAPTION_COLOR_LAST && m_state.IsEditing()) {
        // While the picture is edited the palette's colours are the pen's.
        SetPenColorIndex(command - ID_CAPTION_COLOR_FIRST);
        return true;
    }
    return false;
}

bool CImageView::UpdatePaintCommand(int command, wxUpdateUIEvent& event)
{
    CElementData* item = GetElement();
    const bool writable = item && !item->IsReadOnlyQuick();
    if (command == ID_IMAGE_INSERT_TEXT) {
        event.Enable(UpdateInsertText());
        return true;
    }
    if (command == ID_IMAGE_PAINTING_MODE) {
        event.Enable(writable);
        if (CanShowCheck(event))
            event.Check(GetTool() == IMAGE_TOOL_PAINT);
        return true;
    }
    if (IsPenWidthCommand(command)) {
        event.Enable(writable);
        if (CanShowCheck(event))
            event.Check(GetPaintPen().width == PenWidthOfCommand(command));
        return true;
    }
    return false;
}
