#pragma once
// The File menu's commands on whole files: Open into the tree, Save, Save As, Reopen and the
// recovery tool. The dialogs and item kinds they need are reached through CommandsHost().files, so
// that the commands run and are tested without a display.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CCollectionData;
class CElementData;
class CFileData;
struct CMainCommand;

// Open, Save, Save As, Reopen and Recover file, for the main window.
std::span<const CMainCommand> FileCommands();

// File-type codes of the open dialog's filter list, in its order.
constexpr int FT_TEXT = 0;
constexpr int FT_DBF = 1;
constexpr int FT_CSV = 2;
constexpr int FT_NOTE_DELIMITED = 3;
constexpr int FT_KVB = 4;
constexpr int FT_ZQ = 5;
constexpr int FT_PLM = 6;
constexpr int FT_RTF = 7;
constexpr int FT_HTML = 8;
constexpr int FT_JPEG = 9;
constexpr int FT_PNG = 10;
constexpr int FT_TAB_DELIMITED = 11;
constexpr int FT_DELIMITED = 12;
constexpr int FT_IMAGE = 13;
constexpr int FT_WORD = 14;
constexpr int FT_EXCEL = 15;
constexpr int FT_ALL_FILES = 16;
constexpr int FT_UNKNOWN = -2;

// One entry of a save dialog's filter list (the open dialog's list is CaFileFilter's).
struct COpenFilter {
    int fileType;
    const char* description;
    const char* pattern;
};

// What the user chose in the open dialog.
struct COpenChoice {
    std::vector<std::string> paths; // in the order the dialog returns them
    int fileType = FT_KVB;          // of the chosen filter entry ("All files" already FT_UNKNOWN)
    bool readOnly = false;
};

// The Save As dialog of an item bound to an external file.
struct CSaveAsRequest {
    std::string title;
    std::string path;                 // in: current file, its name made valid; out: the chosen one
    std::vector<COpenFilter> filters; // by the item's type
    int fileType = FT_UNKNOWN;        // out: the chosen filter's type
};

// ---- Open ----
// The topic that receives opened files (the insertion target), or null.
CCollectionData* GetOpenTarget();
bool CanOpenFiles();
// Opens files into the tree at the insertion target; localMail adds the local-mail checks and
// marks. The dialog's choice comes from CommandsHost().files.
void OpenFilesInSelector(bool localMail);
// Opens the chosen files as OpenFilesInSelector does after its dialog (for callers that already
// have the choice).
void OpenChosenFiles(CCollectionData* target, const COpenChoice& choice, bool localMail);
// Types an item bound to the file can show (text, dBASE, delimited, RTF, HTML, images).
bool IsOpenableFileType(int fileType);
// The space check before several files are opened: true when the file system that holds the
// target's data file has room for every file (a size that cannot be read counts 0). When it has
// not, the user is told with both numbers and false is answered.
bool CheckRoomForFiles(CCollectionData* target, const std::vector<std::string>& paths);

// ---- Save ----
void OnFileSave();

// ---- Save As ----
// Target: the current item resolved through its parent.
CElementData* GetSaveAsTarget();
bool CanSaveAs();
void OnFileSaveAs();

// ---- Reopen ----
bool CanReopen();
void OnFileReopen();
// A closed data file is loaded; one open read-only regains write access. The result code
// (E_FAIL's value when neither applies); failures have been shown.
int32_t ReopenDataFile(CFileData* file);

// ---- Recovery tool ----
// The tool's file name beside the program.
constexpr const char* kRecoveryToolName = "kvrecover";
// The folder of the running program (from the system, never from a stored value), with a "/".
std::string GetProgramFolder();
// Argument vector of the tool: its path, the data file's full path, the series backup folder.
std::vector<std::string> BuildRecoveryToolArguments(const std::string& programFolder, CFileData* file,
                                                    const std::string& seriesBackupPath);
// Starts the program without a shell and without waiting; false (and the reason traced) when it
// could not be started.
bool StartDetachedProgram(const std::vector<std::string>& arguments, const std::string& folder);
bool CanRecoverFile();
void OnRecoverFile();
