#pragma once
// The housekeeping ticks of window tests that start popup warnings: each a second after the one
// before, whichever test ticked last, so that every tick starts the next waiting notice.

#include <ctime>

#include "foundation/ui/PopupWarning.h"

inline void TickPopupWarnings()
{
    static std::time_t now = 0;
    if (now == 0) {
        now = std::time(nullptr);
        ShowDuePopupWarnings(now);  // the queue's first tick only starts its count
    }
    ShowDuePopupWarnings(++now);
}
