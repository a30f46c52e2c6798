#include "dialogs/FindDataFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "datafiles/FileData.h"
#include "support/TestMessageHost.h"
#include "topics/TopicFixture.h"

namespace fs = std::filesystem;

namespace {

class FindDataFilesTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        base = (fs::path(m_folder) / "disk").string() + "/";
        data = base + "data/";
        fs::create_directories(data);
        messages.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            if (answers.empty())
                return Msg::IdNo;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>&) {
            asked.push_back(text.substr(0, text.find(':')));
            return failureAnswer;
        };
    }
    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::string base, data;
    CTestMessageHost messages;
    std::vector<std::string> asked;
    std::vector<int> answers;
    int failureAnswer = 5; // Ignore
};

TEST_F(FindDataFilesTest, AFreeNameTakesADigitOrALetterBeforeTheExtension)
{
    const std::string target = data + "Notes.kvb";
    EXPECT_EQ(FindFreeTargetName(target), data + "Notes1.kvb");
    for (char c : std::string("12345678"))
        Write(data + "Notes" + c + ".kvb", "x");
    EXPECT_EQ(FindFreeTargetName(target), data + "NotesA.kvb");
    for (char c = 'A'; c <= 'Y'; ++c)
        Write(data + "Notes" + c + ".kvb", "x");
    EXPECT_EQ(FindFreeTargetName(target), "") << "9 and Z are never tried";
}

TEST_F(FindDataFilesTest, DataFilesOutsideTheDataFolderAreOfferedAndMovedWhereTheUserSaysYes)
{
    Write(base + "a/Work.kvb", "work");
    Write(base + "a/Work_kvb_files/plan.txt", "plan");
    Write(base + "b/Old.KVB", "old");
    Write(base + "b/readme.txt", "text");
    Write(data + "Overview.kvb", "root");
    fs::create_directory_symlink(base + "a", base + "link");
    CFileData item; // an item that names the file
    item.SetPath(base + "a/Work.kvb");
    item.SetModified(false);
    answers = {Msg::IdYes, Msg::IdNo};
    CDataFileSearch search(data);
    EXPECT_TRUE(search.SearchFolderForDataFiles(base));
    EXPECT_EQ(asked, (std::vector<std::string>{MoveQuestion(base + "a/Work.kvb", data),
                                               MoveQuestion(base + "b/Old.KVB", data)}));
    EXPECT_EQ(Read(data + "Work.kvb"), "work");
    EXPECT_EQ(Read(data + "Work_kvb_files/plan.txt"), "plan") << "the attachments go with their file";
    EXPECT_FALSE(fs::exists(base + "a/Work.kvb"));
    EXPECT_TRUE(fs::exists(base + "b/Old.KVB"));
    EXPECT_EQ(item.GetFullPath(), data + "Work.kvb");
    EXPECT_TRUE(item.IsModified(false));
    // Work.kvb, Old.KVB, readme.txt, then in the data folder Overview.kvb and the moved Work.kvb
    // with its plan.txt (passed over there); nothing through the link.
    EXPECT_EQ(search.Counters().scanned, 6);
    EXPECT_EQ(search.Counters().found, 2);
    EXPECT_EQ(search.Counters().moved, 1);
}

TEST_F(FindDataFilesTest, ATakenNameIsOfferedFreeAndCancelStopsTheSearch)
{
    Write(base + "a/Notes.kvb", "mine");
    Write(base + "b/Later.kvb", "later");
    Write(data + "Notes.kvb", "theirs");
    answers = {Msg::IdYes, Msg::IdYes, Msg::IdCancel};
    CDataFileSearch search(data);
    EXPECT_FALSE(search.SearchFolderForDataFiles(base));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1], RenameQuestion("Notes.kvb", "Notes1.kvb"));
    EXPECT_EQ(Read(data + "Notes.kvb"), "theirs") << "the file standing there is kept";
    EXPECT_EQ(Read(data + "Notes1.kvb"), "mine");
    EXPECT_TRUE(fs::exists(base + "b/Later.kvb"));
    EXPECT_EQ(search.Counters().moved, 1);
}

TEST_F(FindDataFilesTest, AFailedMoveIsAskedAboutAndEscapeStops)
{
    Write(base + "a/One.kvb", "1");
    Write(base + "a/Two.kvb", "2");
    // The data folder is gone: every move fails.
    CDataFileSearch missing(base + "gone/");
    answers = {Msg::IdYes, Msg::IdYes};
    EXPECT_TRUE(missing.SearchFolderForDataFiles(base));
    EXPECT_EQ(asked, (std::vector<std::string>{MoveQuestion(base + "a/One.kvb", base + "gone/"),
                                               "Unable to rename file \"" + base + "a/One.kvb\" to \"" + base +
                                                   "gone/One.kvb\"",
                                               MoveQuestion(base + "a/Two.kvb", base + "gone/"),
                                               "Unable to rename file \"" + base + "a/Two.kvb\" to \"" + base +
                                                   "gone/Two.kvb\""}));
    EXPECT_TRUE(fs::exists(base + "a/One.kvb"));
    EXPECT_EQ(missing.Counters().moved, 0);

    asked.clear();
    answers = {Msg::IdYes};
    failureAnswer = 3; // Abort
    EXPECT_FALSE(missing.SearchFolderForDataFiles(base));
    EXPECT_EQ(asked.size(), 2u);

    asked.clear();
    CDataFileSearch escaped(data, [] { return true; });
    EXPECT_FALSE(escaped.SearchFolderForDataFiles(base + "a/"));
    EXPECT_EQ(asked.size(), 1u) << "the first file only";
}

} // namespace
