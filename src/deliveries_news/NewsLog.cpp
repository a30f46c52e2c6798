#include "deliveries_news/NewsLog.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "foundation/AppUtil.h"
#include "foundation/Messages.h"

namespace {

void ShowLogFailure(const char* text) { SafeMessageBox(text, Msg::Ok | Msg::IconStop); }

// A log that has grown past the limit starts afresh; the one before stays as "News.log.old".
void RollIfLarge(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) <= kNewsLogRollBytes)
        return;
    std::string old = path;
    const size_t slash = old.rfind('/');
    old.replace(slash == std::string::npos ? 0 : slash + 1, std::string::npos, kOldNewsLogName);
    std::rename(path.c_str(), old.c_str());
}

} // namespace

std::unique_ptr<CFile> OpenFileWithMessage(const std::string& path, unsigned flags)
{
    auto file = std::make_unique<CFile>();
    CFileException error;
    bool opened = false;
    if (flags & CFile::modeCreate) {
        // A new file is the owner's alone; an existing one keeps its permissions.
        opened = file->CreateNew(path.c_str(), flags, 0600, true, &error);
        if (!opened && error.m_lOsError == EEXIST) {
            CFileException again;
            opened = file->Open(path.c_str(), flags, &again);
        }
    } else {
        opened = file->Open(path.c_str(), flags, &error);
    }
    if (!opened) {
        SafeMessageBox("Cannot open file " + path, Msg::Ok | Msg::IconExclamation);
        return nullptr;
    }
    return file;
}

NewsLogRef OpenNewsLog() { return OpenNewsLogAt(GetDataFolder() + kNewsLogName); }

NewsLogRef OpenNewsLogAt(const std::string& path)
{
    RollIfLarge(path);
    NewsLogRef log = OpenFileWithMessage(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                                   CFile::shareDenyNone);
    if (!log)
        return nullptr;
    try {
        log->SeekToEnd();
    } catch (const CFileException&) {
        ShowLogFailure("Failed to position news log file");
        log->Abort();
        return nullptr;
    }
    WriteNewsLog(log, "\r\nLog started");
    return log;
}

void WriteNewsLog(NewsLogRef& log, std::string_view text)
{
    if (!log)
        return;
    std::string line(text);
    line += "\r\n";
    try {
        log->Write(line.data(), UINT(line.size()));
        log->Flush();
    } catch (const CFileException&) {
        ShowLogFailure("Failed to write to news log file");
        log->Abort();
        log.reset();
    }
}

void CloseNewsLog(NewsLogRef& log)
{
    if (!log)
        return;
    WriteNewsLog(log, "Log Finished");
    if (!log)
        return;
    try {
        log->Close();
    } catch (const CFileException&) {
        ShowLogFailure("Failed to close news log file");
        log->Abort();
    }
    log.reset();
}
