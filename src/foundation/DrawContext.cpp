#include "foundation/DrawContext.h"

#include <string>

std::atomic<bool> PrintCancelled{false};

int IDrawContext::TabbedTextOut(int x, int y, const char* text, int length, const TabStops* tabStops)
{
    if (!text)
        return 0;
    if (length < 0)
        length = static_cast<int>(std::char_traits<char>::length(text));
    const int average = ReadTextMetrics().tmAveCharWidth;
    int start = 0;
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\t')
            continue;
        if (i > start)
            TextOut(x + TabbedTextExtent(*this, text, start, tabStops, average), y, text + start, i - start);
        start = i + 1;
    }
    return TabbedTextExtent(*this, text, length, tabStops, average);
}

void IDrawContext::DrawTextInRect(const RECT& rect, const std::string& text, unsigned align)
{
    const int width = TextExtent(text);
    const int height = ReadTextMetrics().tmHeight;
    int x = rect.left;
    if (align & DRAW_CENTER)
        x = rect.left + (rect.right - rect.left - width) / 2;
    else if (align & DRAW_RIGHT)
        x = rect.right - width;
    int y = rect.top;
    if (align & DRAW_BOTTOM)
        y = rect.bottom - height;
    else if (align & DRAW_VCENTER)
        y = rect.top + (rect.bottom - rect.top - height) / 2;
    TextOut(x, y, text);
}

std::vector<std::string> CRecordingDrawContext::Texts() const
{
    std::vector<std::string> out;
    for (const Call& call : calls)
        if (call.kind == Call::Text)
            out.push_back(call.text);
    return out;
}

void CRecordingDrawContext::TextOut(int x, int y, const char* text, int length)
{
    Call call;
    call.kind = Call::Text;
    call.x = x;
    call.y = y;
    call.text.assign(text, length > 0 ? static_cast<size_t>(length) : 0);
    call.colour = m_text;
    call.font = m_metrics.Selected();
    call.transparent = m_transparent;
    calls.push_back(std::move(call));
}

void CRecordingDrawContext::FillRect(const RECT& rect, COLORREF colour)
{
    Call call;
    call.kind = Call::Fill;
    call.rect = rect;
    call.colour = colour;
    calls.push_back(std::move(call));
}

void CRecordingDrawContext::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int)
{
    Call call;
    call.kind = Call::Line;
    call.x = x1;
    call.y = y1;
    call.rect = RECT{x1, y1, x2, y2};
    call.colour = colour;
    calls.push_back(std::move(call));
}

void CRecordingDrawContext::SetClipRect(const RECT* rect)
{
    Call call;
    call.kind = rect ? Call::Clip : Call::Unclip;
    if (rect)
        call.rect = *rect;
    calls.push_back(std::move(call));
}
