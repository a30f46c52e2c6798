/*
 * Checks that inflating a zlib stream in chunks on several threads gives the same bytes and the
 * same verdict as one plain zlib inflate. Makers turn text into streams with different flushes and
 * matches, and a damage function changes a copy. ZlibInflate and InflateInParallel then each
 * reduce that copy to an Inflated for comparison. The expected result always comes from zlib
 * there, so no kind of damage needs a rule of its own. Two more tests give CParallelInflate a
 * reader that throws, or leave it before the end.
 */
#include "datafiles/ParallelInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/ParallelDeflate.h"
#include "support/RandomWords.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The same seed gives the same bytes, and deflate finds almost nothing in them to shorten.
Bytes Noise(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out)
        b = std::uint8_t(rng());
    return out;
}

// One zlib stream of the pieces, each followed by the flush given with it.
Bytes DeflatePieces(const std::vector<std::pair<Bytes, int>>& pieces)
{
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    Bytes out;
    Bytes buffer(1 << 16);
    for (const auto& [input, flush] : pieces) {
        z.next_in = const_cast<Bytef*>(input.data());
        z.avail_in = uInt(input.size());
        // A full output buffer may mean that more is waiting, so deflate is called again with the
        // same flush until it leaves room to spare. Moving on earlier would mix the rest of this
        // flush into the next piece.
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.insert(out.end(), buffer.begin(), buffer.end() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in != 0));
    }
    deflateEnd(&z);
    return out;
}

// The input cut into pieces of `every` bytes, each ended by `flush`, the last one finishing.
Bytes DeflateFlushed(const Bytes& input, std::size_t every, int flush)
{
    std::vector<std::pair<Bytes, int>> pieces;
    for (std::size_t at = 0; at < input.size(); at += every)
        pieces.emplace_back(Bytes(input.begin() + std::ptrdiff_t(at),
                                  input.begin() + std::ptrdiff_t(std::min(input.size(), at + every))),
                            flush);
    // Input must not be empty, since there has to be a last piece to finish. The text of 3145728
    // bytes cut every 100000 gives 32 pieces; the last, of 45728 bytes, ends the stream instead of
    // flushing.
    pieces.back().second = Z_FINISH;
    return DeflatePieces(pieces);
}

Bytes DeflateInBlocks(const Bytes& input)
{
    Bytes out;
    CParallelDeflate deflater(Z_DEFAULT_COMPRESSION, 2,
                              [&out](const std::uint8_t* bytes, std::size_t count) {
                                  out.insert(out.end(), bytes, bytes + count);
                              },
                              16 * 1024);
    deflater.Write(input.data(), input.size());
    deflater.Finish();
    return out;
}

// Only InflateInParallel fills in apart; in the result from zlib it stays 0 and is not compared.
struct Inflated
{
    Bytes bytes;
    bool failed = false;
    std::uint64_t apart = 0;
};

// What one zlib inflate gives of the stream: its bytes until it stops, and whether it was damage.
Inflated ZlibInflate(const Bytes& stream)
{
    z_stream z{};
    inflateInit(&z);
    Inflated result;
    Bytes piece(1 << 16);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    int code = Z_OK;
    // The loop ends on the first code other than Z_OK, after the bytes of that last call have been
    // added, so output from just before the damage counts too.
    while (code == Z_OK) {
        z.next_out = piece.data();
        z.avail_out = uInt(piece.size());
        code = inflate(&z, Z_NO_FLUSH);
        result.bytes.insert(result.bytes.end(), piece.begin(), piece.end() - z.avail_out);
    }
    inflateEnd(&z);
    // Z_BUF_ERROR means that the input ran out before the stream ended. A stream cut short
    // therefore counts as ended early, not as damaged, and the parallel inflate has to agree.
    result.failed = code != Z_STREAM_END && code != Z_BUF_ERROR;
    return result;
}

// Small chunks, so that a stream of a few MB has many of them.
Inflated InflateInParallel(const Bytes& stream, std::size_t readPiece = 5000)
{
    std::size_t at = 0;
    CParallelInflate inflater(
        [&](std::uint8_t* bytes, std::size_t count) {
            // Returns 0 once the stream is used up, which is how the inflater learns of the end.
            // Reads of at most 5000 bytes make it put larger requests together from several calls.
            const std::size_t n = std::min({count, readPiece, stream.size() - at});
            std::copy_n(stream.begin() + std::ptrdiff_t(at), n, bytes);
            at += n;
            return n;
        },
        3, 20 * 1024, 200 * 1024);
    Inflated result;
    Bytes chunk;
    // Next returns false both at the end and on damage; Failed tells the two apart afterwards.
    while (inflater.Next(chunk))
        result.bytes.insert(result.bytes.end(), chunk.begin(), chunk.end());
    result.failed = inflater.Failed();
    result.apart = inflater.ChunksInflatedApart();
    return result;
}

// restartPoints says whether the test demands that many chunks were inflated apart. Where it is
// false the bytes and the verdict are still compared, and only that demand is dropped.
struct StreamKind
{
    const char* name;
    Bytes (*make)(const Bytes& text);
    bool restartPoints;
};

// Text, then 20 KB of noise after a sync flush, then text the deflater matches with the text
// before the flush: a trial inflate from the flush passes, the chunk fails later on.
Bytes MatchesAcrossNoise(const Bytes& text)
{
    std::vector<std::pair<Bytes, int>> pieces;
    // The second copy of a part starts 28000 bytes after the first, 8000 of text and 20000 of
    // noise, which is within deflate's window of 32768. It can thus be written as matches to bytes
    // before the flush. A tail shorter than 8000 bytes is left out.
    for (std::size_t at = 0; at + 8000 <= text.size(); at += 8000) {
        const Bytes part(text.begin() + std::ptrdiff_t(at), text.begin() + std::ptrdiff_t(at + 8000));
        pieces.emplace_back(part, Z_SYNC_FLUSH);
        pieces.emplace_back(Noise(20000, unsigned(at)), Z_NO_FLUSH);
        pieces.emplace_back(part, Z_NO_FLUSH);
    }
    pieces.back().second = Z_FINISH;
    return DeflatePieces(pieces);
}

// Words with long runs between them, in blocks of the parallel deflate: the plain bytes of a chunk
// are hundreds of times its stream bytes.
Bytes LongRuns(const Bytes& text)
{
    Bytes runs;
    // Sixty rounds of 1000 bytes of text and 200000 repeats of one letter make 12060000 plain
    // bytes. The text must hold at least 60000 bytes.
    for (std::size_t at = 0; at + 1000 <= 60000; at += 1000) {
        runs.insert(runs.end(), text.begin() + std::ptrdiff_t(at), text.begin() + std::ptrdiff_t(at + 1000));
        runs.insert(runs.end(), 200000, text[at]);
    }
    return DeflateInBlocks(runs);
}

// A sync flush ends on a byte boundary but keeps the window, so later data may still point back
// across it. A full flush drops the window, and inflating can start anew there. That is why only
// the second of these two kinds is marked as having restart points.
const StreamKind kStreamKinds[] = {
    {"one deflate call", [](const Bytes& t) { return DeflateFlushed(t, t.size(), Z_FINISH); }, false},
    {"sync flushes only", [](const Bytes& t) { return DeflateFlushed(t, 30000, Z_SYNC_FLUSH); }, false},
    {"full flushes", [](const Bytes& t) { return DeflateFlushed(t, 100000, Z_FULL_FLUSH); }, true},
    {"blocks of the parallel deflate", DeflateInBlocks, true},
    {"matches across noise", MatchesAcrossNoise, false},
    {"long runs", LongRuns, false},
};

struct Damage
{
    const char* name;
    void (*apply)(Bytes& stream);
};

// The intact entry must stay first, as the test recognizes it by its place. With a changed check
// value all the bytes come out before the failure; with a cut one the input merely runs out. The
// header's two bytes, read as one number, must be divisible by 31, and changing that number by 32
// always breaks this, so such a stream fails before giving any bytes.
const Damage kDamages[] = {
    {"intact", [](Bytes&) {}},
    {"bytes changed past the middle",
     [](Bytes& s) {
         for (std::size_t i = s.size() * 6 / 10; i < s.size() * 6 / 10 + 16; ++i)
             s[i] ^= 0x5A;
     }},
    {"check value changed", [](Bytes& s) { s.back() ^= 1; }},
    {"cut short", [](Bytes& s) { s.resize(s.size() * 7 / 10); }},
    {"cut inside the check value", [](Bytes& s) { s.resize(s.size() - 2); }},
    {"header changed", [](Bytes& s) { s[1] ^= 0x20; }},
};

TEST(ParallelInflateTest, GivesWhatOneInflateGivesOfEveryStream)
{
    const Bytes text = RandomWords(3 << 20, 5);
    for (const StreamKind& kind : kStreamKinds) {
        const Bytes stream = kind.make(text);
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(kind.name) + ", " + damage.name);
            Bytes damaged = stream;
            damage.apply(damaged);
            const Inflated expected = ZlibInflate(damaged);
            const Inflated got = InflateInParallel(damaged);
            EXPECT_EQ(got.failed, expected.failed);
            ASSERT_EQ(got.bytes.size(), expected.bytes.size());
            EXPECT_TRUE(got.bytes == expected.bytes);
            // Asked only of the intact stream, since damage can end the work before many chunks
            // are done.
            if (kind.restartPoints && damage.apply == kDamages[0].apply) {
                EXPECT_GT(got.apart, 10u) << "chunks inflated on workers";
            }
        }
    }
}

TEST(ParallelInflateTest, ReadErrorComesAfterTheBytesBeforeIt)
{
    const Bytes text = RandomWords(2 << 20, 8);
    const Bytes stream = DeflateInBlocks(text);
    std::size_t at = 0;
    CParallelInflate inflater(
        [&](std::uint8_t* bytes, std::size_t count) -> std::size_t {
            // Reads move on by up to 4096 bytes, so the error comes at the first call after half
            // of the stream has been handed over.
            if (at >= stream.size() / 2)
                throw std::runtime_error("read failed");
            const std::size_t n = std::min({count, std::size_t(4096), stream.size() - at});
            std::copy_n(stream.begin() + std::ptrdiff_t(at), n, bytes);
            at += n;
            return n;
        },
        2, 20 * 1024, 200 * 1024);
    Bytes got;
    Bytes chunk;
    EXPECT_THROW(
        {
            while (inflater.Next(chunk))
                got.insert(got.end(), chunk.begin(), chunk.end());
        },
        std::runtime_error);
    // The bound is a third although half of the stream was read, which leaves room for bytes that
    // were read but not yet given out as a chunk when the error came.
    EXPECT_GT(got.size(), text.size() / 3);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), text.begin()));
}

TEST(ParallelInflateTest, StopsCleanlyWhenTheReaderLeavesEarly)
{
    const Bytes stream = DeflateInBlocks(RandomWords(2 << 20, 9));
    // With 0 chunks the inflater is destroyed without a single Next; with 1 or 3 it is left with
    // most of the stream unread. The test passes only if the destructor returns each time. The
    // read position lives in the callback, so each inflater starts at the beginning.
    for (int chunks : {0, 1, 3}) {
        CParallelInflate inflater(
            [&, at = std::size_t(0)](std::uint8_t* bytes, std::size_t count) mutable {
                const std::size_t n = std::min(count, stream.size() - at);
                std::copy_n(stream.begin() + std::ptrdiff_t(at), n, bytes);
                at += n;
                return n;
            },
            2, 20 * 1024, 200 * 1024);
        Bytes chunk;
        for (int i = 0; i < chunks; ++i)
            ASSERT_TRUE(inflater.Next(chunk));
    }
}

} // namespace
