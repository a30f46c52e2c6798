#pragma once
// Streams over plain files and memory, the framework file over a stream, compound files kept as
// their bytes on memory, and the counted storage and stream blocks of archives.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

// COleException and the storage status codes come with the contained objects.
#include "attachments/Container.h"
#include "platform/Archive.h"

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070);
constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = static_cast<HRESULT>(0x800300FE);
// No server for the object's class is installed here.
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT OLE_E_BLANK = static_cast<HRESULT>(0x80040007);

// Storage-mode bits, the same values as the framework's file-mode bits.
constexpr DWORD STGM_READ = 0x0;
constexpr DWORD STGM_WRITE = 0x1;
constexpr DWORD STGM_READWRITE = 0x2;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x10;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x20;
constexpr DWORD STGM_SHARE_DENY_READ = 0x30;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x40;
constexpr DWORD STGM_CREATE = 0x1000;
constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;

constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STREAM = 2;

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

// The status of the last failing stream operation on this thread (the thread's last error).
HRESULT GetLastStreamError();
void SetLastStreamError(HRESULT status);

enum class OleInterface { Unknown, Stream, Storage };

struct STATSTG {
    std::string name; // empty with STATFLAG_NONAME
    DWORD type = 0;
    ULONGLONG cbSize = 0;
    std::time_t mtime = 0;
    std::time_t ctime = 0;
    std::time_t atime = 0;
    DWORD grfMode = 0;
};

// The stream interface; reference counted, an object deletes itself at its last release.
class IStream
{
public:
    virtual HRESULT QueryInterface(OleInterface iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;
    virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) = 0;
    virtual HRESULT SetSize(ULONGLONG size) = 0;
    virtual HRESULT CopyTo(IStream* destination, ULONGLONG count, ULONGLONG* read, ULONGLONG* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULONGLONG offset, ULONGLONG count, DWORD type) = 0;
    virtual HRESULT UnlockRegion(ULONGLONG offset, ULONGLONG count, DWORD type) = 0;
    virtual HRESULT Clone(IStream** copy) = 0;
    virtual HRESULT Stat(STATSTG* record, DWORD flag) = 0;

protected:
    virtual ~IStream() = default;
};

// What every stream of ours shares: the stream interface answered, and the reference count
// that deletes the stream at its last release.
class CCountedStream : public IStream
{
public:
    HRESULT QueryInterface(OleInterface iid, void** object) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override;

protected:
    explicit CCountedStream(ULONG references = 0) : m_cRef(references) {}
    ~CCountedStream() override = default;

private:
    ULONG m_cRef;
};

// A stream over a plain file; made by CreateFileStream.
class IFileStream : public CCountedStream
{
public:
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override;
    HRESULT SetSize(ULONGLONG size) override;
    HRESULT CopyTo(IStream* destination, ULONGLONG count, ULONGLONG* read, ULONGLONG* written) override;
    HRESULT Commit(DWORD) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT Revert() override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT LockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT UnlockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT Clone(IStream**) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT Stat(STATSTG* record, DWORD flag) override;

    // Opens the file with the access, sharing and creation of the flags; false when it cannot.
    bool OpenFile(const std::string& path, DWORD flags);

private:
    friend HRESULT CreateFileStream(const std::string&, DWORD, IStream**);
    IFileStream() = default;
    ~IFileStream() override;

    CFile m_file;
    std::string m_strPath;
    DWORD m_dwFlags = 0;
    bool m_bNoAccess = false; // opened with the invalid access 3
};

HRESULT CreateFileStream(const std::string& path, DWORD flags, IStream** stream);

// A stream over a growable memory block (the bytes of the block are the stream's content).
class CMemoryStream : public CCountedStream
{
public:
    // A new stream holding one reference.
    static CMemoryStream* Create(std::vector<BYTE> bytes = {});

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override;
    HRESULT SetSize(ULONGLONG size) override;
    HRESULT CopyTo(IStream* destination, ULONGLONG count, ULONGLONG* read, ULONGLONG* written) override;
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT UnlockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT Clone(IStream**) override { return STG_E_UNIMPLEMENTEDFUNCTION; }
    HRESULT Stat(STATSTG* record, DWORD flag) override;

    const std::vector<BYTE>& GetBytes() const { return m_bytes; }

private:
    explicit CMemoryStream(std::vector<BYTE> bytes) : CCountedStream(1), m_bytes(std::move(bytes)) {}
    ~CMemoryStream() override = default;

    std::vector<BYTE> m_bytes;
    size_t m_nPosition = 0;
};

// The framework file over a stream; it can delete its file when it is closed.
class CStreamFile : public CFile
{
public:
    CStreamFile() = default;
    ~CStreamFile() override;

    // Opens a file stream; STGM_DELETEONRELEASE in the flags deletes the file at Close.
    bool Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override { Close(); }
    bool IsOpen() const override { return m_lpStream != nullptr; }

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG length) override;
    void Flush() override {}
    IStream* GetStream() const { return m_lpStream; }

private:
    IStream* m_lpStream = nullptr;
    bool m_bDeleteOnClose = false;
};

// Copies the source (or nothing) into the destination; with truncate the destination ends up
// exactly as long as the source. False with the last stream error set on failure.
bool CopyStreamContents(IStream* source, IStream* destination, bool truncate);

// A compound file kept as its bytes on memory. The bytes are the object's storage image and
// are written back unchanged; only the CompObj stream is ever looked into.
class CMemoryStorage
{
public:
    // Opens the bytes as a compound file: S_OK, or STG_E_INVALIDHEADER when they are none.
    static HRESULT Open(std::vector<BYTE> bytes, std::unique_ptr<CMemoryStorage>& storage);

    const std::vector<BYTE>& GetBytes() const { return m_bytes; }
    DWORD GetSize() const { return static_cast<DWORD>(m_bytes.size()); }
    // The object's user type from the "\001CompObj" stream; empty when there is none.
    std::string ReadUserType() const;
    bool IsSameAs(const CMemoryStorage& other) const { return m_bytes == other.m_bytes; }

private:
    explicit CMemoryStorage(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

    std::vector<BYTE> m_bytes;
};

// The user type of a CompObj stream's bytes; empty when the stream is damaged or names none.
std::string ParseCompObjUserType(const BYTE* data, size_t size);

// A new empty compound file on memory; throws COleException when it cannot be made.
void CreateMemoryStorage(std::unique_ptr<CMemoryStorage>& storage);
// The counted blocks: a 32-bit byte count n, then n bytes. Reading throws the archive's
// end-of-file exception on a short block, COleException when the bytes are no compound file.
DWORD WriteStorageBytes(CArchive& ar, const CMemoryStorage* storage);
DWORD ReadStorageBytes(CArchive& ar, std::unique_ptr<CMemoryStorage>& storage);
// The same, with the empty block read as no storage (an item that never held an object).
DWORD ReadStorageBytesOrNone(CArchive& ar, std::unique_ptr<CMemoryStorage>& storage);
// None writes the count 0. The stream read is new with one reference.
DWORD WriteStreamBytes(CArchive& ar, IStream* stream);
DWORD ReadStreamBytes(CArchive& ar, IStream** stream);

// The title of the file a path names, for display. With a buffer it is copied (at most length
// bytes with the terminator) and the answer is 0; without one the answer is its length + 1.
int GetFileTitleOf(const char* path, char* buffer, WORD length);
std::string GetFileTitleOf(const std::string& path);
