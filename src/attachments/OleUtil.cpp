#include "attachments/OleUtil.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/stat.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-utils.h>

#include "foundation/AppUtil.h"

namespace {

thread_local HRESULT t_lastStreamError = S_OK;

constexpr ULONG kCopyBuffer = 10240;
// A CompObj stream is a few hundred bytes; more than this is not read.
constexpr gsf_off_t kCompObjLimit = 64 * 1024;

void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Releases a GObject at the end of a scope.
template <class T>
struct GRef {
    T* p = nullptr;
    explicit GRef(T* object) : p(object) {}
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    ~GRef()
    {
        if (p)
            g_object_unref(p);
    }
    explicit operator bool() const { return p != nullptr; }
};

// The file-mode bits for the access, sharing and creation of storage-mode flags.
UINT FileModeOf(DWORD flags, bool& noAccess)
{
    UINT mode = 0;
    noAccess = false;
    switch (flags & 3) {
    case STGM_READ: mode = CFile::modeRead; break;
    case STGM_WRITE: mode = CFile::modeWrite; break;
    case STGM_READWRITE: mode = CFile::modeReadWrite; break;
    default:
        ASSERT_FAILED();
        noAccess = true;
        mode = CFile::modeRead;
        break;
    }
    const DWORD share = flags & 0x70;
    if (share == 0 || share > STGM_SHARE_DENY_NONE) {
        if (share > STGM_SHARE_DENY_NONE)
            ASSERT_FAILED();
        mode |= CFile::shareExclusive;
    } else {
        mode |= share;
    }
    if (flags & STGM_CREATE)
        mode |= CFile::modeCreate;
    return mode;
}

// The loop of CopyTo for any source stream.
HRESULT CopyBetween(IStream* source, IStream* destination, ULONGLONG count, ULONGLONG* read, ULONGLONG* written)
{
    if (!destination)
        return STG_E_INVALIDPOINTER;
    const ULONG wanted = static_cast<ULONG>(count & 0xFFFFFFFFu);
    if (wanted == 0)
        return S_OK;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kCopyBuffer]);
    if (!buffer)
        return STG_E_INSUFFICIENTMEMORY;
    ULONG totalRead = 0, totalWritten = 0;
    HRESULT status = S_OK;
    while (true) {
        ULONG got = 0;
        status = source->Read(buffer.get(), std::min(wanted - totalRead, kCopyBuffer), &got);
        if (status < 0 || got == 0)
            break;
        ULONG put = 0;
        status = destination->Write(buffer.get(), got, &put);
        if (status < 0)
            break;
        if (put < got) {
            status = STG_E_MEDIUMFULL;
            break;
        }
        totalRead += got;
        totalWritten += put;
        if (totalRead >= wanted)
            break;
    }
    if (read)
        *read = totalRead;
    if (written)
        *written = totalWritten;
    return status;
}

HRESULT StreamSize(IStream* stream, ULONGLONG& size)
{
    STATSTG record;
    const HRESULT status = stream->Stat(&record, STATFLAG_NONAME);
    if (status >= 0)
        size = record.cbSize;
    return status;
}

// Reads a counted block; a short block throws the archive's end-of-file exception before
// anything is allocated.
std::vector<BYTE> ReadCountedBlock(CArchive& ar)
{
    DWORD n = 0;
    ar >> n;
    ar.EnsureAvailable(n);
    std::vector<BYTE> bytes(n);
    if (n)
        ar.ReadExact(bytes.data(), n);
    return bytes;
}

} // namespace

HRESULT GetLastStreamError() { return t_lastStreamError; }
void SetLastStreamError(HRESULT status) { t_lastStreamError = status; }

HRESULT CCountedStream::QueryInterface(OleInterface iid, void** object)
{
    if (!object)
        return STG_E_INVALIDPOINTER;
    if (iid == OleInterface::Unknown || iid == OleInterface::Stream) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CCountedStream::Release()
{
    const ULONG count = --m_cRef;
    if (count == 0)
        delete this;
    return count;
}

// ---- IFileStream ----------------------------------------------------------------------------

IFileStream::~IFileStream() { m_file.Abort(); }

bool IFileStream::OpenFile(const std::string& path, DWORD flags)
{
    m_dwFlags = flags;
    m_strPath = path;
    const UINT mode = FileModeOf(flags, m_bNoAccess);
    return m_file.Open(path.c_str(), mode);
}

HRESULT IFileStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read)
        *read = 0;
    if (m_bNoAccess)
        return E_FAIL;
    try {
        const UINT got = m_file.Read(buffer, count);
        if (read)
            *read = got;
        return S_OK;
    } catch (const CException&) {
        return E_FAIL;
    }
}

HRESULT IFileStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    if (written)
        *written = 0;
    if (m_bNoAccess)
        return E_FAIL;
    try {
        m_file.Write(buffer, count);
        if (written)
            *written = count;
        return S_OK;
    } catch (const CException&) {
        return E_FAIL;
    }
}

HRESULT IFileStream::Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition)
{
    if (origin > STREAM_SEEK_END)
        return E_FAIL;
    try {
        const ULONGLONG position = m_file.Seek(move, origin);
        if (newPosition)
            *newPosition = position;
        return S_OK;
    } catch (const CException&) {
        return E_FAIL;
    }
}

HRESULT IFileStream::SetSize(ULONGLONG size)
{
    try {
        m_file.Seek(static_cast<LONGLONG>(size), CFile::begin);
        m_file.SetLength(size);
        return S_OK;
    } catch (const CException&) {
        return E_FAIL;
    }
}

HRESULT IFileStream::CopyTo(IStream* destination, ULONGLONG count, ULONGLONG* read, ULONGLONG* written)
{
    return CopyBetween(this, destination, count, read, written);
}

HRESULT IFileStream::Stat(STATSTG* record, DWORD flag)
{
    if (!record)
        return STG_E_INVALIDPOINTER;
    *record = STATSTG{};
    struct stat info {};
    if (!m_file.IsOpen() || ::fstat(m_file.GetHandle(), &info) != 0)
        return E_FAIL;
    if (!(flag & STATFLAG_NONAME))
        record->name = m_strPath;
    record->type = STGTY_STREAM;
    record->cbSize = static_cast<ULONGLONG>(info.st_size);
    record->mtime = info.st_mtime;
    record->ctime = info.st_ctime;
    record->atime = info.st_atime;
    record->grfMode = m_dwFlags;
    return S_OK;
}

HRESULT CreateFileStream(const std::string& path, DWORD flags, IStream** stream)
{
    if (!stream)
        return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    auto* made = new (std::nothrow) IFileStream;
    if (!made)
        return STG_E_INSUFFICIENTMEMORY;
    made->AddRef();
    if (!made->OpenFile(path, flags)) {
        made->Release();
        return E_FAIL;
    }
    *stream = made;
    return S_OK;
}

// ---- CMemoryStream --------------------------------------------------------------------------

CMemoryStream* CMemoryStream::Create(std::vector<BYTE> bytes) { return new CMemoryStream(std::move(bytes)); }

HRESULT CMemoryStream::Read(void* buffer, ULONG count, ULONG* read)
{
    const size_t got = m_nPosition < m_bytes.size() ? std::min<size_t>(count, m_bytes.size() - m_nPosition) : 0;
    if (got)
        std::memcpy(buffer, m_bytes.data() + m_nPosition, got);
    m_nPosition += got;
    if (read)
        *read = static_cast<ULONG>(got);
    return S_OK;
}

HRESULT CMemoryStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    if (written)
        *written = 0;
    try {
        if (m_nPosition + count > m_bytes.size())
            m_bytes.resize(m_nPosition + count);
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    }
    if (count)
        std::memcpy(m_bytes.data() + m_nPosition, buffer, count);
    m_nPosition += count;
    if (written)
        *written = count;
    return S_OK;
}

HRESULT CMemoryStream::Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition)
{
    LONGLONG base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_nPosition); break;
    case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_bytes.size()); break;
    default: return E_FAIL;
    }
    const LONGLONG position = base + move;
    if (position < 0)
        return E_FAIL;
    m_nPosition = static_cast<size_t>(position);
    if (newPosition)
        *newPosition = static_cast<ULONGLONG>(position);
    return S_OK;
}

HRESULT CMemoryStream::SetSize(ULONGLONG size)
{
    try {
        m_bytes.resize(static_cast<size_t>(size));
    } catch (const std::exception&) {
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT CMemoryStream::CopyTo(IStream* destination, ULONGLONG count, ULONGLONG* read, ULONGLONG* written)
{
    return CopyBetween(this, destination, count, read, written);
}

HRESULT CMemoryStream::Stat(STATSTG* record, DWORD)
{
    if (!record)
        return STG_E_INVALIDPOINTER;
    *record = STATSTG{};
    record->type = STGTY_STREAM;
    record->cbSize = m_bytes.size();
    record->grfMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    return S_OK;
}

// ---- CStreamFile ----------------------------------------------------------------------------

CStreamFile::~CStreamFile() { Close(); }

bool CStreamFile::Open(const char* path, UINT flags, CFileException* error)
{
    m_bDeleteOnClose = (flags & STGM_DELETEONRELEASE) != 0;
    IStream* stream = nullptr;
    const HRESULT status = CreateFileStream(path ? path : "", flags & ~STGM_DELETEONRELEASE, &stream);
    if (status < 0) {
        if (error) {
            error->m_cause = CFileException::generic;
            error->m_lOsError = status;
            error->m_strFileName = path ? path : "";
        }
        SetLastStreamError(status);
        return false;
    }
    m_lpStream = stream;
    m_strFileName = path;
    return true;
}

void CStreamFile::Close()
{
    if (!m_lpStream)
        return;
    IStream* stream = m_lpStream;
    m_lpStream = nullptr;
    stream->Release();
    if (m_bDeleteOnClose)
        (void)CFile::TryRemove(m_strFileName);
    m_bDeleteOnClose = false;
}

UINT CStreamFile::Read(void* buffer, UINT count)
{
    if (!m_lpStream)
        throw CFileException(CFileException::invalidFile, 0, m_strFileName);
    ULONG got = 0;
    if (m_lpStream->Read(buffer, count, &got) < 0)
        throw CFileException(CFileException::hardIO, 0, m_strFileName);
    return got;
}

void CStreamFile::Write(const void* buffer, UINT count)
{
    if (!m_lpStream)
        throw CFileException(CFileException::invalidFile, 0, m_strFileName);
    ULONG put = 0;
    if (m_lpStream->Write(buffer, count, &put) < 0 || put < count)
        throw CFileException(CFileException::diskFull, 0, m_strFileName);
}

ULONGLONG CStreamFile::Seek(LONGLONG offset, UINT from)
{
    ULONGLONG position = 0;
    if (!m_lpStream || m_lpStream->Seek(offset, from, &position) < 0)
        throw CFileException(CFileException::badSeek, 0, m_strFileName);
    return position;
}

ULONGLONG CStreamFile::GetPosition() const
{
    ULONGLONG position = 0;
    if (!m_lpStream || m_lpStream->Seek(0, STREAM_SEEK_CUR, &position) < 0)
        throw CFileException(CFileException::badSeek, 0, m_strFileName);
    return position;
}

ULONGLONG CStreamFile::GetLength() const
{
    ULONGLONG size = 0;
    if (!m_lpStream || StreamSize(m_lpStream, size) < 0)
        throw CFileException(CFileException::generic, 0, m_strFileName);
    return size;
}

void CStreamFile::SetLength(ULONGLONG length)
{
    if (!m_lpStream || m_lpStream->SetSize(length) < 0)
        throw CFileException(CFileException::generic, 0, m_strFileName);
}

// ---- stream copies --------------------------------------------------------------------------

bool CopyStreamContents(IStream* source, IStream* destination, bool truncate)
{
    if (!destination) {
        SetLastStreamError(S_OK);
        return false;
    }
    auto fail = [](HRESULT status) {
        SetLastStreamError(status);
        return false;
    };
    HRESULT status = S_OK;
    if (source && (status = source->Seek(0, STREAM_SEEK_SET, nullptr)) < 0)
        return fail(status);
    if (truncate && (status = destination->Seek(0, STREAM_SEEK_SET, nullptr)) < 0)
        return fail(status);
    ULONGLONG sourceSize = 0, destinationSize = 0;
    if (source && (status = StreamSize(source, sourceSize)) < 0)
        return fail(status);
    if ((status = StreamSize(destination, destinationSize)) < 0)
        return fail(status);
    if (truncate && destinationSize < sourceSize) {
        destination->Seek(0, STREAM_SEEK_SET, nullptr);
        if ((status = destination->SetSize(sourceSize)) < 0)
            return fail(status);
        destination->Seek(0, STREAM_SEEK_SET, nullptr);
        destination->Commit(0);
    }
    if (source && (status = source->CopyTo(destination, sourceSize, nullptr, nullptr)) < 0)
        return fail(status);
    if (truncate)
        destination->SetSize(sourceSize);
    return true;
}

// ---- compound files on memory ---------------------------------------------------------------

HRESULT CMemoryStorage::Open(std::vector<BYTE> bytes, std::unique_ptr<CMemoryStorage>& storage)
{
    InitGsf();
    storage.reset();
    if (bytes.empty())
        return STG_E_INVALIDHEADER;
    GRef<GsfInput> input(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (!input)
        return E_OUTOFMEMORY;
    GError* error = nullptr;
    GRef<GsfInfile> file(gsf_infile_msole_new(input.p, &error));
    if (error)
        g_error_free(error);
    if (!file)
        return STG_E_INVALIDHEADER;
    storage.reset(new CMemoryStorage(std::move(bytes)));
    return S_OK;
}

std::string CMemoryStorage::ReadUserType() const
{
    InitGsf();
    if (m_bytes.empty())
        return {};
    GRef<GsfInput> input(gsf_input_memory_new(m_bytes.data(), static_cast<gsf_off_t>(m_bytes.size()), FALSE));
    if (!input)
        return {};
    GError* error = nullptr;
    GRef<GsfInfile> file(gsf_infile_msole_new(input.p, &error));
    if (error)
        g_error_free(error);
    if (!file)
        return {};
    GRef<GsfInput> compObj(gsf_infile_child_by_name(file.p, "\001CompObj"));
    if (!compObj)
        return {};
    const gsf_off_t size = std::min(gsf_input_size(compObj.p), kCompObjLimit);
    if (size <= 0)
        return {};
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    if (!gsf_input_read(compObj.p, static_cast<size_t>(size), bytes.data()))
        return {};
    return ParseCompObjUserType(bytes.data(), bytes.size());
}

std::string ParseCompObjUserType(const BYTE* data, size_t size)
{
    // Header: reserved (4), version (4), reserved (20); then the user type as a 32-bit length
    // that counts its terminator, and its bytes.
    constexpr size_t kHeader = 28;
    if (!data || size < kHeader + 4)
        return {};
    DWORD length = 0;
    std::memcpy(&length, data + kHeader, 4);
    const size_t start = kHeader + 4;
    if (length == 0 || length > size - start)
        return {};
    const char* text = reinterpret_cast<const char*>(data + start);
    return std::string(text, strnlen(text, length));
}

void CreateMemoryStorage(std::unique_ptr<CMemoryStorage>& storage)
{
    InitGsf();
    GRef<GsfOutput> memory(gsf_output_memory_new());
    if (!memory)
        throw COleException(E_OUTOFMEMORY);
    {
        GRef<GsfOutfile> file(gsf_outfile_msole_new(memory.p));
        if (!file || !gsf_output_close(GSF_OUTPUT(file.p)))
            throw COleException(E_FAIL);
    }
    if (!gsf_output_is_closed(memory.p))
        gsf_output_close(memory.p);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.p));
    const gsf_off_t size = gsf_output_size(memory.p);
    if (!bytes || size <= 0)
        throw COleException(E_FAIL);
    const HRESULT status = CMemoryStorage::Open(std::vector<BYTE>(bytes, bytes + size), storage);
    if (status < 0)
        throw COleException(status);
}

DWORD WriteStorageBytes(CArchive& ar, const CMemoryStorage* storage)
{
    if (!storage)
        throw COleException(STG_E_INVALIDPOINTER);
    const DWORD n = storage->GetSize();
    ar << n;
    if (n)
        ar.Write(storage->GetBytes().data(), n);
    return n;
}

DWORD ReadStorageBytes(CArchive& ar, std::unique_ptr<CMemoryStorage>& storage)
{
    const DWORD n = ReadStorageBytesOrNone(ar, storage);
    if (!storage)
        throw COleException(STG_E_INVALIDHEADER);
    return n;
}

DWORD ReadStorageBytesOrNone(CArchive& ar, std::unique_ptr<CMemoryStorage>& storage)
{
    std::vector<BYTE> bytes = ReadCountedBlock(ar);
    const DWORD n = static_cast<DWORD>(bytes.size());
    storage.reset();
    if (n == 0)
        return 0;
    const HRESULT status = CMemoryStorage::Open(std::move(bytes), storage);
    if (status < 0)
        throw COleException(status);
    return n;
}

DWORD WriteStreamBytes(CArchive& ar, IStream* stream)
{
    if (!stream) {
        ar << DWORD(0);
        return 0;
    }
    ULONGLONG size = 0;
    if (const HRESULT status = StreamSize(stream, size); status < 0)
        throw COleException(status);
    if (size > 0xFFFFFFFEu)
        throw COleException(STG_E_MEDIUMFULL);
    const DWORD n = static_cast<DWORD>(size);
    if (auto* memory = dynamic_cast<CMemoryStream*>(stream)) {
        ar << n;
        if (n)
            ar.Write(memory->GetBytes().data(), n);
        return n;
    }
    ar << n;
    if (const HRESULT status = stream->Seek(0, STREAM_SEEK_SET, nullptr); status < 0)
        throw COleException(status);
    std::vector<BYTE> buffer(std::min<DWORD>(n, kCopyBuffer));
    DWORD done = 0;
    while (done < n) {
        ULONG got = 0;
        const HRESULT status = stream->Read(buffer.data(), std::min<DWORD>(n - done, kCopyBuffer), &got);
        if (status < 0)
            throw COleException(status);
        if (got == 0) // the stream ended before its size: the record would be short
            throw COleException(E_FAIL);
        ar.Write(buffer.data(), got);
        done += got;
    }
    return n;
}

DWORD ReadStreamBytes(CArchive& ar, IStream** stream)
{
    if (!stream)
        throw COleException(STG_E_INVALIDPOINTER);
    *stream = nullptr;
    std::vector<BYTE> bytes = ReadCountedBlock(ar);
    const DWORD n = static_cast<DWORD>(bytes.size());
    *stream = CMemoryStream::Create(std::move(bytes));
    return n;
}

// ---- file titles ----------------------------------------------------------------------------

std::string GetFileTitleOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/:\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int GetFileTitleOf(const char* path, char* buffer, WORD length)
{
    const std::string title = GetFileTitleOf(std::string(path ? path : ""));
    if (!buffer)
        return static_cast<int>(std::min<size_t>(title.size(), 259)) + 1;
    if (length == 0)
        return 0;
    const size_t copied = std::min<size_t>(title.size(), length - 1u);
    std::memcpy(buffer, title.data(), copied);
    buffer[copied] = '\0';
    return 0;
}
