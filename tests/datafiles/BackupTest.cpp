/*
 * Checks the two kinds of backup a data file has: the single .bak beside it and the numbered
 * series .ba1, .ba2 and so on in a separate folder. For the series, CSeriesBackupState derives the
 * paths, IsDue picks the number whose age has run out, Rotate moves the older ones up, and a new
 * first backup is written. File ages are set with Touch against the fake clock g_now, which the
 * code under test reads through the backupClock hook. Further tests let writing fail and check
 * that the previous backup survives, and run the timer, whose worker must be waited for before its
 * files are read.
 */
#include "datafiles/Backup.h"

#include <sys/stat.h>
#include <utime.h>

#include "JournalFixture.h"
#include "datafiles/FileDataPaths.h"
#include "foundation/UtilFiles.h"

using namespace journal_test;

namespace {

// The fake clock in seconds. Touch dates files by it, so moving it on makes existing backups
// older.
int64_t g_now = 0;
int64_t TestClock() { return g_now; }

class BackupTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        g_now = 2000000000;
        m_dataFileHost.backupClock = &TestClock;
        m_series = m_folder / "series";
        fs::create_directories(m_series);
        // Ten backups, the oldest reaching back 180 days, are what the hour limits in the tests
        // below rest on.
        SetSecondaryBackupSettings(m_series.string(), 10, 180);
    }
    void TearDown() override
    {
        // The settings outlive the test; an empty folder switches the series off for whatever runs
        // next.
        SetSecondaryBackupSettings("", 10, 180);
        SetSettingsFilePath("");
        DataFolderTest::TearDown();
    }

    // A file at path, hoursOld hours before the clock.
    static void Touch(const std::string& path, const std::string& text, int64_t hoursOld)
    {
        WriteBytes(path, std::vector<char>(text.begin(), text.end()));
        // An age of 10 hours gives g_now - 36000, set as both access and modification time.
        utimbuf times{time_t(g_now - hoursOld * 3600), time_t(g_now - hoursOld * 3600)};
        utime(path.c_str(), &times);
    }
    static std::string Text(const std::string& path)
    {
        const auto bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    fs::path m_series;
};

struct ThresholdCase
{
    int count, days;
    std::vector<uint32_t> hours;
};

TEST_F(BackupTest, AgeThresholdsGrowGeometricallyToTheOldestAge)
{
    // The last limit is normally the days in hours: 180 * 24 = 4320, 7 * 24 = 168, 30 * 24 = 720.
    // Twelve backups within 2 days need more steps than that span offers, and the row runs on to
    // 72.
    const ThresholdCase cases[] = {
        {10, 180, {8, 16, 24, 48, 120, 264, 528, 1080, 2160, 4320}},
        {3, 7, {24, 72, 168}},
        {5, 30, {24, 72, 168, 360, 720}},
        {12, 2, {2, 3, 4, 5, 6, 8, 11, 15, 20, 24, 48, 72}},
    };
    for (const ThresholdCase& c : cases) {
        SetSecondaryBackupSettings(m_series.string(), c.count, c.days);
        EXPECT_EQ(GetSeriesBackupThresholds(), c.hours) << c.count << "/" << c.days;
    }
    SetSecondaryBackupSettings("", 10, 180);
    // Without a folder the count stays at ten but each limit is 0.
    EXPECT_EQ(GetSeriesBackupThresholds(), std::vector<uint32_t>(10, 0));
}

TEST_F(BackupTest, RotationMovesTheDueBackupUpAndWritesANewFirst)
{
    auto file = MakeFile("r.kvb");
    CSeriesBackupState& state = file->GetSeriesBackupState();
    state.SetPaths(file->GetPathString(), file->GetFullPath());
    // The title serves twice, as the folder of the series and as the base name within it.
    EXPECT_EQ(state.m_strBasePath, m_series.string() + "/r/r");

    // No backup 1: due at once, nothing renamed.
    EXPECT_TRUE(state.IsDue(true));
    EXPECT_EQ(state.m_nDueIndex, 1);
    MakeSeriesBackup(file.get());
    ASSERT_TRUE(fs::exists(state.BackupPath(1)));
    EXPECT_EQ(Outline(Load(state.BackupPath(1).c_str()).get()), "A\nB\nT\n T1\n");
    EXPECT_TRUE(state.m_bUpToDate);

    // Backups 1 to 3, only 3 past its age: each moves up one, nothing is deleted.
    state.m_bUpToDate = false;
    // The limits of the first three backups are 8, 16 and 24 hours. Ages of 1 and 2 hours are
    // within theirs, 30 is past 24, so the third is the one due.
    Touch(state.BackupPath(1), "one", 1);
    Touch(state.BackupPath(2), "two", 2);
    Touch(state.BackupPath(3), "three", 30);
    // Only backup 2 has a settings copy; it has to move up with its backup, and the missing ones
    // must not stop the rotation.
    Touch(state.SettingsCopyPath(2), "ini two", 2);
    ASSERT_TRUE(state.IsDue(true));
    EXPECT_EQ(state.m_nDueIndex, 3);
    ASSERT_TRUE(state.Rotate());
    // The first place is left free for the backup written next.
    EXPECT_FALSE(fs::exists(state.BackupPath(1)));
    EXPECT_EQ(Text(state.BackupPath(2)), "one");
    EXPECT_EQ(Text(state.BackupPath(3)), "two");
    EXPECT_EQ(Text(state.BackupPath(4)), "three");
    EXPECT_EQ(Text(state.SettingsCopyPath(3)), "ini two");

    // All ten, the tenth past 4320 hours: it goes, every other one moves up.
    for (int k = 1; k <= 10; ++k) {
        Touch(state.BackupPath(k), "b" + std::to_string(k), k == 10 ? 5000 : 0);
        Touch(state.SettingsCopyPath(k), "i" + std::to_string(k), 0);
    }
    ASSERT_TRUE(state.IsDue(true));
    EXPECT_EQ(state.m_nDueIndex, 10);
    ASSERT_TRUE(state.Rotate());
    EXPECT_FALSE(fs::exists(state.BackupPath(1)));
    // Place k now holds what was in k - 1, so "b9" ends up in the tenth place and "b10" is gone.
    for (int k = 2; k <= 10; ++k) {
        EXPECT_EQ(Text(state.BackupPath(k)), "b" + std::to_string(k - 1));
        EXPECT_EQ(Text(state.SettingsCopyPath(k)), "i" + std::to_string(k - 1));
    }
}

TEST_F(BackupTest, UnchangedFileWithANewerFirstBackupIsUpToDate)
{
    auto file = MakeFile("u.kvb");
    CSeriesBackupState& state = file->GetSeriesBackupState();
    state.SetPaths(file->GetPathString(), file->GetFullPath());
    // Far past the limit of 4320 hours, this backup would make the series due if the file had
    // changed.
    Touch(state.BackupPath(10), "old", 99999);
    const std::string first = state.BackupPath(1);
    WriteBytes(first, {'x'}); // newer than the file
    EXPECT_FALSE(state.IsDue(false));
    EXPECT_TRUE(state.m_bUpToDate);
    EXPECT_FALSE(state.IsDue(true)); // up to date until something changes
    Find(file.get(), "T1")->SetCaption("T1b"); // the change notice clears the mark
    EXPECT_TRUE(state.IsDue(true));
}

TEST_F(BackupTest, SameTitledFilesInDifferentFoldersKeepSeparateSeries)
{
    fs::create_directories(m_folder / "other");
    auto first = MakeFile("same.kvb");
    auto second = MakeFile("other/same.kvb");
    const std::string a = GetSeriesBasePath(first.get());
    const std::string b = GetSeriesBasePath(second.get());
    EXPECT_NE(GetFolderPart(a), GetFolderPart(b));
    EXPECT_EQ(GetSeriesBasePath(first.get()), a); // stable on the next derivation
    EXPECT_EQ(GetSeriesBasePath(second.get()), b);

    // With this flag the backup is a copy of the file on disk, so the bytes can be compared
    // exactly.
    first->GetSeriesBackupState().m_bCopyFromDisk = true;
    second->GetSeriesBackupState().m_bCopyFromDisk = true;
    // Both files have the same title, so with a shared folder the second write would replace the
    // first.
    ASSERT_TRUE(WriteSeriesBackup(first.get(), a + ".ba1"));
    ASSERT_TRUE(WriteSeriesBackup(second.get(), b + ".ba1"));
    EXPECT_EQ(ReadBytes(a + ".ba1"), ReadBytes(Path("same.kvb")));
    EXPECT_EQ(ReadBytes(b + ".ba1"), ReadBytes(Path("other/same.kvb")));
    EXPECT_TRUE(HasUsableSeriesBackup(first->GetFullPath()));
}

TEST_F(BackupTest, FailedSeriesBackupStaysDue)
{
    auto file = MakeFile("f.kvb");
    const std::string base = GetSeriesBasePath(file.get());
    CSeriesBackupState& state = file->GetSeriesBackupState();
    state.m_bCopyFromDisk = true;
    {
        // Limits how much can be written to a file while the object lives; the block ends it
        // before the second attempt.
        datafile_test::CFileSizeLimit full(16); // the copy cannot be written
        EXPECT_FALSE(WriteSeriesBackup(file.get(), base + ".ba1"));
    }
    // A failed write must not set the mark, or the file would pass as backed up until its next
    // change.
    EXPECT_FALSE(state.m_bUpToDate);
    SetSettingsFilePath((m_folder / "settings.ini").string());
    Touch((m_folder / "settings.ini").string(), "[Options]", 0);
    EXPECT_TRUE(WriteSeriesBackup(file.get(), base + ".ba1"));
    EXPECT_TRUE(state.m_bUpToDate);
    // The settings file is copied beside the backup under the same number.
    EXPECT_EQ(Text(GetFolderPart(base) + "kv_ini.ba1"), "[Options]");
}

TEST_F(BackupTest, UsableSeriesBackupNeedsMoreThanFiftyBytes)
{
    auto file = MakeFile("h.kvb");
    const std::string base = GetSeriesBasePath(file.get());
    const std::string path = file->GetFullPath();
    // Closes the file; what follows looks at the disk through the saved path alone.
    file.reset();
    Touch(base + ".ba2", std::string(50, 'x'), 0);
    EXPECT_FALSE(HasUsableSeriesBackup(path));
    // Any number of the series will do; the first backup does not have to exist.
    Touch(base + ".ba3", std::string(51, 'x'), 0);
    EXPECT_TRUE(HasUsableSeriesBackup(path));
    // With the .bak and the file itself gone, the series is all that can give a yes below.
    fs::remove(Path("h.bak"));
    fs::remove(path);
    EXPECT_TRUE(HasAnyUsableBackup(path));
}

TEST_F(BackupTest, BackupCopyReplacesTheOldBakOnlyWhenTheCopyIsComplete)
{
    auto file = MakeFile("c.kvb");
    const std::string bak = GetBackupFileName(file->GetFullPath());
    Touch(bak, "previous backup", 0);
    {
        datafile_test::CFileSizeLimit full(16); // the copy fails
        EXPECT_EQ(CreateBackupCopy(file.get()), FE_PATH_INACCESSIBLE | FE_WRITING);
    }
    EXPECT_EQ(Text(bak), "previous backup");
    // The copy goes through a temporary file with a leading dot, which has to be cleaned up after
    // a failure too.
    for (const auto& entry : fs::directory_iterator(GetFolderPart(bak)))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left behind";
    EXPECT_EQ(CreateBackupCopy(file.get()), 0);
    EXPECT_EQ(ReadBytes(bak), ReadBytes(file->GetFullPath()));

    EXPECT_EQ(CreateCopyAs(file.get(), (m_folder / "chosen.kvb").string()), 0);
    EXPECT_EQ(ReadBytes(m_folder / "chosen.kvb"), ReadBytes(file->GetFullPath()));
    // With the source gone the code names the missing file, not the unreachable target as above.
    fs::remove(file->GetFullPath());
    EXPECT_EQ(CreateBackupCopy(file.get()), FE_NO_FILE | FE_WRITING);
}

TEST_F(BackupTest, BackupWriterLeavesTheOldTargetWholeWhenItFails)
{
    auto file = MakeFile("w.kvb");
    const std::string target = (m_folder / "w.bak").string();
    Touch(target, "kept", 0);
    file->SetFileFlag(FDF_ENCRYPTED, true); // no password: the body cannot be written
    EXPECT_FALSE(file->WriteBackupFile(target));
    EXPECT_EQ(Text(target), "kept");
    // Clearing the flag removes the cause of the failure, so the same call now replaces the
    // target.
    file->SetFileFlag(FDF_ENCRYPTED, false);
    EXPECT_TRUE(file->WriteBackupFile(target));
    EXPECT_EQ(Outline(Load("w.bak").get()), "A\nB\nT\n T1\n");
}

int g_messageCount = 0;
// Answers each message with OK at once, so that no test waits for a user.
int CountMessage(const std::string&, unsigned)
{
    ++g_messageCount;
    return Msg::IdOk;
}

TEST_F(BackupTest, LoadingAndTheTimerWriteDueBackups)
{
    auto file = MakeFile("t.kvb");
    const std::string base = GetSeriesBasePath(file.get());
    file.reset();
    auto loaded = Load("t.kvb");
    // Loading alone wrote the first backup; nothing else has asked for one.
    ASSERT_TRUE(fs::exists(base + ".ba1"));
    EXPECT_EQ(ReadBytes(base + ".ba1"), ReadBytes(Path("t.kvb")));

    // A change makes a backup due again; the timer writes it from memory on its worker.
    ResetSecondaryBackupTimer();
    Find(loaded.get(), "A")->SetCaption("A2");
    ClearSeriesBackupMarks(loaded.get());
    // The first limit is 8 hours, so at 10 hours this backup is due and has to move to place 2.
    Touch(base + ".ba1", "x", 10); // past its eight hours
    ASSERT_TRUE(StartSecondaryBackup());
    // The worker writes in the background; the files may be read only after it has finished.
    WaitForSecondaryBackup();
    EXPECT_EQ(Text(base + ".ba2"), "x");
    // The caption A2 was not saved to the data file, so finding it here proves that the backup
    // came from memory.
    EXPECT_EQ(Outline(Load((base + ".ba1").c_str()).get()), "A2\nB\nT\n T1\n");
    EXPECT_EQ(GetLastBackupTime(), g_now);
    // Not again within five minutes.
    ClearSeriesBackupMarks(loaded.get());
    EXPECT_FALSE(StartSecondaryBackup());
    // Exactly 300 seconds later the timer may run again; the first backup is then dated anew
    // against the moved clock.
    g_now += 300;
    Touch(base + ".ba1", "y", 10);
    EXPECT_TRUE(StartSecondaryBackup());
    WaitForSecondaryBackup();
}

TEST_F(BackupTest, MissingSeriesFolderIsReportedOnceAndWritesNothing)
{
    auto file = MakeFile("m.kvb");
    SetSecondaryBackupSettings((m_folder / "nowhere").string(), 10, 180);
    ResetSecondaryBackupTimer();
    m_messageHost.showMessage = &CountMessage;
    g_messageCount = 0;
    EXPECT_FALSE(StartSecondaryBackup());
    // Moving past the five minutes shows that the second message is held back because it was
    // already given, not because the timer was too early.
    g_now += 300;
    EXPECT_FALSE(StartSecondaryBackup());
    EXPECT_EQ(g_messageCount, 1);
    EXPECT_FALSE(fs::exists(m_folder / "nowhere"));
    m_messageHost.showMessage = nullptr;
}

std::vector<std::string> g_shown;
int KeepMessage(const std::string& text, unsigned)
{
    g_shown.push_back(text);
    return Msg::IdOk;
}
std::string g_copyFolder;
std::string ChooseCopy(CFileData* item, const std::string& suggested)
{
    // An empty path stands for a cancelled choice.
    if (GetFileTitlePart(item->GetFullPath()) == "skip")
        return {};
    // The name offered is the title of the file with "_ls" behind it.
    EXPECT_EQ(GetFileNamePart(suggested), GetFileTitlePart(item->GetFullPath()) + "_ls");
    return g_copyFolder + GetFileTitlePart(item->GetFullPath()) + "_copy.kvb";
}

TEST_F(BackupTest, EveryOpenFileBelowTheRootIsBackedUpOrCopied)
{
    auto root = std::make_unique<CRootFileData>();
    ASSERT_EQ(root->CreateNew(true, Path("root.kvb").string()), 0);
    auto inner = MakeFile("skip.kvb");
    auto loose = MakeFile("loose.kvb"); // not below the root
    // The root takes over this file, while loose stays outside the tree and must be passed over.
    CFileData* nested = inner.release();
    root->AppendChild(nested);
    // Backups left from making the files are removed, so any found later was written by
    // BackupAllFiles.
    fs::remove(Path("root.bak"));
    fs::remove(Path("skip.bak"));
    fs::remove(Path("loose.bak"));
    BackupAllFiles();
    EXPECT_EQ(ReadBytes(Path("root.bak")), ReadBytes(Path("root.kvb")));
    EXPECT_EQ(ReadBytes(Path("skip.bak")), ReadBytes(Path("skip.kvb")));
    EXPECT_FALSE(fs::exists(Path("loose.bak")));

    m_messageHost.showMessage = &KeepMessage;
    m_dataFileHost.chooseCopyTarget = &ChooseCopy;
    g_shown.clear();
    g_copyFolder = m_folder.string() + "/";
    CopyAllFiles();
    EXPECT_EQ(ReadBytes(Path("root_copy.kvb")), ReadBytes(Path("root.kvb")));
    EXPECT_FALSE(fs::exists(Path("skip_copy.kvb"))); // cancelled
    EXPECT_TRUE(g_shown.empty());
    // The folder does not exist, so the copy of the root fails and is reported, while the
    // cancelled file still gives no message.
    g_copyFolder = m_folder.string() + "/missing/";
    CopyAllFiles();
    EXPECT_EQ(g_shown, std::vector<std::string>{"Unable to create a copy of " + root->GetFullPath()});
    m_messageHost.showMessage = nullptr;
}

} // namespace
