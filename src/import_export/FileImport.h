#pragma once
// How to add an import or export format
// Importing:
// 1. Its file-type code FT_<NAME> in commands/FileCommands.h (MUST): the next number, which is its
//    row in kFilterTexts of commands/FileFilter.cpp, "Description (*.ext)|*.ext|" (MUST: without
//    the row CaFileFilter::Add leaves the type out of every dialog).
// 2. Its extensions in GetFileTypeFromExtension (app/ExternalRequests.cpp) (MUST where the
//    extension is its own: the Import Files dialog and an "IMP-FILE:" name go by it; MAY for a
//    type that shares another's, such as ".txt").
// 3. Its reader, a new item not yet inserted or null with the failure shown when report is set
//    (MUST), declared here or in a header of its own, and its row in kImportReaders of
//    FileImport.cpp (MUST: ImportFileAsType finds it through FindImportReader and makes nothing
//    without it).
// 4. Its lines in the dialogs: CaFileFilter::AddImportFilters (commands/FileFilter.cpp) for the
//    kinds it makes (MUST, unless the type is reached by its extension alone, as JPEG and PNG
//    are under "Image"), and a line of ImportListLines (MAY: the list chooser, asked for a file
//    whose extension tells nothing or while Shift is held, offers only its lines).
// 5. A question of its own (MAY, as the delimiter of "Delimited"): a MAY method of IImportDialogs
//    in ImportExportHost.h whose default is the cancel, answered by the dialog in
//    import_export/ui/ImportDialogs.cpp.
// Exporting:
// 6. Its format code in ExportFormat (ExportCommand.h), the number of its file type (MUST).
// 7. Its writer (MUST), in FileExport.h or a header of its own, writing through WriteExportBytes
//    or the safe-file writer so that a failed write leaves the target as it was, and its row in
//    kExportWriters of ExportCommand.cpp: the extension added to a name without one and whether
//    numbers are written with a decimal point (MUST: HasExportWriter and the Export command
//    find it there; a format without a row is refused with "Cannot export to file of this type.").
// 8. Its lines in the Export file dialog: a row of the choice table of each kind of item it
//    writes (kDatabaseChoices, kImageChoices, kTopicChoices, kOtherChoices in ExportCommand.cpp)
//    (MUST), and a line of ExportListLines (MAY: the list chooser of an "EXP-FILE:" target).
// tests/import_export/FileFormatsTest.cpp walks these tables and names the step a type misses.
//
// Files of other formats made items: the readers of plain and note-delimited text, RTF, images,
// delimited text, dBASE tables and data files, the per-type import that places the new item in a
// topic, and the Import command (the file dialog, or the files an "AUTOFILE:" or "IMP-FILE:"
// item names), each run one undo step.

#include <span>
#include <string>
#include <vector>

#include "commands/FileFilter.h"

class CCollectionData;
class CDatabaseData;
class CElementData;

// The import file dialog's lines for an item kind: 0 all, 1 note types, 8 database types,
// 22 image types.
CaFileFilter ImportFilters(int kind);
// The list chooser of the file types (asked when the extension tells none): its lines, and the
// code of the chosen line, FT_UNKNOWN when cancelled.
struct CImportListLine {
    const char* text;
    int fileType;
};
std::span<const CImportListLine> ImportListLines();
int AskImportFileType(const std::string& caption, const std::string& message);
// The code by the extension; asked when unknown or while Shift is held.
int GetImportFileType(const std::string& path);

// Whether the delimited reader asks about a header row (on unless a caller turns it off).
bool SetDelimitedHeaderQuestion(bool on);

// The reader of a file type in the reader table; null for a type the import does not read.
struct CImportReader {
    int fileType;
    CElementData* (*read)(const std::string& path, int fileType, bool report);
};
const CImportReader* FindImportReader(int fileType);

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
