#pragma once
// The program's command line: switches after "/" or "-" and the names of data files to open.

#include <functional>
#include <string>
#include <vector>

class CCollectionData;

// The longest token (a path or file name) the command line takes.
constexpr std::size_t kMaxCommandToken = 259;

struct CCommandLine
{
    bool showSplash = true;
    bool dataFileGiven = false; // "/O:"
    bool profiling = false;     // "/PROFILE"
    std::string rootFilePath;   // "/O:" made a full path
    std::string dataFolder;     // folder of the root file, or the current folder; ends in "/"
    std::vector<std::string> files;
    std::string pendingMail; // "MAILTO:..." with its switch name
    std::string pendingNews; // "NNTP:..." or "NEWS:...", behind a switch or bare
    std::string pendingFile; // "FILE:..."
    // Items left out, each with the reason (a token over kMaxCommandToken characters).
    std::vector<std::string> refused;
};

// Imports the file of a "SEND:" switch into a new topic (null when its type is unknown or
// nothing came in); the caller deletes the topic. Without one nothing is imported.
using SendImporter = std::function<CCollectionData*(const std::string& file)>;
// Appends an item to the closed data file at path ("SEND:" targets).
using SendAppender = std::function<void(const std::string& path, CCollectionData* imported)>;

// Reads one token: up to a control character or an unquoted blank; double quotes group blanks
// and are dropped. Answers the position after the token; tooLong is set when the token has
// more than kMaxCommandToken characters (token then holds all of them).
const char* ReadCommandToken(const char* cursor, std::string& token, bool& tooLong);

// Parses text into line. False when "QUIT" was given (line then holds what came before it).
// currentFolder ends in "/"; it is the data folder without "/O:".
bool ParseCommandLine(const std::string& text, const std::string& currentFolder, CCommandLine& line,
                      const SendImporter& importer = {}, const SendAppender& appender = {});

// The program's arguments as one command-line text: an argument holding a blank is quoted
// (the value of a switch after its colon). A "mailto:" link (the desktop's handler gives it bare,
// or after "/" or "-") becomes one "/mailto:" switch whose blanks, quotes and control bytes are
// %XX escapes, so that nothing inside the link is read as a switch of its own.
std::string JoinArguments(int argc, const char* const* argv);
// The "/mailto:" switch of one argument (above); empty when it is no mailto: link.
std::string MailToArgumentText(const std::string& argument);

// The file list as it travels: each name followed by a NUL, then one more NUL.
std::string FileListText(const std::vector<std::string>& files);
std::vector<std::string> SplitFileList(const std::string& text);
