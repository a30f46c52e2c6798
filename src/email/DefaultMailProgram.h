#pragma once
// The program as the desktop's mail program: a desktop file of ours in the user's applications
// folder that handles "mailto:" links, named by xdg-mime as the default of its scheme. The
// desktop file starts this program on this data folder with the link as one argument.

#include <string>
#include <vector>

inline constexpr const char* kMailtoDesktopId = "korvane-mailto.desktop";
inline constexpr const char* kMailtoMimeType = "x-scheme-handler/mailto";

// Where the registration lives and what it starts; FromEnvironment fills it for this program
// and its data folder ($XDG_DATA_HOME, $XDG_CONFIG_HOME and their defaults under $HOME).
struct CMailtoRegistration {
    std::string program;      // the program file's full path
    std::string rootFile;     // the data folder's root data file, given with "/O:"
    std::string applications; // the folder of the desktop file, ending in "/"
    std::string configFolder; // the folder of mimeapps.list, ending in "/"

    static CMailtoRegistration FromEnvironment();
    std::string DesktopFilePath() const { return applications + kMailtoDesktopId; }
};

// One argument of an Exec line: as it is when it needs no quoting, else in double quotes with
// '"', '`', '$' and '\' escaped; '%' doubled. Empty when the text cannot be written there (a
// control character).
std::string ExecArgument(const std::string& text);
// The Exec line: the program, "/O:" with the root file, and the link ("%u"); empty when a path
// cannot be written.
std::string GetMailtoCommandLine(const CMailtoRegistration& where);
std::string GetMailtoCommandLine();
// The desktop file's text for the Exec line.
std::string BuildMailtoDesktopFile(const std::string& execLine);
// The Exec value of a desktop file's text ("[Desktop Entry]" group, string escapes as written).
std::string DesktopFileExec(const std::string& text);

// True when xdg-mime names our desktop file as the mailto handler and the file starts this
// program on this data folder (a moved data folder is no longer the default).
bool IsDefaultMailClient(const CMailtoRegistration& where);
bool IsDefaultMailClient();
// With register: writes the desktop file and makes it the default with xdg-mime; true when both
// worked. Without it, and only while IsDefaultMailClient: takes our entry out of mimeapps.list
// (other programs' entries stay) and removes the desktop file; true when that was done.
bool RegisterAsMailClient(const CMailtoRegistration& where, bool reg);
bool RegisterAsMailClient(bool reg);

// A mimeapps.list text without desktopId in the mimeType lines of its "Default Applications" and
// "Added Associations" groups; a line left with no entry goes. changed tells whether any did.
std::string WithoutMimeAppsEntry(const std::string& text, const std::string& mimeType, const std::string& desktopId,
                                 bool& changed);

// Runs a tool with its argument vector (no shell) and answers its exit status, -1 when it could
// not run or did not end in time (10 s); output gets what it wrote to its standard output.
int RunDesktopTool(const std::vector<std::string>& arguments, std::string* output = nullptr);
// Makes the folder and the folders above it (0700 for the ones it makes).
bool MakeFolderPath(const std::string& folder);
