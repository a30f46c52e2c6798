#pragma once
// The user's private folder for temporary files and the safe making of files in it. The folder
// is made 0700 and used only when it is a real folder of the user's own that no one else may
// enter; files are made with O_EXCL and never through a symbolic link.

#include <string>

// $XDG_RUNTIME_DIR/korvane-tmp when that is set, else the system's temporary folder +
// "korvane-<uid>"; ends in '/'. Empty when the folder cannot be made safe.
std::string GetPrivateTempFolder();
// Makes folder (0700, its parent must exist) and answers whether it is safe: a folder, not a link,
// the user's own, closed to group and others (tightened when the user owns it).
bool MakeUserOnlyFolder(const std::string& folder);

// Tests: the folder to use instead (made and checked the same way); empty restores the default.
void SetPrivateTempFolder(const std::string& folder);

// One file name made safe: '/', '\\', NUL and other control bytes become '_', a name of only
// dots or blanks becomes "file", leading dots are dropped ("..x" -> "x").
std::string SanitiseFileName(const std::string& name);

// Makes a new empty file (0600) named name in folder, which must be the private folder or a
// folder like it; when the name is taken, "title 2.ext", "title 3.ext", ... Answers the path,
// empty on failure. The name is sanitised first.
std::string CreateExclusiveFile(const std::string& folder, const std::string& name);

// Writes bytes as a new file of folder named as CreateExclusiveFile names it, 0600, through the
// safe-file writer. Answers the path; empty on failure, with nothing left and error set to the
// system's error (0 when there is none).
std::string WriteNewPrivateFile(const std::string& folder, const std::string& name, const std::string& bytes,
                                int& error);
