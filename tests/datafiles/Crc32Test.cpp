#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <zlib.h>

#include "datafiles/Crc32.h"

namespace {

// Every length around the folding widths, at every alignment, from zero and from a running
// checksum, and a journal-sized record: the same value as zlib's crc32.
TEST(Crc32Test, MatchesZlibAtEveryLengthAndAlignment)
{
    std::mt19937 random(7);
    std::vector<uint8_t> bytes((1 << 20) + 37);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    for (size_t size = 0; size <= 300; ++size)
        for (size_t offset = 0; offset < 16; ++offset)
            for (uint32_t start : {0u, 0xdeadbeefu}) {
                const uint8_t* p = bytes.data() + offset;
                ASSERT_EQ(Crc32(start, p, size), uint32_t(crc32(start, p, uInt(size))))
                    << "size " << size << " offset " << offset << " start " << start;
            }
    EXPECT_EQ(Crc32(0, bytes.data() + 3, bytes.size() - 3), uint32_t(crc32(0, bytes.data() + 3, uInt(bytes.size() - 3))));
}

} // namespace
