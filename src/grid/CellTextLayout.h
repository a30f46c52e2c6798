#pragma once
// The layout engine of cell texts: rich text (characters and in-text commands) turned into
// symbols, broken into lines that fit the cell, then drawn, measured, or searched for the link
// under a point. One-line cells may be truncated instead of broken ("...", or '#' for a number).

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/LogFont.h"
#include "platform/Types.h"

class IDrawContext;
class IMeasureContext;

// Shortens a one-line cell text that does not fit.
class CTruncateText
{
public:
    virtual ~CTruncateText() = default;
    // charWidths: the pixel width of each byte 0..255 in the cell's font.
    virtual void Truncate(std::string& out, const std::string& plainText, int width, const int* charWidths);

    int decimals = -1; // -1: automatic
    bool keepTrailingZeros = false;
};

enum : uint32_t {
    CDO_ALIGN_RIGHT = 0x1,
    CDO_ALIGN_CENTER = 0x2,
    CDO_OPAQUE = 0x4,
    CDO_CELL_BACKGROUND = 0x8,
    CDO_BORDER_LEFT = 0x10,
    CDO_BORDER_TOP = 0x20,
    CDO_BORDER_RIGHT = 0x40,
    CDO_BORDER_BOTTOM = 0x80,
    CDO_CORNER_MARKS = 0x100,
    CDO_HIT_TEST = 0x200,
    CDO_MEASURE = 0x400,
};

struct CCellDrawOptions
{
    uint32_t flags = 0;
    COLORREF backColor = RGB(255, 255, 255);
    COLORREF borderColor = 0;
    // Printing with colours as black text: text colours are never set.
    bool blackText = false;
    // The context's font is put back afterwards; a paint of many cells that each select their
    // own font leaves it.
    bool restoreFont = true;
    int hitX = 0, hitY = 0;
    std::string link;     // out: the link under the hit point
    int maxLineWidth = -1; // out
    int totalHeight = -1;  // out

    void SetTruncator(std::unique_ptr<CTruncateText> truncator) { m_truncator = std::move(truncator); }
    CTruncateText* GetTruncator() const { return m_truncator.get(); }

private:
    std::unique_ptr<CTruncateText> m_truncator;
};

// Lays out text in the cell and draws it, or measures it (CDO_MEASURE) or finds the link under
// the hit point (CDO_HIT_TEST), which then draw nothing. Null options: left aligned, no borders.
void DrawRichCellText(IDrawContext* dc, const RECT& cell, const std::string& text, CCellDrawOptions* options);

// The base font of cell texts (the note default font) and its colour.
LOGFONT CellBaseFont();

// Draws text with its baseline at baselineY from *x, transparent, and advances *x by its width.
void DrawTextRunAtBaseline(IDrawContext& dc, int* x, int baselineY, const std::string& text, const LOGFONT& font,
                           COLORREF color);
int MeasureTextWidth(const std::string& text, IMeasureContext& dc, const LOGFONT& font);
