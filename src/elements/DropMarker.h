#pragma once
// The drop marker an item shows on its selector line while something is dragged over it.

#include "platform/Types.h"

class CElementData;

// A selector line that shows a drop marker, in the line's own coordinates (its top is 0).
struct CDropMarkerLine {
    RECT line{0, 0, 0, 0};
    int indentStep = 1;   // one level of indentation: depth d begins at d * indentStep
    int captionRight = 0; // the right end of the caption drawn on the line
};

// What a drop marker is drawn on. Both ways of drawing change each pixel by an xor, so drawing
// the same again removes the marker.
class IDropMarkerCanvas
{
public:
    virtual ~IDropMarkerCanvas() = default;
    // Inverts the pixels of the rectangle.
    virtual void InvertRect(const RECT& rect) = 0;
    // Inverts them in a colour: where the line shows its background they show the colour.
    virtual void InvertRectInColor(const RECT& rect, COLORREF color) = 0;
    // The first drop-marker colour, or the second.
    virtual COLORREF GetDropMarkerColor(bool first) const = 0;
};

// Shows the drop position code on the item's line; topic is the one that would take the item.
// Code 0 draws nothing. A kind with a marker of its own draws that.
void DrawDropMarker(CElementData& item, IDropMarkerCanvas& canvas, const CDropMarkerLine& line, int code,
                    CElementData* topic);
// The marker every kind draws: a 16 x 2 bar below the line where the topic's children begin, in
// the first colour when code bit 28 is set, else in the second.
void DrawDefaultDropMarker(IDropMarkerCanvas& canvas, const CDropMarkerLine& line, int code, CElementData* topic);

// A kind's own marker, by type code; it may draw the default one for other codes.
using DropMarkerDrawer = void (*)(CElementData& item, IDropMarkerCanvas& canvas, const CDropMarkerLine& line,
                                  int code, CElementData* topic);
void RegisterDropMarkerDrawer(int typeCode, DropMarkerDrawer drawer);
