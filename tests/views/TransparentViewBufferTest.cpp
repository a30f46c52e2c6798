// The see-through view pictures: the blend, a view of no size, views beneath in order, and the
// re-composition after a move.
#include <gtest/gtest.h>

#include <algorithm>

#include "views/TransparentViewBuffer.h"

TEST(TransparentViewBuffer, BlendKeepsCopiesBlendsAndClamps)
{
    const struct
    {
        uint32_t alpha, colour, background, expected;
    } cases[] = {
        {0x000000, 0x123456, 0x00FF00, 0x00FF00},  // black coverage: the background stays
        {0xFFFFFF, 0x123456, 0x00FF00, 0x123456},  // white: the colour is copied
        {0x808080, 0x404040, 0xFFFFFF, 0xBFBFBF}, // 0x40 + 0xFF * 127 / 255
        {0x101010, 0xF0F0F0, 0xFFFFFF, 0xFFFFFF},  // would be 0x1DE: clamped
    };
    for (const auto& c : cases) {
        uint32_t composite = c.background;
        BlendTransparentPixels(&c.alpha, &c.colour, &composite, 1);
        EXPECT_EQ(composite, c.expected) << std::hex << c.alpha << " " << c.colour << " " << c.background;
    }
}

namespace {

// A view that paints its left part (covered pixels wide) in one colour, opaque where it paints.
class CSquareView : public ITransparentView
{
public:
    CSquareView(RECT rect, uint32_t colour, int covered) : m_rect(rect), m_colour(colour), m_covered(covered) {}
    RECT GetWindowRectInParent() override { return m_rect; }
    void DrawContent(CPixelPicture& picture, bool alphaPass) override
    {
        ++draws;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < std::min(m_covered, picture.width); ++x)
                picture.Row(y)[x] = alphaPass ? 0xFFFFFF : m_colour;
    }
    uint32_t GetParentBackground() override { return 0x0000FF; }
    RECT GetParentPage() override { return RECT{-100, -100, 1000, 1000}; }
    std::vector<CTransparentViewBuffer*> GetBuffersBeneath() override { return beneath; }

    RECT m_rect;
    uint32_t m_colour;
    int m_covered;
    int draws = 0;
    std::vector<CTransparentViewBuffer*> beneath;
};

} // namespace

TEST(TransparentViewBuffer, AViewWithoutSizeKeepsNoPictures)
{
    CSquareView view(RECT{10, 10, 10, 40}, 0xFF0000, 100);
    CTransparentViewBuffer buffer;
    buffer.SetView(&view);
    EXPECT_EQ(buffer.GetImage(), nullptr);
    EXPECT_EQ(view.draws, 0);
    EXPECT_EQ(buffer.GetWidth(), 0);
}

TEST(TransparentViewBuffer, ViewsBeneathShowInOrderAndAMoveRecomposesTheViewAbove)
{
    // Two overlapping opaque siblings (red, then green) under a view that paints only its first
    // ten pixels (dark blue) and lets the rest show through.
    CSquareView lowest(RECT{0, 0, 40, 10}, 0xFF0000, 100);
    CSquareView middle(RECT{20, 0, 60, 10}, 0x00FF00, 100);
    CSquareView top(RECT{0, 0, 80, 10}, 0x0000AA, 10);
    CTransparentViewBuffer lowBuffer, midBuffer, topBuffer;
    lowBuffer.SetView(&lowest);
    midBuffer.SetView(&middle);
    topBuffer.SetView(&top);
    middle.beneath = {&lowBuffer};
    top.beneath = {&lowBuffer, &midBuffer};

    const CPixelPicture* picture = topBuffer.GetImage();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, 80);
    const uint32_t* row = picture->Row(5);
    EXPECT_EQ(row[5], 0x0000AAu) << "the view's own content";
    EXPECT_EQ(row[15], 0xFF0000u) << "the lowest view";
    EXPECT_EQ(row[30], 0x00FF00u) << "the later sibling over the earlier one";
    EXPECT_EQ(row[70], 0x0000FFu) << "the topic's background";

    // Nothing changed: nothing is drawn again.
    const int drawn = top.draws;
    topBuffer.GetImage();
    EXPECT_EQ(top.draws, drawn);

    // The middle view moves right: the view above takes a new picture of what lies beneath.
    middle.m_rect = RECT{50, 0, 90, 10};
    midBuffer.UpdateSize();
    midBuffer.InvalidateAll();
    topBuffer.InvalidateBackground();
    picture = topBuffer.GetImage();
    EXPECT_EQ(picture->Row(5)[30], 0xFF0000u) << "the lowest view shows where the middle one was";
    EXPECT_EQ(picture->Row(5)[45], 0x0000FFu);
    EXPECT_EQ(picture->Row(5)[60], 0x00FF00u);
    EXPECT_EQ(top.draws, drawn) << "the content of the view above is kept";
}

TEST(TransparentViewBuffer, ThePageEdgeShowsThrough)
{
    struct CPagedView : CSquareView
    {
        using CSquareView::CSquareView;
        RECT GetParentPage() override { return RECT{0, 0, 15, 15}; }
        void DrawContent(CPixelPicture&, bool) override {}
    } paged(RECT{0, 0, 20, 20}, 0, 0);
    CTransparentViewBuffer buffer;
    buffer.SetView(&paged);
    const CPixelPicture* picture = buffer.GetImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Row(14)[5], 0x404040u);
    EXPECT_EQ(picture->Row(5)[14], 0x404040u);
    EXPECT_EQ(picture->Row(5)[5], 0x0000FFu);
    EXPECT_EQ(picture->Row(18)[18], 0x0000FFu);
}
