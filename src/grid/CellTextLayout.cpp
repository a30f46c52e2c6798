/*
 * Turns a cell's rich text into symbols with widths, colours and font indexes, breaks them into
 * lines as they are added, then walks the lines once to draw, measure or hit-test.
 * DrawRichCellText drives this: commands change the working font and colours, and each character
 * goes through AddSymbol and a width check that may close a line or hand the whole text to a
 * CTruncateText. CSymbolManager holds the shared state, and a font has to be selected in it before
 * a symbol is added. Layout stops as soon as the lines pass the cell's bottom.
 */
#include "grid/CellTextLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cells/CellsHost.h"
#include "document/DocCmd.h"
#include "foundation/DrawContext.h"
#include "foundation/FontUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"

namespace {

constexpr COLORREF kWindowColor = RGB(255, 255, 255);

struct CSymbolFont
{
    LOGFONT font{};
    int height = 0;
    // Includes the external leading, as height does, so a line's baseline lies this far below its
    // top.
    int ascent = 0;
    int drawAscent = 0; // tmAscent: TextOut places the top of the text
    std::array<int, 256> widths{};
};

struct CSymbol
{
    int kind = 0; // 0 ordinary, 1 break after, 2 break at, 3 hard line end
    char ch = 0;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    int width = 0;
    // Index into links, or -1 outside a link.
    int linkIndex = -1;
    int fontIndex = 0;
    // Sum of the widths from symbol 0 through this one, valid only up to m_validWidthUpTo.
    int runningWidth = 0;
};

// Symbols first to last, both included. top counts from the top of the text area.
struct CSymbolLine
{
    int first = 0, last = 0, top = 0, height = 0, ascent = 0;
};

// The symbols, fonts and lines of one layout.
class CSymbolManager
{
public:
    CSymbolManager(IMeasureContext& dc, bool restore) : m_dc(dc), m_restore(restore) {}
    ~CSymbolManager()
    {
        if (m_fontSelected && m_restore)
            m_dc.RestoreFont();
    }

    // Returns the index of the font that new symbols will use. Selecting the current font again
    // adds nothing, but going back to an earlier font adds a new entry, so font indexes never fall
    // along the symbols. GetLineMetrics relies on that order.
    int SelectFont(const LOGFONT& font)
    {
        if (m_fontSelected && SameLogFont(font, m_currentLogFont))
            return int(fonts.size()) - 1;
        // Only the first selection saves the context's font; a later one would save a font of this
        // layout instead.
        if (!m_fontSelected && m_restore)
            m_dc.RememberFont();
        m_fontSelected = true;
        m_currentLogFont = font;
        m_dc.SelectFont(font);
        const TEXTMETRIC tm = m_dc.ReadTextMetrics();
        // No symbol refers to a font yet, so a font command at the start of the text replaces the
        // base entry. That keeps the count at one, which truncation requires.
        if (symbols.empty())
            fonts.clear();
        CSymbolFont entry;
        entry.font = font;
        entry.height = tm.tmHeight + tm.tmExternalLeading;
        entry.ascent = tm.tmAscent + tm.tmExternalLeading;
        entry.drawAscent = tm.tmAscent;
        const int* widths = m_dc.CharWidths();
        std::copy(widths, widths + 256, entry.widths.begin());
        fonts.push_back(entry);
        return int(fonts.size()) - 1;
    }

    // Takes the newest font and the newest link, so SelectFont and the push to links have to come
    // first. A space or tab may later turn into a line end, a hyphen may be followed by one, and a
    // carriage return ends the line without any width.
    int AddSymbol(char ch, COLORREF text, COLORREF back, bool isLink)
    {
        CSymbol symbol;
        symbol.ch = ch;
        symbol.textColor = text;
        symbol.backColor = back;
        symbol.fontIndex = int(fonts.size()) - 1;
        // A plain char may be negative for bytes from 0x80 up, hence the cast before indexing.
        symbol.width = fonts.back().widths[static_cast<unsigned char>(ch)];
        symbol.linkIndex = isLink ? int(links.size()) - 1 : -1;
        if (ch == ' ' || ch == '\t') {
            symbol.kind = 2;
        } else if (ch == '\r') {
            symbol.kind = 3;
            symbol.width = 0;
        } else if (ch == '-') {
            symbol.kind = 1;
        } else if (ch == '(' && !symbols.empty() && symbols.back().kind == 0) {
            symbols.back().kind = 1; // a line may break before an opening parenthesis
        }
        symbols.push_back(symbol);
        return int(symbols.size()) - 1;
    }

    // Width of symbols first to last from running sums, which are extended only as far as needed.
    // Widths 5, 7, 4 give sums 5, 12, 16, so the range 1 to 2 is 16 - 5 = 11.
    int GetRangeWidth(int first, int last)
    {
        for (int i = m_validWidthUpTo + 1; i <= last; ++i)
            symbols[size_t(i)].runningWidth = (i > 0 ? symbols[size_t(i) - 1].runningWidth : 0) + symbols[size_t(i)].width;
        m_validWidthUpTo = std::max(m_validWidthUpTo, last);
        return symbols[size_t(last)].runningWidth - (first > 0 ? symbols[size_t(first) - 1].runningWidth : 0);
    }

    // Looks only at the fonts between those of the end symbols, which covers the line because the
    // indexes never fall. The ascent is that of the tallest font.
    void GetLineMetrics(int first, int last, int& height, int& ascent) const
    {
        height = 0;
        ascent = 0;
        for (int f = symbols[size_t(first)].fontIndex; f <= symbols[size_t(last)].fontIndex; ++f)
            if (fonts[size_t(f)].height > height) {
                height = fonts[size_t(f)].height;
                ascent = fonts[size_t(f)].ascent;
            }
    }

    // Puts a zero-width line end after symbol index - 1, and does nothing unless that symbol
    // allows a break after it. The copy inherits the symbol's font index, which keeps the indexes
    // in order.
    void InsertBreak(int index)
    {
        if (index <= 0 || index > int(symbols.size()) || symbols[size_t(index) - 1].kind != 1)
            return;
        CSymbol hard = symbols[size_t(index) - 1];
        hard.kind = 3;
        hard.ch = '\r';
        hard.width = 0;
        symbols.insert(symbols.begin() + index, hard);
        m_validWidthUpTo = std::min(m_validWidthUpTo, index - 1);
    }

    // Has to follow any change to the width of symbol from; the sums before it stay valid.
    void Invalidate(int from) { m_validWidthUpTo = std::min(m_validWidthUpTo, from - 1); }

    std::string GetLink(int symbol) const
    {
        const int index = symbols[size_t(symbol)].linkIndex;
        return index >= 0 && index < int(links.size()) ? links[size_t(index)] : std::string();
    }

    std::vector<CSymbolFont> fonts;
    std::vector<std::string> links;
    std::vector<CSymbol> symbols;
    std::vector<CSymbolLine> lines;

private:
    IMeasureContext& m_dc;
    bool m_restore;
    LOGFONT m_currentLogFont{};
    bool m_fontSelected = false;
    // Last symbol whose runningWidth is up to date, -1 for none.
    int m_validWidthUpTo = -1;
};

// A font command's effect on the working font and colours; both start again from the base.
void ApplyFontCommand(const std::string& cmd, const LOGFONT& base, COLORREF baseText, COLORREF baseBack,
                      int pixelsPerInch, LOGFONT& font, COLORREF& text, COLORREF& back)
{
    // Font commands do not add up: bold followed by an italic command gives italic only. A command
    // shorter than five bytes just resets to the base.
    font = base;
    text = baseText;
    back = baseBack;
    // 0x01 'F' size size colour attributes ':' face 0x02
    if (cmd.size() < 5)
        return;
    // The two digits are points: "12" at 96 pixels per inch gives -16, where the minus sign asks
    // for character height instead of cell height. "--" or a size that is not above 0 keeps the
    // base size.
    if (!(cmd[2] == '-' && cmd[3] == '-')) {
        const int size = std::atoi(cmd.substr(2, 2).c_str());
        if (size > 0)
            font.lfHeight = -LONG(std::lround(double(size) * pixelsPerInch / 72.0));
    }
    const char colour = cmd[4];
    if (colour >= 'A' && colour <= 'P')
        text = FontColorFromLetter(colour);
    bool charsetGiven = false;
    size_t i = 5;
    for (; i < cmd.size() && cmd[i] != ':' && cmd[i] != kCmdEnd; ++i) {
        // Unsigned, because the charset codes from 0xC0 up would be negative in a signed char and
        // miss their range.
        const unsigned char c = static_cast<unsigned char>(cmd[i]);
        // Attribute letters flip the base font's state, so B on a bold base gives weight 400.
        if (c == 'B')
            font.lfWeight = base.lfWeight > 400 ? 400 : 700;
        else if (c == 'I')
            font.lfItalic = !base.lfItalic;
        else if (c == 'U')
            font.lfUnderline = !base.lfUnderline;
        else if (c == 'X')
            font.lfStrikeOut = !base.lfStrikeOut;
        else if (c >= 0xC0 && c <= 0xD2) {
            font.lfCharSet = BYTE(CharsetFromCode(c));
            charsetGiven = true;
        } else if (c >= 'a' && c <= 'p')
            back = BackColorFromLetter(char(c));
    }
    if (i >= cmd.size() || cmd[i] != ':')
        return;
    const size_t end = cmd.find(kCmdEnd, i + 1);
    const std::string face = cmd.substr(i + 1, (end == std::string::npos ? cmd.size() : end) - i - 1);
    if (face.empty() || face == "-")
        return;
    // A long face name is cut to leave room for the closing zero.
    const size_t length = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, face.data(), length);
    font.lfFaceName[length] = 0;
    // The base font's charset need not exist in the new face, so it is not carried over; a charset
    // code in the command wins.
    if (!charsetGiven)
        font.lfCharSet = DEFAULT_CHARSET;
}

} // namespace

LOGFONT CellBaseFont() { return theDefaultFont; }

// A number loses decimals step by step, then tries the exponent form, then becomes '#' signs, so
// digits before the point are never cut off. Other text is cut and gets "..." without a check
// whether it would have fitted, so call this only for text that is too wide.
void CTruncateText::Truncate(std::string& out, const std::string& text, int width, const int* charWidths)
{
    auto widthOf = [charWidths](const std::string& s) {
        int sum = 0;
        for (char c : s)
            sum += charWidths[static_cast<unsigned char>(c)];
        return sum;
    };
    int parsedDecimals = 0;
    const double number = ParseNumber(text, parsedDecimals);
    if (number != kNoNumber) {
        int places = decimals;
        if (places < 0) {
            ICellSettings& settings = CellsHost().settings.Get();
            places = settings.NumberFormatFromSystem() ? GetFractionDigits(0) : 3;
        }
        const char separator = GetDecimalSeparator();
        // 3.14159 with three places tries 3.142, 3.14, 3.1 and 3 until one fits. A negative width
        // accepts the first try.
        for (; places >= 0; --places) {
            char buffer[400];
            std::snprintf(buffer, sizeof buffer, "%.*f", places, number);
            std::string formatted(buffer);
            const size_t dot = formatted.find('.');
            if (dot != std::string::npos) {
                formatted[dot] = separator;
                // 2.500 becomes 2.5, and 4.000 loses its zeros and then the separator. This runs
                // only when a separator was found; otherwise 100 would shrink to 1.
                if (!keepTrailingZeros) {
                    while (formatted.back() == '0')
                        formatted.pop_back();
                    if (formatted.back() == separator)
                        formatted.pop_back();
                }
            }
            if (width < 0 || widthOf(formatted) <= width) {
                out = formatted;
                return;
            }
            // Fixed zeros mean a fixed number of decimals, so one failed try leads straight to the
            // '#' signs.
            if (keepTrailingZeros)
                break;
            // The exponent form is tried only when no decimals are left to drop: 1234567 becomes
            // 1.234567e+06.
            if (places == 0) {
                std::snprintf(buffer, sizeof buffer, "%6e", number);
                if (widthOf(buffer) <= width) {
                    out = buffer;
                    return;
                }
            }
        }
        const int hash = charWidths[static_cast<unsigned char>('#')];
        // As many '#' as fit, but at least one: width 30 with a '#' of 8 pixels gives 3.
        const int count = hash > 0 ? width / hash : 0;
        out.assign(size_t(std::max(1, count)), '#');
        return;
    }
    const int room = width - widthOf("...");
    size_t taken = 0;
    int used = 0;
    // The first character is taken even if it does not fit, so a non-empty text never vanishes.
    // With width 50, dots of 3 pixels and letters of 8, the room is 41 and five letters stay.
    while (taken < text.size()) {
        const int w = charWidths[static_cast<unsigned char>(text[taken])];
        if (taken > 0 && used + w > room)
            break;
        used += w;
        ++taken;
    }
    out = text.substr(0, taken);
    if (taken > 0)
        out += "...";
}

// Layout is finished before anything is drawn, because clipping and alignment need the complete
// lines. Without a context it returns before touching options.
void DrawRichCellText(IDrawContext* dc, const RECT& cell, const std::string& source, CCellDrawOptions* options)
{
    if (!dc)
        return;
    CCellDrawOptions defaults;
    CCellDrawOptions& o = options ? *options : defaults;
    std::string text = source;
    TrimTrailingFormatting(text);
    // An empty text leaves both results at -1, and a hit test on a text without links leaves the
    // width at -1.
    o.maxLineWidth = -1;
    o.totalHeight = -1;
    const bool hitTest = (o.flags & CDO_HIT_TEST) != 0;
    const bool measure = (o.flags & CDO_MEASURE) != 0;
    const bool quiet = hitTest || measure;
    // Clipping costs more than most cells' text: it is set only for text that overflows.
    bool clipped = false;

    const RECT frame{cell.left + 1, cell.top + 1, cell.right, cell.bottom};
    // A cell from 0 to 100 gives a frame from 1 to 100 and text from 4 to 97, so a line has 93
    // pixels.
    const RECT textRect{frame.left + 3, frame.top, frame.right - 3, frame.bottom};
    const int availWidth = textRect.right - textRect.left;
    const int availHeight = textRect.bottom - textRect.top;

    const LOGFONT base = CellBaseFont();
    const COLORREF baseText = theDefaultTextColor;
    const COLORREF baseBack = (o.flags & (CDO_OPAQUE | CDO_CELL_BACKGROUND)) ? o.backColor : kWindowColor;

    CSymbolManager m(*dc, o.restoreFont);
    m.SelectFont(base);
    LOGFONT working = base;
    COLORREF textColor = baseText, backColor = baseBack;
    LOGFONT linkSaved = base;
    // Position in text just past an inserted link address, where the font in linkSaved comes back;
    // npos outside a link.
    size_t linkEnd = std::string::npos;
    bool stopped = false;
    int lineStart = 0;
    int height = 0;

    // Ends the open line at symbol last and starts the next one behind it. Once the lines are
    // higher than the cell, the symbols already added go unbroken into one last line and layout
    // stops. totalHeight leaves out that last line and the unread text, so measuring a whole text
    // needs a cell tall enough for it.
    auto closeLine = [&](int last) {
        CSymbolLine line;
        line.first = lineStart;
        line.last = last;
        m.GetLineMetrics(line.first, line.last, line.height, line.ascent);
        line.top = height;
        height += line.height;
        m.lines.push_back(line);
        lineStart = last + 1;
        o.totalHeight = height;
        if (height > availHeight) {
            if (lineStart < int(m.symbols.size())) {
                CSymbolLine rest;
                rest.first = lineStart;
                rest.last = int(m.symbols.size()) - 1;
                m.GetLineMetrics(rest.first, rest.last, rest.height, rest.ascent);
                rest.top = height;
                m.lines.push_back(rest);
            }
            stopped = true;
        }
    };

    // Replaces the symbols by the truncator's single line. The truncator gets the whole text
    // without its commands, not only the part read so far, which is why reading can stop
    // afterwards.
    auto truncate = [&]() {
        CTruncateText* truncator = o.GetTruncator();
        std::string plain = text;
        StripCommandRuns(plain);
        std::string shortened;
        truncator->Truncate(shortened, plain, availWidth, m.fonts.back().widths.data());
        std::vector<CSymbol> old;
        old.swap(m.symbols);
        m.Invalidate(0);
        COLORREF lastText = textColor, lastBack = backColor;
        for (size_t i = 0; i < shortened.size(); ++i) {
            // A character that is unchanged at its position keeps its colours; dots and changed
            // digits take those of the last match.
            if (i < old.size() && old[i].ch == shortened[i]) {
                lastText = old[i].textColor;
                lastBack = old[i].backColor;
            }
            m.AddSymbol(shortened[i], lastText, lastBack, false);
        }
        lineStart = 0;
        if (!m.symbols.empty()) {
            CSymbolLine line;
            line.last = int(m.symbols.size()) - 1;
            m.GetLineMetrics(0, line.last, line.height, line.ascent);
            m.lines.assign(1, line);
            o.totalHeight = line.height;
        }
        stopped = true;
    };

    // Keeps the open line within the available width after symbol n has been added.
    auto afterSymbol = [&](int n) {
        if (m.symbols[size_t(n)].kind == 3) {
            closeLine(n);
            return;
        }
        if (m.GetRangeWidth(lineStart, n) <= availWidth)
            return;
        int lineHeight = 0, lineAscent = 0;
        m.GetLineMetrics(lineStart, n, lineHeight, lineAscent);
        // Truncation is only for a cell of about one line, with a single font and no line closed
        // yet. With a line height of 16, the text area may be up to 20 high.
        if (m.lines.empty() && m.fonts.size() == 1 && o.GetTruncator() && availHeight <= lineHeight + lineHeight / 4) {
            truncate();
            return;
        }
        // Looks for the latest break place. The search ends before lineStart, so at least one
        // symbol stays ahead of the break.
        for (int k = n; k > lineStart; --k) {
            CSymbol& symbol = m.symbols[size_t(k)];
            // A hyphen that itself overflows cannot stay on this line, hence k != n. An earlier
            // one stays visible and gets a line end after it.
            if (symbol.kind == 1 && k != n) {
                m.InsertBreak(k + 1);
                closeLine(k + 1);
                return;
            }
            // The space itself becomes the line end, with no width and not drawn. The running sums
            // from k on had counted it, so they are dropped before anyone measures again.
            if (symbol.kind == 2) {
                symbol.kind = 3;
                symbol.width = 0;
                m.Invalidate(k);
                closeLine(k);
                return;
            }
        }
        // With no place to break, the line is cut before symbol n. A first symbol wider than the
        // cell stays where it is, as moving it would leave an empty line.
        if (n > lineStart)
            closeLine(n - 1);
    };

    for (size_t pos = 0; pos < text.size() && !stopped; ++pos) {
        // Checked before the next character is read, so a second link directly behind the first
        // saves the font from before the link, not the underlined one.
        if (pos == linkEnd) {
            working = linkSaved;
            m.SelectFont(working);
            linkEnd = std::string::npos;
        }
        const char ch = text[pos];
        if (ch == kCmdStart) {
            const size_t end = text.find(kCmdEnd, pos);
            // A command without its end mark swallows the rest of the text.
            const size_t stop = end == std::string::npos ? text.size() - 1 : end;
            const std::string cmd = text.substr(pos, stop - pos + 1);
            std::string address;
            if (cmd.size() > 1 && cmd[1] == 'F') {
                ApplyFontCommand(cmd, base, baseText, baseBack, dc->PixelsPerInchY(), working, textColor, backColor);
            } else if (cmd.size() > 1 && cmd[1] == 'C') {
                CCommentCmd comment(std::string_view(cmd), int32_t(cmd.size()));
                if (comment.GetKind() == CK_HYPERLINK || comment.GetKind() == CK_RECIPIENT) {
                    address = comment.GetField(0);
                    linkSaved = working;
                    working.lfUnderline = 1;
                }
            }
            m.SelectFont(working);
            if (!address.empty()) {
                if (hitTest)
                    m.links.push_back(address);
                // The address is inserted right behind the command, so the loop lays it out like
                // ordinary characters in the underlined font.
                text.insert(stop + 1, address);
                linkEnd = stop + 1 + address.size();
            }
            pos = stop;
            continue;
        }
        if (ch == '\n') {
            // A line feed after a carriage return belongs to it; alone it ends the line too.
            if (pos > 0 && text[pos - 1] == '\r')
                continue;
        }
        const bool inLink = hitTest && linkEnd != std::string::npos && !m.links.empty();
        const int n = m.AddSymbol(ch == '\n' ? '\r' : ch, textColor, backColor, inLink);
        afterSymbol(n);
    }
    if (!stopped && lineStart < int(m.symbols.size()))
        closeLine(int(m.symbols.size()) - 1);

    // A hit test on a text without links has nothing to find and skips the walk over the lines.
    const bool draw = !(hitTest && m.links.empty());
    if (draw && !quiet) {
        for (const CSymbolLine& line : m.lines) {
            const int width = line.last >= line.first ? m.GetRangeWidth(line.first, line.last) : 0;
            if (width > availWidth || textRect.top + line.top + line.height > frame.bottom) {
                clipped = true;
                dc->SetClipRect(&cell);
                break;
            }
        }
    }
    if (draw) {
        if (!quiet) {
            dc->SetBackgroundTransparent(true);
            if (!o.blackText)
                dc->SetTextColor(0);
            if (o.flags & CDO_OPAQUE) {
                dc->SetBackgroundColor(o.backColor);
                dc->SetBackgroundTransparent(false);
            }
        }
        for (const CSymbolLine& line : m.lines) {
            const int y = textRect.top + line.top;
            // Fonts in one line share this baseline. With a line ascent of 16, a small font with a
            // drawAscent of 10 starts 6 pixels below the line's top.
            const int baseline = y + line.ascent;
            int x = textRect.left;
            const int width = line.last >= line.first ? m.GetRangeWidth(line.first, line.last) : 0;
            o.maxLineWidth = std::max(o.maxLineWidth, width);
            // Negative for a line wider than the text area: right alignment then starts left of
            // the area and keeps the line's end in view.
            const int spare = textRect.right - width - textRect.left;
            if ((o.flags & 3) == CDO_ALIGN_RIGHT)
                x += spare;
            else if ((o.flags & 3) == CDO_ALIGN_CENTER)
                x += spare / 2;
            std::string run;
            int runX = x;
            int runFont = -1;
            COLORREF runText = 0, runBack = 0;
            // Draws the collected characters with the font and colours set when the run began, so
            // it has to be called before any of these change.
            auto flush = [&]() {
                if (!quiet && !run.empty() && runFont >= 0)
                    dc->TextOut(runX, baseline - m.fonts[size_t(runFont)].drawAscent, run);
                run.clear();
            };
            for (int i = line.first; i <= line.last; ++i) {
                const CSymbol& s = m.symbols[size_t(i)];
                const bool backMatters = (o.flags & (CDO_OPAQUE | CDO_CELL_BACKGROUND)) != 0;
                if (runFont < 0 || s.fontIndex != runFont || s.textColor != runText || (backMatters && s.backColor != runBack)) {
                    flush();
                    runX = x;
                    if (!quiet) {
                        if (s.fontIndex != runFont)
                            dc->SelectFont(m.fonts[size_t(s.fontIndex)].font);
                        if (!o.blackText)
                            dc->SetTextColor(s.textColor);
                        // With only a cell background, a run is opaque just where its colour
                        // differs from the cell's; elsewhere it lets what is already there show
                        // through.
                        const bool opaque = (o.flags & CDO_OPAQUE) ||
                                            ((o.flags & CDO_CELL_BACKGROUND) && s.backColor != o.backColor);
                        dc->SetBackgroundColor(s.backColor);
                        dc->SetBackgroundTransparent(!opaque);
                    }
                    runFont = s.fontIndex;
                    runText = s.textColor;
                    runBack = s.backColor;
                }
                // The far edges are excluded, so two neighbouring symbols never both claim the
                // point. Without a hit, o.link keeps the value it came with.
                if (hitTest && s.linkIndex >= 0 && o.hitX >= x && o.hitX < x + s.width && o.hitY >= y &&
                    o.hitY < y + line.height)
                    o.link = m.GetLink(i);
                if (s.kind != 3)
                    run += s.ch;
                x += s.width;
            }
            flush();
        }
    }

    if (!quiet) {
        const uint32_t sides = o.flags & (CDO_BORDER_LEFT | CDO_BORDER_TOP | CDO_BORDER_RIGHT | CDO_BORDER_BOTTOM);
        RECT r = frame;
        const COLORREF c = o.borderColor;
        if (sides && !clipped) {
            dc->SetClipRect(&cell);
            clipped = true;
        }
        if (sides & CDO_BORDER_LEFT)
            dc->DrawLine(r.left, r.top, r.left, r.bottom, c, 1);
        if (sides & CDO_BORDER_TOP)
            dc->DrawLine(r.left, r.top, r.right, r.top, c, 1);
        // The right and bottom edges are exclusive, so these lines lie one pixel inside them.
        if (sides & CDO_BORDER_RIGHT)
            dc->DrawLine(r.right - 1, r.top, r.right - 1, r.bottom, c, 1);
        if (sides & CDO_BORDER_BOTTOM)
            dc->DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, c, 1);
        // Two-pixel squares just inside each corner where both adjoining borders are drawn.
        if (o.flags & CDO_CORNER_MARKS) {
            r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            auto mark = [&](int x, int y) { dc->FillRect(RECT{x, y, x + 2, y + 2}, c); };
            const bool left = sides & CDO_BORDER_LEFT, top = sides & CDO_BORDER_TOP;
            const bool right = sides & CDO_BORDER_RIGHT, bottom = sides & CDO_BORDER_BOTTOM;
            if (left && top)
                mark(r.left, r.top);
            if (right && top)
                mark(r.right - 2, r.top);
            if (left && bottom)
                mark(r.left, r.bottom - 2);
            if (right && bottom)
                mark(r.right - 2, r.bottom - 2);
        }
        // The context is left transparent and unclipped for the next cell.
        dc->SetBackgroundTransparent(true);
        if (clipped)
            dc->SetClipRect(nullptr);
    }
}

// Puts the context's font and text colour back but leaves the background transparent. The advance
// is measured before RestoreFont, while the given font is still selected.
void DrawTextRunAtBaseline(IDrawContext& dc, int* x, int baselineY, const std::string& text, const LOGFONT& font,
                           COLORREF color)
{
    dc.RememberFont();
    dc.SelectFont(font);
    const TEXTMETRIC tm = dc.ReadTextMetrics();
    const COLORREF saved = dc.GetTextColor();
    dc.SetTextColor(color);
    dc.SetBackgroundTransparent(true);
    dc.TextOut(*x, baselineY - tm.tmAscent - tm.tmExternalLeading, text);
    *x += dc.TextExtent(text);
    dc.SetTextColor(saved);
    dc.RestoreFont();
}

int MeasureTextWidth(const std::string& text, IMeasureContext& dc, const LOGFONT& font)
{
    dc.RememberFont();
    dc.SelectFont(font);
    const int width = dc.TextExtent(text);
    dc.RestoreFont();
    return width;
}
