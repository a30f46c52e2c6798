#pragma once
// The print preview's arithmetic in screen pixels: the page size at each zoom step and the
// preview scale it gives, where the page sits in the view, the scroll ranges, and the mouse
// wheel's turns counted into lines.

struct CPreviewZoom
{
    static constexpr int kMaxSteps = 4;
    int fullWidth = 0, fullHeight = 0; // the page at 100 %
    int width = 0, height = 0;         // the page now
    int steps = 0;                     // zoom-outs taken, 0 to kMaxSteps

    CPreviewZoom(int pageWidth, int pageHeight)
        : fullWidth(pageWidth), fullHeight(pageHeight), width(pageWidth), height(pageHeight)
    {
    }
    // Three quarters of the size; false at the last step.
    bool ZoomOut();
    // Four thirds of the size; false at 100 %.
    bool ZoomIn();
    bool CanZoomOut() const { return steps < kMaxSteps; }
    bool CanZoomIn() const { return steps > 0; }
    // The preview scale as numerator over denominator: the width's ratio when the width shrank
    // more than the height, else the height's.
    void GetScale(int& numerator, int& denominator) const;
    double Scale() const;
};

// One axis of the view: the page's offset and the scroll bar.
struct CPreviewAxis
{
    static constexpr int kMargin = 20;
    static constexpr int kLine = 50;
    static constexpr int kPage = 200;
    int offset = 0;   // the page's place in the scrolled area
    int range = 0;    // the scroll range's top (0 to range)
    int maximum = 0;  // the highest position
    int position = 0;

    // The page is placed anew and the position returns to 0.
    void Place(int viewSize, int pageSize);
    // Moves by delta within 0 to maximum; answers the new position.
    int ScrollBy(int delta);
    int ScrollTo(int to);
};

// Adds up mouse wheel turns; each time the sum reaches 120 either way it is one line (-1 up,
// 1 down) and the sum starts again.
class CWheelLines
{
public:
    int Add(int rotation);

private:
    int m_sum = 0;
};
