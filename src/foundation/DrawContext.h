#pragma once
// The drawing half of the one text interface: what item code needs to put text and fills on a
// page or a window. The window code supplies a wx context (views/ui/WxDrawContext.h); the
// recording context below keeps every call, with fixed metrics, for tests without a display.

#include <atomic>
#include <string>
#include <vector>

#include "foundation/FontMetrics.h"
#include "platform/Types.h"

// Alignments of DrawTextInRect, combined: one horizontal and one vertical.
enum : unsigned {
    DRAW_LEFT = 0x0,
    DRAW_CENTER = 0x1,
    DRAW_RIGHT = 0x2,
    DRAW_TOP = 0x0,
    DRAW_VCENTER = 0x4,
    DRAW_BOTTOM = 0x8,
};

class IDrawContext : public IMeasureContext
{
public:
    // Bytes in the selected font with their top left at (x, y), in the text colour.
    virtual void TextOut(int x, int y, const char* text, int length) = 0;
    void TextOut(int x, int y, const std::string& text) { TextOut(x, y, text.data(), static_cast<int>(text.size())); }
    // Tabs expanded at the stops, measured from x (as TabbedTextExtent); length -1: up to the
    // zero. Answers the width drawn.
    virtual int TabbedTextOut(int x, int y, const char* text, int length, const TabStops* tabStops);
    // One line of text inside the rectangle, aligned by the DRAW_ flags.
    virtual void DrawTextInRect(const RECT& rect, const std::string& text, unsigned align);
    virtual void FillRect(const RECT& rect, COLORREF colour) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int width) = 0;
    virtual void SetTextColor(COLORREF colour) = 0;
    virtual COLORREF GetTextColor() const = 0;
    // With false the text background is filled with the background colour.
    virtual void SetBackgroundTransparent(bool transparent) = 0;
    virtual void SetBackgroundColor(COLORREF colour) = 0;
    // Drawing is limited to the rectangle; null lifts the limit.
    virtual void SetClipRect(const RECT* rect) = 0;
};

// The print engine's flag that the user cancelled the job (Esc in the preview, the cancel
// button of the job's dialog); the abort procedure reads it.
extern std::atomic<bool> PrintCancelled;

// Fixed metrics (CFixedMetricsContext) and a record of every drawing call, in order.
class CRecordingDrawContext : public IDrawContext
{
public:
    explicit CRecordingDrawContext(int ppi = 96, bool printer = true) : m_metrics(ppi) { m_metrics.m_printer = printer; }

    struct Call
    {
        enum Kind { Text, Fill, Line, Clip, Unclip } kind = Text;
        int x = 0, y = 0;          // text position, line start
        RECT rect{};               // fill or clip rectangle; a line's end in right, bottom
        std::string text;
        COLORREF colour = 0;
        LOGFONT font{};            // the font selected when text was drawn
        bool transparent = true;
    };
    std::vector<Call> calls;
    // The texts drawn, in order.
    std::vector<std::string> Texts() const;

    void SelectFont(const LOGFONT& font) override { m_metrics.SelectFont(font); }
    TEXTMETRIC ReadTextMetrics() override { return m_metrics.ReadTextMetrics(); }
    const int* CharWidths() override { return m_metrics.CharWidths(); }
    int PixelsPerInchX() const override { return m_metrics.PixelsPerInchX(); }
    int PixelsPerInchY() const override { return m_metrics.PixelsPerInchY(); }
    bool IsPrinter() const override { return m_metrics.IsPrinter(); }
    const LOGFONT& Selected() const { return m_metrics.Selected(); }

    void TextOut(int x, int y, const char* text, int length) override;
    void FillRect(const RECT& rect, COLORREF colour) override;
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int width) override;
    void SetTextColor(COLORREF colour) override { m_text = colour; }
    COLORREF GetTextColor() const override { return m_text; }
    void SetBackgroundTransparent(bool transparent) override { m_transparent = transparent; }
    void SetBackgroundColor(COLORREF colour) override { m_background = colour; }
    void SetClipRect(const RECT* rect) override;

private:
    CFixedMetricsContext m_metrics;
    COLORREF m_text = 0;
    COLORREF m_background = 0x00FFFFFF;
    bool m_transparent = true;
};
