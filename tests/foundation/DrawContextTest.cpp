#include "foundation/DrawContext.h"

#include <gtest/gtest.h>

namespace {

// Fixed metrics: a 16-pixel font is 8 pixels a character, "five" 32.
struct Drawn
{
    int x;
    std::string text;
    bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> TextsOf(const CRecordingDrawContext& dc)
{
    std::vector<Drawn> out;
    for (const auto& call : dc.calls)
        if (call.kind == CRecordingDrawContext::Call::Text)
            out.push_back({call.x, call.text});
    return out;
}

TEST(DrawContext, TabbedTextIsDrawnInPiecesAtTheStops)
{
    struct Case
    {
        const char* text;
        TabStops stops;
        std::vector<Drawn> drawn;
        int width;
    };
    const Case cases[] = {
        {"plain", {}, {{10, "plain"}}, 40},
        {"a\tb", {100}, {{10, "a"}, {110, "b"}}, 108},
        {"a\t\tb", {30, 70}, {{10, "a"}, {80, "b"}}, 78},
        {"\tend\t", {50}, {{60, "end"}}, 100},
        {"", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRecordingDrawContext dc;
        LOGFONT font{};
        font.lfHeight = 16;
        dc.SelectFont(font);
        EXPECT_EQ(dc.TabbedTextOut(10, 5, c.text, -1, c.stops.empty() ? nullptr : &c.stops), c.width);
        EXPECT_EQ(TextsOf(dc), c.drawn);
    }
}

TEST(DrawContext, TextInARectangleFollowsItsAlignment)
{
    const RECT rect{100, 0, 300, 50};
    const std::pair<unsigned, POINT> cases[] = {
        {DRAW_LEFT, {100, 0}},
        {DRAW_CENTER, {184, 0}},
        {DRAW_RIGHT | DRAW_BOTTOM, {268, 34}},
        {DRAW_CENTER | DRAW_VCENTER, {184, 17}},
    };
    for (const auto& [align, at] : cases) {
        CRecordingDrawContext dc;
        LOGFONT font{};
        font.lfHeight = 16;
        dc.SelectFont(font);
        dc.DrawTextInRect(rect, "five", align);
        ASSERT_EQ(dc.calls.size(), 1u);
        EXPECT_EQ(dc.calls[0].x, at.x) << align;
        EXPECT_EQ(dc.calls[0].y, at.y) << align;
    }
}

} // namespace
