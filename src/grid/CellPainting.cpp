/*
 * Prepares one cell for painting: PrepareCellDrawing fetches the shown property, its text and the
 * draw flags that the text layout reads, and PlaceCellImage fits a picture into the cell.
 */
#include "grid/CellPainting.h"

#include "cells/CellProperty.h"
#include "database/CellLocator.h"

bool PrepareCellDrawing(CCellLocator& cell, int width, CCellProperty& shown, std::string& text,
                        CCellDrawOptions& options)
{
    if (!cell.IsValid())
        return false;
    shown = cell.GetShownProperty();
    const int type = shown.GetValueType();
    if (type == CVT_NONE || type == CVT_TEXT) {
        shown.GetRichText(text, -1);
        options.SetTruncator(std::make_unique<CTruncateText>());
    } else {
        shown.GetRichText(text, width);
    }
    options.flags |= CDO_CELL_BACKGROUND;
    options.backColor = RGB(255, 255, 255);
    // Drops alignment bits left from an earlier cell, since the switch below only adds bits. With
    // neither bit set the text is left aligned.
    options.flags &= ~uint32_t(3);
    switch (shown.GetAlignment()) {
    case ALIGN_CENTER: options.flags |= CDO_ALIGN_CENTER; break;
    case ALIGN_RIGHT: options.flags |= CDO_ALIGN_RIGHT; break;
    default: break;
    }
    return true;
}

RECT PlaceCellImage(int w, int h, const RECT& cell, unsigned alignment)
{
    const int cellWidth = cell.right - cell.left;
    const int cellHeight = cell.bottom - cell.top;
    if (w <= 0 || h <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return RECT{0, 0, 0, 0};
    // The 64-bit product keeps large pictures from overflowing int. A 200 x 100 picture in a 60 x
    // 20 cell gets width 40; in a 30 x 20 cell 40 is too wide, so the height becomes 15 and the
    // top moves down 2.
    int width = int(int64_t(w) * cellHeight / h);
    if (width > cellWidth) {
        const int height = int(int64_t(h) * cellWidth / w);
        const int top = cell.top + (cellHeight - height) / 2;
        return RECT{cell.left, top, cell.right, top + height};
    }
    int left = cell.left;
    if ((alignment & 3) == CDO_ALIGN_RIGHT)
        left = cell.right - width;
    else if ((alignment & 3) == CDO_ALIGN_CENTER)
        left = cell.left + (cellWidth - width) / 2;
    return RECT{left, cell.top, left + width, cell.bottom};
}
