#include "import_export/OfficeConversion.h"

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

} // namespace

bool ExportWordFile(CElementData& item, const std::string& path)
{
    if (!ConfirmOverwriteTarget(path))
        return false;
    COurWaitCursor wait("Exporting " + path + " ...");
    CConversionFolder folder;
    std::string error;
    bool written = false;
    if (!NoFolder(folder, error)) {
        const std::string rtf = folder.File("kv_import.rtf");
        if (WriteExportBytes(rtf, ExportRtfText(item), true) != 0)
            error = "The file '" + rtf + "' couldn't be written.";
        else if (RunConverter(folder, rtf, "doc:MS Word 97", std::string(), error))
            written = PlaceConverted(folder.File("kv_import.doc"), path, error);
    }
    if (!written)
        SafeMessageBox(kWordExportError + error, Msg::IconStop);
    return written;
}

bool ExportExcelFile(CElementData& item, const std::string& path)
{
    CDatabaseData* database = item.AsDatabase();
    if (!database && item.GetParentElement())
        database = item.GetParentElement()->AsDatabase();
    if (!database || !ConfirmOverwriteTarget(path))
        return false;
    COurWaitCursor wait("Exporting " + path + " ...");
    CConversionFolder folder;
    std::string error;
    bool written = false;
    if (!NoFolder(folder, error)) {
        const std::string csv = folder.File("kv_import.csv");
        std::string bytes;
        if (ExportDelimitedFile(*database, csv, ',', false) != 0 ||
            ReadRegularFile(csv, bytes, std::size_t(1) << 31, false) != 0 ||
            WriteExportBytes(csv, CodePageToUtf8(bytes), true) != 0)
            error = "The file '" + csv + "' couldn't be written.";
        else if (RunConverter(folder, csv, "xls:MS Excel 97", kCsvReadFilter, error))
            written = PlaceConverted(folder.File("kv_import.xls"), path, error);
    }
    if (!written)
        SafeMessageBox(kExcelExportError + error, Msg::IconStop);
    return written;
}
