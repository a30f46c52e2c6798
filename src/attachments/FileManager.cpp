/*
 * Keeps file managers in step with their folders on disk through Linux inotify, and holds their
 * view settings, archive layout and operation rules. A file manager joins one shared watch list
 * when it gets a folder path or a parent, and leaves it when it loses its parent or is destroyed.
 * Events only mark the manager they belong to; CheckFileManagerChanges reads the waiting events
 * and refreshes at most one marked manager per call. The list holds plain pointers, so a manager
 * has to leave it before it is gone.
 */
#include <sys/inotify.h>
#include <sys/stat.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <new>
#include <set>

#include "attachments/FileLinkData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"

KV_IMPLEMENT_SERIAL(CFileManagerData, CFolderLinkData, 0)

// The program-wide watch list: one inotify instance, one watch per folder of each listed file
// manager's tree. A change marks its file manager; the idle check refreshes the first marked one.
class CFileManagerWatchList
{
public:
    // Even Unwatch of a manager that was never watched builds the list. The inotify descriptor is
    // opened later, by the first Add.
    static CFileManagerWatchList& Get()
    {
        static CFileManagerWatchList list;
        return list;
    }
    ~CFileManagerWatchList()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Fails when the limit is reached, inotify cannot be opened or the root folder itself cannot
    // be watched. Expects a manager that is not listed yet, which WatchFolder ensures by calling
    // Unwatch first.
    bool Add(CFileManagerData* manager)
    {
        if (int(m_managers.size()) >= CFileManagerData::kMaxWatched || !Open())
            return false;
        // The entry goes in before the tree is walked, so that one Remove undoes a registration
        // that failed halfway.
        m_managers.push_back({manager, false});
        if (!WatchTree(manager, manager->GetFolderPath(), 0)) {
            Remove(manager);
            return false;
        }
        manager->m_nWatchIndex = int(m_managers.size()) - 1;
        return true;
    }

    // Also works for a manager that is not listed: nothing is erased and its index becomes -1. The
    // entries behind a removed one move up, so the indexes are written anew: with A, B, C at 0, 1,
    // 2, removing A leaves B at 0 and C at 1.
    void Remove(CFileManagerData* manager)
    {
        for (auto it = m_watches.begin(); it != m_watches.end();) {
            if (it->second.manager == manager) {
                ::inotify_rm_watch(m_fd, it->first);
                // erase hands back the next element; advancing the erased iterator would be
                // invalid.
                it = m_watches.erase(it);
            } else {
                ++it;
            }
        }
        m_managers.erase(std::remove_if(m_managers.begin(), m_managers.end(),
                                        [manager](const Entry& e) { return e.manager == manager; }),
                         m_managers.end());
        manager->m_nWatchIndex = -1;
        for (size_t i = 0; i < m_managers.size(); ++i)
            m_managers[i].manager->m_nWatchIndex = int(i);
    }

    void Check()
    {
        if (m_managers.empty() || m_fd < 0)
            return;
        ReadEvents();
        for (Entry& entry : m_managers) {
            if (!entry.signalled)
                continue;
            CFileManagerData* manager = entry.manager;
            CElementLocker lock(manager);
            // The mark is still set at this point, so a manager that is locked or busy loses
            // nothing by the early return. Marked managers behind it wait as well.
            if (!lock.Lock(0) || manager->GetBusyCount() != 0)
                return; // seen again at the next idle pass
            // Cleared before the refresh, so that events arriving while it runs mark the manager
            // again at a later call.
            entry.signalled = false;
            manager->RefreshWithWaitCursor();
            return;
        }
    }

    int GetCount() const { return int(m_managers.size()); }

private:
    struct Entry {
        CFileManagerData* manager;
        bool signalled;
    };
    struct Watch {
        CFileManagerData* manager;
        std::string folder;
        int depth;
    };
    // The root has depth 0. A folder that appears later goes on from the depth stored for its
    // parent, so the limit counts from the root in both cases.
    static constexpr int kMaxDepth = 32;
    // Names that come, go or move are reported, changed file contents are not. IN_ONLYDIR is no
    // event but a condition: adding the watch fails if the path is not a folder.
    static constexpr uint32_t kMask =
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

    bool Open()
    {
        if (m_fd < 0)
            m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        return m_fd >= 0;
    }

    // Watches the folder and its subfolders (never through a link back up the tree).
    bool WatchTree(CFileManagerData* manager, const std::string& folder, int depth)
    {
        std::set<std::pair<dev_t, ino_t>> seen;
        return WatchFolderTree(manager, folder, depth, seen);
    }

    // Answers for this folder alone: a subfolder that cannot be watched is passed over, so Add
    // fails only over the root. Folders are told apart by device and inode because stat follows
    // links, and one folder can turn up under several paths.
    bool WatchFolderTree(CFileManagerData* manager, const std::string& folder, int depth,
                         std::set<std::pair<dev_t, ino_t>>& seen)
    {
        struct stat st {};
        if (depth > kMaxDepth || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            !seen.insert({st.st_dev, st.st_ino}).second)
            return false;
        const int wd = ::inotify_add_watch(m_fd, folder.c_str(), kMask);
        if (wd < 0)
            return false;
        m_watches[wd] = {manager, folder, depth};
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
                struct stat sub {};
                if (::stat(path.c_str(), &sub) == 0 && S_ISDIR(sub.st_mode))
                    WatchFolderTree(manager, path, depth + 1, seen);
            }
            ::closedir(dir);
        }
        return true;
    }

    void Signal(CFileManagerData* manager)
    {
        for (Entry& entry : m_managers)
            if (entry.manager == manager)
                entry.signalled = true;
    }

    // Reads until the queue is empty. The descriptor is non-blocking, so the last read fails
    // instead of waiting for the next change.
    void ReadEvents()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // event->len is the padded length of the name behind the header, 0 when there is
                // no name. The position moves on before the event is handled, so that a continue
                // below reaches the next event.
                at += ssize_t(sizeof(inotify_event)) + event->len;
                // The kernel dropped events here. Which folders changed is unknown, so the listed
                // managers are all marked.
                if (event->mask & IN_Q_OVERFLOW) {
                    for (Entry& entry : m_managers)
                        entry.signalled = true;
                    continue;
                }
                auto it = m_watches.find(event->wd);
                // Events still queued for a watch that Remove has taken out find no entry here.
                if (it == m_watches.end())
                    continue;
                // The kernel has already ended this watch, for instance because its folder was
                // deleted, so the entry goes without inotify_rm_watch.
                if (event->mask & IN_IGNORED) {
                    m_watches.erase(it);
                    continue;
                }
                const Watch watch = it->second;
                Signal(watch.manager);
                // A new folder has no watch yet. Its whole tree is walked, since a folder moved in
                // can bring subfolders along and a created one can get some before its watch is in
                // place.
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && (event->mask & IN_ISDIR) && event->len > 0) {
                    std::set<std::pair<dev_t, ino_t>> seen;
                    WatchFolderTree(watch.manager, watch.folder + "/" + event->name, watch.depth + 1, seen);
                }
            }
        }
    }

    int m_fd = -1;
    std::vector<Entry> m_managers;
    std::map<int, Watch> m_watches;
};

CFileManagerData::CFileManagerData() { SetStateBits(State::MayBeHotSpot, true); }

// The copy takes over the view, but no place in the watch list; it joins when it gets a parent or
// a path of its own.
CFileManagerData::CFileManagerData(const CFileManagerData& source)
    : CFolderLinkData(source), m_nViewMode(source.m_nViewMode), m_nFolderFlags(source.m_nFolderFlags),
      m_viewState(source.m_viewState)
{
    SetStateBits(State::MayBeHotSpot, true);
}

CFileManagerData::~CFileManagerData() { Unwatch(); }

CElementData* CFileManagerData::Clone() const { return new (std::nothrow) CFileManagerData(*this); }

// Archives up to version 71 hold the base part alone. Later ones add view mode, folder flags, a
// byte count and that many bytes of view state, in the same order for reading and writing.
void CFileManagerData::Serialize(CArchive& ar)
{
    CFolderLinkData::Serialize(ar);
    const bool storing = ar.IsStoring();
    if ((storing ? GetWriteVersion() : GetReadVersion()) <= 71)
        return;
    CBusyScope busy(*this);
    if (storing) {
        ar << m_nViewMode << m_nFolderFlags << int32_t(m_viewState.size());
        if (!m_viewState.empty())
            ar.Write(m_viewState.data(), UINT(m_viewState.size()));
        return;
    }
    int32_t length = 0;
    ar >> m_nViewMode >> m_nFolderFlags >> length;
    m_viewState.clear();
    // Checked before the buffer is sized, so that a damaged count throws instead of asking for up
    // to 2 GB.
    if (length < 0 || uint64_t(length) > ar.GetBytesLeft())
        ar.ThrowArchive(CArchiveException::badIndex);
    if (length > 0) {
        m_viewState.resize(size_t(length));
        if (ar.Read(m_viewState.data(), UINT(length)) != UINT(length))
            ar.ThrowArchive(CArchiveException::endOfFile);
    }
}

int32_t CFileManagerData::GetArchiveSize()
{
    // The 12 bytes are the view mode, the flags and the length, 4 each: a base of 100 and 20 bytes
    // of state give 132. A base of 0 is passed on as 0.
    const int32_t base = CFolderLinkData::GetArchiveSize();
    return base == 0 ? 0 : base + 12 + int32_t(m_viewState.size());
}

void CFileManagerData::SetFolderPath(const std::string& path)
{
    CElementLocker lock(this);
    lock.Lock(-1);
    CFolderLinkData::SetFolderPath(path);
    WatchFolder();
}

void CFileManagerData::SetViewSettings(int32_t viewMode, uint32_t folderFlags)
{
    CElementLocker lock(this);
    lock.Lock(-1);
    if (viewMode == m_nViewMode && folderFlags == m_nFolderFlags)
        return;
    m_nViewMode = viewMode;
    m_nFolderFlags = folderFlags;
    SetChanged(true, false);
}

void CFileManagerData::SetViewState(std::vector<uint8_t> state)
{
    if (state == m_viewState)
        return;
    m_viewState = std::move(state);
    // The length of the state is part of GetArchiveSize. SetViewSettings needs no such step, as
    // its two values have a fixed size.
    ClearSizeCache();
    SetChanged(true, false);
}

// The result of Add is not used: a manager that could not be watched still works, but
// CheckFileManagerChanges will not refresh it.
void CFileManagerData::WatchFolder()
{
    Unwatch();
    if (!m_strFolderPath.empty())
        CFileManagerWatchList::Get().Add(this);
}

void CFileManagerData::Unwatch() { CFileManagerWatchList::Get().Remove(this); }

void CFileManagerData::OnParentChanged()
{
    CFolderLinkData::OnParentChanged();
    if (GetParent())
        WatchFolder();
    else
        Unwatch();
}

bool CFileManagerData::OnSelectorKey(int key)
{
    if (key == 13) {
        FindLinks();
        return true;
    }
    return CFolderLinkData::OnSelectorKey(key);
}

bool CFileManagerData::RefreshWithWaitCursor()
{
    COurWaitCursor wait;
    const bool changed = Refresh(false);
    if (changed)
        ElementsHost().selector.Get().RedrawSelector();
    return changed;
}

// A refusal of the base class stands. Otherwise a MoveCheck with an item is decided here, against
// folder links and for other items, whatever the base class answered; the remaining actions keep
// its answer.
bool CFileManagerData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    bool decided = false;
    const bool allowed = CFolderLinkData::IsOperationAllowed(query, &decided);
    if (decided && !allowed) {
        if (answered)
            *answered = true;
        return false;
    }
    if (query.action == Op::MoveCheck && query.item) {
        if (answered)
            *answered = true;
        return query.item->AsFolderLink() == nullptr;
    }
    if (answered)
        *answered = decided;
    return allowed;
}

void CheckFileManagerChanges() { CFileManagerWatchList::Get().Check(); }
