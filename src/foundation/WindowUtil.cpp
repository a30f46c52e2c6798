/*
 * Works out window placement, list text, kind masks, arrow shapes, print results and splitter
 * positions from the arguments alone. Nothing is kept between calls, and the functions do not
 * depend on one another or on an order of calls. Two of them reach outside: ArrowLineRects reports
 * unusable input through ReportAssertFailure before it returns an empty list, and CheckPrintResult
 * can put up a message box.
 */
#include "foundation/WindowUtil.h"

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/Messages.h"

RECT CenteredRectOn(const RECT& window, const RECT& reference, LONG screenWidth, LONG screenHeight)
{
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    LONG left = reference.left + (reference.right - reference.left - width) / 2;
    LONG top = reference.top + (reference.bottom - reference.top - height) / 2;
    // The near edges are clamped first, so the far edges win for an oversized window: 1000 wide on
    // a screen of 800 gets 0 here and ends at -200.
    left = std::max<LONG>(left, 0);
    top = std::max<LONG>(top, 0);
    if (left + width > screenWidth)
        left -= left + width - screenWidth;
    if (top + height > screenHeight)
        top -= top + height - screenHeight;
    return RECT{left, top, left + width, top + height};
}

std::vector<std::string> SplitListText(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The last piece ends at the text's end, which moves start to size + 1 and stops the loop.
    // "a;;b" with ';' gives "a" and "b".
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Empty pieces are written too: "a", "" and "b" become "a;;b", which SplitListText reads back as
// two pieces.
std::string JoinListText(const std::vector<std::string>& pieces, char separator)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            text += separator;
        text += pieces[i];
    }
    return text;
}

int TaskbarEdgeOf(const RECT& screen, const RECT& workArea)
{
    const bool fullWidth = workArea.left <= screen.left && workArea.right >= screen.right;
    if (fullWidth && workArea.bottom < screen.bottom)
        return 0;
    if (workArea.left <= screen.left && workArea.top > screen.top)
        return 1;
    if (workArea.left > screen.left && workArea.top <= screen.top)
        return 3;
    if (workArea.bottom >= screen.bottom && workArea.right < screen.right)
        return 2;
    return 0;
}

bool KindMatchesMask(uint32_t kind, uint32_t firstMask, uint32_t secondMask)
{
    // Must come first: the value has the top bit set and would otherwise be tested against the
    // second mask like an ordinary kind.
    if (kind == kKindMatchesAll)
        return true;
    const uint32_t mask = (kind & 0x80000000u) ? secondMask : firstMask;
    return (kind & 0x7FFFFFFFu & mask) != 0;
}

void SetKindInMask(uint32_t kind, bool set, uint32_t& firstMask, uint32_t& secondMask)
{
    // Binds to the caller's variable, so the change lands there. The top bit just picks the mask
    // and is not stored in it.
    uint32_t& mask = (kind & 0x80000000u) ? secondMask : firstMask;
    if (set)
        mask |= kind & 0x7FFFFFFFu;
    else
        mask &= ~(kind & 0x7FFFFFFFu);
}

namespace {

// One span of pixels in arrow coordinates: along the arrow [a0, a1), across it [c0, c1).
struct Span {
    LONG a0, a1, c0, c1;
};

} // namespace

// Works in coordinates along (a) and across (c) the arrow, and swaps them into x and y at the end.
// From (0,5) to (10,5) with head 2 and thickness 1 come the shaft {0,5,11,6} and the head rows
// {8,4,9,7} and {7,3,8,8}.
std::vector<RECT> ArrowLineRects(POINT from, POINT to, unsigned options, int headSize, int thickness)
{
    const bool vertical = from.x == to.x;
    if (!vertical && from.y != to.y) {
        ReportAssertFailure("Util", 4701);
        return {};
    }
    if (headSize <= 0) {
        ReportAssertFailure("Util", 4702);
        return {};
    }
    if (thickness < 0) {
        ReportAssertFailure("Util", 4703);
        return {};
    }
    const bool invert = options & ARROW_INVERT;
    const LONG fromA = vertical ? from.y : from.x, toA = vertical ? to.y : to.x;
    const LONG cross = vertical ? from.x : from.y;
    const LONG dir = toA >= fromA ? 1 : -1;
    const LONG width = std::max(thickness, 1);
    const bool shaft = !(options & ARROW_NO_SHAFT) && (thickness > 0 || invert);
    const LONG shaftLow = std::min(fromA, toA), shaftHigh = std::max(fromA, toA);
    auto inShaft = [&](LONG a) { return shaft && a >= shaftLow && a <= shaftHigh; };

    std::vector<Span> spans;
    auto row = [&](LONG a, LONG c0, LONG c1) {
        // A half head has no lower side, so its lower part is empty when inverting and is dropped
        // here.
        if (c1 > c0)
            spans.push_back({a, a + 1, c0, c1});
    };
    if (shaft)
        spans.push_back({shaftLow, shaftHigh + 1, cross, cross + width});
    const bool completeTip = !shaft || thickness == 0;
    for (LONG l = 1; l <= headSize; ++l) {
        const LONG a = toA - dir * (l + 1);
        const LONG low = (options & ARROW_HALF_HEAD) ? cross : cross - l;
        const LONG high = cross + width + l;
        // Inverting twice would erase: leave out the shaft's columns where they are filled anyway.
        if (invert && (inShaft(a) || completeTip)) {
            row(a, low, cross);
            row(a, cross + width, high);
        } else {
            row(a, low, high);
        }
    }
    if (completeTip) {
        if (!invert) {
            row(toA - dir, cross, cross + width);
        } else {
            // Fills the middle columns that the head rows left out, and the row next to the tip (l
            // = 0), except where the shaft has covered them.
            for (LONG l = 0; l <= headSize; ++l) {
                const LONG a = toA - dir * (l + 1);
                if (!inShaft(a))
                    row(a, cross, cross + width);
            }
        }
    }

    std::vector<RECT> rects;
    rects.reserve(spans.size());
    for (const Span& s : spans)
        rects.push_back(vertical ? RECT{s.c0, s.a0, s.c1, s.a1} : RECT{s.a0, s.c0, s.a1, s.c1});
    return rects;
}

void InitDocInfo(DOCINFO_RECORD& info, const std::string& docName)
{
    info = DOCINFO_RECORD{};
    info.docName = docName;
}

bool CheckPrintResult(int result)
{
    if (result >= 0)
        return true;
    if (!(result & 0x4000))
        return false;
    static const struct {
        int result;
        const char* text;
    } kMessages[] = {
        {-1, "General error has occured during printing.\nPrint job was terminated.\nCheck the status of your "
             "printer and Print Manager."},
        {-3, "Print job was ended through the Print Manager."},
        {-4, "Not enough disk space is currently available for spooling.\nPrint job was terminated."},
        {-5, "Not enough memory is available for spooling.\nPrint job was terminated."},
    };
    // A code without an entry, such as -2, fails with no message.
    for (const auto& m : kMessages)
        if (m.result == result)
            SafeMessageBox(m.text, Msg::IconStop);
    return false;
}

int ClampSplitterCoordinate(int coordinate, int low, int high, int thickness)
{
    // The lower bound is applied last and so wins: low 10, high 12 and thickness 6 give 10.
    return std::max(low, std::min(coordinate, high - thickness));
}

int SnapSplitterPosition(int position, int step)
{
    if (step < 2)
        return position;
    // The remainder takes the sign of the position. For -7 and step 5 it is -2, corrected to 3,
    // which gives -10 and not -5.
    const int rest = position % step;
    return position - (rest < 0 ? rest + step : rest);
}

int SplitterPerMille(int position, int e0, int e1)
{
    if (e0 == e1)
        return position;
    // The 64-bit product keeps large positions from overflowing. e0 is not subtracted, so the
    // position counts from the start of the extent.
    return static_cast<int>(int64_t(position) * 1000 / (e1 - e0));
}
