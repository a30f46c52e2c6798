#pragma once
// What the HTML export asks of the folders above it: system colours, the colour set's rows, the
// selector's icons as pictures and a pending Esc. Every method is MAY; its default holds without
// a user interface. The program installs the answers (InstallProgramModelHosts).

#include <cstdint>
#include <vector>

#include "platform/HostSlot.h"
#include "platform/Types.h"

// A picture of 0x00BBGGRR pixels, row by row from the top.
struct CRgbBitmap {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    CRgbBitmap() = default;
    CRgbBitmap(int w, int h, COLORREF fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    COLORREF& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

enum class HtmlSysColor { Window, WindowText, ButtonFace, ButtonText, Highlight, HighlightText, GrayText, ButtonShadow };

class IHtmlExportHost
{
public:
    virtual ~IHtmlExportHost() = default;
    // MAY: a system colour; by default a light desktop's.
    virtual COLORREF GetSystemColor(HtmlSysColor which);
    // MAY: the colour of a row of the colour set; by default its palette colour, or for the
    // system's colour of the row GetSystemColor of a like colour.
    virtual COLORREF GetColorSetColor(int row);
    // MAY: selector icon n drawn over a size by size square of the background; by default a
    // small framed box (a plus or minus for the expand icons).
    virtual void DrawSelectorIcon(int icon, int size, COLORREF background, CRgbBitmap& out);
    // MAY: the user pressed Esc since the last question; by default never.
    virtual bool IsEscapePending() { return false; }
};

struct CHtmlHost {
    CHostSlot<IHtmlExportHost> exportHost{"html: export"};
};

CHtmlHost& HtmlHost();
