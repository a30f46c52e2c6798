#include "datafiles/compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "datafiles/DataFilesHost.h"
#include "datafiles/ParallelDeflate.h"
#include "datafiles/ParallelInflate.h"

namespace {

constexpr std::uint32_t CheckBlockSize = 8;
constexpr std::uint32_t SizeBlockSize = 16;
constexpr int DefaultCompressionLevel = Z_DEFAULT_COMPRESSION;
// Deflate cannot expand data beyond about 1032 to 1; a stated plain size above this bound
// belongs to a damaged header and is not believed.
constexpr std::uint64_t MaxInflateRatio = 1032;

std::uint64_t RoundUp8(std::uint64_t n) { return (n + 7) & ~std::uint64_t(7); }

void PutLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool ReadFully(CFile& file, void* buffer, UINT count)
{
    return file.Read(buffer, count) == count;
}

} // namespace

// ---- CProcessorFile ----

bool CProcessorFile::Open(const char* path, UINT, CFileException* error)
{
    if (error != nullptr) {
        error->m_cause = CFileException::generic;
        error->m_strFileName = path != nullptr ? path : "";
    }
    return false;
}

ULONGLONG CProcessorFile::Seek(LONGLONG, UINT) { return 0; }
ULONGLONG CProcessorFile::GetPosition() const { ThrowNotSupported(); }
ULONGLONG CProcessorFile::GetLength() const { ThrowNotSupported(); }
void CProcessorFile::SetLength(ULONGLONG) { ThrowNotSupported(); }
UINT CProcessorFile::Read(void*, UINT) { ThrowNotSupported(); }
void CProcessorFile::Write(const void*, UINT) { ThrowNotSupported(); }
void CProcessorFile::LockRange(ULONGLONG, ULONGLONG) { ThrowNotSupported(); }
void CProcessorFile::UnlockRange(ULONGLONG, ULONGLONG) { ThrowNotSupported(); }
void CProcessorFile::Close() { ThrowNotSupported(); }

void CProcessorFile::Abort()
{
    (void)IsReady();
}

bool CProcessorFile::Begin()
{
    m_started = true;
    return true;
}

bool CProcessorFile::Finish()
{
    m_finished = true;
    return true;
}

bool CProcessorFile::IsReady() const
{
    return m_started && !m_finished && m_file != nullptr;
}

void CProcessorFile::ThrowNotSupported() const
{
    throw CFileException(CFileException::invalidFile, 0, m_file != nullptr ? m_file->GetFilePath() : std::string());
}

void CProcessorFile::ThrowGeneric() const
{
    throw CFileException(CFileException::generic, 0, m_file != nullptr ? m_file->GetFilePath() : std::string());
}

// ---- CZFileBase ----

CZFileBase::CZFileBase(CFile* underlying, bool reading, bool compressed, const char* password, bool oldHeader)
    : CProcessorFile(underlying)
{
    if (reading)
        m_mode |= ZF_READING;
    if (compressed) {
        m_mode |= ZF_COMPRESSED;
        m_zstream = std::make_unique<z_stream_s>();
        std::memset(m_zstream.get(), 0, sizeof(z_stream_s));
    }
    if (oldHeader)
        m_mode |= ZF_OLD_HEADER;
    if (password != nullptr && password[0] != '\0') {
        m_mode |= ZF_ENCRYPTED;
        m_cipher = DataFilesHost().bodyCipher.Get().MakeBodyCipher(password, !reading);
    }
}

CZFileBase::~CZFileBase()
{
    if (m_zlibReady) {
        if (m_mode & ZF_READING)
            inflateEnd(m_zstream.get());
        else
            deflateEnd(m_zstream.get());
    }
    // The buffer held plain text of the body.
    std::fill(m_buffer.begin(), m_buffer.end(), std::uint8_t(0));
}

bool CZFileBase::IsReady() const
{
    if (!CProcessorFile::IsReady())
        return false;
    if (!IsCompressed() && !IsEncrypted())
        return false;
    if (IsCompressed() && (IsOldHeader() || !IsCompressorReady()))
        return false;
    if (IsEncrypted() && !m_cipher)
        return false;
    return !m_buffer.empty() && m_bufferSize != 0;
}

bool CZFileBase::IsCompressorReady() const { return m_zstream && m_zlibReady; }

// ---- CZFileDeflator ----

CZFileDeflator::CZFileDeflator(CFile* underlying, bool compressed, const char* password, bool oldHeader, int level)
    : CZFileBase(underlying, false, compressed, password, oldHeader), m_level(level < 1 ? DefaultCompressionLevel : level)
{
}

CZFileDeflator::~CZFileDeflator() = default;

bool CZFileDeflator::IsReady() const
{
    return CZFileBase::IsReady() && (m_mode & ZF_READING) == 0;
}

bool CZFileDeflator::Begin()
{
    CProcessorFile::Begin();
    if (m_file == nullptr || (IsEncrypted() && !m_cipher) || (IsCompressed() && IsOldHeader()) ||
        (!IsCompressed() && !IsEncrypted()))
        return false;
    if (IsCompressed()) {
        // Blocks are deflated on every processor the program may use, the caller included.
        m_blocks = std::make_unique<CParallelDeflate>(
            m_level, CParallelDeflate::AvailableCores(),
            [this](const std::uint8_t* bytes, std::size_t count) { PutBody(bytes, count); });
    }
    m_bufferSize = ZFileBufferSize;
    m_buffer.assign(m_bufferSize, 0);

    std::uint8_t header[SizeBlockSize * 2] = {};
    if (IsOldHeader()) {
        std::memcpy(header, OldEncryptedHeaderTag, 16);
        std::memset(header + 16, ' ', 16);
    } else {
        std::memcpy(header, ZFileHeaderTag, 16);
    }
    m_file->Write(header, sizeof header);
    if (IsEncrypted()) {
        std::uint8_t check[CheckBlockSize];
        std::memcpy(check, DataFilesHost().bodyCipher.Get().GetCheckBlock(), CheckBlockSize);
        m_cipher->TransformInPlace(check);
        m_file->Write(check, CheckBlockSize);
    }
    m_bodyStart = m_file->GetPosition();
    ResetOutput(0);
    return true;
}

bool CZFileDeflator::IsCompressorReady() const { return m_blocks != nullptr; }

std::uint32_t CZFileDeflator::Filled() const { return m_bufferSize - m_counter; }

void CZFileDeflator::ResetOutput(std::uint32_t kept) { m_counter = m_bufferSize - kept; }

// Writes the buffer out. Blocks are enciphered on their own, so only the last write pads;
// before that, a tail shorter than a block waits in the buffer for the next bytes.
void CZFileDeflator::WriteOut(bool last)
{
    const std::uint32_t filled = Filled();
    std::uint32_t n = filled;
    if (IsEncrypted()) {
        if (last) {
            n = static_cast<std::uint32_t>(RoundUp8(filled));
            std::fill(m_buffer.begin() + filled, m_buffer.begin() + n, std::uint8_t(0));
        } else {
            n = filled & ~7u;
        }
        for (std::uint32_t i = 0; i < n; i += 8)
            m_cipher->TransformInPlace(m_buffer.data() + i);
    }
    if (n != 0)
        m_file->Write(m_buffer.data(), n);
    m_bodyCount += n;
    const std::uint32_t kept = n < filled ? filled - n : 0;
    if (kept != 0)
        std::memmove(m_buffer.data(), m_buffer.data() + n, kept);
    ResetOutput(kept);
}

void CZFileDeflator::Write(const void* buffer, UINT count)
{
    if (!IsReady())
        ThrowGeneric();
    if (IsCompressed()) {
        if (!m_blocks->Write(buffer, count))
            ThrowGeneric();
        return;
    }
    PutBody(static_cast<const std::uint8_t*>(buffer), count);
}

// Bytes of the body as they go to the file: into the buffer, written out whenever it is full.
void CZFileDeflator::PutBody(const std::uint8_t* bytes, std::size_t count)
{
    while (count != 0) {
        if (m_counter == 0)
            WriteOut(false);
        const std::uint32_t piece = std::uint32_t(std::min<std::size_t>(count, m_counter));
        std::memcpy(m_buffer.data() + (m_bufferSize - m_counter), bytes, piece);
        m_counter -= piece;
        bytes += piece;
        count -= piece;
    }
}

void CZFileDeflator::Flush()
{
    if (IsReady())
        WriteOut(false);
}

bool CZFileDeflator::Finish()
{
    if (!IsReady())
        ThrowGeneric();
    if (IsCompressed() && !m_blocks->Finish())
        ThrowGeneric();
    WriteOut(true);

    const ULONGLONG bodyEnd = m_file->GetPosition();
    m_file->SetLength(bodyEnd);
    const std::uint64_t firstSize = IsCompressed() ? m_blocks->TotalOut() : m_bodyCount;
    const std::uint64_t secondSize = IsCompressed() ? m_blocks->TotalIn() : m_bodyCount;
    if (firstSize > 0xFFFFFFFFu || secondSize > 0xFFFFFFFFu)
        ThrowGeneric();

    const ULONGLONG sizeBlock = m_bodyStart - SizeBlockSize - (IsEncrypted() ? CheckBlockSize : 0);
    if (m_file->Seek(static_cast<LONGLONG>(sizeBlock), CFile::begin) != sizeBlock)
        ThrowGeneric();
    std::uint8_t block[SizeBlockSize] = {};
    if (IsOldHeader()) {
        char text[SizeBlockSize + 1];
        std::snprintf(text, sizeof text, "%*lu", int(SizeBlockSize), static_cast<unsigned long>(firstSize));
        std::memcpy(block, text, SizeBlockSize);
    } else {
        PutLe32(block, static_cast<std::uint32_t>(firstSize));
        PutLe32(block + 4, static_cast<std::uint32_t>(secondSize));
    }
    m_file->Write(block, SizeBlockSize);
    m_file->SeekToEnd();
    m_blocks.reset();
    return CProcessorFile::Finish();
}

// ---- CZFileInflator ----

// Smaller bodies are inflated by the reader itself.
constexpr std::uint32_t kAheadMinPlainSize = 4u << 20;
constexpr unsigned kAheadMaxThreads = 8;

CZFileInflator::CZFileInflator(CFile* underlying, bool compressed, const char* password, bool oldHeader)
    : CZFileBase(underlying, true, compressed, password, oldHeader)
{
}

CZFileInflator::~CZFileInflator() { m_ahead.reset(); }

bool CZFileInflator::HasInflateError() const
{
    // While the thread runs the flag is its own; the reader learns it at the end of the bytes.
    return m_ahead && !m_aheadEnded ? false : m_inflateError;
}

bool CZFileInflator::IsReady() const
{
    return CZFileBase::IsReady() && (m_mode & ZF_READING) != 0;
}

bool CZFileInflator::Begin()
{
    if (m_file == nullptr)
        return false;
    const ULONGLONG start = m_file->GetPosition();
    bool ok = false;
    try {
        ok = ReadHeader();
    } catch (const CFileException&) {
        ok = false;
    }
    if (!ok) {
        if (m_zlibReady) {
            inflateEnd(m_zstream.get());
            m_zlibReady = false;
        }
        m_file->Seek(static_cast<LONGLONG>(start), CFile::begin);
    }
    return ok;
}

bool CZFileInflator::ReadHeader()
{
    CProcessorFile::Begin();
    if ((IsCompressed() && IsOldHeader()) || (!IsCompressed() && !IsEncrypted()) || (IsEncrypted() && !m_cipher))
        return false;
    std::uint32_t size = 0;
    std::uint32_t plain = 0;
    if (IsOldHeader()) {
        if (!IsOldEncryptedFile(*m_file, &size))
            return false;
        plain = size;
    } else {
        std::uint8_t header[SizeBlockSize * 2];
        if (!ReadFully(*m_file, header, sizeof header) || std::memcmp(header, ZFileHeaderTag, 16) != 0)
            return false;
        size = GetLe32(header + 16);
        plain = IsCompressed() ? GetLe32(header + 20) : size;
    }
    if (size == 0)
        return false;
    if (IsEncrypted() && !CheckPassword())
        return false;
    if (IsCompressed()) {
        if (inflateInit(m_zstream.get()) != Z_OK)
            return false;
        m_zlibReady = true;
    }
    m_bufferSize = ZFileBufferSize;
    m_buffer.assign(m_bufferSize, 0);
    m_bodyStart = m_file->GetPosition();
    m_fileLength = m_file->GetLength();
    m_counter = size;
    m_plainSize = plain;
    return true;
}

bool CZFileInflator::CheckPassword()
{
    const std::uint8_t* checkBlock = DataFilesHost().bodyCipher.Get().GetCheckBlock();
    if (!m_cipher || checkBlock == nullptr)
        return false;
    std::uint8_t check[CheckBlockSize];
    if (!ReadFully(*m_file, check, CheckBlockSize))
        return false;
    m_cipher->TransformInPlace(check);
    return std::memcmp(check, checkBlock, CheckBlockSize) == 0;
}

ULONGLONG CZFileInflator::BodyEnd() const
{
    return m_bodyStart + (IsEncrypted() ? RoundUp8(m_counter) : m_counter);
}

std::uint32_t CZFileInflator::ReadStored(std::uint8_t* bytes, std::uint32_t count)
{
    const ULONGLONG storedEnd = m_bodyStart + m_counter;
    const ULONGLONG position = m_file->GetPosition();
    if (position >= storedEnd)
        return 0;
    const std::uint32_t n = static_cast<std::uint32_t>(std::min<ULONGLONG>(storedEnd - position, count));
    const std::uint32_t request = IsEncrypted() ? static_cast<std::uint32_t>(RoundUp8(n)) : n;
    const UINT got = m_file->Read(bytes, request);
    const std::uint32_t whole = IsEncrypted() ? (got & ~7u) : got;
    for (std::uint32_t i = 0; IsEncrypted() && i < whole; i += 8)
        m_cipher->TransformInPlace(bytes + i);
    return got == request ? n : std::min(n, whole);
}

void CZFileInflator::Flush()
{
    // Bytes not yet used stay; only an empty buffer is refilled.
    if (IsCompressed() ? m_zstream->avail_in != 0 : m_available != 0)
        return;
    const std::uint32_t count = ReadStored(m_buffer.data(), m_bufferSize);
    if (IsCompressed()) {
        m_zstream->next_in = m_buffer.data();
        m_zstream->avail_in = count;
    } else {
        m_available = count;
        m_bufferGap = m_bufferSize - count;
    }
}

UINT CZFileInflator::Read(void* buffer, UINT count)
{
    if (!IsReady())
        ThrowGeneric();
    UINT delivered = 0;
    if (IsCompressed()) {
        // One processor stays with the reader, which builds the tree from the bytes.
        if (!m_ahead && m_delivered == 0 && m_plainSize >= kAheadMinPlainSize &&
            CParallelDeflate::AvailableCores() > 1)
            m_ahead = std::make_unique<CParallelInflate>(
                [this](std::uint8_t* bytes, std::size_t n) { return ReadStored(bytes, std::uint32_t(n)); },
                std::min(CParallelDeflate::AvailableCores() - 1, kAheadMaxThreads));
        delivered = m_ahead ? ReadAhead(buffer, count) : InflateInto(buffer, count);
    } else {
        auto* out = static_cast<std::uint8_t*>(buffer);
        while (delivered < count) {
            if (m_available == 0) {
                Flush();
                if (m_available == 0)
                    break;
            }
            const std::uint32_t fetched = m_bufferSize - m_bufferGap;
            const std::uint32_t piece = std::min<std::uint32_t>(count - delivered, m_available);
            std::memcpy(out + delivered, m_buffer.data() + (fetched - m_available), piece);
            m_available -= piece;
            delivered += piece;
        }
    }
    m_delivered += delivered;
    return delivered;
}

UINT CZFileInflator::InflateInto(void* buffer, UINT count)
{
    z_stream_s& z = *m_zstream;
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = count;
    while (z.avail_out != 0 && !m_streamEnded && !m_inflateError) {
        if (z.avail_in == 0) {
            Flush();
            if (z.avail_in == 0)
                break; // the stored bytes ran out before the stream ended
        }
        const int r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_STREAM_END)
            m_streamEnded = true;
        else if (r != Z_OK)
            m_inflateError = true;
    }
    return count - z.avail_out;
}

UINT CZFileInflator::ReadAhead(void* buffer, UINT count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    UINT delivered = 0;
    while (delivered < count && !m_aheadEnded) {
        if (m_chunkPos == m_chunk.size()) {
            m_chunkPos = 0;
            if (!m_ahead->Next(m_chunk)) {
                m_aheadEnded = true;
                m_inflateError = m_ahead->Failed();
                break;
            }
        }
        const std::size_t piece = std::min<std::size_t>(count - delivered, m_chunk.size() - m_chunkPos);
        std::memcpy(out + delivered, m_chunk.data() + m_chunkPos, piece);
        m_chunkPos += piece;
        delivered += UINT(piece);
    }
    return delivered;
}

ULONGLONG CZFileInflator::GetPosition() const
{
    return m_delivered;
}

ULONGLONG CZFileInflator::GetLength() const
{
    // The header's sizes are not believed beyond what the underlying file really holds.
    const ULONGLONG fileLength = m_fileLength;
    const std::uint64_t stored =
        std::min<std::uint64_t>(m_counter, fileLength > m_bodyStart ? fileLength - m_bodyStart : 0);
    std::uint64_t length = std::min<std::uint64_t>(m_plainSize, stored);
    if (IsCompressed())
        length = std::min<std::uint64_t>(m_plainSize, stored * MaxInflateRatio + 64);
    return std::max<std::uint64_t>(length, m_delivered);
}

bool CZFileInflator::Finish()
{
    m_ahead.reset();
    m_file->Seek(static_cast<LONGLONG>(BodyEnd()), CFile::begin);
    if (m_zlibReady) {
        inflateEnd(m_zstream.get());
        m_zlibReady = false;
    }
    return CProcessorFile::Finish();
}

// ---- helpers ----

bool IsOldEncryptedFile(CFile& file, std::uint32_t* size)
{
    char header[32];
    if (file.Read(header, sizeof header) != sizeof header || std::memcmp(header, OldEncryptedHeaderTag, 16) != 0)
        return false;
    if (size == nullptr)
        return true;
    std::uint64_t value = 0;
    int digits = 0;
    for (int i = 16; i < 32; ++i) {
        const char c = header[i];
        if (c == ' ' && digits == 0)
            continue;
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + std::uint64_t(c - '0');
        if (value > 0xFFFFFFFFu)
            return false;
        ++digits;
    }
    if (value == 0)
        return false;
    *size = static_cast<std::uint32_t>(value);
    return true;
}

UINT CQuickEncryptedFile::Read(void* buffer, UINT count)
{
    const UINT got = CFile::Read(buffer, count);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (UINT i = 0; i < got; ++i)
        bytes[i] ^= m_key;
    return got;
}

void CQuickEncryptedFile::Write(const void* buffer, UINT count)
{
    // The caller's bytes stay as they were; the scrambled copy goes out in pieces.
    std::uint8_t piece[4096];
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    while (count != 0) {
        const UINT n = std::min<UINT>(count, sizeof piece);
        for (UINT i = 0; i < n; ++i)
            piece[i] = bytes[i] ^ m_key;
        CFile::Write(piece, n);
        bytes += n;
        count -= n;
    }
}
