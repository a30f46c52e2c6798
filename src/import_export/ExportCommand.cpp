#include "import_export/ExportCommand.h"

#include <filesystem>

#include "commands/CommandFrame.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteTransfer.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "foundation/ColorUtil.h"
#include "foundation/Messages.h"
#include "foundation/AppUtil.h"
#include "html/HtmlExport.h"
#include "import_export/ImportExportHost.h"
#include "topics/CollData.h"

namespace fs = std::filesystem;

namespace {

enum class ExportKind { Database, Image, Topic, Other };

ExportKind KindOf(CElementData& item)
{
    CElementData* parent = item.GetParentElement();
    if (item.AsDatabase() || (parent && parent->AsDatabase()))
        return ExportKind::Database;
    if (item.GetTypeCode() == ET_IMAGE)
        return ExportKind::Image;
    if (item.GetTypeCode() == ET_TOPIC)
        return ExportKind::Topic;
    return ExportKind::Other;
}

bool IsRemoteAddress(const std::string& target)
{
    return target.rfind("ftp://", 0) == 0 || target.rfind("ftps://", 0) == 0;
}

} // namespace

std::string ExportFilterList(CElementData& item)
{
    switch (KindOf(item)) {
    case ExportKind::Database:
        return "DBase/FoxPro (*.dbf)|*.dbf|HTML(*.htm)|*.htm|Comma Delimited (*.txt;*.csv)|*.txt;*.csv|MS Excel Documents (*.xls)|*.xls||";
    case ExportKind::Image:
        return "Image (*.jpg)|*.jpg|Image (*.png)|*.png||";
    case ExportKind::Topic:
        return "General Text (*.txt)|*.txt|Note Delimited (*.txt)|*.txt|Rich Text Formats (*.rtf)|*.rtf|MS Office "
               "Documents (*.doc)|*.doc|HTML(*.htm)|*.htm|ZQ (*.zq)|*.zq|All files|*.*||";
    case ExportKind::Other:
        break;
    }
    return "General Text (*.txt)|*.txt|Rich Text Formats (*.rtf)|*.rtf|MS Office Documents (*.doc)|*.doc|HTML(*.htm)|"
           "*.htm|ZQ (*.zq)|*.zq|All files|*.*||";
}

int ExportFormatOfFilterLine(CElementData& item, int line)
{
    static const int kDatabase[] = {EXPORT_DBF, EXPORT_HTML, EXPORT_DELIMITED, EXPORT_EXCEL};
    static const int kImage[] = {EXPORT_JPEG, EXPORT_PNG};
    static const int kTopic[] = {EXPORT_TEXT, EXPORT_NOTE_DELIMITED, EXPORT_RTF, EXPORT_WORD, EXPORT_HTML, EXPORT_STACK, EXPORT_ASK};
    static const int kOther[] = {EXPORT_TEXT, EXPORT_RTF, EXPORT_WORD, EXPORT_HTML, EXPORT_STACK, EXPORT_ASK};
    auto pick = [line](const auto& table) { return line >= 1 && line <= int(std::size(table)) ? table[line - 1] : int(EXPORT_NONE); };
    switch (KindOf(item)) {
    case ExportKind::Database: return pick(kDatabase);
    case ExportKind::Image: return pick(kImage);
    case ExportKind::Topic: return pick(kTopic);
    case ExportKind::Other: break;
    }
    return pick(kOther);
}

std::string DefaultExportExtension(int format)
{
    switch (format) {
    case EXPORT_DBF: return ".dbf";
    case EXPORT_DELIMITED:
    case EXPORT_TEXT:
    case EXPORT_NOTE_DELIMITED: return ".txt";
    case EXPORT_STACK: return ".zq";
    case EXPORT_RTF: return ".rtf";
    case EXPORT_HTML: return ".htm";
    case EXPORT_JPEG: return ".jpg";
    case EXPORT_PNG: return ".png";
    case EXPORT_WORD: return ".doc";
    case EXPORT_EXCEL: return ".xls";
    default: return std::string();
    }
}

std::string GetDefaultExportName(CElementData& item)
{
    std::string name = item.GetCaption();
    if (item.GetTypeCode() == ET_IMAGE || item.AsFile()) {
        if (const size_t slash = name.find_last_of("\\/"); slash != std::string::npos)
            name.erase(0, slash + 1);
        if (const size_t dot = name.rfind('.'); dot != std::string::npos)
            name.erase(dot);
    }
    if (item.GetTypeCode() == ET_TOPIC && !name.empty() && static_cast<unsigned char>(name.back()) < 32)
        name.pop_back();
    if (name.find_first_of("\\/:*?\"<>|") != std::string::npos)
        name.clear();
    return name;
}

bool ExportItemAsHtml(CElementData& item, const std::string& target)
{
    if (!IsRemoteAddress(target)) {
        CHTMLExport exporter(&item, target, nullptr);
        return exporter.ExportToFile();
    }
    std::string localPath;
    CRemoteRequestPtr request =
        CRemoteFileRequest::Create(target, std::string(), std::string(), localPath, 0, true, true, false, true, false);
    if (!request)
        return false;
    CHTMLExport exporter(&item, localPath, request.get());
    if (!exporter.ExportToFile())
        return false;
    return request->StartUpload(false, false, false);
}

bool OnUpdateExportFile() { return GetContextOrCurrentTarget() != nullptr && !HasMultiSelection(); }

void OnExportFile()
{
    LogUserAction("Export file");
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    if (CFileData* file = item->AsFile(); file && !file->IsLoaded()) {
        SafeMessageBox("Cannot export a closed file. Open the file first by applying File | Reopen command.", Msg::IconStop);
        return;
    }
    if (CDatabaseData* database = item->AsDatabase(); database && database->GetColumnCount() == 0) {
        SafeMessageBox("Cannot export a Database with no fields.", Msg::IconStop);
        return;
    }
    std::string path;
    int format = EXPORT_NONE;
    std::string keyword;
    if (FindKeywordValue("EXP-FILE:", keyword) || FindKeywordValue("AUTOFILE:", keyword)) {
        path = keyword;
        format = EXPORT_ASK;
    } else {
        int line = 0;
        if (!ImportExportHost().exportFiles.Get().ChooseExportFile(ExportFilterList(*item), GetDefaultExportName(*item),
                                                                    path, line))
            return;
        format = ExportFormatOfFilterLine(*item, line);
        if (fs::path(path).extension().string().size() <= 1 && !DefaultExportExtension(format).empty())
            path += DefaultExportExtension(format);
    }
    if (format != EXPORT_HTML) {
        // The writers of the other formats come with their own commands' issues.
        SafeMessageBox(path + "\rCannot export to file of this type.", Msg::IconStop);
        return;
    }
    std::error_code error;
    if (!IsRemoteAddress(path) && fs::exists(path, error) &&
        SafeMessageBox(path + "\n\nThis file already exists. Would you like to overwrite it?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return;
    ExportItemAsHtml(*item, path);
}
