/*
 * Reads indents and tab stops from a note's layout, writes dragged values back, and converts
 * between inches and pixels on the ruler band. Each setter fetches the layout in effect, keeps its
 * text as the old state, changes it and hands both to ApplyRulerLayout, which picks the caret or
 * the selection. The geometry functions hold no state: hit testing and drawing agree as long as
 * they are given the same CRulerGeometry.
 */
#include "views/RulerModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/DocData.h"
#include "document/DocTextUtil.h"

namespace {

constexpr int kMarkerReach = 4; // pixels either side of a marker that still take it
constexpr int kTabReach = 3;

// At the caret the note applies the change itself; over a selection each selected paragraph.
void ApplyRulerLayout(CDocData& doc, const CLayoutCmd& change, const std::string& old, bool keepRuler)
{
    if (doc.HasSelection())
        doc.ApplyLayoutToRange(change);
    else
        doc.ApplyLayoutAtCaret(change, old, keepRuler, true);
}

} // namespace

CLayoutCmd RulerLayoutAt(CDocData& doc, bool caretOnly)
{
    if (caretOnly || !doc.HasSelection())
        return CLayoutCmd(DocText::LayoutInEffect(doc.GetTextRef(), doc.GetCaret()));
    CLayoutCmd first, combination;
    doc.GetLayoutOfRange(first, combination);
    return combination;
}

std::vector<double> RulerMarkerArray(const CLayoutCmd& layout)
{
    // The order is a contract with RulerMarkersFromArray: three indents first, and whatever
    // follows is a tab stop.
    std::vector<double> values{layout.GetLeftIndent(), layout.GetFirstLineIndent(), layout.GetRightIndent()};
    CTabArray tabs;
    layout.GetTabs(tabs);
    for (const TabDescription& tab : tabs)
        values.push_back(tab.position);
    return values;
}

CRulerMarkers RulerMarkersFromArray(const std::vector<double>& values)
{
    CRulerMarkers markers;
    // A shorter array carries no complete set of indents and gives markers that are all zero.
    if (values.size() >= 3) {
        markers.left = values[0];
        markers.firstLine = values[1];
        markers.right = values[2];
        markers.tabs.assign(values.begin() + 3, values.end());
    }
    return markers;
}

void SetRulerTabs(CDocData& doc, const std::vector<double>& positions)
{
    CLayoutCmd layout = RulerLayoutAt(doc, true);
    const std::string old = layout.GetText();
    // Over a selection only the stops change: the caret's indents stay its own.
    if (doc.HasSelection())
        for (int i = 0; i < LA_COUNT; ++i)
            layout.SetState(i, FS_MIXED);
    CTabArray tabs;
    for (double position : positions)
        tabs.push_back({position, ' '});
    // The stops are set after the loop above, which marks every attribute as mixed; the other way
    // round would lose them.
    layout.SetTabs(tabs);
    ApplyRulerLayout(doc, layout, old, true);
}

void SetRulerFirstLineIndent(CDocData& doc, double inches)
{
    CLayoutCmd layout = RulerLayoutAt(doc, false);
    const std::string old = layout.GetText();
    layout.SetFirstLineIndent(std::clamp(inches, -9.99, 9.99));
    ApplyRulerLayout(doc, layout, old, false);
}

void SetRulerLeftIndent(CDocData& doc, double inches)
{
    CLayoutCmd layout = RulerLayoutAt(doc, false);
    const std::string old = layout.GetText();
    const double left = std::clamp(inches, 0.0, 9.99);
    // The first line counts from the left indent, so it takes the opposite shift: left 1.0 to 1.5
    // turns a first line of 0.25 into -0.25, still 1.25 from the edge. With a mixed value there is
    // no single number to shift.
    if (!layout.IsMixed(LA_FIRST_LINE) && !layout.IsMixed(LA_LEFT))
        layout.SetFirstLineIndent(layout.GetFirstLineIndent() - (left - layout.GetLeftIndent()));
    layout.SetLeftIndent(left);
    ApplyRulerLayout(doc, layout, old, true);
}

void SetRulerRightIndent(CDocData& doc, double inches)
{
    CLayoutCmd layout = RulerLayoutAt(doc, false);
    const std::string old = layout.GetText();
    layout.SetRightIndent(std::clamp(inches, 0.0, 9.99));
    ApplyRulerLayout(doc, layout, old, true);
}

int RulerX(double inches, const CRulerGeometry& g)
{
    return g.origin + static_cast<int>(std::lround(inches * g.pixelsPerInch));
}

double RulerInchesAt(int x, const CRulerGeometry& g, bool snap)
{
    // At 96 pixels an inch, 125 pixels are 1.302 inches: 1.3125 (21/16) with snap, 1.30 without.
    // The max keeps a zero scale from dividing by zero.
    const double inches = static_cast<double>(x - g.origin) / std::max(1, g.pixelsPerInch);
    return snap ? std::round(inches * 16) / 16 : std::round(inches * 100) / 100;
}

CRulerHit HitTestRuler(const CRulerMarkers& markers, const CRulerGeometry& g, int width, int x, int y)
{
    if (y < 0 || y >= kRulerBandHeight || x < 0 || x >= width)
        return {};
    // The close box is tested first and so wins over a marker lying beneath it.
    if (x >= width - kRulerCloseWidth)
        return {RP_CLOSE, -1};
    // The halves let the first-line and left markers share an x: above y 13 the first line is
    // taken, from 13 down the left indent.
    const bool upper = y < kRulerBandHeight / 2;
    const int firstLine = RulerX(markers.left + markers.firstLine, g);
    const int left = RulerX(markers.left, g);
    const int right = g.rightEdge - static_cast<int>(std::lround(markers.right * g.pixelsPerInch));
    if (upper && std::abs(x - firstLine) <= kMarkerReach)
        return {RP_FIRST_LINE, -1};
    if (!upper && std::abs(x - left) <= kMarkerReach)
        return {RP_LEFT, -1};
    if (!upper && std::abs(x - right) <= kMarkerReach)
        return {RP_RIGHT, -1};
    // Tab stops answer in both halves, but after the indent markers; of two close stops the
    // earlier in the list wins.
    for (size_t i = 0; i < markers.tabs.size(); ++i)
        if (std::abs(x - RulerX(markers.tabs[i], g)) <= kTabReach)
            return {RP_TAB, static_cast<int>(i)};
    return {RP_SCALE, -1};
}

// Half a band of slack on either side: a stop let go from y -13 to 38 stays.
bool IsTabDraggedOff(int y) { return y < -kRulerBandHeight / 2 || y >= kRulerBandHeight + kRulerBandHeight / 2; }
