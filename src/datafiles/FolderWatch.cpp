/*
 * Turns change notices of a folder into access checks of one file and reports the result to an
 * observer. A notice only posts work to the user-interface thread, where CheckAccess does the
 * testing. SetPath must come before Start, which does nothing without a folder.
 */
#include "datafiles/FolderWatch.h"

#include <unistd.h>

#include <cerrno>

#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "platform/UiBridge.h"

CFileMonitor::CFileMonitor()
    : m_self(std::make_shared<CFileMonitor*>(this)), m_checkPosted(std::make_shared<std::atomic<bool>>(false))
{
}

CFileMonitor::~CFileMonitor()
{
    Stop();
    *m_self = nullptr;
}

void CFileMonitor::SetPath(const std::string& fullPath)
{
    m_path = fullPath;
    m_folder = GetFolderPart(fullPath);
}

void CFileMonitor::Start()
{
    if (IsWatching())
        return;
    ASSERT(!m_folder.empty());
    if (m_folder.empty())
        return;
    // The callbacks hold only a weak reference, so a check still posted when the monitor is
    // destroyed finds nothing to call.
    std::weak_ptr<CFileMonitor*> self = m_self;
    auto posted = m_checkPosted;
    // A burst of changes waits for one check.
    auto onChange = [self, posted] {
        if (posted->exchange(true))
            return;
        PostToUiThread([self, posted] {
            // Cleared before the check, so that a change arriving during it posts another one.
            posted->store(false);
            if (auto monitor = self.lock(); monitor && *monitor)
                (*monitor)->CheckAccess();
        });
    };
    // The observer learns the present state first, on the thread it lives on.
    if (IsUiThread())
        CheckAccess();
    else
        onChange();
    if (!m_notify.Start(m_folder, onChange))
        TraceOut("\nCFileMonitor THREAD WAS NOT CREATED error code=%ld", long(errno));
}

void CFileMonitor::Stop() { m_notify.Stop(); }

void CFileMonitor::CheckAccess()
{
    if (!m_observer)
        return;
    const bool readable = ::access(m_path.c_str(), R_OK) == 0;
    // Permission alone is not enough: the file must also open for writing at this moment.
    const bool writable = ::access(m_path.c_str(), W_OK) == 0 && IsFileWritable(m_path);
    m_observer->OnFileChangedOnDisk(writable, readable);
}

bool IsFileWritable(const std::string& path)
{
    CFile probe;
    CFileException error;
    if (!probe.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone, &error))
        return false;
    probe.Abort();
    return true;
}
