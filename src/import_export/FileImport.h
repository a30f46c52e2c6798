#pragma once
// Files of other formats made items: the readers of plain and note-delimited text, RTF, images,
// delimited text, dBASE tables and data files, the per-type import that places the new item in a
// topic, and the Import command (the file dialog, or the files an "AUTOFILE:" or "IMP-FILE:"
// item names), each run one undo step.

#include <string>
#include <vector>

#include "commands/FileFilter.h"

class CCollectionData;
class CDatabaseData;
class CElementData;

// The import file dialog's lines for an item kind: 0 all, 1 note types, 8 database types,
// 22 image types.
CaFileFilter ImportFilters(int kind);
// The list chooser of the file types: the code of the chosen line, FT_UNKNOWN when cancelled.
int AskImportFileType(const std::string& caption, const std::string& message);
// The code by the extension; asked when unknown or while Shift is held.
int GetImportFileType(const std::string& path);

// Whether the delimited reader asks about a header row (on unless a caller turns it off).
bool SetDelimitedHeaderQuestion(bool on);

// The readers: a new item, not inserted, or null (the failure shown when report is set).
CElementData* ReadTextFileAsNotes(const std::string& path, bool noteDelimited, bool report);
CElementData* ReadRtfFileAsNotes(const std::string& path, bool report);
CElementData* ReadImageFileAsItem(const std::string& path, bool report);
// showDialog: the delimiter comes from the delimiter dialog. askHeader: the user is asked
// whether the first line names the fields; header tells the answer.
CDatabaseData* ReadDelimitedFile(const std::string& path, bool askHeader, bool& header, bool showDialog,
                                 char& delimiter, bool report);
// A database, or a topic of databases of at most 7999 records each.
CElementData* ReadDbfFile(const std::string& path, bool report);

// Imports the file as the type into the topic, below its current child (at the top without
// one). The new item, or null when nothing was made or the topic did not take it.
CElementData* ImportFileAsType(CCollectionData* target, const std::string& path, int fileType, bool report);
// The files as one undo step, each as the type (FT_UNKNOWN: by the first file's extension);
// the last new item becomes current. The items made.
std::vector<CElementData*> ImportFiles(CCollectionData* target, const std::vector<std::string>& paths,
                                       int fileType);
// The import file dialog on the topic: the type used, 0 when cancelled, FT_UNKNOWN otherwise.
int ImportWithFileDialog(CCollectionData* target, int kind);
// The import-files dialog on the topic: its files as one undo step, the type decided by the
// first; the type used, 0 when cancelled, FT_UNKNOWN otherwise.
int ImportWithImportFilesDialog(CCollectionData* target);

// The file names of the current item's "AUTOFILE:" (else "IMP-FILE:") value, as written; empty
// when it names none.
std::vector<std::string> KeywordFileNames();
// The value after the key in the current item's caption (or a note's text up to its line end), as
// written; empty when it has none.
std::string KeywordValueAsWritten(const std::string& key);
// Imports the names in place of the current item, the last name first: the first import takes
// the item's place and caption, the others go below it. Each name must be a regular file; the
// user is asked once with the list of resolved paths.
void ImportKeywordFiles(const std::vector<std::string>& names);

void OnImportFile();
bool OnUpdateImportFile();
