/*
 * Makes the program the desktop's handler of news links, answers whether it is, and undoes it
 * again. No state is kept here: each answer comes afresh from the desktop file and xdg-mime.
 * Registering writes the desktop file before it calls xdg-mime, which is given only that file's
 * name. Unregistering first asks whether the program is the default and touches nothing when it is
 * not.
 */
#include "deliveries_news/DefaultNewsProgram.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "foundation/AppUtil.h"
#include "platform/File.h"
#include "platform/SafeFile.h"

namespace {

constexpr std::size_t kMaxDesktopFile = 64 * 1024;

std::string Trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Our entries of both schemes taken out of one mimeapps.list; true when the file is as it should be.
bool RemoveFromMimeApps(const std::string& path)
{
    std::string text;
    // A list that does not exist has no entry of ours, so ENOENT counts as success; any other read
    // error is a failure.
    if (const int error = ReadRegularFile(path, text, 4 * 1024 * 1024, true); error != 0)
        return error == ENOENT;
    bool news = false;
    bool nntp = false;
    std::string rest = WithoutMimeAppsEntry(text, kNewsMimeType, kNewsDesktopId, news);
    rest = WithoutMimeAppsEntry(rest, kNntpMimeType, kNewsDesktopId, nntp);
    // The file is written only when at least one scheme had our entry, so a list without one keeps
    // its bytes.
    return !(news || nntp) || WriteWholeFile(path, rest);
}

bool RemoveOwnFile(const std::string& path)
{
    struct stat info {};
    // lstat looks at the name itself, so a symbolic link, even one to nowhere, is found and
    // removed while its target stays.
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return std::remove(path.c_str()) == 0;
}

} // namespace

std::string NewsDesktopFilePath(const CMailtoRegistration& where) { return where.applications + kNewsDesktopId; }

std::string GetNewsUrlOpenCommand(const CMailtoRegistration& where)
{
    // The same command as the mail link's: the program on this data folder with the link.
    return GetMailtoCommandLine(where);
}

std::string BuildNewsDesktopFile(const std::string& execLine)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvane\n"
           "GenericName=News Reader\n"
           "Comment=Read newsgroups in Korvane\n"
           "Exec=" + execLine + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" + std::string(kNewsMimeType) + ";" + kNntpMimeType + ";\n";
}

bool IsDefaultNewsReader(const CMailtoRegistration& where)
{
    const std::string expected = GetNewsUrlOpenCommand(where);
    if (expected.empty() || where.applications.empty())
        return false;
    // Our own file first: without it no tool runs.
    std::string text;
    if (ReadRegularFile(NewsDesktopFilePath(where), text, kMaxDesktopFile, true) != 0 ||
        DesktopFileExec(text) != expected)
        return false;
    std::string answer;
    // The tool's answer ends with a line break, which has to go before the names are compared.
    return RunDesktopTool({"xdg-mime", "query", "default", kNntpMimeType}, &answer) == 0 &&
           Trimmed(answer) == kNewsDesktopId;
}

bool IsDefaultNewsReader() { return IsDefaultNewsReader(CMailtoRegistration::FromEnvironment()); }

bool RegisterAsNewsClient(const CMailtoRegistration& where, bool reg)
{
    if (!reg) {
        if (!IsDefaultNewsReader(where))
            return false;
        TraceOut("Unregistering as the news program\n");
        bool done = true;
        // The removal stands before "&& done" so that a failure in the first list does not keep
        // the second from being handled. A path that does not begin with a slash is passed over.
        for (const std::string& list : {where.configFolder + "mimeapps.list", where.applications + "mimeapps.list"})
            if (!list.empty() && list[0] == '/')
                done = RemoveFromMimeApps(list) && done;
        return RemoveOwnFile(NewsDesktopFilePath(where)) && done;
    }
    const std::string exec = GetNewsUrlOpenCommand(where);
    if (exec.empty() || where.applications.empty() || !MakeFolderPath(where.applications))
        return false;
    const std::string path = NewsDesktopFilePath(where);
    if (!WriteWholeFile(path, BuildNewsDesktopFile(exec))) {
        TraceOut("Could not write %s\n", path.c_str());
        return false;
    }
    const int status = RunDesktopTool({"xdg-mime", "default", kNewsDesktopId, kNewsMimeType, kNntpMimeType});
    if (status != 0)
        TraceOut("xdg-mime default answered %d\n", status);
    return status == 0;
}

bool RegisterAsNewsClient(bool reg) { return RegisterAsNewsClient(CMailtoRegistration::FromEnvironment(), reg); }
