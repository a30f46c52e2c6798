#pragma once

#include <wx/dc.h>
#include <wx/graphics.h>

#include <optional>

// Clips a device context to one cell for a scope. A context over a graphics context (the print
// pages) is clipped through a saved state: such a context from a native surface has no size, and
// its DestroyClippingRegion would leave an empty clip for the following cells.
class CCellClip
{
public:
    CCellClip(wxDC& dc, const wxRect& cell) : m_gc(dc.GetGraphicsContext())
    {
        if (m_gc) {
            m_gc->PushState();
            m_gc->Clip(cell.x, cell.y, cell.width, cell.height);
        } else {
            m_clipper.emplace(dc, cell);
        }
    }
    ~CCellClip()
    {
        if (m_gc)
            m_gc->PopState();
    }
    CCellClip(const CCellClip&) = delete;
    CCellClip& operator=(const CCellClip&) = delete;

private:
    wxGraphicsContext* m_gc;
    std::optional<wxDCClipper> m_clipper;
};
