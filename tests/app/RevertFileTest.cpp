/*
 * Runs RevertFile against real data files in a scratch folder and checks what is offered, what is
 * loaded and what is left on disk. The fixture builds a root file holding a.kvb, which holds
 * inner.kvb, and replaces the message, beep and closing hosts with ones that record calls and give
 * preset answers. A test changes items in memory, reverts, and then compares child counts or file
 * bytes. Without a chooser the choice goes through a message with buttons; with CLineChooser
 * installed it goes through a list of lines. Hosts that a test installs itself must be taken out
 * before it ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "AppRootFiles.h"
#include "app/AppHost.h"
#include "app/RevertFile.h"
#include "datafiles/Backup.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FilePasswords.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "support/ElementHosts.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"

namespace {

class CBeepHost : public IElementHost
{
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Outside the host class, so a test reads it without going through the host; SetUp sets it back to
// 0 for each test.
int g_aborts = 0;

class CCountingEnd final : public IClosingHost
{
public:
    // Only counts and returns, so the test goes on after RevertFile and can look at the files.
    void EndAtOnce() override { ++g_aborts; }
};

// A root data file with "a.kvb" inside, which holds "inner.kvb"; each saved with one topic.
class RevertFileTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        BindTestUiThread();
        m_loop = std::make_unique<CTestUiLoop>();
        InstallElementHosts(&m_host);
        // The host found here is kept and put back in TearDown, since m_end goes away with the
        // fixture.
        m_previousClosing = AppHost().closing.Install(&m_end);
        g_aborts = 0;
        m_root = std::make_unique<CRootFileData>();
        m_root->SetPath(m_scratch.Path() + "Overview.kvb");
        // There is no Overview.kvb in the scratch folder yet, and without OF_NO_CREATE a missing
        // file is created, which FE_CREATED reports.
        ASSERT_EQ(m_root->LoadWithProgress(0), FE_CREATED);
        // Becomes child 0 of the root, the item through which a later test reverts the root
        // itself.
        m_root->AppendChild(new CCollectionData);
        m_file = NewFile(m_root.get(), "a.kvb");
        m_inner = NewFile(m_file, "inner.kvb");
        // Saved again from the inside out: NewFile saved a.kvb before inner.kvb was put in it, and
        // the root has not been saved since its children were added.
        ASSERT_EQ(m_file->Save(true), 0);
        ASSERT_EQ(m_root->Save(true), 0);
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_asked.push_back(text);
            return Msg::IdOk;
        };
        // Records the text and the buttons of the question and answers with m_answer, so a test
        // picks a button by setting its id beforehand.
        m_messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>& buttons) {
            m_asked.push_back(text);
            m_buttons = buttons;
            return m_answer;
        };
    }
    void TearDown() override
    {
        // The files are closed and destroyed while the test hosts are still installed; the hosts
        // are taken out after that.
        m_root->Close(false);
        m_root.reset();
        AppHost().closing.Install(m_previousClosing);
        RestoreElementHosts();
        ForgetAllPasswords();
        m_loop.reset();
        AppModelTest::TearDown();
    }

    // Returns a file already on disk with one topic in it. For a.kvb the count becomes 2 once
    // inner.kvb is added, the number the tests start from.
    CFileData* NewFile(CCollectionData* parent, const char* name)
    {
        auto* file = new CFileData;
        parent->AppendChild(file);
        EXPECT_EQ(file->CreateNew(true, name), 0);
        file->AppendChild(new CCollectionData);
        EXPECT_EQ(file->Save(true), 0);
        return file;
    }

    std::unique_ptr<CTestUiLoop> m_loop;
    CBeepHost m_host;
    CCountingEnd m_end;
    IClosingHost* m_previousClosing = nullptr;
    CTestMessageHost m_messages;
    std::unique_ptr<CRootFileData> m_root;
    // Plain pointers into the tree below m_root. m_file can still be used after its own revert,
    // but the items inside it are loaded anew, so m_inner must not be relied on then.
    CFileData* m_file = nullptr;
    CFileData* m_inner = nullptr;
    std::vector<std::string> m_asked;
    std::vector<CMessageButton> m_buttons;
    // IdYes picks the first button, the data file itself, when both files are offered; IdNo picks
    // the second, the backup.
    int m_answer = Msg::IdYes;
};

} // namespace

TEST_F(RevertFileTest, RevertLoadsTheSavedStateAndKeepsTheChangesOfFilesInside)
{
    m_file->AppendChild(new CCollectionData);
    m_file->AppendChild(new CCollectionData);
    // Not saved by the test: this change can only survive if RevertFile saves the inner file
    // itself.
    m_inner->AppendChild(new CCollectionData);
    ASSERT_EQ(m_file->GetChildCount(), 4);  // the saved topic, inner.kvb and two new ones

    // The argument is a topic inside a.kvb; the file that contains the item is what gets reverted.
    EXPECT_EQ(RevertFile(m_file->GetChildAt(0)), RevertOutcome::Reverted);  // the saved topic
    ASSERT_EQ(m_asked.size(), 1u);
    // Saving left a ".bak" beside the file: both are offered.
    EXPECT_EQ(m_asked[0].rfind("Which file would you like to revert to ...\n\n" + m_file->GetFullPath() + "\n", 0), 0u)
        << m_asked[0];
    EXPECT_NE(m_asked[0].find(" bytes\n"), std::string::npos);
    EXPECT_NE(m_asked[0].find("\nor\n\n" + GetBackupFileName(m_file->GetFullPath()) + "\n"), std::string::npos);
    EXPECT_NE(m_asked[0].find("\nWARNING: This operation cannot be undone!"), std::string::npos);
    ASSERT_EQ(m_buttons.size(), 4u);
    EXPECT_EQ(m_buttons[0].caption, "&KVB");
    EXPECT_EQ(m_buttons[1].caption, "&BAK");
    // The default is the third button, not one of the two that load a file, so the default answer
    // discards nothing.
    EXPECT_TRUE(m_buttons[2].isDefault);

    // Back from 4 to 2: the saved topic and inner.kvb remain, the two new topics are gone.
    EXPECT_EQ(m_file->GetChildCount(), 2);
    // The inner data file was saved before its container was loaded again.
    CFileData* inner = nullptr;
    // The reload made new items, so the inner file is searched for by type instead of through
    // m_inner.
    for (int i = 0; i < m_file->GetChildCount() && !inner; ++i)
        inner = dynamic_cast<CFileData*>(m_file->GetChildAt(i));
    ASSERT_NE(inner, nullptr);
    if (!inner->IsLoaded()) {
        // OF_NO_CREATE makes a missing file an error here instead of a new empty file.
        ASSERT_EQ(inner->LoadWithProgress(OF_NO_CREATE), 0);
    }
    // The topic saved in SetUp and the one added before the revert.
    EXPECT_EQ(inner->GetChildCount(), 2);
}

TEST_F(RevertFileTest, CancelReadOnlyAndAMissingFileChangeNothing)
{
    m_file->AppendChild(new CCollectionData);
    m_answer = Msg::IdCancel;
    EXPECT_EQ(RevertFile(m_file), RevertOutcome::Cancelled);
    // 3 is the two saved children plus the unsaved topic, which cancelling must not lose.
    EXPECT_EQ(m_file->GetChildCount(), 3);

    // A read-only file is turned down with a beep, and the menu state is disabled to match.
    m_file->SetState(FileState::ReadOnly);
    EXPECT_EQ(RevertFile(m_file), RevertOutcome::Beeped);
    EXPECT_EQ(m_host.beeps, 1);
    EXPECT_FALSE(GetRevertFileState(m_file, false).enabled);
    // Back to Loaded, or the remaining checks would all stop at the beep.
    m_file->SetState(FileState::Loaded);

    const CRevertFileState state = GetRevertFileState(m_file, false);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, "Re&vert \"a.kvb\"...");
    EXPECT_FALSE(GetRevertFileState(m_file, true).enabled);  // not a multi-selection command

    // Without the data file its backup alone is offered; without either nothing is.
    m_asked.clear();
    std::remove(m_file->GetFullPath().c_str());
    // The answer is still IdCancel, so the question appears but the backup is not loaded.
    EXPECT_EQ(RevertFile(m_file), RevertOutcome::Cancelled);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].rfind("Revert to ...\n\n" + GetBackupFileName(m_file->GetFullPath()) + "\n", 0), 0u);
    // One button fewer than with both files, so "&BAK" moves up to the first place.
    ASSERT_EQ(m_buttons.size(), 3u);
    EXPECT_EQ(m_buttons[0].caption, "&BAK");
    m_asked.clear();
    std::remove(GetBackupFileName(m_file->GetFullPath()).c_str());
    // With both files gone there is nothing to choose; the one message recorded is a notice and
    // the result is NotFound.
    EXPECT_EQ(RevertFile(m_file), RevertOutcome::NotFound);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0], m_file->GetFullPath() + "\nNeither the original file nor any other files could be found.");
    EXPECT_EQ(m_file->GetChildCount(), 3);
}

TEST_F(RevertFileTest, AFailedRevertOfTheRootSavesTheOtherFilesBeforeTheProgramEnds)
{
    m_file->AppendChild(new CCollectionData);
    // Copied now, because the root's reload lets go of its items and m_file may not be used after
    // it.
    const std::string filePath = m_file->GetFullPath();
    {
        // The inner block closes the stream, so the damaged bytes are on disk before RevertFile
        // reads them.
        std::ofstream damage(m_root->GetFullPath(), std::ios::binary | std::ios::trunc);
        damage << "not a data file";
    }
    // Child 0 is the topic directly in the root, so the root is reverted; the preset IdYes chooses
    // the file just damaged.
    RevertFile(m_root->GetChildAt(0));
    EXPECT_EQ(g_aborts, 1);
    // a.kvb's change reached its file before the end (the root's reload let go of its items).
    CFileData copy;
    // A separate object reads the file from disk, so the count of 3 (topic, inner.kvb, added
    // topic) shows what was really saved.
    copy.SetPath(filePath);
    ASSERT_EQ(copy.LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(copy.GetChildCount(), 3);
    copy.Close(false);
}

namespace {

// Chooses a line of the Revert file dialog by its path's ending; records what was offered.
class CLineChooser : public IRevertFileChooser
{
public:
    // Returns the index of the first line whose path ends in choose. An empty choose matches
    // nothing and gives -1, which RevertFile takes as a cancel.
    int ChooseRevertFile(const std::vector<CRevertLine>& offered) override
    {
        lines = offered;
        // The length is compared first: for a path shorter than choose the unsigned subtraction
        // would wrap and compare would throw.
        for (size_t i = 0; i < offered.size(); ++i)
            if (!choose.empty() && offered[i].path.size() >= choose.size() &&
                offered[i].path.compare(offered[i].path.size() - choose.size(), choose.size(), choose) == 0)
                return int(i);
        return -1;
    }
    std::vector<CRevertLine> lines;
    std::string choose;
};

// Moves a file into a folder standing for the desktop's Trash.
class CFolderTrash : public IFileLinkActions
{
public:
    bool MoveToTrash(const std::string& path) override
    {
        // The running number keeps two files from landing on one name; the first becomes
        // "1.trashed".
        const std::string to = folder + "/" + std::to_string(++count) + ".trashed";
        return std::rename(path.c_str(), to.c_str()) == 0;
    }
    std::string folder;
    int count = 0;
};

std::string Contents(const std::string& path)
{
    // Binary, so the bytes compare exactly; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(RevertFileTest, TheBackupListIsNumberedWithoutGapsAndEachChoiceReverts)
{
    const std::string path = m_file->GetFullPath();
    const std::string series = m_scratch.Path() + "series";
    std::filesystem::create_directories(series);
    SetSecondaryBackupSettings(series, 5, 30);
    // The base has no extension: ".ba1" and ".ba3" are added to it below.
    const std::string base = GetSeriesBasePath(m_file);
    ASSERT_FALSE(base.empty());
    // A backup made when the file held one topic more, and series backups 1 and 3 of five.
    m_file->AppendChild(new CCollectionData);
    // Saved with 3 children, so the copies made next differ from the state that is saved after
    // them.
    ASSERT_EQ(m_file->Save(true), 0);
    std::filesystem::copy_file(path, GetBackupFileName(path), std::filesystem::copy_options::overwrite_existing);
    // Number 2 is left out on purpose: the list must go straight from ".ba1" to ".ba3" without a
    // line for the gap.
    for (const char* ext : {".ba1", ".ba3"})
        std::filesystem::copy_file(path, base + ext, std::filesystem::copy_options::overwrite_existing);
    // Drops the first topic, so the data file is back at 2 children, and saved is 2.
    m_file->RemoveChildAt(0, true);
    ASSERT_EQ(m_file->Save(true), 0);
    const int saved = m_file->GetChildCount();
    const std::string savedBytes = Contents(path);
    // Read after the last save, so these are the bytes the backup really holds when the reverts
    // begin.
    const std::string backupBytes = Contents(GetBackupFileName(path));

    CLineChooser chooser;
    IRevertFileChooser* previous = AppHost().revertChooser.Install(&chooser);
    // Cancel changes nothing.
    m_file->AppendChild(new CCollectionData);
    // choose is still empty, so the chooser answers -1, though it has recorded the lines offered.
    EXPECT_EQ(RevertFile(m_file), RevertOutcome::Cancelled);
    // The data file, its ".bak" and the two series backups. Kind is 1 for the data file, 2 for a
    // series backup and, further down, 3 for the ".cor" file.
    ASSERT_EQ(chooser.lines.size(), 4u);
    EXPECT_EQ(chooser.lines[0].path, path);
    EXPECT_EQ(chooser.lines[0].kind, 1);
    EXPECT_EQ(chooser.lines[1].path, GetBackupFileName(path));
    EXPECT_EQ(chooser.lines[2].path, base + ".ba1");
    EXPECT_EQ(chooser.lines[3].path, base + ".ba3");
    EXPECT_EQ(chooser.lines[3].kind, 2);
    // 2 saved plus the unsaved topic added before the cancel.
    EXPECT_EQ(m_file->GetChildCount(), saved + 1);

    // ".bak": the two files exchange names, so the discarded state is kept as the backup.
    chooser.choose = ".bak";
    EXPECT_EQ(RevertFile(m_file), RevertOutcome::Reverted);
    EXPECT_EQ(Contents(path), backupBytes);
    // A revert that merely copied the backup over the data file would lose these bytes.
    EXPECT_EQ(Contents(GetBackupFileName(path)), savedBytes);
    EXPECT_EQ(m_file->GetChildCount(), saved + 1) << "the item is loaded from the backup";

    // ".cor": it takes the data file's place and the data file goes to the Trash.
    CFolderTrash trash;
    trash.folder = m_scratch.Path() + "trash";
    std::filesystem::create_directories(trash.folder);
    TopicsHost().fileLinks.Install(&trash);
    // After the exchange ".bak" holds savedBytes, so the ".cor" copy does as well, and they are
    // expected in the data file below.
    std::filesystem::copy_file(GetBackupFileName(path), GetCorruptFileName(path));
    const std::string before = Contents(path);
    chooser.choose = ".cor";
    EXPECT_EQ(RevertFile(m_file), RevertOutcome::Reverted);
    // The ".cor" line comes third, after ".bak" and ahead of the series backups.
    EXPECT_EQ(chooser.lines[2].kind, 3);
    EXPECT_FALSE(std::filesystem::exists(GetCorruptFileName(path)));
    EXPECT_EQ(Contents(path), savedBytes);
    EXPECT_EQ(Contents(trash.folder + "/1.trashed"), before) << "the replaced data file is kept in the Trash";
    EXPECT_EQ(m_file->GetChildCount(), saved);
    // trash is a local object, so it must be out of the host before the test returns.
    TopicsHost().fileLinks.Uninstall();

    AppHost().revertChooser.Install(previous);
    // The series settings are global; the empty folder switches the series off for the tests that
    // follow.
    SetSecondaryBackupSettings("", 0, 30);
}

TEST_F(RevertFileTest, WithoutASeriesFolderTheQuestionOffersTheBackup)
{
    const std::string path = m_file->GetFullPath();
    m_file->AppendChild(new CCollectionData);
    ASSERT_EQ(m_file->Save(true), 0);
    std::filesystem::copy_file(path, GetBackupFileName(path), std::filesystem::copy_options::overwrite_existing);
    // 3 children, the state copied to the backup; the data file is then saved with 2, so the count
    // tells which file was loaded.
    const int withExtra = m_file->GetChildCount();
    m_file->RemoveChildAt(0, true);
    ASSERT_EQ(m_file->Save(true), 0);
    m_asked.clear();
    // With no chooser installed the choice is made by button id, and IdNo belongs to the second
    // button.
    m_answer = Msg::IdNo; // "&BAK"
    EXPECT_EQ(RevertFile(m_file), RevertOutcome::Reverted);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].rfind("Which file would you like to revert to ...\n\n", 0), 0u) << m_asked[0];
    ASSERT_GE(m_buttons.size(), 4u);
    EXPECT_EQ(m_buttons[1].caption, "&BAK");
    EXPECT_EQ(m_file->GetChildCount(), withExtra);
    EXPECT_TRUE(std::filesystem::exists(GetBackupFileName(path))) << "the discarded state is kept";
}
