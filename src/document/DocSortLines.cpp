// The Sort command of a note: the data lines sorted by the column marked in a header line, by
// date, integer or text, ascending or descending.
#include <algorithm>
#include <string>
#include <vector>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "topics/Undo.h"

namespace {

enum class KeyKind { Date, Integer, Text };

struct CSortLine
{
    std::string text; // the font in effect at the line start, then the line without its CR
    std::string visible; // without commands, links as they show
    bool empty = false;
};

struct CSortKey
{
    bool present = false;
    uint32_t date = 0;
    int64_t number = 0;
    std::string upper;
};

std::string FontInEffectBefore(const std::string& text, int32_t pos)
{
    CFontCmd font;
    DocText::GetFontOfRange(text, font, pos, -1);
    return font.GetText();
}

// Holds no character outside commands and no link command.
bool IsEmptyLine(const std::string& line)
{
    for (size_t i = 0; i < line.size();) {
        if (line[i] == kCmdStart) {
            if (i + 1 < line.size() && line[i + 1] == 'C')
                return false;
            const int32_t n = CommandLength(std::string_view(line).substr(i));
            i += n > 0 ? static_cast<size_t>(n) : 1;
            continue;
        }
        return false;
    }
    return true;
}

// The column and order a header line marks: '-' descending, '+' ascending.
bool HeaderMark(const std::string& line, int32_t& column, bool& descending)
{
    std::string plain = line;
    StripCommandRuns(plain);
    const size_t minus = plain.find('-');
    const size_t plus = plain.find('+');
    if (minus != std::string::npos) {
        column = static_cast<int32_t>(minus);
        descending = true;
        return true;
    }
    if (plus != std::string::npos) {
        column = static_cast<int32_t>(plus);
        descending = false;
        return true;
    }
    return false;
}

bool ReadsAsDate(const std::string& text, uint32_t& value)
{
    const char* cursor = text.c_str();
    const CCalDate date = ParseDate(cursor);
    value = date.Value();
    return !date.IsEmpty();
}

bool ReadsAsInteger(const std::string& text, int64_t& value)
{
    const char* cursor = text.c_str();
    const int32_t n = ParseInteger(cursor);
    value = n;
    return n != kNoInteger;
}

std::string Upper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = UpperChar(c);
    return out;
}

// Negative, 0 or positive as a sorts before, with or after b.
int CompareKeys(const CSortKey& a, const CSortKey& b, KeyKind kind)
{
    switch (kind) {
    case KeyKind::Date: {
        // No date comes after every date.
        const uint64_t x = a.date ? a.date : UINT64_MAX;
        const uint64_t y = b.date ? b.date : UINT64_MAX;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case KeyKind::Integer:
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case KeyKind::Text:
        return a.upper.compare(b.upper);
    }
    return 0;
}

// The text's lines, each with the font in effect before it.
std::vector<CSortLine> SplitSortLines(const CGapText& t)
{
    std::vector<CSortLine> lines;
    for (int32_t start = 0; start < static_cast<int32_t>(t.size()) - 1;) {
        size_t end = t.find('\r', static_cast<size_t>(start));
        if (end == std::string::npos || end >= t.size() - 1)
            end = t.size() - 1;
        CSortLine line;
        const std::string body = t.substr(static_cast<size_t>(start), end - static_cast<size_t>(start));
        line.text = FontInEffectBefore(t, start) + body;
        line.visible = body;
        StripFormatting(line.visible);
        line.empty = IsEmptyLine(body);
        lines.push_back(std::move(line));
        start = static_cast<int32_t>(end) + 1;
    }
    return lines;
}

// Where the data lines start and what they are sorted by: a header line (the first, or the one
// after the first empty line) may name the column and the order.
struct CSortPlan
{
    size_t dataStart = 0;
    int32_t column = 0;
    bool descending = false;
};

CSortPlan FindSortPlan(const std::vector<CSortLine>& lines)
{
    int32_t firstEmpty = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].empty) {
            firstEmpty = static_cast<int32_t>(i);
            break;
        }
    if (firstEmpty == static_cast<int32_t>(lines.size()) - 1)
        firstEmpty = -1;
    CSortPlan plan;
    int32_t& column = plan.column;
    bool& descending = plan.descending;
    size_t& dataStart = plan.dataStart;
    if (HeaderMark(lines[0].text, column, descending))
        dataStart = firstEmpty < 0 ? 1 : static_cast<size_t>(firstEmpty) + 1;
    else if (firstEmpty >= 0) {
        dataStart = static_cast<size_t>(firstEmpty) + 1;
        if (!HeaderMark(lines[dataStart].text, column, descending))
            column = 0, descending = false;
    }
    return plan;
}

// The key of each data line from the column on; the first line's key tells whether they are
// dates, integers or text.
std::vector<CSortKey> MakeSortKeys(const std::vector<CSortLine>& lines, const CSortPlan& plan, KeyKind& kind)
{
    const size_t dataCount = lines.size() - plan.dataStart;
    const int32_t column = plan.column;
    std::vector<CSortKey> keys(dataCount);
    kind = KeyKind::Text;
    for (size_t i = 0; i < dataCount; ++i) {
        const std::string& visible = lines[plan.dataStart + i].visible;
        CSortKey& key = keys[i];
        key.present = column < static_cast<int32_t>(visible.size());
        const std::string rest = key.present ? visible.substr(static_cast<size_t>(column)) : std::string();
        if (i == 0 && key.present) {
            uint32_t date = 0;
            int64_t number = 0;
            if (ReadsAsDate(rest, date))
                kind = KeyKind::Date;
            else if (ReadsAsInteger(rest, number))
                kind = KeyKind::Integer;
        }
        if (!key.present)
            continue;
        if (kind == KeyKind::Date)
            ReadsAsDate(rest, key.date);
        else if (kind == KeyKind::Integer && !ReadsAsInteger(rest, key.number))
            key.number = INT64_MIN;
        key.upper = Upper(rest);
    }
    return keys;
}

// The header lines, then the data lines in order, a font command left out where the same font
// is in effect already; ends with the end marker.
std::string JoinSortedLines(const CGapText& t, const std::vector<CSortLine>& lines, size_t dataStart,
                            const std::vector<size_t>& order)
{
    std::string sorted;
    sorted.reserve(t.size() + lines.size() * 8);
    for (size_t i = 0; i < dataStart; ++i)
        sorted += lines[i].text + '\r';
    std::string lastFont; // without its 0x02
    for (size_t i : order) {
        const std::string& line = lines[dataStart + i].text;
        for (size_t p = 0; p < line.size();) {
            if (line[p] != kCmdStart) {
                sorted += line[p++];
                continue;
            }
            const int32_t n = CommandLength(std::string_view(line).substr(p));
            const size_t step = n > 0 ? static_cast<size_t>(n) : 1;
            const std::string command = line.substr(p, step);
            if (command.size() > 2 && command[1] == 'F') {
                const std::string bare = command.substr(0, command.size() - 1);
                if (bare != lastFont) {
                    sorted += command;
                    lastFont = bare;
                }
            } else {
                sorted += command;
            }
            p += step;
        }
        sorted += '\r';
    }
    sorted += kEndMarker;
    return sorted;
}

} // namespace

void CDocData::SortLines()
{
    COurWaitCursor wait("sorting...");
    EnsureBodyLoaded();
    if (m_strText.empty() || m_strText.back() != kEndMarker)
        m_strText += kEndMarker;
    const CGapText& t = m_strText;
    const std::vector<CSortLine> lines = SplitSortLines(t);
    if (lines.size() < 2)
        return;
    const CSortPlan plan = FindSortPlan(lines);
    const size_t dataCount = lines.size() - plan.dataStart;
    const std::string question = "Sort " + std::to_string(dataCount) + " data lines by column " +
                                 std::to_string(std::max(plan.column + 1, 1)) + "?";
    if (FoundationHost().messages.Get().ShowMessage(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;

    KeyKind kind = KeyKind::Text;
    const std::vector<CSortKey> keys = MakeSortKeys(lines, plan, kind);
    std::vector<size_t> order(dataCount);
    for (size_t i = 0; i < dataCount; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = CompareKeys(keys[a], keys[b], kind);
        return plan.descending ? c > 0 : c < 0;
    });

    std::string sorted = JoinSortedLines(t, lines, plan.dataStart, order);
    RecordUndoSnapshot(this, 53);
    {
        CElementAutoLock lock(this);
        m_strText = std::move(sorted);
        m_nAnchor = -1;
        m_nCaret = std::min(m_nCaret, static_cast<int32_t>(m_strText.size()) - 1);
    }
    CompactCommands();
    // Tidying drops an empty tail; every sorted line keeps its line end.
    if (m_strText.size() < 2 || m_strText[m_strText.size() - 2] != '\r') {
        CElementAutoLock lock(this);
        m_strText.insert(m_strText.size() - 1, 1, '\r');
    }
    DocumentHost().viewLink.Get().DiscardLayout(this);
    SetChanged(true, true);
    RedrawView();
}
