#include "email/MailFolderReaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "foundation/AppUtil.h"

namespace {

uint32_t Dword(const void* bytes)
{
    const auto* b = static_cast<const uint8_t*>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

constexpr size_t kRecordHeader = 12;
constexpr size_t kBlockHeader = 16;
constexpr size_t kEntrySize = 12;
constexpr size_t kFirstEntry = 0x18;

bool ReadFully(int fd, uint64_t offset, void* into, size_t length)
{
    auto* at = static_cast<char*>(into);
    while (length > 0) {
        const ssize_t got = pread(fd, at, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        offset += uint64_t(got);
        length -= size_t(got);
    }
    return true;
}

} // namespace

CDBXIndexedInfo::CDBXIndexedInfo(const uint8_t header[12], std::string body) : m_body(std::move(body))
{
    std::memcpy(m_header, header, sizeof m_header);
}

uint32_t CDBXIndexedInfo::OwnOffset() const { return Dword(m_header); }

CDBXIndexedInfo::Value CDBXIndexedInfo::GetValue(int index) const
{
    Value found;
    const size_t count = std::min<size_t>(EntryCount(), m_body.size() / 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t entry = Dword(m_body.data() + 4 * i);
        if (int(entry & 0x7F) != index)
            continue;
        found.present = true;
        found.direct = (entry & 0x80) != 0;
        found.value = found.direct ? entry >> 8 : uint32_t(4 * EntryCount()) + (entry >> 8);
        break;
    }
    return found;
}

std::optional<uint32_t> CDBXIndexedInfo::GetNumber(int index) const
{
    const Value value = GetValue(index);
    if (!value.present)
        return std::nullopt;
    if (value.direct)
        return value.value;
    if (uint64_t(value.value) + 4 > m_body.size())
        return std::nullopt;
    return Dword(m_body.data() + value.value);
}

std::optional<std::string> CDBXIndexedInfo::GetString(int index) const
{
    const Value value = GetValue(index);
    if (!value.present || value.direct || value.value >= m_body.size())
        return std::nullopt;
    const size_t end = m_body.find('\0', value.value);
    if (end == std::string::npos)
        return std::nullopt;
    return m_body.substr(value.value, end - value.value);
}

CDBXFile::~CDBXFile() { Close(); }

void CDBXFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_header.clear();
}

bool CDBXFile::Open(const std::string& path, bool noLinks)
{
    Close();
    m_path = path;
    // No blocking on a pipe or device put in the folder's place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noLinks ? O_NOFOLLOW : 0));
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) < kHeaderSize) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = uint64_t(info.st_size);
    m_header.resize(kHeaderSize);
    if (!ReadAt(0, m_header.data(), kHeaderSize)) {
        Close();
        return false;
    }
    return true;
}

uint32_t CDBXFile::HeaderWord(size_t offset) const
{
    return offset + 4 <= m_header.size() ? Dword(m_header.data() + offset) : 0;
}

bool CDBXFile::ReadAt(uint64_t offset, void* into, size_t length)
{
    if (m_fd < 0 || offset > m_size || length > m_size - offset)
        return false;
    return ReadFully(m_fd, offset, into, length);
}

std::unique_ptr<CDBXIndexedInfo> CDBXFile::ReadRecord(uint32_t offset)
{
    uint8_t header[kRecordHeader];
    if (!ReadAt(offset, header, sizeof header))
        return nullptr;
    if (Dword(header) != offset)
        TraceOut("dbx: record at %u names itself %u\n", offset, Dword(header));
    const uint32_t length = Dword(header + 4);
    // The body lies inside the file, and its index entries inside the body.
    if (uint64_t(length) > m_size - offset - kRecordHeader || 4u * header[10] > length)
        return nullptr;
    std::string body(length, '\0');
    if (!ReadAt(uint64_t(offset) + kRecordHeader, body.data(), length))
        return nullptr;
    return std::make_unique<CDBXIndexedInfo>(header, std::move(body));
}

bool CDBXFile::ReadIndexTree(uint32_t offset, std::vector<std::unique_ptr<CDBXIndexedInfo>>& list)
{
    struct Frame {
        uint8_t node[kNodeSize];
        int next = -1;  // -1: the left subtree is still to be read
    };
    std::vector<std::unique_ptr<CDBXIndexedInfo>> read;
    std::unordered_set<uint32_t> seenNodes, seenRecords;
    std::vector<std::unique_ptr<Frame>> stack;
    auto push = [&](uint32_t at) {
        if (!seenNodes.insert(at).second)
            return false;
        auto frame = std::make_unique<Frame>();
        if (!ReadAt(at, frame->node, kNodeSize) || frame->node[0x11] > kMaxNodeEntries)
            return false;
        if (Dword(frame->node) != at)
            TraceOut("dbx: node at %u names itself %u\n", at, Dword(frame->node));
        stack.push_back(std::move(frame));
        return true;
    };
    if (!push(offset))
        return false;
    while (!stack.empty()) {
        Frame& top = *stack.back();
        if (top.next < 0) {
            top.next = 0;
            const uint32_t left = Dword(top.node + 8);
            if (left != 0 && !push(left))
                return false;
            continue;
        }
        if (top.next >= top.node[0x11]) {
            stack.pop_back();
            continue;
        }
        const uint8_t* entry = top.node + kFirstEntry + kEntrySize * size_t(top.next++);
        if (const uint32_t value = Dword(entry); value != 0) {
            if (!seenRecords.insert(value).second)
                return false;
            std::unique_ptr<CDBXIndexedInfo> record = ReadRecord(value);
            if (!record)
                return false;
            read.push_back(std::move(record));
        }
        if (const uint32_t child = Dword(entry + 4); child != 0 && !push(child))
            return false;
    }
    for (auto& record : read)
        list.push_back(std::move(record));
    return true;
}

bool CDBXFile::ReadFolderRecords()
{
    m_records.clear();
    if (m_fd < 0 || !ReadIndexTree(HeaderWord(0xEC), m_records)) {
        m_records.clear();
        return false;
    }
    std::erase_if(m_records, [](const std::unique_ptr<CDBXIndexedInfo>& record) { return record->GetNumber(10) != 3u; });
    return true;
}

std::optional<std::string> CDBXFile::ReadMessageData(uint32_t offset)
{
    std::string text;
    std::unordered_set<uint32_t> seen;
    while (offset != 0) {
        uint8_t header[kBlockHeader];
        if (!seen.insert(offset).second || !ReadAt(offset, header, sizeof header))
            return std::nullopt;
        if (Dword(header) != offset)
            TraceOut("dbx: block at %u names itself %u\n", offset, Dword(header));
        const uint32_t length = Dword(header + 8);
        // Neither one block nor the whole chain may be longer than the file.
        if (uint64_t(length) > m_size - offset - kBlockHeader || text.size() + length > m_size)
            return std::nullopt;
        const size_t at = text.size();
        text.resize(at + length);
        if (!ReadAt(uint64_t(offset) + kBlockHeader, text.data() + at, length))
            return std::nullopt;
        offset = Dword(header + 12);
    }
    return text;
}

std::vector<std::string> CDBXFile::ReadMessages()
{
    std::vector<std::string> messages;
    if (m_fd < 0 || Signature() != kMessageSignature || HeaderWord(0xE4) == 0)
        return messages;
    std::vector<std::unique_ptr<CDBXIndexedInfo>> records;
    if (!ReadIndexTree(HeaderWord(0xE4), records))
        return messages;
    for (const auto& record : records) {
        const std::optional<uint32_t> first = record->GetNumber(4);
        if (!first)
            continue;
        if (std::optional<std::string> text = ReadMessageData(*first))
            messages.push_back(std::move(*text));
    }
    return messages;
}

bool IsMailboxSeparatorText(std::string_view window, uint64_t restLength, bool lineFeed)
{
    static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (restLength < CNetscapeFile::kSeparatorLength || !lineFeed || !window.starts_with("From "))
        return false;
    window = window.substr(0, CNetscapeFile::kDateWindow);
    auto any = [window](const auto& names) {
        return std::any_of(std::begin(names), std::end(names),
                           [window](std::string_view name) { return window.find(name) != std::string_view::npos; });
    };
    return any(kDays) && any(kMonths);
}

CNetscapeFile::CNetscapeFile(const std::string& path, size_t chunkSize, size_t maxMessage)
    : m_path(path), m_chunkSize(std::max<size_t>(chunkSize, 16)), m_maxMessage(maxMessage)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_length = uint64_t(info.st_size);
    m_buffer.resize(m_chunkSize + 1);
}

CNetscapeFile::~CNetscapeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t CNetscapeFile::Peek(uint64_t at, char* into, size_t length)
{
    if (at >= m_length)
        return 0;
    length = size_t(std::min<uint64_t>(length, m_length - at));
    if (!ReadFully(m_fd, at, into, length)) {
        m_failed = true;
        return 0;
    }
    return length;
}

bool CNetscapeFile::ReadChunk()
{
    m_chunk = {};
    m_chunkLastLineFeed = std::string::npos;
    m_pending = std::string::npos;
    if (m_fd < 0 || m_failed || m_position >= m_length)
        return false;
    const size_t wanted = size_t(std::min<uint64_t>(m_chunkSize, m_length - m_position));
    if (!ReadFully(m_fd, m_position, m_buffer.data(), wanted)) {
        m_failed = true;
        return false;
    }
    m_buffer[wanted] = '\0';
    size_t kept = wanted;
    if (wanted == m_chunkSize && m_position + wanted < m_length) {
        // The chunk ends before its last line feed, which starts the next chunk, so that no
        // separator line is split.
        const std::string_view bytes(m_buffer.data(), wanted);
        const size_t leading = bytes.find_first_not_of('\n');
        const size_t last = leading == std::string_view::npos ? std::string_view::npos : bytes.rfind('\n');
        if (last != std::string_view::npos && last >= leading)
            kept = last;
        else if (leading >= 2)
            kept = (leading == std::string_view::npos ? wanted : leading) - 1;
    }
    m_chunk = std::string_view(m_buffer.data(), kept);
    m_chunkLastLineFeed = m_chunk.rfind('\n');
    m_position += kept;
    return true;
}

bool CNetscapeFile::IsMessageSeparator(size_t place)
{
    const uint64_t at = ChunkStart() + place;
    char window[kDateWindow];
    std::string_view text = m_chunk.substr(place);
    if (text.size() < kDateWindow && m_position < m_length)
        text = std::string_view(window, Peek(at, window, kDateWindow));
    if (!text.starts_with("From "))
        return false;
    bool lineFeed = m_chunkLastLineFeed != std::string_view::npos && m_chunkLastLineFeed >= place + 5;
    if (!lineFeed && text.size() > 5 && text.find('\n', 5) != std::string_view::npos)
        lineFeed = true;
    // Past the chunk: the line feed found last time, or a search (no line feed at all after a
    // place is remembered too, so that a file of many "From " without one is read once).
    const uint64_t after = std::max(at + 5, m_position);
    if (!lineFeed && after < m_length) {
        if (m_lineFeedAt != kNone && m_lineFeedAt >= after) {
            lineFeed = true;
        } else if (after < m_noLineFeedFrom) {
            for (uint64_t from = after; !lineFeed && from < m_length;) {
                char block[4096];
                const size_t got = Peek(from, block, sizeof block);
                if (got == 0)
                    break;
                if (const void* found = std::memchr(block, '\n', got)) {
                    m_lineFeedAt = from + uint64_t(static_cast<const char*>(found) - block);
                    lineFeed = true;
                }
                from += got;
            }
            if (!lineFeed)
                m_noLineFeedFrom = after;
        }
    }
    return IsMailboxSeparatorText(text, m_length - at, lineFeed);
}

size_t CNetscapeFile::GetEndOfMessage(size_t from)
{
    static constexpr std::string_view kStart = "\nFrom ";
    for (size_t place = m_chunk.find(kStart, from); place != std::string_view::npos;
         place = m_chunk.find(kStart, place + 2))
        if (IsMessageSeparator(place + 1))
            return m_pending = place;
    return m_pending = std::string::npos;
}

bool CNetscapeFile::GetNextMessage(std::string& message)
{
    message.clear();
    while (true) {
        // The separator: the pending one, else the first in the file.
        size_t separator = std::string::npos;
        if (m_pending != std::string::npos) {
            separator = m_pending + 1;
        } else {
            while (separator == std::string::npos) {
                if (!ReadChunk())
                    return false;
                for (size_t place = m_chunk.find("From "); place != std::string_view::npos;
                     place = m_chunk.find("From ", place + 1))
                    if (IsMessageSeparator(place)) {
                        separator = place;
                        break;
                    }
                // A chunk not cut at a line feed may end inside the first "From ".
                for (size_t place = m_chunk.size() > 4 ? m_chunk.size() - 4 : 0;
                     separator == std::string::npos && place < m_chunk.size() && m_position < m_length; ++place)
                    if (std::string_view("From ").starts_with(m_chunk.substr(place)) && IsMessageSeparator(place))
                        separator = place;
            }
        }
        // The message starts after the separator line.
        size_t start = m_chunk.find('\n', separator + 5);
        while (start == std::string_view::npos) {
            if (!ReadChunk())
                return false;
            start = m_chunk.find('\n');
        }
        ++start;
        bool tooLarge = false;
        uint64_t length = 0;
        while (true) {
            const size_t end = GetEndOfMessage(start);
            const std::string_view piece = m_chunk.substr(start, end == std::string::npos ? std::string::npos : end - start);
            length += piece.size();
            if (!tooLarge && length > m_maxMessage) {
                tooLarge = true;
                std::string().swap(message);
            }
            if (!tooLarge)
                message.append(piece);
            if (end != std::string::npos)
                break;
            start = 0;
            if (!ReadChunk()) {
                if (m_failed) {
                    message.clear();
                    return false;
                }
                break;
            }
        }
        if (!tooLarge)
            return true;
        ++m_skipped;
        std::string line = "\nA message of more than " + std::to_string(m_maxMessage >> 20) + " MB in " + m_path +
                           " was skipped";
        WriteLogText(line);
        if (m_pending == std::string::npos)
            return false;
    }
}
