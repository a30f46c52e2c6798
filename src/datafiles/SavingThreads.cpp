#include "datafiles/SavingThreads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

#include "datafiles/FileError.h"
#include "datafiles/FileSaving.h"
#include "datafiles/FileDataInternal.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "platform/UiBridge.h"

namespace {

constexpr int BelowNormalNice = 5;
constexpr int AboveNormalNice = -5;

std::atomic<int> g_backgroundAutoSave{0};

} // namespace

CKVMutex& GetSaveLock()
{
    static CKVMutex lock;
    return lock;
}

ThGenericSaving::ThGenericSaving()
{
    ASSERT(IsUiThread());
    m_saveMode = GetAutomaticSaveMarker();
}

bool ThGenericSaving::InitInstance()
{
    m_tid = static_cast<int>(syscall(SYS_gettid));
    if (m_saveMode)
        ++g_backgroundAutoSave;
    return ThKvw::InitInstance();
}

int ThGenericSaving::ExitInstance()
{
    if (m_saveMode) {
        ASSERT(g_backgroundAutoSave.load() > 0);
        if (g_backgroundAutoSave.load() > 0)
            --g_backgroundAutoSave;
    }
    return ThKvw::ExitInstance();
}

void ThGenericSaving::SetPriority(int niceValue)
{
    const int tid = m_tid.load();
    if (tid == 0)
        return;
    // Raising above normal needs privileges; without them the thread goes back to normal.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceValue) != 0 && niceValue < 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 0);
}

ThGenericSaving* GetCurrentDataThread()
{
    if (IsUiThread())
        return nullptr;
    auto* thread = dynamic_cast<ThGenericSaving*>(GetThreadContext());
    ASSERT(thread != nullptr);
    return thread;
}

bool IsSavingThreadRunning()
{
    auto lock = LockWorkerList();
    for (ThKvw* worker : GetWorkerList())
        if (dynamic_cast<ThGenericSaving*>(worker) != nullptr)
            return true;
    return false;
}

void TraceActiveSavingThreads()
{
    TraceOut("Active ThGenericSaving threads:\n");
    auto lock = LockWorkerList();
    const long now = static_cast<long>(std::time(nullptr));
    for (ThKvw* worker : GetWorkerList())
        if (auto* saving = dynamic_cast<ThGenericSaving*>(worker))
            TraceOut("  %s - %i sec\n", saving->GetThreadClassName().c_str(), int(now - saving->GetStartTime()));
}

bool RaiseSavingPriority(CElementData* element)
{
    if (element == nullptr || !element->HasState(State::HoldsLockSlot))
        return false;
    auto lock = LockWorkerList();
    for (ThKvw* worker : GetWorkerList())
        if (auto* saving = dynamic_cast<ThGenericSaving*>(worker))
            saving->SetPriority(AboveNormalNice);
    return true;
}

bool IsBackgroundAutoSaveRunning()
{
    return g_backgroundAutoSave.load() > 0;
}

ThSaveFile::ThSaveFile(CElementData* scope, bool wholeScope) : m_scope(scope), m_wholeScope(wholeScope) {}

int ThSaveFile::Run()
{
    LockWithDiagnostics(GetSaveLock(), INFINITE_WAIT);
    {
        CProgressCloser closer(this);
        SetPriority(BelowNormalNice);
        AddStatusPane(true);
        ASSERT(m_scope != nullptr);
        try {
            if (m_scope != nullptr)
                m_resultCode = ISyncSaveAll(m_scope, GetSaveMode(), m_wholeScope, false) ? 0 : (FE_GENERIC | FE_WRITING);
        } catch (const std::exception& e) {
            TraceOut("ThSaveFile: %s\n", e.what());
            m_resultCode = FE_GENERIC | FE_WRITING;
        }
    }
    GetSaveLock().Unlock();
    return m_resultCode.load();
}
