#pragma once
// The folder watch of shared data files: a change by anybody in the file's folder makes the
// user-interface thread test the file and tell its observer, the data-file item.

#include <atomic>
#include <memory>
#include <string>

#include "platform/FolderNotify.h"

class IFileMonitorObserver
{
public:
    virtual ~IFileMonitorObserver() = default;
    virtual void OnFileChangedOnDisk(bool writable, bool readable) = 0;
};

class CFileMonitor
{
public:
    CFileMonitor();
    virtual ~CFileMonitor();
    CFileMonitor(const CFileMonitor&) = delete;
    CFileMonitor& operator=(const CFileMonitor&) = delete;

    void SetObserver(IFileMonitorObserver* observer) { m_observer = observer; }
    // The watched folder is the path's folder.
    void SetPath(const std::string& fullPath);
    const std::string& GetFolder() const { return m_folder; }
    // Tells the observer the present state, then watches; nothing while watching.
    void Start();
    void Stop();
    bool IsWatching() const { return m_notify.IsRunning(); }
    // On the user-interface thread: tests the file and notifies the observer.
    virtual void CheckAccess();

private:
    std::string m_path;
    std::string m_folder;
    IFileMonitorObserver* m_observer = nullptr;
    CFolderNotify m_notify;
    // Posted checks find the monitor through this; it goes with the monitor.
    std::shared_ptr<CFileMonitor*> m_self;
    std::shared_ptr<std::atomic<bool>> m_checkPosted;
};

// Whether the file at path can now be opened for writing through another handle, others' reads
// and writes allowed (false while any program, this one included, holds it for writing).
bool IsFileWritable(const std::string& path);
