#pragma once
// The Revert File command: throws away the unsaved changes of the data file that holds the
// active item by loading it again from its file.

#include <string>

class CElementData;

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

// Whether the command is enabled for the active item, and its menu text.
struct CRevertFileState
{
    bool enabled = false;
    std::string text;
};
CRevertFileState GetRevertFileState(CElementData* active, bool multiSelection);

