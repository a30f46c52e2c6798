/*
 * Reads one delimited file into a new database by passing its bytes through ImportedText,
 * ParseDelimitedText and BuildDelimitedDatabase in turn, and returns null after telling the user
 * when the reading or the building fails.
 */
#include "import_export/DelimitedTableReader.h"

#include <cerrno>

#include "database/DatabaseData.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "import_export/DelimitedText.h"
#include "platform/File.h"

std::unique_ptr<CDatabaseData> CDelimitedTableReader::ReadDelimitedTable(const std::string& path)
{
    std::string bytes;
    if (const int error = ReadRegularFile(path, bytes, kMaxImportFileBytes, true); error != 0) {
        ReportFileError("", path.c_str(),
                        error == ENOENT ? kFileNotFound : error == EACCES || error == EPERM ? kFileAccessDenied
                                                                                             : kFileGeneric);
        return nullptr;
    }
    const std::string text = ImportedText(bytes);
    // ImportedText has turned line breaks into CR, so the first CR ends the first line; with none,
    // substr takes the whole text.
    const std::string firstLine = text.substr(0, text.find('\r'));
    const char delimiter = firstLine.find('\t') != std::string::npos ? '\t' : ',';
    std::string error;
    std::unique_ptr<CDatabaseData> database =
        BuildDelimitedDatabase(ParseDelimitedText(text, delimiter, true), GetFileTitlePart(path), error);
    if (!database)
        SafeMessageBox(path + "\n\n" + error, Msg::IconStop);
    return database;
}
