#include "JournalFixture.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FileList.h"
#include "datafiles/Salvage.h"

using namespace journal_test;

namespace {

std::string g_source;
int g_answer = 2;
int Dialog(const std::string&, std::string& source)
{
    source = g_source;
    return g_answer;
}

class RecoverTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        m_dataFileHost.askRecovery = &Dialog;
    }
    void TearDown() override
    {
        DataFolderTest::TearDown();
    }
    // A damaged data file r.kvb beside a good backup r.bak and an earlier damaged copy.
    std::unique_ptr<CFileData> Damaged()
    {
        auto file = MakeFile("r.kvb");
        const std::string path = file->GetFullPath();
        file.reset();
        fs::copy_file(path, Path("r.bak"), fs::copy_options::overwrite_existing);
        WriteBytes(Path("r.kvb"), {'b', 'a', 'd'});
        WriteBytes(Path("r_Corrupted.kvb"), {'o', 'l', 'd'});
        auto item = std::make_unique<CFileData>();
        item->SetPath("r.kvb");
        return item;
    }
};

TEST_F(RecoverTest, RestoreCopiesTheBackupAndKeepsEveryDamagedFile)
{
    auto item = Damaged();
    g_answer = 0;
    g_source = Path("r.bak").string();
    const auto backup = ReadBytes(Path("r.bak"));
    bool created = true;
    EXPECT_EQ(RecoverUnreadableFile(item.get(), FE_BAD_FORMAT | FE_READING, created), 0);
    EXPECT_FALSE(created);
    EXPECT_EQ(ReadBytes(Path("r.kvb")), backup);
    EXPECT_EQ(ReadBytes(Path("r.bak")), backup); // still there for another try
    EXPECT_EQ(ReadBytes(Path("r_Corrupted.kvb")), (std::vector<char>{'o', 'l', 'd'}));
    EXPECT_EQ(ReadBytes(Path("r_Corrupted 2.kvb")), (std::vector<char>{'b', 'a', 'd'}));
    EXPECT_EQ(Outline(Load("r.kvb").get()), "A\nB\nT\n T1\n");
}

TEST_F(RecoverTest, CreateNewLeavesAnEmptyFileAndTheDamagedOneAside)
{
    auto item = Damaged();
    g_answer = 1;
    bool created = false;
    EXPECT_EQ(RecoverUnreadableFile(item.get(), FE_READ_FAILED | FE_READING, created), FE_CREATED);
    EXPECT_TRUE(created);
    EXPECT_EQ(fs::file_size(Path("r.kvb")), 0u);
    EXPECT_EQ(ReadBytes(Path("r_Corrupted 2.kvb")), (std::vector<char>{'b', 'a', 'd'}));
}

TEST_F(RecoverTest, CancelOrAMissingSourceChangesNothing)
{
    auto item = Damaged();
    const int32_t code = FE_BAD_FORMAT | FE_READING;
    bool created = false;
    g_answer = 2;
    EXPECT_EQ(RecoverUnreadableFile(item.get(), code, created), code);
    g_answer = 0;
    g_source = Path("none.bak").string();
    EXPECT_EQ(RecoverUnreadableFile(item.get(), code, created), code);
    EXPECT_EQ(ReadBytes(Path("r.kvb")), (std::vector<char>{'b', 'a', 'd'}));
    EXPECT_FALSE(fs::exists(Path("r_Corrupted 2.kvb")));
}

TEST_F(RecoverTest, FileItemIsListedOnceHoweverOftenItIsAdded)
{
    CFileData item;
    const std::size_t count = theFileList.GetCount();
    theFileList.Add(&item);
    EXPECT_EQ(theFileList.GetCount(), count);
    auto* topic = Topic("Parent");
    topic->AppendChild(new CFileData);
    EXPECT_EQ(theFileList.GetCount(), count + 1);
    delete topic;
    EXPECT_EQ(theFileList.GetCount(), count);
}

} // namespace
