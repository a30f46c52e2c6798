#pragma once
// The off-screen pictures of an item view drawn see-through: its content drawn twice (normally
// and as coverage), the picture of what lies beneath it (the topic's background, the page edge
// and the see-through views below it), and the content blended over that picture.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

// A 32-bit top-down picture; each pixel 0x00RRGGBB (bytes blue, green, red, 0).
struct CPixelPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    void Resize(int w, int h);
    void Fill(uint32_t pixel);
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

// Black coverage keeps the background, white takes the colour, any other blends with the blue
// byte as coverage; each channel is clamped to 255.
void BlendTransparentPixels(const uint32_t* alpha, const uint32_t* colour, uint32_t* composite, size_t count);

class CTransparentViewBuffer;

// What the buffer needs of its view and of the views beneath it.
class ITransparentView
{
public:
    virtual ~ITransparentView() = default;
    // The view's window in the client coordinates of its parent topic's view.
    virtual RECT GetWindowRectInParent() = 0;
    // Draws the content into picture (already filled black); alphaPass draws the coverage.
    virtual void DrawContent(CPixelPicture& picture, bool alphaPass) = 0;
    // The parent topic's background colour as a pixel (0x00RRGGBB).
    virtual uint32_t GetParentBackground() = 0;
    // The parent topic's page (its layout extent less the scroll position) in parent coordinates;
    // empty when the view has no parent topic.
    virtual RECT GetParentPage() = 0;
    // The see-through views before this one among the parent's children, lowest first.
    virtual std::vector<CTransparentViewBuffer*> GetBuffersBeneath() = 0;
};

class CTransparentViewBuffer
{
public:
    virtual ~CTransparentViewBuffer() { Resize(0, 0); }

    void SetView(ITransparentView* view);
    ITransparentView* GetView() const { return m_view; }
    void UpdateSize();
    void Resize(int width, int height);
    void InvalidateAll() { m_contentReady = m_backgroundReady = false; }
    void InvalidateBackground() { m_backgroundReady = false; }
    // The finished picture (built as needed); null without pictures.
    const CPixelPicture* GetImage();
    bool IsAlphaPass() const { return m_alphaPass; }
    bool IsContentReady() const { return m_contentReady; }
    bool IsBackgroundReady() const { return m_backgroundReady; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    void BuildBackground();
    void Blend();

    int m_width = 0;
    int m_height = 0;
    CPixelPicture m_alpha;
    CPixelPicture m_colour;
    CPixelPicture m_composite;
    CPixelPicture m_background;
    bool m_contentReady = false;
    bool m_backgroundReady = false;
    bool m_alphaPass = false;
    ITransparentView* m_view = nullptr;
};
