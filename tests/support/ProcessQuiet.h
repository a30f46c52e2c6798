#pragma once
// Whether a process, the X server and the window manager have followed the input sent to them: all
// asleep for a few samples in a row. Read from /proc, so that a test waits as long as the work
// takes and no longer.
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

// Whether the thread (a /proc/<pid>/task/<tid> folder) runs or waits to run.
inline bool ThreadBusy(const std::filesystem::path& task)
{
    std::ifstream file(task / "stat");
    std::string stat;
    try {
        std::getline(file, stat);
    } catch (const std::ios_base::failure&) {
        return false; // the thread ended while its file was read (the read fails with ESRCH)
    }
    const std::string::size_type end = stat.rfind(')'); // the name may hold spaces
    return end != std::string::npos && end + 2 < stat.size() && (stat[end + 2] == 'R' || stat[end + 2] == 'D');
}

// Whether a thread of the process runs or waits to run; only the thread tid when given; nullopt
// once the process is gone.
inline std::optional<bool> ProcessBusy(pid_t pid, pid_t tid = 0)
{
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    if (tid > 0)
        return std::filesystem::exists(tasks / std::to_string(tid), error)
                   ? std::optional<bool>(ThreadBusy(tasks / std::to_string(tid)))
                   : std::nullopt;
    bool busy = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error))
        busy = ThreadBusy(task.path()) || busy;
    if (error)
        return std::nullopt;
    return busy;
}

// The X server of $DISPLAY, from its lock file; 0 when unknown.
inline pid_t DisplayServerPid()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] != ':')
        return 0;
    std::ifstream lock("/tmp/.X" + std::string(display + 1, std::strcspn(display + 1, ".")) + "-lock");
    long pid = 0;
    return lock >> pid ? pid_t(pid) : 0;
}

// The window manager of $DISPLAY (a process named openbox with that display); 0 when none.
inline pid_t WindowManagerPid()
{
    const char* display = std::getenv("DISPLAY");
    if (!display)
        return 0;
    const std::string wanted = std::string("DISPLAY=") + display;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string command;
        std::getline(std::ifstream(entry.path() / "comm"), command);
        if (command != "openbox")
            continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(environ, variable, '\0');)
            if (variable == wanted)
                return pid_t(std::stol(name));
    }
    return 0;
}

// Samples every 20 ms until busy(), the X server and the window manager have answered "asleep"
// five times in a row; false when that did not happen within the limit or busy() answers nullopt
// (gone).
inline bool WaitUntilQuiet(const std::function<std::optional<bool>()>& busy, std::chrono::milliseconds limit)
{
    const pid_t server = DisplayServerPid();
    static const pid_t manager = WindowManagerPid(); // one display a test program
    const auto end = std::chrono::steady_clock::now() + limit;
    int quietSamples = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::optional<bool> working = busy();
        if (!working)
            return false;
        const bool serverBusy = (server > 0 && ProcessBusy(server).value_or(false)) ||
                                (manager > 0 && ProcessBusy(manager).value_or(false));
        quietSamples = *working || serverBusy ? 0 : quietSamples + 1;
        if (quietSamples >= 5)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
