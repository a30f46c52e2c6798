#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "JournalFixture.h"
#include "datafiles/FileDataPaths.h"

using namespace journal_test;

namespace {

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class CompanionFilesTest : public DataFolderTest
{
};

TEST_F(CompanionFilesTest, APrivateFileStaysPrivateWithItsCompanions)
{
    auto file = MakeFile("p.kvb");
    ASSERT_EQ(chmod(file->GetFullPath().c_str(), 0600), 0);
    Find(file.get(), "A")->SetCaption("A2");
    JournalWriteAll();
    EXPECT_EQ(ModeOf(GetJournalPath(file.get())), 0600u);
    ASSERT_EQ(file->Save(true), 0);
    EXPECT_EQ(ModeOf(file->GetFullPath()), 0600u);
    EXPECT_EQ(ModeOf(GetBackupFileName(file->GetFullPath())), 0600u);
}

TEST_F(CompanionFilesTest, ADataFileReachedThroughALinkStaysALink)
{
    fs::create_directories(Path("kept"));
    auto file = MakeFile("kept/real.kvb");
    file.reset();
    fs::create_symlink(Path("kept/real.kvb"), Path("l.kvb"));
    const auto before = ReadBytes(Path("kept/real.kvb"));

    auto linked = Load("l.kvb");
    Find(linked.get(), "A")->SetCaption("A2");
    linked->SetFileFlag(FDF_CONTENT_CHANGED, true);
    ASSERT_EQ(linked->Save(true), 0);
    EXPECT_TRUE(fs::is_symlink(Path("l.kvb")));
    // The backup holds the old content, not a second name of the new file.
    EXPECT_EQ(ReadBytes(GetBackupFileName(Path("l.kvb").string())), before);
    linked.reset();
    EXPECT_EQ(Outline(Load("kept/real.kvb").get()), "A2\nB\nT\n T1\n");
    for (const auto& entry : fs::directory_iterator(Path("kept")))
        EXPECT_TRUE(entry.path().filename() == "real.kvb" || entry.path().filename() == "real.bak") << entry.path();
}

TEST_F(CompanionFilesTest, ADataFileNamedLikeItsOwnJournalSurvivesItsSave)
{
    auto file = MakeFile("n.wlg");
    EXPECT_NE(GetJournalPath(file.get()), file->GetFullPath());
    Find(file.get(), "A")->SetCaption("A2");
    JournalWriteAll();
    ASSERT_EQ(file->Save(true), 0);
    file.reset();
    EXPECT_EQ(Outline(Load("n.wlg").get()), "A2\nB\nT\n T1\n");
}

TEST_F(CompanionFilesTest, AnotherDataFileIsNeverUsedAsACompanion)
{
    // "a.plf" and "a.bak" are data files of their own beside "a.kvb".
    auto plf = MakeFile("a.plf");
    auto bak = MakeFile("a.bak");
    const auto plfBytes = ReadBytes(Path("a.plf"));
    const auto bakBytes = ReadBytes(Path("a.bak"));
    auto file = MakeFile("a.kvb");
    Find(file.get(), "A")->SetCaption("A2");
    file->SetFileFlag(FDF_CONTENT_CHANGED, true);
    ASSERT_EQ(file->Save(true), 0);
    EXPECT_EQ(ReadBytes(Path("a.plf")), plfBytes);
    EXPECT_EQ(ReadBytes(Path("a.bak")), bakBytes);
    // "a 2.bak" is the backup that the data file "a.bak" wrote of itself.
    EXPECT_EQ(bak->GetBackupPath(), Path("a 2.bak").string());
    EXPECT_EQ(file->GetBackupPath(), Path("a 3.bak").string());
}

TEST_F(CompanionFilesTest, FilesTheProgramDidNotWriteAsCompanionsAreLeftAlone)
{
    const struct {
        const char* dataFile;
        const char* other;
        bool otherIsDataFile; // closed, not in the list of open files
    } cases[] = {
        {"a.kvb", "a.plf", true}, {"a.kvb", "a.bak", false}, {"a.kvb", "a.wlg", false}, {"b.plf", "b.qlf", false}};
    auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_folder))
            found.insert(entry.path().filename().string());
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        for (const auto& entry : fs::directory_iterator(m_folder))
            fs::remove_all(entry.path());
        if (c.otherIsDataFile)
            MakeFile(c.other).reset();
        else
            WriteBytes(Path(c.other), {'m', 'i', 'n', 'e'});
        const auto before = ReadBytes(Path(c.other));

        auto file = MakeFile(c.dataFile);
        std::set<std::string> afterFirst;
        for (const char* caption : {"A2", "A3"}) {
            Find(file.get(), "A")->SetCaption(caption);
            JournalWriteAll();
            file->SetFileFlag(FDF_CONTENT_CHANGED, true);
            ASSERT_EQ(file->Save(true), 0);
            Find(file.get(), caption)->SetCaption("A");
            if (afterFirst.empty())
                afterFirst = names();
        }
        // The second save reuses the companions of the first: nothing new beside them.
        EXPECT_EQ(names(), afterFirst);
        Find(file.get(), "A")->SetCaption("J");
        Crash(file);
        EXPECT_EQ(Outline(Load(c.dataFile).get()), "J\nB\nT\n T1\n");
        EXPECT_EQ(ReadBytes(Path(c.other)), before);
    }
}

TEST_F(CompanionFilesTest, FilesOfOneTitleDoNotShareCompanions)
{
    auto kvb = MakeFile("notes.kvb");
    auto dat = MakeFile("notes.dat");
    using Kind = CFileData::Companion;
    for (Kind kind : {Kind::TempSave, Kind::Journal, Kind::Backup})
        EXPECT_NE(kvb->GetCompanionPath(kind), dat->GetCompanionPath(kind));
    // The ".kvb" file keeps the names of the rules.
    EXPECT_EQ(kvb->GetBackupPath(), Path("notes.bak").string());
    EXPECT_EQ(dat->GetBackupPath(), Path("notes 2.bak").string());

    // Each journal is found again by its own file and replayed there only.
    Find(kvb.get(), "A")->SetCaption("K");
    Find(dat.get(), "A")->SetCaption("D");
    Crash(kvb);
    Crash(dat);
    EXPECT_EQ(Outline(Load("notes.dat").get()), "D\nB\nT\n T1\n");
    EXPECT_EQ(Outline(Load("notes.kvb").get()), "K\nB\nT\n T1\n");
}

// A save cut short leaves an empty temporary file or a backup that is a second name of the data
// file, both untagged: the next saves take them over instead of numbering new names beside them.
TEST_F(CompanionFilesTest, WhatASaveCutShortLeftIsTakenOverByTheNextSave)
{
    const struct {
        const char* leftover;
        bool hardLink; // else an empty file
    } cases[] = {{"a.plf", false}, {"a.bak", false}, {"a.bak", true}, {"a.wlg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftover);
        for (const auto& entry : fs::directory_iterator(m_folder))
            fs::remove_all(entry.path());
        auto file = MakeFile("a.kvb");
        fs::remove(Path(c.leftover)); // the tagged one of the first save
        if (c.hardLink)
            fs::create_hard_link(Path("a.kvb"), Path(c.leftover));
        else
            WriteBytes(Path(c.leftover), {});
        std::string previous = "A";
        for (const char* caption : {"A2", "A3"}) {
            Find(file.get(), previous)->SetCaption(caption);
            previous = caption;
            JournalWriteAll();
            file->SetFileFlag(FDF_CONTENT_CHANGED, true);
            ASSERT_EQ(file->Save(true), 0);
        }
        for (const auto& entry : fs::directory_iterator(m_folder))
            EXPECT_EQ(entry.path().filename().string().find(' '), std::string::npos) << entry.path();
        file.reset();
        EXPECT_EQ(Outline(Load("a.kvb").get()), "A3\nB\nT\n T1\n");
    }
}

} // namespace
