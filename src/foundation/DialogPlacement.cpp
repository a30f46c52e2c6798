#include "foundation/DialogPlacement.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "foundation/WindowUtil.h"

bool ChooseRememberedRect(const CRect& remembered, bool sizable, const CSize& present, const CRect& screen,
                          int captionHeight, CRect& out)
{
    CRect place = remembered;
    if (!sizable) {
        place.right = place.left + present.cx;
        place.bottom = place.top + present.cy;
    }
    if (place.left == -1 || place.top == -1 || place.right == -1 || place.bottom == -1)
        return false;
    CRect area = screen;
    area.top -= captionHeight;
    if (!area.PtInRect(CPoint(place.left, place.top)) && !area.PtInRect(CPoint(place.right, place.top)))
        return false;
    out = place;
    return true;
}

std::string UpdateHistoryText(const std::string& history, char separator, const std::string& value)
{
    constexpr size_t kLimit = 20;
    std::vector<std::string> entries = SplitListText(history, separator);
    while (entries.size() >= kLimit)
        entries.pop_back();
    const auto found = std::find_if(entries.begin(), entries.end(), [&value](const std::string& entry) {
        return strcasecmp(entry.c_str(), value.c_str()) == 0;
    });
    if (found != entries.begin() || entries.empty()) { // an entry already at the top stays
        if (found != entries.end())
            entries.erase(found);
        entries.insert(entries.begin(), value);
    }
    return JoinListText(entries, separator);
}
