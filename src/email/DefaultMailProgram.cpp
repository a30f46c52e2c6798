#include "email/DefaultMailProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/App.h"
#include "datafiles/FileData.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "platform/SafeFile.h"

extern char** environ;

namespace {

constexpr int kToolLimitMs = 10000;
constexpr std::size_t kMaxDesktopFile = 64 * 1024;

std::string FolderFromEnvironment(const char* variable, const char* underHome)
{
    std::string folder;
    if (const char* value = std::getenv(variable); value && *value == '/')
        folder = value;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        folder = std::string(home) + underHome;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

int RunDesktopTool(const std::vector<std::string>& arguments, std::string* output)
{
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        return -1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kToolLimitMs);
    std::string text;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = poll(&wait, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[512];
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        if (text.size() < kMaxDesktopFile)
            text.append(buffer, std::size_t(got));
    }
    close(ends[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output)
        *output = text;
    if (timedOut || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

namespace {

int RunTool(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    return RunDesktopTool(arguments, output);
}

std::string Trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Characters that the desktop entry format reserves inside an Exec argument.
bool NeedsQuoting(char c) { return std::strchr(" \t\n\"'\\><~|&;$*?#()`", c) != nullptr; }

// A value of a desktop file is written with its backslashes doubled.
std::string StringValue(const std::string& text)
{
    std::string value;
    for (char c : text)
        value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return value;
}

} // namespace

bool MakeFolderPath(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

bool RemoveOwnFile(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return std::remove(path.c_str()) == 0;
}

// Our entry taken out of one mimeapps.list; true when the file is as it should be.
bool RemoveFromMimeApps(const std::string& path)
{
    std::string text;
    if (const int error = ReadRegularFile(path, text, 4 * 1024 * 1024, true); error != 0)
        return error == ENOENT;
    bool changed = false;
    const std::string rest = WithoutMimeAppsEntry(text, kMailtoMimeType, kMailtoDesktopId, changed);
    return !changed || WriteWholeFile(path, rest);
}

} // namespace

CMailtoRegistration CMailtoRegistration::FromEnvironment()
{
    CMailtoRegistration where;
    where.program = GetProgramFilePath();
    CApp* app = GetApp();
    if (CRootFileData* root = app ? app->GetRootFile() : nullptr)
        where.rootFile = root->GetFullPath();
    else if (app)
        where.rootFile = app->GetDataFolder() + "Overview.kvb";
    else
        where.rootFile = GetDataFolder() + "Overview.kvb";
    where.applications = FolderFromEnvironment("XDG_DATA_HOME", "/.local/share");
    if (!where.applications.empty())
        where.applications += "applications/";
    where.configFolder = FolderFromEnvironment("XDG_CONFIG_HOME", "/.config");
    return where;
}

std::string ExecArgument(const std::string& text)
{
    if (text.empty())
        return std::string();
    bool quote = false;
    std::string plain;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 0x7F)
            return std::string();
        quote = quote || NeedsQuoting(c);
        plain += c == '%' ? std::string("%%") : std::string(1, c);
    }
    if (!quote)
        return plain;
    std::string quoted = "\"";
    for (char c : plain) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string GetMailtoCommandLine(const CMailtoRegistration& where)
{
    const std::string program = ExecArgument(where.program);
    const std::string root = ExecArgument("/O:" + where.rootFile);
    if (program.empty() || where.rootFile.empty() || root.empty())
        return std::string();
    return StringValue(program + " " + root + " %u");
}

std::string GetMailtoCommandLine() { return GetMailtoCommandLine(CMailtoRegistration::FromEnvironment()); }

std::string BuildMailtoDesktopFile(const std::string& execLine)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvane\n"
           "GenericName=E-mail\n"
           "Comment=Write a new e-mail in Korvane\n"
           "Exec=" + execLine + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" + std::string(kMailtoMimeType) + ";\n";
}

std::string DesktopFileExec(const std::string& text)
{
    bool inEntry = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        if (!line.empty() && line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && Trimmed(line.substr(0, equals)) == "Exec")
            return Trimmed(line.substr(equals + 1));
    }
    return std::string();
}

bool IsDefaultMailClient(const CMailtoRegistration& where)
{
    const std::string expected = GetMailtoCommandLine(where);
    if (expected.empty() || where.applications.empty())
        return false;
    // Our own file first: without it (the usual start) no tool runs.
    std::string text;
    if (ReadRegularFile(where.DesktopFilePath(), text, kMaxDesktopFile, true) != 0 || DesktopFileExec(text) != expected)
        return false;
    std::string answer;
    return RunTool({"xdg-mime", "query", "default", kMailtoMimeType}, &answer) == 0 && Trimmed(answer) == kMailtoDesktopId;
}

bool IsDefaultMailClient() { return IsDefaultMailClient(CMailtoRegistration::FromEnvironment()); }

bool RegisterAsMailClient(const CMailtoRegistration& where, bool reg)
{
    if (!reg) {
        if (!IsDefaultMailClient(where))
            return false;
        TraceOut("Unregistering as the mail program\n");
        bool done = true;
        // Desktops have kept the list in either place.
        for (const std::string& list : {where.configFolder + "mimeapps.list", where.applications + "mimeapps.list"})
            if (!list.empty() && list[0] == '/')
                done = RemoveFromMimeApps(list) && done;
        return RemoveOwnFile(where.DesktopFilePath()) && done;
    }
    const std::string exec = GetMailtoCommandLine(where);
    if (exec.empty() || where.applications.empty())
        return false;
    if (!MakeFolderPath(where.applications))
        return false;
    const std::string path = where.DesktopFilePath();
    if (!WriteWholeFile(path, BuildMailtoDesktopFile(exec))) {
        TraceOut("Could not write %s\n", path.c_str());
        return false;
    }
    const int status = RunTool({"xdg-mime", "default", kMailtoDesktopId, kMailtoMimeType});
    if (status != 0)
        TraceOut("xdg-mime default answered %d\n", status);
    return status == 0;
}

bool RegisterAsMailClient(bool reg) { return RegisterAsMailClient(CMailtoRegistration::FromEnvironment(), reg); }

std::string WithoutMimeAppsEntry(const std::string& text, const std::string& mimeType, const std::string& desktopId,
                                 bool& changed)
{
    changed = false;
    std::string out;
    bool inAssociations = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine)
            end = text.size();
        std::string line = text.substr(start, end - start);
        const std::string ending = lastLine ? std::string() : "\n";
        start = end + 1;
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr)
            line.pop_back();
        const std::string trimmed = Trimmed(line);
        if (!trimmed.empty() && trimmed[0] == '[') {
            inAssociations = trimmed == "[Default Applications]" || trimmed == "[Added Associations]";
            out += line + (cr ? "\r" : "") + ending;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inAssociations || equals == std::string::npos || Trimmed(line.substr(0, equals)) != mimeType) {
            out += line + (cr ? "\r" : "") + ending;
            continue;
        }
        std::string kept;
        bool removed = false;
        const std::string value = line.substr(equals + 1);
        std::size_t from = 0;
        while (from <= value.size()) {
            const std::size_t semicolon = std::min(value.find(';', from), value.size());
            const std::string entry = Trimmed(value.substr(from, semicolon - from));
            if (entry == desktopId)
                removed = true;
            else if (!entry.empty())
                kept += entry + ";";
            from = semicolon + 1;
        }
        if (!removed) {
            out += line + (cr ? "\r" : "") + ending;
            continue;
        }
        changed = true;
        if (!kept.empty()) {
            // A list written without its last ";" stays so.
            if (!value.empty() && Trimmed(value).back() != ';')
                kept.pop_back();
            out += line.substr(0, equals + 1) + kept + (cr ? "\r" : "") + ending;
        }
    }
    return out;
}
