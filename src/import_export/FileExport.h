#pragma once
// The file writers of the Export command: plain and note-delimited text, delimited text and Rich
// Text Format (dBASE tables: DbfExport). Each builds the file's bytes and writes them
// through the safe-file writer, so a failed write leaves the target as it was; appending writes
// the old bytes and the new ones as the new whole file.

#include <cstdint>
#include <string>
#include <vector>

class CDatabaseData;
class CElementData;

// Why a path may not take an export: a folder, a link, a device or other special file, or a data
// file open in the program. Empty when it may.
std::string RefusedExportTarget(const std::string& path);
// An existing target: the Korvane-file warning for a ".kvb", ".zq" or ".plm" file, then Replace,
// Append or Cancel. False when cancelled; replace tells the answer (true for a new file). A
// refused target is reported and gives false.
bool ConfirmExportTarget(const std::string& path, bool& replace);
// A target that is refused (reported) or exists and the user does not want overwritten gives
// false.
bool ConfirmOverwriteTarget(const std::string& path);
// Writes bytes as the file, or after its old bytes when appending. 0, or the file error code
// (with FE_WRITING).
std::int32_t WriteExportBytes(const std::string& path, const std::string& bytes, bool replace);

// The item as text with the text-export flags: 0, FE_CANCELED, FE_WRITE_FAILED, or the code of
// the write failure with FE_WRITING.
std::int32_t ExportTextFile(CElementData& item, const std::string& path, std::uint32_t flags);
// The database as delimited text with a header line; the same codes. showErrors: a failure is
// shown ("Cannot export to file of this type." for an item that is no database).
std::int32_t ExportDelimitedFile(CElementData& item, const std::string& path, char delimiter, bool showErrors);


// The item as Rich Text Format: a topic (any collection) as its summary with its own line, a note
// as itself.
std::string ExportRtfText(CElementData& item);
// Writes ExportRtfText to the file, asking before it overwrites one; false when nothing was
// written (a failure is reported).
bool ExportRtfFile(CElementData& item, const std::string& path);
