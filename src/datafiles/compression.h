#pragma once
// File filters between a data file's archive and the real file: the body stream that compresses
// and enciphers on writing (CZFileDeflator) or deciphers and inflates on reading (CZFileInflator),
// each with its own body header, and the byte-scrambled file of the program's private logs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/File.h"

class CParallelDeflate;
class CParallelInflate;
class IBodyCipher;
struct z_stream_s;

// A filter over another open file; the underlying file is not owned. Operations that have no
// meaning on a stream raise a file exception.
class CProcessorFile : public CFile
{
public:
    explicit CProcessorFile(CFile* underlying) : m_file(underlying) {}
    ~CProcessorFile() override = default;

    bool Open(const char* path, UINT flags, CFileException* error = nullptr) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override; // does nothing, answers 0
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG length) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void LockRange(ULONGLONG position, ULONGLONG count) override;
    void UnlockRange(ULONGLONG position, ULONGLONG count) override;
    void Abort() override;
    void Close() override;
    void Flush() override = 0;

    virtual bool Begin();
    virtual bool Finish();
    virtual bool IsReady() const;

    CFile* GetUnderlyingFile() const { return m_file; }

protected:
    [[noreturn]] void ThrowNotSupported() const;
    [[noreturn]] void ThrowGeneric() const;

    CFile* m_file;
    bool m_started = false;
    bool m_finished = false;
};

// Mode bits of a body stream.
constexpr std::uint16_t ZF_READING = 0x1;
constexpr std::uint16_t ZF_COMPRESSED = 0x2;
constexpr std::uint16_t ZF_ENCRYPTED = 0x4;
constexpr std::uint16_t ZF_OLD_HEADER = 0x8;

constexpr char ZFileHeaderTag[16] = {'Z', '/', 'E', 'n', 'c', 'r', 'y', 'p', 't', 'e', 'd', ' ', '7', '.', '0', '0'};
constexpr char OldEncryptedHeaderTag[16] = {'E', 'n', 'c', 'r', 'y', 'p', 't', 'e', 'd', ' ', '1', '.', '0', '.', '0', '0'};
constexpr std::uint32_t ZFileBufferSize = 65536;

class CZFileBase : public CProcessorFile
{
public:
    ~CZFileBase() override;
    bool IsReady() const override;

    std::uint16_t GetMode() const { return m_mode; }
    bool IsCompressed() const { return (m_mode & ZF_COMPRESSED) != 0; }
    bool IsEncrypted() const { return (m_mode & ZF_ENCRYPTED) != 0; }
    bool IsOldHeader() const { return (m_mode & ZF_OLD_HEADER) != 0; }

protected:
    virtual bool IsCompressorReady() const;
    // password: null or empty for none; used only to make the cipher.
    CZFileBase(CFile* underlying, bool reading, bool compressed, const char* password, bool oldHeader);

    std::uint16_t m_mode = 0;
    std::unique_ptr<z_stream_s> m_zstream;
    std::unique_ptr<IBodyCipher> m_cipher;
    std::uint32_t m_bufferSize = 0;
    std::vector<std::uint8_t> m_buffer;
    ULONGLONG m_bodyStart = 0;
    std::uint32_t m_counter = 0; // writing: free bytes in the buffer; reading: the body size
    bool m_zlibReady = false;
};

// The level of a data file made to go out with mail: about four times faster than the default
// on text, some 8% larger.
constexpr int kMailTransportDeflateLevel = 4;

class CZFileDeflator : public CZFileBase
{
public:
    // level: the deflate level, 1 to 12; below 1 the default. Every level reads back alike.
    CZFileDeflator(CFile* underlying, bool compressed, const char* password, bool oldHeader, int level = -1);
    ~CZFileDeflator() override;

    bool Begin() override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override;
    bool Finish() override;
    bool IsReady() const override;

protected:
    bool IsCompressorReady() const override;

private:
    std::uint32_t Filled() const;
    void PutBody(const std::uint8_t* bytes, std::size_t count);
    void WriteOut(bool last);
    void ResetOutput(std::uint32_t kept);

    std::unique_ptr<CParallelDeflate> m_blocks; // compressed bodies: a zlib stream deflated in blocks
    int m_level;
    std::uint64_t m_bodyCount = 0; // bytes written to the file (padded when encrypted)
};

class CZFileInflator : public CZFileBase
{
public:
    CZFileInflator(CFile* underlying, bool compressed, const char* password, bool oldHeader);
    ~CZFileInflator() override;

    bool Begin() override;
    UINT Read(void* buffer, UINT count) override;
    void Flush() override; // refills the buffer
    bool Finish() override;
    bool IsReady() const override;
    virtual bool CheckPassword();

    // The archive checks counts against what is left before it allocates: the plain bytes
    // delivered so far, and the most plain bytes the body can give.
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;

    // The plain size the header states (compressed bodies), else the body size.
    std::uint32_t GetStatedPlainSize() const { return m_plainSize; }
    // True when a compressed body failed to inflate (as opposed to ending normally).
    bool HasInflateError() const;

private:
    bool ReadHeader();
    ULONGLONG BodyEnd() const;
    // Inflates into the buffer until it is full or the body ends; fewer bytes only at the end.
    UINT InflateInto(void* buffer, UINT count);
    UINT ReadAhead(void* buffer, UINT count);
    // Reads up to count stored bytes (a multiple of 8), deciphered; fewer only at the body's end.
    std::uint32_t ReadStored(std::uint8_t* bytes, std::uint32_t count);

    // A large compressed body is inflated on threads of its own, ahead of the reader; while they
    // run, their reading thread alone uses the underlying file and the cipher.
    std::unique_ptr<CParallelInflate> m_ahead;
    std::vector<std::uint8_t> m_chunk; // plain bytes taken from the thread, from m_chunkPos on
    std::size_t m_chunkPos = 0;
    bool m_aheadEnded = false;
    ULONGLONG m_fileLength = 0;

    std::uint32_t m_available = 0; // plain bytes left in the buffer (uncompressed bodies)
    std::uint32_t m_bufferGap = 0; // the buffer size minus the count last fetched
    std::uint32_t m_plainSize = 0;
    std::uint64_t m_delivered = 0;
    bool m_streamEnded = false;
    bool m_inflateError = false;
};

// Reads 32 bytes at the file's position (the caller restores it): true when they are an old-form
// body header; with size asked for, also its stated size, which must not be 0.
bool IsOldEncryptedFile(CFile& file, std::uint32_t* size = nullptr);

// A plain file whose bytes are XORed with one key byte.
class CQuickEncryptedFile : public CFile
{
public:
    explicit CQuickEncryptedFile(std::uint8_t key) : m_key(key) {}
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;

private:
    std::uint8_t m_key;
};
