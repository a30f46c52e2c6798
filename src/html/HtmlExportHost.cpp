/*
 * Supplies the colours and selector pictures the HTML export uses when no other host answers, and
 * holds the one slot through which the export reaches its host. A colour asked for by row name is
 * matched to a row number, then goes to the current host, which takes the palette colour set for
 * that row or falls back to a system colour. Icons are drawn from plain filled rectangles, so no
 * user interface is needed.
 */
#include "html/HtmlExportHost.h"

#include <cstring>

#include "app/AppSettings.h"
#include "foundation/ColorPalette.h"
#include "html/HtmlExport.h"

namespace {

CHtmlHost g_htmlHost;

// The system colour each colour-set row stands for when it names no palette colour.
constexpr HtmlSysColor kRowSystemColors[kColorSlotCount] = {
    HtmlSysColor::ButtonFace, HtmlSysColor::ButtonText, HtmlSysColor::Highlight, HtmlSysColor::HighlightText,
    HtmlSysColor::WindowText, HtmlSysColor::GrayText, HtmlSysColor::Highlight, HtmlSysColor::ButtonFace,
    HtmlSysColor::Highlight, HtmlSysColor::ButtonFace, HtmlSysColor::ButtonFace, HtmlSysColor::ButtonText,
    HtmlSysColor::Highlight, HtmlSysColor::HighlightText, HtmlSysColor::Window, HtmlSysColor::WindowText,
    HtmlSysColor::GrayText, HtmlSysColor::Highlight, HtmlSysColor::HighlightText, HtmlSysColor::GrayText,
    HtmlSysColor::Window, HtmlSysColor::ButtonFace, HtmlSysColor::ButtonShadow, HtmlSysColor::Highlight,
    HtmlSysColor::Window, HtmlSysColor::HighlightText, HtmlSysColor::WindowText, HtmlSysColor::GrayText,
    HtmlSysColor::GrayText, HtmlSysColor::Highlight, HtmlSysColor::WindowText,
};

// The right and bottom edges are exclusive: x0 4 and x1 12 fill columns 4 to 11. Parts outside the
// bitmap are skipped, and a rectangle whose end is not past its start draws nothing, so tiny icon
// sizes need no checks of their own.
void FillRect(CRgbBitmap& out, int x0, int y0, int x1, int y1, COLORREF color)
{
    for (int y = y0; y < y1 && y < out.height; ++y)
        for (int x = x0; x < x1 && x < out.width; ++x)
            if (x >= 0 && y >= 0)
                out.At(x, y) = color;
}

} // namespace

CHtmlHost& HtmlHost() { return g_htmlHost; }

COLORREF IHtmlExportHost::GetSystemColor(HtmlSysColor which)
{
    switch (which) {
    case HtmlSysColor::Window: return RGB(255, 255, 255);
    case HtmlSysColor::WindowText: return RGB(0, 0, 0);
    case HtmlSysColor::ButtonFace: return RGB(240, 240, 240);
    case HtmlSysColor::ButtonText: return RGB(0, 0, 0);
    case HtmlSysColor::Highlight: return RGB(0, 120, 215);
    case HtmlSysColor::HighlightText: return RGB(255, 255, 255);
    case HtmlSysColor::GrayText: return RGB(128, 128, 128);
    case HtmlSysColor::ButtonShadow: return RGB(160, 160, 160);
    }
    // Reached only by a value outside the enumeration, which gives black.
    return RGB(0, 0, 0);
}

COLORREF IHtmlExportHost::GetColorSetColor(int row)
{
    // The check comes before both tables are indexed by row.
    if (row < 0 || row >= kColorSlotCount)
        return GetSystemColor(HtmlSysColor::WindowText);
    const int index = theAppSettings.colorSlots[row];
    if (index >= 0 && index < kPaletteColorTableSize)
        return GetPaletteColor(index);
    // A setting outside the palette means the system's colour. The call is virtual, so a host that
    // overrides only GetSystemColor changes these rows too.
    return GetSystemColor(kRowSystemColors[row]);
}

// Draws onto what the bitmap already holds, so the caller fills it with the background first. With
// size 16 the margin m is 4 and the box covers pixels 4 to 11 each way.
void IHtmlExportHost::DrawSelectorIcon(int icon, int size, COLORREF /*background*/, CRgbBitmap& out)
{
    // Expand icons (2, 9, 10, 11) are boxes with a plus (collapsed) or a minus (expanded);
    // any other icon is a small sheet.
    const int m = size / 4;
    const COLORREF frame = RGB(96, 96, 96);
    if (icon == 2 || icon == 9 || icon == 10 || icon == 11) {
        FillRect(out, m, m, size - m, size - m, RGB(255, 255, 255));
        FillRect(out, m, m, size - m, m + 1, frame);
        FillRect(out, m, size - m - 1, size - m, size - m, frame);
        FillRect(out, m, m, m + 1, size - m, frame);
        FillRect(out, size - m - 1, m, size - m, size - m, frame);
        const int c = size / 2;
        // The minus, one pixel high; at size 16 it lies on row 7, columns 6 to 9. A collapsed icon
        // adds the upright stroke below to make it a plus.
        FillRect(out, m + 2, c - 1, size - m - 2, c, RGB(0, 0, 0));
        if (icon == 2 || icon == 10) // collapsed
            FillRect(out, c - 1, m + 2, c, size - m - 2, RGB(0, 0, 0));
        return;
    }
    FillRect(out, m, 1, size - m, size - 1, RGB(255, 255, 240));
    FillRect(out, m, 1, size - m, 2, frame);
    FillRect(out, m, size - 2, size - m, size - 1, frame);
    FillRect(out, m, 1, m + 1, size - 1, frame);
    FillRect(out, size - m - 1, 1, size - m, size - 1, frame);
    // Text lines, one pixel high and three apart, that stop short of the bottom frame: rows 4, 7
    // and 10 at size 16.
    for (int y = 4; y < size - 3; y += 3)
        FillRect(out, m + 2, y, size - m - 2, y + 1, RGB(64, 96, 160));
}

// The name must match exactly, including case. An unknown name is not an error; it gets the window
// text colour.
COLORREF HtmlSlotColor(const char* rowName)
{
    for (int row = 0; row < kColorSlotCount; ++row)
        if (std::strcmp(GetColorSlotName(row), rowName) == 0)
            return HtmlHost().exportHost.Get().GetColorSetColor(row);
    return HtmlHost().exportHost.Get().GetSystemColor(HtmlSysColor::WindowText);
}
