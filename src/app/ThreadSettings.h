#pragma once
// The settings a worker reads while the user-interface thread may change theAppSettings (the
// options dialogs write it there): a copy taken on the user-interface thread before the worker
// starts, in force on the worker's thread for the worker's run.

#include <memory>

struct CAppSettings;

// User-interface thread: a copy of theAppSettings as they stand.
std::shared_ptr<const CAppSettings> CopyAppSettings();

// The settings of the calling thread: the copy in force on it, else theAppSettings (the
// user-interface thread and threads that run no such copy).
const CAppSettings& ThreadAppSettings();

// Puts copy in force on the calling thread for the scope's lifetime (null: none).
class CThreadAppSettingsScope
{
public:
    explicit CThreadAppSettingsScope(std::shared_ptr<const CAppSettings> copy);
    ~CThreadAppSettingsScope();
    CThreadAppSettingsScope(const CThreadAppSettingsScope&) = delete;
    CThreadAppSettingsScope& operator=(const CThreadAppSettingsScope&) = delete;

private:
    std::shared_ptr<const CAppSettings> m_copy;
    const CAppSettings* m_previous;
};
