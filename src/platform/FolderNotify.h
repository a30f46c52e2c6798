#pragma once
// Change notification for one folder (not its subfolders), from any program: a thread of its own
// waits on inotify and calls back for every burst of changes.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class CFolderNotify
{
public:
    CFolderNotify() = default;
    ~CFolderNotify() { Stop(); }
    CFolderNotify(const CFolderNotify&) = delete;
    CFolderNotify& operator=(const CFolderNotify&) = delete;

    // Starts the watch; onChange runs on the watch's thread. False when the folder cannot be
    // watched or the thread not started (errno tells why).
    bool Start(const std::string& folder, std::function<void()> onChange);
    // Ends the watch and waits for its thread; nothing without one.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run();

    int m_inotify = -1;
    int m_stop = -1; // an eventfd: readable once the watch is to end
    std::function<void()> m_onChange;
    std::thread m_thread;
};
