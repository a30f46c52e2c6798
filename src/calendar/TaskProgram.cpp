/*
 * Starts a program or opens a document for a task, after matching it against confirmations kept in
 * the registry store. RunTaskProgram drives the rest: it rejects what cannot run here, obtains a
 * confirmation, then chooses between the desktop's handler and a spawned process. Question, stored
 * text and start all take the folder from GetTaskProgramFolder, so the user confirms the folder
 * that is used.
 */
#include "calendar/TaskProgram.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "calendar/CalendarHost.h"
#include "calendar/Exec.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"

namespace {

constexpr const char* kConfirmedKey = "Software\\Korvane\\Calendar\\Confirmed Programs";

// What a confirmation covers: the three texts, kept whole beside their hash's value name.
std::string ConfirmationText(const CExec& exec)
{
    // Changing this layout makes stored confirmations stop matching, and users are asked again.
    return exec.m_program + '\n' + exec.m_parameters + '\n' + GetTaskProgramFolder(exec);
}

std::string ConfirmationName(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    // Unsigned bytes keep characters above 127 from being sign-extended into the hash; the
    // multiplication wraps at 64 bits.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen zero-padded hex digits and the terminator.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

bool IsDriveLetterPath(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::vector<std::string> SplitTaskParameters(const std::string& text)
{
    std::vector<std::string> parts;
    std::string current;
    // started tells an empty quoted parameter from a mere blank: a "" b gives three parts, the
    // middle one empty.
    bool inQuotes = false, started = false;
    for (char c : text) {
        if (c == '"') {
            // Quotes may open inside a word, so --name="two words" becomes the single part
            // --name=two words.
            inQuotes = !inQuotes;
            started = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (started) parts.push_back(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started) parts.push_back(current);
    return parts;
}

std::string GetTaskProgramFolder(const CExec& exec)
{
    return exec.m_useProgramFolder ? GetFolderPart(exec.m_program) : exec.m_startFolder;
}

std::string DescribeTaskProgram(const CExec& exec)
{
    return "Program: " + exec.m_program + "\nParameters: " + exec.m_parameters + "\nStart in: " +
           GetTaskProgramFolder(exec);
}

bool IsTaskProgramConfirmed(const CExec& exec)
{
    const std::string text = ConfirmationText(exec);
    const auto value = GetRegistryStore().GetValue(kConfirmedKey, ConfirmationName(text));
    // The whole text is compared, so another program whose hash collides does not count as
    // confirmed.
    return value && value->type == RegType::String && value->data == text;
}

void ConfirmTaskProgram(const CExec& exec)
{
    const std::string text = ConfirmationText(exec);
    GetRegistryStore().SetValue(kConfirmedKey, ConfirmationName(text), CRegValue::Text(text));
}

bool RunTaskProgram(const CExec* exec, bool confirmedNow)
{
    if (!exec || (exec->m_program.empty() && exec->m_parameters.empty())) return false;
    const std::string folder = GetTaskProgramFolder(*exec);
    // Tested before the question, so the user is not asked about a path that is refused anyway.
    if (IsDriveLetterPath(exec->m_program) || IsDriveLetterPath(folder)) {
        TraceOut("Task program not found: %.400s\n", exec->m_program.c_str());
        return false;
    }
    if (confirmedNow) {
        ConfirmTaskProgram(*exec);
    } else if (!IsTaskProgramConfirmed(*exec)) {
        if (!CalendarHost().dialogs.Get().ConfirmTaskProgram(DescribeTaskProgram(*exec))) return false;
        ConfirmTaskProgram(*exec);
    }
    // A name without a slash skips the disk checks and goes straight to SpawnProgram.
    const bool isPath = exec->m_program.find('/') != std::string::npos;
    // A document (anything on disk that is not an executable file) opens with its handler.
    if (isPath && !IsExecutableFile(exec->m_program)) {
        struct stat info {};
        if (::stat(exec->m_program.c_str(), &info) != 0) {
            TraceOut("Task program not found: %.400s\n", exec->m_program.c_str());
            return false;
        }
        // Parameters and start folder play no part when a document is opened.
        return OpenWithDesktop(exec->m_program);
    }
    return SpawnProgram(exec->m_program, SplitTaskParameters(exec->m_parameters), folder);
}
