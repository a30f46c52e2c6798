/*
 * Joins the program's arguments into one text and reads such a text into a CCommandLine.
 * JoinArguments quotes or escapes what holds blanks, because ParseCommandLine splits at blanks
 * again. The parser moves one cursor through the text, and its helpers take that cursor and return
 * it behind what they have read. "SEND:" acts during the parse itself, through the two callbacks,
 * so the order of switches matters: a "DEST:" counts only for the "SEND:" switches after it.
 * FileListText and SplitFileList are a separate pair that packs file names into one string and
 * unpacks them.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <cstring>

#include "foundation/UtilFiles.h"
#include "topics/CollData.h"
#include "foundation/UtilText.h"

namespace {

enum class Switch { None, Root, NoSplash, Profile, MailTo, Dest, Send, Quit, News, File };

struct SwitchName
{
    const char* name;
    Switch kind;
};

// Compared by their first characters, without regard to case.
constexpr SwitchName kSwitches[] = {
    {"O:", Switch::Root},         {"NOSPLASH", Switch::NoSplash}, {"PROFILE", Switch::Profile},
    {"MAILTO:", Switch::MailTo},  {"DEST:", Switch::Dest},        {"SEND:", Switch::Send},
    {"QUIT", Switch::Quit},       {"NNTP:", Switch::News},        {"NEWS:", Switch::News},
    {"FILE:", Switch::File},
};

// The cast keeps bytes above 127, as in UTF-8 names, from counting as control characters where
// char is signed.
bool EndsWord(char c) { return c == '\0' || static_cast<unsigned char>(c) < 32 || c == ' '; }

// The switch at name (after its "/" or "-"). A "/" also starts every absolute path here, so
// after "/" only a known switch counts, and a switch without a colon must be the whole word.
Switch FindSwitch(const char* name, bool slash)
{
    for (const SwitchName& entry : kSwitches) {
        if (!StartsWithNoCase(name, entry.name))
            continue;
        const std::size_t length = std::strlen(entry.name);
        // "/profile.kvb" begins like PROFILE but goes on with ".", so it stays a path. After "-"
        // this test is not made: "-quitnow" counts as QUIT.
        if (slash && entry.name[length - 1] != ':' && !EndsWord(name[length]))
            continue;
        return entry.kind;
    }
    return Switch::None;
}

const char* SkipBlanks(const char* cursor)
{
    while (*cursor == ' ')
        ++cursor;
    return cursor;
}

const char* SkipToBlank(const char* cursor)
{
    while (!EndsWord(*cursor))
        ++cursor;
    return cursor;
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    // The length test comes first, so the pointer cannot fall before the start of the text. For
    // "data.KVB" and ".kvb" the comparison starts at 8 - 4 = 4.
    return text.size() >= n && StartsWithNoCase(text.c_str() + text.size() - n, suffix);
}

std::string Refusal(const std::string& token)
{
    return "The command-line item \"" + token.substr(0, 40) + "...\" is longer than " +
           std::to_string(kMaxCommandToken) + " characters and was not used.";
}

// Reads a token into value; a token over the limit is refused and value stays empty.
const char* ReadCheckedToken(const char* cursor, std::string& value, CCommandLine& line)
{
    // The returned cursor is behind the whole token even when it was refused, so the tail of an
    // overlong name is not read as another item.
    bool tooLong = false;
    cursor = ReadCommandToken(cursor, value, tooLong);
    if (tooLong) {
        line.refused.push_back(Refusal(value));
        value.clear();
    }
    return cursor;
}

bool IsSwitchStart(const char* cursor)
{
    // Every "-" starts a switch, known or not; the parser skips an unknown one up to the next
    // blank. A file name that begins with "-" therefore needs a folder in front or quotes around
    // it.
    if (*cursor == '-')
        return true;
    return *cursor == '/' && FindSwitch(cursor + 1, true) != Switch::None;
}

// The words after a "SEND:" whose file was imported: each names a data file that receives it.
const char* AppendToTargets(const char* cursor, const std::string& destination, CCollectionData* imported,
                            CCommandLine& line, const SendAppender& appender)
{
    for (;;) {
        cursor = SkipBlanks(cursor);
        if (EndsWord(*cursor) || IsSwitchStart(cursor))
            return cursor;
        std::string word;
        cursor = ReadCheckedToken(cursor, word, line);
        // Empty after a refused token or a bare pair of quotes; the next word is tried.
        if (word.empty())
            continue;
        // Joined without a separator, so the "DEST:" value must bring its own "/": "/data/" and
        // "Inbox" give "/data/Inbox.kvb".
        std::string target = destination + word;
        if (!EndsWithNoCase(target, ".kvb"))
            target += ".kvb";
        if (appender)
            appender(target, imported);
    }
}

} // namespace

const char* ReadCommandToken(const char* cursor, std::string& token, bool& tooLong)
{
    token.clear();
    bool quoted = false;
    // A quote may open in the middle of a token, as in /O:"My Files/a.kvb". One that is not closed
    // runs on to the next control character or the end of the text; the final NUL also counts as
    // below 32.
    while (static_cast<unsigned char>(*cursor) >= 32 && (quoted || *cursor != ' ')) {
        if (*cursor == '"')
            quoted = !quoted;
        else
            token += *cursor;
        ++cursor;
    }
    tooLong = token.size() > kMaxCommandToken;
    return cursor;
}

bool ParseCommandLine(const std::string& text, const std::string& currentFolder, CCommandLine& line,
                      const SendImporter& importer, const SendAppender& appender)
{
    // Of the fields in line only these two are cleared; the others keep what the caller passed in
    // until a switch or the end of the parse sets them.
    line.dataFileGiven = false;
    line.files.clear();
    std::string destination;
    const char* cursor = SkipBlanks(text.c_str());
    while (*cursor) {
        if (!IsSwitchStart(cursor)) {
            // Control characters are stepped over one by one, because ReadCommandToken stops in
            // front of them without moving and the loop would not end.
            if (static_cast<unsigned char>(*cursor) < 32) {
                ++cursor;
            } else {
                std::string name;
                cursor = ReadCheckedToken(cursor, name, line);
                // The desktop hands a news link over bare, as the switch without its "/".
                if (StartsWithNoCase(name.c_str(), "NEWS:") || StartsWithNoCase(name.c_str(), "NNTP:"))
                    line.pendingNews = name;
                else if (!name.empty())
                    line.files.push_back(name);
            }
            cursor = SkipBlanks(cursor);
            continue;
        }
        const char* name = cursor + 1;
        const Switch kind = FindSwitch(name, *cursor == '/');
        // The switches that read value have names ending in ":", so for them the colon exists and
        // is the switch's own.
        const char* value = std::strchr(name, ':');
        const char* next = nullptr; // where reading goes on; null: at the next blank
        switch (kind) {
        case Switch::Root:
            next = ReadCheckedToken(value + 1, line.rootFilePath, line);
            // A missing or refused path leaves this false, and the current folder is then used as
            // the data folder.
            line.dataFileGiven = !line.rootFilePath.empty();
            break;
        case Switch::NoSplash:
            line.showSplash = false;
            break;
        case Switch::Profile:
            line.profiling = true;
            break;
        case Switch::MailTo:
            // Taken raw up to the next blank, with quotes not grouping anything; that is why
            // MailToArgumentText escapes blanks and quotes beforehand.
            line.pendingMail.assign(name, SkipToBlank(name));
            break;
        case Switch::News:
            line.pendingNews.assign(name, SkipToBlank(name));
            break;
        case Switch::File:
            line.pendingFile.assign(name, SkipToBlank(name));
            break;
        case Switch::Dest:
            next = ReadCheckedToken(value + 1, destination, line);
            break;
        case Switch::Send: {
            std::string file;
            next = ReadCheckedToken(value + 1, file, line);
            CCollectionData* imported = file.empty() || !importer ? nullptr : importer(file);
            // An import without children is not offered to any target; the words that follow are
            // then read as ordinary items.
            if (imported && imported->GetChildCount() > 0)
                next = AppendToTargets(next, destination, imported, line, appender);
            // The topic is owned here and goes away after the last target, so an appender must not
            // keep the pointer. Deleting null does nothing.
            delete imported;
            break;
        }
        case Switch::Quit:
            // Leaves before the paths are worked out below: rootFilePath stays as typed and
            // dataFolder is not set. A "SEND:" in front of it has already run.
            return false;
        case Switch::None:
            break;
        }
        cursor = SkipBlanks(next ? next : SkipToBlank(name));
    }

    if (line.dataFileGiven) {
        // Made full first, so that the folder taken from a relative path is a full one too.
        MakeFullPath(line.rootFilePath);
        line.dataFolder = GetFolderPart(line.rootFilePath);
    } else {
        line.dataFolder = currentFolder;
        AddBackslash(line.dataFolder);
    }
    return true;
}

std::string MailToArgumentText(const std::string& argument)
{
    std::size_t start = 0;
    if (!argument.empty() && (argument[0] == '/' || argument[0] == '-'))
        start = 1;
    if (!StartsWithNoCase(argument.c_str() + start, "mailto:"))
        return std::string();
    // What ends or groups a token travels escaped: nothing in the link reads as a switch.
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "/";
    for (std::size_t i = start; i < argument.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(argument[i]);
        if (c <= ' ' || c == '"' || c == 0x7F) {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 15];
        } else {
            text += char(c);
        }
    }
    return text;
}

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string text;
    // Starts at 1, as argv[0] is not an argument of the user.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (std::string mail = MailToArgumentText(argument); !mail.empty()) {
            argument = std::move(mail);
        } else if (argument.find(' ') != std::string::npos) {
            const std::size_t colon = argument.find(':');
            const bool isSwitch = (argument[0] == '/' || argument[0] == '-') && colon != std::string::npos;
            // The quotes go behind the colon: "/O:/my files/a.kvb" becomes /O:"/my files/a.kvb".
            // With a quote in front of the "/", the parser would take the item for a file name.
            const std::size_t valueStart = isSwitch ? colon + 1 : 0;
            argument = argument.substr(0, valueStart) + '"' + argument.substr(valueStart) + '"';
        }
        if (!text.empty())
            text += ' ';
        text += argument;
    }
    return text;
}

std::string FileListText(const std::vector<std::string>& files)
{
    std::string text;
    for (const std::string& name : files) {
        text += name;
        text += '\0';
    }
    // An empty list still gets two NULs; the names "a" and "b" give five characters, a NUL b NUL
    // NUL.
    if (files.empty())
        text += '\0';
    text += '\0';
    return text;
}

std::vector<std::string> SplitFileList(const std::string& text)
{
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        const std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty name marks the end of the list, so names must not be empty: anything behind one
        // is dropped. A text without the closing NULs still yields its last name.
        if (name.empty())
            break;
        files.push_back(name);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return files;
}
