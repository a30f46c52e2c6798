#pragma once
// Source export: a topic captioned "EXPORT:" and a folder holds files as notes and topics whose
// captions start with "\" (a path below the folder); "#" topics are sections inside the open file,
// "//" items are left out. Export all writes every file, Export partial only those changed since
// the last source export. Paths stay below the folder: ".." and absolute parts are refused.

#include <string>
#include <vector>

class CElementData;

// The caption's path: up to the first blank outside double quotes, the double quotes dropped.
std::string SourceCaptionPath(const std::string& caption);
// The relative path of a caption path below the folder ("\" made "/", "." parts dropped); false
// for an empty one, one with ".." or an absolute one.
bool NormalizeSourcePath(const std::string& captionPath, std::string& relative);

// Whether the item changed since its last source export; a topic also when a child did (not
// counting "//" children), and it then marks itself.
bool ChangedSinceSourceExport(CElementData& item);

struct CSourceExportResult {
    bool ran = false;                // an export root was found and the export ran
    std::vector<std::string> files;  // the files written, in order
    std::vector<std::string> errors; // one line a failure
    std::string message;             // the error box's text, empty without errors
};

// The export from the item's export root; force writes every file. The error box is shown
// unless quiet.
CSourceExportResult SourceExport(CElementData& item, bool force, bool quiet = false);

// The main-window commands: Export all (force) and Export partial.
void OnSourceExport(int command);
bool OnUpdateSourceExport();
