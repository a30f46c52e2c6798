// The database and its records as delimited text: a header line of the captions, then one line a
// record, the fields in grid order, quoted where they hold the delimiter or a double quote.

#include <algorithm>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "foundation/RtfString.h"

namespace {

// The field appended to out, quoted where it holds the delimiter or a double quote (doubled).
void AppendDelimitedField(std::string& out, std::string_view field, char delimiter)
{
    bool quote = false;
    for (const char c : field)
        if (c == '"' || c == delimiter) {
            quote = true;
            break;
        }
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Text without control characters is plain text already.
bool HasControlCharacters(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32)
            return true;
    return false;
}

} // namespace

std::string QuoteDelimitedField(const std::string& field, char delimiter)
{
    std::string out;
    out.reserve(field.size() + 2);
    AppendDelimitedField(out, field, delimiter);
    return out;
}

std::string DelimitedCellText(CColumnData& column, int cell)
{
    std::string text = column.GetCellText(cell);
    if (!HasControlCharacters(text))
        return text;
    StripFormatting(text);
    MakePlainText(text);
    for (char& c : text)
        if (c == '\t')
            c = ' ';
    return text;
}

namespace {

std::string DelimitedLine(CDatabaseData& database, int cell, char delimiter)
{
    std::string line;
    for (int c = database.GetColumnCount() - 1; c >= 0; --c) {
        AppendDelimitedField(line, DelimitedCellText(*database.GetColumn(c), cell), delimiter);
        if (c > 0)
            line += delimiter;
    }
    return line;
}

} // namespace

bool CDatabaseData::ExportDelimited(std::string& out, char delimiter, bool header, bool allRecords)
{
    // A first line of blanks alone (an empty field, a field of blanks) reads as no field, since a
    // reader passes over the blanks that start a line: it would leave a reader no column, so its
    // first field is written quoted.
    bool first = true;
    const auto write = [&](std::string line) {
        const auto blank = [delimiter](char c) { return c == ' ' || (c == '\t' && delimiter != '\t'); };
        if (first && GetColumnCount() > 0 && std::all_of(line.begin(), line.end(), blank)) {
            const std::size_t end = std::min(line.find(delimiter), line.size());
            line = '"' + line.substr(0, end) + '"' + line.substr(end);
        }
        first = false;
        WriteTextBlock(out, line);
    };
    if (header) {
        std::string captions;
        for (int c = GetColumnCount() - 1; c >= 0; --c) {
            // Quoted as the fields are, so that a caption holding the delimiter stays one column.
            captions += QuoteDelimitedField(GetColumn(c)->GetCaption(), delimiter);
            if (c > 0)
                captions += delimiter;
        }
        write(captions);
    }
    for (int row = 1;; ++row) {
        const int record = RecordIndexFromGridRow(row, allRecords);
        if (record < 0)
            break;
        write(DelimitedLine(*this, GetRecordCellIndex(record), delimiter));
    }
    return true;
}

bool CDatabaseData::ExportAsText(std::string& out, uint32_t) { return ExportDelimited(out, '\t', true); }

bool CRecordData::ExportDelimited(std::string& out, char delimiter)
{
    CDatabaseData* database = GetDatabase();
    if (!database)
        return false;
    WriteTextBlock(out, DelimitedLine(*database, GetCellIndex(), delimiter));
    return true;
}

bool CRecordData::ExportAsText(std::string& out, uint32_t) { return ExportDelimited(out, '\t'); }
