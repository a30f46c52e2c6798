#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/IniFile.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailSecretStore.h"
#include "support/ScratchDataFolder.h"

namespace {

// This process never reaches a desktop keyring: its passwords go to the program's own store.
// (MailAccountKeyringTest runs the keyring in child processes of its own.)
const bool kNoDesktopKeyring = [] {
    if (!std::getenv("KV_KEYRING_CHILD")) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kv-no-bus", 1);
    return true;
}();

struct FieldCase {
    const char* key;
    std::function<void(CMailAccount&)> set;
    std::function<std::string(const CMailAccount&)> get;
};

template <class T>
FieldCase Field(const char* key, T CMailAccount::*member, T value)
{
    auto get = [member](const CMailAccount& account) {
        std::ostringstream text;
        if constexpr (std::is_same_v<T, std::string>)
            text << account.*member;
        else
            text << +(account.*member);
        return text.str();
    };
    return {key, [member, value](CMailAccount& account) { account.*member = value; }, get};
}

// Every stored field with a value other than its default.
std::vector<FieldCase> EveryStoredField()
{
    using A = CMailAccount;
    return {
        Field("POP3Server", &A::m_strPOP3Server, std::string("pop.example.com")),
        Field("POP3ServerUser", &A::m_strPOP3ServerUser, std::string("ann smith")),
        Field("UseSPA", &A::m_nUseSPA, 1),
        Field("SMTPServer", &A::m_strSMTPServer, std::string("smtp.example.com")),
        Field("UserAddress", &A::m_strUserAddress, std::string("ann@example.com")),
        Field("UserName", &A::m_strUserName, std::string("Ann \"The\" Smith")),
        Field("UserReplyTo", &A::m_strUserReplyTo, std::string("replies@example.com")),
        Field("POP3Port", &A::m_nPOP3Port, std::uint16_t(995)),
        Field("SMTPPort", &A::m_nSMTPPort, std::uint16_t(65535)),
        Field("Timeout", &A::m_nTimeout, std::uint32_t(4000000000u)),
        Field("LeaveOnServer", &A::m_nLeaveOnServer, 1),
        Field("SMTPAuth", &A::m_nSMTPAuth, 3),
        Field("SMTPServerUser", &A::m_strSMTPServerUser, std::string("smtp user")),
        Field("SMTPUseSPA", &A::m_nSMTPUseSPA, 1),
        Field("POP3UseSSL", &A::m_nPOP3UseSSL, 1),
        Field("SMTP3UseSSL", &A::m_nSMTP3UseSSL, 1),
        Field("ConnectIfNoInetConnection", &A::m_nConnectIfNoInetConnection, 0),
        Field("POProtocol", &A::m_nPOProtocol, 3),
        Field("RASConnection", &A::m_strRASConnection, std::string("My Dial-up")),
        Field("Wait4DialUpConnection", &A::m_nWait4DialUpConnection, 1),
        Field("IncludeIntoReceiveAll", &A::m_nIncludeIntoReceiveAll, 0),
        Field("AutoCheck", &A::m_nAutoCheck, 1),
        Field("AutoCheckFreq", &A::m_nAutoCheckFreq, 45),
        Field("RemoveFromServer", &A::m_nRemoveFromServer, 1),
        Field("PeriodToKeepMessages", &A::m_nPeriodToKeepMessages, 30),
        Field("SignatureBegin", &A::m_strSignatureBegin, std::string("Hi %d, | <there> ~")),
        Field("SignatureEnd", &A::m_strSignatureEnd, std::string("-- \\ Ann")),
        Field("ReceivingFailed", &A::m_nReceivingFailed, 1),
        Field("KeepLastNMails", &A::m_nKeepLastNMails, 1),
        Field("LastNMails", &A::m_nLastNMails, 250),
        Field("POP3RequireTLS", &A::m_nPOP3RequireTLS, 1),
        Field("SMTPRequireTLS", &A::m_nSMTPRequireTLS, 1),
        Field("POP3AcceptedCertificate", &A::m_strPOP3AcceptedCertificate, std::string("AB:CD:01")),
        Field("SMTPAcceptedCertificate", &A::m_strSMTPAcceptedCertificate, std::string("EF:23")),
    };
}

// The key names of one section of a settings file's text.
std::vector<std::string> SectionKeys(const std::string& text, const std::string& section)
{
    std::vector<std::string> keys;
    const std::string header = "[" + section + "]";
    std::size_t at = text.find(header);
    if (at == std::string::npos) return keys;
    std::istringstream lines(text.substr(at + header.size()));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') break;
        keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

class MailAccountSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Create("kv-mailaccount-"));
        m_ini = m_folder.Path() + "KV.INI";
        g_pMailAccounts.Clear();
        g_strStoredPasswordKey = kBuiltInStoredPasswordKey;
    }
    void TearDown() override
    {
        MailProtocolsHost().accounts.Uninstall();
        g_pMailAccounts.Clear();
        m_folder.Remove();
    }

    void Install(std::vector<std::unique_ptr<CMailAccount>> accounts, int defaultIndex = -1)
    {
        g_pMailAccounts.Replace(std::move(accounts), defaultIndex);
    }
    static std::unique_ptr<CMailAccount> Named(const std::string& name)
    {
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = name;
        return account;
    }
    void Write()
    {
        CSettingsIniFile file(true, m_ini.c_str());
        ExchangeMailAccountsSettings(file);
        ASSERT_TRUE(file.Save());
    }
    void Read()
    {
        CSettingsIniFile file(false, m_ini.c_str());
        ExchangeMailAccountsSettings(file);
    }
    std::string IniText() const { return CScratchDataFolder::ReadFile(m_ini); }
    std::string LogPath() const { return m_folder.Path() + kDeletedMessagesLogName; }

    CScratchDataFolder m_folder;
    std::string m_ini;
};

TEST_F(MailAccountSettings, EveryFieldIsWrittenOnlyWhenChangedAndReadBack)
{
    const std::vector<FieldCase> fields = EveryStoredField();
    auto account = Named("Home Account with blanks");
    for (const FieldCase& field : fields) field.set(*account);
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    Install(std::move(accounts));
    Write();

    // Exactly the changed keys, in the order of the section, and no password key.
    std::vector<std::string> expectedKeys;
    for (const FieldCase& field : fields) expectedKeys.push_back(field.key);
    std::vector<std::string> keys = SectionKeys(IniText(), "MailAccount_Home Account with blanks");
    std::sort(keys.begin(), keys.end());
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(keys, expectedKeys);

    const CMailAccount written(*g_pMailAccounts[0]);
    g_pMailAccounts.Clear();
    Read();
    ASSERT_EQ(g_nMailAccounts(), 1);
    const MailAccountPtr read = g_pMailAccounts[0];
    EXPECT_EQ(read->m_strName, "Home Account with blanks");
    for (const FieldCase& field : fields) EXPECT_EQ(field.get(*read), field.get(written)) << field.key;
}

TEST_F(MailAccountSettings, DefaultsAndTheAutomaticCheckMapping)
{
    // A new account keeps the record's defaults; the file's defaults of the check differ.
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Named("New"));
    Install(std::move(accounts));
    Write();
    EXPECT_EQ(SectionKeys(IniText(), "MailAccount_New"), (std::vector<std::string>{"AutoCheck", "AutoCheckFreq"}));
    EXPECT_NE(IniText().find("AutoCheck=1"), std::string::npos);
    EXPECT_NE(IniText().find("AutoCheckFreq=30"), std::string::npos);

    // A section without the two keys checks nothing, every 10 minutes.
    CScratchDataFolder::WriteFile(m_ini, "[MailAccounts]\r\nAccount0=<Old>\r\n[MailAccount_Old]\r\nPOP3Server=<pop>\r\n");
    Read();
    ASSERT_EQ(g_nMailAccounts(), 1);
    const CMailAccount& old = *g_pMailAccounts[0];
    EXPECT_EQ(old.m_nAutoCheck, 0);
    EXPECT_EQ(old.m_nAutoCheckFreq, 10);
    const CMailAccount plain;
    for (const FieldCase& field : EveryStoredField()) {
        if (std::string(field.key) == "AutoCheck" || std::string(field.key) == "AutoCheckFreq" ||
            std::string(field.key) == "POP3Server")
            continue;
        EXPECT_EQ(field.get(old), field.get(plain)) << field.key;
    }
    EXPECT_EQ(old.m_nPOP3RememberPassword, 1);
    EXPECT_EQ(old.m_nSMTPRememberPassword, 1);
}

TEST_F(MailAccountSettings, TheDefaultAccountAndTheSectionMailAccounts)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::string defaultName;
    };
    const Case cases[] = {
        {"Account0=<One>\r\nAccount1=<Two>\r\n", {"One", "Two"}, "Two"},
        {"Default=<One>\r\nAccount0=<One>\r\nAccount1=<Two>\r\n", {"One", "Two"}, "One"},
        {"Default=<Nobody>\r\nAccount0=<One>\r\nAccount1=<Two>\r\n", {"One", "Two"}, "Two"},
        {"Default=<One>\r\nAccount0=<One>\r\nAccount2=<Three>\r\n", {"One"}, "One"},
        {"Default=<One>\r\nAccount1=<One>\r\n", {}, ""},
    };
    for (const Case& c : cases) {
        CScratchDataFolder::WriteFile(m_ini, std::string("[MailAccounts]\r\n") + c.text);
        Read();
        std::vector<std::string> names;
        for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) names.push_back(account->m_strName);
        EXPECT_EQ(names, c.names) << c.text;
        const MailAccountPtr def = g_pDefaultMailAccount();
        EXPECT_EQ(def ? def->m_strName : std::string(), c.defaultName) << c.text;
    }

    g_nSendingCodepage = 1251;
    g_bEnable8bit = true;
    g_bShowReplyToFieldWhileSending = true;
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Named("A"));
    accounts.push_back(Named("B b"));
    Install(std::move(accounts), 0);
    Write();
    g_nSendingCodepage = 0;
    g_bEnable8bit = false;
    g_bShowReplyToFieldWhileSending = false;
    g_pMailAccounts.Clear();
    Read();
    EXPECT_EQ(g_nSendingCodepage.load(), 1251);
    EXPECT_TRUE(g_bEnable8bit);
    EXPECT_TRUE(g_bShowReplyToFieldWhileSending);
    ASSERT_EQ(g_nMailAccounts(), 2);
    EXPECT_EQ(g_pMailAccounts[1]->m_strName, "B b");
    EXPECT_EQ(g_pDefaultMailAccount()->m_strName, "A");
    g_nSendingCodepage = 0;
    g_bEnable8bit = false;
    g_bShowReplyToFieldWhileSending = false;
}

// The settings are read again while a worker holds an account: the record it holds stays alive,
// an account that keeps its name is the same record with the new fields, and a removed one is
// reported.
TEST_F(MailAccountSettings, ReadingAgainKeepsRecordsInPlaceAndReportsRemovedOnes)
{
    struct Recorder : IMailAccountsObserver {
        std::vector<MailAccountPtr> removed;
        int replaced = 0;
        void AccountRemoved(const MailAccountPtr& account) override { removed.push_back(account); }
        void AccountsReplaced() override { ++replaced; }
    } recorder;
    CScratchDataFolder::WriteFile(m_ini, "[MailAccounts]\r\nAccount0=<Work>\r\nAccount1=<Home>\r\n"
                                         "[MailAccount_Work]\r\nPOP3Server=<old.example.com>\r\n");
    Read();
    ASSERT_EQ(g_nMailAccounts(), 2);
    const MailAccountPtr work = g_pMailAccounts[0];
    const MailAccountPtr home = g_pMailAccounts[1];
    work->m_nReceivingFailed = 1;
    work->m_bSending = true;
    work->m_nLastPop3BeforeSmtpLogin = 1234;
    work->m_tLastCheck = CTime(777);
    MailProtocolsHost().accounts.Install(&recorder);

    CScratchDataFolder::WriteFile(m_ini, "[MailAccounts]\r\nAccount0=<New>\r\nAccount1=<Work>\r\n"
                                         "[MailAccount_Work]\r\nPOP3Server=<new.example.com>\r\n");
    Read();
    ASSERT_EQ(g_nMailAccounts(), 2);
    EXPECT_EQ(g_pMailAccounts[1], work);
    EXPECT_EQ(g_pMailAccounts.IndexOf(work.get()), 1);
    EXPECT_EQ(work->m_strPOP3Server, "new.example.com");
    EXPECT_EQ(work->m_nReceivingFailed, 1);
    EXPECT_TRUE(work->m_bSending);
    EXPECT_EQ(work->m_nLastPop3BeforeSmtpLogin, 1234);
    EXPECT_EQ(work->m_tLastCheck.GetTime(), 777u);
    EXPECT_EQ(g_pMailAccounts[0]->m_strName, "New");
    ASSERT_EQ(recorder.removed.size(), 1u);
    EXPECT_EQ(recorder.removed[0], home);
    EXPECT_EQ(recorder.replaced, 1);
    EXPECT_EQ(g_pMailAccounts.IndexOf(home.get()), -1);
    // The removed record is still whole for the one who holds it.
    EXPECT_EQ(home->m_strName, "Home");
    EXPECT_EQ(home.use_count(), 2); // this test and the recorder; the array let it go
}

TEST_F(MailAccountSettings, RemovedAccountStaysAliveForItsHolderOnly)
{
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Named("Gone"));
    Install(std::move(accounts));
    std::weak_ptr<CMailAccount> watch = g_pMailAccounts[0];
    MailAccountPtr held = g_pMailAccounts[0];
    g_pMailAccounts.Clear();
    EXPECT_EQ(g_nMailAccounts(), 0);
    EXPECT_EQ(g_pDefaultMailAccount(), nullptr);
    ASSERT_FALSE(watch.expired());
    held.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(MailAccountSettings, NoPasswordEverReachesTheSettingsFile)
{
    auto account = Named("Secret");
    account->m_strPOP3ServerPassword = "incoming-pw";
    account->m_strSMTPServerPassword = "outgoing-pw";
    auto forgetful = Named("Forgetful");
    forgetful->m_nPOP3RememberPassword = 0;
    forgetful->m_nSMTPRememberPassword = 0;
    forgetful->m_strPOP3ServerPassword = "not-kept";
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    accounts.push_back(std::move(forgetful));
    Install(std::move(accounts));
    // An older file kept one enciphered; writing drops it.
    CScratchDataFolder::WriteFile(m_ini, "[MailAccount_Secret]\r\nPOP3ServerPassword=<" +
                                             EncryptStoredPassword("old-pw") + ">\r\n");
    {
        CSettingsIniFile old(false, m_ini.c_str());
        CSettingsIniFile file(true, m_ini.c_str());
        ExchangeMailAccountsSettings(file);
        file.KeepUnexchangedLinesOf(old);
        ASSERT_TRUE(file.Save());
    }
    const std::string text = IniText();
    EXPECT_EQ(text.find("ServerPassword="), std::string::npos) << text;
    EXPECT_EQ(text.find(EncryptStoredPassword("incoming-pw")), std::string::npos);

    // Without a keyring the program's own store keeps them: a private file that does not pretend
    // to encipher them (a key built into the program would hide them from nobody).
    const std::string storePath = m_folder.Path() + kMailPasswordFileName;
    struct stat info {};
    ASSERT_EQ(::stat(storePath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string stored = CScratchDataFolder::ReadFile(storePath);
    EXPECT_EQ(stored.rfind("KVPW2\n", 0), 0u) << stored;
    EXPECT_NE(stored.find("Secret\tincoming\tincoming-pw\n"), std::string::npos) << stored;
    EXPECT_EQ(stored.find(EncryptStoredPassword("incoming-pw")), std::string::npos);
    EXPECT_EQ(stored.find("Forgetful"), std::string::npos);
    EXPECT_EQ(stored.find("not-kept"), std::string::npos);
    EXPECT_NE(CMailPasswordStore::RememberedPasswordNote().find("not encrypted"), std::string::npos);

    g_pMailAccounts.Clear();
    Read();
    ASSERT_EQ(g_nMailAccounts(), 2);
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3ServerPassword, "incoming-pw");
    EXPECT_EQ(g_pMailAccounts[0]->m_strSMTPServerPassword, "outgoing-pw");
    EXPECT_EQ(g_pMailAccounts[1]->m_strPOP3ServerPassword, "");
}

TEST_F(MailAccountSettings, AnAccountThatIsGoneLeavesNoPasswordInTheStore)
{
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Named("Stays"));
    accounts.push_back(Named("Goes\twith a tab"));
    accounts[0]->m_strPOP3ServerPassword = "kept";
    accounts[1]->m_strPOP3ServerPassword = "dropped";
    accounts[1]->m_strSMTPServerPassword = "dropped too";
    Install(std::move(accounts));
    Write();
    const std::string storePath = m_folder.Path() + kMailPasswordFileName;
    EXPECT_NE(CScratchDataFolder::ReadFile(storePath).find("Goes\twith a tab\toutgoing\t"), std::string::npos);

    std::vector<std::unique_ptr<CMailAccount>> left;
    left.push_back(Named("Stays"));
    left[0]->m_strPOP3ServerPassword = "kept";
    Install(std::move(left));
    Write();
    const std::string stored = CScratchDataFolder::ReadFile(storePath);
    EXPECT_EQ(stored.find("Goes"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Stays\tincoming\tkept\n"), std::string::npos) << stored;

    // The last one gone: no store file is left.
    g_pMailAccounts.Clear();
    Write();
    EXPECT_FALSE(std::filesystem::exists(storePath));
}

TEST_F(MailAccountSettings, APasswordOfAnOlderFileIsReadOnceThenMovesToTheStore)
{
    CScratchDataFolder::WriteFile(m_ini, "[MailAccounts]\r\nAccount0=<Old>\r\n[MailAccount_Old]\r\n"
                                         "POP3ServerPassword=<" + EncryptStoredPassword("legacy pw") + ">\r\n"
                                         "SMTPRememberPassword=0\r\nSMTPServerPassword=<" +
                                         EncryptStoredPassword("ignored") + ">\r\n");
    Read();
    ASSERT_EQ(g_nMailAccounts(), 1);
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3ServerPassword, "legacy pw");
    EXPECT_EQ(g_pMailAccounts[0]->m_strSMTPServerPassword, "");
    Write();
    EXPECT_EQ(IniText().find("ServerPassword="), std::string::npos);
    g_pMailAccounts.Clear();
    Read();
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3ServerPassword, "legacy pw");
}

TEST_F(MailAccountSettings, TheStoreKeyIsASettingWithTheBuiltInDefault)
{
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Named("K"));
    accounts[0]->m_strPOP3ServerPassword = "pw";
    Install(std::move(accounts));
    Write();
    EXPECT_EQ(IniText().find("StoredPasswordKey"), std::string::npos);
    g_strStoredPasswordKey = "7654321";
    Write();
    EXPECT_NE(IniText().find("StoredPasswordKey=<7654321>"), std::string::npos);
    g_strStoredPasswordKey = kBuiltInStoredPasswordKey;
    g_pMailAccounts.Clear();
    Read();
    EXPECT_EQ(g_strStoredPasswordKey, "7654321");
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3ServerPassword, "pw");
}

// A store file of the first form (passwords enciphered under the store's key) is read, and at once
// rewritten in the plain form, still private; passwords with the separators survive the file.
TEST_F(MailAccountSettings, AnEncipheredStoreFileIsReadAndRewrittenPlain)
{
    const std::string storePath = m_folder.Path() + kMailPasswordFileName;
    CScratchDataFolder::WriteFile(m_ini, "[MailAccounts]\r\nStoredPasswordKey=<7654321>\r\nAccount0=<Old>\r\n"
                                         "[MailAccount_Old]\r\nPOP3Server=<pop.example>\r\n");
    CScratchDataFolder::WriteFile(storePath, "KVPW1\nOld\tincoming\t" + EncryptStoredPassword("old pw", "7654321") +
                                                 "\nOld\toutgoing\t" + EncryptStoredPassword("smtp pw", "7654321") + "\n");
    ::chmod(storePath.c_str(), 0600);
    Read();
    ASSERT_EQ(g_nMailAccounts(), 1);
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3ServerPassword, "old pw");
    EXPECT_EQ(g_pMailAccounts[0]->m_strSMTPServerPassword, "smtp pw");
    const std::string rewritten = CScratchDataFolder::ReadFile(storePath);
    EXPECT_EQ(rewritten, "KVPW2\nOld\tincoming\told pw\nOld\toutgoing\tsmtp pw\n");
    struct stat info {};
    ASSERT_EQ(::stat(storePath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    g_pMailAccounts[0]->m_strPOP3ServerPassword = "100%\ttab\r\nline";
    Write();
    EXPECT_NE(CScratchDataFolder::ReadFile(storePath).find("Old\tincoming\t100%25%09tab%0D%0Aline\n"), std::string::npos);
    g_pMailAccounts.Clear();
    Read();
    EXPECT_EQ(g_pMailAccounts[0]->m_strPOP3ServerPassword, "100%\ttab\r\nline");
}

TEST(MailAccountPasswords, StoredTextsHaveWholeBlocksAndReadBack)
{
    struct Case {
        std::string password;
        std::size_t letters;
    };
    const Case cases[] = {{"", 0}, {"a", 16}, {"12345678", 16}, {"123456789", 32}, {"pässwörd with blanks", 48}};
    for (const Case& c : cases) {
        const std::string text = EncryptStoredPassword(c.password);
        EXPECT_EQ(text.size(), c.letters) << c.password;
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos) << text;
        EXPECT_EQ(DecryptStoredPassword(text), c.password);
    }
    EXPECT_NE(EncryptStoredPassword("same", "1111111"), EncryptStoredPassword("same", "2222222"));
    for (const char* damaged : {"ABC", "ABCDEFGHIJKLMNOQ", "abcdefghijklmnop", "AAAAAAAAAAAAAAA"})
        EXPECT_EQ(DecryptStoredPassword(damaged), "") << damaged;
}

TEST(MailAccountRecord, OwnsUidKeyComparesHostAndUserNotThePort)
{
    CMailAccount account;
    account.m_strPOP3Server = "pop.example.com";
    account.m_strPOP3ServerUser = "ann smith";
    struct Case {
        const char* key;
        bool owned;
    };
    const Case cases[] = {
        {"UID1|pop.example.com:110|ann smith", true},
        {"UID1|pop.example.com:995|ann smith", true},
        {"a|b|c|pop.example.com:110|ann smith", true},
        {"UID1|pop.example.com:110|ann", false},
        {"UID1|pop.example.org:110|ann smith", false},
        {"UID1|mypop.example.com:110|ann smith", false},
        {"UID1|pop.example.com:110|ann smithers", false},
    };
    for (const Case& c : cases) EXPECT_EQ(account.OwnsUidKey(c.key), c.owned) << c.key;

    CMailAccount v6;
    v6.m_strPOP3Server = "::1";
    v6.m_strPOP3ServerUser = "u";
    EXPECT_TRUE(v6.OwnsUidKey("7|::1:143|u"));

    AssertDialogEnabled = false;
    EXPECT_FALSE(account.OwnsUidKey("UID1|pop.example.com|ann smith"));
    EXPECT_FALSE(account.OwnsUidKey("no separators at all"));
}

TEST(MailAccountRecord, UidMapRulesAndCopies)
{
    CMailAccount account;
    account.RememberUid("k|h:1|u", CTime(100));
    EXPECT_EQ(account.GetUidCount(), 0u); // neither LeaveOnServer nor ReceivingFailed
    account.m_nReceivingFailed = 1;
    account.RememberUid("k|h:1|u", CTime(100));
    EXPECT_FALSE(account.ForgetUid("k|h:1|u")); // only with LeaveOnServer
    account.m_nLeaveOnServer = 1;
    account.RememberUid("k|h:1|u", CTime(200));
    ASSERT_EQ(account.GetUidCount(), 1u);
    EXPECT_EQ(account.GetUidMap().at("k|h:1|u")->GetTime(), 200u);

    CMailAccount copy(account);
    account.ClearUidMap();
    EXPECT_EQ(copy.GetUidCount(), 1u);

    CDeletedMessages source;
    source["a"] = std::make_unique<CTime>(5);
    copy.CopyUidMap(source, false);
    EXPECT_NE(source["a"], nullptr);
    EXPECT_EQ(copy.GetUidMap().count("k|h:1|u"), 0u);
    copy.CopyUidMap(source, true);
    EXPECT_EQ(source["a"], nullptr);
    EXPECT_EQ(copy.GetUidMap().at("a")->GetTime(), 5u);
}

TEST(MailAccountRecord, CopiesAndTheImportRecord)
{
    CMailAccount live;
    live.m_strName = "Live";
    live.m_nReceivingFailed = 1;
    live.m_bSending = true;
    live.m_nLastPop3BeforeSmtpLogin = 99;
    live.m_strPOP3ServerPassword = "pw";
    live.m_tLastCheck = CTime(12345);

    const CMailAccount copy(live);
    EXPECT_EQ(copy.m_nReceivingFailed, 1);
    EXPECT_EQ(copy.m_strPOP3ServerPassword, "pw");
    EXPECT_EQ(copy.m_tLastCheck.GetTime(), 12345u);
    EXPECT_FALSE(copy.m_bSending);
    EXPECT_EQ(copy.m_nLastPop3BeforeSmtpLogin, -1);

    CMailAccount edited;
    edited.m_strName = "Edited";
    live.CopySettingsFrom(edited);
    EXPECT_EQ(live.m_strName, "Edited");
    EXPECT_EQ(live.m_strPOP3ServerPassword, "");
    EXPECT_EQ(live.m_nReceivingFailed, 1);
    EXPECT_TRUE(live.m_bSending);
    EXPECT_EQ(live.m_nLastPop3BeforeSmtpLogin, 99);

    const CMailAccount imported("Imp", "in", "user", "out", "a@b", "Ann", nullptr, nullptr);
    EXPECT_EQ(imported.m_nPOP3RememberPassword, 0);
    EXPECT_EQ(imported.m_strRASConnection, "Local Area Network");
    EXPECT_EQ(imported.m_strUserReplyTo, "");
    EXPECT_EQ(imported.m_nAutoCheck, 1);
    EXPECT_EQ(imported.m_nAutoCheckFreq, 30);
}

TEST(MailAccountRecord, AutomaticCheckIsDueInWholeMinutes)
{
    CMailAccount account;
    account.m_nAutoCheckFreq = 10;
    const CTime now(1000000);
    EXPECT_TRUE(account.IsAutoCheckDue(now)); // never checked
    account.m_tLastCheck = CTime(now.GetTime() - 599);
    EXPECT_FALSE(account.IsAutoCheckDue(now));
    account.m_tLastCheck = CTime(now.GetTime() - 600);
    EXPECT_TRUE(account.IsAutoCheckDue(now));
    account.m_nAutoCheck = 0;
    EXPECT_FALSE(account.IsAutoCheckDue(now));
}

TEST_F(MailAccountSettings, FindMailAccountByAddressIgnoresCase)
{
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Named("One"));
    accounts.push_back(Named("Two"));
    accounts[0]->m_strUserAddress = "Ann@Example.com";
    accounts[1]->m_strUserAddress = "bob@example.com";
    Install(std::move(accounts), 1);
    EXPECT_EQ(FindMailAccountByAddress("ann@EXAMPLE.COM", false)->m_strName, "One");
    EXPECT_EQ(FindMailAccountByAddress("carl@example.com", false), nullptr);
    EXPECT_EQ(FindMailAccountByAddress("carl@example.com", true)->m_strName, "Two");
    EXPECT_EQ(FindMailAccountByAddress(nullptr, true)->m_strName, "Two");
    EXPECT_EQ(FindMailAccountByAddress(nullptr, false), nullptr);
}

TEST_F(MailAccountSettings, DeletedMessagesLogRoundTripsEveryKey)
{
    auto kept = Named("Kept");
    kept->m_strPOP3Server = "pop.example.com";
    kept->m_strPOP3ServerUser = "ann smith";
    kept->m_nLeaveOnServer = 1;
    auto other = Named("Other");
    other->m_strPOP3Server = "pop.example.com";
    other->m_strPOP3ServerUser = "ann smith";
    other->m_nReceivingFailed = 1; // remembers keys, but does not keep copies: not in the log
    const std::vector<std::string> keys = {
        "UID1|pop.example.com:110|ann smith",
        "%d%s%n 100%|pop.example.com:995|ann smith",
        "a|b c|pop.example.com:110|ann smith",
        "tab\tinside|pop.example.com:110|ann smith",
    };
    const CTime received(2026, 3, 29, 1, 30, 15);
    for (const std::string& key : keys) kept->RememberUid(key, received);
    other->RememberUid("X|pop.example.com:110|ann smith", received);
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(kept));
    accounts.push_back(std::move(other));
    Install(std::move(accounts));
    Write();

    const std::string text = CScratchDataFolder::ReadFile(LogPath());
    EXPECT_EQ(text.rfind("KV8\n", 0), 0u);
    EXPECT_NE(text.find("%d%s%n 100%|pop.example.com:995|ann smith\t29 3 2026 1 30 15\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("X|pop"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(LogPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const MailAccountPtr account = g_pMailAccounts[0];
    account->ClearUidMap();
    ExchangeDeletedMessagesLog(false, m_folder.Path());
    const CDeletedMessages map = account->GetUidMap();
    ASSERT_EQ(map.size(), keys.size());
    for (const std::string& key : keys) {
        ASSERT_EQ(map.count(key), 1u) << key;
        EXPECT_EQ(map.at(key)->GetTime(), received.GetTime()) << key;
    }
    EXPECT_EQ(g_pMailAccounts[1]->GetUidCount(), 0u);
}

TEST_F(MailAccountSettings, DeletedMessagesLogOfOlderFormsAndDamagedLines)
{
    auto account = Named("A");
    account->m_strPOP3Server = "h";
    account->m_strPOP3ServerUser = "u";
    account->m_nLeaveOnServer = 1;
    account->RememberUid("stale|h:1|u", CTime(7));
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    Install(std::move(accounts));
    AssertDialogEnabled = false;
    CScratchDataFolder::WriteFile(LogPath(), "old|h:1|u\r\n"
                                             "KV8\r\n"
                                             "good|h:2|u\t1 2 2020 3 4 5\r\n"
                                             "bad numbers|h:3|u\t1 2 x\r\n"
                                             "no tab|h:4|u\r\n"
                                             "\r\n"
                                             "foreign|other:1|u\t1 2 2020 3 4 5\r\n");
    ExchangeDeletedMessagesLog(false, m_folder.Path());
    const CDeletedMessages map = g_pMailAccounts[0]->GetUidMap();
    std::map<std::string, DWORD> times;
    for (const auto& [key, time] : map) times[key] = time ? time->GetTime() : 1;
    const std::map<std::string, DWORD> expected = {
        {"old|h:1|u", 0},
        {"good|h:2|u", CTime(2020, 2, 1, 3, 4, 5).GetTime()},
        {"bad numbers|h:3|u", 0},
        {"no tab|h:4|u", 0},
    };
    EXPECT_EQ(times, expected);

    // A missing log empties the maps and is no error.
    ASSERT_EQ(std::remove(LogPath().c_str()), 0);
    ExchangeDeletedMessagesLog(false, m_folder.Path());
    EXPECT_EQ(g_pMailAccounts[0]->GetUidCount(), 0u);
}

} // namespace
