#pragma once
// The Export command: the target file and its format chosen for the current item, then the
// writer of that format. The HTML writer is the exporter of the HTML folder; an HTML or RTF target
// on an FTP site (ftp:// or ftps://) is written locally and then uploaded. An image item
// writes its picture as JPEG or PNG, converted when the extension asks for the other format.

#include <cstdint>
#include <string>
#include <vector>

class CElementData;

// Export format codes (the file type codes of the import). How to add a format: FileImport.h.
enum ExportFormat : int {
    EXPORT_TEXT = 0, EXPORT_DBF = 1, EXPORT_DELIMITED = 2, EXPORT_NOTE_DELIMITED = 3, EXPORT_STACK = 5,
    EXPORT_RTF = 7, EXPORT_HTML = 8, EXPORT_JPEG = 9, EXPORT_PNG = 10, EXPORT_WORD = 14, EXPORT_EXCEL = 15,
    EXPORT_ASK = 254, EXPORT_NONE = -1,
};

struct CExportListLine {
    const char* text;
    int format;
};
// The list chooser's lines for a format not chosen yet (an "EXP-FILE:" target): those of the
// item's kind with a writer.
std::vector<CExportListLine> ExportListLines(CElementData& item);
// The text-export flags of the format for the item: captions for all but notes, the note
// delimiter for format 3, only what the filter shows of a topic while it is on.
uint32_t TextExportFlags(CElementData& item, int format);

// Whether the format has a writer in the writer table (EXPORT_ASK: the list chooser's formats).
bool HasExportWriter(int format);
// Every line of the file dialog's choice tables, of every kind of item, writer or not: the
// filter text ("Name (*.ext)|*.ext|") and its format.
std::vector<CExportListLine> ExportChoiceLines();
// The file dialog's filter list for the item's kind ("...|*.htm||"): only the formats with a
// writer, in the kind's order; empty when the kind has none (the command is then disabled).
std::string ExportFilterList(CElementData& item);
// The format of filter line (from 1) of that list; EXPORT_NONE outside it.
int ExportFormatOfFilterLine(CElementData& item, int line);
std::string DefaultExportExtension(int format);
// The proposed file name: the caption without folder, extension and characters no file name takes.
std::string GetDefaultExportName(CElementData& item);

// Writes the item as RTF to a local file (asking before it overwrites one) or to a file on an FTP
// site; false when it failed or was cancelled (reported).
bool ExportItemAsRtf(CElementData& item, const std::string& target);
// Writes the item as HTML to a local page or to a page on an FTP site (the folder uploaded with
// it); false when it failed or was cancelled (reported).
bool ExportItemAsHtml(CElementData& item, const std::string& target);

void OnExportFile();
bool OnUpdateExportFile();
