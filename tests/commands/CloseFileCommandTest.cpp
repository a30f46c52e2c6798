// Close File without a selection: the data file the current item lies in closes with its
// changes saved; the root never closes; an expanded topic asks and closes the files inside it.
#include "commands/DataFileCommandFixture.h"

#include <algorithm>

#include "commands/CommandFrame.h"
#include "commands/SelectionOps.h"
#include "topics/TopicsHost.h"

namespace {

// Stands in for the group question. It keeps each question's text and leaves the caller's check
// flags as they came in; answer 1 lets the command go on, 0 cancels it.
class CountingTopicDialogs : public ITopicDialogs
{
public:
    int AskGroupConfirm(const std::string& question, const std::string&, const std::string&, uint32_t,
                        uint32_t&) override
    {
        questions.push_back(question);
        return answer;
    }
    std::vector<std::string> questions;
    int answer = 1;
};

class CloseFileCommandTest : public DataFileCommandTest
{
protected:
    void SetUp() override
    {
        DataFileCommandTest::SetUp();
        m_previousDialogs = TopicsHost().dialogs.Install(&dialogs);
    }
    void TearDown() override
    {
        // Put back before the base class tears down, in the reverse order of SetUp.
        TopicsHost().dialogs.Install(m_previousDialogs);
        DataFileCommandTest::TearDown();
    }
    // Runs the command with the given item as the current one. The callback just collects the
    // files it is handed, and the list grows over all calls within a test.
    void Close(CElementData* current)
    {
        CElementData::CurrentElement = current;
        RunCloseFileCommand(GetCommandScope(), [this](CFileData* file) { handed.push_back(file); });
    }

    CountingTopicDialogs dialogs;
    ITopicDialogs* m_previousDialogs = nullptr;
    std::vector<CFileData*> handed;
};

TEST_F(CloseFileCommandTest, TheFileAroundTheCurrentItemClosesWithItsChangesAndTheRootStays)
{
    // Gives the file a change that is not saved yet; finding it again after the reload below
    // proves that closing wrote it.
    m_topic->SetCaption("typed before the close");
    CElementData::CurrentElement = m_topic;
    EXPECT_TRUE(CanCloseFileCommand(GetCommandScope()));
    Close(m_topic);
    EXPECT_FALSE(m_open->IsLoaded());
    EXPECT_EQ(handed, std::vector<CFileData*>{m_open});
    EXPECT_TRUE(shown.empty());
    // Loading returns 0 on success. It also leaves the file open again, which the collapsed-root
    // check further down relies on.
    ASSERT_EQ(m_open->LoadWithProgress(0), 0);
    ASSERT_EQ(m_open->GetChildCount(0), 1);
    EXPECT_EQ(m_open->GetChild(0, 0)->GetCaption(), "typed before the close");

    m_root->SetExpanded(false);
    CElementData::CurrentElement = m_root.get();
    EXPECT_FALSE(CanCloseFileCommand(GetCommandScope()));
    Close(m_root.get());
    EXPECT_TRUE(m_root->IsLoaded());
    EXPECT_TRUE(m_open->IsLoaded()) << "a collapsed root closes nothing";
    Close(m_closed);
    EXPECT_TRUE(m_root->IsLoaded()) << "a closed file's walk ends at the root, which stays";
    // Still the one file from the first close: neither the root nor the closed file added to the
    // list.
    EXPECT_EQ(handed.size(), 1u);
}

TEST_F(CloseFileCommandTest, AnExpandedTopicAsksAndClosesTheFilesInside)
{
    auto* second = new CFileData;
    m_root->AppendChild(second);
    ASSERT_EQ(second->CreateNew(true, "Second.kvb"), 0);
    m_root->SetExpanded(true);
    CElementData::CurrentElement = m_root.get();
    EXPECT_TRUE(CanCloseFileCommand(GetCommandScope()));

    // One question covers both open files, and a cancel leaves both loaded and hands out neither.
    dialogs.answer = 0;  // Cancel
    Close(m_root.get());
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Close files?"});
    EXPECT_TRUE(m_open->IsLoaded());
    EXPECT_TRUE(second->IsLoaded());

    dialogs.answer = 1;
    Close(m_root.get());
    EXPECT_FALSE(m_open->IsLoaded());
    EXPECT_FALSE(second->IsLoaded());
    EXPECT_TRUE(m_root->IsLoaded());
    std::vector<CFileData*> expected{m_open, second};
    // Sorted by address on both sides, so the order in which the files close is not part of the
    // test.
    std::sort(handed.begin(), handed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(handed, expected);

    // With nothing left open inside, the expanded root asks nothing and stays.
    Close(m_root.get());
    // One question came from the cancelled run and one from the confirmed run; the third run added
    // none.
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_TRUE(m_root->IsLoaded());
}

} // namespace
