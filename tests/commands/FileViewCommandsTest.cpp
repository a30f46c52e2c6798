/*
 * Runs the data-file commands of the main window against an open file, a closed file, the root and
 * a plain topic, and checks their enabling, check marks and effects. The fixture makes an item
 * current, finds the command's entry and updates or runs it, so the tests take the same path as a
 * menu choice. A dialog host that lives as long as the fixture records what the release settings
 * dialog is offered and gives a prepared reply. The last two tests make topics read-only and check
 * that shared data files inside them give up their open handles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DataFileCommandFixture.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/FileViewCommands.h"
#include "datafiles/DataFileHosts.h"
#include "views/ItemCommands.h"

namespace {

// Puts itself in the place of the dialog host on construction and gives the place back on
// destruction, so a fixture needs no more than a member of this type.
class CTestFileViewHost : public ICommandDialogs
{
public:
    CTestFileViewHost() : m_previous(CommandsHost().dialogs.Install(this)) {}
    ~CTestFileViewHost() override { CommandsHost().dialogs.Install(m_previous); }
    bool AskReleaseSettings(CFileReleaseRequest& request) override
    {
        // Recorded before the reply overwrites the request, so asked holds what the dialog was
        // opened with and not what the user chose.
        asked.push_back(request);
        if (!answer)
            return false;
        request = *answer;
        return true;
    }
    std::vector<CFileReleaseRequest> asked;
    // Null means the user cancels. The request pointed to belongs to the test and must live as
    // long as commands are run with it.
    const CFileReleaseRequest* answer = nullptr;

private:
    ICommandDialogs* m_previous;
};

class FileViewCommandsTest : public DataFileCommandTest
{
protected:
    // The command as the main window runs it, on the current item.
    CItemCommandState Update(int command, CElementData* current)
    {
        CElementData::CurrentElement = current;
        const CMainCommand* entry = FindMainCommand(command);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value; the next line covers the missing entry.
        EXPECT_NE(entry, nullptr) << command;
        return entry ? UpdateMainCommand(*entry) : CItemCommandState{};
    }
    void Run(int command, CElementData* current)
    {
        CElementData::CurrentElement = current;
        if (const CMainCommand* entry = FindMainCommand(command))
            RunMainCommand(*entry);
    }
    CTestFileViewHost m_host;
};

TEST_F(FileViewCommandsTest, KeepingAnOlderGenerationTogglesBetweenItAndTheCurrentOne)
{
    // The steps build on each other, each starting from the generation the last one left: 9
    // becomes 7, the same command goes back to 9, then 7 again, and the other command moves
    // straight from 7 to 8 with the flag still set.
    struct Step {
        int command;
        int generation;
        bool kept;
    } steps[] = {{FileViewCmd::KeepGeneration7, 7, true},
                 {FileViewCmd::KeepGeneration7, 9, false},
                 {FileViewCmd::KeepGeneration7, 7, true},
                 {FileViewCmd::KeepGeneration8, 8, true}};
    for (const Step& step : steps) {
        // Cleared in every step, so that each change has to mark the root as modified by itself.
        m_root->ClearModified(false);
        Run(step.command, m_open);
        EXPECT_EQ(m_open->GetFormatGeneration(), step.generation);
        EXPECT_EQ(m_open->HasFileFlag(FDF_KEEP_GENERATION), step.kept);
        EXPECT_TRUE(m_root->IsModified(false)) << "the flag lives in the parent's record";
        EXPECT_TRUE(Update(FileViewCmd::KeepGeneration8, m_open).checked == (step.generation == 8));
    }
}

TEST_F(FileViewCommandsTest, EnablingFollowsTheFileItsParentAndTheSelection)
{
    const int all[] = {FileViewCmd::FileBackup,   FileViewCmd::CloseOnStartup,  FileViewCmd::ReleaseAfter,
                       FileViewCmd::AllowSending, FileViewCmd::KeepGeneration7, FileViewCmd::KeepGeneration8};
    for (int command : all)
        EXPECT_TRUE(Update(command, m_open).enabled) << command;
    // The root: only the backup flag, which needs no parent.
    for (int command : all)
        EXPECT_EQ(Update(command, m_root.get()).enabled, command == FileViewCmd::FileBackup) << command;
    // Not a data file: none (1563 is no other command of the main window).
    for (int command : all)
        EXPECT_FALSE(Update(command, m_topic).enabled) << command;
    // A local mail file can't be allowed for sending. The flag is taken back at once so that the
    // selection check below is not disabled for this reason.
    m_open->SetFileFlag(FDF_LOCAL_MAIL, true);
    EXPECT_FALSE(Update(FileViewCmd::AllowSending, m_open).enabled);
    m_open->SetFileFlag(FDF_LOCAL_MAIL, false);
    // With two lines selected the commands are off, even though the current item m_open would
    // allow them when alone.
    m_commandSelector.selector.selected = {m_open, m_closed};
    for (int command : all)
        EXPECT_FALSE(Update(command, m_open).enabled) << command;
    m_commandSelector.selector.selected.clear();
}

TEST_F(FileViewCommandsTest, FlagsOfTheParentsRecordToggleUnlessTheParentIsReadOnly)
{
    Run(FileViewCmd::CloseOnStartup, m_open);
    EXPECT_TRUE(m_open->HasFileFlag(FDF_CLOSE_ON_STARTUP));
    EXPECT_TRUE(Update(FileViewCmd::CloseOnStartup, m_open).checked);
    Run(FileViewCmd::AllowSending, m_open);
    EXPECT_TRUE(m_open->HasFileFlag(FDF_ALLOW_SENDING));
    // The flag's starting value is read and not assumed, so the test holds whichever way the
    // fixture creates its files.
    const bool backup = m_open->HasFileFlag(FDF_CREATE_BAK);
    Run(FileViewCmd::FileBackup, m_open);
    EXPECT_NE(m_open->HasFileFlag(FDF_CREATE_BAK), backup);
    EXPECT_EQ(Update(FileViewCmd::FileBackup, m_open).checked, !backup);

    m_root->SetAttributesRaw(m_root->GetAttributes() | Attr::ReadOnly);
    // Calls the command function directly instead of through the main window's entry, so it is the
    // function itself that has to respect the read-only parent. Both flags are on at this point,
    // so a toggle that went through would clear them.
    RunFileViewCommand(m_open, FileViewCmd::CloseOnStartup);
    EXPECT_TRUE(m_open->HasFileFlag(FDF_CLOSE_ON_STARTUP)) << "a read-only parent keeps the flag";
    RunFileViewCommand(m_open, FileViewCmd::AllowSending);
    EXPECT_TRUE(m_open->HasFileFlag(FDF_ALLOW_SENDING));
    m_root->SetAttributesRaw(m_root->GetAttributes() & ~Attr::ReadOnly);
}

TEST_F(FileViewCommandsTest, ReleaseSettingsComeFromTheDialog)
{
    // No mode yet: a shared file is offered "Make read only", another "Close file".
    m_open->SetReleaseSettings(0, 7);
    Run(FileViewCmd::ReleaseAfter, m_open);
    m_open->SetFileFlag(FDF_SHARED, true);
    Run(FileViewCmd::ReleaseAfter, m_open);
    ASSERT_EQ(m_host.asked.size(), 2u);
    EXPECT_FALSE(m_host.asked[0].release);
    EXPECT_EQ(m_host.asked[0].minutes, 7);
    EXPECT_EQ(m_host.asked[0].choice, 0);
    EXPECT_EQ(m_host.asked[1].choice, 1);
    EXPECT_EQ(m_open->GetReleaseMode(), 0) << "cancelled";

    // The dialog's choice counts from 0 and the stored mode from 1, as 0 there means off: choice 1
    // becomes mode 2.
    const CFileReleaseRequest readOnlyAfter20{true, 20, 1};
    m_host.answer = &readOnlyAfter20;
    Run(FileViewCmd::ReleaseAfter, m_open);
    EXPECT_EQ(m_open->GetReleaseMode(), 2);
    EXPECT_EQ(m_open->GetIdleMinutes(), 20);
    EXPECT_TRUE(Update(FileViewCmd::ReleaseAfter, m_open).checked);

    // The 45 minutes must be ignored because release is off, so the 20 set before remain.
    const CFileReleaseRequest off{false, 45, 0};
    m_host.answer = &off;
    Run(FileViewCmd::ReleaseAfter, m_open);
    EXPECT_EQ(m_open->GetReleaseMode(), 0);
    EXPECT_EQ(m_open->GetIdleMinutes(), 20) << "turning it off keeps the minutes";
    // This is the request of the run that turned release off; it was filled while the mode was
    // still 2.
    EXPECT_EQ(m_host.asked.back().choice, 1) << "mode 2 opens at \"Make read only\"";
    // The file is still shared here, which would suggest choice 1, but a mode already set takes
    // precedence: mode 1 gives choice 0.
    m_open->SetReleaseSettings(1, 5);
    Run(FileViewCmd::ReleaseAfter, m_open);
    EXPECT_EQ(m_host.asked.back().choice, 0) << "mode 1 opens at \"Close file\", shared or not";
}

TEST_F(FileViewCommandsTest, ATopicMadeReadOnlyFirstReleasesTheDataFilesInsideIt)
{
    auto* folder = new CCollectionData;
    m_root->AppendChild(folder);
    auto* inside = new CFileData;
    folder->AppendChild(inside);
    ASSERT_EQ(inside->CreateNew(true, "Inside.kvb"), 0);
    // The file is shared and its handle is open before the command runs, so a closed handle
    // afterwards can be put down to the command.
    inside->SetFileFlag(FDF_SHARED, true);
    ASSERT_TRUE(inside->IsHandleOpen());
    Run(ItemCmd::ReadOnly, folder);
    EXPECT_TRUE(folder->IsReadOnly(false));
    EXPECT_TRUE(inside->IsReadOnlyMode());
    EXPECT_FALSE(inside->IsHandleOpen()) << "another user may write it now";
    EXPECT_TRUE(m_open->IsHandleOpen()) << "a file elsewhere keeps its access";
}

TEST_F(FileViewCommandsTest, ReadOnlyOverTheChildrenReleasesTheDataFilesInsideThem)
{
    CDataFilesTopicHost topicHost;
    ITopicDataFiles* previous = TopicsHost().dataFiles.Install(&topicHost);
    auto* folder = new CCollectionData;
    m_root->AppendChild(folder);
    auto* sub = new CCollectionData;
    folder->AppendChild(sub);
    auto* inside = new CFileData;
    sub->AppendChild(inside);
    ASSERT_EQ(inside->CreateNew(true, "Inside.kvb"), 0);
    inside->SetFileFlag(FDF_SHARED, true);
    // With the folder expanded, the command marks its children and leaves the folder itself
    // unmarked. The file sits one level deeper, folder, sub, inside, so the release has to look
    // into the marked child and not just at it.
    folder->SetExpanded(true);
    Run(ItemCmd::ReadOnly, folder);
    EXPECT_FALSE(folder->HasAttr(Attr::ReadOnly));
    EXPECT_TRUE(sub->HasAttr(Attr::ReadOnly));
    EXPECT_TRUE(inside->IsReadOnlyMode());
    EXPECT_FALSE(inside->IsHandleOpen());
    EXPECT_TRUE(m_open->IsHandleOpen());
    TopicsHost().dataFiles.Install(previous);
}

} // namespace
