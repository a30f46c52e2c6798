/*
 * Counts the leading toolbar buttons that fit a band, giving up room for a chevron only when the
 * whole row does not fit.
 */
#include "html/ViewBars.h"

CBandFit FitBandButtons(const std::vector<int>& widths, int gap, int room, int chevronWidth)
{
    int total = 0;
    for (int width : widths)
        total += width + gap;
    CBandFit fit;
    if (total <= room) {
        fit.shown = int(widths.size());
        return fit;
    }
    fit.chevron = true;
    // Three widths of 20 with gap 2 need 66; room 60 less a chevron of 10 leaves 50, so two
    // buttons show.
    const int band = room - chevronWidth;
    int right = 0;
    for (int width : widths) {
        right += width + gap;
        if (right > band)
            break;
        ++fit.shown;
    }
    return fit;
}
