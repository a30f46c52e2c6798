#pragma once
// The editor's ruler without a window: the indents and tab stops it shows for the caret's
// paragraph, the layout changes its markers make, and the arithmetic of its band (inches to
// pixels, snapping, what a point hits).

#include <string>
#include <vector>

#include "document/DocCmd.h"

class CDocData;

// Markers in inches: the first-line indent counts from the left indent, the right indent from
// the right edge of the text.
struct CRulerMarkers
{
    double left = 0, firstLine = 0, right = 0;
    std::vector<double> tabs;
    bool operator==(const CRulerMarkers&) const = default;
};

// The layout in effect at the caret; with a selection (unless caretOnly) the layout common to
// the selected paragraphs, mixed where they differ.
CLayoutCmd RulerLayoutAt(CDocData& doc, bool caretOnly);
// Left, first-line and right indent, then the tab stops: what the ruler is handed.
std::vector<double> RulerMarkerArray(const CLayoutCmd& layout);
CRulerMarkers RulerMarkersFromArray(const std::vector<double>& values);

// The changes a dragged marker makes, each one undo step of the note: at the caret's paragraph,
// or over the selected paragraphs. Tab positions of 0 or less and of 10 inches or more go.
void SetRulerTabs(CDocData& doc, const std::vector<double>& positions);
void SetRulerFirstLineIndent(CDocData& doc, double inches);
// The first line stays where it was.
void SetRulerLeftIndent(CDocData& doc, double inches);
void SetRulerRightIndent(CDocData& doc, double inches);

// Where inches lie on the band: origin is the x of the text's left edge, rightEdge the x of its
// right edge.
struct CRulerGeometry
{
    int origin = 0;
    int rightEdge = 0;
    int pixelsPerInch = 96;
};
int RulerX(double inches, const CRulerGeometry& g);
// The inches at x from the left edge, on sixteenths of an inch with snap.
double RulerInchesAt(int x, const CRulerGeometry& g, bool snap);

enum RulerPart { RP_NONE, RP_FIRST_LINE, RP_LEFT, RP_RIGHT, RP_TAB, RP_SCALE, RP_CLOSE };
struct CRulerHit
{
    RulerPart part = RP_NONE;
    int tab = -1; // the stop hit, for RP_TAB
};
inline constexpr int kRulerBandHeight = 26;
inline constexpr int kRulerCloseWidth = 16;
// The first-line marker hangs from the top edge, the left and right markers stand on the
// bottom edge, tab stops sit on the scale; the close box takes the band's right end.
CRulerHit HitTestRuler(const CRulerMarkers& markers, const CRulerGeometry& g, int width, int x, int y);
// Whether a dragged tab stop let go at y leaves the band (and is removed).
bool IsTabDraggedOff(int y);
