// The ruler without a window: what it is handed for the caret's paragraph, the layout changes its
// markers make (each one undo step, undone back to the original bytes), and the band's arithmetic.
#include "document/DocEditSupport.h"
#include "views/RulerModel.h"

namespace {

class RulerTest : public EditTest
{
protected:
    template <class F> void Check(const char* before, F op, const char* after)
    {
        Start(before);
        const size_t steps = UndoCount();
        op();
        Snap();
        EXPECT_EQ(doc.Shown(), after) << before;
        EXPECT_LE(UndoCount(), steps + 1) << before << ": one undo step";
        ReplayUndoRedo();
    }
};

TEST_F(RulerTest, TheRulerIsHandedTheIndentsAndStopsOfTheCaretsParagraph)
{
    doc.Set("{LL050010-025120 200.}a\r{LL100000}^b$");
    EXPECT_EQ(RulerMarkerArray(RulerLayoutAt(doc, false)), (std::vector<double>{1.0, 0, 0}));
    doc.Set("{LL050010-025120 200.}^a\r{LL100000}b$");
    const std::vector<double> values = RulerMarkerArray(RulerLayoutAt(doc, false));
    EXPECT_EQ(values, (std::vector<double>{0.5, -0.25, 0.1, 1.2, 2.0}));
    const CRulerMarkers markers = RulerMarkersFromArray(values);
    EXPECT_EQ(markers.tabs, (std::vector<double>{1.2, 2.0}));
    EXPECT_DOUBLE_EQ(markers.right, 0.1);
    // Without a layout command of its own a paragraph shows the one passed on to it.
    doc.Set("{LL050000}a\rb^$");
    EXPECT_EQ(RulerMarkerArray(RulerLayoutAt(doc, false)), (std::vector<double>{0.5, 0, 0}));
}

TEST_F(RulerTest, DraggedMarkersChangeTheLayoutAtTheCaretOrOverTheSelection)
{
    struct Case { const char* before; int marker; double inches; const char* after; };
    enum { TABS, FIRST, LEFT, RIGHT };
    const Case cases[] = {
        // The left marker moves by +0.5: the first line stays where it was.
        {"{LL000000+025}^a$", LEFT, 0.5, "{LL050000-025}^a$"},
        {"{LL050000}^a$", LEFT, -1, "{LL000000+050}^a$"},
        {"^a$", LEFT, 12, "{LL999000-999}^a$"},
        {"^a$", FIRST, 0.75, "{LL000000+075}^a$"},
        {"^a$", RIGHT, 1.5, "{LL000150}^a$"},
        {"^a$", RIGHT, -2, "^a$"},
        // The paragraph after keeps its layout.
        {"^a\rb$", FIRST, 0.5, "{LL000000+050}^a\r{LL000000}b$"},
        // Over a selection every selected paragraph changes, in one step.
        {"{LL050000}~a\r{LL100000}b^\rc$", RIGHT, 0.25, "{LL050025}~a\r{LL100025}b^\r{LL100000}c$"},
    };
    for (const Case& c : cases)
        Check(c.before, [&] {
            switch (c.marker) {
            case FIRST: SetRulerFirstLineIndent(doc, c.inches); break;
            case LEFT: SetRulerLeftIndent(doc, c.inches); break;
            default: SetRulerRightIndent(doc, c.inches); break;
            }
        }, c.after);

    // Stops keep the order given; one at 10 inches or more, or at 0 or less, goes.
    Check("^a$", [&] { SetRulerTabs(doc, {1.25, 0.5, 10.5, 0}); }, "{LL000000125 050 }^a$");
    Check("{LL000000125 050 }^a$", [&] { SetRulerTabs(doc, {}); }, "{LL000000}^a$");
    // Over a selection the caret's stops go to every paragraph, their indents stay.
    Check("{LL050000}~a\r{LL100000}b^$", [&] { SetRulerTabs(doc, {1.5}); }, "{LL050000150 }~a\r{LL100000150 }b^$");
}

TEST(RulerBand, InchesPixelsAndWhatAPointHits)
{
    const CRulerGeometry g{5, 485, 96};
    EXPECT_EQ(RulerX(0, g), 5);
    EXPECT_EQ(RulerX(1.5, g), 149);
    EXPECT_DOUBLE_EQ(RulerInchesAt(149, g, false), 1.5);
    EXPECT_DOUBLE_EQ(RulerInchesAt(150, g, true), 1.5);   // on sixteenths
    EXPECT_DOUBLE_EQ(RulerInchesAt(156, g, true), 1.5625);
    EXPECT_DOUBLE_EQ(RulerInchesAt(156, g, false), 1.57);

    CRulerMarkers markers;
    markers.left = 1;
    markers.firstLine = -0.5;
    markers.right = 0.5;
    markers.tabs = {2, 3};
    const int width = 500;
    struct Case { int x, y; RulerPart part; int tab; };
    const Case cases[] = {
        {53, 3, RP_FIRST_LINE, -1}, {53, 20, RP_SCALE, -1}, // first line hangs from the top
        {101, 20, RP_LEFT, -1},     {101, 3, RP_SCALE, -1},
        {437, 20, RP_RIGHT, -1},    {197, 12, RP_TAB, 0},    {292, 12, RP_TAB, 1},
        {250, 12, RP_SCALE, -1},    {495, 12, RP_CLOSE, -1}, {250, 40, RP_NONE, -1},
    };
    for (const Case& c : cases) {
        const CRulerHit hit = HitTestRuler(markers, g, width, c.x, c.y);
        EXPECT_EQ(hit.part, c.part) << c.x << "," << c.y;
        EXPECT_EQ(hit.tab, c.tab) << c.x << "," << c.y;
    }
    EXPECT_TRUE(IsTabDraggedOff(60));
    EXPECT_FALSE(IsTabDraggedOff(20));
}

} // namespace
