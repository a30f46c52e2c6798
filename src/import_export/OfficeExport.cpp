#include "import_export/OfficeConversion.h"

#include <functional>

#include "database/DatabaseData.h"
#include "elements/ElemData.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "import_export/FileExport.h"
#include "import_export/OfficeConverter.h"
#include "platform/CodePage.h"
#include "platform/File.h"

using namespace office_conversion;

namespace {

// Writes the converted file over the target through the safe-file writer.
bool PlaceConverted(const std::string& converted, const std::string& target, std::string& error)
{
    std::string bytes;
    if (ReadRegularFile(converted, bytes, std::size_t(1) << 31, false) != 0) {
        error = "The converter wrote no file.";
        return false;
    }
    if (const std::int32_t code = WriteExportBytes(target, bytes, true); code != 0) {
        error = "The file '" + target + "' couldn't be written.";
        return false;
    }
    return true;
}

// An export through the office converter under a wait cursor: writeSource writes the file named
// sourceName in the conversion folder, the converter turns it into convertedName by outputFilter
// (reading it by inputFilter), and that is placed at path. A failure is shown after failureText.
bool ExportThroughConverter(const std::string& path, const char* sourceName,
                            const std::function<bool(const std::string& source)>& writeSource,
                            const char* outputFilter, const std::string& inputFilter, const char* convertedName,
                            const char* failureText)
{
    COurWaitCursor wait("Exporting " + path + " ...");
    CConversionFolder folder;
    std::string error;
    bool written = false;
    if (!NoFolder(folder, error)) {
        const std::string source = folder.File(sourceName);
        if (!writeSource(source))
            error = "The file '" + source + "' couldn't be written.";
        else if (RunConverter(folder, source, outputFilter, inputFilter, error))
            written = PlaceConverted(folder.File(convertedName), path, error);
    }
    if (!written)
        SafeMessageBox(failureText + error, Msg::IconStop);
    return written;
}

} // namespace

bool ExportWordFile(CElementData& item, const std::string& path)
{
    if (!ConfirmOverwriteTarget(path))
        return false;
    const auto writeRtf = [&item](const std::string& rtf) {
        return WriteExportBytes(rtf, ExportRtfText(item), true) == 0;
    };
    return ExportThroughConverter(path, "kv_import.rtf", writeRtf, "doc:MS Word 97", std::string(), "kv_import.doc",
                                  kWordExportError);
}

bool ExportExcelFile(CElementData& item, const std::string& path)
{
    CDatabaseData* database = item.AsDatabase();
    if (!database && item.GetParentElement())
        database = item.GetParentElement()->AsDatabase();
    if (!database || !ConfirmOverwriteTarget(path))
        return false;
    // The converter reads the delimited text as UTF-8.
    const auto writeCsv = [database](const std::string& csv) {
        std::string bytes;
        return ExportDelimitedFile(*database, csv, ',', false) == 0 &&
               ReadRegularFile(csv, bytes, std::size_t(1) << 31, false) == 0 &&
               WriteExportBytes(csv, CodePageToUtf8(bytes), true) == 0;
    };
    return ExportThroughConverter(path, "kv_import.csv", writeCsv, "xls:MS Excel 97", kCsvReadFilter, "kv_import.xls",
                                  kExcelExportError);
}
