/*
 * Checks that input deflated in blocks, with or without worker threads, comes out as one valid
 * zlib stream. Deflate feeds the input through Write and Finish and gathers what the sink
 * receives; ZlibInflate then reads it back with zlib itself, so the deflater is never judged by
 * its own counterpart. Two tests drive CParallelDeflate directly, one to see where its sink calls
 * begin and end, the other to make the sink throw.
 */
#include "datafiles/ParallelDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "support/RandomWords.h"

namespace {

// Deflates the input in pieces of the given size.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& input, unsigned threads, std::size_t blockSize,
                                  std::size_t piece, std::uint64_t* totalOut = nullptr)
{
    // Declared before the deflater, whose sink holds a reference to it.
    std::vector<std::uint8_t> out;
    CParallelDeflate deflater(Z_DEFAULT_COMPRESSION, threads,
                              [&out](const std::uint8_t* bytes, std::size_t count) {
                                  out.insert(out.end(), bytes, bytes + count);
                              },
                              blockSize);
    // The last piece is cut to what is left: 1001 bytes in pieces of 333 go in as 333, 333, 333
    // and 2. Empty input makes no Write call at all, so Finish alone must give a valid stream.
    for (std::size_t at = 0; at < input.size(); at += piece)
        EXPECT_TRUE(deflater.Write(input.data() + at, std::min(piece, input.size() - at)));
    // Finish comes before the totals are read, because input short of a full block may be held
    // back until then.
    EXPECT_TRUE(deflater.Finish());
    EXPECT_EQ(deflater.TotalIn(), input.size());
    if (totalOut)
        *totalOut = deflater.TotalOut();
    return out;
}

// zlib's own inflate, which checks the header and the adler32 trailer.
bool ZlibInflate(const std::vector<std::uint8_t>& stream, std::vector<std::uint8_t>& out, std::size_t expected)
{
    // The 16 spare bytes let a stream that inflates to too much show up as a longer result, and
    // keep the buffer from being empty when nothing is expected.
    out.assign(expected + 16, 0);
    uLongf length = uLongf(out.size());
    if (uncompress(out.data(), &length, stream.data(), uLong(stream.size())) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

TEST(ParallelDeflateTest, ZlibsInflateReadsEveryBlockCutBackUnchanged)
{
    // The sizes lie on both sides of a block boundary: 999, 1000 and 1001 bytes, and 3017, which
    // makes three full blocks and one of 17 bytes. Pieces of 1 and 333 bytes fill a block over
    // many writes, while 5000 holds even the largest input in one write.
    constexpr std::size_t block = 1000;
    for (const unsigned threads : {0u, 4u})
        for (const std::size_t size : {std::size_t(0), std::size_t(1), block - 1, block, block + 1, 3 * block + 17})
            for (const std::size_t piece : {std::size_t(1), std::size_t(333), std::size_t(5000)}) {
                SCOPED_TRACE("threads " + std::to_string(threads) + ", size " + std::to_string(size) + ", piece " +
                             std::to_string(piece));
                const auto input = RandomWords(size, unsigned(size));
                std::uint64_t totalOut = 0;
                const auto stream = Deflate(input, threads, block, piece, &totalOut);
                EXPECT_EQ(totalOut, stream.size());
                std::vector<std::uint8_t> back;
                ASSERT_TRUE(ZlibInflate(stream, back, input.size()));
                EXPECT_EQ(back, input);
            }
}

// Blocks take the buffers and deflate states of earlier ones: a block that deflates small after
// ones that did not (or with a dictionary after one without) must carry only its own bytes.
TEST(ParallelDeflateTest, BlocksAfterLargerOnesCarryOnlyTheirOwnBytes)
{
    constexpr std::size_t block = 4096;
    std::vector<std::uint8_t> input(40 * block);
    std::mt19937 random(7);
    // Every third block is noise that hardly shrinks; the two after it repeat one letter and
    // shrink to very little. Block 0 is noise, block 1 all 'b', block 2 all 'c', block 3 noise
    // again. With 40 blocks on at most 3 threads, small results follow large ones many times.
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = (i / block) % 3 == 0 ? std::uint8_t(random()) : std::uint8_t('a' + (i / block) % 5);
    for (const unsigned threads : {0u, 3u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        // Pieces of 7000 bytes do not line up with blocks of 4096, so writes also cross block
        // boundaries.
        const auto stream = Deflate(input, threads, block, 7000);
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(ZlibInflate(stream, back, input.size()));
        EXPECT_EQ(back, input);
    }
}

TEST(ParallelDeflateTest, BlocksOnManyThreadsCostUnderOnePercentOverOneZlibStream)
{
    const auto input = RandomWords(4 << 20, 3);
    const auto stream = Deflate(input, 4, CParallelDeflate::DefaultBlockSize, 70000);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ZlibInflate(stream, back, input.size()));
    EXPECT_EQ(back, input);

    // compressBound gives the worst case, so compress2 cannot fail for want of room; it then sets
    // singleSize to the real length.
    std::vector<std::uint8_t> single(compressBound(uLong(input.size())));
    uLongf singleSize = uLongf(single.size());
    ASSERT_EQ(compress2(single.data(), &singleSize, input.data(), uLong(input.size()), Z_DEFAULT_COMPRESSION), Z_OK);
    EXPECT_LT(double(stream.size()), double(singleSize) * 1.01);
    EXPECT_EQ(Deflate(input, 0, CParallelDeflate::DefaultBlockSize, 70000), stream)
        << "the same bytes whatever the number of threads";
}

// A reader may start inflating at any block: each block, after the stream's two header bytes and
// up to the four check bytes, inflates with nothing before it into its own share of the input and
// ends on a byte boundary (an empty final block put after it is read as the end).
TEST(ParallelDeflateTest, EveryBlockInflatesOnItsOwn)
{
    constexpr std::size_t block = 20000;
    auto input = RandomWords(60 * block + 777, 11);
    // Runs and noise among the words, so that the blocks end at every bit of their last byte.
    std::mt19937 random(3);
    // The runs start 7919 bytes apart and alternate between 'z' and noise. The index i stays below
    // 2500, so stopping 3000 bytes before the end keeps each write inside the input.
    for (std::size_t at = 0; at + 3000 < input.size(); at += 7919)
        for (std::size_t i = 0; i < 1 + random() % 2500; ++i)
            input[at + i] = (at / 7919) % 2 == 0 ? std::uint8_t('z') : std::uint8_t(random());
    for (const unsigned threads : {0u, 3u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::vector<std::vector<std::uint8_t>> pieces;
        // Each sink call is kept as a piece of its own, since the borders between calls are what
        // this test examines.
        CParallelDeflate deflater(Z_DEFAULT_COMPRESSION, threads,
                                  [&pieces](const std::uint8_t* bytes, std::size_t count) {
                                      pieces.emplace_back(bytes, bytes + count);
                                  },
                                  block);
        ASSERT_TRUE(deflater.Write(input.data(), input.size()));
        ASSERT_TRUE(deflater.Finish());
        // Rounded up: 1200777 bytes in blocks of 20000 give 61 blocks, the last of 777 bytes, and
        // so 63 pieces.
        const std::size_t blocks = (input.size() + block - 1) / block;
        ASSERT_EQ(pieces.size(), blocks + 2) << "header, one piece a block, check value";
        z_stream z{};
        // Negative window bits mean raw deflate data, without the zlib header and check value,
        // which a single block does not have.
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        for (std::size_t b = 0; b < blocks; ++b) {
            SCOPED_TRACE("block " + std::to_string(b));
            std::vector<std::uint8_t> bytes = pieces[b + 1];
            const bool last = b + 1 == blocks;
            // Only the last block is marked final; the others need a closing block, or inflate
            // could not report the end of the stream.
            if (!last)
                bytes.insert(bytes.end(), {0x01, 0x00, 0x00, 0xFF, 0xFF});
            const std::size_t expected = std::min(block, input.size() - b * block);
            // One byte of extra room reveals a block that gives more than its share.
            std::vector<std::uint8_t> out(expected + 1);
            // The reset also forgets the window, so a match reaching back into an earlier block is
            // an error instead of quietly finding its bytes.
            inflateReset(&z);
            z.next_in = bytes.data();
            z.avail_in = uInt(bytes.size());
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
            EXPECT_EQ(z.avail_in, 0u) << "the block ends where its bytes end";
            out.resize(out.size() - z.avail_out);
            EXPECT_TRUE(std::equal(out.begin(), out.end(), input.begin() + std::ptrdiff_t(b * block),
                                   input.begin() + std::ptrdiff_t(b * block + expected)) &&
                        out.size() == expected);
        }
        inflateEnd(&z);
    }
}

// 50000 bytes make 13 blocks of up to 4096, so the third sink call fails with most of the stream
// still to come. The error may surface from Write or from Finish, which is why both stand inside
// the expectation. The deflater is then destroyed with its stream unfinished.
TEST(ParallelDeflateTest, AFailingSinkEndsTheStreamWithItsError)
{
    const auto input = RandomWords(50000, 9);
    int calls = 0;
    CParallelDeflate deflater(Z_DEFAULT_COMPRESSION, 3,
                              [&calls](const std::uint8_t*, std::size_t) {
                                  if (++calls == 3)
                                      throw std::runtime_error("disk full");
                              },
                              4096);
    EXPECT_THROW(
        {
            deflater.Write(input.data(), input.size());
            deflater.Finish();
        },
        std::runtime_error);
}

} // namespace
