#pragma once
// Byte layout of ".kvb" data files: header tag, format version, flags byte, save counter,
// and the markers of element records appended after the body.

#include <cstddef>
#include <cstdint>

#include "foundation/Threads.h"

constexpr char KvbHeaderTag[10] = {'K', 'V', 'W', ' ', 'K', 'V', 'B', '.', '0', '0'};
constexpr std::size_t KvbHeaderTagSize = sizeof KvbHeaderTag;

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

// The tree's body goes through one large buffer, so that the file sees few large writes and reads.
constexpr std::size_t DataFileArchiveBufferSize = std::size_t(1) << 20;
// Appended records are short, and each gives its unread bytes back to the file.
constexpr std::size_t AppendedRecordBufferSize = 16384;
