#pragma once
// The wx side of text measuring: a wxDC with the font the pool selects, the font's metrics,
// and cached byte widths. Bytes of "Symbol" and "WingDings" faces map to their Unicode glyphs.
// Text is drawn from shaped text kept across paints when the wxDC draws with cairo.

#include <memory>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>

#include "foundation/FontMetrics.h"
#include "foundation/ui/FontDialog.h"

// The text of bytes for drawing in a face of a character set: bytes of the set's code page
// (the system code page for the default set); symbol faces map to their glyphs.
wxString TextForFace(const char* text, int length, const char* face, int charset = DEFAULT_CHARSET);

class CWxMeasureContext : public IMeasureContext
{
public:
    // ppi: the device's pixels per inch when the wx context does not know them (a context over
    // a page recorded at the printer's resolution, one unit a printer pixel); fonts are then made
    // so that their pixel heights are units of that context.
    explicit CWxMeasureContext(wxDC* dc, bool printer = false, wxSize ppi = wxDefaultSize);
    ~CWxMeasureContext() override;
    // The program's measuring context: a memory context compatible with the screen.
    static std::unique_ptr<IMeasureContext> ForScreen();

    void SelectFont(const LOGFONT& font) override;
    TEXTMETRIC ReadTextMetrics() override;
    const int* CharWidths() override;
    UINT DoubleByteCodePage() override;
    int DoubleByteWidth(const char* text) override;
    int PixelsPerInchX() const override { return m_ppi.x; }
    int PixelsPerInchY() const override { return m_ppi.y; }
    bool IsPrinter() const override { return m_printer; }
    void RememberFont() override { m_saved = m_dc->GetFont(); }
    void RestoreFont() override
    {
        m_dc->SetFont(m_saved);
        m_fontSet = false;
    }
    // Puts the selected font into the wx context before drawing.
    void ApplyFont();
    // Draws bytes in the selected font with their top left at x, y, on a transparent background.
    void DrawText(const char* text, int length, int x, int y, const wxColour& colour);

    wxDC& DC() { return *m_dc; }
    const LOGFONT& Selected() const { return m_font; }
    bool HasFont() const { return m_entry != nullptr; }

private:
    wxDC* m_dc;
    bool m_printer;
    wxSize m_ppi;
    int m_fontPpi = 0; // the resolution fonts are made for
    LOGFONT m_font{};
    wxFont m_saved;
    struct FontEntry;
    TEXTMETRIC MeasureMetrics();
    FontEntry* m_entry = nullptr;
    bool m_fontSet = false;
    bool m_drawing = false; // the shaped-text cache knows this context's cairo target
    std::unique_ptr<wxDC> m_owned;
    std::unique_ptr<wxBitmap> m_bitmap;
};

// Installs the screen measuring context in the pool and the side margin for its resolution.
void InstallWxMeasuring();

// The number of shaped texts kept for drawing, and how many were shaped since start.
struct ShapedTextCounts
{
    size_t kept = 0;
    size_t shaped = 0;
};
ShapedTextCounts GetShapedTextCounts();
