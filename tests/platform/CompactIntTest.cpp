/*
 * Checks the packed form of two or four ints: a head byte with a two-bit code for each value, the
 * first in the lowest bits, then the values low byte first. Code 0 means zero and no bytes, 1 one
 * byte, 2 two bytes and 3 four. The same ArchiveCompact functions store or load depending on the
 * archive's direction, and the helpers run one group through a fresh memory file.
 */
#include "platform/Archive.h"
#include "platform/CompactInt.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<BYTE>;

Bytes StoreQuad(int a, int b, int c, int d) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ArchiveCompactQuad(ar, a, b, c, d);
        ar.Close();
    }
    return file.Detach();
}

Bytes StorePair(int a, int b) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ArchiveCompactPair(ar, a, b);
        ar.Close();
    }
    return file.Detach();
}

std::array<int, 4> LoadQuad(const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    // Starts at -1 because a zero has no bytes of its own: the reader must set it, not leave the
    // variable untouched.
    std::array<int, 4> v{-1, -1, -1, -1};
    ArchiveCompactQuad(ar, v[0], v[1], v[2], v[3]);
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
    return v;
}

std::pair<int, int> LoadPair(const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    int a = -1, b = -1;
    ArchiveCompactPair(ar, a, b);
    return {a, b};
}

TEST(CompactIntTest, PairsAreStoredInTheSmallestForm) {
    // Values are signed, which sets the limits: 127 fits one byte, but 128 needs two, as a single
    // 80 reads back as -128. In the fourth row the codes 2 and 2 make the head 0A.
    const std::tuple<int, int, Bytes> cases[] = {
        {0, 0, {0x00}},
        {5, 0, {0x01, 0x05}},
        {0, -1, {0x04, 0xFF}},
        {-128, 127, {0x05, 0x80, 0x7F}},
        {128, -32768, {0x0A, 0x80, 0x00, 0x00, 0x80}},
        {32768, INT32_MIN, {0x0F, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const auto& [a, b, expected] : cases) {
        SCOPED_TRACE(testing::Message() << a << ", " << b);
        Bytes bytes = StorePair(a, b);
        EXPECT_EQ(bytes, expected);
        EXPECT_EQ(bytes.size(), static_cast<size_t>(CompactPairArchiveSize(a, b)));
        EXPECT_EQ(LoadPair(bytes), std::make_pair(a, b));
    }
}

TEST(CompactIntTest, QuadGoldenExample) {
    // The head E8 is 11 10 10 00 in binary: read from the right, 0 takes no bytes, 200 two (C8
    // 00), -129 two (7F FF) and 70000 four (70 11 01 00). With the head that makes 9.
    Bytes expected = {0xE8, 0xC8, 0x00, 0x7F, 0xFF, 0x70, 0x11, 0x01, 0x00};
    EXPECT_EQ(StoreQuad(0, 200, -129, 70000), expected);
    EXPECT_EQ(CompactQuadArchiveSize(0, 200, -129, 70000), 9);
    EXPECT_EQ(LoadQuad(expected), (std::array<int, 4>{0, 200, -129, 70000}));
    // A default item rectangle 0, 0, 20, 20.
    EXPECT_EQ(StoreQuad(0, 0, 20, 20), (Bytes{0x50, 20, 20}));
}

TEST(CompactIntTest, ReaderSignExtendsAndAcceptsWiderCodes) {
    EXPECT_EQ(LoadQuad({0x01, 0x80}), (std::array<int, 4>{-128, 0, 0, 0}));
    EXPECT_EQ(LoadQuad({0x02, 0xFF, 0xFF}), (std::array<int, 4>{-1, 0, 0, 0}));
    // 5 in four bytes and 6 in two: not what a writer makes, but read all the same.
    EXPECT_EQ(LoadPair({0x0B, 0x05, 0x00, 0x00, 0x00, 0x06, 0x00}), std::make_pair(5, 6));
}

// The functions take references for both directions, so storing must leave the caller's values
// alone.
TEST(CompactIntTest, PointAndArrayFormsPassThroughWhenStoring) {
    CMemFile file;
    POINT p{-5, 300};
    int pair[2] = {1, 2};
    {
        CArchive ar(&file, CArchive::store);
        ArchiveCompactPair(ar, p);
        ArchiveCompactPair(ar, pair);
        ar.Close();
    }
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(pair[1], 2);
    // The second archive reads the file just written, whose position is still at its end.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    POINT q{};
    int back[2] = {};
    ArchiveCompactPair(ar, q);
    ArchiveCompactPair(ar, back);
    EXPECT_EQ(q.x, -5);
    EXPECT_EQ(q.y, 300);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 2);
}

TEST(CompactIntTest, CutGroupRaisesEndOfFile) {
    const Bytes full = {0xE8, 0xC8, 0x00, 0x7F, 0xFF, 0x70, 0x11, 0x01, 0x00};
    // Cut 0 lacks even the head byte; the later cuts end inside or between the values it
    // announces.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        Bytes part(full.begin(), full.begin() + cut);
        try {
            LoadQuad(part);
            ADD_FAILURE() << "cut at " << cut << " read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
}

TEST(CompactIntTest, StringAndCountSizes) {
    // The prefix grows from 1 to 3 to 7 bytes: 254 + 1 = 255, 255 + 3 = 258, 65533 + 3 = 65536,
    // 65534 + 7 = 65541.
    const std::pair<size_t, size_t> strings[] = {
        {0, 1}, {254, 255}, {255, 258}, {65533, 65536}, {65534, 65541}, {70000, 70007},
    };
    for (const auto& [length, size] : strings) EXPECT_EQ(ArchiveStringSizeOfLength(length), size) << length;
    EXPECT_EQ(ArchiveStringSize(std::string(254, 'a')), 255u);
    EXPECT_EQ(ArchiveCountSize(0xFFFE), 2);
    EXPECT_EQ(ArchiveCountSize(0xFFFF), 6);
}

}  // namespace
