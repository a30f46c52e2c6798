#include "foundation/DialogPlacement.h"

#include <strings.h>

#include <algorithm>
#include <vector>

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

std::vector<std::string> SplitHistoryText(const std::string& history, char separator)
{
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= history.size()) {
        size_t end = history.find(separator, start);
        if (end == std::string::npos)
            end = history.size();
        if (end > start)
            entries.push_back(history.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::string UpdateHistoryText(const std::string& history, char separator, const std::string& value)
{
    constexpr size_t kLimit = 20;
    std::vector<std::string> entries = SplitHistoryText(history, separator);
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
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i)
        text += (i ? std::string(1, separator) : std::string()) + entries[i];
    return text;
}
