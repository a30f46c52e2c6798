#pragma once

#include <cstddef>
#include <cstdint>

// zlib's crc32 (the same value for the same bytes), on carry-less multiplication where the
// processor has it.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);
