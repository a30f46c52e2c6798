// A search over a topic holding closed data files: the files whose category the search may open
// are loaded for it and closed afterwards; the password prompt's Skip All lasts for the search, and
// so does the answer to a damaged file, which the search leaves unread without a salvage.

#include "DataFileTestSupport.h"

#include "datafiles/AutoClose.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/Salvage.h"
#include "elements/SearchQuery.h"
#include "topics/ElementFactory.h"

namespace {

namespace fs = std::filesystem;

// A query over the given kind masks (second mask: the file categories it may open).
class CMaskQuery : public CSearchQuery
{
public:
    // The base pointer is stored as given, so the topic must outlive the query; the tests declare
    // the topic first. Both fields belong to CSearchQuery, which is why they are assigned in the
    // body and not in an initializer list.
    CMaskQuery(CElementData* base, uint32_t mask2)
    {
        m_pBase = base;
        m_dwMask2 = mask2;
    }
};

// Both hosts are plain members, so they exist before SetUp runs and until after TearDown.
class SearchClosedFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ui = datafile_test::BindUiThreadAndKinds();
        m_folder = datafile_test::MakeTestDataFolder("kvsearch_");
        ForgetAllPasswords();
        // The lambda reads answer when it is called, so a test can change the reply between two
        // searches. It counts each call and leaves the password string untouched.
        m_dataFileHost.askSearchPassword = [this](const std::string&, std::string&) {
            ++prompts;
            return answer;
        };
        // This prompt does not add to prompts, so the counts in the tests cover the search's own
        // question only.
        m_dataFileHost.askPassword = [](const std::string&, std::string& p) {
            p = "secret";
            return true;
        };
    }
    void TearDown() override
    {
        // These settings and remembered answers live outside the fixture and would carry over into
        // the next test. TearDown also runs when an ASSERT ends a test early.
        SetSalvageEnabled(false);
        ResetSearchPasswordAnswers();
        ForgetAllPasswords();
        PlatformHost().uiPoster.Uninstall();
        fs::remove_all(m_folder);
    }

    // A data file on disk with one note, closed again; encrypted with a password.
    CFileData* ClosedFile(CCollectionData& parent, const char* name, const char* password)
    {
        auto* file = new CFileData;
        file->SetCaption(name);
        EXPECT_EQ(file->CreateNew(true, name), 0);
        // The flag and the password are set before Save, so they apply to what is written. A null
        // password gives a plain file.
        file->SetFileFlag(FDF_ENCRYPTED, password != nullptr);
        file->SetPassword(password);
        CElementData* note = CreateElementOfType(ET_TOPIC);
        note->SetCaption(std::string("inside ") + name);
        file->AppendChild(note);
        EXPECT_EQ(file->Save(true), 0);
        EXPECT_TRUE(file->Close(false));
        // The password is dropped from the item and from the remembered ones only after the file
        // is closed; otherwise the search could open the file without asking.
        file->SetPassword(nullptr);
        ForgetAllPasswords();
        parent.AppendChild(file);
        return file;
    }

    // A closed data file of 200 topics whose last 40 % are cut off.
    CFileData* DamagedFile(CCollectionData& parent, const char* name)
    {
        auto* file = new CFileData;
        file->SetCaption(name);
        EXPECT_EQ(file->CreateNew(true, name), 0);
        for (int i = 0; i < 200; ++i) {
            CElementData* topic = CreateElementOfType(ET_TOPIC);
            topic->SetCaption("N" + std::to_string(i));
            file->AppendChild(topic);
        }
        EXPECT_EQ(file->Save(true), 0);
        const std::string path = file->GetFullPath();
        EXPECT_TRUE(file->Close(false));
        // The cut is made after Close, so no later write by the item replaces the shortened file.
        // The start of the file stays intact: 1005 bytes become 6030 / 10 = 603.
        std::vector<char> bytes = datafile_test::ReadBytes(path);
        bytes.resize(bytes.size() * 6 / 10);
        datafile_test::WriteBytes(path, bytes);
        parent.AppendChild(file);
        return file;
    }

    fs::path m_folder;
    std::unique_ptr<CTestUiLoop> m_ui;
    datafile_test::CTestDataFileHost m_dataFileHost;
    CTestMessageHost m_messageHost;
    int prompts = 0;
    int answer = IDataFileHost::PA_SKIP_ALL;
};

TEST_F(SearchClosedFilesTest, ClosedFilesAreLoadedForTheSearchAndEncryptedOnesSkippedAll)
{
    CCollectionData topic;
    topic.SetCaption("base");
    CFileData* plain = ClosedFile(topic, "plain.kvb", nullptr);
    CFileData* secretA = ClosedFile(topic, "a.kvb", "SECRET");
    CFileData* secretB = ClosedFile(topic, "b.kvb", "SECRET");
    ASSERT_FALSE(plain->IsLoaded());
    // The category is available while the file is still closed. Plain and encrypted files differ
    // in their low bits (2 and 8), so a mask can tell them apart.
    EXPECT_EQ(plain->GetSearchCategory(), 0x80000002u);
    EXPECT_EQ(secretA->GetSearchCategory(), 0x80000008u);

    CMaskQuery query(&topic, 0xFFFFFFFFu);
    // A skipped file does not stop the search: the result stays at zero or above, while Cancel
    // gives -1.
    EXPECT_GE(topic.SearchStep(&query, false), 0);
    EXPECT_TRUE(plain->IsLoaded());
    EXPECT_EQ(GetSearchState(plain), uint32_t(FSS_LOADED_BY_SEARCH));
    EXPECT_EQ(plain->GetChildCount(), 1);
    EXPECT_FALSE(secretA->IsLoaded());
    EXPECT_FALSE(secretB->IsLoaded());
    EXPECT_EQ(prompts, 1); // Skip All answers for the second file too

    ReleaseMarkedFiles(false, false, &topic);
    EXPECT_FALSE(plain->IsLoaded());
}

TEST_F(SearchClosedFilesTest, CancelStopsThePreparationAndMasksKeepFilesClosed)
{
    CCollectionData topic;
    topic.SetCaption("base");
    CFileData* plain = ClosedFile(topic, "plain.kvb", nullptr);
    ClosedFile(topic, "a.kvb", "SECRET");

    // With the default mask no password question comes up either, so prompts is still 0 and no
    // answer is remembered when the second search starts.
    CMaskQuery closedNotAllowed(&topic, CSearchQuery::kDefaultMask2);
    EXPECT_GE(topic.SearchStep(&closedNotAllowed, false), 0);
    EXPECT_FALSE(plain->IsLoaded());
    EXPECT_EQ(prompts, 0);

    answer = IDataFileHost::PA_CANCEL;
    CMaskQuery all(&topic, 0xFFFFFFFFu);
    EXPECT_EQ(topic.SearchStep(&all, false), -1); // the encrypted file, shown first, is asked first
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(plain->IsLoaded());
}

struct CDamagedCase
{
    const char* name;
    int answer;
    int prompts;       // questions for the two damaged files
    // True when SearchStep returns a negative value.
    bool stopped;      // the search ends
};
// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const CDamagedCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SearchDamagedFilesTest : public SearchClosedFilesTest, public testing::WithParamInterface<CDamagedCase>
{
};

TEST_P(SearchDamagedFilesTest, ADamagedFileStaysUnreadAndTheAnswerHolds)
{
    const CDamagedCase& c = GetParam();
    // Salvage is switched on so that the missing _Corrupted file checked below is due to the
    // search and not to the setting.
    SetSalvageEnabled(true);
    std::vector<std::string> questions;
    // The lambda returns a value, so it can use EXPECT but not ASSERT, which needs a void
    // function.
    m_messageHost.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>& buttons) {
        questions.push_back(text);
        EXPECT_EQ(buttons.size(), 3u);
        return c.answer;
    };
    CCollectionData topic;
    topic.SetCaption("base");
    CFileData* plain = ClosedFile(topic, "plain.kvb", nullptr);
    CFileData* first = DamagedFile(topic, "d1.kvb");
    CFileData* second = DamagedFile(topic, "d2.kvb");

    CMaskQuery query(&topic, 0xFFFFFFFFu);
    // The files are visited as d2, d1, plain. Skip asks for d2 and again for d1, so 2 questions;
    // SkipAll asks for d2 only; Cancel ends at d2, before plain is reached.
    const int step = topic.SearchStep(&query, false);
    EXPECT_EQ(step < 0, c.stopped);
    // This must be an ASSERT, since front() on an empty vector is undefined.
    ASSERT_EQ(int(questions.size()), c.prompts);
    EXPECT_NE(questions.front().find("IMPORTANT: This file is corrupted."), std::string::npos);
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_FALSE(second->IsLoaded());
    EXPECT_EQ(plain->IsLoaded(), !c.stopped); // the last child is visited first
    for (const auto& entry : fs::directory_iterator(m_folder))
        EXPECT_EQ(entry.path().filename().string().find("_Corrupted"), std::string::npos) << "no salvage";
    // After Cancel plain was never loaded, so the check below tests the release only in the other
    // two cases.
    ReleaseMarkedFiles(false, false, &topic);
    EXPECT_FALSE(plain->IsLoaded());
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, SearchDamagedFilesTest,
                         testing::Values(CDamagedCase{"Skip", 1578, 2, false}, CDamagedCase{"SkipAll", 4, 1, false},
                                         CDamagedCase{"Cancel", Msg::IdCancel, 1, true}),
                         [](const testing::TestParamInfo<CDamagedCase>& info) { return std::string(info.param.name); });

} // namespace
