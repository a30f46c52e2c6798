// A data file loaded and saved again comes out byte for byte as the program wrote it before its
// save and load paths were sped up. The fixtures: a tree of topics and notes (short, long and very
// long texts, font commands, a multi-block compressed body) written by that earlier code, and what
// that code wrote when it loaded the file and saved it again.

#include <algorithm>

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
    ASSERT_EQ(saved.size(), expected.size());
    const auto differ = std::mismatch(saved.begin(), saved.end(), expected.begin());
    EXPECT_TRUE(differ.first == saved.end()) << "first difference at byte " << (differ.first - saved.begin());
}

INSTANTIATE_TEST_SUITE_P(Bodies, SavedBytes,
                         testing::Values(SavedBytesCase{"Plain", "plain-written.kvb", "plain-resaved.kvb"},
                                         SavedBytesCase{"Compressed", "compressed-written.kvb", "compressed-resaved.kvb"}),
                         [](const testing::TestParamInfo<SavedBytesCase>& info) { return std::string(info.param.name); });

} // namespace
