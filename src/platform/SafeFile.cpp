/*
 * Replaces files by writing a temporary one beside the target and renaming it into place. Create
 * or CreateAs opens that file, the caller fills it, and a commit runs Finish to flush and close it
 * before the rename. The ownership flag follows the temporary file through these steps, so that
 * Discard removes it as long as it has not been committed or kept. When a CDeferredFlushes lives
 * on the thread, commits note their paths there instead of flushing, and the outermost one hands
 * them to a background thread that WaitForDeferredFlushes joins.
 */
#include "platform/SafeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40;         // as the kernel's own limit for a path
constexpr int kNameAttempts = 100;
constexpr size_t kMaxNameStem = 200;  // leaves room for the suffix within a 255-byte name

// ".name~" and eight hex digits: hidden, and never a name the program gives its own files.
std::string PrivateTempName(const std::string& target) {
    // The counter makes successive calls differ, and the process id separates forked copies that
    // inherit the same seed. A clash is still possible; Create then tries another name.
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    std::minstd_rand next(seed ^ (counter.fetch_add(1) * 2654435761u) ^ static_cast<unsigned>(getpid()));
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "~%08x", static_cast<unsigned>(next()));
    // The longest name is a dot, 200 bytes of stem and 9 of suffix, 210 in all.
    std::string stem = NameOf(target).substr(0, kMaxNameStem);
    return FolderOf(target) + "." + stem + suffix;
}

// The replaced file's permissions; a new file gets the usual ones.
bool ModeOf(const std::string& target, unsigned& mode) {
    // stat, not lstat: the permissions wanted are those of a file, not of a link to it.
    struct stat st {};
    mode = 0666;
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    mode = st.st_mode & 07777;
    return true;
}

void SetError(CFileException* error, int err, const std::string& path) {
    if (error) *error = CFileException(CFileException::OsErrorToCause(err), err, path);
}

}  // namespace

std::string ResolveFileLinks(const std::string& path) {
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string buffer(PATH_MAX, '\0');
        ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size());
        // A result that fills the buffer may have been cut short, so it is not followed.
        if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return current;
        buffer.resize(static_cast<size_t>(n));
        // A relative link counts from the folder of the link itself: "/a/link" holding "b/c" leads
        // to "/a/b/c".
        current = buffer[0] == '/' ? buffer : FolderOf(current) + buffer;
    }
    return current;
}

bool FlushFolderOf(const std::string& path) {
    std::string folder = FolderOf(path);
    // A bare file name has no folder part and lies in the current folder.
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot flush a folder; the rename itself has been made.
    bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

namespace {

thread_local CDeferredFlushes* t_deferredFlushes = nullptr;

// Flushes a file and its folder; a file that has gone since counts as flushed.
bool FlushFileAndFolder(const std::string& path) {
    bool ok = true;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
        ::close(fd);
    } else if (errno != ENOENT) {
        ok = false;
    }
    // The folder is flushed first in the expression, so that a failure on the file does not skip
    // it.
    return FlushFolderOf(path) && ok;
}

// The background flushes handed on; joined by WaitForDeferredFlushes, or at the program's end.
class CBackgroundFlushes {
public:
    ~CBackgroundFlushes() { (void)Wait(); }
    void Start(std::vector<std::string> paths) {
        std::lock_guard lock(m_mutex);
        // The thread uses this object, which is sound because the destructor joins it. The paths
        // are moved into the thread, as the deferral that gathered them is being destroyed.
        m_threads.emplace_back([this, paths = std::move(paths)] {
            bool ok = true;
            for (const std::string& path : paths) ok = FlushFileAndFolder(path) && ok;
            if (!ok) m_failed = true;
        });
    }
    bool Wait() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            // The threads are taken out under the lock but joined outside it, so that Start on
            // another thread is not held up while the disk works.
            threads.swap(m_threads);
        }
        for (std::thread& thread : threads) thread.join();
        // Reading the failure also clears it, so it is reported to one caller and later waits
        // start afresh.
        return !m_failed.exchange(false);
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_failed{false};
};

CBackgroundFlushes& BackgroundFlushes() {
    static CBackgroundFlushes flushes;
    return flushes;
}

}  // namespace

// Deferrals on a thread form a chain through m_outer, so they must end in the reverse order of
// their making, as local variables do.
CDeferredFlushes::CDeferredFlushes() : m_outer(t_deferredFlushes) { t_deferredFlushes = this; }

CDeferredFlushes::~CDeferredFlushes() {
    t_deferredFlushes = m_outer;
    if (m_outer) {
        // An inner deferral only passes its paths outward; Note drops those the outer one already
        // has, so a file saved several times is flushed once.
        for (const std::string& path : m_paths) m_outer->Note(path);
    } else if (!m_paths.empty()) {
        BackgroundFlushes().Start(std::move(m_paths));
    }
}

CDeferredFlushes* CDeferredFlushes::OfThisThread() { return t_deferredFlushes; }

void CDeferredFlushes::Note(const std::string& path) {
    if (std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end()) m_paths.push_back(path);
}

bool WaitForDeferredFlushes() { return BackgroundFlushes().Wait(); }

// Links are resolved here, so the temporary file is made in the real file's folder; a rename
// cannot cross file systems.
CSafeFile::CSafeFile(const std::string& target) : m_target(ResolveFileLinks(target)) {}

CSafeFile::~CSafeFile() { Discard(); }

bool CSafeFile::Open(const std::string& path, CFileException* error) {
    CFileException failure;
    unsigned mode = m_mode;
    // With a mode set by the caller, ModeOf is not called and mode keeps that value.
    const bool exact = m_modeSet || ModeOf(m_target, mode);
    if (!m_file.CreateNew(path.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite, mode, exact, &failure)) {
        if (error) *error = failure;
        return false;
    }
    m_tempPath = path;
    // Ownership is taken only after CreateNew has made the file, so Discard cannot remove a file
    // that was there before.
    m_owned = true;
    return true;
}

bool CSafeFile::Create(CFileException* error) {
    Discard();
    CFileException failure;
    for (int i = 0; i < kNameAttempts; ++i) {
        if (Open(PrivateTempName(m_target), &failure)) return true;
        // Another name helps only when this one was taken; any other error would come back on each
        // attempt.
        if (failure.m_lOsError != EEXIST) break;
    }
    if (error) *error = failure;
    return false;
}

bool CSafeFile::CreateAs(const std::string& tempPath, CFileException* error) {
    Discard();
    // This first failure is not reported, since a leftover may explain it; the second attempt
    // gives the error that counts.
    if (Open(tempPath, nullptr)) return true;
    struct stat st {};
    // Only a plain file left by an earlier attempt is replaced, never a link or a folder.
    if (lstat(tempPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(tempPath.c_str()) != 0) {
        SetError(error, errno, tempPath);
        return false;
    }
    return Open(tempPath, error);
}

bool CSafeFile::Finish(CFileException* error) {
    // Catches a commit without a successful Create, and a second commit of the same file.
    if (!m_owned) {
        SetError(error, ENOENT, m_tempPath);
        return false;
    }
    // With a deferral on this thread the flushes come after the commit, from its background.
    const bool flushNow = m_durable && !CDeferredFlushes::OfThisThread();
    try {
        if (m_file.IsOpen()) {
            // The data must reach the disk before the rename, or a power loss could leave the
            // target's name on a file with missing contents.
            if (flushNow) m_file.Flush();
            m_file.Close();
        } else if (flushNow) {
            // The caller wrote the file by its path and closed it.
            int fd = ::open(m_tempPath.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) CFileException::ThrowOsError(errno, m_tempPath);
            int rc = fsync(fd);
            // Saved before close, which may change errno.
            int err = errno;
            ::close(fd);
            if (rc != 0 && err != EINVAL) CFileException::ThrowOsError(err, m_tempPath);
        }
    } catch (const CFileException& e) {
        if (error) *error = e;
        return false;
    }
    return true;
}

bool CSafeFile::Commit(CFileException* error) { return CommitAs(m_target, error); }

bool CSafeFile::CommitAs(const std::string& target, CFileException* error) {
    if (!Finish(error)) return false;
    // The rename swaps the file in one step, so a reader finds the old contents or the new. On
    // failure the temporary file is still owned and gets removed.
    if (rename(m_tempPath.c_str(), target.c_str()) != 0) {
        SetError(error, errno, m_tempPath);
        return false;
    }
    m_owned = false;
    // The replacement has happened either way; the flush only makes it survive a power loss.
    if (CDeferredFlushes* deferred = m_durable ? CDeferredFlushes::OfThisThread() : nullptr)
        deferred->Note(target);
    else if (m_durable)
        (void)FlushFolderOf(target);
    return true;
}

bool CSafeFile::Keep(CFileException* error) {
    if (!Finish(error)) return false;
    m_owned = false;
    if (CDeferredFlushes* deferred = m_durable ? CDeferredFlushes::OfThisThread() : nullptr)
        deferred->Note(m_tempPath);
    return true;
}

void CSafeFile::Discard() noexcept {
    m_file.Abort();
    // Runs at the start of Create and again in the destructor; after a commit or Keep the flag is
    // off and nothing is removed.
    if (m_owned) unlink(m_tempPath.c_str());
    m_owned = false;
}

namespace {

bool WriteFileWhole(const std::string& target, const std::string& contents, const unsigned* mode,
                    CFileException* error) {
    CSafeFile file(target);
    if (mode) file.SetMode(*mode);
    if (!file.Create(error)) return false;
    try {
        // Write takes its length as a UINT, so large contents go in blocks of 1 GiB: 2.5 GiB makes
        // three writes. Empty contents make none, and an empty file is committed.
        constexpr size_t kBlock = 1u << 30;
        for (size_t done = 0; done < contents.size(); done += kBlock)
            file.File().Write(contents.data() + done, UINT(std::min(kBlock, contents.size() - done)));
    } catch (const CFileException& e) {
        if (error) *error = e;
        return false;
    }
    return file.Commit(error);
}

} // namespace

bool WriteWholeFile(const std::string& target, const std::string& contents, CFileException* error) {
    return WriteFileWhole(target, contents, nullptr, error);
}

bool WritePrivateFile(const std::string& target, const std::string& contents, CFileException* error) {
    constexpr unsigned kUserOnly = 0600;
    // Giving the mode overrides the one of the file replaced: a target that was 0644 ends as 0600.
    return WriteFileWhole(target, contents, &kUserOnly, error);
}
