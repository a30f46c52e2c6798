#pragma once
// Word documents and Excel workbooks read and written through the office suite's converter
// ("soffice --headless --convert-to"), handed over as RTF and comma-delimited text. Each
// conversion runs in a folder of its own that is removed afterwards, with a private profile
// that runs no macros, and is stopped with its helpers when it runs past the limit.

#include <chrono>
#include <string>
#include <vector>

class CCollectionData;
class CElementData;

// The document as RTF in rtfPath, a file of a new private folder (rtfFolder, which the caller
// removes); false with the failure's description in error.
bool ConvertWordToRtf(const std::string& path, std::string& rtfFolder, std::string& rtfPath, std::string& error);
// A Word document's bytes (an attachment's) as RTF; false with the Word import's error shown.
bool WordBytesAsRtf(const std::string& bytes, std::string& rtf);
// The note (or topic of notes) of the document, captioned with its file name; null on failure
// (shown when report is set).
CElementData* ReadWordFile(const std::string& path, bool report);
// A topic as its summary note, a note as itself, written as a Word document; false when nothing
// was written (shown).
bool ExportWordFile(CElementData& item, const std::string& path);
// A topic of databases, one a visible sheet in workbook order, captioned with the workbook's
// name; null when nothing could be read (shown when report is set).
CCollectionData* ReadExcelFile(const std::string& path, bool report);
// A database (or a record's database) as a workbook; any other item writes nothing. False when
// nothing was written.
bool ExportExcelFile(CElementData& item, const std::string& path);

struct COfficeSheet {
    std::string name;
    bool visible = true;
};
// The sheets of a flat OpenDocument spreadsheet in workbook order, with their shown state.
std::vector<COfficeSheet> ParseFlatOdsSheets(const std::string& xml);

// How long one conversion may run before it is stopped (60 s unless changed); the old limit.
std::chrono::milliseconds SetOfficeConversionLimit(std::chrono::milliseconds limit);
// The profile folder the converter uses (below the user's cache folder).
std::string OfficeProfileFolder();
