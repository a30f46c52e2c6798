#pragma once
// The converter's pieces shared by the Word and Excel operations: the error texts, the filters,
// a private folder per conversion and the converter's run.

#include <string>
#include <utility>

namespace office_conversion {

extern const char kWordImportError[];
extern const char kWordExportError[];
extern const char kExcelImportError[];
extern const char kExcelExportError[];
// Comma, double quote, UTF-8, from line 1; on export every sheet to its own file.
extern const char kCsvImportFilter[];
extern const char kCsvReadFilter[];

// A private folder for one conversion, removed when this goes.
class CConversionFolder
{
public:
    CConversionFolder();
    ~CConversionFolder();
    CConversionFolder(const CConversionFolder&) = delete;
    CConversionFolder& operator=(const CConversionFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // The folder handed to the caller, who removes it.
    std::string Release() { return std::exchange(m_path, std::string()); }

private:
    std::string m_path;
};

// Runs the converter on input into the folder with the output filter (and the input filter
// when given); false with a description.
bool RunConverter(const CConversionFolder& folder, const std::string& input, const std::string& filter,
                  const std::string& infilter, std::string& error);
// The source copied into the folder as "kv_import." + extension.
bool CopyIntoFolder(const CConversionFolder& folder, const std::string& path, const std::string& extension,
                    std::string& copy, std::string& error);
// True, with the message, when the folder could not be made.
bool NoFolder(const CConversionFolder& folder, std::string& error);
// The file's extension in lower case when it is plain letters and digits, else fallback.
std::string LowerExtension(const std::string& path, const char* fallback);
// The suite's input filter for a workbook by its first bytes; empty for the suite's detection.
std::string WorkbookFilter(const std::string& path);

} // namespace office_conversion
