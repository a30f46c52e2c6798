#pragma once
// The renderer and the measures of display lines (foundation/DisplayLine.h) for owner-drawn
// lists. Drawing goes through a small canvas interface, so the window code draws on a wx device
// context and tests record the calls.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Types.h"

// What a list's icon set holds for icon n (from 1).
struct CDisplayLineIcon {
    int width = 0;
    int height = 0;
    bool hasImage = false;
    bool hasMask = false;
};

class IDisplayLineIcons
{
public:
    virtual ~IDisplayLineIcons() = default;
    virtual int GetIconCount() const = 0;
    virtual CDisplayLineIcon GetIcon(int icon) const = 0; // 1 <= icon <= GetIconCount()
};

class IDisplayLineCanvas
{
public:
    virtual ~IDisplayLineCanvas() = default;
    // Draws a text run with its top-left corner at (x, y); answers its width.
    virtual int DrawText(int x, int y, std::string_view text) = 0;
    virtual COLORREF GetTextColor() const = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    virtual COLORREF GetSysColor(int index) const = 0;
    // The background behind text: opaque in a colour (highlight) or transparent.
    virtual void SetTextBackground(bool opaque, COLORREF color) = 0;
    // 0 the list font, else a variant with the style bits; keeps the font when none can be built.
    virtual void SelectFont(uint8_t style) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0; // the rule pen
    virtual void FillRect(const RECT& rect, COLORREF color) = 0;
    // Icon n transparently at (x, y); inverted draws its opaque part inverted. A mask-only entry is
    // a glyph in the line's default text colour.
    virtual void DrawIcon(int icon, int x, int y, bool inverted, COLORREF glyphColor) = 0;
    // The 16 x 16 icon of the line's item: -1 the line has no item, 0 the item has no icon, 1 drawn.
    virtual int DrawItemIcon(int line, int x, int y) = 0;
};

// What the renderer and the measures take from the list.
struct CDisplayLineMetrics {
    int fontHeight = 16;      // Hf
    int externalLeading = 0;  // Le
    int averageCharWidth = 1; // Wc, at least 1
    bool multiLine = false;
    bool invertSelectedIcons = false;
    COLORREF highlightBack = 0x00FF0000;
    COLORREF highlightText = 0x00FFFFFF;
    std::vector<int> tabStops{-1, 50}; // -1 and a fixed step, or ascending stops
    int columnTabWidth = 28;           // dialog units
    int dialogBaseUnitX = 8;
    const IDisplayLineIcons* icons = nullptr;
};

// The results of the most recent rendering (user-interface thread).
struct CLastRenderedLine {
    int endX = 0;
    RECT caption{0, 0, 0, 0}; // left and right in the line, top and bottom from the line's top
    std::vector<int> columnRules; // x of each column rule drawn (0x06), left to right
};
extern CLastRenderedLine theLastRenderedLine;

struct CRenderRequest {
    int width = 0;
    int height = 0;
    int selected = 0; // bit 0: drawn as selected
    int line = -1;
    // Called with the text band before the text when set (the list's per-line extras).
    std::function<void(const RECT& band)> extras;
    int hitX = -1; // >= 0: hit-test mode at that x
};

int NextTabStop(const CDisplayLineMetrics& metrics, int x, int count, bool columnMode);
int MeasureLineHeight(const CDisplayLineMetrics& metrics, std::string_view line);
int MeasureFirstLineHeight(const CDisplayLineMetrics& metrics, std::string_view line);

// Draws a line whose top-left corner is the canvas origin; writes the end x and (when the line
// used the highlight) the caption rectangle to out. Answers the hit result in hit-test mode:
// the icon number under hitX, 1000 for the item icon, -1 for none.
int RenderDisplayLine(IDisplayLineCanvas& canvas, const CDisplayLineMetrics& metrics, const CRenderRequest& request,
                      std::string_view line, CLastRenderedLine& out);
