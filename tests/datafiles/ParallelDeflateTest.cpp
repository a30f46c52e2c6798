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
    std::vector<std::uint8_t> out;
    CParallelDeflate deflater(Z_DEFAULT_COMPRESSION, threads,
                              [&out](const std::uint8_t* bytes, std::size_t count) {
                                  out.insert(out.end(), bytes, bytes + count);
                              },
                              blockSize);
    for (std::size_t at = 0; at < input.size(); at += piece)
        EXPECT_TRUE(deflater.Write(input.data() + at, std::min(piece, input.size() - at)));
    EXPECT_TRUE(deflater.Finish());
    EXPECT_EQ(deflater.TotalIn(), input.size());
    if (totalOut)
        *totalOut = deflater.TotalOut();
    return out;
}

// zlib's own inflate, which checks the header and the adler32 trailer.
bool ZlibInflate(const std::vector<std::uint8_t>& stream, std::vector<std::uint8_t>& out, std::size_t expected)
{
    out.assign(expected + 16, 0);
    uLongf length = uLongf(out.size());
    if (uncompress(out.data(), &length, stream.data(), uLong(stream.size())) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

TEST(ParallelDeflateTest, ZlibsInflateReadsEveryBlockCutBackUnchanged)
{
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
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = (i / block) % 3 == 0 ? std::uint8_t(random()) : std::uint8_t('a' + (i / block) % 5);
    for (const unsigned threads : {0u, 3u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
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

    std::vector<std::uint8_t> single(compressBound(uLong(input.size())));
    uLongf singleSize = uLongf(single.size());
    ASSERT_EQ(compress2(single.data(), &singleSize, input.data(), uLong(input.size()), Z_DEFAULT_COMPRESSION), Z_OK);
    EXPECT_LT(double(stream.size()), double(singleSize) * 1.01);
    EXPECT_EQ(Deflate(input, 0, CParallelDeflate::DefaultBlockSize, 70000), stream)
        << "the same bytes whatever the number of threads";
}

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
