#pragma once
// The commands of a data-file item's view: the file's backup flag, closing at start-up, release
// after idle minutes, allowing items to be sent to it and keeping an older format generation.
// They reach the file through the item view's own routing step, so that they act on the data
// file the view shows (1563 names no main-window command). Save As stays the main window's.

#include <span>

class CElementData;
class CFileData;
struct CItemCommandState;

namespace FileViewCmd {
constexpr int FileBackup = 868;
constexpr int CloseOnStartup = 869;
constexpr int ReleaseAfter = 1209;
constexpr int AllowSending = 61491;
constexpr int KeepGeneration7 = 1538;
constexpr int KeepGeneration8 = 1563;
} // namespace FileViewCmd

// The "Release the File" dialog's question and answer.
struct CFileReleaseRequest {
    bool release = false; // "&Automatically release file after"
    int minutes = 3;
    int choice = 0;       // 0 "C&lose file", 1 "&Make read only"
};

bool IsFileViewCommand(int command);
// The enabling and check mark of a file-view command for the file.
void UpdateFileViewCommand(CFileData* file, int command, CItemCommandState& state);
void RunFileViewCommand(CFileData* file, int command);
