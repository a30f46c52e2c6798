/*
 * Runs the auto-archive options and the archive command by their ids, with a recording host in
 * place of the real dialogs. A test sets the global current element, runs the command and compares
 * the pointers the host received, or the message in the fixture's list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DataFileCommandFixture.h"
#include "commands/ArchiveCommands.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"

namespace {

class CTestArchiveHost : public ICommandDialogs
{
public:
    // Install hands back the former host, and the destructor reinstalls it, so no pointer to this
    // object stays behind after a test.
    CTestArchiveHost() : m_previous(CommandsHost().dialogs.Install(this)) {}
    ~CTestArchiveHost() override { CommandsHost().dialogs.Install(m_previous); }
    void ShowArchiveData(CElementData* item) override { archived.push_back(item); }
    void ShowAutoArchiveOptions(CFileData* file) override { options.push_back(file); }
    std::vector<CElementData*> archived;
    std::vector<CFileData*> options;

private:
    ICommandDialogs* m_previous;
};

class ArchiveCommandsTest : public DataFileCommandTest
{
protected:
    CTestArchiveHost m_host;
};

TEST_F(ArchiveCommandsTest, OptionsOpenForTheOpenFileAroundTheCurrentItemOnly)
{
    const std::string refused = "Please select an open file to edit the auto archiving options.";
    struct Case {
        CElementData* current;
        CFileData* shown; // null: the message instead
    } cases[] = {{m_topic, m_open}, {m_open, m_open}, {m_closed, nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        CElementData::CurrentElement = c.current;
        m_host.options.clear();
        // Both lists are emptied for each case; otherwise the dialog of one case would count in
        // the next.
        shown.clear();
        ASSERT_NE(FindMainCommand(ID_AUTO_ARCHIVE_OPTIONS), nullptr);
        RunMainCommand(*FindMainCommand(ID_AUTO_ARCHIVE_OPTIONS));
        if (c.shown) {
            EXPECT_EQ(m_host.options, std::vector<CFileData*>{c.shown});
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_TRUE(m_host.options.empty());
            EXPECT_EQ(shown, std::vector<std::string>{refused});
        }
    }
}

TEST_F(ArchiveCommandsTest, ArchiveDataTakesTheCurrentItemAndNeedsOne)
{
    const CMainCommand* entry = FindMainCommand(ID_ARCHIVE_DATA);
    ASSERT_NE(entry, nullptr);
    CElementData::CurrentElement = nullptr;
    // Without a current item the entry is greyed, and the command is run only once it is enabled.
    EXPECT_FALSE(UpdateMainCommand(*entry).enabled);
    CElementData::CurrentElement = m_topic;
    EXPECT_TRUE(UpdateMainCommand(*entry).enabled);
    RunMainCommand(*entry);
    EXPECT_EQ(m_host.archived, std::vector<CElementData*>{m_topic});
}

} // namespace
