#pragma once
// What the grid's cell painting works out before it draws: the text and draw options of a cell,
// and the place of a cell's picture.

#include <string>

#include "grid/CellTextLayout.h"
#include "platform/Types.h"

class CCellLocator;
class CCellProperty;

// The cell's shown property, the text to draw (fitted to width for values; text cells keep all
// of it and get a truncator) and the options: cell background, alignment. False when the cell
// does not resolve.
bool PrepareCellDrawing(CCellLocator& cell, int width, CCellProperty& shown, std::string& text,
                        CCellDrawOptions& options);

// A picture of w x h scaled to the cell's height keeping its aspect; when that is wider than the
// cell, to the cell's width and centred vertically. Alignment: the CDO_ALIGN bits. Empty when
// either side is not positive.
RECT PlaceCellImage(int w, int h, const RECT& cell, unsigned alignment);
