/*
 * Turns the bytes of a delimited file into rows of strings, and those rows into a database.
 * ImportedText has to come first: it settles the code page and reduces line breaks to a single CR,
 * the only line end the parser knows. ParseDelimitedText then moves one position through the text,
 * which its helpers share and advance, reading the header line if there is one and after it one
 * row at a time. BuildDelimitedDatabase checks the finished table against the limits before it
 * creates anything.
 */
#include "import_export/DelimitedText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordMap.h"
#include "cells/CellProperty.h"
#include "platform/CodePage.h"
#include "topics/Undo.h"

namespace {

// More fields than this in one line is no table a database can take.
constexpr std::size_t kMaxDelimitedFields = 1024;

// A tab is a blank only where it does not separate fields; skipping it there would swallow empty
// fields.
bool IsBlank(char c, char delimiter) { return c == ' ' || (c == '\t' && delimiter != '\t'); }

void SkipBlanks(std::string_view text, std::size_t& pos, char delimiter)
{
    while (pos < text.size() && IsBlank(text[pos], delimiter))
        ++pos;
}

// One field from pos, which is left on the delimiter, the CR or the text end after it.
std::string ReadField(std::string_view text, std::size_t& pos, char delimiter)
{
    std::string field;
    // Inside quotes delimiters and CRs are plain text, and a doubled quote stands for one:
    // "a,""b""" is the single field a,"b". Without a closing quote the field runs to the end of
    // the text.
    if (pos < text.size() && text[pos] == '"') {
        ++pos;
        while (pos < text.size()) {
            const std::size_t quote = text.find('"', pos);
            const std::size_t stop = quote == std::string_view::npos ? text.size() : quote;
            field.append(text.substr(pos, stop - pos));
            pos = stop;
            if (pos >= text.size())
                break;
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
                field += '"';
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
    }
    // Unquoted, or what follows the closing quote: up to the delimiter or the line end.
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != '\r' && text[pos] != delimiter)
        ++pos;
    field.append(text.substr(start, pos - start));
    return field;
}

// The fields of the line at pos, blanks skipped after each delimiter when skip is set; pos is
// left on the line's CR or the text end.
void ReadFields(std::string_view text, std::size_t& pos, char delimiter, bool skip, std::vector<std::string>& fields)
{
    fields.clear();
    // An empty line gives no fields at all, not one empty field.
    if (pos >= text.size() || text[pos] == '\r')
        return;
    for (;;) {
        fields.push_back(ReadField(text, pos, delimiter));
        if (pos >= text.size() || text[pos] == '\r')
            return;
        ++pos; // the delimiter
        if (skip)
            SkipBlanks(text, pos, delimiter);
        // A delimiter at the line's end adds no empty field after it: "a,b," gives two fields,
        // "a,,b" three.
        if (pos >= text.size() || text[pos] == '\r')
            return;
    }
}

void SkipLineEnd(std::string_view text, std::size_t& pos)
{
    if (pos < text.size() && text[pos] == '\r')
        ++pos;
}

// Eight bytes at a time: whether any has its top bit set, and whether any lies below 0x18.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
// Copied with memcpy because the text may start at any address. Byte order does not matter, as the
// tests below only ask whether some byte qualifies.
std::uint64_t WordAt(const char* at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}
bool AnyHighByte(std::uint64_t word) { return (word & (kEveryByte * 0x80)) != 0; }
// Subtracting 0x18 sets the top bit of a smaller byte (0x0D gives 0xF5, but 0x41 gives 0x29), and
// ~word discards bytes that had it set before. A borrow starts only at a byte that is itself below
// 0x18, so the yes or no is exact.
bool AnyByteBelow18(std::uint64_t word) { return ((word - kEveryByte * 0x18) & ~word & (kEveryByte * 0x80)) != 0; }

} // namespace

// False for a broken sequence and for plain ASCII alike, since ImportedText converts neither
// unless a byte order mark is present.
bool IsMultiByteUtf8(std::string_view text)
{
    bool wide = false;
    for (std::size_t i = 0; i < text.size();) {
        if (i + 8 <= text.size() && !AnyHighByte(WordAt(text.data() + i))) {
            i += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length: 0xC3 two bytes, 0xE2 three, 0xF0 four. A continuation
        // byte out of place, such as 0xA9, gives 0 and ends the test.
        const std::size_t length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        wide = true;
        i += length;
    }
    return wide;
}

std::string ImportedCodePageText(std::string_view bytes)
{
    // The mark decides by itself: the text after it is converted without being tested by
    // IsMultiByteUtf8.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return Utf8ToCodePage(bytes.substr(3));
    if (IsMultiByteUtf8(bytes))
        return Utf8ToCodePage(bytes);
    return std::string(bytes);
}

std::string ImportedText(std::string_view input)
{
    // Text that needs no conversion is read where it lies.
    std::string converted;
    std::string_view bytes = input;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || IsMultiByteUtf8(bytes)) {
        converted = ImportedCodePageText(input);
        bytes = converted;
    }
    std::string text;
    // At most one byte is written for each byte read, so this size is enough and out needs no
    // check; the surplus is cut off at the end.
    text.resize(bytes.size());
    char* out = text.data();
    const char* const end = bytes.data() + bytes.size();
    for (const char* at = bytes.data(); at < end; ++at) {
        // Runs of plain bytes go as they are.
        const char* run = at;
        // The bytes that need a change are all 0x17 or lower, so a word with none below 0x18
        // belongs to the run whole. The next loop finds the exact end of the run.
        while (end - run >= 8 && !AnyByteBelow18(WordAt(run)))
            run += 8;
        while (run < end && static_cast<unsigned char>(*run) > 0x17)
            ++run;
        if (run > at) {
            std::memcpy(out, at, std::size_t(run - at));
            out += run - at;
            at = run;
            if (at == end)
                break;
        }
        const char c = *at;
        if (c == '\r') {
            if (at + 1 < end && at[1] == '\n')
                ++at;
            *out++ = '\r';
        } else if (c == '\n') {
            *out++ = '\r';
        } else if (c == '\0' || c == '\x01' || c == '\x02' || c == '\x17') {
            *out++ = ' ';
        } else {
            *out++ = c;
        }
    }
    text.resize(std::size_t(out - text.data()));
    return text;
}

// Moves pos only when header is set. Otherwise the line is just counted, names stays empty, and
// the same line is read again as the first row. Blanks after a delimiter are skipped here but kept
// in rows: "a, b" names a field "b" but holds the value " b".
int ParseDelimitedHeader(std::string_view text, std::size_t& pos, std::vector<std::string>& names, bool header,
                         char delimiter)
{
    names.clear();
    std::size_t at = pos;
    SkipBlanks(text, at, delimiter);
    if (at >= text.size())
        return 0;
    std::vector<std::string> fields;
    ReadFields(text, at, delimiter, true, fields);
    if (header) {
        names = std::move(fields);
        SkipLineEnd(text, at);
        pos = at;
        return int(names.size());
    }
    return int(fields.size());
}

void ReadDelimitedLine(std::string_view text, std::size_t& pos, char delimiter, std::vector<std::string>& fields)
{
    ReadFields(text, pos, delimiter, false, fields);
    SkipLineEnd(text, pos);
}

CDelimitedTable ParseDelimitedText(std::string_view text, char delimiter, bool header, std::size_t maxRows)
{
    CDelimitedTable table;
    std::size_t pos = 0;
    table.width = std::size_t(ParseDelimitedHeader(text, pos, table.names, header, delimiter));
    std::vector<std::string> fields;
    while (pos < text.size()) {
        // Lines over the limit are still parsed, because a quoted field may contain a CR and only
        // parsing finds where the line really ends.
        if (table.rows.size() >= maxRows) {
            ReadDelimitedLine(text, pos, delimiter, fields);
            ++table.leftOut;
            continue;
        }
        std::vector<std::string>& row = table.rows.emplace_back();
        row.reserve(table.width);
        ReadDelimitedLine(text, pos, delimiter, row);
        // Lines may differ in length; the table ends up as wide as its widest line, and shorter
        // rows stay short.
        table.width = std::max(table.width, row.size());
    }
    return table;
}

bool HasDelimitedFields(std::string_view text, char delimiter)
{
    std::size_t pos = 0;
    std::vector<std::string> names;
    return ParseDelimitedHeader(text, pos, names, false, delimiter) > 0;
}

std::unique_ptr<CDatabaseData> BuildDelimitedDatabase(const CDelimitedTable& table, const std::string& caption,
                                                      std::string& error)
{
    if (table.width == 0) {
        error = "The file holds no fields to import.";
        return nullptr;
    }
    if (table.width > kMaxDelimitedFields) {
        error = "The file has more fields in a line than a database can hold (" +
                std::to_string(kMaxDelimitedFields) + ").";
        return nullptr;
    }
    if (table.rows.size() > std::size_t(kMaxDatabaseRecords)) {
        error = "The file has more lines than a database can hold (" + std::to_string(kMaxDatabaseRecords) + ").";
        return nullptr;
    }
    CUndoSuspender quiet;
    auto database = std::make_unique<CDatabaseData>();
    database->SetCaption(caption);
    database->LockRedraw();
    // Columns beyond the names read, as when a row is wider than the header, get an empty caption.
    for (std::size_t i = 0; i < table.width; ++i) {
        // At child index 0 each new column is the rightmost, so the fields keep their order.
        CColumnData* column = database->AddColumn(FK_TEXT, i < table.names.size() ? table.names[i] : std::string(),
                                                  false);
        // From LockRedraw on, each way out has to call UnlockRedraw first.
        if (!column) {
            database->UnlockRedraw();
            error = "Failed to create Database!";
            return nullptr;
        }
        database->SetCurrentColumnElement(column);
    }
    if (!table.rows.empty()) {
        if (!database->AddRecords(int(table.rows.size()), false)) {
            database->UnlockRedraw();
            error = "The records could not be added to the database.";
            return nullptr;
        }
        database->FillCellsFromRows(1, 1, table.rows, false);
    }
    database->UnlockRedraw();
    database->SetCurrentColumn(database->ColumnIndexFromGridColumn(1));
    // The columns were all created as text, so their kinds can be guessed only now that the cells
    // are filled.
    database->GuessColumnKinds();
    return database;
}

// Entries end with "|", and one for a fixed delimiter starts with that character, followed by its
// label.
const char kDelimiterList[] = ",Comma (,)|\tTabulation (\\t)| Space ( )|.Point (.)|:Colon (:)|;Semicolon (;)| User symbol|";

std::string EscapeDelimiter(char delimiter)
{
    switch (delimiter) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    default: return std::string(1, delimiter);
    }
}

// Reads back what EscapeDelimiter gives. Any single character stands for itself, a lone backslash
// included; on false the delimiter is left as it was.
bool DecodeDelimiterText(const std::string& text, char& delimiter)
{
    if (text.size() == 1) {
        delimiter = text[0];
        return true;
    }
    if (text == "\\t" || text == "\\n" || text == "\\r") {
        delimiter = text[1] == 't' ? '\t' : text[1] == 'n' ? '\n' : '\r';
        return true;
    }
    return false;
}
