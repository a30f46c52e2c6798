// Files, memory files and the framework exceptions they throw.
#pragma once

#include "platform/Types.h"

#include <exception>
#include <string>
#include <vector>

// Base of the framework exceptions; catch this to catch every file or archive failure.
class CException : public std::exception {
public:
    const char* what() const noexcept override { return "framework exception"; }
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException() = default;
    CFileException(int cause, int osError = 0, std::string fileName = {})
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    const char* what() const noexcept override;

    static int OsErrorToCause(int err);
    [[noreturn]] static void ThrowOsError(int err, const std::string& fileName = {});

    int m_cause = none;
    int m_lOsError = 0;  // errno, 0 when the failure has no OS error
    std::string m_strFileName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,     // as exclusive
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws CFileException.
    CFile(const char* path, UINT flags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();  // closes without throwing

    // Share modes other than shareDenyNone are enforced between all openers (also within one
    // process) through open-file-description locks.
    virtual bool Open(const char* path, UINT flags, CFileException* error = nullptr);
    // Creates a file that must not exist yet (never follows a link), open for reading and
    // writing with the share mode of flags. Its permissions are mode, through the umask unless
    // exactMode.
    bool CreateNew(const char* path, UINT flags, unsigned mode, bool exactMode, CFileException* error = nullptr);

    // Answers the bytes read; fewer than asked only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes everything or throws (diskFull, accessDenied ...).
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    virtual void Close();  // throws when closing fails
    virtual void Abort();  // closes, never throws

    // Byte-range locks (exclusive, not waiting); a held range gives lockViolation.
    virtual void LockRange(ULONGLONG position, ULONGLONG count);
    virtual void UnlockRange(ULONGLONG position, ULONGLONG count);

    virtual bool IsOpen() const { return m_hFile >= 0; }
    const std::string& GetFilePath() const { return m_strFileName; }
    std::string GetFileName() const;
    int GetHandle() const { return m_hFile; }

    // Fails with accessDenied when the new name exists already.
    static void Rename(const char* oldName, const char* newName);
    // Atomically puts source in place of target, replacing an existing target.
    static void Replace(const char* source, const char* target);
    static void Remove(const char* fileName);

    // The same without exceptions: true on success, errno set otherwise.
    [[nodiscard]] static bool TryRename(const std::string& oldName, const std::string& newName) noexcept;
    [[nodiscard]] static bool TryReplace(const std::string& source, const std::string& target) noexcept;
    [[nodiscard]] static bool TryRemove(const std::string& fileName) noexcept;
    // A second name for an existing file; fails when newName exists.
    [[nodiscard]] static bool TryLink(const std::string& existing, const std::string& newName) noexcept;
    // Swaps the two names in one step; false where the file system cannot (errno set).
    [[nodiscard]] static bool TryExchange(const std::string& first, const std::string& second) noexcept;

protected:
    int m_hFile = -1;
    int m_lockFd = -1;  // descriptor holding the share locks when it is not m_hFile
    std::string m_strFileName;

private:
    // The checks and the name that Open and CreateNew share; false, with the error set, to fail.
    bool BeginOpen(const char* path, CFileException* error);
    bool FailOpen(const char* path, int cause, int err, CFileException* error);
    bool AcquireShareLocks(UINT flags, int& err);
    void ReleaseHandles() noexcept;
};

// A file in memory: growable and owned, or a read-only view of bytes owned elsewhere.
class CMemFile : public CFile {
public:
    explicit CMemFile(UINT growBytes = 1024);
    // Read-only view; the bytes must outlive the file.
    CMemFile(const BYTE* data, size_t size);
    ~CMemFile() override;

    bool Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_size; }
    void SetLength(ULONGLONG length) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    void LockRange(ULONGLONG, ULONGLONG) override {}
    void UnlockRange(ULONGLONG, ULONGLONG) override {}
    bool IsOpen() const override { return true; }

    // Re-targets the file at a read-only view, position 0.
    void Attach(const BYTE* data, size_t size);
    // Hands over the contents (a copy for a view) and empties the file.
    std::vector<BYTE> Detach();
    const BYTE* GetData() const { return m_view ? m_view : m_buffer; }
    bool IsReadOnlyView() const { return m_view != nullptr; }

private:
    void Reserve(size_t size);
    void FreeBuffer() noexcept;

    BYTE* m_buffer = nullptr;  // malloc'd, so that growing can remap instead of copying
    size_t m_capacity = 0;
    const BYTE* m_view = nullptr;
    size_t m_size = 0;
    size_t m_position = 0;
    UINT m_growBytes;
};

// Parts of a "/"-separated path.
std::string FolderOf(const std::string& path);           // through the last "/", empty without one
std::string NameOf(const std::string& path);             // after the last "/", the whole path without one
// Without the last "/" and what follows; "/" for a name in the root, "." without a "/".
std::string ParentFolder(const std::string& path);
// The same, but "/" also without a "/" (paths on a server, taken from its root).
std::string ParentFolderOrRoot(const std::string& path);

// Reads the file at path whole, at most maxBytes of it; 0, or the system's error (ENOENT when
// it does not exist).
int ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes = SIZE_MAX);
// The same for a regular file only (EINVAL for any other kind, a named pipe included, without
// waiting for it), refused with EFBIG before reading when it holds more than maxBytes; without
// followLinks a symbolic link at path is refused (ELOOP).
int ReadRegularFile(const std::string& path, std::string& out, std::size_t maxBytes, bool followLinks);
// Asks the system to read a regular file into its page cache in the background, so that a read
// of it soon after finds it there; nothing happens for anything else.
void HintFileWillBeRead(const std::string& path);
// Whether folder (a final "/" allowed) is a folder and not a symbolic link to one.
bool IsFolderNotLink(const std::string& folder);
// Whether path is a regular file and not a symbolic link to one.
bool IsRegularFileNotLink(const std::string& path);

// A tag on a regular file that says what the program wrote it as (a companion of a data file):
// an extended attribute of the file, and where the file system has none, a note kept for the
// rest of the run. A symbolic link, a copy or a file put in the tagged one's place has no tag.
bool SetFileTag(const std::string& path, const std::string& tag);
bool HasFileTag(const std::string& path, const std::string& tag);
