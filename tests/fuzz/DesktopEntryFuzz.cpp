// Random bytes as the desktop's files and as the link the desktop starts the program with: a
// mimeapps.list loses only our entry and a second pass changes nothing; a desktop file's Exec
// value is one line of it; a "mailto:" argument becomes one switch that the command line reads
// back whole, nothing of it as a switch of its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "app/CommandLine.h"
#include "email/DefaultMailProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);

    bool changed = false;
    const std::string rest = WithoutMimeAppsEntry(text, kMailtoMimeType, kMailtoDesktopId, changed);
    fuzz::Check(rest.size() <= text.size());
    fuzz::Check(changed == (rest != text));
    bool again = true;
    fuzz::Check(WithoutMimeAppsEntry(rest, kMailtoMimeType, kMailtoDesktopId, again) == rest && !again);

    const std::string exec = DesktopFileExec(text);
    fuzz::Check(exec.size() <= text.size() && exec.find('\n') == std::string::npos);

    // An argument ends at its first NUL.
    const std::string argument = "mailto:" + text.substr(0, text.find('\0'));
    const std::string mail = MailToArgumentText(argument);
    fuzz::Check(!mail.empty() && mail[0] == '/');
    for (size_t i = 1; i < mail.size(); ++i)
        fuzz::Check(static_cast<unsigned char>(mail[i]) > ' ' && mail[i] != '"' && mail[i] != 0x7F);
    const char* argv[] = {"korvane", argument.c_str()};
    CCommandLine line;
    fuzz::Check(ParseCommandLine(JoinArguments(2, argv), "/cur/", line));
    fuzz::Check(line.pendingMail == mail.substr(1));
    fuzz::Check(line.files.empty() && line.pendingFile.empty() && line.pendingNews.empty() && !line.dataFileGiven);
    return 0;
}
