/*
 * Rewrites formula text in one scan, copying what is no reference and handing each reference it
 * reads to a writer. Translate's writer sends the position through Renumber, which applies the row
 * and column maps, and then through WriteReference, which spells it in the output syntax. Callers
 * first set the public fields: captions, maps, current cell and syntaxes. Reading yields grid
 * positions, so offsets are resolved before a map is applied. The two table functions at the end
 * stand apart and share just ReplaceAll.
 */
#include "database/CellLink.h"

#include <charconv>
#include <cstdio>

#include "foundation/UtilText.h"
#include "database/DatabaseHost.h"
#include "platform/AsciiText.h"

namespace {

// Bytes of UTF-8 sequences count as letters, so that a word with accents stays one word.
bool IsWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80;
}


bool WordCharAt(const std::string& text, size_t pos) { return pos < text.size() && IsWordChar(text[pos]); }


// Decimal digits with an optional leading minus; pos is left where it was when no digit follows.
bool ReadNumber(const std::string& text, size_t& pos, int32_t& value)
{
    size_t p = pos;
    const bool negative = p < text.size() && text[p] == '-';
    if (negative)
        ++p;
    if (p >= text.size() || !IsAsciiDigit(text[p]))
        return false;
    int64_t v = 0;
    // All digits are consumed, but those after the ninth significant one no longer count, so the
    // value fits int32_t: 12345678901 reads as 123456789.
    for (; p < text.size() && IsAsciiDigit(text[p]); ++p)
        if (v < 100000000)
            v = v * 10 + (text[p] - '0');
    value = int32_t(negative ? -v : v);
    pos = p;
    return true;
}

// "[" number "]" (relative, any value) or a plain number (absolute, above 0). started tells
// whether a part began at all.
bool ReadPart(const std::string& text, size_t& pos, int32_t& value, bool& relative, bool& started)
{
    started = false;
    if (pos >= text.size())
        return false;
    size_t p = pos;
    if (text[p] == '[') {
        // From here a failure means a broken part, as in "R[x]", which ParseR1C1 tells from a part
        // left out, as in "RC".
        started = true;
        ++p;
        if (!ReadNumber(text, p, value) || p >= text.size() || text[p] != ']')
            return false;
        relative = true;
        pos = p + 1;
        return true;
    }
    if (!IsAsciiDigit(text[p]))
        return false;
    started = true;
    if (!ReadNumber(text, p, value) || value <= 0)
        return false;
    relative = false;
    pos = p;
    return true;
}

int32_t MapThrough(const std::vector<int32_t>& map, int32_t value)
{
    if (map.empty())
        return value;
    if (value < 1 || size_t(value) > map.size())
        return -1;
    return map[size_t(value) - 1];
}

int32_t MapThrough(const CCellLink::CShift& shift, int32_t value)
{
    if (value < 1 || value > shift.count)
        return -1;
    // Tested before the shift, so the removed row gives 0 even when it lies in the moved range.
    // With count 10, first 4, by -1 and gone 3, row 2 stays, 3 gives 0, 4 becomes 3 and 11 gives
    // -1.
    if (value == shift.gone)
        return 0;
    return value >= shift.first ? value + shift.by : value;
}

void AppendNumber(std::string& out, int32_t value)
{
    char buffer[16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

// "R5", "R" for the cell's own row, "R[-2]" relative to it; columns alike.
void AppendR1C1Part(std::string& out, char letter, bool relative, int32_t value, int32_t current)
{
    out += letter;
    if (!relative) {
        AppendNumber(out, value);
    } else if (value != current) {
        out += '[';
        AppendNumber(out, value - current);
        out += ']';
    }
}

std::string Format(const char* pattern, int32_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, int(value));
    return buffer;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty search text is found at every position and would keep the loop below from ending.
    if (from.empty())
        return text;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

bool CCellLink::ParseColumnName(const std::string& text, size_t pos, size_t& end, CLinkAddr& address,
                                bool& refused) const
{
    size_t start = pos;
    const bool absolute = start < text.size() && text[start] == '$';
    if (absolute)
        ++start;
    // The first caption in column order that fits wins. With captions "Cost" and "Costs", the text
    // "Costs" fails on the first because a letter follows it, and the loop goes on to the second.
    for (size_t c = 0; c < m_OldCaptions.size(); ++c) {
        const std::string& caption = m_OldCaptions[c];
        if (caption.empty() || !StartsWithNoCase(text, start, caption))
            continue;
        size_t p = start + caption.size();
        CLinkAddr found;
        found.column = int32_t(c + 1);
        found.columnRelative = absolute ? 0 : 1;
        found.row = m_nCurrentRow;
        found.rowRelative = 1;
        // A digit right behind a caption refuses the position for the other syntaxes too: with a
        // column called "A", the text "A1" is not read as an A1 reference.
        if (p < text.size() && IsAsciiDigit(text[p])) {
            refused = true;
            return false;
        }
        if (p < text.size() && text[p] == '[') {
            size_t q = p + 1;
            int32_t row = 0;
            if (!ReadNumber(text, q, row) || q >= text.size() || text[q] != ']')
                continue;
            // The bracketed number is a grid row itself, not an offset as in R1C1: "Price[3]" is
            // row 3 wherever the formula stands.
            found.row = row;
            p = q + 1;
        }
        if (WordCharAt(text, p))
            continue;
        end = p;
        address = found;
        return true;
    }
    return false;
}

bool CCellLink::ParseR1C1(const std::string& text, size_t pos, size_t& end, CLinkAddr& address) const
{
    if (pos >= text.size() || UpperAscii(text[pos]) != 'R')
        return false;
    size_t p = pos + 1;
    CLinkAddr found;
    int32_t value = 0;
    bool relative = true, started = false;
    if (ReadPart(text, p, value, relative, started)) {
        found.row = value;
        found.rowRelative = relative ? 1 : 0;
    } else if (started) {
        return false;
    } else {
        found.row = 0;
        found.rowRelative = 1;
    }
    if (p >= text.size() || UpperAscii(text[p]) != 'C')
        return false;
    ++p;
    size_t afterC = p;
    if (ReadPart(text, p, value, relative, started)) {
        found.column = value;
        found.columnRelative = relative ? 1 : 0;
    } else {
        // With no readable column part, the C must end the word: "RC" is the current column, while
        // "RC0" and "RCx" are refused.
        if (WordCharAt(text, afterC))
            return false;
        found.column = 0;
        found.columnRelative = 1;
        p = afterC;
    }
    if (WordCharAt(text, p))
        return false;
    // Offsets become grid positions here: on row 5, "R[-2]" gives row 3. The result may be 0 or
    // less; Renumber refuses such a position when it applies the maps.
    if (found.rowRelative)
        found.row += m_nCurrentRow;
    if (found.columnRelative)
        found.column += m_nCurrentColumn;
    end = p;
    address = found;
    return true;
}

bool CCellLink::ParseA1(const std::string& text, size_t pos, size_t& end, CLinkAddr& address) const
{
    size_t p = pos;
    CLinkAddr found;
    found.columnRelative = 1;
    found.rowRelative = 1;
    if (p < text.size() && text[p] == '$') {
        found.columnRelative = 0;
        ++p;
    }
    if (p >= text.size())
        return false;
    const char letter = UpperAscii(text[p]);
    if (letter < 'A' || letter > 'Z')
        return false;
    // One letter is read, so columns 1 to 26 can be named: "$B$7" is column 2, row 7, both
    // absolute, and "AB7" fails at the second letter.
    found.column = letter - 'A' + 1;
    ++p;
    if (p < text.size() && text[p] == '$') {
        found.rowRelative = 0;
        ++p;
    }
    if (!ReadNumber(text, p, found.row) || WordCharAt(text, p))
        return false;
    end = p;
    address = found;
    return true;
}

bool CCellLink::ParseReference(const std::string& text, size_t pos, size_t& end, CLinkAddr& address) const
{
    if (pos >= text.size() || (pos > 0 && IsWordChar(text[pos - 1])))
        return false;
    // The order decides what an ambiguous text means. Captions come first and can refuse the rest;
    // "R5", which lacks the C that R1C1 needs, is then read in A1 as column 18, row 5.
    if (m_nRecognised & SYNTAX_NAMES) {
        bool refused = false;
        if (ParseColumnName(text, pos, end, address, refused))
            return true;
        if (refused)
            return false;
    }
    if ((m_nRecognised & SYNTAX_R1C1) && ParseR1C1(text, pos, end, address))
        return true;
    return (m_nRecognised & SYNTAX_A1) && ParseA1(text, pos, end, address);
}

bool CCellLink::Renumber(int32_t row, int32_t column, int32_t& newRow, int32_t& newColumn) const
{
    // With a range set, just the positions inside it are renumbered; right and bottom lie outside
    // it. Other positions are kept and succeed untested.
    if (m_Range.IsSet() && !(m_Range.left <= column && column < m_Range.right && m_Range.top <= row &&
                             row < m_Range.bottom)) {
        newRow = row;
        newColumn = column;
        return true;
    }
    newRow = m_RowMap.empty() && m_RowShift.count > 0 ? MapThrough(m_RowShift, row) : MapThrough(m_RowMap, row);
    newColumn = MapThrough(m_ColumnMap, column);
    return newRow > 0 && newColumn > 0;
}

bool CCellLink::WriteReference(const CLinkAddr& address, std::string& out) const
{
    switch (m_nOutput) {
    case SYNTAX_R1C1: {
        // The formula's own cell may move too, so offsets are measured from its new position. If
        // rows from 4 on move down by 1, a formula on row 5 that refers to row 3 changes from
        // "R[-2]" to "R[-3]". If its own cell is gone, no reference can be written.
        int32_t currentRow = 0, currentColumn = 0;
        if (!Renumber(m_nCurrentRow, m_nCurrentColumn, currentRow, currentColumn))
            return false;
        out.clear();
        AppendR1C1Part(out, 'R', address.rowRelative != 0, address.row, currentRow);
        AppendR1C1Part(out, 'C', address.columnRelative != 0, address.column, currentColumn);
        return true;
    }
    case SYNTAX_A1:
        if (address.column < 1 || address.column > 26 || address.row <= 0)
            return false;
        out = std::string(address.columnRelative ? "" : "$") + char('A' + address.column - 1) +
              Format(address.rowRelative ? "%i" : "$%i", address.row);
        return true;
    case SYNTAX_NAMES: {
        if (address.column < 1 || size_t(address.column) > m_NewCaptions.size() || address.row <= 0)
            return false;
        int32_t currentRow = m_nCurrentRow, currentColumn = 0;
        // A failed Renumber has already overwritten currentRow, so the old row is put back; names
        // can be written even when the formula's own cell is gone.
        if (!Renumber(m_nCurrentRow, m_nCurrentColumn, currentRow, currentColumn))
            currentRow = m_nCurrentRow;
        out = std::string(address.columnRelative ? "" : "$") + m_NewCaptions[size_t(address.column) - 1];
        // The row is left out when it is the formula's own: on row 5, row 5 gives "Price" and row
        // 3 gives "Price[3]", the forms ParseColumnName reads.
        if (address.row != currentRow)
            out += Format("[%i]", address.row);
        return true;
    }
    default:
        return false;
    }
}

template <typename Writer>
void CCellLink::RewriteWith(const std::string& text, std::string& result, Writer&& writer) const
{
    // A reference may begin at WordStart; InWord passes over the rest of a word. InQuote ends at
    // the quote mark that opened it, so a doubled mark inside closes and reopens the quoted text.
    enum class State { WordStart, InWord, InQuote };
    State state = State::WordStart;
    char quote = 0;
    std::string out;
    out.reserve(text.size() + 8);
    std::string written;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (state == State::InQuote) {
            out += c;
            ++i;
            if (c == quote)
                state = State::WordStart;
            continue;
        }
        if (c == '\'' || c == '"') {
            state = State::InQuote;
            quote = c;
            out += c;
            ++i;
            continue;
        }
        if (!IsWordChar(c) && c != '$') {
            state = State::WordStart;
            out += c;
            ++i;
            continue;
        }
        if (state == State::InWord) {
            if (c == '$')
                state = State::WordStart;
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        CLinkAddr address;
        if (!ParseReference(text, i, end, address)) {
            // After a failed word character the rest of the word is skipped, so "M1" in "SUM1" is
            // not tried; after a failed '$' the next character is.
            state = IsWordChar(c) ? State::InWord : State::WordStart;
            out += c;
            ++i;
            continue;
        }
        written.clear();
        if (writer(address, written))
            out += written;
        else
            out += "\"ErrorLink\"";
        i = end;
        state = State::InWord;
    }
    // Assigned last, so text and result may be the same string.
    result = std::move(out);
}

void CCellLink::Rewrite(const std::string& text, std::string& result, const CReferenceWriter& writer) const
{
    RewriteWith(text, result, writer);
}

bool CCellLink::Translate(const std::string& text, std::string& result) const
{
    // While a sync is running, the text passes through unchanged, in its old syntax.
    if (DatabaseHost().sync.Get().IsSyncbaseSyncRunning()) {
        result = text;
        return true;
    }
    RewriteWith(text, result, [this](const CLinkAddr& address, std::string& written) {
        // The copy carries the relative flags over; Renumber replaces just the positions.
        CLinkAddr renumbered = address;
        return Renumber(address.row, address.column, renumbered.row, renumbered.column) &&
               WriteReference(renumbered, written);
    });
    return true;
}

void ConvertReferencesToA1(int32_t currentRow, int32_t currentColumn, const std::string& text, std::string& result)
{
    CCellLink link;
    // The maps stay empty, so positions are kept and the spelling alone changes. In row 5, column
    // 2, "R[-1]C1+B3" becomes "$A4+B3".
    link.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1;
    link.m_nOutput = CCellLink::SYNTAX_A1;
    link.m_nCurrentRow = currentRow;
    link.m_nCurrentColumn = currentColumn;
    link.Translate(text, result);
}

bool CellTableToText(const std::vector<std::vector<std::string>>& rows, std::string& text,
                     const std::string& lineBreak)
{
    text.clear();
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += '\t';
            text += ReplaceAll(ReplaceAll(row[c], "\t", " "), lineBreak, "\n");
        }
        text += '\r';
    }
    return !text.empty();
}

bool TextToCellTable(const std::string& text, std::vector<std::vector<std::string>>& rows,
                     const std::string& replacement)
{
    rows.clear();
    size_t start = 0;
    while (start < text.size()) {
        // A lone carriage return or line feed does not end a row. A CR LF at the very end adds no
        // empty row, but an empty line between two others gives a row with one empty cell.
        size_t stop = text.find("\r\n", start);
        const bool last = stop == std::string::npos;
        const std::string line = text.substr(start, last ? std::string::npos : stop - start);
        start = last ? text.size() : stop + 2;
        if (last && line.empty())
            break;
        std::vector<std::string> cells;
        size_t from = 0;
        for (;;) {
            const size_t tab = line.find('\t', from);
            cells.push_back(ReplaceAll(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from),
                                       "\n", replacement));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        rows.push_back(std::move(cells));
    }
    return !rows.empty();
}
