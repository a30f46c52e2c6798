#include "DiagFixture.h"

#include "foundation/EMHandler.h"
#include "foundation/UsageRecords.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <vector>

namespace {

// Runs body in a child process that stays alive until the pipe is closed.
class ChildProcess
{
public:
    explicit ChildProcess(const std::function<void()>& body)
    {
        int ready[2], hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(hold[1]);
            body();
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(hold[0], &c, 1); // until the parent lets go
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        char c;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
        m_hold = hold[1];
    }
    ~ChildProcess() { End(); }
    void End()
    {
        if (m_pid <= 0)
            return;
        close(m_hold);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    void Kill()
    {
        kill(m_pid, SIGKILL);
        End();
    }

private:
    pid_t m_pid = -1;
    int m_hold = -1;
};

class InstanceListTest : public ::testing::Test
{
protected:
    std::string mapping = "kvtest map " + std::to_string(getpid());
    std::string mutex = "kvtest mutex " + std::to_string(getpid());
    void TearDown() override
    {
        shm_unlink(("/" + mapping).c_str());
        sem_unlink(("/" + mutex).c_str());
    }
};

TEST_F(InstanceListTest, TwoProcessesShareTheList)
{
    CExternalMessagesHandler first(mapping, mutex);
    first.Register(0x1001);
    EXPECT_EQ(first.ReadList(), (std::vector<uint32_t>{0x1001}));
    {
        ChildProcess second([&] {
            static CExternalMessagesHandler h(mapping, mutex); // lives on in the child
            h.Register(0x2002);
            h.Unregister();
            h.Register(0x2002);
        });
        EXPECT_EQ(first.ReadList(), (std::vector<uint32_t>{0x1001, 0x2002}));
        CExternalMessagesHandler third(mapping, mutex);
        third.Register(0x3003);
        first.Unregister();
        EXPECT_EQ(third.ReadList(), (std::vector<uint32_t>{0x2002, 0x3003}));
        third.Unregister();
    } // the second process ends without unregistering: its entry stays
    CExternalMessagesHandler reader(mapping, mutex);
    EXPECT_EQ(reader.ReadList(), (std::vector<uint32_t>{0x2002}));
}

TEST_F(InstanceListTest, UnknownHandleAndDamagedCountChangeNothing)
{
    CExternalMessagesHandler a(mapping, mutex);
    a.Register(7);
    CExternalMessagesHandler stranger(mapping, mutex);
    stranger.Unregister(); // not registered: nothing
    EXPECT_EQ(a.ReadList(), (std::vector<uint32_t>{7}));

    // Another program wrote a count beyond the 4,096 bytes.
    int fd = shm_open(("/" + mapping).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    auto* base = static_cast<uint32_t*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    base[0] = 0xFFFFFFFF;
    CExternalMessagesHandler b(mapping, mutex);
    b.Register(8);
    EXPECT_EQ(base[0], 0xFFFFFFFFu);
    EXPECT_EQ(a.ReadList().size(), 1023u);
    b.Unregister();
    a.Unregister(); // searches only the entries that fit
    EXPECT_EQ(base[0], 1022u);
    munmap(base, 4096);
    close(fd);
}

class UsageTest : public DataFolderTest
{
protected:
    std::string File(const char* name) { return m_folder + name; }
    std::string UsagePath() { return m_folder + CUsageRecords::kFileName; }
};

TEST_F(UsageTest, AnotherProcessWritingTheFileIsFound)
{
    ChildProcess other([&] {
        static CUsageRecords records; // lives on in the child
        records.Init("BOB-PC");
        records.AddRecord(File("Shared.kvb"), false);
        records.AddRecord(File("Reading.kvb"), true);
    });
    CUsageRecords mine;
    ASSERT_TRUE(mine.Init("ALICE-PC"));
    std::string who;
    EXPECT_TRUE(mine.FindInUsageFile(File("Shared.kvb"), who));
    EXPECT_EQ(who, "BOB-PC");
    EXPECT_FALSE(mine.FindInUsageFile(File("Reading.kvb"), who)); // read-only users are not reported
    EXPECT_FALSE(mine.FindInUsageFile(File("Other.kvb"), who));

    // A copy that crashed leaves stale slots; the next record reuses the first one.
    other.Kill();
    mine.AddRecord(File("Mine.kvb"), false);
    EXPECT_EQ(ReadFile(UsagePath()).size(), 2u * CUsageRecords::kSlotSize);
    EXPECT_EQ(ReadFile(UsagePath()).substr(1, 8), std::string("ALICE-PC", 8));
    EXPECT_FALSE(mine.FindInUsageFile(File("Shared.kvb"), who));
}

TEST_F(UsageTest, OwnLiveSlotIsNotReusedWithinTheProcess)
{
    CUsageRecords mine;
    mine.Init("HOST");
    mine.AddRecord(File("One.kvb"), false);
    mine.AddRecord(File("Two.kvb"), false);
    EXPECT_EQ(mine.GetRecordCount(m_folder), 2);
    EXPECT_EQ(ReadFile(UsagePath()).size(), 2u * CUsageRecords::kSlotSize);
    std::string who;
    EXPECT_TRUE(mine.FindInUsageFile(File("One.kvb"), who)); // a live lock, even this copy's

    mine.RemoveRecord(File("One.kvb"));
    EXPECT_EQ(mine.GetRecordCount(m_folder), 1);
    EXPECT_FALSE(mine.FindInUsageFile(File("One.kvb"), who));
    EXPECT_EQ(access(UsagePath().c_str(), F_OK), 0);
    mine.RemoveRecord(File("Two.kvb"));
    EXPECT_EQ(mine.GetRecordCount(m_folder), -1);
    EXPECT_NE(access(UsagePath().c_str(), F_OK), 0); // nobody holds it any more
}

TEST_F(UsageTest, FileHeldByAnotherProcessIsNotDeleted)
{
    ChildProcess other([&] {
        static CUsageRecords records;
        records.Init("BOB");
        records.AddRecord(File("B.kvb"), false);
    });
    {
        CUsageRecords mine;
        mine.Init("ALICE");
        mine.AddRecord(File("A.kvb"), false);
        mine.CloseAll();
    }
    EXPECT_EQ(access(UsagePath().c_str(), F_OK), 0);
    CUsageRecords probe;
    probe.Init("CAROL");
    std::string who;
    EXPECT_TRUE(probe.FindInUsageFile(File("B.kvb"), who));
    EXPECT_EQ(who, "BOB");
}

TEST_F(UsageTest, ARecordIsNeverTakenInAUsageFileThatWasRemoved)
{
    // Two processes keep opening and closing the folder's only records, so the usage file is
    // removed and made anew all the time; every record this process takes must be seen by a copy
    // that opens the file afterwards.
    auto* stop = static_cast<std::atomic<int>*>(
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(stop, MAP_FAILED);
    new (stop) std::atomic<int>(0);
    std::vector<pid_t> racers;
    for (const char* name : {"B.kvb", "C.kvb"}) {
        const pid_t pid = fork();
        if (pid == 0) {
            while (stop->load() == 0) {
                CUsageRecords other;
                other.Init("RACER");
                other.AddRecord(File(name), false);
                other.RemoveRecord(File(name));
                std::string who;
                FindInUsageFile(File("A.kvb"), who);
            }
            _exit(0);
        }
        racers.push_back(pid);
    }
    int unseen = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < until; ++i) {
        CUsageRecords mine;
        mine.Init("ALICE");
        mine.AddRecord(File("A.kvb"), false);
        CUsageRecords probe;
        probe.Init("CAROL");
        std::string who;
        if (mine.GetRecordCount(m_folder) == 1 && !probe.FindInUsageFile(File("A.kvb"), who))
            ++unseen;
    }
    stop->store(1);
    for (pid_t pid : racers)
        waitpid(pid, nullptr, 0);
    munmap(stop, sizeof(std::atomic<int>));
    EXPECT_EQ(unseen, 0);
}

TEST_F(UsageTest, FifteenCharacterNameIsStoredWithoutTerminator)
{
    CUsageRecords mine;
    mine.Init("ABCDEFGHIJKLMNOPQ"); // cut to 15
    EXPECT_STREQ(mine.GetComputerName(), "ABCDEFGHIJKLMNO");
    mine.AddRecord(File("X.kvb"), false);
    std::string bytes = ReadFile(UsagePath());
    ASSERT_EQ(bytes.size(), static_cast<size_t>(CUsageRecords::kSlotSize));
    EXPECT_EQ(bytes.substr(1, 16), "ABCDEFGHIJKLMNOX"); // the title follows at once
    EXPECT_EQ(bytes[276], 0);
    CUsageRecords other;
    other.Init("Z");
    std::string who;
    EXPECT_TRUE(other.FindInUsageFile(File("X.kvb"), who));
    EXPECT_EQ(who, "ABCDEFGHIJKLMNO");
}

// The usage file lies in a folder others write too: one planted there as a link, or as a second
// name of someone's file, gets no record, and the file behind it keeps its bytes.
TEST_F(UsageTest, APlantedUsageFileIsNeitherFollowedNorWritten)
{
    const std::string victim = File("victim.txt");
    const std::string precious = "precious bytes";
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        WriteFile(victim, precious);
        unlink(UsagePath().c_str());
        ASSERT_EQ(hard ? link(victim.c_str(), UsagePath().c_str()) : symlink(victim.c_str(), UsagePath().c_str()), 0);
        CUsageRecords mine;
        mine.Init("ALICE-PC");
        mine.AddRecord(File("Shared.kvb"), false);
        EXPECT_EQ(mine.GetRecordCount(m_folder), -1);
        std::string who;
        EXPECT_FALSE(mine.FindInUsageFile(File("Shared.kvb"), who));
        mine.CloseAll();
        EXPECT_EQ(ReadFile(victim), precious);
        EXPECT_EQ(access(UsagePath().c_str(), F_OK), 0) << "the planted name stays";
    }
    unlink(UsagePath().c_str());
    unlink(victim.c_str());
    // A dangling link makes no file where it points.
    ASSERT_EQ(symlink(victim.c_str(), UsagePath().c_str()), 0);
    CUsageRecords mine;
    mine.Init("ALICE-PC");
    mine.AddRecord(File("Shared.kvb"), false);
    EXPECT_NE(access(victim.c_str(), F_OK), 0);
    unlink(UsagePath().c_str());
}

} // namespace
