// The support words: matched whole after upper-casing, confirmations before the dangerous ones,
// the settings file parked and restored.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/ReservedCommands.h"
#include "datafiles/FileData.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "foundation/AppUtil.h"
#include "support/ScratchDataFolder.h"

namespace {

// Stands in for the user and the program's windows: Confirm gives the preset answer, and the other
// calls leave a trace that the tests read.
class CRecordingHost : public IReservedCommandHost
{
public:
    // Refuses unless a test sets it, so a command that needs consent does nothing by default.
    bool confirm = false;
    int confirmations = 0;
    bool incubator = false;
    int aborts = 0;
    std::string shown;
    bool Confirm(const std::string&) override
    {
        // Counted before the answer is given, so refused questions count too.
        ++confirmations;
        return confirm;
    }
    void SetIncubator(bool on) override { incubator = on; }
    void Abort() override { ++aborts; }
    void ShowInformation(const std::string& text) override { shown = text; }
};

class ReservedCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetThreadContext gets the address of this object; being static, it outlives each test
        // and the pointer stays valid.
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDataFileKinds();
        ASSERT_TRUE(m_data.Create("kvres"));
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kvresinstXXXXXX";
        // mkdtemp replaces the six X in the buffer itself, so it needs writable memory, and
        // pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_instances = pattern + "/";
        // Set before InitInstance, so the instance folder is already the temporary one when the
        // application starts up.
        m_app.SetInstanceFolder(m_instances);
        ASSERT_TRUE(m_app.InitInstance("", m_data.Path()));
    }
    void TearDown() override
    {
        // Both flags are globals that "log off" and "assert off" clear; left off, they would stay
        // off for later tests in the same process.
        AssertLogEnabled = true;
        AssertEnabled = true;
        m_data.Remove();
        std::filesystem::remove_all(m_instances);
    }

    CTestUiLoop m_loop;
    CScratchDataFolder m_data;
    std::string m_instances;
    IAppUi m_ui;
    CMemoryAppRegistry m_registry;
    // Members are built in the order they are declared: m_ui and m_registry must come before
    // m_app, and m_app and m_host before m_commands, which are constructed from them.
    CApp m_app{m_ui, m_registry};
    CRecordingHost m_host;
    CReservedCommands m_commands{m_app, m_host};
};

TEST_F(ReservedCommandsTest, WordsMatchWholeAfterUpperCasing)
{
    AssertLogEnabled = true;
    // Two spaces between the words: inner spaces are not merged, so nothing matches and the flag
    // stays on.
    EXPECT_FALSE(m_commands.Run("log  off"));
    EXPECT_TRUE(AssertLogEnabled);
    EXPECT_TRUE(m_commands.Run("log off"));
    EXPECT_FALSE(AssertLogEnabled);
    EXPECT_EQ(m_commands.GetLast(), "LOG OFF");
    // Switched on again so that the next check can only pass if RunLast really runs the command a
    // second time.
    AssertLogEnabled = true;
    EXPECT_TRUE(m_commands.RunLast());
    EXPECT_FALSE(AssertLogEnabled);
    EXPECT_TRUE(m_commands.Run("Get Ver"));
    EXPECT_EQ(m_host.shown, "9.00.42");
    EXPECT_TRUE(m_commands.Run("assert off"));
    EXPECT_FALSE(AssertEnabled);
}

TEST_F(ReservedCommandsTest, TheRepeatBeforeAnyCommandDoesNothing) { EXPECT_FALSE(m_commands.RunLast()); }

TEST_F(ReservedCommandsTest, IncubatorAndAbortOnlyAfterTheUserAgrees)
{
    EXPECT_FALSE(m_commands.Run("INCUB"));
    EXPECT_FALSE(m_host.incubator);
    EXPECT_FALSE(m_commands.Run("abort"));
    EXPECT_EQ(m_host.aborts, 0);
    // One question for each of the two refused commands; Run returns false for a refusal just as
    // it does for an unknown word.
    EXPECT_EQ(m_host.confirmations, 2);
    m_host.confirm = true;
    EXPECT_TRUE(m_commands.Run("incub"));
    EXPECT_TRUE(m_host.incubator);
    // The host still agrees at this point, so the test does not tell whether this word asks first.
    EXPECT_TRUE(m_commands.Run("SUCCUB"));
    EXPECT_FALSE(m_host.incubator);
    EXPECT_TRUE(m_commands.Run("ABORT"));
    EXPECT_EQ(m_host.aborts, 1);
}

TEST_F(ReservedCommandsTest, TheSettingsFileIsParkedAndRestoredAndNotWrittenAfterwards)
{
    const std::string ini = m_data.Path() + "KV.INI";
    const std::string parked = m_data.Path() + "KV.sav.ini";
    CScratchDataFolder::WriteFile(ini, "[Misc]\nmine=1\n");
    ASSERT_TRUE(m_app.MayWriteSettings());
    EXPECT_TRUE(m_commands.Run("rename ini"));
    EXPECT_FALSE(std::filesystem::exists(ini));
    EXPECT_EQ(CScratchDataFolder::ReadFile(parked), "[Misc]\nmine=1\n");
    // Were the settings still written at exit, a new KV.INI would appear beside the parked one.
    EXPECT_FALSE(m_app.MayWriteSettings()) << "nothing is saved at exit";

    // A different KV.INI is in the way, so the restore has to replace it. The parked name is gone
    // afterwards: the file is moved, not copied.
    CScratchDataFolder::WriteFile(ini, "[Misc]\n");
    EXPECT_TRUE(m_commands.Run("RESTORE INI"));
    EXPECT_EQ(CScratchDataFolder::ReadFile(ini), "[Misc]\nmine=1\n");
    EXPECT_FALSE(std::filesystem::exists(parked));
}

} // namespace
