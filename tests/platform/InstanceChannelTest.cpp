// Running copies meet through sockets and locks in a private folder: messages arrive whole or not
// at all, and a lock is held by one holder at a time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/InstanceChannel.h"

namespace {

namespace fs = std::filesystem;

class InstanceChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path().string() + "/kvchanXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern + "/";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    bool Listen(CInstanceChannel& channel)
    {
        return channel.Listen(m_folder, [this](const CInstanceMessage& message) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(message);
            m_arrived.notify_all();
        });
    }
    bool WaitForMessages(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return m_received.size() >= count; });
    }
    // Writes raw bytes to the one listening socket and closes.
    void SendRaw(const std::string& bytes)
    {
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            if (!entry.is_socket())
                continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, entry.path().c_str());
            ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            close(fd);
        }
    }

    std::string m_folder;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<CInstanceMessage> m_received;
};

TEST_F(InstanceChannelTest, AMessageArrivesWholeAndTheSenderKnows)
{
    EXPECT_FALSE(CInstanceChannel::IsAnotherRunning(m_folder));
    EXPECT_FALSE(CInstanceChannel::SendToRunning(m_folder, {CInstanceMessage::Activate, {}}));
    CInstanceChannel channel;
    ASSERT_TRUE(Listen(channel));
    EXPECT_TRUE(CInstanceChannel::IsAnotherRunning(m_folder));

    const std::string list("/a/one.kvb\0/b/two.kvb\0\0", 23);
    ASSERT_TRUE(CInstanceChannel::SendToRunning(m_folder, {CInstanceMessage::OpenFiles, list}));
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(m_received[0].code, CInstanceMessage::OpenFiles);
    EXPECT_EQ(m_received[0].data, list);

    channel.Stop();
    EXPECT_FALSE(CInstanceChannel::IsAnotherRunning(m_folder));
}

TEST_F(InstanceChannelTest, CutAndOverlongMessagesAreDroppedAndTheNextOneStillArrives)
{
    CInstanceChannel channel;
    ASSERT_TRUE(Listen(channel));
    auto header = [](std::uint32_t code, std::uint32_t size) {
        std::string h = "KVIM";
        for (std::uint32_t v : {code, size})
            for (int i = 0; i < 4; ++i)
                h += char((v >> (8 * i)) & 0xFF);
        return h;
    };
    SendRaw(header(3, 100) + "only ten b");                    // cut short
    SendRaw(header(3, CInstanceMessage::kMaxData + 1) + "xx"); // states more than may come
    SendRaw("GARBAGE!GARBAGE!");                               // not a message at all
    EXPECT_FALSE(CInstanceChannel::SendToRunning(m_folder, {3, std::string(CInstanceMessage::kMaxData + 1, 'x')}));
    ASSERT_TRUE(CInstanceChannel::SendToRunning(m_folder, {CInstanceMessage::OpenFile, "/t/a.txt"}));
    ASSERT_TRUE(WaitForMessages(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].data, "/t/a.txt");
}

TEST_F(InstanceChannelTest, SocketsOfEndedCopiesAreRemovedAndSharedFoldersRefused)
{
    // A socket file nobody listens on: what a killed copy leaves.
    const std::string stale = m_folder + "instance-1-1.sock";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, stale.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    EXPECT_FALSE(CInstanceChannel::IsAnotherRunning(m_folder));
    EXPECT_FALSE(fs::exists(stale));

    // A folder others may enter is no place for the sockets or locks.
    ASSERT_EQ(chmod(m_folder.c_str(), 0755), 0);
    CInstanceChannel channel;
    EXPECT_FALSE(Listen(channel));
    CInstanceLock lock;
    EXPECT_FALSE(lock.Acquire(m_folder, "kv /d/kv.ini"));
}

TEST_F(InstanceChannelTest, ALockHasOneHolderUntilItIsReleased)
{
    const std::string name = "kv /home/u/data/kv.ini";
    EXPECT_FALSE(CInstanceLock::IsHeldByOther(m_folder, name));
    CInstanceLock first;
    ASSERT_TRUE(first.Acquire(m_folder, name));
    EXPECT_TRUE(CInstanceLock::IsHeldByOther(m_folder, name));
    CInstanceLock second;
    EXPECT_FALSE(second.Acquire(m_folder, name));
    EXPECT_TRUE(second.Acquire(m_folder, "kv /other/kv.ini"));
    first.Release();
    EXPECT_FALSE(CInstanceLock::IsHeldByOther(m_folder, name));
    CInstanceLock third;
    EXPECT_TRUE(third.Acquire(m_folder, name));

    // A lock of a holder that ended goes with it.
    third.Release();
    const pid_t child = fork();
    if (child == 0) {
        CInstanceLock held;
        _exit(held.Acquire(m_folder, name) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(third.Acquire(m_folder, name));
}

} // namespace
