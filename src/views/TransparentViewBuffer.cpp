/*
 * Builds a see-through view's picture on demand from two parts cached separately: the view's own
 * content and what lies beneath it. GetImage renews the part whose flag is down and blends both
 * into the composite. The background pulls in the finished pictures of lower buffers through their
 * own GetImage, so one request can run down a whole stack of views. Changes must be announced
 * through the Invalidate methods, as the flags alone decide what is redrawn.
 */
#include "views/TransparentViewBuffer.h"

#include <algorithm>

namespace {

constexpr uint32_t kPageEdge = 0x404040; // the dark 3-D shadow colour

// Rectangles that only touch do not intersect: right and bottom are exclusive.
bool Intersect(const RECT& a, const RECT& b, RECT& out)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    return out.left < out.right && out.top < out.bottom;
}

void FramePage(CPixelPicture& picture, const RECT& page)
{
    auto put = [&](long x, long y) {
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
            picture.Row(int(y))[x] = kPageEdge;
    };
    if (page.right <= page.left || page.bottom <= page.top)
        return;
    // Limits the loops to one pixel beyond the picture, so a page far larger than the view costs
    // no more than the view's size. The extra pixel is rejected by put, so a clipped edge leaves
    // no false line.
    const long left = std::max<long>(page.left, -1), right = std::min<long>(page.right - 1, picture.width);
    const long top = std::max<long>(page.top, -1), bottom = std::min<long>(page.bottom - 1, picture.height);
    for (long x = left; x <= right; ++x) {
        put(x, page.top);
        put(x, page.bottom - 1);
    }
    for (long y = top; y <= bottom; ++y) {
        put(page.left, y);
        put(page.right - 1, y);
    }
}

} // namespace

// Clears all pixels; nothing of the old picture survives. Neither size may be negative, since the
// cast would make it huge.
void CPixelPicture::Resize(int w, int h)
{
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (pixels.empty())
        pixels.shrink_to_fit();
}

void CPixelPicture::Fill(uint32_t pixel) { std::fill(pixels.begin(), pixels.end(), pixel); }

void BlendTransparentPixels(const uint32_t* alpha, const uint32_t* colour, uint32_t* composite, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = alpha[i] & 0xFFFFFF;
        if (a == 0)
            continue;
        if (a == 0xFFFFFF) {
            composite[i] = colour[i] & 0xFFFFFF;
            continue;
        }
        // With coverage 128, t is 127: a colour channel of 100 over a background of 200 gives (100
        // * 255 + 200 * 127) / 255 = 199.
        const uint32_t t = 255 - (a & 0xFF);
        const uint32_t c = colour[i], b = composite[i];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            // The colour pass is already weighted by its coverage, so the sum can pass 255.
            const uint32_t value = (((c >> shift) & 0xFF) * 255 + ((b >> shift) & 0xFF) * t) / 255;
            out |= std::min<uint32_t>(value, 255) << shift;
        }
        composite[i] = out;
    }
}

void CTransparentViewBuffer::SetView(ITransparentView* view)
{
    m_view = view;
    // Needed before UpdateSize, because Resize leaves the flags alone when the new view has the
    // same size as the old one.
    InvalidateAll();
    UpdateSize();
}

void CTransparentViewBuffer::UpdateSize()
{
    if (!m_view)
        return;
    const RECT r = m_view->GetWindowRectInParent();
    Resize(std::max<long>(0, r.right - r.left), std::max<long>(0, r.bottom - r.top));
}

// An unchanged size keeps pictures and flags, so a view that merely moved needs
// InvalidateBackground. If either side is zero, all four pictures are emptied.
void CTransparentViewBuffer::Resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    const bool pictures = width > 0 && height > 0;
    for (CPixelPicture* picture : {&m_alpha, &m_colour, &m_composite, &m_background})
        picture->Resize(pictures ? width : 0, pictures ? height : 0);
    m_contentReady = m_backgroundReady = false;
}

const CPixelPicture* CTransparentViewBuffer::GetImage()
{
    if (!m_view || m_width <= 0 || m_height <= 0)
        return nullptr;
    bool rebuilt = false;
    if (!m_backgroundReady) {
        BuildBackground();
        rebuilt = true;
    }
    // A new background forces a new blend even when the content is still good.
    if (!m_contentReady || rebuilt)
        Blend();
    return &m_composite;
}

// Needs m_view to be set. The ready flag rises only at the end, so the recursion ends only if
// GetBuffersBeneath lists nothing but lower views; two buffers naming each other would call one
// another forever.
void CTransparentViewBuffer::BuildBackground()
{
    const RECT own = m_view->GetWindowRectInParent();
    m_background.Fill(m_view->GetParentBackground() & 0xFFFFFF);
    RECT page = m_view->GetParentPage();
    // From parent coordinates to those of this picture.
    page.left -= own.left;
    page.right -= own.left;
    page.top -= own.top;
    page.bottom -= own.top;
    FramePage(m_background, page);
    for (CTransparentViewBuffer* beneath : m_view->GetBuffersBeneath()) {
        if (!beneath || beneath == this || !beneath->m_view)
            continue;
        const RECT other = beneath->m_view->GetWindowRectInParent();
        RECT overlap;
        if (!Intersect(own, other, overlap))
            continue;
        const CPixelPicture* picture = beneath->GetImage();
        // The row arithmetic below relies on the window's current size; a picture of another size
        // is left out.
        if (!picture || picture->width != other.right - other.left || picture->height != other.bottom - other.top)
            continue;
        for (long y = overlap.top; y < overlap.bottom; ++y) {
            // The lower picture already contains its own background, so it is copied, not blended.
            // With own.left 100 and other.left 60, copying starts 40 pixels into the source row
            // and at 0 in the target.
            const uint32_t* from = picture->Row(int(y - other.top)) + (overlap.left - other.left);
            std::copy(from, from + (overlap.right - overlap.left), m_background.Row(int(y - own.top)) + (overlap.left - own.left));
        }
    }
    m_backgroundReady = true;
}

void CTransparentViewBuffer::Blend()
{
    // The content is drawn only when its flag is down, so a change beneath the view costs a blend
    // but no redraw.
    if (!m_contentReady) {
        m_colour.Fill(0);
        m_view->DrawContent(m_colour, false);
        m_alpha.Fill(0);
        // Lets drawing code that asks IsAlphaPass know which of the two passes is running.
        m_alphaPass = true;
        m_view->DrawContent(m_alpha, true);
        m_alphaPass = false;
        m_contentReady = true;
    }
    // Works on a copy, so the background stays intact for the next blend.
    m_composite.pixels = m_background.pixels;
    BlendTransparentPixels(m_alpha.pixels.data(), m_colour.pixels.data(), m_composite.pixels.data(),
                           m_composite.pixels.size());
}
