/*
 * Reads a DBF table or a delimited text file into a new database, and passes writing and the
 * delimiter question on to others. ReadBoundTable picks the reader by type; both readers load the
 * whole file, refuse what cannot be read or could not be written back, and build the database
 * last. A failed check returns null with a sentence for the user in why. A database that is
 * returned belongs to the caller.
 */
#include "import_export/BoundTables.h"

#include <memory>

#include "commands/FileCommands.h"
#include "database/DatabaseData.h"
#include "database/RecordMap.h"
#include "foundation/UtilFiles.h"
#include "import_export/DbfDatabase.h"
#include "import_export/DbfExport.h"
#include "import_export/DbfTable.h"
#include "import_export/DelimitedText.h"
#include "import_export/ImportExportHost.h"
#include "platform/File.h"
#include "topics/Undo.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& why)
{
    if (ReadRegularFile(path, bytes, kMaxImportFileBytes, true) == 0)
        return true;
    why = "The file cannot be read.";
    return false;
}

// Whether every quote that opens a field closes again, in the text as the delimited reader sees
// it: blanks at the first line's start and after its delimiters do not start a field.
bool QuotesClose(std::string_view text, char delimiter)
{
    // fieldStarted keeps a quote inside a field as plain text: in ab"c nothing opens. A line ends
    // at '\r' alone; a '\n' outside quotes counts as field text.
    bool quoted = false, fieldStarted = false, firstLine = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote is a literal one and is stepped over, so "a""b" closes at its last
            // quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == delimiter) {
            fieldStarted = false;
        } else if (c == '\r') {
            fieldStarted = firstLine = false;
        } else if (!(firstLine && !fieldStarted && (c == ' ' || (c == '\t' && delimiter != '\t')))) {
            fieldStarted = true;
        }
    }
    return !quoted;
}

// A delimiter that the text reader turns into something else, or that would end a line or open
// a quote when written back.
bool IsUnusableDelimiter(char delimiter)
{
    return delimiter == '\0' || delimiter == '\x01' || delimiter == '\x02' || delimiter == '\x17' ||
           delimiter == '\r' || delimiter == '\n' || delimiter == '"';
}

} // namespace

CDatabaseData* ReadBoundDbfTable(const std::string& path, std::string& why)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, why))
        return nullptr;
    // The version byte is read next, so there must be at least one byte.
    if (bytes.empty()) {
        why = "The table's header is cut short.";
        return nullptr;
    }
    std::string memo;
    bool withMemo = false;
    // The version byte tells whether the table has memo fields and how they are kept. They must be
    // at hand, since a table written back without them would lose them.
    switch (DbfMemoKindOfVersion(std::uint8_t(bytes[0]))) {
    case DbfMemos::UnknownVersion:
        why = "Unknown DBF format, please convert file to DBaseIII+ or DBASEIV format";
        return nullptr;
    case DbfMemos::OtherFormat:
        why = "The table keeps its memo fields in a format other than dBASE III+; written back, it would lose "
              "them.";
        return nullptr;
    case DbfMemos::DbtFile: {
        const std::vector<std::string> candidates = DbtPathCandidates(path);
        // The first candidate that can be read is taken.
        for (const std::string& candidate : candidates)
            if (ReadRegularFile(candidate, memo, kMaxImportFileBytes, true) == 0) {
                withMemo = true;
                break;
            }
        if (!withMemo) {
            why = "The table's memo file (" + candidates.front() +
                  ") cannot be found; written back, the table would lose its memo fields.";
            return nullptr;
        }
        break;
    }
    case DbfMemos::None: break;
    }
    CDbfTable table;
    const std::string_view memoView(memo);
    // The parser gets null, not an empty view, when the version has no memo file.
    if (!ParseDbfTable(bytes, withMemo ? &memoView : nullptr, 0, table, why))
        return nullptr;
    if (table.records.size() > size_t(kMaxDatabaseRecords)) {
        why = "The table holds " + std::to_string(table.records.size()) + " records; a database holds at most " +
              std::to_string(kMaxDatabaseRecords) + ".";
        return nullptr;
    }
    // Stays in force until the return, so it covers the whole building of the database.
    CUndoSuspender quiet;
    std::unique_ptr<CDatabaseData> database = BuildDbfDatabase(table, 0, table.records.size(), GetFileNamePart(path));
    if (!database)
        why = "Not enough memory available to import file.";
    // release hands the database to the caller; after a failure it gives null.
    return database.release();
}

CDatabaseData* ReadBoundDelimitedFile(const std::string& path, char delimiter, bool header, std::string& why)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, why))
        return nullptr;
    // Looked for in the raw bytes, before ImportedText converts them.
    if (bytes.find('\0') != std::string::npos) {
        why = "The file holds binary data, not delimited text.";
        return nullptr;
    }
    if (IsUnusableDelimiter(delimiter)) {
        why = "Fields cannot be separated by a line break, a double quote or a control character.";
        return nullptr;
    }
    // The quote check and the parser read the same converted text, so the check holds for what is
    // parsed.
    const std::string text = ImportedText(bytes);
    if (!QuotesClose(text, delimiter)) {
        why = "A quoted field is not closed.";
        return nullptr;
    }
    const CDelimitedTable table = ParseDelimitedText(text, delimiter, header);
    if (table.rows.size() > size_t(kMaxDatabaseRecords)) {
        why = "The file holds " + std::to_string(table.rows.size()) + " lines; a database holds at most " +
              std::to_string(kMaxDatabaseRecords) + " records.";
        return nullptr;
    }
    CUndoSuspender quiet;
    std::unique_ptr<CDatabaseData> database = BuildDelimitedDatabase(table, GetFileNamePart(path), why);
    return database.release();
}

CDatabaseData* CBoundTableFiles::ReadBoundTable(const std::string& path, int type, char delimiter, bool header,
                                                std::string& why)
{
    if (type == FT_DBF)
        return ReadBoundDbfTable(path, why);
    // A delimited file with a zero delimiter gets the same refusal as an unknown type.
    if (type == FT_DELIMITED && delimiter != 0)
        return ReadBoundDelimitedFile(path, delimiter, header, why);
    why = "Files of this type cannot be read.";
    return nullptr;
}

bool CBoundTableFiles::WriteBoundDbfTable(CDatabaseData& database, const std::string& path, std::string& why)
{
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::WriteBoundDbfTable(database, path, why);
}

bool CBoundTableFiles::ChooseDelimiter(char& delimiter)
{
    return ImportExportHost().importDialogs.Get().ChooseDelimiter(delimiter);
}
