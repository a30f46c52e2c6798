/*
 * Paints a stroke's points into an image the size of its bounds and copies the pixels out as three
 * bytes each, top row first. mask is written just on success; a false return leaves it as it was.
 */
#include "images/ui/StrokeMask.h"

#include <cstring>
#include <memory>

#include <wx/graphics.h>
#include <wx/image.h>

#include "images/ImagePaint.h"

bool RenderStrokeMask(const CStrokeGeometry& geometry, std::vector<BYTE>& mask)
{
    const CRect& bounds = geometry.bounds;
    if (bounds.IsRectEmpty() || geometry.xs.empty() || geometry.xs.size() != geometry.ys.size())
        return false;
    // Not cleared here, because the memset below fills it with white.
    wxImage image(bounds.Width(), bounds.Height(), false);
    if (!image.IsOk())
        return false;
    std::memset(image.GetData(), 0xFF, std::size_t(bounds.Width()) * std::size_t(bounds.Height()) * 3);
    {
        std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(image));
        if (!context)
            return false;
        context->SetAntialiasMode(wxANTIALIAS_NONE);
        context->SetPen(context->CreatePen(wxGraphicsPenInfo(*wxBLACK).Width(geometry.width).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND)));
        // Pixel centres: a point (x, y) covers the pixel at column x, row y.
        std::vector<wxPoint2DDouble> points;
        points.reserve(geometry.xs.size());
        // With bounds.left 10, x 12 becomes 2.5, the middle of column 2.
        for (std::size_t i = 0; i < geometry.xs.size(); ++i)
            points.emplace_back(geometry.xs[i] - bounds.left + 0.5, geometry.ys[i] - bounds.top + 0.5);
        // A lone point is doubled so that there is a segment to stroke, whose round caps make a
        // dot.
        if (points.size() == 1)
            points.push_back(points.front());
        context->StrokeLines(points.size(), points.data());
    } // the context writes its pixels back into the image as it goes
    const BYTE* data = image.GetData();
    mask.assign(data, data + std::size_t(bounds.Width()) * std::size_t(bounds.Height()) * 3);
    return true;
}
