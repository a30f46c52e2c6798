#pragma once
// Window, colour, kind-mask and printing arithmetic that the window helpers share; no window here.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

inline void InflateRectBy(RECT& rect, LONG n) { rect.left -= n; rect.top -= n; rect.right += n; rect.bottom += n; }
inline int64_t RectArea(const RECT& rect) { return int64_t(rect.bottom - rect.top) * (rect.right - rect.left); }

// The rectangle of the same size whose centre is the reference's centre, then kept on a screen of
// that size: pushed right and down off negative edges, then left and up off the far edges.
RECT CenteredRectOn(const RECT& window, const RECT& reference, LONG screenWidth, LONG screenHeight);

// The combo-box list text: pieces between separators, empty pieces skipped; and back.
std::vector<std::string> SplitListText(const std::string& text, char separator);
std::string JoinListText(const std::vector<std::string>& pieces, char separator);

// Where the task bar stands, from the screen and the work area: 0 bottom (or unknown), 1 top,
// 2 right, 3 left.
int TaskbarEdgeOf(const RECT& screen, const RECT& workArea);

// Kind masks: a kind with the top bit clear is tested against the first mask, with it set against
// the second; 0x80040000 matches every mask.
constexpr uint32_t kKindMatchesAll = 0x80040000;
bool KindMatchesMask(uint32_t kind, uint32_t firstMask, uint32_t secondMask);
void SetKindInMask(uint32_t kind, bool set, uint32_t& firstMask, uint32_t& secondMask);

// Arrow lines: options bit 0 half head, bit 1 invert with the brush, bit 2 no shaft.
enum ArrowOptions : unsigned { ARROW_HALF_HEAD = 1, ARROW_INVERT = 2, ARROW_NO_SHAFT = 4 };
// The pixel rectangles (right and bottom exclusive) that make the arrow from `from` to `to`, which
// share x or y. When inverting, no pixel lies in two rectangles. Empty (after the assertion) for
// points that share neither, a head size below 1 or a negative thickness.
std::vector<RECT> ArrowLineRects(POINT from, POINT to, unsigned options, int headSize, int thickness);

// Printing.
struct DOCINFO_RECORD {
    int32_t cbSize = 20;
    std::string docName;
    std::string output;
    std::string datatype;
    uint32_t type = 0;
};
void InitDocInfo(DOCINFO_RECORD& info, const std::string& docName);
// True for a result of 0 or more; a spooler failure gets its message (stop icon) first.
bool CheckPrintResult(int result);

// Splitter bars. The pointer coordinate along the moving axis kept inside [low, high - thickness]
// (high below low + thickness: low).
int ClampSplitterCoordinate(int coordinate, int low, int high, int thickness);
// The position rounded down to a multiple of the snap step (a step below 2 leaves it).
int SnapSplitterPosition(int position, int step);
// The position in thousandths of the extent from e0 to e1; the position itself when e0 equals e1.
int SplitterPerMille(int position, int e0, int e1);
