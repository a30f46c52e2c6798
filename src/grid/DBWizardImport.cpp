// The database wizard's import of a delimited text file into a database of its own.

#include <cerrno>

#include "database/DatabaseData.h"
#include "foundation/UtilFiles.h"
#include "grid/DBWizard.h"
#include "grid/GridHost.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "topics/Undo.h"

namespace {

// More than this is no table a database could hold anyway.
constexpr std::size_t kMaxImportBytes = std::size_t(256) << 20;

// True only when the whole text is well-formed UTF-8 and holds at least one sequence of two or
// more bytes. Pure ASCII answers false, which costs nothing: the caller then leaves the text as it
// is.
bool IsUtf8(const std::string& text)
{
    bool wide = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte in lead position gets 0 and ends the test, as does a sequence cut off
        // by the end of the text.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        wide = wide || length > 1;
        i += length;
    }
    return wide;
}

int CauseOfErrno(int error)
{
    switch (error) {
    case ENOENT: return kFileNotFound;
    case EACCES:
    case EPERM: return kFileAccessDenied;
    default: return kFileGeneric;
    }
}

} // namespace

// A one-pass state machine. With a comma as delimiter, the line a,"x ""y""", gives three fields:
// a, then x "y", then an empty one, because endRow closes the pending field even when nothing
// follows the last delimiter.
std::vector<std::vector<std::string>> SplitDelimitedText(const std::string& text, char delimiter)
{
    std::vector<std::vector<std::string>> rows;
    if (delimiter == 0) {
        const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
        delimiter = firstLine.find('\t') != std::string::npos ? '\t' : ',';
    }
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, fieldStarted = false, rowStarted = false;
    auto endField = [&] {
        row.push_back(std::move(field));
        // A moved-from string has no guaranteed content, so it is cleared before the next field is
        // gathered.
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        row.clear();
        rowStarted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else if (c == '\r' || c == '\n') {
                // A line break inside a field is the cell's line break.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                field += "\r\n";
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at the field's start; in 5"x it is ordinary text.
        // After the closing quote fieldStarted stays true, so further characters are appended to
        // the same field.
        if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = rowStarted = true;
        } else if (c == delimiter) {
            endField();
            rowStarted = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            // A blank line becomes a row with one empty field.
            endRow();
        } else {
            field += c;
            fieldStarted = rowStarted = true;
        }
    }
    // Adds a last line that has no line break; a text ending in a break gets no extra row.
    if (rowStarted || !row.empty())
        endRow();
    return rows;
}

std::unique_ptr<CDatabaseData> ImportDelimitedDatabase(const std::string& path)
{
    return GridHost().delimitedTables.Get().ReadDelimitedTable(path);
}

std::unique_ptr<CDatabaseData> IDelimitedTableReader::ReadDelimitedTable(const std::string& path)
{
    std::string text;
    if (const int error = ReadRegularFile(path, text, kMaxImportBytes, true); error != 0) {
        ReportFileError("", Utf8ToCodePage(path).c_str(), CauseOfErrno(error));
        return nullptr;
    }
    // A byte order mark settles the encoding and is cut off. Without one, text that fails IsUtf8
    // is taken to be in the code page already.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text = Utf8ToCodePage(std::string_view(text).substr(3));
    else if (IsUtf8(text))
        text = Utf8ToCodePage(text);
    const auto rows = SplitDelimitedText(text);
    auto database = std::make_unique<CDatabaseData>();
    // File names are UTF-8; the caption is model text.
    database->SetCaption(Utf8ToCodePage(GetFileTitlePart(path)));
    CUndoSuspender quiet;
    if (!database->BuildFromRows(rows, true))
        return nullptr;
    database->GuessColumnKinds();
    return database;
}
