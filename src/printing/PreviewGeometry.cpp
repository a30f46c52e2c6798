/*
 * Works out page size, scale and scroll positions in whole pixels. CPreviewZoom changes the size
 * and counts the steps, Place fits one axis of that page into the view, and the scroll calls stay
 * within the limit Place has set. Place has to run again whenever the page or the view changes
 * size.
 */
#include "printing/PreviewGeometry.h"

#include <algorithm>

#include "foundation/FontUtil.h"

bool CPreviewZoom::ZoomOut()
{
    if (!CanZoomOut())
        return false;
    ++steps;
    width = MulDiv(width, 3, 4);
    height = MulDiv(height, 3, 4);
    return true;
}

bool CPreviewZoom::ZoomIn()
{
    if (!CanZoomIn())
        return false;
    --steps;
    width = MulDiv(width, 4, 3);
    height = MulDiv(height, 4, 3);
    if (steps == 0) { // rounding must not leave the page off its full size
        width = fullWidth;
        height = fullHeight;
    }
    return true;
}

void CPreviewZoom::GetScale(int& numerator, int& denominator) const
{
    // width / fullWidth < height / fullHeight, without division
    if (fullHeight > 0 && static_cast<long long>(width) * fullHeight < static_cast<long long>(fullWidth) * height) {
        numerator = width;
        denominator = fullWidth;
    } else {
        numerator = height;
        denominator = fullHeight;
    }
    if (denominator <= 0) {
        numerator = denominator = 1;
    }
}

double CPreviewZoom::Scale() const
{
    int numerator = 1, denominator = 1;
    GetScale(numerator, denominator);
    return static_cast<double>(numerator) / denominator;
}

void CPreviewAxis::Place(int viewSize, int pageSize)
{
    // A 600 pixel page in a 1000 pixel view is centred at 200 and does not scroll; in a 500 pixel
    // view it sits at 20 and scrolls from 0 to 160.
    offset = viewSize < pageSize + 2 * kMargin ? kMargin : (viewSize - pageSize) / 2;
    range = pageSize + 3 * kMargin;
    maximum = std::max(0, range - viewSize);
    position = 0;
}

int CPreviewAxis::ScrollTo(int to)
{
    position = std::clamp(to, 0, maximum);
    return position;
}

int CPreviewAxis::ScrollBy(int delta) { return ScrollTo(position + delta); }

int CWheelLines::Add(int rotation)
{
    m_sum += rotation;
    if (m_sum >= 120) {
        // What goes beyond 120 is dropped: three turns of 50 give one line and leave 0.
        m_sum = 0;
        return -1; // a turn away from the user scrolls up
    }
    if (m_sum <= -120) {
        m_sum = 0;
        return 1;
    }
    return 0;
}
