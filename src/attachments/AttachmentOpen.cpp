#include "attachments/AttachmentOpen.h"

#include <magic.h>

#include <cctype>
#include <cstring>
#include <mutex>

#include "app/AppSettings.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"

namespace {

bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool PatternMatches(const std::string& pattern, const std::string& extension)
{
    if (pattern.empty() || extension.size() < pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && !SameLetter(pattern[i], extension[i]))
            return false;
    return extension.size() == pattern.size() || pattern.back() == '?';
}

// MIME types of programs and scripts as libmagic names them.
constexpr const char* kExecutableMimeTypes[] = {
    "application/x-executable",   "application/x-pie-executable", "application/x-sharedlib",
    "application/x-dosexec",      "application/x-msdownload",     "application/x-mach-binary",
    "application/x-elf",          "application/x-object",         "application/x-coredump",
    "application/java-archive",   "application/x-java-applet",    "application/x-desktop",
    "text/x-shellscript",         "application/x-shellscript",    "text/x-python",
    "text/x-script.python",       "text/x-perl",                  "text/x-ruby",
    "application/x-bytecode.python", "text/x-msdos-batch",        "application/x-ms-shortcut",
    "application/vnd.microsoft.portable-executable",
};

// One libmagic cookie for the process; libmagic is not safe for concurrent use.
class CMagic
{
public:
    CMagic() : m_cookie(::magic_open(MAGIC_MIME_TYPE | MAGIC_NO_CHECK_COMPRESS))
    {
        if (m_cookie && ::magic_load(m_cookie, nullptr) != 0) {
            TraceOut("libmagic: %s\n", ::magic_error(m_cookie));
            ::magic_close(m_cookie);
            m_cookie = nullptr;
        }
    }
    ~CMagic()
    {
        if (m_cookie)
            ::magic_close(m_cookie);
    }
    CMagic(const CMagic&) = delete;
    CMagic& operator=(const CMagic&) = delete;

    std::string MimeType(const void* data, size_t size)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_cookie || !data || size == 0)
            return {};
        const char* type = ::magic_buffer(m_cookie, data, size);
        return type ? std::string(type) : std::string();
    }

private:
    magic_t m_cookie;
    std::mutex m_lock;
};

CMagic& Magic()
{
    static CMagic magic;
    return magic;
}

} // namespace

bool MatchesExtensionPatterns(const std::string& fileName, const std::string& patterns)
{
    const std::string name = GetFileNamePart(fileName);
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    size_t start = 0;
    for (size_t end = patterns.find(';'); end != std::string::npos; start = end + 1, end = patterns.find(';', start))
        if (PatternMatches(patterns.substr(start, end - start), extension))
            return true;
    return false;
}

std::string GetContentMimeType(const void* data, size_t size) { return Magic().MimeType(data, size); }

bool IsExecutableContent(const void* data, size_t size)
{
    // A script's first line names its interpreter, whatever libmagic makes of the rest.
    if (data && size >= 2 && std::memcmp(data, "#!", 2) == 0)
        return true;
    const std::string type = GetContentMimeType(data, size);
    for (const char* executable : kExecutableMimeTypes)
        if (type == executable)
            return true;
    return false;
}

bool CVirusWarningDlg::NeedsWarning(bool showWarning, const std::string& patterns, const std::string& fileName,
                                    const void* data, size_t size)
{
    if (!showWarning)
        return false;
    return MatchesExtensionPatterns(fileName, patterns) || MatchesExtensionPatterns(fileName, kRunnableExtensions) ||
           IsExecutableContent(data, size);
}

int CVirusWarningDlg::ShowVirusWarningMessage(const std::string& fileName, const void* data, size_t size)
{
    try {
        if (!NeedsWarning(theAppSettings.showVirusWarning != 0, theAppSettings.extensionsForVirusWarning, fileName,
                          data, size))
            return Msg::IdOk;
        CQuestion question;
        question.text = "Attached file may contain a virus.\n\nAre you sure you want to open it now?";
        question.options.icon = Msg::IdiExclamation;
        question.options.title = "Virus Warning";
        question.buttons = {{"&OK", Msg::IdOk, false},
                            {"&Cancel", Msg::IdCancel, true},
                            {"&Help", Msg::IdHelp, false, kVirusWarningHelpTopic}};
        question.escapeAnswer = Msg::IdCancel;
        return Ask(question) == Msg::IdOk ? Msg::IdOk : Msg::IdCancel;
    } catch (...) {
        TraceOut("Caught in CVirusWarningDlg::ShowVirusWarningMessage\n");
        return Msg::IdCancel;
    }
}
