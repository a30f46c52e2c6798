/*
 * Exercises the streams that compress and encipher a data file's body, mostly by writing a body to
 * a memory file and reading it back, whole or damaged. WriteBody and ReadBody share one image
 * layout: four bytes before the body and eight after it, so a stream that ends at the wrong place
 * is noticed. A stream is constructed, begun, written or read, then finished. With the newer
 * header the tag stands at offset 4, two little-endian counts at 20 and 24, and the stored body at
 * 36, or at 44 when a password puts an eight-byte check block first.
 */
#include "datafiles/compression.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "crypto/Des.h"
#include "platform/Archive.h"
#include "support/AllocationCap.h"
#include "support/RandomWords.h"

namespace {

// The result depends on the arguments alone, so a test can build the same body twice and compare.
// The compressible kind repeats a ten-character phrase whose characters shift by 0, 1 or 2,
// changing every 4096 bytes; the other kind is random bytes that deflate cannot shrink.
std::vector<std::uint8_t> MakeBody(std::size_t size, bool compressible)
{
    std::vector<std::uint8_t> bytes(size);
    // Seeding with the size makes bodies of different lengths differ while each length stays
    // repeatable from run to run.
    std::mt19937 rng(static_cast<unsigned>(size));
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = compressible ? static_cast<std::uint8_t>("note text "[i % 10] + (i / 4096) % 3)
                                : static_cast<std::uint8_t>(rng());
    return bytes;
}

// Reads a count from the header, lowest byte first, whatever the byte order of the machine. Each
// byte is widened to 32 unsigned bits before its shift, because a top byte of 0x80 or more would
// otherwise be shifted into the sign bit of an int. The caller must make sure that four bytes
// exist at the offset.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// Both arrays also hold a terminating zero, which is why the code passes the lengths 4 and 8
// instead of using sizeof.
const char kPrefix[] = "HEAD";       // stands for the file header before the body stream
const char kTrailer[] = "APPENDED";  // stands for records appended after the body

class BodyStreamTest : public testing::Test
{
protected:
    // Runs before each test of the fixture, since the password cases need the cipher in place
    // before a stream begins. The test of CQuickEncryptedFile at the end does without the fixture.
    void SetUp() override { RegisterDesBodyCipher(); }

    // prefix, body through the stream (in pieces of the given size), then a plain trailer.
    std::vector<std::uint8_t> WriteBody(const std::vector<std::uint8_t>& body, bool compressed, const char* password,
                                        bool oldHeader, std::size_t piece = 5000)
    {
        CMemFile file;
        file.Write(kPrefix, 4);
        CZFileDeflator out(&file, compressed, password, oldHeader);
        EXPECT_TRUE(out.Begin());
        // The default piece of 5000 bytes is a multiple of 8, while the last piece takes whatever
        // remains: a body of 70001 bytes is written as fourteen full pieces and one of a single
        // byte.
        for (std::size_t at = 0; at < body.size(); at += piece)
            out.Write(body.data() + at, static_cast<UINT>(std::min(piece, body.size() - at)));
        EXPECT_TRUE(out.Finish());
        // Finish has to leave the position at the end of the file. Anywhere else, the trailer
        // written next would overwrite part of the header or body.
        EXPECT_EQ(file.GetPosition(), file.GetLength());
        file.Write(kTrailer, 8);
        return file.Detach();
    }

    // Reads the body back; answers the bytes delivered and checks the stream ends before the trailer.
    std::vector<std::uint8_t> ReadBody(const std::vector<std::uint8_t>& image, bool compressed, const char* password,
                                       bool oldHeader, std::size_t expected, bool* began = nullptr)
    {
        CMemFile file(image.data(), image.size());
        // The stream begins at the file's current position, not at its start, so the prefix is
        // skipped by hand.
        file.Seek(4, CFile::begin);
        CZFileInflator in(&file, compressed, password, oldHeader);
        const bool ok = in.Begin();
        if (began != nullptr)
            *began = ok;
        // A refused Begin must put the file back where it was, so that the caller can try
        // something else from the same place. This check therefore covers each test that passes a
        // bad header or password.
        if (!ok) {
            EXPECT_EQ(file.GetPosition(), 4u);
            return {};
        }
        // The 100 spare bytes give the stream room to deliver too much. Without them a body that
        // ran on into the trailer would be cut to the expected size and pass.
        std::vector<std::uint8_t> got(expected + 100);
        const UINT n = in.Read(got.data(), static_cast<UINT>(got.size()));
        got.resize(n);
        EXPECT_TRUE(in.Finish());
        // The trailer is looked for only where eight bytes are left after the position, so images
        // without one can go through the same helper.
        if (file.GetPosition() + 8 <= image.size()) {
            char trailer[8];
            EXPECT_EQ(file.Read(trailer, 8), 8u);
            EXPECT_EQ(0, std::memcmp(trailer, kTrailer, 8));
        }
        return got;
    }
};

struct RoundTripCase
{
    // Used both for printing a failing case and as the suffix of the test's name, where gtest
    // accepts only letters, digits and underscores and wants each name once.
    const char* name;
    bool compressed;
    const char* password;
    bool oldHeader;
    std::size_t size;
    bool compressible;
};

// gtest shows the case by its name, not by its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class BodyRoundTrip : public BodyStreamTest, public testing::WithParamInterface<RoundTripCase>
{
};

// Compressed bodies must come back at their exact length, because deflate marks its own end. An
// encrypted plain body has only its block count, so its length is rounded up: 131085 bytes come
// back as 131088, and the single byte of EncryptedTiny as 8.
TEST_P(BodyRoundTrip, ReadsBackWhatWasWrittenAndStopsAtTheBodyEnd)
{
    const RoundTripCase& c = GetParam();
    const auto body = MakeBody(c.size, c.compressible);
    const auto image = WriteBody(body, c.compressed, c.password, c.oldHeader);
    const auto got = ReadBody(image, c.compressed, c.password, c.oldHeader, body.size());
    if (c.compressed) {
        EXPECT_EQ(got, body);
    } else {
        // An encrypted plain body ends with the padding of its last block.
        ASSERT_EQ(got.size(), (body.size() + 7) / 8 * 8);
        EXPECT_TRUE(std::equal(body.begin(), body.end(), got.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BodyRoundTrip,
    testing::Values(RoundTripCase{"Compressed", true, nullptr, false, 200000, true},
                    RoundTripCase{"CompressedRandom", true, nullptr, false, 150001, false},
                    RoundTripCase{"CompressedEncrypted", true, "SECRET", false, 200000, true},
                    RoundTripCase{"CompressedEncryptedRandom", true, "ABCDEFGHIJKLMNOPQRSTU", false, 70001, false},
                    // Large enough to be inflated ahead of the reader on a thread of its own.
                    RoundTripCase{"CompressedLarge", true, nullptr, false, 9000001, true},
                    RoundTripCase{"CompressedEncryptedLarge", true, "SECRET", false, 5000003, false},
                    RoundTripCase{"Encrypted", false, "SECRET", false, 131085, false},
                    RoundTripCase{"EncryptedTiny", false, "X", false, 1, false},
                    RoundTripCase{"OldHeader", false, "SECRET", true, 4096, false}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Pins the layout that a reader relies on: the first count is the stored size, the second the size
// of the body before compression. The total of 4 + 32 + first + 8 leaves no room for a stray byte
// between body and trailer.
TEST_F(BodyStreamTest, CompressedHeaderStatesBothCountsAndBodyHasExactlyTheFirst)
{
    const auto body = MakeBody(100000, true);
    const auto image = WriteBody(body, true, nullptr, false);
    ASSERT_EQ(0, std::memcmp(image.data() + 4, "Z/Encrypted 7.00", 16));
    const std::uint32_t first = Le32(image, 20);
    EXPECT_EQ(Le32(image, 24), body.size());
    EXPECT_LT(first, body.size());
    for (int i = 28; i < 36; ++i)
        EXPECT_EQ(image[i], 0) << i;
    EXPECT_EQ(image.size(), 4 + 32 + first + 8);
}

// A compressed body as earlier writers left it: one zlib stream of the body, deflated with a
// flush of the given kind every `every` bytes (none: a single deflate call).
std::vector<std::uint8_t> EarlierCompressedImage(const std::vector<std::uint8_t>& body, std::size_t every, int flush)
{
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> piece(1 << 16);
    // Only the last piece is finished; the others end with the given flush. At 128 KB a body of
    // 9000001 bytes makes 69 pieces, so 68 flushes, while one of 70000 bytes fits in one piece and
    // is never flushed.
    for (std::size_t at = 0; at < body.size(); at += every) {
        const std::size_t n = std::min(every, body.size() - at);
        const int mode = at + n == body.size() ? Z_FINISH : flush;
        z.next_in = const_cast<Bytef*>(body.data() + at);
        z.avail_in = uInt(n);
        // A full output buffer may mean that deflate still holds data, so the loop goes on until a
        // call leaves room in it and has taken all the input. Stopping earlier would lose the tail
        // of the stream.
        do {
            z.next_out = piece.data();
            z.avail_out = uInt(piece.size());
            deflate(&z, mode);
            stream.insert(stream.end(), piece.begin(), piece.end() - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in != 0);
    }
    deflateEnd(&z);
    std::vector<std::uint8_t> image(kPrefix, kPrefix + 4);
    const char tag[] = "Z/Encrypted 7.00";
    image.insert(image.end(), tag, tag + 16);
    // Writes the two counts in the order Le32 reads them back, lowest byte first: 70000 is 0x11170
    // and becomes 70 11 01 00.
    for (const std::uint32_t size : {std::uint32_t(stream.size()), std::uint32_t(body.size())})
        for (int i = 0; i < 4; ++i)
            image.push_back(std::uint8_t(size >> (8 * i)));
    image.insert(image.end(), 8, 0);
    image.insert(image.end(), stream.begin(), stream.end());
    image.insert(image.end(), kTrailer, kTrailer + 8);
    return image;
}

// Bodies written before the blocks were deflated on their own still read, small and large (read
// ahead of the reader), and a body written now is one zlib stream that zlib's inflate reads whole.
TEST_F(BodyStreamTest, EarlierBodiesReadAndNewBodiesReadAsOneZlibStream)
{
    struct Earlier
    {
        const char* name;
        std::size_t every;
        int flush;
    };
    // Half the range of size_t exceeds any body here, so the first kind covers it in one piece and
    // the loop's step cannot wrap around.
    const Earlier kinds[] = {
        {"one deflate call", ~std::size_t(0) / 2, Z_NO_FLUSH},
        {"sync flushes every 128 KB", 128 * 1024, Z_SYNC_FLUSH},
        {"full flushes every 1 MB", 1024 * 1024, Z_FULL_FLUSH},
    };
    for (const std::size_t size : {std::size_t(70000), std::size_t(9000001)}) {
        const auto body = MakeBody(size, true);
        for (const Earlier& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(size) + " bytes");
            const auto image = EarlierCompressedImage(body, kind.every, kind.flush);
            EXPECT_TRUE(ReadBody(image, true, nullptr, false, body.size()) == body);
        }
        SCOPED_TRACE("written now, " + std::to_string(size) + " bytes");
        const auto image = WriteBody(body, true, nullptr, false);
        // The 16 spare bytes let a result that is slightly too long be seen as a mismatch. The
        // call returns Z_OK only for a complete stream, so it also proves that the stored count
        // covers the stream's end.
        std::vector<std::uint8_t> back(body.size() + 16);
        uLongf length = uLongf(back.size());
        ASSERT_EQ(uncompress(back.data(), &length, image.data() + 36, uLong(Le32(image, 20))), Z_OK);
        back.resize(length);
        EXPECT_TRUE(back == body);
    }
}

// Checks the padding from the sizes alone. The extra 8 in each total is the check block, which
// neither count includes.
TEST_F(BodyStreamTest, EncryptedBodiesArePaddedToWholeBlocks)
{
    // Plain: 20 bytes give sizes of 24 and 24 bytes after the check block.
    const auto plain = WriteBody(MakeBody(20, false), false, "SECRET", false);
    EXPECT_EQ(Le32(plain, 20), 24u);
    EXPECT_EQ(Le32(plain, 24), 24u);
    EXPECT_EQ(plain.size(), 4 + 32 + 8 + 24 + 8);

    // Compressed: the first size is deflate's own count; the disk holds it rounded up to 8.
    const auto body = MakeBody(5000, false);
    // Random bytes keep the deflated size near the body's own. A first count of 5011, for example,
    // would occupy 5016 bytes on disk, so a reader has to round the count up to find where the
    // body ends.
    const auto image = WriteBody(body, true, "SECRET", false);
    const std::uint32_t first = Le32(image, 20);
    EXPECT_EQ(Le32(image, 24), body.size());
    EXPECT_NE(first % 8, 0u) << "pick another size so that padding shows";
    EXPECT_EQ(image.size(), 4 + 40 + (first + 7) / 8 * 8 + 8);
}

// The older header also takes 32 bytes: a 16-character tag, then the size as decimal text padded
// on the left with blanks to 16 characters, here twelve blanks and four digits. 4096 is a multiple
// of 8, so padding does not change the number.
TEST_F(BodyStreamTest, OldHeaderStatesTheSizeAsRightAlignedDigits)
{
    const auto image = WriteBody(MakeBody(4096, false), false, "SECRET", true);
    EXPECT_EQ(std::string(image.begin() + 4, image.begin() + 36), "Encrypted 1.0.00            4096");
    CMemFile file(image.data(), image.size());
    file.Seek(4, CFile::begin);
    std::uint32_t size = 0;
    EXPECT_TRUE(IsOldEncryptedFile(file, &size));
    EXPECT_EQ(size, 4096u);
}

// The refusal has to come from Begin, before any body byte is delivered. ReadBody itself checks
// that the position is back at 4.
TEST_F(BodyStreamTest, WrongPasswordFailsAfterTheCheckBlockAndRestoresThePosition)
{
    const auto image = WriteBody(MakeBody(1000, true), true, "SECRET", false);
    bool began = true;
    ReadBody(image, true, "SECRET2", false, 1000, &began);
    EXPECT_FALSE(began);
    // Only the password decides; the caller upper-cases it first.
    ReadBody(image, true, "secret", false, 1000, &began);
    EXPECT_FALSE(began);
}

TEST_F(BodyStreamTest, DamagedHeadersAreRefused)
{
    const auto good = WriteBody(MakeBody(3000, true), true, nullptr, false);
    struct Damage
    {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    } damages[] = {{"tag first byte", 4, 'z'}, {"tag last byte", 19, '1'}, {"zero size", 20, 0}};
    // Each case changes a fresh copy of the good image, so one damage cannot hide another. For the
    // size, all four bytes of the first count are cleared, as clearing only the lowest could leave
    // a nonzero number.
    for (const Damage& d : damages) {
        auto image = good;
        image[d.at] = d.value;
        if (d.at == 20)
            std::memset(image.data() + 20, 0, 4);
        bool began = true;
        ReadBody(image, true, nullptr, false, 3000, &began);
        EXPECT_FALSE(began) << d.name;
    }
    // A file that ends inside the header.
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + 20);
    // The 20 bytes kept are the prefix and the complete tag, so the tag still matches and Begin
    // has to fail on the absent counts.
    bool began = true;
    ReadBody(cut, true, nullptr, false, 3000, &began);
    EXPECT_FALSE(began);
}

TEST_F(BodyStreamTest, DamagedCompressedBodyEndsTheReadEarly)
{
    // Words, so that the middle of the stored body lies inside coded data.
    const auto body = RandomWords(50000, 1);
    auto image = WriteBody(body, true, nullptr, false);
    const std::uint32_t first = Le32(image, 20);
    // XOR with a nonzero value is certain to change each of the 16 bytes, whatever they held.
    for (std::size_t i = 36 + first / 2; i < 36 + first / 2 + 16; ++i)
        image[i] ^= 0x5A;
    CMemFile file(image.data(), image.size());
    file.Seek(4, CFile::begin);
    CZFileInflator in(&file, true, nullptr, false);
    ASSERT_TRUE(in.Begin());
    std::vector<std::uint8_t> got(body.size());
    const UINT n = in.Read(got.data(), static_cast<UINT>(got.size()));
    EXPECT_LT(n, body.size());
    EXPECT_TRUE(in.HasInflateError());
    // After the error the position may lie anywhere up to the end of the stored body, depending on
    // how much was read. Finish then moves it to exactly that end, so records after a damaged body
    // can still be reached.
    EXPECT_LE(file.GetPosition(), 36u + first);
    in.Finish();
    EXPECT_EQ(file.GetPosition(), 36u + first);
}

// Begin succeeds because the header is whole; the lack shows only while reading. For the encrypted
// plain body the image shrinks from 80052 to 40026 bytes, which leaves 39982 after the check
// block: 4997 whole cipher blocks and six bytes of another.
TEST_F(BodyStreamTest, BodyCutShortGivesAShortRead)
{
    const struct
    {
        bool compressed;
        const char* password;
    } kinds[] = {{true, nullptr}, {false, "SECRET"}, {true, "SECRET"}};
    for (const auto& k : kinds) {
        const auto body = MakeBody(80000, false);
        auto image = WriteBody(body, k.compressed, k.password, false);
        image.resize(image.size() / 2);
        CMemFile file(image.data(), image.size());
        file.Seek(4, CFile::begin);
        CZFileInflator in(&file, k.compressed, k.password, false);
        ASSERT_TRUE(in.Begin());
        std::vector<std::uint8_t> got(body.size());
        const UINT n = in.Read(got.data(), static_cast<UINT>(got.size()));
        EXPECT_LT(n, body.size());
        // Only the first half of the delivered bytes is compared, so nothing is asked of the bytes
        // nearest the cut.
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + n / 2, body.begin()));
    }
}

// What zlib's inflate gives of a stored body before it meets damage.
std::vector<std::uint8_t> InflatedUntilDamage(const std::vector<std::uint8_t>& image, std::size_t start, std::size_t size)
{
    z_stream z{};
    inflateInit(&z);
    std::vector<std::uint8_t> in(image.begin() + std::ptrdiff_t(start), image.begin() + std::ptrdiff_t(start + size));
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> piece(65536);
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(in.size());
    int result = Z_OK;
    // Runs until inflate reports anything but Z_OK: the end of the stream, damage or no more
    // input. The output is appended before the result is tested, so bytes produced by the failing
    // call are kept too.
    while (result == Z_OK) {
        z.next_out = piece.data();
        z.avail_out = static_cast<uInt>(piece.size());
        result = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), piece.begin(), piece.end() - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}

// A file whose reads fail from a given position on.
class CFailingFile : public CMemFile
{
public:
    CFailingFile(const std::vector<std::uint8_t>& image, ULONGLONG failFrom)
        : CMemFile(image.data(), image.size()), m_failFrom(failFrom)
    {
    }
    UINT Read(void* buffer, UINT count) override
    {
        // A request that would cross the limit fails as a whole and delivers nothing, even if its
        // first bytes lie before the limit. The limit is a position in the file, so it includes
        // the prefix and the header.
        if (GetPosition() + count > m_failFrom)
            throw CFileException(CFileException::hardIO);
        return CMemFile::Read(buffer, count);
    }

private:
    // First position whose byte cannot be read.
    ULONGLONG m_failFrom;
};

// A large body is inflated ahead of the reader; what the reader sees is what it would see reading
// it itself: every byte in order at any read size, the damage only once its bytes are reached, a
// read error after the bytes before it, and a reader may stop at any point.
TEST_F(BodyStreamTest, BodyInflatedAheadReadsAsTheReaderWouldInflateIt)
{
    // Text, then bytes that do not compress, so that the middle of the stored body is far in.
    auto body = MakeBody(3000000, true);
    const auto noise = MakeBody(3000000, false);
    body.insert(body.end(), noise.begin(), noise.end());
    const auto image = WriteBody(body, true, nullptr, false);
    for (UINT piece : {4096u, 777u, 3000000u}) {
        CMemFile file(image.data(), image.size());
        file.Seek(4, CFile::begin);
        CZFileInflator in(&file, true, nullptr, false);
        ASSERT_TRUE(in.Begin());
        // The reader asks for a full piece even when less remains, so the buffer has one piece to
        // spare. With pieces of 777, the 6000000 bytes take 7722 full pieces and 6 bytes, and the
        // call that then returns 0 still gets a valid range of 777.
        std::vector<std::uint8_t> got(body.size() + piece);
        std::size_t at = 0;
        while (UINT n = in.Read(got.data() + at, piece)) {
            at += n;
            // The position counts bytes handed to the reader, not bytes already inflated ahead,
            // and the length may never fall behind it.
            ASSERT_EQ(in.GetPosition(), at);
            ASSERT_GE(in.GetLength(), at);
        }
        got.resize(at);
        EXPECT_EQ(got, body) << "pieces of " << piece;
        EXPECT_FALSE(in.HasInflateError());
        EXPECT_TRUE(in.Finish());
        char trailer[8];
        ASSERT_EQ(file.Read(trailer, 8), 8u);
        EXPECT_EQ(0, std::memcmp(trailer, kTrailer, 8));
    }

    // Damage in the deflated text near the start; the noise is stored as it is.
    auto damaged = image;
    const std::uint32_t first = Le32(damaged, 20);
    // Starts 200 bytes into the deflated stream, which is still beyond what the first 1000 bytes
    // of the body need.
    for (std::size_t i = 36 + 200; i < 36 + 216; ++i)
        damaged[i] ^= 0x5A;
    {
        CMemFile file(damaged.data(), damaged.size());
        file.Seek(4, CFile::begin);
        CZFileInflator in(&file, true, nullptr, false);
        ASSERT_TRUE(in.Begin());
        std::vector<std::uint8_t> got(1000);
        // An error found ahead of the reader must stay hidden until the reader gets there: these
        // 1000 bytes arrive in full and the error flag is still clear.
        ASSERT_EQ(in.Read(got.data(), 1000), 1000u);
        EXPECT_FALSE(in.HasInflateError()) << "the damage lies ahead";
        got.resize(body.size());
        const UINT n = in.Read(got.data() + 1000, UINT(body.size() - 1000));
        EXPECT_LT(1000 + n, body.size());
        got.resize(1000 + n);
        // The bytes delivered before the error must be exactly those that zlib gives for the same
        // stream, neither fewer nor more, so reading ahead does not change what can be saved from
        // a damaged body.
        EXPECT_EQ(got, InflatedUntilDamage(damaged, 36, first));
        EXPECT_TRUE(in.HasInflateError());
        in.Finish();
        EXPECT_EQ(file.GetPosition(), 36u + first);
    }

    {
        // The failure lies halfway through the stored bytes. It must reach the caller as a
        // CFileException from Read, even when the failing read was made ahead of the reader.
        CFailingFile file(image, 36 + first / 2);
        file.Seek(4, CFile::begin);
        CZFileInflator in(&file, true, nullptr, false);
        ASSERT_TRUE(in.Begin());
        std::vector<std::uint8_t> got(body.size());
        // Advances only after a Read that returned, so it counts the bytes delivered before the
        // exception, and just those are compared.
        std::size_t at = 0;
        EXPECT_THROW(
            {
                while (UINT n = in.Read(got.data() + at, 4096))
                    at += n;
            },
            CFileException);
        EXPECT_GT(at, 0u);
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + at, body.begin()));
    }

    // Stopping early: the inflating thread is stopped with the stream.
    for (std::size_t stopAt : {std::size_t(1), std::size_t(2500000)}) {
        // The file is declared before the stream and so outlives it, which matters because the
        // stream keeps using it through a pointer.
        CMemFile file(image.data(), image.size());
        file.Seek(4, CFile::begin);
        auto in = std::make_unique<CZFileInflator>(&file, true, nullptr, false);
        ASSERT_TRUE(in->Begin());
        std::vector<std::uint8_t> got(stopAt);
        EXPECT_EQ(in->Read(got.data(), UINT(stopAt)), stopAt);
        // Destroys the stream without Finish, after one byte or well into the body. The test
        // passes when this returns, so the destructor must end the work ahead by itself.
        in.reset();
    }
}

// The archive may flush its file at any time; an enciphered stream must not pad there.
TEST_F(BodyStreamTest, FlushInTheMiddleKeepsBlocksAligned)
{
    const auto body = MakeBody(1000, false);
    for (bool compressed : {false, true}) {
        CMemFile file;
        file.Write(kPrefix, 4);
        CZFileDeflator out(&file, compressed, "SECRET", false);
        ASSERT_TRUE(out.Begin());
        // 13 bytes are one cipher block and five bytes over. Padding at the flush would put three
        // filler bytes into the body and shift everything after them; the five have to wait for
        // the next Write.
        out.Write(body.data(), 13);
        out.Flush();
        out.Write(body.data() + 13, 987);
        out.Flush();
        ASSERT_TRUE(out.Finish());
        file.Write(kTrailer, 8);
        const auto image = file.Detach();
        auto got = ReadBody(image, compressed, "SECRET", false, body.size());
        // Drops the padding that an encrypted plain body may carry at its end, so that both kinds
        // compare with the same body.
        got.resize(std::min(got.size(), body.size()));
        EXPECT_EQ(got, body) << compressed;
    }
}

// Every level, the mail data part's among them, reads back with the one inflater; the faster level
// gives a larger body than the default on text.
TEST_F(BodyStreamTest, BodiesOfEveryLevelReadBackAlike)
{
    static const char* const words[] = {"the", "figures", "meeting", "tomorrow", "report", "budget", "please", "draft"};
    std::mt19937 rng(3);
    std::vector<std::uint8_t> body;
    // Ends with the first word that reaches 300000 bytes, so the body may be a few bytes longer.
    // The fixed seed keeps the two sizes compared below the same in each run.
    while (body.size() < 300000) {
        const std::string word = words[rng() % 8];
        body.insert(body.end(), word.begin(), word.end());
        body.push_back(' ');
    }
    // The cast gives both entries one type; a bare nullptr beside a string literal would leave the
    // type of the list undeducible.
    for (const char* password : {static_cast<const char*>(nullptr), "SECRET"}) {
        std::size_t defaultSize = 0, transportSize = 0;
        for (int level : {-1, 1, kMailTransportDeflateLevel, 12}) {
            CMemFile file;
            file.Write(kPrefix, 4);
            CZFileDeflator out(&file, true, password, false, level);
            ASSERT_TRUE(out.Begin());
            out.Write(body.data(), static_cast<UINT>(body.size()));
            ASSERT_TRUE(out.Finish());
            file.Write(kTrailer, 8);
            const auto image = file.Detach();
            auto got = ReadBody(image, true, password, false, body.size());
            got.resize(std::min(got.size(), body.size()));
            EXPECT_EQ(got, body) << "level " << level << (password ? ", encrypted" : "");
            if (level == -1)
                defaultSize = image.size();
            if (level == kMailTransportDeflateLevel)
                transportSize = image.size();
        }
        // Compares whole images, which is fair because header, prefix and trailer are equally long
        // at each level for the same password.
        EXPECT_GT(transportSize, defaultSize) << (password ? "encrypted" : "plain");
    }
}

TEST_F(BodyStreamTest, StreamsRefuseUseOutsideBeginAndFinish)
{
    CMemFile file;
    CZFileDeflator out(&file, true, nullptr, false);
    const char byte = 'x';
    // Before Begin there is no stream to write to or measure, so both calls throw instead of
    // giving a result that could be taken for a real one.
    EXPECT_THROW(out.Write(&byte, 1), CFileException);
    EXPECT_THROW(out.GetLength(), CFileException);
    // Without a cipher or a mode there is nothing to stream.
    CZFileDeflator none(&file, false, nullptr, false);
    // Two combinations make Begin answer false: neither compression nor password, and compression
    // together with the old header, which has no form for it.
    EXPECT_FALSE(none.Begin());
    CZFileDeflator oldCompressed(&file, true, "SECRET", true);
    EXPECT_FALSE(oldCompressed.Begin());
}

// A body of a few bytes whose header states 0xFFFFFFFF bytes, holding a string record that states
// almost 4 GB: reading it fails without a large allocation.
TEST_F(BodyStreamTest, HostileStatedSizesFailWithoutLargeAllocations)
{
    const struct
    {
        const char* name;
        bool compressed;
        const char* password;
        bool oldHeader;
        bool wide;
    } kinds[] = {{"compressed", true, nullptr, false, false},
                 {"compressed wide", true, nullptr, false, true},
                 {"compressed encrypted", true, "SECRET", false, false},
                 {"encrypted", false, "SECRET", false, false},
                 {"old header", false, "SECRET", true, false}};
    for (const auto& k : kinds) {
        std::vector<std::uint8_t> record = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'};
        if (k.wide)
            record = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 0, 'b', 0};
        // The body is written normally and only the stated sizes are replaced, so Begin finds a
        // valid tag, and with a password a valid check block. The old header takes 16 characters
        // of decimal text, the newer one two 32-bit counts.
        auto image = WriteBody(record, k.compressed, k.password, k.oldHeader);
        if (k.oldHeader)
            std::memcpy(image.data() + 20, "      4294967295", 16);
        else
            std::memset(image.data() + 20, 0xFF, 8);
        CMemFile file(image.data(), image.size());
        file.Seek(4, CFile::begin);
        CZFileInflator in(&file, k.compressed, k.password, k.oldHeader);
        ASSERT_TRUE(in.Begin()) << k.name;
        // The length reported must not repeat the header's claim of almost 4 GB for a body of a
        // few bytes, since a caller may size a buffer by it.
        EXPECT_LT(in.GetLength(), 1u << 20) << k.name;
        // Set before the archive is made, so the archive's own buffer and the string's growth both
        // count against the 4 MB.
        CAllocationCap cap(4u << 20);
        CArchive ar(&in, CArchive::load);
        std::string text;
        EXPECT_THROW(ar.ReadString(text), CArchiveException) << k.name;
        EXPECT_EQ(cap.Refused(), 0u) << k.name << ": largest request " << cap.Largest();
        ar.Abort();
    }
}

TEST(QuickEncryptedFile, ScramblesEachByteWithTheKey)
{
    // The process id keeps test programs that run at the same time from sharing the file.
    const std::string path = testing::TempDir() + "quick_encrypted_" + std::to_string(getpid()) + ".bin";
    const std::uint8_t key = 0x6B;
    {
        CQuickEncryptedFile file(key);
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        const std::uint8_t bytes[2] = {0x00, 0xFF};
        file.Write(bytes, 2);
        // Write has to scramble a copy: the caller's buffer must still hold its own bytes
        // afterwards.
        EXPECT_EQ(bytes[0], 0x00);
    }
    {
        CFile raw;
        ASSERT_TRUE(raw.Open(path.c_str(), CFile::modeRead));
        std::uint8_t stored[2] = {};
        ASSERT_EQ(raw.Read(stored, 2), 2u);
        // Matches an XOR with the key: 0x00 is stored as 0x6B and 0xFF as 0x94. The file is opened
        // here as a plain CFile, which shows the bytes as they lie on disk.
        EXPECT_EQ(stored[0], key);
        EXPECT_EQ(stored[1], static_cast<std::uint8_t>(~key));
    }
    CQuickEncryptedFile file(key);
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    std::uint8_t back[2] = {};
    ASSERT_EQ(file.Read(back, 2), 2u);
    EXPECT_EQ(back[0], 0x00);
    EXPECT_EQ(back[1], 0xFF);
    file.Close();
    std::remove(path.c_str());
}

} // namespace
