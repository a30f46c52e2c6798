#pragma once
// The program as the desktop's news reader: a desktop file of ours in the user's applications
// folder that handles "news:" and "nntp:" links, named by xdg-mime as the default of both
// schemes. It starts this program on this data folder with the link as one argument, as the
// mail program's registration does (email/DefaultMailProgram.h holds the shared parts).

#include <string>

#include "email/DefaultMailProgram.h"

inline constexpr const char* kNewsDesktopId = "korvane-news.desktop";
inline constexpr const char* kNewsMimeType = "x-scheme-handler/news";
inline constexpr const char* kNntpMimeType = "x-scheme-handler/nntp";

std::string NewsDesktopFilePath(const CMailtoRegistration& where);
// The Exec line: the program, "/O:" with the root file, and the link ("%u"); empty when a path
// cannot be written.
std::string GetNewsUrlOpenCommand(const CMailtoRegistration& where);
std::string BuildNewsDesktopFile(const std::string& execLine);

// True when xdg-mime names our desktop file as the nntp handler and the file starts this program
// on this data folder (a moved program or data folder is no longer the default).
bool IsDefaultNewsReader(const CMailtoRegistration& where);
bool IsDefaultNewsReader();
// With reg: writes the desktop file and makes it the default of both schemes; true when done.
// Without it, and only while IsDefaultNewsReader: takes our entries of both schemes out of
// mimeapps.list (other programs' entries stay) and removes the desktop file.
bool RegisterAsNewsClient(const CMailtoRegistration& where, bool reg);
bool RegisterAsNewsClient(bool reg);
