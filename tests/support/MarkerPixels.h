#pragma once
// A line's pixels as drop markers change them: each pixel keeps the xor of what was drawn over it.

#include <map>
#include <utility>

#include "elements/DropMarker.h"

class CMarkerPixels : public IDropMarkerCanvas
{
public:
    static constexpr COLORREF kFirst = 0x00FF0000;
    static constexpr COLORREF kSecond = 0x000000FF;
    void InvertRect(const RECT& rect) override { Xor(rect, 0x00FFFFFF); }
    void InvertRectInColor(const RECT& rect, COLORREF color) override { Xor(rect, color); }
    COLORREF GetDropMarkerColor(bool first) const override { return first ? kFirst : kSecond; }

    // The changed pixels, (x, y) to the xor over them.
    std::map<std::pair<int, int>, COLORREF> changed;

private:
    void Xor(const RECT& rect, COLORREF with)
    {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF now = (changed.count({x, y}) ? changed[{x, y}] : 0) ^ with;
                if (now)
                    changed[{x, y}] = now;
                else
                    changed.erase({x, y});
            }
    }
};
