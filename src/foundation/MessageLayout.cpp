/*
 * Computes sizes and positions for message boxes without touching a window; text widths come from
 * the caller's extent function. MeasureMessageText splits the text at its line breaks, wraps it
 * and yields the size that both layout functions take as input. These work from top to bottom:
 * icon and message side by side, then the optional controls, then the button row. All arithmetic
 * is in whole pixels, with dialog units scaled by bx / 4 across and by / 8 down, multiplied before
 * dividing to lose less to rounding.
 */
#include "foundation/MessageLayout.h"

#include <algorithm>

namespace {

constexpr int kIconSize = 32;

// The lines between line breaks (a CR LF pair is one break); a trailing break adds no line.
std::vector<std::string> HardLines(const std::string& text)
{
    // Blank lines in the middle are kept: "a\r\n\r\nb" gives "a", "" and "b", while "a\n" gives
    // just "a".
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            current += c;
            continue;
        }
        lines.push_back(current);
        current.clear();
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// Breaks one text line at blanks to width and appends the pieces to out; a word wider than width
// keeps a piece of its own.
void WrapLine(const std::string& line, int width, const TextExtentFunc& extent, std::vector<std::string>& out)
{
    std::string current;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t next = line.find(' ', pos);
        if (next == std::string::npos)
            next = line.size();
        const std::string word = line.substr(pos, next - pos);
        pos = next + 1;
        // Skips the empty word between two blanks, so leading blanks vanish and runs of blanks
        // shrink to one in the wrapped text.
        if (word.empty())
            continue;
        std::string candidate = current.empty() ? word : current + ' ' + word;
        // The first word of a piece is taken unmeasured; otherwise a word wider than width would
        // push out an empty piece before it.
        if (current.empty() || extent(candidate) <= width) {
            current = std::move(candidate);
        } else {
            out.push_back(std::move(current));
            current = word;
        }
    }
    // Runs for an empty line too, so that a blank line still yields a piece and counts in the
    // height.
    out.push_back(std::move(current));
}

} // namespace

CMessageTextSize MeasureMessageText(const std::string& text, int referenceWidth, int lineHeight,
                                    const TextExtentFunc& extent)
{
    CMessageTextSize size;
    const std::vector<std::string> lines = HardLines(text);
    for (const std::string& line : lines)
        size.width = std::max(size.width, extent(line));
    // With a reference width of 1200 a line of 1500 pixels is capped to 1000 and wrapped, while a
    // widest line of 300 leaves the width at 300. Empty text ends with width and height 0.
    size.width = std::min(size.width, referenceWidth * 5 / 6);
    std::vector<std::string> pieces;
    for (const std::string& line : lines)
        WrapLine(line, size.width, extent, pieces);
    for (size_t i = 0; i < pieces.size(); ++i)
        size.wrapped += (i ? "\n" : "") + pieces[i];
    size.height = static_cast<int>(pieces.size()) * lineHeight;
    return size;
}

// With bx 8, by 16, no frame, a text of 200 x 16 and two buttons of minimum size, the gap is 10,
// the content 200 + 32 + 10 = 242 wide and the client area 262. The icon lands at (10, 10), the
// message at (52, 18) and the button row at 52, which makes the client height 52 + 28 + 10 = 90.
CMessageBoxLayout LayoutMessageBox(const CMessageBoxInput& in)
{
    const int bx = in.bx;
    const int by = in.by;
    const int gap = 5 * bx / 4;
    int tw = in.text.width;
    const int th = in.text.height;
    int cw = tw + kIconSize + gap;
    // Spanning controls share the full width with icon and text, so the text takes what the icon
    // and gap leave. Otherwise the controls stand below the text alone, and the text column grows
    // to their width.
    if (in.extraSpansWidth) {
        cw = std::max(cw, in.extraWidth);
        tw = cw - kIconSize - gap;
    } else {
        tw = std::max(tw, in.extraWidth);
        cw = tw + kIconSize + gap;
    }
    const int count = in.buttonCount;
    const int bw = std::max(50 * bx / 4, in.buttonWidth);
    const int rw = count > 0 ? gap * (count - 1) + bw * count : 0;
    const int W = std::max(rw, cw) + 10 * bx / 4;
    const int rh = std::max(th, kIconSize);

    CMessageBoxLayout out;
    out.icon = {W / 2 - cw / 2, 5 * by / 8 + rh / 2 - kIconSize / 2};
    const int messageX = W / 2 - cw / 2 + gap + kIconSize;
    const int messageY = 5 * by / 8 + rh / 2 - th / 2;
    out.message = CRect(CPoint(messageX, messageY), CSize(tw, th));
    const int extraX = in.extraSpansWidth ? (W - cw) / 2 : messageX;
    out.extra = CRect(CPoint(extraX, 10 * by / 8 + rh), CSize(in.extraWidth, in.extraHeight));

    int bt = 10 * by / 8 + rh;
    // The extra controls push the buttons down by their height and one more margin; without them
    // the buttons take their place.
    if (in.extraHeight != 0)
        bt += 5 * by / 8 + in.extraHeight;
    const int bh = std::max(14 * by / 8, in.buttonHeight);
    out.clientWidth = W;
    out.clientHeight = bt + bh + 5 * by / 8;
    out.windowWidth = W + 2 * in.frameWidth;
    out.windowHeight = out.clientHeight + in.captionHeight + 2 * in.frameHeight;

    const int WW = out.windowWidth;
    for (int i = 0; i < count; ++i) {
        // In the example of 262 pixels the centred buttons start at 26 and 136; right-aligned they
        // start at 42 and 152, the last one ending a gap before the edge.
        const int x = in.rightAligned ? WW - gap - bw - (count - 1 - i) * (bw + gap)
                                      : (WW - 10 * bx / 4 - rw) / 2 + gap + i * (bw + gap);
        out.buttons.push_back(CRect(CPoint(x, bt), CSize(bw, bh)));
    }
    return out;
}

int GenericDialogPlaces(unsigned buttonSet)
{
    switch (buttonSet) {
    case 0: return 2;
    case 1:
    case 4: return 3;
    case 3: return 4;
    default: return 0;
    }
}

// The buttons keep the size given, with no minimum, and the width has to hold every place, even
// one whose button is hidden. With bx 8, a text 200 wide and two places of 75, the row is 160, the
// client width 242 + 32 = 274, and the places start at 57 and 142.
CGenericDialogLayout LayoutGenericDialog(const CGenericDialogInput& in)
{
    const int bx = in.bx;
    const int by = in.by;
    const int gap = 5 * bx / 4;
    const int cw = in.text.width + kIconSize + gap;
    const int th = in.text.height;
    const int places = in.places;
    const int bw = in.buttonWidth;
    const int rw = places * bw + (places - 1) * gap;
    const int W = std::max(cw, rw) + 4 * bx;
    const int rh = std::max(th, kIconSize);

    CGenericDialogLayout out;
    out.icon = {W / 2 - cw / 2, 5 * by / 8 + rh / 2 - kIconSize / 2};
    out.message = CRect(CPoint(W / 2 - cw / 2 + gap + kIconSize, 5 * by / 8 + rh / 2 - th / 2), CSize(in.text.width, th));
    out.checkTop = 10 * by / 8 + rh;
    int bt = out.checkTop;
    // With a check height of 0 the button row starts at checkTop itself.
    if (in.checkHeight > 0)
        bt += 5 * by / 8 + in.checkHeight;
    out.clientWidth = W;
    out.clientHeight = bt + in.buttonHeight + 5 * by / 8;
    // An unknown set reserves no places; its OK button still gets the first one.
    const int x0 = (W - 4 * bx - (places - 1) * gap - places * bw) / 2 + 2 * bx;
    for (int i = 0; i < std::max(places, 1); ++i)
        out.places.push_back(CRect(CPoint(x0 + i * (bw + gap), bt), CSize(bw, in.buttonHeight)));
    return out;
}
