#pragma once
// The rules of the program's open and save dialogs that need no window: where a dialog starts
// for each kind of file, what it remembers for the run, how a chosen name gets its extension,
// and the checks on names and addresses shown or typed.

#include <string>

// Folder kinds 0 to 8 (0 the data folder, 1 to 7 each with a folder of its own, 8 shares 7's).
struct CFileChooserStart {
    std::string folder;
    int filterIndex = 1;
};
// The folder part of path when it has one, else the kind's remembered folder (the data folder for
// kind 0), without a final separator; the kind's filter index.
CFileChooserStart GetFileChooserStart(int kind, const std::string& path);
// After OK: remembers the folder of the chosen path for the kind, and for kinds 2 to 7 the filter.
void RememberFileChooserChoice(int kind, const std::string& chosenPath, int filterIndex);
void ForgetFileChooserChoices(); // tests

// The extension of a filter pattern: after its first "." up to ";", "*" or the end ("*.txt;*.log"
// gives "txt", "*.*" gives "").
std::string ExtensionOfPattern(const std::string& pattern);
// Settles the chosen path's extension: a name ending in "." keeps it and clears defaultExtension;
// without a default extension and with a filter, a name without extension in a dialog that does
// not need an existing file gets the chosen pattern's extension (a path ending in "." for "*.*");
// otherwise defaultExtension takes the typed extension. Answers the path.
std::string SettleChosenExtension(const std::string& path, const std::string& pattern, bool mustExist,
                                  std::string& defaultExtension);

// A name typed where only a file name is asked: false with a message for "/", "\\", "." or "..".
bool CheckPlainFileName(const std::string& name, std::string& message);
// An address as it may be shown: "ftp://user:password@host/x" becomes "ftp://user@host/x".
std::string HidePasswordInAddress(const std::string& address);
