/*
 * Keeps one CWxMeasureContext for both measuring and drawing, so text is drawn in the same font it
 * is measured in. The colour and background setters only store values, which the next TextOut
 * reads; FillRect and DrawLine take their colour as an argument. TakeStateOf copies the stored
 * values and the font from another context, but neither its clip nor its wxDC.
 */
#pragma once
// The drawing context over a wxDC: the measuring of CWxMeasureContext plus text, fills, lines
// and clipping in the program's colours.

#include <wx/dc.h>

#include "foundation/DrawContext.h"
#include "views/ui/WxMeasureContext.h"

class CWxDrawContext : public IDrawContext
{
public:
    explicit CWxDrawContext(wxDC* dc, bool printer = false, wxSize ppi = wxDefaultSize);

    void SelectFont(const LOGFONT& font) override { m_measure.SelectFont(font); }
    TEXTMETRIC ReadTextMetrics() override { return m_measure.ReadTextMetrics(); }
    const int* CharWidths() override { return m_measure.CharWidths(); }
    UINT DoubleByteCodePage() override { return m_measure.DoubleByteCodePage(); }
    int DoubleByteWidth(const char* text) override { return m_measure.DoubleByteWidth(text); }
    int PixelsPerInchX() const override { return m_measure.PixelsPerInchX(); }
    int PixelsPerInchY() const override { return m_measure.PixelsPerInchY(); }
    bool IsPrinter() const override { return m_measure.IsPrinter(); }
    void RememberFont() override { m_measure.RememberFont(); }
    void RestoreFont() override { m_measure.RestoreFont(); }

    void TextOut(int x, int y, const char* text, int length) override;
    void FillRect(const RECT& rect, COLORREF colour) override;
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int width) override;
    void SetTextColor(COLORREF colour) override { m_text = colour; }
    COLORREF GetTextColor() const override { return m_text; }
    void SetBackgroundTransparent(bool transparent) override { m_transparent = transparent; }
    void SetBackgroundColor(COLORREF colour) override { m_background = colour; }
    void SetClipRect(const RECT* rect) override;

    bool IsBackgroundTransparent() const { return m_transparent; }
    COLORREF GetBackgroundColor() const { return m_background; }
    // Takes over the font, colours and background mode of another context.
    void TakeStateOf(CWxDrawContext& other);

    wxDC& DC() { return m_measure.DC(); }
    // A font selected through this reference is also the one TextOut uses.
    CWxMeasureContext& Measure() { return m_measure; }

private:
    // Holds a plain pointer to the wxDC given to the constructor, which must outlive this object.
    CWxMeasureContext m_measure;
    COLORREF m_text = 0;
    COLORREF m_background = 0x00FFFFFF;
    // Text gets no filled background until SetBackgroundTransparent(false) is called.
    bool m_transparent = true;
};
