// Remembered passwords against a real desktop keyring: a private D-Bus session with
// gnome-keyring-daemon in a temporary home. libsecret keeps its connection to the session bus for
// the life of a process, so each case runs in a child process of this test program, started on
// the private bus (the parent never talks to the keyring through libsecret).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/IniFile.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailSecretStore.h"
#include "support/ScratchDataFolder.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace {

// The presence of the variable counts, not its value. Environment strips it from what is
// inherited, and RunChild adds it for the child alone.
bool IsChild() { return std::getenv("KV_KEYRING_CHILD") != nullptr; }

// ---- The child side: runs only inside a child started by the cases below ----

// The schema the store uses, written out again: the keyring is asked independently of the store.
const SecretSchema kSchema = {
    "org.korvane.MailAccount",
    SECRET_SCHEMA_NONE,
    {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Asks with all three attributes the store files a password under. A lookup that finds nothing and
// one that fails both give "(none)".
std::string KeyringLookup(const std::string& folder, const char* account, const char* kind)
{
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&kSchema, nullptr, &error, "folder", folder.c_str(), "account", account,
                                               "kind", kind, nullptr);
    if (error) g_error_free(error);
    std::string text = found ? found : "(none)";
    // The text has been copied into a std::string by now. Passwords from libsecret are released
    // with its own function, which accepts null.
    secret_password_free(found);
    return text;
}

class KeyringChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In an ordinary run of the test program these cases are skipped here. GoogleTest still
        // calls TearDown after a skip, so that has to cope with a folder that was never created.
        if (!IsChild()) GTEST_SKIP() << "runs in the keyring cases' child processes";
        ASSERT_TRUE(m_folder.Create("kv-keyring-child-"));
        m_ini = m_folder.Path() + "KV.INI";
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Work Mail";
        account->m_strPOP3ServerPassword = "incoming secret";
        account->m_strSMTPServerPassword = "outgoing secret";
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    void TearDown() override
    {
        g_pMailAccounts.Clear();
        m_folder.Remove();
    }
    void Write() { WriteTo(m_ini); }
    // The same exchange function saves and loads; the first argument of CSettingsIniFile selects
    // the direction, true for writing. The passwords reach the keyring or the private store on
    // this way, not the INI file.
    void WriteTo(const std::string& ini)
    {
        CSettingsIniFile file(true, ini.c_str());
        ExchangeMailAccountsSettings(file);
        ASSERT_TRUE(file.Save());
    }
    void ReadAfresh()
    {
        // The accounts in memory go first, so that a password found afterwards can only have come
        // from storage.
        g_pMailAccounts.Clear();
        CSettingsIniFile file(false, m_ini.c_str());
        ExchangeMailAccountsSettings(file);
        ASSERT_EQ(g_nMailAccounts(), 1);
    }
    std::string StorePath() const { return m_folder.Path() + kMailPasswordFileName; }

    CScratchDataFolder m_folder;
    std::string m_ini;
};

// The steps build on one another: each Write starts from the accounts and keyring entries that the
// step before has left.
TEST_F(KeyringChild, PasswordsLiveInTheKeyring)
{
    // Without a keyring the private store would take over, and the lookups below would say nothing
    // about the store's use of the keyring.
    ASSERT_TRUE(CMailPasswordStore::IsKeyringAvailable());
    EXPECT_EQ(CMailPasswordStore::RememberedPasswordNote(), "") << "a keyring keeps them encrypted";
    Write();
    EXPECT_EQ(CScratchDataFolder::ReadFile(m_ini).find("ServerPassword"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
    EXPECT_EQ(KeyringLookup(m_folder.Path(), "Work Mail", "incoming"), "incoming secret");
    EXPECT_EQ(KeyringLookup(m_folder.Path(), "Work Mail", "outgoing"), "outgoing secret");

    ReadAfresh();
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3ServerPassword, "incoming secret");
    EXPECT_EQ(g_pMailAccounts[0]->m_strSMTPServerPassword, "outgoing secret");

    // A password no longer remembered leaves the keyring.
    g_pMailAccounts[0]->m_nSMTPRememberPassword = 0;
    // The outgoing password is still in memory at this point; the cleared flag alone makes the
    // store delete its entry.
    Write();
    EXPECT_EQ(KeyringLookup(m_folder.Path(), "Work Mail", "outgoing"), "(none)");
    EXPECT_EQ(KeyringLookup(m_folder.Path(), "Work Mail", "incoming"), "incoming secret");
    ReadAfresh();
    EXPECT_EQ(g_pMailAccounts[0]->m_strSMTPServerPassword, "");

    // Another data folder keeps its own account of the same name apart.
    CScratchDataFolder other;
    ASSERT_TRUE(other.Create("kv-keyring-other-"));
    g_pMailAccounts[0]->m_strPOP3ServerPassword = "the other folder's";
    // Entries are told apart by the folder attribute, so saving to the other folder adds a second
    // "Work Mail" entry and leaves the first with its old value.
    WriteTo(other.Path() + "KV.INI");
    EXPECT_EQ(KeyringLookup(other.Path(), "Work Mail", "incoming"), "the other folder's");
    EXPECT_EQ(KeyringLookup(m_folder.Path(), "Work Mail", "incoming"), "incoming secret");

    // An account that is gone leaves no password in the keyring.
    g_pMailAccounts.Clear();
    // Saving an empty list has to delete what earlier saves left behind for this folder, and only
    // for this folder.
    Write();
    EXPECT_EQ(KeyringLookup(m_folder.Path(), "Work Mail", "incoming"), "(none)");
    EXPECT_EQ(KeyringLookup(other.Path(), "Work Mail", "incoming"), "the other folder's");
    other.Remove();
}

// The private bus runs without a keyring daemon and cannot start one by itself, so the store finds
// no service and falls back to its file.
TEST_F(KeyringChild, WithoutAKeyringServiceThePrivateStoreKeepsThem)
{
    ASSERT_FALSE(CMailPasswordStore::IsKeyringAvailable());
    Write();
    EXPECT_EQ(CScratchDataFolder::ReadFile(m_ini).find("ServerPassword"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(StorePath().c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type. 0600 means that only the owner
    // can read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file does not pretend to hide them: the dialogs say it is not encrypted.
    EXPECT_NE(CScratchDataFolder::ReadFile(StorePath()).find("\tincoming\tincoming secret\n"), std::string::npos);
    EXPECT_NE(CMailPasswordStore::RememberedPasswordNote().find("not encrypted"), std::string::npos);
    ReadAfresh();
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3ServerPassword, "incoming secret");
}

// ---- The parent side ----

// errFd < 0: the errors go where the output goes.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdinFd, int outFd,
            int errFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The descriptors are opened with O_CLOEXEC, but the copies made by dup2 do not carry that
    // flag. The new program therefore gets these as 0, 1 and 2 and inherits none of the originals.
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, errFd >= 0 ? errFd : outFd, 2);
    }
    std::vector<char*> argv;
    // The arrays only point into the strings of args and env, which outlive the call. Both must
    // end in a null pointer.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    // The error comes back as the return value, and pid is not reliable then, so it is reset to
    // -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t& pid)
{
    // The guard matters because kill with -1 would signal every process the user may signal. Stop
    // sets pid to -1 itself, so a second call does nothing.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

class MailAccountKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (IsChild()) GTEST_SKIP() << "the child runs only its own case";
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kv-keyring-XXXXXX";
        // mkdtemp replaces the six X characters in place, which is why pattern is a writable
        // string. m_root is set only after success, so TearDown never removes a folder that was
        // not made here.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern + "/";
        for (const char* folder : {"home", "run", "home/.local/share", "home/.config"})
            std::filesystem::create_directories(m_root + folder);
        ::chmod((m_root + "run").c_str(), 0700);
        // A session bus of our own, without service activation: nothing starts unasked.
        CScratchDataFolder::WriteFile(m_root + "bus.conf",
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</type>"
            "<listen>unix:dir=" + m_root + "run</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        // Its warnings go to a file: the pipe closes once the address is read.
        const int busLog = ::open((m_root + "bus.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // With --nofork the daemon stays the process that was spawned, so m_bus is the right one
        // to stop later. It prints its address on descriptor 1, which is the pipe.
        m_bus = Spawn({"dbus-daemon", "--config-file=" + m_root + "bus.conf", "--nofork", "--print-address=1"},
                      Environment(""), -1, out[1], busLog);
        ::close(busLog);
        ::close(out[1]);
        ASSERT_GT(m_bus, 0) << "dbus-daemon did not start";
        // The address ends at the newline. The parent has closed its own write end by now, so a
        // daemon that dies early ends the loop with an empty line instead of blocking it.
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        ASSERT_FALSE(line.empty()) << "dbus-daemon gave no address";
        m_address = line;
    }
    void TearDown() override
    {
        // The keyring goes before the bus it is connected to, and both before the folder that
        // holds their files.
        Stop(m_keyring);
        Stop(m_bus);
        if (!m_root.empty()) {
            std::error_code ec;
            // The overload with an error code does not throw, so a leftover file cannot turn into
            // a test failure.
            std::filesystem::remove_all(m_root, ec);
        }
    }

    // Copies the parent's environment without the variables that lead to the user's own desktop
    // session, then points home, runtime, data and config folders into m_root. With an empty
    // address no bus variable is set at all.
    std::vector<std::string> Environment(const std::string& busAddress) const
    {
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            // These are prefixes: "XDG_" drops the whole family, while the names ending in = match
            // just that one variable. The goto leaves the inner loop and passes over the
            // push_back.
            for (const char* name : {"HOME=", "XDG_", "DBUS_SESSION_BUS_ADDRESS=", "KV_KEYRING_CHILD=", "DISPLAY="})
                if (text.rfind(name, 0) == 0) goto skip;
            env.push_back(text);
        skip:;
        }
        env.push_back("HOME=" + m_root + "home");
        env.push_back("XDG_RUNTIME_DIR=" + m_root + "run");
        env.push_back("XDG_DATA_HOME=" + m_root + "home/.local/share");
        env.push_back("XDG_CONFIG_HOME=" + m_root + "home/.config");
        if (!busAddress.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
        return env;
    }

    // gnome-keyring-daemon on the private bus, its login keyring unlocked with an empty password.
    void StartKeyring()
    {
        int in[2];
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        const int log = ::open((m_root + "keyring.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // --unlock reads the password from standard input, hence the pipe. --foreground keeps the
        // daemon as the spawned process, so that Stop reaches it.
        m_keyring = Spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                          Environment(m_address), in[0], log);
        ::close(in[0]);
        ::close(log);
        ASSERT_GT(m_keyring, 0) << "gnome-keyring-daemon did not start";
        // The single newline is the whole input. Closing the write end afterwards gives the daemon
        // the end of its input.
        ASSERT_EQ(::write(in[1], "\n", 1), 1);
        ::close(in[1]);
        // A child started before the service has its name on the bus would find no keyring and use
        // the private store.
        ASSERT_TRUE(WaitForKeyringOnBus()) << CScratchDataFolder::ReadFile(m_root + "keyring.log");
    }

    // Waits until the keyring owns its name on the bus (a connection of its own, not the
    // process's shared one).
    bool WaitForKeyringOnBus()
    {
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!bus) {
            ADD_FAILURE() << (error ? error->message : "no bus");
            if (error) g_error_free(error);
            return false;
        }
        bool owned = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!owned && std::chrono::steady_clock::now() < deadline) {
            // NameHasOwner only asks the bus and starts nothing. A failed call or one that takes
            // over five seconds gives null and counts as not owned yet, so the loop tries again
            // until the deadline.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000,
                nullptr, nullptr);
            if (reply) {
                // GLib writes a gboolean, which is as wide as an int; a C++ bool would be too
                // small to receive it.
                gboolean has = FALSE;
                g_variant_get(reply, "(b)", &has);
                g_variant_unref(reply);
                owned = has;
            }
            if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        return owned;
    }

    // Runs one KeyringChild case in a child process on the private bus; its output on failure.
    void RunChild(const char* testName)
    {
        const std::string output = m_root + "child.log";
        const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::vector<std::string> env = Environment(m_address);
        env.push_back("KV_KEYRING_CHILD=1");
        // The link /proc/self/exe leads to this very test program, whatever its path. The filter
        // selects a single case.
        pid_t child = Spawn({"/proc/self/exe", std::string("--gtest_filter=KeyringChild.") + testName}, env, -1, log);
        ::close(log);
        ASSERT_GT(child, 0);
        int status = 0;
        // The wait comes before the log is read, so the output is complete.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string text = CScratchDataFolder::ReadFile(output);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        // The exit status is not enough: a run whose case was skipped, or whose filter matched
        // nothing, also ends with 0. Only a case that really ran gives this line.
        EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
    }

    std::string m_root;
    std::string m_address;
    // -1 stands for no process, which Stop passes over; so TearDown works after a skip or a SetUp
    // that ended early.
    pid_t m_bus = -1;
    pid_t m_keyring = -1;
};

TEST_F(MailAccountKeyring, RememberedPasswordsGoToTheDesktopKeyring)
{
    // The daemon has to be up before the child starts, since the child looks for the keyring at
    // once.
    StartKeyring();
    RunChild("PasswordsLiveInTheKeyring");
}

// StartKeyring is left out here, so the bus is there but nobody owns the secrets name on it.
TEST_F(MailAccountKeyring, ASessionWithoutKeyringUsesThePrivateStore)
{
    RunChild("WithoutAKeyringServiceThePrivateStoreKeepsThem");
}

} // namespace
