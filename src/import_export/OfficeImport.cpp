/*
 * Turns a Word document or an Excel workbook into elements, with the converter's output files as
 * the step between. A Word document is converted once and its RTF read as notes. A workbook is
 * converted twice: the flat spreadsheet gives the sheets' names, order and visibility, then the
 * delimited files give the contents of the visible ones. A failure before the element exists is
 * described in one error text, shown only when report is set, and ends in null.
 */
#include "import_export/OfficeConversion.h"

#include <filesystem>

#include "database/DatabaseData.h"
#include "elements/ElemData.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "import_export/DelimitedText.h"
#include "import_export/FileImport.h"
#include "import_export/OfficeConverter.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace fs = std::filesystem;
using namespace office_conversion;

CElementData* ReadWordFile(const std::string& path, bool report)
{
    COurWaitCursor wait("Importing " + path + " ...");
    std::string folder, rtf, error;
    CElementData* item = nullptr;
    if (ConvertWordToRtf(path, folder, rtf, error)) {
        item = ReadRtfFileAsNotes(rtf, false);
        if (!item)
            error = "The converted document could not be read as RTF.";
        // The folder was handed over with the RTF, so it is removed here whether or not the
        // reading worked. The error_code form keeps a failed removal from throwing and losing the
        // item.
        std::error_code failure;
        fs::remove_all(folder, failure);
    }
    if (!item) {
        if (report)
            SafeMessageBox(kWordImportError + error, Msg::IconStop);
        return nullptr;
    }
    item->SetCaption(GetFileNamePart(path));
    return item;
}

CCollectionData* ReadExcelFile(const std::string& path, bool report)
{
    COurWaitCursor wait("Importing " + path + " ...");
    CConversionFolder folder;
    std::string error, copy;
    std::vector<COfficeSheet> sheets;
    if (!NoFolder(folder, error) && CopyIntoFolder(folder, path, LowerExtension(path, "xls"), copy, error) &&
        RunConverter(folder, copy, "fods", WorkbookFilter(copy), error)) {
        std::string xml;
        if (ReadRegularFile(folder.File("kv_import.fods"), xml, std::size_t(1) << 31, false) != 0)
            error = "The converter could not read the file as a workbook.";
        else
            sheets = ParseFlatOdsSheets(xml);
        if (xml.size() && sheets.empty())
            error = "The workbook holds no sheets.";
    }
    bool visible = false;
    for (const COfficeSheet& sheet : sheets)
        visible = visible || sheet.visible;
    // Clearing the list sends a failed second conversion to the same error exit as a failed first
    // one.
    if (visible && !RunConverter(folder, copy, kCsvImportFilter, WorkbookFilter(copy), error))
        sheets.clear();
    if (sheets.empty()) {
        if (report)
            SafeMessageBox(kExcelImportError + error, Msg::IconStop);
        return nullptr;
    }
    CUndoSuspender quiet;
    CCollectionData* topic = NewTopicElement();
    std::string caption = GetFileNamePart(path);
    // Only the last extension goes: "plan.v2.xls" becomes "plan.v2", while ".xls" stays whole
    // because its dot is at position 0.
    if (const size_t dot = caption.rfind('.'); dot != std::string::npos && dot > 0)
        caption.erase(dot);
    topic->SetCaption(caption);
    // As for a delimited file, the user tells whether the first row names the fields: once for
    // the workbook, at its first sheet with several columns.
    bool asked = false, header = false;
    for (const COfficeSheet& sheet : sheets) {
        if (!sheet.visible)
            continue;
        // One sheet only: the converter names the file after the source alone.
        std::string csv = folder.File("kv_import-" + sheet.name + ".csv");
        std::error_code failure;
        // Hidden sheets count here too: with several sheets the plain name would not tell which
        // one the file holds.
        if (!fs::exists(csv, failure) && sheets.size() == 1)
            csv = folder.File("kv_import.csv");
        std::string text;
        // An empty sheet: no cell holds anything.
        if (ReadRegularFile(csv, text, std::size_t(1) << 31, false) != 0 ||
            text.find_first_not_of(",\r\n") == std::string::npos)
            continue;
        char delimiter = ',';
        // Once the question has been put, the column test is cut short and later sheets are read
        // without asking, with the header value kept outside the loop.
        const bool ask = !asked && HasDelimitedFields(ImportedText(text), delimiter);
        asked = asked || ask;
        CDatabaseData* database = ReadDelimitedFile(csv, ask, header, false, delimiter, false);
        // A sheet that can't be read is left out without ending the import of the others.
        if (!database)
            continue;
        database->SetCaption(Utf8ToCodePage(sheet.name));
        if ((database->GetFlagWord() & CDatabaseData::DF_GRID) == 0) {
            database->SetModified(false);
            database->SetGridFlag(true);
        }
        topic->InsertChildWithClones(0, database, false, 1, 1);
    }
    return topic;
}
