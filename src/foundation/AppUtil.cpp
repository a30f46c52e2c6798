#include "foundation/AppUtil.h"

#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/UtilFiles.h"
#include "foundation/exception_handler.h"
#include "foundation/logfile.h"
#include "platform/File.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <vector>

std::atomic<bool> AssertEnabled{true};
std::atomic<bool> AssertLogEnabled{true};
std::atomic<bool> AssertDialogEnabled{false};
std::atomic<bool> AssertStackEnabled{false};

namespace {

std::timed_mutex& LogMutex()
{
    static auto* m = new std::timed_mutex; // usable by traces written during static clean-up
    return *m;
}

std::mutex g_folderMutex;
std::string& DataFolderText()
{
    static auto* folder = new std::string;
    return *folder;
}

std::atomic<long> g_ignoreAllTime{0};
long Now() { return FoundationHost().clock.Get().Seconds(); }

// Every CR LF becomes LF, then every LF becomes CR LF; a bare CR stays.
void NormaliseLineEnds(std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // the LF that follows becomes CR LF
        if (c == '\n')
            out += '\r';
        out += c;
    }
    text.swap(out);
}

} // namespace

void SetDataFolder(const std::string& folder)
{
    std::string f = folder;
    if (f.empty() || (f.back() != '/' && f.back() != '\\'))
        f += '/';
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        DataFolderText() = f;
    }
    SetCrashLogPath((f + "ASSERT.TXT").c_str());
}

std::string GetDataFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        if (!DataFolderText().empty())
            return DataFolderText();
    }
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return "./";
    std::string f = buf;
    if (f.empty() || f.back() != '/')
        f += '/';
    return f;
}

std::string GetLogFilePath() { return GetDataFolder() + "ASSERT.TXT"; }

long GetIgnoreAllTime() { return g_ignoreAllTime.load(); }
void SetIgnoreAllTime(long seconds) { g_ignoreAllTime.store(seconds); }
void IAssertHost::Abort() { std::abort(); }

void WriteLogText(std::string& text)
{
    // A stuck log must not make the report of its time-out wait for the log again and again.
    static thread_local bool reportingTimeOut = false;
    std::timed_mutex& mutex = LogMutex();
    if (!mutex.try_lock_for(std::chrono::milliseconds(reportingTimeOut ? 0 : 1000))) {
        if (AssertEnabled && !reportingTimeOut) {
            reportingTimeOut = true;
            ReportAssertFailure(nullptr, __FILE__, __LINE__);
            reportingTimeOut = false;
        }
        return;
    }
    try {
        NormaliseLineEnds(text);
        AppendToLogFile(text);
    } catch (...) {
    }
    mutex.unlock();
}

void WriteLogText(const char* text)
{
    std::string copy = text ? text : "";
    WriteLogText(copy);
}

void LogUserAction(const char* text, bool newLine)
{
    if (!text || !*text)
        return;
    std::string line = text;
    if (newLine)
        line += '\n';
    WriteLogText(line);
}

void TraceOut(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0 || n >= 512) {
        if (AssertEnabled)
            ReportAssertFailure(nullptr, __FILE__, __LINE__);
        return;
    }
    std::string text(buffer, static_cast<size_t>(n));
    WriteLogText(text);
}

void ReportAssertFailure(const char* text, const char* file, int line)
{
    if (!file)
        file = "";
    if (AssertLogEnabled)
        TraceOut("%s: %d\n", GetFileNamePart(file).c_str(), line);
    if (!AssertDialogEnabled)
        return;
    long ignoreAll = g_ignoreAllTime.load();
    long now = Now();
    if (ignoreAll != 0 && now - ignoreAll <= 5)
        return;
    g_ignoreAllTime.store(0);

    IAssertHost& host = FoundationHost().assertions.Get();
    std::string message = text ? text : "";
    message += "\nFile: ";
    message += file;
    message += " Line: ";
    message += std::to_string(line);
    int answer = host.AskAssertion(message, AssertStackEnabled);
    if (answer == ASSERT_ID_ABORT) {
        std::time_t t = static_cast<std::time_t>(now);
        CCalDate today;
        today.SetFromTime(t);
        std::string note = "\nKorvane aborted from assertion: ";
        note += today.IsEmpty() ? std::string() : FormatDate(today, false);
        note += ' ';
        note += FormatTimeOfDay(t);
        note += '\n';
        WriteLogText(note);
        host.Abort();
    } else if (answer == ASSERT_ID_IGNORE_ALL) {
        g_ignoreAllTime.store(Now());
    }
}

namespace {

// Permissions of the mapping that holds an address, from /proc/self/maps.
bool QueryMapping(uintptr_t address, size_t size, bool& readable, bool& writable)
{
    readable = writable = false;
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[512];
    bool found = false;
    uintptr_t need = address;
    const uintptr_t end = address + size;
    bool r = true, w = true;
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long lo = 0, hi = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &lo, &hi, perms) != 3)
            continue;
        if (need >= lo && need < hi) {
            r = r && perms[0] == 'r';
            w = w && perms[1] == 'w';
            need = hi;
            if (need >= end) {
                found = true;
                break;
            }
        }
    }
    std::fclose(maps);
    if (found) {
        readable = r;
        writable = w;
    }
    return found;
}

} // namespace

bool CheckValidObjectMemory(const void* object, std::size_t objectSize, bool hasVtable)
{
    const char* failure = nullptr;
    bool readable = false, writable = false;
    uintptr_t address = reinterpret_cast<uintptr_t>(object);
    if (!object)
        failure = "ASSERT_VALID fails with NULL pointer.\n";
    else if (!QueryMapping(address, 4, readable, writable) || !writable)
        failure = "ASSERT_VALID fails with illegal pointer.\n";
    else if (hasVtable) {
        uintptr_t vtable = *static_cast<const uintptr_t*>(object);
        if (!QueryMapping(vtable, 4, readable, writable) || !readable)
            failure = "ASSERT_VALID fails with illegal vtable pointer.\n";
    }
    if (!failure && (!QueryMapping(address, objectSize, readable, writable) || !readable))
        failure = "ASSERT_VALID fails with illegal object pointer.\n";
    if (!failure)
        return true;
    TraceOut("%s", failure);
    TraceCurrentStack();
    return false;
}
