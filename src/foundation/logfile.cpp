#include "foundation/logfile.h"

#include "foundation/AppUtil.h"
#include "platform/File.h"

#include <sys/stat.h>

#include <mutex>
#include <vector>

namespace {

const char kSeparator[] = "\r\n\r\n--\r\n\r\n";

// Opens path exclusively for reading and writing, creating it when missing.
std::unique_ptr<CFile> OpenExclusive(std::unique_ptr<CFile> file, const std::string& path)
{
    CFileException error;
    if (file->Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive, &error))
        return file;
    if (error.m_cause != CFileException::fileNotFound)
        return nullptr;
    if (file->Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error))
        return file;
    return nullptr;
}

constexpr ULONGLONG kTrimAbove = 25600, kKeep = 12288;

// Above trimAbove bytes the file (of the given length) keeps its last keep bytes and the
// separator; the position ends at the end of the file either way, and is returned.
ULONGLONG TrimOrSeekEnd(CFile& file, ULONGLONG length, ULONGLONG trimAbove, ULONGLONG keep)
{
    if (length <= trimAbove)
        return file.SeekToEnd();
    keep = std::min(keep, length);
    std::vector<unsigned char> tail(static_cast<size_t>(keep));
    file.Seek(static_cast<LONGLONG>(length - keep), CFile::begin);
    UINT got = file.Read(tail.data(), static_cast<UINT>(tail.size()));
    file.SetLength(0);
    file.SeekToBegin();
    file.Write(tail.data(), got);
    file.Write(kSeparator, sizeof kSeparator - 1);
    return got + sizeof kSeparator - 1;
}

// The handle AppendToLogFile keeps, with the identity of the file it was opened on and where
// its position is (the end of its last write).
struct CKeptLog
{
    std::mutex mutex;
    std::unique_ptr<CFile> file;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    ULONGLONG end = 0;

    void Drop()
    {
        if (file)
            file->Abort();
        file.reset();
    }
    // Also gives the file's length, which is the kept file's when it is still there.
    bool StillAt(const std::string& where, ULONGLONG& length) const
    {
        struct stat st {};
        if (!file || where != path || ::stat(where.c_str(), &st) != 0 || st.st_dev != device || st.st_ino != inode)
            return false;
        length = static_cast<ULONGLONG>(st.st_size);
        return true;
    }
};

CKeptLog& KeptLog()
{
    static auto* log = new CKeptLog; // usable by traces written during static clean-up
    return *log;
}

std::unique_ptr<CFile> OpenLogFileAt(const std::string& path, ULONGLONG* end = nullptr)
{
    try {
        std::unique_ptr<CFile> file = OpenExclusive(std::make_unique<CFile>(), path);
        if (file) {
            const ULONGLONG at = TrimOrSeekEnd(*file, file->GetLength(), kTrimAbove, kKeep);
            if (end)
                *end = at;
        }
        return file;
    } catch (const CException&) {
        return nullptr;
    }
}

} // namespace

bool AppendToLogFile(const std::string& bytes)
{
    CKeptLog& log = KeptLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    const std::string path = GetLogFilePath();
    ULONGLONG length = 0;
    if (!log.StillAt(path, length)) {
        log.Drop();
        log.file = OpenLogFileAt(path, &log.end);
        struct stat st {};
        if (!log.file || ::fstat(log.file->GetHandle(), &st) != 0) {
            log.Drop();
            return false;
        }
        log.path = path;
        log.device = st.st_dev;
        log.inode = st.st_ino;
    } else if (length > kTrimAbove || length != log.end) {
        // Trimmed, or the file was written behind the kept handle: its position moves to the end.
        try {
            log.end = TrimOrSeekEnd(*log.file, length, kTrimAbove, kKeep);
        } catch (const CException&) {
            log.Drop();
            return false;
        }
    }
    try {
        log.file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (...) {
        log.Drop();
        return false;
    }
    log.end += bytes.size();
    return true;
}

std::unique_ptr<CFile> OpenLogFile()
{
    {
        CKeptLog& log = KeptLog();
        std::lock_guard<std::mutex> lock(log.mutex);
        log.Drop();
    }
    return OpenLogFileAt(GetLogFilePath());
}

CLogFile::CLogFile(std::string fileName, uint32_t maxSize) : m_fileName(std::move(fileName)), m_maxSize(maxSize) {}

CLogFile::~CLogFile() { Close(); }

std::unique_ptr<CFile> CLogFile::MakeFile() { return std::make_unique<CFile>(); }

CFile* CLogFile::Open()
{
    Close();
    try {
        m_file = OpenExclusive(MakeFile(), GetDataFolder() + m_fileName);
        if (m_file)
            TrimOrSeekEnd(*m_file, m_file->GetLength(), m_maxSize, m_maxSize / 2);
    } catch (const CException&) {
        m_file.reset();
    }
    return m_file.get();
}

void CLogFile::Close()
{
    if (m_file)
        m_file->Abort();
    m_file.reset();
}

void CLogFile::ReadToString(std::string& text)
{
    text.clear();
    try {
        if (CFile* file = Open()) {
            ULONGLONG length = file->GetLength();
            file->SeekToBegin();
            text.resize(static_cast<size_t>(length));
            UINT got = file->Read(text.data(), static_cast<UINT>(length));
            text.resize(got);
            for (char& c : text)
                if (c == '\0')
                    c = '\n';
            std::string collapsed;
            collapsed.reserve(text.size());
            for (char c : text)
                if (!(c == '\n' && !collapsed.empty() && collapsed.back() == '\n'))
                    collapsed += c;
            text.swap(collapsed);
        }
    } catch (...) {
        if (AssertEnabled)
            ReportAssertFailure(nullptr, __FILE__, __LINE__);
        TraceOut("Catch in CLogFile::ReadToString\n");
    }
    Close();
}
