/*
 * Backs up data files and checks the result both on disk and in the message shown to the user. A
 * test takes lines from GetBackupFileLines, passes the chosen ones with a folder to
 * BackupChosenFiles, and then reads the folder and the recorded texts. The message handler returns
 * the fixture's answer, so a test sets that before the call to play the user's button. The
 * settings are global and remember the last folder, so the fixture saves them before a test and
 * puts them back afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/DataFileCommandFixture.h"
#include "commands/FileBackup.h"
#include "datafiles/FileList.h"
#include "support/ScopedHost.h"
#include "topics/CollData.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so the bytes compare exactly as stored. A file that cannot be opened gives
// an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileBackupTest : public DataFileCommandTest
{
protected:
    void SetUp() override
    {
        DataFileCommandTest::SetUp();
        m_savedSettings = theAppSettings;
        m_folder = m_scratch.Path() + "backups/";
        fs::create_directories(m_folder);
        // Replaces the handler set by the base fixture, which answers IdOk to everything. It must
        // be installed after the base SetUp, or that one would overwrite it.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        theAppSettings = m_savedSettings;
        DataFileCommandTest::TearDown();
    }

    // Builds the list anew at each call and returns a copy, so a test may alter its line, for
    // example to give it another path. A file without a line is reported as a failure and yields
    // an empty line; ASSERT macros cannot be used in a function that returns a value.
    CBackupFileLine LineFor(CFileData* file)
    {
        for (const CBackupFileLine& line : GetBackupFileLines())
            if (line.file == file)
                return line;
        ADD_FAILURE() << "no line for " << file->GetFullPath();
        return {};
    }

    // A further data file of the root at path (made absolute), with one topic.
    CFileData* AddFile(const std::string& relative)
    {
        const std::string path = m_scratch.Path() + relative;
        // The relative name may contain folders, as in "a/Same.kvb", and these have to exist
        // before the file is created.
        fs::create_directories(fs::path(path).parent_path());
        auto* file = new CFileData;
        m_root->AppendChild(file);
        EXPECT_EQ(file->CreateNew(true, path), 0);
        return file;
    }

    CAppSettings m_savedSettings;
    std::string m_folder;
    int answer = Msg::IdOk;
};

TEST_F(FileBackupTest, EveryOpenDataFileHasALineNamedByCaptionOrByItsNameUpToTheFirstDot)
{
    m_open->SetCaption("Projects");
    CFileData* dotted = AddFile("Notes.2026.kvb");
    const std::vector<CBackupFileLine> lines = GetBackupFileLines();
    // The closed file counts too: it keeps its entry in theFileList and so gets a line.
    ASSERT_EQ(lines.size(), theFileList.GetCount());
    std::vector<std::string> names;
    for (const CBackupFileLine& line : lines) {
        names.push_back(line.name);
        EXPECT_EQ(line.path, line.file->GetFullPath());
        EXPECT_EQ(line.icon, line.file->GetKindIcon());
    }
    EXPECT_EQ(LineFor(m_open).name, "Projects");
    EXPECT_EQ(LineFor(m_closed).name, "Closed");
    // The name shown stops at the first dot, so "Notes.2026.kvb" becomes "Notes". The name of the
    // backup file follows another rule and loses just its last extension.
    EXPECT_EQ(LineFor(dotted).name, "Notes");
}

TEST_F(FileBackupTest, ChosenFilesGetBackupsInTheFolderAndTheReportListsThem)
{
    m_topic->SetCaption("Unsaved caption");
    // Read before the backup runs, so the copy is compared with the file as it was beforehand.
    const std::string closedBytes = ReadAll(m_closed->GetFullPath());
    ASSERT_TRUE(BackupChosenFiles({LineFor(m_open), LineFor(m_closed)}, m_scratch.Path() + "backups"));
    ASSERT_EQ(shown.size(), 1u);
    // The report names the source files, not the backups, each followed by a line break, in the
    // order in which they were chosen.
    EXPECT_EQ(shown[0], "These files were backed up successfully:\n" + m_open->GetFullPath() + "\n" +
                            m_closed->GetFullPath() + "\n");
    EXPECT_EQ(theAppSettings.lastBackupDlgDir, m_scratch.Path() + "backups");
    // A closed file is copied as it is on disk; a loaded one is written from its tree.
    EXPECT_EQ(ReadAll(m_folder + "Closed.bak"), closedBytes);
    CFileData copy;
    copy.SetPath(m_folder + "Open.bak");
    // The flag matters here: without it, loading a path that has no file creates a new one, as the
    // FE_CREATED results elsewhere show, and a missing backup would look like an empty one.
    ASSERT_EQ(copy.LoadWithProgress(OF_NO_CREATE), 0);
    ASSERT_EQ(copy.GetChildCount(), 1);
    EXPECT_EQ(copy.GetChildAt(0)->GetCaption(), "Unsaved caption");
    copy.Close(false);
    EXPECT_TRUE(m_open->IsModified(false)) << "a backup is no save";
}

TEST_F(FileBackupTest, AnEmptyFolderAsksAndNoWritesNothingWhileYesWritesBesideTheFiles)
{
    theAppSettings.lastBackupDlgDir = "/somewhere/before";
    answer = Msg::IdNo;
    EXPECT_FALSE(BackupChosenFiles({LineFor(m_open)}, ""));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Backup directory was not specified.\n Do you want to create backups in the same folder "
                        "where your .kvb data files are stored?");
    // The folder entry is stored before the question is answered. Even after No, the earlier
    // "/somewhere/before" has been replaced by the empty entry.
    EXPECT_EQ(theAppSettings.lastBackupDlgDir, "");
    EXPECT_FALSE(fs::exists(m_scratch.Path() + "Open.bak"));

    answer = Msg::IdYes;
    shown.clear();
    EXPECT_TRUE(BackupChosenFiles({LineFor(m_open)}, ""));
    EXPECT_TRUE(fs::exists(m_scratch.Path() + "Open.bak"));
    // Two messages this time: the question again, then the report.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "These files were backed up successfully:\n" + m_open->GetFullPath() + "\n");
}

TEST_F(FileBackupTest, NoChosenLineIsToldAndNothingElseHappens)
{
    theAppSettings.lastBackupDlgDir = "kept";
    EXPECT_FALSE(BackupChosenFiles({}, m_folder));
    EXPECT_EQ(shown, std::vector<std::string>{"Please, select files that you want to backup"});
    // The check for an empty choice comes before the folder is stored, so unlike a No to the
    // folder question it leaves the setting alone.
    EXPECT_EQ(theAppSettings.lastBackupDlgDir, "kept");
    EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(FileBackupTest, OneFileReachedTwiceIsBackedUpOnceButFilesDifferingInCaseAreTwo)
{
    CFileData* upper = AddFile("Case.kvb");
    CFileData* lower = AddFile("case.kvb");
    CBackupFileLine viaLink = LineFor(m_open);
    // The link leads back into the same folder, so link/Open.kvb and Open.kvb are two spellings of
    // one file. Comparing the path texts would miss that.
    fs::create_directory_symlink(m_scratch.Path(), m_scratch.Path() + "link");
    viaLink.path = m_scratch.Path() + "link/Open.kvb";
    viaLink.file = nullptr; // only its path is known: the same file as the first line
    ASSERT_TRUE(BackupChosenFiles({LineFor(m_open), viaLink, LineFor(upper), LineFor(lower)}, m_folder));
    ASSERT_EQ(shown.size(), 1u);
    // Four lines went in and three paths come out. Folding case to find duplicates would wrongly
    // merge Case.kvb and case.kvb, which are separate files on a case-sensitive file system.
    EXPECT_EQ(shown[0], "These files were backed up successfully:\n" + m_open->GetFullPath() + "\n" +
                            upper->GetFullPath() + "\n" + lower->GetFullPath() + "\n");
    EXPECT_TRUE(fs::exists(m_folder + "Case.bak"));
    EXPECT_TRUE(fs::exists(m_folder + "case.bak"));
}

TEST_F(FileBackupTest, OnlyTheFailedFileIsReportedWhenOneOfThreeFails)
{
    // Both "Same.kvb" would have the one backup "Same.bak" in the folder: the second is refused
    // instead of replacing the first one's backup.
    CFileData* first = AddFile("a/Same.kvb");
    CFileData* second = AddFile("b/Same.kvb");
    // This caption marks the first of the two files of the same name, so the backup's content
    // shows below which one it came from.
    auto* topic = new CCollectionData;
    topic->SetCaption("First");
    first->AppendChild(topic);
    // The result is true although one file fails: it tells that the backup was carried out, not
    // that each file succeeded. The colliding file comes last, after an unrelated one that must
    // still be saved.
    ASSERT_TRUE(BackupChosenFiles({LineFor(first), LineFor(m_open), LineFor(second)}, m_folder));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Backup has failed for the following files:\n" + second->GetFullPath() + "\n");
    EXPECT_TRUE(fs::exists(m_folder + "Open.bak"));
    CFileData copy;
    copy.SetPath(m_folder + "Same.bak");
    ASSERT_EQ(copy.LoadWithProgress(OF_NO_CREATE), 0);
    ASSERT_EQ(copy.GetChildCount(), 1);
    EXPECT_EQ(copy.GetChildAt(0)->GetCaption(), "First");
    copy.Close(false);
}

TEST_F(FileBackupTest, AMissingFolderFailsLoadedAndClosedFilesAlike)
{
    const std::string missing = m_scratch.Path() + "no/such/folder";
    // One file is loaded and written from its tree, the other is closed and copied from disk. Both
    // ways must report the failure, and neither may create the folder.
    ASSERT_TRUE(BackupChosenFiles({LineFor(m_open), LineFor(m_closed)}, missing));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Backup has failed for the following files:\n" + m_open->GetFullPath() + "\n" +
                            m_closed->GetFullPath() + "\n");
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(FileBackupTest, TheDialogStartsInTheLastFolderElseTheSeriesFolderAndTheCommandIsAlwaysOn)
{
    theAppSettings.seriesBackupPath = "/series/";
    theAppSettings.lastBackupDlgDir = "";
    EXPECT_EQ(GetBackupStartFolder(), "/series/");
    theAppSettings.lastBackupDlgDir = "/last";
    EXPECT_EQ(GetBackupStartFolder(), "/last");
    // Just the last extension is replaced, so "My.Notes.kvb" gives "My.Notes.bak". An empty folder
    // means the data file's own folder.
    EXPECT_EQ(GetBackupTargetPath("/data/My.Notes.kvb", "/last"), "/last/My.Notes.bak");
    EXPECT_EQ(GetBackupTargetPath("/data/My.Notes.kvb", ""), "/data/My.Notes.bak");

    const CMainCommand* command = FindMainCommand(ID_FILE_BACKUP);
    ASSERT_NE(command, nullptr);
    const CItemCommandState state = UpdateMainCommand(*command);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, "&Backup ...");
    struct CBackupDialog : ICommandDialogs {
        void ShowBackupDialog() override { ++runs; }
        int runs = 0;
    } dialog;
    // Declared after the dialog and therefore destroyed before it, so the installed pointer does
    // not outlive its object.
    CScopedHost scope(CommandsHost().dialogs, &dialog);
    EXPECT_TRUE(RunMainCommand(*command));
    EXPECT_EQ(dialog.runs, 1);
}

} // namespace
