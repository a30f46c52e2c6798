/*
 * Works out the dialogs' values in integer arithmetic and keeps nothing between calls. The resize
 * edits take the fields by value and return the new set; typing and slider moves on either side
 * run as a width rule through Along and end in FollowWidth, which carries the other side along
 * when proportions are kept. The border and canvas functions change the caller's fields in place
 * instead. Resize edits divide by the source's sides, so neither may be zero.
 */
#include "images/ImageSizeRules.h"

#include <algorithm>
#include <utility>

namespace {

constexpr LONG kMaxSide = 32767;

CResizeFields Transposed(CResizeFields f)
{
    std::swap(f.width, f.height);
    std::swap(f.widthPercent, f.heightPercent);
    return f;
}

CSize Transposed(CSize s) { return CSize(s.cy, s.cx); }

// The rules are written for the width; the height runs them on the transposed values.
template <typename Rule>
CResizeFields Along(CSize source, CResizeFields fields, bool horizontal, Rule rule)
{
    // For a 400x200 source a typed height reaches the rule as the width of a 200x400 one; the
    // outer swap turns the result back.
    if (horizontal)
        return rule(source, fields);
    return Transposed(rule(Transposed(source), Transposed(fields)));
}

// With keep the other side follows the new width v, and takes the same percent.
void FollowWidth(CSize source, CResizeFields& f, LONG v, LONG p)
{
    // v must already be limited. The percent is stored as given, so it need not match the rounded
    // side exactly.
    f.width = v;
    f.widthPercent = p;
    if (f.keep) {
        f.height = LimitImageSide((long long)v * source.cy / source.cx);
        f.heightPercent = p;
    }
}

void CutOpposite(LONG& first, LONG& second, LONG size)
{
    // With size 100, 60 and 50 both reach half and become 10 and 10; 70 and 40 fail just the sum
    // test, and the larger becomes 100 - 40 - 1 = 59. On a tie the second gives way.
    if (first >= size / 2 && second >= size / 2) {
        first = 10;
        second = 10;
    }
    if (first + second >= size) {
        if (second < first)
            first = std::max<LONG>(size - second - 1, 1);
        else
            second = std::max<LONG>(size - first - 1, 1);
    }
}

} // namespace

LONG LimitImageSide(long long x)
{
    if (x <= 0)
        return 1;
    if (x > kMaxSide)
        return kMaxSide;
    return LONG(x);
}

CResizeFields ResizeFromSettings(CSize source, LONG widthPercent, LONG heightPercent, bool keep)
{
    auto fits = [](LONG side, LONG percent) {
        // A side that rounds down to 0 is refused too: 1 percent of 50 gives 0, so 100 is used
        // instead.
        const long long v = (long long)side * percent / 100;
        return v >= 1 && v <= kMaxSide;
    };
    CResizeFields f;
    f.widthPercent = fits(source.cx, widthPercent) ? widthPercent : 100;
    f.heightPercent = fits(source.cy, heightPercent) ? heightPercent : 100;
    f.keep = keep;
    if (keep)
        f.heightPercent = f.widthPercent;
    f.width = LONG((long long)source.cx * f.widthPercent / 100);
    f.height = LONG((long long)source.cy * f.heightPercent / 100);
    return f;
}

CResizeFields ResizeSideTyped(CSize source, CResizeFields fields, bool horizontal, long long typed)
{
    return Along(source, fields, horizontal, [typed](CSize s, CResizeFields f) {
        const LONG v = LimitImageSide(typed);
        // The percent comes from the limited side and is cut down: 100 typed for a source of 300
        // shows 33.
        FollowWidth(s, f, v, LONG((long long)v * 100 / s.cx));
        return f;
    });
}

CResizeFields ResizePercentTyped(CSize source, CResizeFields fields, bool horizontal, long long typed)
{
    return Along(source, fields, horizontal, [typed](CSize s, CResizeFields f) {
        long long p = std::clamp<long long>(typed, -2147483647LL, 2147483647LL);
        long long v = p * s.cx / 100;
        // The typed percent stands while the side fits, else it is worked back from the limited
        // side: 5000 percent of 1000 would be 50000, so the side becomes 32767 and the percent
        // 3276.
        if (v <= 0 || v >= 32768) {
            v = v <= 0 ? 1 : kMaxSide;
            p = v * 100 / s.cx;
        }
        FollowWidth(s, f, LONG(v), LONG(p));
        return f;
    });
}

CResizeFields ResizeSliderMoved(CSize source, CResizeFields fields, bool horizontal, LONG position)
{
    return Along(source, fields, horizontal, [position](CSize s, CResizeFields f) {
        FollowWidth(s, f, LimitImageSide((long long)position * s.cx / 100), position);
        return f;
    });
}

CResizeFields ResizeKeepClicked(CSize source, CResizeFields f, bool checked)
{
    f.keep = checked;
    if (!checked || f.widthPercent == f.heightPercent)
        return f;
    // The two percents meet at their mean: 50 and 100 on a 400x200 source give 75, hence 300x150.
    // The height follows the limited width, not the percent, so the proportion survives a capped
    // width.
    const LONG p = LONG(((long long)f.widthPercent + f.heightPercent) / 2);
    const LONG v = LimitImageSide((long long)source.cx * p / 100);
    f.width = v;
    f.height = LimitImageSide((long long)source.cy * v / source.cx);
    f.widthPercent = p;
    f.heightPercent = p;
    return f;
}

void ValidateBorders(CBorderFields& f, CSize source)
{
    for (LONG* side : {&f.top, &f.bottom, &f.left, &f.right})
        *side = LimitImageSide(*side);
    if (f.sizeMode == BORDER_REDUCE || f.sizeMode == BORDER_CROP) {
        CutOpposite(f.top, f.bottom, source.cy);
        CutOpposite(f.left, f.right, source.cx);
    }
    // Comes after the cutting, so the smallest of the already reduced widths is taken and no pair
    // grows again.
    if (f.symmetric) {
        const LONG least = std::min({f.top, f.bottom, f.left, f.right});
        f.top = f.bottom = f.left = f.right = least;
    }
}

void BordersSymmetricTyped(CBorderFields& f, CSize source, long long typed)
{
    f.top = f.bottom = f.left = f.right = LimitImageSide(typed);
    ValidateBorders(f, source);
}

CSize BorderedSize(const CBorderFields& f, CSize source)
{
    if (f.sizeMode == BORDER_GROW)
        return CSize(source.cx + f.left + f.right, source.cy + f.top + f.bottom);
    return source;
}

void PlaceCanvasSide(LONG& before, LONG& after, LONG newSize, LONG sourceSize, bool centred, bool initial)
{
    if (centred) {
        before = (newSize - sourceSize) / 2;
    } else if (initial) {
        before = 0;
    } else {
        // The old offset is kept unless it leaves a gap that the picture could fill. With a source
        // of 100, an offset of 50 in a new size of 120 becomes 20, and -30 in 90 becomes -10; the
        // space after is 0 in both cases.
        const LONG a = before;
        const LONG b = newSize;
        if (a >= b)
            before = 0;
        else if (a > 0 && b < a + sourceSize)
            before = std::max<LONG>(b - sourceSize, 0);
        else if (a < 0 && a + sourceSize < b)
            before = std::min<LONG>(b - sourceSize, 0);
    }
    after = newSize - sourceSize - before;
}

void PlaceCanvas(CCanvasFields& f, CSize source, bool initial)
{
    PlaceCanvasSide(f.left, f.right, f.width, source.cx, f.centreHorizontally, initial);
    PlaceCanvasSide(f.top, f.bottom, f.height, source.cy, f.centreVertically, initial);
}

void CanvasSizeTyped(CCanvasFields& f, CSize source)
{
    f.width = LimitImageSide(f.width);
    f.height = LimitImageSide(f.height);
    PlaceCanvas(f, source, false);
}

void CanvasPlacementTyped(CCanvasFields& f, const CCanvasFields& applied, CSize source)
{
    struct Side {
        LONG* value;
        LONG applied;
        LONG* opposite;
        LONG size;
        LONG sourceSize;
    };
    const Side sides[] = {{&f.top, applied.top, &f.bottom, f.height, source.cy},
                          {&f.bottom, applied.bottom, &f.top, f.height, source.cy},
                          {&f.left, applied.left, &f.right, f.width, source.cx},
                          {&f.right, applied.right, &f.left, f.width, source.cx}};
    for (const Side& side : sides) {
        if (*side.value == side.applied)
            continue;
        // A cut stays smaller than the new size: -150 typed with a size of 100 becomes -99, and
        // for a source of 200 the opposite side becomes 100 - 200 + 99 = -1.
        LONG v = std::clamp<LONG>(*side.value, -kMaxSide, kMaxSide);
        if (-v >= side.size)
            v = 1 - side.size;
        *side.value = v;
        *side.opposite = side.size - side.sourceSize - v;
        return;
    }
}
