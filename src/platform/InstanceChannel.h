#pragma once
// Running copies of the program of one user find each other here: each listens on a Unix-domain
// socket of its own in a private folder (0700) of the user's runtime folder, takes messages only
// from peers of the same user, and holds named locks there (the stand-in for named mutexes).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The user's private folder for sockets and locks, ending in "/": $XDG_RUNTIME_DIR/korvane, else
// /tmp/korvane-<uid>. Empty when it cannot be made or is not private to this user.
std::string GetInstanceFolder();

// The display this program shows on (DISPLAY, else WAYLAND_DISPLAY) without its screen number;
// empty when neither is set.
std::string GetSessionDisplay();
// The private folder inside folder where the copies on one display meet: a start on another
// display finds none of them. Empty when it cannot be made.
std::string GetSessionChannelFolder(const std::string& folder, const std::string& display);
// A name for the copies that share a text (their data folder), usable in file names.
std::string GetInstanceGroup(const std::string& text);

struct CInstanceMessage
{
    // 0 mailto, 1 handheld conduit command, 2 news URL, 3 open a file (the external requests),
    // then the program's own: the file list of a second start, and "come to the front".
    enum : std::uint32_t { MailTo = 0, ConduitCommand = 1, NewsUrl = 2, OpenFile = 3, OpenFiles = 0x100, Activate = 0x101 };
    static constexpr std::uint32_t kMaxData = 1u << 20;
    // A conduit request is one record of exactly this size; its answer is a 32-bit number.
    static constexpr std::uint32_t kConduitRecordSize = 276;

    std::uint32_t code = 0;
    std::string data;
};

class CInstanceChannel
{
public:
    using Handler = std::function<void(const CInstanceMessage&)>;
    // Answers a request; callable once, from any thread, also after the channel stopped.
    using Reply = std::function<void(std::uint32_t)>;
    using RequestHandler = std::function<void(const CInstanceMessage&, Reply)>;
    // Outstanding requests beyond this are refused unread.
    static constexpr int kMaxPendingRequests = 4;
    // The answer a requester gets when the channel stops before the handler answered.
    static constexpr std::uint32_t kStoppedReply = 4;

    CInstanceChannel();
    ~CInstanceChannel();
    CInstanceChannel(const CInstanceChannel&) = delete;
    CInstanceChannel& operator=(const CInstanceChannel&) = delete;

    // Listens in folder as a member of group (none when empty); handler runs on the channel's own
    // thread for each accepted message. Requests (conduit commands) go to requests on that
    // thread; the requester waits until the handler's Reply is called. Without requests every
    // request is refused.
    bool Listen(const std::string& folder, Handler handler, const std::string& group = std::string(),
                RequestHandler requests = RequestHandler());
    void Stop();
    bool IsListening() const { return m_socket >= 0; }

    // Whether a copy listens in folder (sockets left by ended copies are removed). A start asks
    // before it listens itself.
    // An empty group stands for every copy, another for the copies of that group.
    // except: the socket of a channel that does not count (this copy's own).
    static bool IsAnotherRunning(const std::string& folder, const std::string& group = std::string(),
                                 const CInstanceChannel* except = nullptr);
    // Delivers message to one other copy (of the group); true once that copy has read all of it.
    static bool SendToRunning(const std::string& folder, const CInstanceMessage& message,
                              const std::string& group = std::string());
    // Sends a request to one other copy and waits for its answer, at most timeoutMs once the
    // request is written (negative: without limit). False when no copy took it or answered.
    static bool RequestFromRunning(const std::string& folder, const CInstanceMessage& message, std::uint32_t& reply,
                                   int timeoutMs, const std::string& group = std::string());

private:
    struct CPendingReply;
    struct CRequestWorker;
    void AcceptLoop();
    void HandleConnection(int peer);
    void StartRequest(int peer, const CInstanceMessage& message);
    void ReapFinishedRequests();

    int m_socket = -1;
    int m_wakePipe[2] = {-1, -1};
    std::string m_path;
    Handler m_handler;
    RequestHandler m_requests;
    std::thread m_thread;
    std::vector<std::unique_ptr<CRequestWorker>> m_workers;  // touched by the accept thread and Stop
};

// A lock named by the caller, held by at most one process at a time; released when the holder
// ends in any way.
class CInstanceLock
{
public:
    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // False when another process holds it or the lock cannot be made.
    bool Acquire(const std::string& folder, const std::string& name);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // Whether another process holds the lock now.
    static bool IsHeldByOther(const std::string& folder, const std::string& name);

private:
    int m_fd = -1;
};
