#include <gtest/gtest.h>

#include "datafiles/DataFilesHost.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteTransferSite.h"
#include "support/LoopbackServer.h"
#include "support/ScopedHost.h"

namespace {

class RemoteLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start("ftp"));
        SetRemoteIdentificationName("alice");
        DataFilesHost().identification.Uninstall();
        ClearCancelAllTransfers();
        ASSERT_TRUE(Connect(m_connection)) << m_connection.GetError();
    }
    void TearDown() override
    {
        SetRemoteIdentificationName("");
        DataFilesHost().identification.Uninstall();
    }

    bool Connect(CFtpConnection& connection, const std::string& user = "kvuser")
    {
        CRemoteLogin login;
        login.host = "127.0.0.1";
        login.port = uint16_t(m_server.Port());
        login.user = user;
        login.password = user.empty() ? "" : "kvpass";
        login.passive = true;
        login.proxy = ""; // no proxy for loopback
        return connection.Connect(login);
    }

    CLoopbackServer m_server;
    CFtpConnection m_connection;
};

TEST(RemoteLockNames, LockAndTemporaryNames)
{
    struct Case
    {
        const char* path;
        const char* lock;
    } cases[] = {
        {"/dir/name.kvb", "/dir/name.log"},
        {"/dir/name", "/dir/name.log"},
        {"/dir.x/name", "/dir.log"}, // a "." in a folder cuts there when the name has none
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLockFileName(c.path), c.lock) << c.path;
    EXPECT_EQ(GetTempLockFileName("dir/name.kvb", CTime(2024, 5, 6, 12, 34, 56)), "dir/name594.log");
}

TEST(RemoteLockNames, AgeInWholeMinutes)
{
    EXPECT_EQ(LockAgeMinutes(10000, 10000 - 31 * 60), 31);
    EXPECT_EQ(LockAgeMinutes(10000, 10000 - 31 * 60 + 1), 30);
    EXPECT_EQ(LockAgeMinutes(10000, 10500), 0); // a lock from the future counts as young
}

TEST_F(RemoteLockTest, TakesAFreeLockAndRefreshesItsOwn)
{
    m_server.Write("/shared/data.kvb", "body");
    std::string owner;
    uint32_t lockTime = 0;
    ASSERT_EQ(AcquireLock(m_connection, "/shared/data.kvb", owner, lockTime), 1);
    EXPECT_EQ(m_server.Read("/shared/data.log"), "alice");
    EXPECT_NE(lockTime, 0u);
    EXPECT_TRUE(LockTimeUnchanged(m_connection, "/shared/data.kvb", lockTime));
    // Neither the temporary file nor the guard folder stays behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(m_server.Root() + "/shared")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 2);

    m_server.Age("/shared/data.log", 600);
    EXPECT_FALSE(LockTimeUnchanged(m_connection, "/shared/data.kvb", lockTime));
    ASSERT_EQ(AcquireLock(m_connection, "/shared/data.kvb", owner, lockTime), 1);
    EXPECT_TRUE(LockTimeUnchanged(m_connection, "/shared/data.kvb", lockTime));
}

TEST_F(RemoteLockTest, AnotherEditorsLockHoldsUntilAbandoned)
{
    m_server.Write("/data.log", "bob");
    struct Case
    {
        long ageSeconds;
        int expected;
    } cases[] = {{30 * 60 + 10, 0}, {31 * 60 + 10, 1}};
    for (const Case& c : cases) {
        m_server.Write("/data.log", "bob");
        m_server.Age("/data.log", c.ageSeconds);
        std::string owner;
        uint32_t lockTime = 0;
        EXPECT_EQ(AcquireLock(m_connection, "/data.kvb", owner, lockTime), c.expected) << c.ageSeconds;
        if (c.expected == 0) {
            EXPECT_EQ(owner, "bob");
            EXPECT_EQ(m_server.Read("/data.log"), "bob"); // never deleted nor overwritten
        } else {
            EXPECT_EQ(m_server.Read("/data.log"), "alice");
        }
    }
}

TEST_F(RemoteLockTest, SameNameSharesTheLockAndRemoveSparesOthers)
{
    m_server.Write("/data.log", "alice");
    std::string owner;
    uint32_t lockTime = 0;
    EXPECT_EQ(AcquireLock(m_connection, "/data.kvb", owner, lockTime), 1);

    m_server.Write("/data.log", "bob");
    EXPECT_TRUE(RemoveLock(m_connection, "/data.kvb"));
    EXPECT_EQ(m_server.Read("/data.log"), "bob");
    m_server.Write("/data.log", "alice");
    EXPECT_TRUE(RemoveLock(m_connection, "/data.kvb"));
    EXPECT_FALSE(m_server.Exists("/data.log"));
    EXPECT_TRUE(RemoveLock(m_connection, "/data.kvb")); // no lock: still true
}

TEST_F(RemoteLockTest, ATakerInProgressKeepsOthersOut)
{
    // The guard of another taker that is still at work.
    std::filesystem::create_directories(m_server.Root() + "/data.log.lck");
    std::string owner;
    uint32_t lockTime = 0;
    EXPECT_EQ(AcquireLock(m_connection, "/data.kvb", owner, lockTime), 0);
    EXPECT_FALSE(m_server.Exists("/data.log"));

    // One left by a taker that died is broken.
    m_server.Age("/data.log.lck", 600);
    EXPECT_EQ(AcquireLock(m_connection, "/data.kvb", owner, lockTime), 1);
    EXPECT_EQ(m_server.Read("/data.log"), "alice");
    EXPECT_FALSE(m_server.Exists("/data.log.lck"));
}

TEST_F(RemoteLockTest, NoNameOrAnUnreachableSiteFails)
{
    SetRemoteIdentificationName("");
    std::string owner;
    uint32_t lockTime = 0;
    EXPECT_EQ(AcquireLock(m_connection, "/data.kvb", owner, lockTime), -1);
    EXPECT_FALSE(m_server.Exists("/data.log"));

    struct CCarol : IIdentificationNameAsker {
        bool AskIdentificationName(std::string& name) override
        {
            ++asked;
            name = "carol";
            return true;
        }
        int asked = 0;
    } carol;
    CScopedHost scope(DataFilesHost().identification, &carol);
    EXPECT_EQ(AcquireLock(m_connection, "/data.kvb", owner, lockTime), 1);
    EXPECT_EQ(carol.asked, 1);
    EXPECT_EQ(GetRemoteIdentificationName(), "carol");

    m_server.Stop();
    EXPECT_EQ(CheckLock(m_connection, "/data.kvb", lockTime, owner), -1);
    EXPECT_EQ(AcquireLock(m_connection, "/data.kvb", owner, lockTime), -1);
}

} // namespace
