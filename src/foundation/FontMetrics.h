#pragma once
// The one interface through which text is measured: a device context with one selected font,
// its metrics and the advance width of each byte. The window code supplies a wx (Pango)
// context; CFixedMetricsContext gives fixed, predictable numbers for tests. Fitting and
// wrapping text to a pixel width work on it.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/LogFont.h"

struct TEXTMETRIC
{
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmOverhang = 0;
    int tmWeight = FW_NORMAL;
    bool tmItalic = false;
    bool tmUnderlined = false;
    // From the outline metrics.
    int underscoreSize = 1;
    int superscriptSize = 0;   // height of a superscript font
    int superscriptOffset = 0; // distance the baseline rises
    int subscriptSize = 0;
    int subscriptOffset = 0;   // distance the baseline drops
};

class IMeasureContext
{
public:
    virtual ~IMeasureContext() = default;

    // Makes a font from the description and selects it; the previous font is released.
    virtual void SelectFont(const LOGFONT& font) = 0;
    virtual TEXTMETRIC ReadTextMetrics() = 0;
    // Advance widths of the 256 bytes in the selected font.
    virtual const int* CharWidths() = 0;
    // The code page of the selected font's character set when a character may take two bytes
    // (a lead byte and the next), else 0; such a character is measured whole.
    virtual UINT DoubleByteCodePage() { return 0; }
    // Advance width of the two-byte character at text in the selected font.
    virtual int DoubleByteWidth(const char* text)
    {
        return CharWidths()[static_cast<unsigned char>(text[0])] + CharWidths()[static_cast<unsigned char>(text[1])];
    }
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    virtual bool IsPrinter() const { return false; }
    // A lent context keeps the font it had before the pool's first selection, and gets it back.
    virtual void RememberFont() {}
    virtual void RestoreFont() {}

    int TextExtent(const char* text, int length);
    int TextExtent(const std::string& text) { return TextExtent(text.data(), static_cast<int>(text.size())); }
};

// Tab stops in pixels: none (null or empty) expands tabs every eight average character widths,
// one value every that many pixels, several values at the listed positions (a tab beyond the
// last one is as wide as a blank).
using TabStops = std::vector<int>;

// Width of length bytes of text drawn from x = 0, tabs expanded at the stops.
int TabbedTextExtent(IMeasureContext& dc, const char* text, int length, const TabStops* tabStops,
                     int averageCharWidth);

// Fitting modes of FitTextToWidth.
enum { FIT_ANYWHERE = 0, FIT_WORDS_ELSE_CHARS = 1, FIT_WHOLE_WORDS = 2 };

// How many leading bytes of text (length -1: up to its zero) fit into width, never ending inside
// a two-byte character; their width in used (may be null). Anywhere mode gives the most that
// fit; the word modes settle on a word end (words-else-chars falls back to characters when no
// word end fits, whole-words gives 0). An average character width of 0 or less is read from the
// context's metrics.
int FitTextToWidth(IMeasureContext& dc, int width, const char* text, int length, const TabStops* tabStops,
                   int* used, int mode, int averageCharWidth = 0);

// Breaks text into lines that fit width: LF is dropped, lines end with CR, a long line is cut
// after its last blank that fits (inside a word when none does). Returns the lines written.
int WrapTextToWidth(std::string& text, int width, IMeasureContext& dc, const TabStops* tabStops);

// Fixed metrics: every byte is `charWidth` pixels of the selected height (a blank the same),
// bold adds one pixel and `boldOverhang`, italic adds `italicOverhang`. Counts fonts made.
class CFixedMetricsContext : public IMeasureContext
{
public:
    explicit CFixedMetricsContext(int ppi = 96) : m_ppi(ppi) { Rebuild(); }

    void SelectFont(const LOGFONT& font) override;
    TEXTMETRIC ReadTextMetrics() override { return m_metrics; }
    const int* CharWidths() override { return m_widths; }
    int PixelsPerInchX() const override { return m_ppi; }
    int PixelsPerInchY() const override { return m_ppi; }
    bool IsPrinter() const override { return m_printer; }

    int fontsMade = 0;
    int boldOverhang = 0;
    int italicOverhang = 0;
    bool m_printer = false;
    const LOGFONT& Selected() const { return m_font; }
    // Width of one character at a height in pixels (positive).
    static int CharWidthFor(int height) { return height > 1 ? height / 2 : 1; }

private:
    void Rebuild();

    int m_ppi;
    LOGFONT m_font{};
    TEXTMETRIC m_metrics;
    int m_widths[256] = {};
};
