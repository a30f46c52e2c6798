#pragma once
// Delimited text: lines of fields split by one delimiter character, a field in double quotes
// taking delimiters and line breaks, two double quotes in it standing for one. The text is read
// as the importers read every text file (ImportedText), and may name its fields in its first line.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDatabaseData;

// Files larger than this are refused by the importers.
constexpr std::size_t kMaxImportFileBytes = std::size_t(256) << 20;

// Whether the bytes hold UTF-8 with at least one multi-byte sequence and nothing invalid.
bool IsMultiByteUtf8(std::string_view bytes);
// The bytes of a text file in the code page: UTF-8 (a byte-order mark, or valid multi-byte
// sequences) converted, anything else as it is.
std::string ImportedCodePageText(std::string_view bytes);
// The bytes of a text file as model text: UTF-8 (a byte-order mark, or valid multi-byte
// sequences) turned into the code page; CR LF and lone LF made CR; the bytes 0 to 2 and 23
// made blanks.
std::string ImportedText(std::string_view bytes);

struct CDelimitedTable {
    std::vector<std::string> names;             // the column names (empty without a header row)
    std::vector<std::vector<std::string>> rows; // one a line; a line without fields is empty
    std::size_t width = 0;                      // the most fields of any line, the header's included
    std::size_t leftOut = 0;                    // the lines past maxRows, read but not kept
};

// The header line at pos: the number of fields of the line, their texts in names when header
// is set (blanks skipped at the line start and after each delimiter: spaces, and tabs unless
// the delimiter is one). With header, pos moves past the line's CR; without, it stays.
int ParseDelimitedHeader(std::string_view text, std::size_t& pos, std::vector<std::string>& names, bool header,
                         char delimiter);
// The fields of the line at pos; pos moves past its CR.
void ReadDelimitedLine(std::string_view text, std::size_t& pos, char delimiter, std::vector<std::string>& fields);
// The whole text as a table; header: the first line names the fields. Lines after the first
// maxRows are only counted (leftOut).
CDelimitedTable ParseDelimitedText(std::string_view text, char delimiter, bool header,
                                   std::size_t maxRows = std::size_t(-1));

// Whether the text has a first line with at least one field (the header question is then asked).
bool HasDelimitedFields(std::string_view text, char delimiter);

// A new database of the table: one text column per field, one record per line, then the columns
// whose cells all read as dates or numbers take that kind. Null, with the reason in error, when
// the table does not fit a database.
std::unique_ptr<CDatabaseData> BuildDelimitedDatabase(const CDelimitedTable& table, const std::string& caption,
                                                      std::string& error);

// The delimiter dialog's entries: ",Comma (,)|\tTabulation (\\t)|..." each ending with "|", the
// first character the delimiter.
extern const char kDelimiterList[];
// The delimiter as its edit text: a tab "\t", a line feed "\n", a CR "\r", else itself.
std::string EscapeDelimiter(char delimiter);
// One character, or "\t", "\n", "\r"; false for anything else.
bool DecodeDelimiterText(const std::string& text, char& delimiter);
