#include "selector/DisplayLineRender.h"

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"

CLastRenderedLine theLastRenderedLine;

namespace {

bool IsBreak(uint8_t code) { return code == DLC_SOFT_BREAK || code == DLC_HARD_BREAK; }

// The height an icon command adds to a line; 0 for an icon the list does not have.
int IconHeight(const CDisplayLineMetrics& metrics, int icon)
{
    if (!metrics.icons || icon < 1 || icon > metrics.icons->GetIconCount())
        return 0;
    const CDisplayLineIcon entry = metrics.icons->GetIcon(icon);
    return (entry.hasImage || entry.hasMask) ? entry.height : 0;
}

struct CLineScan {
    int tallest = 0;
    int subLines = 1;
    bool itemIcon = false;
};

CLineScan ScanLine(const CDisplayLineMetrics& metrics, std::string_view line, bool firstOnly)
{
    CLineScan scan;
    CDisplayLineReader reader(line);
    CDisplayLinePiece piece;
    while (reader.Next(piece)) {
        if (piece.kind != CDisplayLinePiece::Command)
            continue;
        if (IsBreak(piece.code)) {
            if (firstOnly)
                break;
            if (metrics.multiLine)
                ++scan.subLines;
        } else if (piece.code == DLC_ICON || piece.code == DLC_OVERLAY_ICON) {
            scan.tallest = std::max(scan.tallest, IconHeight(metrics, piece.SignedParam()));
        } else if (piece.code == DLC_ITEM_ICON) {
            scan.tallest = std::max(scan.tallest, 16);
            scan.itemIcon = true;
        }
    }
    return scan;
}

RECT Band(int left, int top, int right, int height) { return RECT{left, top, right, top + height}; }

// The walk of one rendering: the pen, the indents and the highlight.
class CLineRenderer
{
public:
    CLineRenderer(IDisplayLineCanvas& canvas, const CDisplayLineMetrics& metrics, const CRenderRequest& request)
        : m_canvas(canvas), m_metrics(metrics), m_request(request)
    {
    }

    int Render(std::string_view line, CLastRenderedLine& out)
    {
        m_defaultText = m_canvas.GetTextColor();
        m_canvas.SelectFont(0);
        const int hf = m_metrics.fontHeight;
        m_lineHeight = m_metrics.multiLine ? MeasureFirstLineHeight(m_metrics, line) : MeasureLineHeight(m_metrics, line);
        m_textTop = (m_lineHeight - hf) >> 1;
        m_y = m_textTop;
        if (m_request.extras)
            m_request.extras(RECT{1, m_textTop, m_request.width, m_textTop + hf});

        CDisplayLineReader reader(line);
        CDisplayLinePiece piece;
        while (!m_stop && reader.Next(piece)) {
            switch (piece.kind) {
            case CDisplayLinePiece::Text:
                m_x += m_canvas.DrawText(m_x, m_y, piece.text);
                break;
            case CDisplayLinePiece::Command:
                Command(piece, reader);
                break;
            case CDisplayLinePiece::Unknown:
                ASSERT_FAILED();
                TraceOut("\n unrecognizedDrawLineCmd: %d", int(piece.code));
                break;
            case CDisplayLinePiece::Truncated:
                ASSERT_FAILED();
                TraceOut("\n truncatedDrawLineCmd: %d", int(piece.code));
                break;
            }
        }
        Finish(out);
        return m_hit;
    }

private:
    void Command(const CDisplayLinePiece& piece, CDisplayLineReader& reader)
    {
        switch (piece.code) {
        case DLC_SYS_COLOR:
            m_canvas.SetTextColor(m_canvas.GetSysColor(piece.SignedParam()));
            break;
        case DLC_DEFAULT_COLOR:
            m_canvas.SetTextColor(m_defaultText);
            break;
        case DLC_WRAP_INDENT:
            m_indent = piece.SignedParam() * std::max(m_metrics.averageCharWidth, 1) + 1;
            break;
        case DLC_TAB_SETS_INDENT:
            m_tabSetsIndent = true;
            break;
        case DLC_ICON:
            Icon(piece.SignedParam());
            break;
        case DLC_OVERLAY_ICON:
            m_x -= m_iconAdvance;
            Icon(piece.SignedParam());
            break;
        case DLC_VLINE:
            m_columnRules.push_back(m_x);
            m_canvas.DrawLine(m_x, 0, m_x, m_request.height + 1);
            m_x += 2;
            break;
        case DLC_BOTTOM_RULE:
            m_bottomRule = true;
            break;
        case DLC_RGB_COLOR:
            m_canvas.SetTextColor(RGB(BYTE(piece.UnsignedParam(0)), BYTE(piece.UnsignedParam(1)),
                                      BYTE(piece.UnsignedParam(2))));
            break;
        case DLC_TAB:
            Tab(reader);
            break;
        case DLC_SOFT_BREAK:
        case DLC_HARD_BREAK:
            LineBreak(reader);
            break;
        case DLC_FONT:
            m_canvas.SelectFont(uint8_t(piece.UnsignedParam()));
            break;
        case DLC_SPACE:
            Space(piece.UnsignedParam());
            break;
        case DLC_COLUMN_ORIGIN:
            m_origin = m_x;
            m_columnMode = true;
            break;
        case DLC_HIGHLIGHT_ON:
            HighlightOn();
            break;
        case DLC_ITEM_ICON:
            ItemIcon();
            break;
        case DLC_HIGHLIGHT_OFF:
            HighlightOff();
            break;
        case DLC_FOCUS_START:
            m_focusStart = m_x;
            m_focusStartSet = true;
            break;
        case DLC_FOCUS_END:
            m_focusEnd = m_x;
            m_focusEndSet = true;
            break;
        case DLC_COLOR_BOX:
            ColorBox(piece);
            break;
        default:
            break;
        }
    }

    // A run of tabs: to the tab stop as many stops on, the highlight filled up to it.
    void Tab(CDisplayLineReader& reader)
    {
        const int hf = m_metrics.fontHeight;
        int count = 1;
        CDisplayLinePiece next;
        while (!reader.Rest().empty() && reader.Rest()[0] == char(DLC_TAB) && reader.Next(next))
            ++count;
        const int newX = NextTabStop(m_metrics, m_x - m_origin, count, m_columnMode) + m_origin;
        if (m_highlight && newX > m_x)
            m_canvas.FillRect(Band(m_x, m_textTop, newX, hf), m_metrics.highlightBack);
        m_x = newX;
        if (m_tabSetsIndent)
            m_indent = newX;
    }

    // The next line of a multi-line item, at the wrap indent; a single line stops here.
    void LineBreak(CDisplayLineReader& reader)
    {
        const int hf = m_metrics.fontHeight;
        if (!m_metrics.multiLine) {
            m_stop = true;
            return;
        }
        const int nextHeight = MeasureFirstLineHeight(m_metrics, reader.Rest());
        const int nextTop = (nextHeight - hf) >> 1;
        m_y = m_y + m_metrics.externalLeading + nextTop + nextHeight;
        m_x = m_indent;
        m_textTop = nextTop;
    }

    void Space(int n)
    {
        const int hf = m_metrics.fontHeight;
        if (m_highlight && n > 0)
            m_canvas.FillRect(Band(m_x, m_textTop, m_x + n, hf), m_metrics.highlightBack);
        m_x += n;
    }

    void HighlightOn()
    {
        if ((m_request.selected & 1) && !m_highlight) {
            m_highlight = m_highlightUsed = true;
            m_keptText = m_canvas.GetTextColor();
            m_canvas.SetTextBackground(true, m_metrics.highlightBack);
            m_canvas.SetTextColor(m_metrics.highlightText);
            m_highlightStart = m_x;
        }
    }

    void HighlightOff()
    {
        if (m_highlight) {
            m_highlight = false;
            m_canvas.SetTextBackground(false, 0);
            m_canvas.SetTextColor(m_keptText);
            m_highlightEnd = m_x;
        }
    }

    void ColorBox(const CDisplayLinePiece& piece)
    {
        const int hf = m_metrics.fontHeight;
        const COLORREF color = COLORREF(piece.Int32Param(0));
        const int width = std::max(piece.Int32Param(4), 0);
        const int height = std::max(piece.Int32Param(8), 0);
        if (m_highlight && width > 0)
            m_canvas.FillRect(Band(m_x, m_textTop, m_x + width, hf), m_metrics.highlightBack);
        const int shown = std::min(height, m_lineHeight);
        const int top = (m_lineHeight - shown) / 2;
        if (width > 0 && shown > 0)
            m_canvas.FillRect(RECT{m_x, top, m_x + width, top + shown}, color);
        m_x += width;
    }

    void Icon(int icon)
    {
        if (!m_metrics.icons || icon < 1 || icon > m_metrics.icons->GetIconCount())
            return;
        const CDisplayLineIcon entry = m_metrics.icons->GetIcon(icon);
        if (!entry.hasImage && !entry.hasMask)
            return;
        const int top = (m_y - m_textTop) + (m_lineHeight - entry.height) / 2;
        const bool inverted = m_metrics.invertSelectedIcons && (m_request.selected & 1);
        m_canvas.DrawIcon(icon, m_x, top, inverted, m_defaultText);
        if (m_request.hitX >= 0 && m_request.hitX > m_x && m_request.hitX < m_x + entry.width) {
            m_hit = icon;
            m_stop = true;
            return;
        }
        m_iconAdvance = entry.width + 1;
        m_x += m_iconAdvance;
    }

    void ItemIcon()
    {
        const int drawn = m_canvas.DrawItemIcon(m_request.line, m_x, m_y - m_textTop);
        if (drawn < 0)
            return;
        if (m_request.hitX >= 0 && m_request.hitX > m_x && m_request.hitX < m_x + 16) {
            m_hit = 1000;
            m_stop = true;
            return;
        }
        m_iconAdvance = 17;
        m_x += 17;
    }

    void Finish(CLastRenderedLine& out)
    {
        out.endX = m_x;
        out.columnRules = std::move(m_columnRules);
        if (m_bottomRule)
            m_canvas.DrawLine(0, m_request.height - 1, m_request.width + 1, m_request.height - 1);
        if (m_highlight) {
            m_canvas.SetTextBackground(false, 0);
            m_canvas.SetTextColor(m_keptText);
        }
        if (m_highlightUsed) {
            const int hf = m_metrics.fontHeight;
            int end = m_highlightEnd;
            if (end <= m_highlightStart)
                end = m_x + 3;
            m_canvas.FillRect(Band(m_highlightStart - 3, m_textTop, m_highlightStart, hf), m_metrics.highlightBack);
            m_canvas.FillRect(Band(end - 3, m_textTop, end, hf), m_metrics.highlightBack);
            const int left = (m_focusStartSet ? m_focusStart : m_highlightStart) - 3;
            // An unset focus end is no end, also where the caption starts left of 0.
            const int right = m_focusEndSet && m_focusEnd > left ? m_focusEnd : end;
            out.caption = RECT{left, m_textTop, right, m_textTop + hf};
        }
        m_canvas.SelectFont(0);
    }

    IDisplayLineCanvas& m_canvas;
    const CDisplayLineMetrics& m_metrics;
    const CRenderRequest& m_request;
    COLORREF m_defaultText = 0;
    COLORREF m_keptText = 0;
    int m_lineHeight = 0;
    int m_textTop = 0;
    int m_x = 1;
    int m_y = 0;
    int m_indent = 1;
    int m_origin = 0;
    bool m_columnMode = false;
    bool m_tabSetsIndent = false;
    int m_iconAdvance = 0;
    bool m_highlight = false;
    bool m_highlightUsed = false;
    int m_highlightStart = 0;
    int m_highlightEnd = 0;
    bool m_focusStartSet = false;
    int m_focusStart = 0;
    int m_focusEnd = 0;
    bool m_focusEndSet = false;
    bool m_bottomRule = false;
    bool m_stop = false;
    std::vector<int> m_columnRules;
    int m_hit = -1;
};

} // namespace

int NextTabStop(const CDisplayLineMetrics& metrics, int x, int count, bool columnMode)
{
    if (columnMode) {
        const int step = (metrics.columnTabWidth * metrics.dialogBaseUnitX) >> 2;
        if (step <= 0)
            return x;
        return step * (count + x / step);
    }
    const std::vector<int>& stops = metrics.tabStops;
    if (stops.size() >= 2 && stops[0] == -1) {
        const int step = stops[1];
        if (step <= 0)
            return x;
        return step * (count + x / step) + 1;
    }
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] > x) {
            const size_t target = std::min(i + size_t(std::max(count - 1, 0)), stops.size() - 1);
            return stops[target];
        }
    }
    return x;
}

int MeasureLineHeight(const CDisplayLineMetrics& metrics, std::string_view line)
{
    const CLineScan scan = ScanLine(metrics, line, false);
    return std::max(scan.tallest, scan.subLines * (metrics.fontHeight + metrics.externalLeading));
}

int MeasureFirstLineHeight(const CDisplayLineMetrics& metrics, std::string_view line)
{
    const CLineScan scan = ScanLine(metrics, line, true);
    return std::max({metrics.fontHeight, scan.tallest, scan.itemIcon ? 16 : 0});
}

int RenderDisplayLine(IDisplayLineCanvas& canvas, const CDisplayLineMetrics& metrics, const CRenderRequest& request,
                      std::string_view line, CLastRenderedLine& out)
{
    CLineRenderer renderer(canvas, metrics, request);
    return renderer.Render(line, out);
}
