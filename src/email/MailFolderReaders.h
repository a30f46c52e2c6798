#pragma once
// Readers of other mail programs' folders: CDBXFile reads ".dbx" files (the folder list and one
// message file per folder), CNetscapeFile a mailbox file of messages each introduced by a "From "
// separator line. Both only read, check every offset and length against the file, and hand each
// message on as one block of bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One indexed record of a ".dbx" file: the 12-byte header and the body (index entries, then the
// data area).
class CDBXIndexedInfo
{
public:
    CDBXIndexedInfo(const uint8_t header[12], std::string body);

    struct Value {
        bool present = false;
        bool direct = false;
        uint32_t value = 0;  // the direct value, else the place inside the body
    };
    Value GetValue(int index) const;
    // The direct value or the 32-bit word at the value's place; none when absent or outside.
    std::optional<uint32_t> GetNumber(int index) const;
    // A zero-terminated string of the data area; none when absent, direct or unterminated.
    std::optional<std::string> GetString(int index) const;

    uint32_t OwnOffset() const;
    int EntryCount() const { return m_header[10]; }
    const std::string& Body() const { return m_body; }

    bool checked = true;

private:
    uint8_t m_header[12];
    std::string m_body;
};

class CDBXFile
{
public:
    static constexpr uint32_t kFolderSignature = 0x6F74FDC6;
    static constexpr uint32_t kMessageSignature = 0x6F74FDC5;
    static constexpr size_t kHeaderSize = 0x24BC;
    static constexpr size_t kNodeSize = 0x27C;
    static constexpr int kMaxNodeEntries = 51;

    CDBXFile() = default;
    ~CDBXFile();
    CDBXFile(const CDBXFile&) = delete;
    CDBXFile& operator=(const CDBXFile&) = delete;

    // Opens for reading (no link followed when noLinks) and reads the header; false when the
    // file cannot be opened, is no regular file or is shorter than the header.
    bool Open(const std::string& path, bool noLinks = false);
    void Close();
    uint32_t Signature() const { return HeaderWord(4); }
    uint32_t HeaderWord(size_t offset) const;
    const std::string& Path() const { return m_path; }
    uint64_t Size() const { return m_size; }

    // The folder list's records in tree order, only those of kind 3 (value 10). False when the
    // tree cannot be read; the list is then empty.
    bool ReadFolderRecords();
    std::vector<std::unique_ptr<CDBXIndexedInfo>>& Records() { return m_records; }

    // The records of the tree at offset in tree order (left subtree, entry, the entry's subtree,
    // next entry). False, with list unchanged, when a node or record lies outside the file, a
    // node claims more than 51 entries or is reached twice, or a record's entries run past its body.
    bool ReadIndexTree(uint32_t offset, std::vector<std::unique_ptr<CDBXIndexedInfo>>& list);

    // The text of the message whose first data block is at offset; none when a block lies
    // outside the file, the chain comes back to a block or grows longer than the file.
    std::optional<std::string> ReadMessageData(uint32_t offset);

    // The messages of a message file: the text of each record's value 4 in tree order (records
    // without it or whose text cannot be read give none). Empty when the file is no message file,
    // holds no messages or its tree cannot be read.
    std::vector<std::string> ReadMessages();

private:
    bool ReadAt(uint64_t offset, void* into, size_t length);
    std::unique_ptr<CDBXIndexedInfo> ReadRecord(uint32_t offset);

    int m_fd = -1;
    std::string m_path;
    uint64_t m_size = 0;
    std::string m_header;
    std::vector<std::unique_ptr<CDBXIndexedInfo>> m_records;
};

// A mailbox file read in chunks of at most chunkSize bytes (0x7FFF) through one reused buffer.
class CNetscapeFile
{
public:
    static constexpr size_t kChunkSize = 0x7FFF;
    static constexpr size_t kMaxMessage = size_t(256) << 20;
    static constexpr size_t kSeparatorLength = 31;  // "From - Thu Aug 02 14:10:26 2001"
    static constexpr size_t kDateWindow = 80;

    explicit CNetscapeFile(const std::string& path, size_t chunkSize = kChunkSize, size_t maxMessage = kMaxMessage);
    ~CNetscapeFile();
    CNetscapeFile(const CNetscapeFile&) = delete;
    CNetscapeFile& operator=(const CNetscapeFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The next message (without its separator line); false at the end of the file or after a
    // read error (Failed). A message longer than maxMessage is skipped with a log line.
    bool GetNextMessage(std::string& message);
    bool Failed() const { return m_failed; }
    int SkippedCount() const { return m_skipped; }

private:
    // The next chunk, cut at its last line feed; false at the end of the file.
    bool ReadChunk();
    // Whether the "From " at chunk place is a separator (bytes after the chunk read as needed).
    bool IsMessageSeparator(size_t place);
    // The place of the line feed that starts the next separator at or after from, or npos.
    size_t GetEndOfMessage(size_t from);
    // Bytes of the file at an absolute position, for the tests that look past the chunk.
    size_t Peek(uint64_t at, char* into, size_t length);
    uint64_t ChunkStart() const { return m_position - m_chunk.size(); }

    int m_fd = -1;
    std::string m_path;
    uint64_t m_length = 0;
    uint64_t m_position = 0;  // where the next chunk starts
    size_t m_chunkSize;
    size_t m_maxMessage;
    std::string m_buffer;  // the chunk buffer, reused
    std::string_view m_chunk;
    size_t m_chunkLastLineFeed = std::string::npos;
    size_t m_pending = std::string::npos;  // inside the chunk
    bool m_failed = false;
    int m_skipped = 0;
    static constexpr uint64_t kNone = ~uint64_t(0);
    uint64_t m_lineFeedAt = kNone;      // a line feed past a chunk found by a separator test
    uint64_t m_noLineFeedFrom = kNone;  // no line feed from here to the end of the file
};

// Whether text (the bytes from a "From " on, at most the date window) is a separator's start:
// restLength counts the bytes from there to the end of the file, lineFeed tells whether a line
// feed follows the "From ".
bool IsMailboxSeparatorText(std::string_view window, uint64_t restLength, bool lineFeed);
