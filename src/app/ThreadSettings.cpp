#include "app/ThreadSettings.h"

#include "app/AppSettings.h"

namespace {

// The copy in force on this thread, or null.
thread_local const CAppSettings* t_settings = nullptr;

} // namespace

std::shared_ptr<const CAppSettings> CopyAppSettings() { return std::make_shared<const CAppSettings>(theAppSettings); }

const CAppSettings& ThreadAppSettings() { return t_settings ? *t_settings : theAppSettings; }

CThreadAppSettingsScope::CThreadAppSettingsScope(std::shared_ptr<const CAppSettings> copy)
    : m_copy(std::move(copy)), m_previous(t_settings)
{
    if (m_copy)
        t_settings = m_copy.get();
}

CThreadAppSettingsScope::~CThreadAppSettingsScope() { t_settings = m_previous; }
