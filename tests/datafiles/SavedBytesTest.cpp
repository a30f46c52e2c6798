// A data file loaded and saved again comes out byte for byte as the program wrote it before its
// save and load paths were sped up (a compressed body: byte for byte once inflated). The fixtures: a tree of topics and notes (short, long and very
// long texts, font commands, a multi-block compressed body) written by that earlier code, and what
// that code wrote when it loaded the file and saved it again.

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JournalFixture.h"
#include "KvTestPaths.h"
#include "document/DocData.h"
#include "topics/ElementKinds.h"

using namespace journal_test;

namespace {

struct SavedBytesCase
{
    const char* name;
    const char* written; // the tree as first saved
    const char* resaved; // that file loaded and saved again by the earlier code
};

void PrintTo(const SavedBytesCase& c, std::ostream* os) { *os << c.name; }

// A file cut where its bytes must be the same: with a compressed body, the header before the
// body's first size (the count deflate produced, which another deflate may change), the body as
// zlib's inflate gives it, and what follows the body; else the whole file as the body.
struct FileParts
{
    std::vector<char> head;
    std::vector<char> body;
    std::vector<char> tail;
};

FileParts Split(const std::vector<char>& bytes)
{
    const std::string tag("Z/Encrypted 7.00");
    const auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    if (at == bytes.end() || bytes.end() - at < 32)
        return {{}, bytes, {}};
    const std::size_t start = std::size_t(at - bytes.begin());
    auto le32 = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = v << 8 | std::uint8_t(bytes[i + std::size_t(k)]);
        return v;
    };
    const std::uint32_t stored = le32(start + 16);
    const std::uint32_t plain = le32(start + 20);
    FileParts parts;
    parts.head.assign(bytes.begin(), at + 16);
    parts.head.insert(parts.head.end(), at + 20, at + 32);
    EXPECT_LE(start + 32 + stored, bytes.size());
    parts.body.resize(plain + 1);
    uLongf length = uLongf(parts.body.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(parts.body.data()), &length,
                         reinterpret_cast<const Bytef*>(bytes.data()) + start + 32, stored),
              Z_OK);
    parts.body.resize(length);
    parts.tail.assign(bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), start + 32 + stored)), bytes.end());
    return parts;
}

class SavedBytes : public DataFolderTest, public testing::WithParamInterface<SavedBytesCase>
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
    }
    static fs::path Fixture(const char* name) { return fs::path(KV_FIXTURES) / "datafiles" / name; }
};

TEST_P(SavedBytes, LoadingAndSavingAgainWritesTheEarlierBytes)
{
    const SavedBytesCase& c = GetParam();
    fs::copy_file(Fixture(c.written), Path("tree.kvb"));
    const auto expected = ReadBytes(Fixture(c.resaved));
    ASSERT_FALSE(expected.empty());

    auto file = Load("tree.kvb");
    ASSERT_GT(file->GetChildCount(), 0);
    file->SetFileFlag(FDF_OTHER_CHANGE, true);
    ASSERT_EQ(file->Save(true), 0);
    const auto saved = ReadBytes(Path("tree.kvb"));
    const FileParts got = Split(saved);
    const FileParts want = Split(expected);
    ASSERT_EQ(got.body.size(), want.body.size());
    const auto differ = std::mismatch(got.body.begin(), got.body.end(), want.body.begin());
    EXPECT_TRUE(differ.first == got.body.end()) << "first difference at byte " << (differ.first - got.body.begin());
    EXPECT_TRUE(got.head == want.head);
    EXPECT_TRUE(got.tail == want.tail);
}

INSTANTIATE_TEST_SUITE_P(Bodies, SavedBytes,
                         testing::Values(SavedBytesCase{"Plain", "plain-written.kvb", "plain-resaved.kvb"},
                                         SavedBytesCase{"Compressed", "compressed-written.kvb", "compressed-resaved.kvb"}),
                         [](const testing::TestParamInfo<SavedBytesCase>& info) { return std::string(info.param.name); });

} // namespace
