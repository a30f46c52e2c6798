// Running copies meet through sockets and locks in a private folder: messages arrive whole or not
// at all, and a lock is held by one holder at a time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/InstanceChannel.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and collects what a channel delivers. Messages may arrive on
// a thread of the channel, so m_received is filled and waited for under m_mutex. The handler keeps
// a pointer to the fixture; the channels are locals of the tests and so end before it.
class InstanceChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path().string() + "/kvchanXXXXXX";
        // mkdtemp creates the folder with mode 0700. That matters, because a folder open to others
        // is refused.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The closing slash is needed, since file names are appended to the folder as it stands.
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
        // The count is checked before waiting, so messages that came earlier are not missed. After
        // five seconds without enough of them the result is false.
        return m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return m_received.size() >= count; });
    }
    // Writes raw bytes to the one listening socket and closes.
    void SendRaw(const std::string& bytes)
    {
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            // The folder may hold lock files too; only sockets can be connected to.
            if (!entry.is_socket())
                continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, entry.path().c_str());
            ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            // Closing right after the write ends the stream, which is how a message that promised
            // more bytes is seen to be cut short.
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
    // With nobody listening the sender learns that the message went nowhere.
    EXPECT_FALSE(CInstanceChannel::SendToRunning(m_folder, {CInstanceMessage::Activate, {}}));
    CInstanceChannel channel;
    ASSERT_TRUE(Listen(channel));
    EXPECT_TRUE(CInstanceChannel::IsAnotherRunning(m_folder));
    // Passing a channel leaves its own socket out of the search, so a copy does not take itself
    // for another one.
    EXPECT_FALSE(CInstanceChannel::IsAnotherRunning(m_folder, std::string(), &channel));  // only itself
    // Several channels can listen in one folder. The second is stopped again before sending, so
    // just one receiver is left.
    CInstanceChannel second;
    ASSERT_TRUE(Listen(second));
    EXPECT_TRUE(CInstanceChannel::IsAnotherRunning(m_folder, std::string(), &channel));
    second.Stop();

    // The length 23 is two names of ten characters, a zero after each and the closing zero; a
    // plain literal would end at the first zero.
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
    // A header is the four letters, then code and size as four bytes each, low byte first: a size
    // of 100 is 64 00 00 00.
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
    // Sent after the bad ones, this shows that none of them stopped the listener.
    ASSERT_TRUE(CInstanceChannel::SendToRunning(m_folder, {CInstanceMessage::OpenFile, "/t/a.txt"}));
    ASSERT_TRUE(WaitForMessages(1));
    // Gives a wrongly accepted message time to turn up before the count is held to exactly one.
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
    // Closing a bound socket does not remove its file, so the name stays with nobody behind it.
    close(fd);
    // The search also tidies up: a socket that nobody answers does not count as a running copy,
    // and its file is deleted.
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
    // Asking does not take the lock, as the Acquire that follows succeeds.
    EXPECT_FALSE(CInstanceLock::IsHeldByOther(m_folder, name));
    CInstanceLock first;
    ASSERT_TRUE(first.Acquire(m_folder, name));
    EXPECT_TRUE(CInstanceLock::IsHeldByOther(m_folder, name));
    CInstanceLock second;
    // The holder is the lock object and not the process, so a second object in the same process is
    // refused. It can still take a lock of another name.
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
        // _exit runs no destructors, so the lock is never released by hand and only the end of the
        // process frees it. It also keeps the child from going on with the tests.
        _exit(held.Acquire(m_folder, name) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(third.Acquire(m_folder, name));
}

// A conduit request as the conduit sends it: the record of its exact size.
CInstanceMessage ConduitRequest(const std::string& text)
{
    std::string record(CInstanceMessage::kConduitRecordSize, '\0');
    // Replaces as many zeros as the text has characters, so the record keeps its size as long as
    // the text fits.
    record.replace(0, text.size(), text);
    return {CInstanceMessage::ConduitCommand, record};
}

TEST_F(InstanceChannelTest, ARequestWaitsForTheAnswerGivenOnAnotherThread)
{
    // Declared before the channel and so destroyed after it, because its handler uses them.
    std::mutex mutex;
    std::vector<CInstanceChannel::Reply> replies;
    std::vector<std::string> texts;
    CInstanceChannel channel;
    // The handler only stores the reply function and returns, which leaves the requester waiting
    // until the test calls it.
    ASSERT_TRUE(channel.Listen(
        m_folder, [](const CInstanceMessage&) {}, std::string(),
        [&](const CInstanceMessage& message, CInstanceChannel::Reply reply) {
            std::lock_guard<std::mutex> lock(mutex);
            // c_str() drops the zeros that pad the record.
            texts.push_back(message.data.c_str());
            replies.push_back(std::move(reply));
        }));
    for (const auto& entry : fs::directory_iterator(m_folder))
        if (entry.is_socket()) {
            // Only the owner may read or write the socket file.
            EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }

    auto answer = std::async(std::launch::async, [&] {
        std::uint32_t reply = 0;
        const bool ok = CInstanceChannel::RequestFromRunning(m_folder, ConduitRequest("6#x#3#90042#90042"), reply, 5000);
        // Zero stands for a failed request, which cannot be mistaken for the answer expected
        // below.
        return ok ? reply : 0u;
    });
    // The requester waits while the handler has not answered.
    auto waitForReply = [&] {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!replies.empty())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(waitForReply());
    // The handler already has the request, so still waiting here means that its return alone does
    // not count as an answer.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Called from a thread that is neither the handler's nor the requester's. The four bytes of
    // the value differ, so a mixed-up byte order would show.
    std::thread([reply = replies[0]] { reply(0x12345678u); }).join();
    EXPECT_EQ(answer.get(), 0x12345678u);
    EXPECT_EQ(texts[0], "6#x#3#90042#90042");

    // One-way messages still arrive beside requests.
    ASSERT_TRUE(CInstanceChannel::SendToRunning(m_folder, {CInstanceMessage::Activate, {}}));
}

TEST_F(InstanceChannelTest, RequestsOfAnotherSizeOrWithoutAHandlerAreRefusedAndStoppingAnswersFour)
{
    std::atomic<int> handled{0};
    std::vector<CInstanceChannel::Reply> kept;
    std::mutex mutex;
    CInstanceChannel channel;
    ASSERT_TRUE(channel.Listen(
        m_folder, [](const CInstanceMessage&) {}, std::string(),
        [&](const CInstanceMessage&, CInstanceChannel::Reply reply) {
            ++handled;
            std::lock_guard<std::mutex> lock(mutex);
            kept.push_back(std::move(reply));
        }));
    std::uint32_t reply = 0;
    CInstanceMessage shortRecord = ConduitRequest("x");
    // One byte too few, and below one byte too many: only the exact record size is accepted. The
    // third request has a code that is not for requests.
    shortRecord.data.pop_back();
    EXPECT_FALSE(CInstanceChannel::RequestFromRunning(m_folder, shortRecord, reply, 2000));
    CInstanceMessage longRecord = ConduitRequest("x");
    longRecord.data += '\0';
    EXPECT_FALSE(CInstanceChannel::RequestFromRunning(m_folder, longRecord, reply, 2000));
    EXPECT_FALSE(CInstanceChannel::RequestFromRunning(m_folder, {CInstanceMessage::OpenFile, std::string(276, 'a')},
                                                      reply, 2000));
    // The refused requests never reached the handler.
    EXPECT_EQ(handled, 0);

    // A request nobody answers before the channel stops is answered 4.
    auto answer = std::async(std::launch::async, [&] {
        std::uint32_t value = 0;
        return CInstanceChannel::RequestFromRunning(m_folder, ConduitRequest("x"), value, 5000) ? value : 0u;
    });
    // Stop must not come before the handler holds the request, otherwise the test would not be
    // about a pending one.
    for (int i = 0; i < 500 && handled == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(handled, 1);
    channel.Stop();
    // The request still succeeds: the requester receives the stop value as an ordinary reply and
    // does not wait for its time to run out.
    EXPECT_EQ(answer.get(), CInstanceChannel::kStoppedReply);
    kept[0](2);  // an answer after the stop goes nowhere

    // Listens without a request handler, so it takes one-way messages and refuses requests.
    CInstanceChannel oneWay;
    ASSERT_TRUE(Listen(oneWay));
    EXPECT_FALSE(CInstanceChannel::RequestFromRunning(m_folder, ConduitRequest("x"), reply, 2000));
}

TEST_F(InstanceChannelTest, APeerOfAnotherUserIsRefused)
{
    // Changing to another user id takes root, so other runs skip this test.
    if (getuid() != 0)
        GTEST_SKIP() << "only a privileged test can act as another user";
    std::atomic<int> handled{0};
    CInstanceChannel channel;
    ASSERT_TRUE(channel.Listen(
        m_folder, [&](const CInstanceMessage&) { ++handled; }, std::string(),
        [&](const CInstanceMessage&, CInstanceChannel::Reply reply) {
            ++handled;
            reply(2);
        }));
    // The child reaches the socket with this user's file access but is another user to its peer.
    const pid_t child = fork();
    // fork copies only the calling thread, so the listener goes on in the parent and the child is
    // purely a client.
    if (child == 0) {
        // Changes only the effective user id, which is the one a Unix socket reports to its peer.
        if (setresuid(0, 65534, 0) != 0)
            _exit(3);
        // Changing the effective id changed the file access id with it, so this must come second.
        // Without it the child would fail at the private folder and never get as far as the check
        // of the peer.
        setfsuid(0);
        std::uint32_t reply = 0;
        const bool answered = CInstanceChannel::RequestFromRunning(m_folder, ConduitRequest("x"), reply, 2000);
        const bool delivered = CInstanceChannel::SendToRunning(m_folder, {CInstanceMessage::Activate, {}});
        // 0 means that both request and message were refused, 1 that one got through, and 3 that
        // the user could not be changed.
        _exit(answered || delivered ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(handled, 0);
    std::uint32_t reply = 0;
    // The same request from the channel's own user is answered, so the child was refused for its
    // user and not because the channel had stopped working.
    EXPECT_TRUE(CInstanceChannel::RequestFromRunning(m_folder, ConduitRequest("x"), reply, 2000));
    EXPECT_EQ(reply, 2u);
}

} // namespace
