/*
 * Checks the program's values in the registry store, the volatile store beside it, the values
 * written at start and the entry that starts the program at log-in. The fixture points the store
 * and the configuration folder into the scratch folder, so the user's own stay untouched. Tests
 * often write through one function and read through another, which shows where a value went.
 * ExecArguments undoes the quoting of the autostart entry, so its paths can be compared as they
 * were given.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/App.h"
#include "app/AppRegistry.h"
#include "foundation/UtilFiles.h"
#include "platform/Registry.h"
#include "support/ScratchDataFolder.h"
#include "support/RequiredTool.h"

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
        // Whether the variable was set is remembered apart from its text, because an empty
        // variable and an unset one have to be restored differently.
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
    // The write succeeds for all four lengths; the limit shows on reading. 199 characters come
    // back, while 200 give the default rather than a shortened text.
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

// The crash record of a received message is written several times a message: it goes to the
// store beside the registry, rewritten in place, and reads back from there first.
TEST_F(AppRegistryTest, VolatileValuesLiveBesideTheRegistryAndAreReadFirst)
{
    CRegistryAppValues general;
    general.WriteString("Crash_EMailID", "old durable");
    general.WriteStringsVolatile({{"Crash_EMailID", "key 1"}, {"Crash_EMailFrom", "ann@x"}});
    EXPECT_EQ(general.ReadString("Crash_EMailID", ""), "key 1");
    EXPECT_EQ(general.ReadString("Crash_EMailFrom", ""), "ann@x");
    EXPECT_EQ(ReadRegString(kRegGeneralKey, "Crash_EMailFrom", "none"), "none") << "the registry itself is not written";
    general.WriteStringVolatile("Crash_EMailFrom", std::string(kRegStringBuffer, 'a'));
    EXPECT_EQ(general.ReadString("Crash_EMailFrom", "default"), "default") << "too long for the value buffer";

    // A later durable write or a deletion wins over what the volatile store holds.
    general.WriteString("Crash_EMailID", "durable");
    EXPECT_EQ(general.ReadString("Crash_EMailID", ""), "durable");
    general.WriteStringVolatile("Crash_EMailID", "key 2");
    // The deletion has to clear both stores: "durable" is in the registry and "key 2" in the
    // volatile store, and either one left behind would be read here.
    general.DeleteValue("Crash_EMailID");
    EXPECT_EQ(general.ReadString("Crash_EMailID", "gone"), "gone");
    EXPECT_EQ(GetVolatileRegistryStore().GetPath(), m_scratch.Path() + "config/korvane/registry.volatile");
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

    // A stored 3 differs from the start value and is put back to 0. The 9 in the read below tells
    // a written 0 from a missing value.
    WriteRegDword(kRegGeneralKey, "KVPSyncType", 3);
    WriteRegistryValues(general, general, values);
    EXPECT_EQ(ReadRegDword(kRegGeneralKey, "KVPSyncType", 9), 0u);
}

// The arguments of an entry's command as a launcher reads them: the value's escapes first, then
// the quoting, then the field codes.
std::vector<std::string> ExecArguments(const std::string& entry)
{
    // The match includes the line break before Exec, so the value begins six characters on. If no
    // line break follows it, the computed length is huge and substr takes the rest of the entry.
    const size_t at = entry.find("\nExec=");
    if (at == std::string::npos) return {};
    const std::string raw = entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
    std::string value;
    // A pair of backslashes becomes one, and a single one is kept for the quoting step. Four in
    // the file are thus two here and one in the finished argument.
    for (size_t i = 0; i < raw.size(); ++i)
        value += raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\' ? raw[++i] : raw[i];
    std::vector<std::string> args;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == ' ') continue;
        if (value[i] != '"') return {}; // every argument is quoted
        std::string arg;
        // A backslash makes the next character literal, so an escaped quote does not end the
        // argument. The loop stops on the closing quote, which the outer loop then steps over.
        for (++i; i < value.size() && value[i] != '"'; ++i) {
            if (value[i] == '\\') ++i;
            else if (value[i] == '%') ++i; // "%%" stands for "%"
            arg += value[i];
        }
        args.push_back(arg);
    }
    return args;
}

TEST_F(AppRegistryTest, TheAutostartEntryValidatesAndGivesBackThePaths)
{
    // Blanks, the field-code sign and the characters special inside quotes, in UTF-8.
    const std::string program = m_scratch.Path() + "bin $HOME/kor`v\"ane\\x";
    const std::string root = m_scratch.Path() + "data 100% caf\xC3\xA9/Overview.kvb";
    ASSERT_TRUE(SetStartWithWindows(true, program, root));
    const std::string entry = CScratchDataFolder::ReadFile(GetAutostartPath());
    EXPECT_EQ(ExecArguments(entry), (std::vector<std::string>{program, "/O:" + root})) << entry;

    KV_REQUIRE_TOOL(std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0,
                    "desktop-file-validate (desktop-file-utils)");
    const std::string output = m_scratch.Path() + "validate.txt";
    const std::string command = "desktop-file-validate '" + GetAutostartPath() + "' >'" + output + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << CScratchDataFolder::ReadFile(output);
    // An exit code of 0 is not enough: a warning from the validator would show up as output.
    EXPECT_EQ(CScratchDataFolder::ReadFile(output), "") << entry;
}

TEST_F(AppRegistryTest, StartAtLogInFollowsTheRootFile)
{
    const std::string program = "/opt/kv/korvane";
    const std::string root = m_scratch.Path() + "data 100%/Overview.kvb";
    EXPECT_FALSE(IsStartWithWindows(program, root));
    ASSERT_TRUE(SetStartWithWindows(true, program, root));
    EXPECT_TRUE(IsStartWithWindows(program, root));
    const std::string entry = CScratchDataFolder::ReadFile(GetAutostartPath());
    // The percent sign is doubled in the file because a single one would begin a field code.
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
    // Text that cannot stand in the command line is refused, and no entry is left.
    EXPECT_FALSE(SetStartWithWindows(true, program, "/data/line\nbreak.kvb"));
    // The byte E9 followed by a full stop is not valid UTF-8, so this path is refused like the
    // line break above.
    EXPECT_FALSE(SetStartWithWindows(true, program, "/data/caf\xE9.kvb"));
    EXPECT_FALSE(FileExists(GetAutostartPath()));
}
