/*
 * Wraps POSIX descriptors and a memory buffer behind one virtual file interface, and adds helpers
 * for paths, whole-file reads and file tags. Open and CreateNew go through BeginOpen, store the
 * descriptor, then take share locks; a failure on the way ends in FailOpen, which releases what
 * was stored. CFile's I/O methods need an open descriptor and turn errno into a CFileException
 * cause. CMemFile overrides them and works on its own malloc'd buffer or on a borrowed view, never
 * both at once.
 */
#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Indexed by CFileException::Cause, so the order must follow that enum; the last entry, 14,
// belongs to endOfFile.
const char* const kFileCauseNames[] = {
    "none",          "generic",         "file not found",   "bad path",   "too many open files",
    "access denied", "invalid file",    "remove current dir", "directory full", "bad seek",
    "hard I/O error", "sharing violation", "lock violation", "disk full", "end of file",
};

// Share state is kept as read locks on four bytes far beyond any real data.
constexpr off_t kShareBase = static_cast<off_t>(LLONG_MAX - 64);
// An opener that reads holds accessRead, one that forbids others to write holds denyWrite, and so
// on, so that accesses can be tested against denials.
enum ShareByte { accessRead = 0, accessWrite = 1, denyRead = 2, denyWrite = 3 };

// Probes with a write lock, which clashes with a read lock held through any other open file
// description, even one in this process, but not with those of fd's own. Nothing is acquired. A
// failed call sets unsupported and reports no holder.
bool LockHeldByOthers(int fd, int byte, bool& unsupported) {
    // The braces also zero l_pid, which the F_OFD commands require.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareBase + byte;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) {
        unsupported = true;
        return false;
    }
    return fl.l_type != F_UNLCK;
}

// Read locks let several openers hold the same byte, for example two readers both on accessRead.
// They need a descriptor open for reading.
bool SetShareLock(int fd, int byte) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareBase + byte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void ThrowIfClosed(int fd, const std::string& name) {
    if (fd < 0) throw CFileException(CFileException::invalidFile, EBADF, name);
}

}  // namespace

const char* CFileException::what() const noexcept {
    // The cause is a plain int, so a value outside the table gets the fallback text instead of
    // indexing past the end.
    if (m_cause >= 0 && m_cause <= endOfFile) return kFileCauseNames[m_cause];
    return "file error";
}

// Many errors share one cause. EEXIST becomes accessDenied, which is how Rename reports a name
// already taken. EAGAIN means a share conflict here; LockRange turns it into lockViolation itself
// before it falls back to this mapping.
int CFileException::OsErrorToCause(int err) {
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return removeCurrentDir;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EAGAIN: return sharingViolation;
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return generic;
    }
}

void CFileException::ThrowOsError(int err, const std::string& fileName) {
    throw CFileException(OsErrorToCause(err), err, fileName);
}

// During construction the virtual call reaches CFile::Open, not an override. The destructor does
// not run after this throw, but Open has released its descriptors by then.
CFile::CFile(const char* path, UINT flags) {
    CFileException error;
    if (!Open(path, flags, &error)) throw error;
}

// Close can throw, so destruction takes the silent path and an error from closing goes unreported.
CFile::~CFile() { ReleaseHandles(); }

// Closing also gives up the share locks, which belong to the open file description. Resetting both
// fields to -1 makes a second call harmless.
void CFile::ReleaseHandles() noexcept {
    if (m_lockFd >= 0) ::close(m_lockFd);
    if (m_hFile >= 0) ::close(m_hFile);
    m_lockFd = -1;
    m_hFile = -1;
}

// The error number comes in by value, so the closes here cannot disturb it. Returning false lets
// callers pass the result straight on.
bool CFile::FailOpen(const char* path, int cause, int err, CFileException* error) {
    ReleaseHandles();
    if (error) *error = CFileException(cause, err, path ? path : "");
    return false;
}

bool CFile::BeginOpen(const char* path, CFileException* error) {
    if (m_hFile >= 0) return FailOpen(path, CFileException::generic, EBUSY, error);
    if (!path || !*path) return FailOpen(path, CFileException::badPath, ENOENT, error);
    m_strFileName = path;
    return true;
}

bool CFile::Open(const char* path, UINT flags, CFileException* error) {
    auto fail = [&](int cause, int err) { return FailOpen(path, cause, err, error); };
    if (!BeginOpen(path, error)) return false;

    int oflags = O_CLOEXEC;
    // The value 3 also lands in default; AcquireShareLocks likewise counts it as reading and
    // writing.
    switch (flags & 3) {
    case modeRead: oflags |= O_RDONLY; break;
    case modeWrite: oflags |= O_WRONLY; break;
    default: oflags |= O_RDWR; break;
    }
    // Without O_EXCL an existing file is opened as it is; CreateNew is the variant that refuses
    // one.
    if (flags & modeCreate) oflags |= O_CREAT;
    int fd = ::open(path, oflags, 0666);
    if (fd < 0) {
        int err = errno;
        return fail(CFileException::OsErrorToCause(err), err);
    }
    // Stored before the remaining checks, so that FailOpen closes it when one of them fails.
    m_hFile = fd;
    struct stat st {};
    // A read-only open of a directory succeeds, so it has to be refused here.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return fail(CFileException::accessDenied, EISDIR);

    int err = 0;
    if (!AcquireShareLocks(flags, err)) return fail(CFileException::sharingViolation, err);
    // Truncate only once the share locks are ours, never under another opener's feet.
    if ((flags & modeCreate) && !(flags & modeNoTruncate) && ftruncate(fd, 0) != 0) {
        err = errno;
        return fail(CFileException::OsErrorToCause(err), err);
    }
    return true;
}

bool CFile::CreateNew(const char* path, UINT flags, unsigned mode, bool exactMode, CFileException* error) {
    auto fail = [&](int cause, int err) { return FailOpen(path, cause, err, error); };
    if (!BeginOpen(path, error)) return false;
    // O_EXCL makes the existence check and the creation one step; a taken name gives EEXIST,
    // reported as accessDenied. With a umask of 022, mode 0666 becomes 0644 at this point.
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777);
    if (fd < 0) {
        int err = errno;
        return fail(CFileException::OsErrorToCause(err), err);
    }
    m_hFile = fd;
    // The creation mode went through the umask.
    if (exactMode && fchmod(fd, mode & 07777) != 0) {
        // Saved first, because unlink may overwrite errno.
        int err = errno;
        ::unlink(path);
        return fail(CFileException::OsErrorToCause(err), err);
    }
    int err = 0;
    // The descriptor is open both ways whatever access flags names, so the two access bits are
    // replaced and just the share bits of flags count.
    if (!AcquireShareLocks((flags & ~3u) | modeReadWrite, err)) {
        ::unlink(path);
        return fail(CFileException::sharingViolation, err);
    }
    return true;
}

// Answers false only for a real conflict, with err set to EAGAIN; where locking is not possible
// the open goes ahead without it. Example: A opened with modeRead and shareDenyWrite, so it holds
// accessRead and denyWrite. B asking for modeReadWrite finds denyWrite held and is refused; B
// asking for modeRead and shareDenyNone tests denyRead alone and gets in.
bool CFile::AcquireShareLocks(UINT flags, int& err) {
    const UINT access = flags & 3;
    int lockFd = m_hFile;
    if (access == modeWrite) {
        // Read locks need a readable descriptor.
        m_lockFd = ::open(m_strFileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_lockFd < 0) return true;  // no way to take part in share locking
        lockFd = m_lockFd;
    }
    const bool reads = access != modeWrite, writes = access != modeRead;
    bool denyR = false, denyW = false;
    // shareCompat (0) and shareExclusive (0x10) both reach default and deny reading as well as
    // writing.
    switch (flags & 0x70) {
    case shareDenyNone: break;
    case shareDenyWrite: denyW = true; break;
    case shareDenyRead: denyR = true; break;
    default: denyR = denyW = true; break;
    }

    // Testing and setting are separate calls, so an exclusive flock keeps other openers out in
    // between. Without it two of them could each see no conflict and both succeed.
    if (flock(lockFd, LOCK_EX) != 0) return true;  // locks unsupported here
    bool unsupported = false, conflict = false;
    // Checked both ways: the access wanted here against denials of others, then the denials wanted
    // here against access others already have.
    conflict = (reads && LockHeldByOthers(lockFd, denyRead, unsupported)) ||
               (writes && LockHeldByOthers(lockFd, denyWrite, unsupported)) ||
               (denyR && LockHeldByOthers(lockFd, accessRead, unsupported)) ||
               (denyW && LockHeldByOthers(lockFd, accessWrite, unsupported));
    if (!conflict && !unsupported) {
        if (reads) SetShareLock(lockFd, accessRead);
        if (writes) SetShareLock(lockFd, accessWrite);
        if (denyR) SetShareLock(lockFd, denyRead);
        if (denyW) SetShareLock(lockFd, denyWrite);
    }
    // Only the guard ends here; the byte locks last until their descriptor is closed.
    flock(lockFd, LOCK_UN);
    if (conflict) err = EAGAIN;
    return !conflict;
}

UINT CFile::Read(void* buffer, UINT count) {
    ThrowIfClosed(m_hFile, m_strFileName);
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    // One read may deliver less than asked before the end of the file, so it repeats until count
    // is reached or read answers 0. An error after some bytes throws, and the caller then gets no
    // count.
    while (done < count) {
        ssize_t n = ::read(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    ThrowIfClosed(m_hFile, m_strFileName);
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::write(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        // A zero result would leave done unchanged and repeat the loop forever, so it is treated
        // as a full disk.
        if (n == 0) throw CFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    ThrowIfClosed(m_hFile, m_strFileName);
    // Any value other than begin or current seeks from the end.
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (pos < 0) throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
    ThrowIfClosed(m_hFile, m_strFileName);
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0) throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
    ThrowIfClosed(m_hFile, m_strFileName);
    struct stat st {};
    if (fstat(m_hFile, &st) != 0) CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
}

// The file position stays where it is, even past a shortened end; CMemFile::SetLength pulls it
// back instead.
void CFile::SetLength(ULONGLONG length) {
    ThrowIfClosed(m_hFile, m_strFileName);
    // A larger value would turn negative as off_t.
    if (length > static_cast<ULONGLONG>(LLONG_MAX)) throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    if (ftruncate(m_hFile, static_cast<off_t>(length)) != 0) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Flush() {
    ThrowIfClosed(m_hFile, m_strFileName);
    // fsync answers EINVAL for things that cannot be synced, such as a pipe; that is not a failed
    // flush.
    if (fsync(m_hFile) != 0 && errno != EINVAL) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Close() {
    if (m_hFile < 0) return;
    if (m_lockFd >= 0) ::close(m_lockFd);
    m_lockFd = -1;
    int rc = ::close(m_hFile);
    // Taken at once, and the field is cleared before a possible throw, so a failed Close still
    // leaves the object closed and the destructor does not close the same number again.
    int err = errno;
    m_hFile = -1;
    // On Linux an interrupted close has already freed the descriptor, so EINTR counts as done.
    if (rc != 0 && err != EINTR) CFileException::ThrowOsError(err, m_strFileName);
}

void CFile::Abort() { ReleaseHandles(); }

void CFile::LockRange(ULONGLONG position, ULONGLONG count) {
    ThrowIfClosed(m_hFile, m_strFileName);
    struct flock fl {};
    int acc = fcntl(m_hFile, F_GETFL) & O_ACCMODE;
    // A write lock needs a writable descriptor, so a read-only file takes a shared lock: two such
    // files may hold the same range, while a writer's lock on it is refused.
    fl.l_type = acc == O_RDONLY ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(position);
    fl.l_len = static_cast<off_t>(count);
    if (fcntl(m_hFile, F_OFD_SETLK, &fl) != 0) {
        int err = errno;
        throw CFileException(err == EAGAIN || err == EACCES ? CFileException::lockViolation
                                                            : CFileException::OsErrorToCause(err),
                             err, m_strFileName);
    }
}

void CFile::UnlockRange(ULONGLONG position, ULONGLONG count) {
    ThrowIfClosed(m_hFile, m_strFileName);
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(position);
    fl.l_len = static_cast<off_t>(count);
    if (fcntl(m_hFile, F_OFD_SETLK, &fl) != 0) throw CFileException(CFileException::lockViolation, errno, m_strFileName);
}

std::string CFile::GetFileName() const {
    size_t slash = m_strFileName.find_last_of('/');
    // "/a/b.txt" gives "b.txt"; a path ending in "/" gives an empty name.
    return slash == std::string::npos ? m_strFileName : m_strFileName.substr(slash + 1);
}

void CFile::Rename(const char* oldName, const char* newName) {
    if (renameat2(AT_FDCWD, oldName, AT_FDCWD, newName, RENAME_NOREPLACE) == 0) return;
    int err = errno;
    // Either error can mean that the kernel or the file system does not know the RENAME_NOREPLACE
    // flag.
    if (err == EINVAL || err == ENOSYS) {
        // File systems without no-replace renames: a hard link refuses an existing name as well.
        if (link(oldName, newName) == 0) {
            unlink(oldName);
            return;
        }
        err = errno;
        // Hard links are not available for this file either, so the existence of the new name is
        // checked by hand before a plain rename. lstat makes a dangling symbolic link count as
        // existing too.
        if (err == EPERM || err == ENOTSUP) {
            struct stat st {};
            if (lstat(newName, &st) == 0) {
                err = EEXIST;
            } else if (rename(oldName, newName) == 0) {
                return;
            } else {
                err = errno;
            }
        }
    }
    CFileException::ThrowOsError(err, oldName);
}

void CFile::Replace(const char* source, const char* target) {
    if (rename(source, target) != 0) CFileException::ThrowOsError(errno, source);
}

void CFile::Remove(const char* fileName) {
    if (unlink(fileName) != 0) CFileException::ThrowOsError(errno, fileName);
}

bool CFile::TryRename(const std::string& oldName, const std::string& newName) noexcept {
    try {
        Rename(oldName.c_str(), newName.c_str());
        return true;
    } catch (const CFileException& e) {
        // Restored from the exception, since building and unwinding it may have changed errno.
        errno = e.m_lOsError;
        return false;
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

bool CFile::TryReplace(const std::string& source, const std::string& target) noexcept {
    return rename(source.c_str(), target.c_str()) == 0;
}

bool CFile::TryRemove(const std::string& fileName) noexcept { return unlink(fileName.c_str()) == 0; }

bool CFile::TryLink(const std::string& existing, const std::string& newName) noexcept {
    return link(existing.c_str(), newName.c_str()) == 0;
}

bool CFile::TryExchange(const std::string& first, const std::string& second) noexcept {
    return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
}

// Reserve divides by the growth step, so 0 is replaced by 1024.
CMemFile::CMemFile(UINT growBytes) : m_growBytes(growBytes ? growBytes : 1024) {}

CMemFile::CMemFile(const BYTE* data, size_t size) : m_growBytes(1024) { Attach(data, size); }

CMemFile::~CMemFile() { FreeBuffer(); }

// Leaves m_size and m_position alone; Attach and Close set them right after calling it.
void CMemFile::FreeBuffer() noexcept {
    std::free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
}

// A memory file has no path to open, so this refuses every call and leaves the contents untouched.
bool CMemFile::Open(const char* path, UINT, CFileException* error) {
    if (error) *error = CFileException(CFileException::generic, 0, path ? path : "");
    return false;
}

// Null data leaves no view, so the file is then empty and writable rather than read-only.
void CMemFile::Attach(const BYTE* data, size_t size) {
    FreeBuffer();
    m_view = data;
    m_size = data ? size : 0;
    m_position = 0;
}

std::vector<BYTE> CMemFile::Detach() {
    const BYTE* data = GetData();
    std::vector<BYTE> out(data, data + m_size);
    Close();
    return out;
}

UINT CMemFile::Read(void* buffer, UINT count) {
    // Seek may have moved past the end; without this check the unsigned subtraction below would
    // wrap to a huge count.
    if (m_position >= m_size) return 0;
    size_t n = std::min<size_t>(count, m_size - m_position);
    std::memcpy(buffer, GetData() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

// At least doubles the capacity, then rounds up to a multiple of the growth step, so many small
// writes cause few reallocations. With a step of 1024, a first request for 10 bytes gives 1024;
// from there 1500 gives 2048 and 3000 gives 3072.
void CMemFile::Reserve(size_t size) {
    if (size <= m_capacity) return;
    size_t grown = std::max(size, m_capacity * 2);
    grown = (grown + m_growBytes - 1) / m_growBytes * m_growBytes;
    void* p = std::realloc(m_buffer, grown);
    // A failed realloc keeps the old block, and m_buffer still points at it, so the contents
    // survive the throw.
    if (!p) throw CFileException(CFileException::diskFull, ENOMEM);
    m_buffer = static_cast<BYTE*>(p);
    m_capacity = grown;
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (m_view) throw CFileException(CFileException::accessDenied, EROFS);
    // Must come before the growth below: an empty write past the end does not lengthen the file.
    if (count == 0) return;
    size_t end = m_position + count;
    Reserve(end);
    // Fills the gap a seek past the end left. With size 10 and position 20, writing 5 bytes zeroes
    // bytes 10 to 19 and makes the size 25.
    if (m_position > m_size) std::memset(m_buffer + m_size, 0, m_position - m_size);
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position = end;
    m_size = std::max(m_size, end);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_position) : static_cast<LONGLONG>(m_size);
    LONGLONG pos = base + offset;
    if (pos < 0) throw CFileException(CFileException::badSeek, EINVAL);
    // May lie beyond the size; the file grows only when something is written there.
    m_position = static_cast<size_t>(pos);
    return static_cast<ULONGLONG>(pos);
}

void CMemFile::SetLength(ULONGLONG length) {
    if (m_view) throw CFileException(CFileException::accessDenied, EROFS);
    size_t newSize = static_cast<size_t>(length);
    Reserve(newSize);
    // The buffer may still hold bytes from before an earlier shrink, which keeps its capacity, so
    // the regained part is zeroed.
    if (newSize > m_size) std::memset(m_buffer + m_size, 0, newSize - m_size);
    m_size = newSize;
    if (m_position > m_size) m_position = m_size;
}

// Also drops a view, after which the object is an empty writable file that can be used again.
void CMemFile::Close() {
    FreeBuffer();
    m_view = nullptr;
    m_size = m_position = 0;
}

namespace {

// Takes over fd and closes it on every outcome. After an error, out keeps the bytes read so far.
int ReadOpenFile(int fd, std::string& out, std::size_t maxBytes)
{
    char buffer[65536];
    int error = 0;
    while (out.size() < maxBytes) {
        // Capped so that out never exceeds maxBytes: with a limit of 100000 the first read asks
        // for 65536 bytes, and after a full one the next asks for 34464.
        ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - out.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return error;
}

} // namespace

void HintFileWillBeRead(const std::string& path)
{
    // O_NONBLOCK keeps a named pipe from holding up the open, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
}

// A longer file is cut off at maxBytes and still gives 0; ReadRegularFile is the one that reports
// EFBIG.
int ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    return ReadOpenFile(fd, out, maxBytes);
}

int ReadRegularFile(const std::string& path, std::string& out, std::size_t maxBytes, bool followLinks)
{
    out.clear();
    // Non-blocking, so that a named pipe does not hold the open; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) return errno;
    struct stat st {};
    // Exactly maxBytes is accepted. The size is a snapshot: if the file grows afterwards,
    // ReadOpenFile still stops at the limit.
    int error = fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL
                                          : static_cast<std::uint64_t>(st.st_size) > maxBytes ? EFBIG : 0;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    return ReadOpenFile(fd, out, maxBytes);
}

bool IsFolderNotLink(const std::string& folder)
{
    // lstat on a path with a final "/" would follow a symbolic link, so slashes are stripped:
    // "/a//" becomes "/a", while "/" itself stays.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFileNotLink(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Linux lets ordinary programs set attributes under the "user." prefix. SetFileTag and HasFileTag
// must use the same name, and changing it would orphan tags already on disk.
constexpr char kTagAttribute[] = "user.korvane.written-as";

// Tags of files on file systems without extended attributes, by device and file number.
std::mutex g_tagLock;
// Guarded by g_tagLock. Keyed by file rather than path, so a note survives a rename.
std::map<std::pair<dev_t, ino_t>, std::string> g_tags;

} // namespace

bool SetFileTag(const std::string& path, const std::string& tag)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const bool attribute = lsetxattr(path.c_str(), kTagAttribute, tag.data(), tag.size(), 0) == 0;
    std::lock_guard<std::mutex> lock(g_tagLock);
    // A stored attribute makes an older note for the same file obsolete, so it is removed.
    if (attribute)
        g_tags.erase({st.st_dev, st.st_ino});
    else
        g_tags[{st.st_dev, st.st_ino}] = tag;
    return true;
}

bool HasFileTag(const std::string& path, const std::string& tag)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // One byte longer than the tag, so a longer stored value cannot pass as equal: for "abc" a
    // stored "abcd" returns 4 bytes and fails the comparison.
    std::string value(tag.size() + 1, '\0');
    const ssize_t n = lgetxattr(path.c_str(), kTagAttribute, value.data(), value.size());
    // A readable attribute decides alone; the notes are consulted only when it could not be read.
    if (n >= 0) return value.compare(0, size_t(n), tag) == 0 && size_t(n) == tag.size();
    std::lock_guard<std::mutex> lock(g_tagLock);
    const auto found = g_tags.find({st.st_dev, st.st_ino});
    return found != g_tags.end() && found->second == tag;
}

// Keeps the slash, so FolderOf and NameOf joined give the path back: "/a/b" splits into "/a/" and
// "b".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // At least one character is kept: "/a/b" gives "/a", and "/b", with its slash at 0, gives "/"
    // instead of an empty string.
    return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
}

std::string ParentFolderOrRoot(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("/") : path.substr(0, std::max<size_t>(slash, 1));
}
