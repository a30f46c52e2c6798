/*
 * Guards one shared path with a mutex and opens and closes the file around each message, so no
 * handle stays open between calls.
 */
#include "sync/SyncLog.h"

#include <cstdio>
#include <mutex>

#include "foundation/AppUtil.h"
#include "platform/SafeFile.h"

namespace {
std::mutex g_logMutex;
std::string g_logPath;
} // namespace

std::string GetSyncLogPath()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logPath.empty()) g_logPath = GetDataFolder() + "sync.log";
    return g_logPath;
}

void SetSyncLogPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logPath = path;
}

bool ResetSyncLog()
{
    const std::string path = GetSyncLogPath();
    return WriteWholeFile(path, "");
}

void AppendToSyncLog(const std::string& text)
{
    const std::string path = GetSyncLogPath();
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return;
    std::fseek(file, 0, SEEK_END);
    std::string out;
    if (std::ftell(file) > 0) out = "\r\n";
    for (char c : text) {
        // A bare LF gains a CR, while an LF right after a CR stays single: "a\nb" is written as a,
        // CR, LF, b.
        if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
        out += c;
    }
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}
