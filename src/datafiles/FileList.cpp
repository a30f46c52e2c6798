#include "datafiles/FileList.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "elements/ElemHost.h"
#include "foundation/AppUtil.h"

CFileList theFileList;

namespace {

constexpr int BelowNormalNice = 5;
constexpr int AboveNormalNice = -5;

std::atomic<int> g_backgroundAutoSave{0};

} // namespace

CFileList::~CFileList()
{
    ASSERT(m_items.empty());
}

void CFileList::Add(CFileData* item)
{
    std::lock_guard<std::mutex> guard(m_contents);
    // An item joins the list once, however often it joins the tree.
    if (std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        m_items.push_back(item);
}

void CFileList::Remove(CFileData* item)
{
    std::lock_guard<std::mutex> guard(m_contents);
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it != m_items.end())
        m_items.erase(it);
}

bool CFileList::Contains(const CFileData* item)
{
    std::lock_guard<std::mutex> guard(m_contents);
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

CFileList::POSITION CFileList::FindByPath(const std::string& path, POSITION after)
{
    if (path.empty())
        return 0;
    std::string full = path;
    MakeAbsolutePath(full);
    std::lock_guard<std::mutex> guard(m_contents);
    for (std::size_t i = after; i < m_items.size(); ++i)
        if (SameDataPath(m_items[i]->GetFullPath(), full))
            return i + 1;
    return 0;
}

CFileData* CFileList::FindLoaded(const std::string& path)
{
    for (POSITION p = FindByPath(path, 0); p != 0; p = FindByPath(path, p)) {
        std::lock_guard<std::mutex> guard(m_contents);
        if (p <= m_items.size() && m_items[p - 1]->IsLoaded())
            return m_items[p - 1];
    }
    return nullptr;
}

CFileList::POSITION CFileList::GetNext(POSITION position, bool loadedOnly)
{
    std::lock_guard<std::mutex> guard(m_contents);
    for (std::size_t i = position; i < m_items.size(); ++i)
        if (!loadedOnly || m_items[i]->IsLoaded())
            return i + 1;
    return 0;
}

CFileData* CFileList::GetFile(POSITION position)
{
    std::lock_guard<std::mutex> guard(m_contents);
    return position != 0 && position <= m_items.size() ? m_items[position - 1] : nullptr;
}

std::vector<CFileData*> CFileList::Snapshot()
{
    std::lock_guard<std::mutex> guard(m_contents);
    return m_items;
}

std::size_t CFileList::GetCount()
{
    std::lock_guard<std::mutex> guard(m_contents);
    return m_items.size();
}

CFileData* FindOpenFile(const std::string& path, bool loadedOnly, const CFileData* except)
{
    std::string full = path;
    MakeAbsolutePath(full);
    for (CFileData* item : theFileList.Snapshot()) {
        // The snapshot may hold an item being destroyed; it leaves the list first.
        if (item == except || !theFileList.Contains(item))
            continue;
        if ((!loadedOnly || item->IsLoaded()) && SameDataPath(item->GetFullPath(), full))
            return item;
    }
    return nullptr;
}

// ---- Saving threads ----

CKVMutex& GetSaveLock()
{
    static CKVMutex lock;
    return lock;
}

ThGenericSaving::ThGenericSaving()
{
    ASSERT(IsMainThread());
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
    if (IsMainThread())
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
