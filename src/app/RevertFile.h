#pragma once
// The Revert File command: throws away the unsaved changes of the data file that holds the
// active item by loading it again from its file.

#include <ctime>
#include <string>
#include <vector>

class CElementData;
class CFileData;

enum class RevertOutcome {
    Nothing,        // no open data file holds the item
    Beeped,         // the data file is read-only
    ExternalReloaded,
    NotFound,       // the file is gone
    Cancelled,
    Reverted,
    Failed,         // the data file's error was shown; the program goes on
};

RevertOutcome RevertFile(CElementData* active);

// A file the data file can be reverted to: the data file itself (kind 1), a backup (2) or its
// damaged copy (3), with its size and modification time.
struct CRevertLine
{
    std::string path;
    int kind = 0;
    long long size = 0;
    std::time_t modified = 0;
};
// The data file, its ".bak", its ".cor" and its series backups 1 to N, those that exist.
std::vector<CRevertLine> ListRevertFiles(CFileData* file);
// "12,345 bytes" and "<date> at <time>" as the list shows them.
std::string RevertSizeText(const CRevertLine& line);
std::string RevertDateText(const CRevertLine& line);

// Whether the command is enabled for the active item, and its menu text.
struct CRevertFileState
{
    bool enabled = false;
    std::string text;
};
CRevertFileState GetRevertFileState(CElementData* active, bool multiSelection);

