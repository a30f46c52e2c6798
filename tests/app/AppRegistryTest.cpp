#include <cstdlib>
#include <string>

#include "AppFixture.h"
#include "app/App.h"
#include "app/AppRegistry.h"
#include "foundation/UtilFiles.h"
#include "platform/Registry.h"
#include "support/ScratchDataFolder.h"

class AppRegistryTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_oldConfig = old ? old : "";
        m_hadConfig = old != nullptr;
        setenv("XDG_CONFIG_HOME", (m_scratch.Path() + "config").c_str(), 1);
        SetRegistryStorePath(m_scratch.Path() + "config/korvane/registry");
    }
    void TearDown() override
    {
        if (m_hadConfig)
            setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        SetRegistryStorePath("");
        AppModelTest::TearDown();
    }

    std::string m_oldConfig;
    bool m_hadConfig = false;
};

TEST_F(AppRegistryTest, ReadsFallBackToTheirDefaultsAndCreateTheKey)
{
    const std::string key = std::string(kRegSettingsKey) + "DlgPos";
    EXPECT_EQ(ReadRegDword(key, "Missing", 23), 23u);
    EXPECT_TRUE(GetRegistryStore().KeyExists(key));

    struct Case
    {
        std::size_t length;
        bool readsBack;
    };
    for (Case c : {Case{0, true}, Case{199, true}, Case{200, false}, Case{5000, false}}) {
        SCOPED_TRACE(c.length);
        ASSERT_TRUE(WriteRegString(key, "Text", std::string(c.length, 'p')));
        EXPECT_EQ(ReadRegString(key, "Text", "default"), c.readsBack ? std::string(c.length, 'p') : "default");
    }

    std::string bytes;
    EXPECT_FALSE(ReadRegBinary(key, "Text", bytes)); // a string is no binary value
    ASSERT_TRUE(WriteRegBinary(key, "Answer", std::string(1, '\0')));
    EXPECT_TRUE(ReadRegBinary(key, "Answer", bytes));
    EXPECT_EQ(bytes, std::string(1, '\0'));
    EXPECT_EQ(ReadRegDword(key, "Text", 5), 5u);
    DeleteRegValue(key, "Answer");
    EXPECT_FALSE(ReadRegBinary(key, "Answer", bytes));
}

TEST_F(AppRegistryTest, StartValuesAreWrittenOnlyWhereTheyDiffer)
{
    const CRegistryStartValues values{"/usr/bin/korvane", "/data/sync.log", "/data/Overview.kvb"};
    CRegistryAppValues general;
    WriteRegistryValues(general, general, values);
    EXPECT_EQ(ReadRegString(kRegGeneralKey, "ExeFileName", ""), "/usr/bin/korvane");
    EXPECT_EQ(ReadRegString(kRegCompanionKey, "LastOpenedKvbFileName", ""), "/data/Overview.kvb");
    EXPECT_EQ(ReadRegDword(kRegGeneralKey, "Version", 0), 90042u);
    EXPECT_EQ(ReadRegDword(kRegGeneralKey, "PalmAddrSyncType", 0), 1u);

    WriteRegDword(kRegGeneralKey, "KVPSyncType", 3);
    WriteRegistryValues(general, general, values);
    EXPECT_EQ(ReadRegDword(kRegGeneralKey, "KVPSyncType", 9), 0u);
}

TEST_F(AppRegistryTest, StartAtLogInFollowsTheRootFile)
{
    const std::string program = "/opt/kv/korvane";
    const std::string root = m_scratch.Path() + "data 100%/Overview.kvb";
    EXPECT_FALSE(IsStartWithWindows(program, root));
    ASSERT_TRUE(SetStartWithWindows(true, program, root));
    EXPECT_TRUE(IsStartWithWindows(program, root));
    const std::string entry = CScratchDataFolder::ReadFile(GetAutostartPath());
    EXPECT_NE(entry.find("Exec=\"/opt/kv/korvane\" \"/O:" + m_scratch.Path() + "data 100%%/Overview.kvb\"\n"),
              std::string::npos)
        << entry;

    // After the data folder moved, the entry names the old root file: off until set again.
    const std::string moved = m_scratch.Path() + "moved/Overview.kvb";
    EXPECT_FALSE(IsStartWithWindows(program, moved));
    ASSERT_TRUE(SetStartWithWindows(true, program, moved));
    EXPECT_TRUE(IsStartWithWindows(program, moved));

    ASSERT_TRUE(SetStartWithWindows(false, program, moved));
    EXPECT_FALSE(FileExists(GetAutostartPath()));
    EXPECT_FALSE(SetStartWithWindows(true, program, "/data/line\nbreak.kvb"));
}
