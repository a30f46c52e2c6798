#pragma once
// Byte layout of ".kvb" data files: header tag, format version, flags byte, save counter,
// and the markers of element records appended after the body; and of the ".wlg" journal beside
// a data file. Integers are little-endian.

#include <cstddef>
#include <cstdint>

#include "foundation/Threads.h"

constexpr char KvbHeaderTag[10] = {'K', 'V', 'W', ' ', 'K', 'V', 'B', '.', '0', '0'};
constexpr std::size_t KvbHeaderTagSize = sizeof KvbHeaderTag;

// One field of a fixed layout: where it starts and how many bytes it takes.
struct FormatField
{
    std::size_t offset;
    std::size_t size;
    constexpr std::size_t End() const { return offset + size; }
};

// The header of a ".kvb" file:
//   offset  size    field
//   0       10      header tag "KVW KVB.00", no terminator
//   10      4       format version, signed
//   14      1       flags byte (below); from version 66 on, always written
//   15      4       save counter, signed; only with KVB_FLAG_COUNTER
//   15/19   32/40   body header of a compressed or encrypted body (16-byte tag, 16-byte size
//                   block, with encryption the 8-byte password check)
// The body follows, then any appended element records.
namespace KvbHeader {
constexpr FormatField Tag{0, 10};
constexpr FormatField Version{10, 4};
constexpr FormatField Flags{14, 1};
constexpr FormatField SaveCounter{15, 4};
// Where the body, or the header of its stream, begins.
constexpr std::size_t BodyOffset(bool hasFlags, bool hasCounter)
{
    return !hasFlags ? Version.End() : hasCounter ? SaveCounter.End() : Flags.End();
}
} // namespace KvbHeader
static_assert(KvbHeader::Tag.size == KvbHeaderTagSize);

// The ".wlg" journal: this header, then records one after another to the end of the file.
//   offset  size  field
//   0       4     the data file's save counter when the journal was started
//   4       4     format version of the records
namespace JournalHeader {
constexpr FormatField SaveCounter{0, 4};
constexpr FormatField Version{4, 4};
constexpr std::size_t Size = Version.End();
} // namespace JournalHeader

// One journal record, its payload n bytes long:
//   offset  size  field
//   0       1     entry kind (JournalKind as written: 0, 2, 3 or 4)
//   1       4     payload length n
//   5       n     payload
//   5 + n   4     CRC-32 of the payload (zlib's crc32 from 0)
namespace JournalRecord {
constexpr FormatField Kind{0, 1};
constexpr FormatField PayloadSize{1, 4};
constexpr std::size_t PayloadOffset = PayloadSize.End();
constexpr std::size_t CrcSize = 4;
constexpr std::size_t Size(std::size_t payload) { return PayloadOffset + payload + CrcSize; }
} // namespace JournalRecord

constexpr std::int32_t KvbOldestReadVersion = 31;
constexpr std::int32_t KvbFirstFlagsVersion = 66;   // 'B': the flags byte follows the version
constexpr std::int32_t KvbFirstEncryptedVersion = 73; // 'I': the encrypted bit counts
constexpr std::int32_t KvbFirstCounterVersion = 82; // 'R': a save counter follows the flags
constexpr std::int32_t KvbFirstFileDataVersion = 87; // 'W': file-level data after the root record

constexpr bool IsReadableVersion(std::int32_t v) { return v >= KvbOldestReadVersion && v <= KvbCurrentVersion; }

// Flags byte.
constexpr std::uint8_t KVB_FLAG_SHARED = 0x01;
constexpr std::uint8_t KVB_FLAG_GENERATION_MASK = 0x0E; // product generation minus 6, bits 1-3
constexpr int KVB_FLAG_GENERATION_SHIFT = 1;
constexpr std::uint8_t KVB_FLAG_COMPRESSED = 0x10;
constexpr std::uint8_t KVB_FLAG_ENCRYPTED = 0x20;
constexpr std::uint8_t KVB_FLAG_COUNTER = 0x40;
constexpr int KvbWrittenGeneration = 9;

// Format generation of a save and the version it writes.
constexpr std::int32_t VersionOfGeneration(int generation)
{
    return generation == 6 ? 69 : generation == 7 ? 78 : generation == 8 ? 83 : KvbCurrentVersion;
}
// The generation that a file of version v belongs to (when its generation is kept). Files newer
// than generation 8's version keep the current generation, so that nothing of them is dropped.
constexpr int GenerationOfVersion(std::int32_t v)
{
    return v <= 69 ? 6 : v == 78 ? 7 : v <= 83 ? 8 : KvbWrittenGeneration;
}

// Appended element records.
constexpr std::int16_t AppendedSameVersion = 1;
constexpr std::int16_t PortableArchiveMarker = 0x5B7E;

// A save writes the tree's body through one large buffer, so that the file sees few large writes.
constexpr std::size_t DataFileArchiveBufferSize = std::size_t(1) << 20;
// A read goes through a smaller one that stays in the core's cache, and asks the heap for the
// pages of the next items at each refill (see NoteHeapGrowth).
constexpr std::size_t DataFileReadBufferSize = std::size_t(128) << 10;
// Appended records are short, and each gives its unread bytes back to the file.
constexpr std::size_t AppendedRecordBufferSize = 16384;
