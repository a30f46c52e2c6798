#include "platform/InstanceChannel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kMagic[4] = {'K', 'V', 'I', 'M'};
// A request: the same frame, answered by a 32-bit number.
constexpr char kRequestMagic[4] = {'K', 'V', 'I', 'R'};
constexpr int kIoTimeoutMs = 3000;
constexpr const char* kSocketPrefix = "instance-";
constexpr const char* kSocketSuffix = ".sock";

// A folder we made or that is ours alone: a real folder, owned by us, no access for others.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(folder);
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// Waits until fd is ready for events, at most timeoutMs (negative: without limit).
bool WaitFor(int fd, short events, int timeoutMs = kIoTimeoutMs)
{
    pollfd p{fd, events, 0};
    int r;
    do
        r = poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & events) != 0;
}

// All size bytes through transfer(offset, count), a send or a recv, once the socket is ready
// for events each time; false on a time-out, an error or a closed peer.
template <class Transfer>
bool TransferAll(int fd, short events, int timeoutMs, std::size_t size, Transfer transfer)
{
    std::size_t done = 0;
    while (done < size) {
        if (!WaitFor(fd, events, timeoutMs))
            return false;
        const ssize_t n = transfer(done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    return TransferAll(fd, POLLOUT, kIoTimeoutMs, size,
                       [&](std::size_t at, std::size_t count) { return send(fd, data + at, count, MSG_NOSIGNAL); });
}

bool ReadAll(int fd, char* data, std::size_t size, int timeoutMs = kIoTimeoutMs)
{
    return TransferAll(fd, POLLIN, timeoutMs, size,
                       [&](std::size_t at, std::size_t count) { return recv(fd, data + at, count, 0); });
}

void PutWord(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetWord(const char* p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(p[i]);
    return v;
}

bool IsPeerThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.uid == getuid();
}

enum class FrameKind { None, Message, Request };

// A frame from a peer: whole and within bounds. A request must be a conduit record of its exact
// size.
FrameKind ReadFrame(int fd, CInstanceMessage& message)
{
    char header[12];
    if (!ReadAll(fd, header, sizeof header))
        return FrameKind::None;
    FrameKind kind = FrameKind::None;
    if (std::memcmp(header, kMagic, 4) == 0)
        kind = FrameKind::Message;
    else if (std::memcmp(header, kRequestMagic, 4) == 0)
        kind = FrameKind::Request;
    message.code = GetWord(header + 4);
    const std::uint32_t size = GetWord(header + 8);
    if (kind == FrameKind::None || size > CInstanceMessage::kMaxData)
        return FrameKind::None;
    if (kind == FrameKind::Request &&
        (message.code != CInstanceMessage::ConduitCommand || size != CInstanceMessage::kConduitRecordSize))
        return FrameKind::None;
    message.data.assign(size, '\0');
    return ReadAll(fd, message.data.data(), size) ? kind : FrameKind::None;
}

std::string FrameOf(const char* magic, const CInstanceMessage& message)
{
    std::string frame(magic, 4);
    PutWord(frame, message.code);
    PutWord(frame, std::uint32_t(message.data.size()));
    frame += message.data;
    return frame;
}

int Connect(const std::string& path)
{
    sockaddr_un address;
    if (!FillAddress(path, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The sockets of the other copies; a socket nobody listens on any more is removed.
std::vector<int> ConnectToOthers(const std::string& folder, bool firstOnly, const std::string& group,
                                 const std::string& except = std::string())
{
    std::vector<int> connections;
    if (!IsPrivateFolder(folder))
        return connections;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return connections;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string prefix = kSocketPrefix + (group.empty() ? std::string() : group + "-");
        if (name.rfind(prefix, 0) != 0 || name.size() <= std::strlen(kSocketSuffix) ||
            name.compare(name.size() - std::strlen(kSocketSuffix), std::string::npos, kSocketSuffix) != 0)
            continue;
        const std::string path = folder + name;
        if (path == except)
            continue;
        const int fd = Connect(path);
        if (fd >= 0) {
            connections.push_back(fd);
            if (firstOnly)
                break;
        } else if (errno == ECONNREFUSED) {
            struct stat st {};
            if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
                unlink(path.c_str());
        }
    }
    closedir(dir);
    return connections;
}

std::uint64_t NameHash(const std::string& name)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string LockFileName(const std::string& name)
{
    std::string file = "lock-";
    for (char c : name)
        file += (c == '/' || c == '\0') ? '|' : c;
    if (file.size() > 200) {
        // Long names: a hash keeps the file name within the system's limit.
        const std::uint64_t hash = NameHash(name);
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        file = "lock-" + std::string(text);
    }
    return file;
}

} // namespace

std::string GetInstanceFolder()
{
    std::string base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsPrivateFolder(runtime))
        base = std::string(runtime) + "/korvane";
    else
        base = "/tmp/korvane-" + std::to_string(getuid());
    return MakePrivateFolder(base) ? base + "/" : std::string();
}

std::string GetSessionDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        display = std::getenv("WAYLAND_DISPLAY");
    std::string name = display ? display : "";
    // ":1" and ":1.0" are the same display.
    const size_t colon = name.rfind(':');
    const size_t dot = name.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon + 1 && dot + 1 < name.size() &&
        name.find_first_not_of("0123456789", dot + 1) == std::string::npos)
        name.erase(dot);
    return name;
}

std::string GetSessionChannelFolder(const std::string& folder, const std::string& display)
{
    if (folder.empty())
        return std::string();
    const std::string session = folder + "session-" + GetInstanceGroup(display);
    return MakePrivateFolder(session) ? session + "/" : std::string();
}

std::string GetInstanceGroup(const std::string& text)
{
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(NameHash(text)));
    return name;
}

// The answer of one request: given once by the handler, or given up when the channel stops.
struct CInstanceChannel::CPendingReply
{
    std::mutex mutex;
    std::condition_variable changed;
    bool answered = false;
    bool stopped = false;
    std::uint32_t value = 0;

    void Answer(std::uint32_t reply)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (answered)
            return;
        answered = true;
        value = reply;
        changed.notify_all();
    }
    void GiveUp()
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
        changed.notify_all();
    }
    // The handler's answer, or kStoppedReply when the channel stopped first.
    std::uint32_t Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return answered || stopped; });
        return answered ? value : kStoppedReply;
    }
};

// The thread that holds a request's connection until its answer is written.
struct CInstanceChannel::CRequestWorker
{
    std::shared_ptr<CPendingReply> pending = std::make_shared<CPendingReply>();
    std::atomic<bool> finished{false};
    std::thread thread;
};

CInstanceChannel::CInstanceChannel() = default;
CInstanceChannel::~CInstanceChannel() { Stop(); }

bool CInstanceChannel::Listen(const std::string& folder, Handler handler, const std::string& group,
                              RequestHandler requests)
{
    Stop();
    if (!IsPrivateFolder(folder))
        return false;
    static std::atomic<int> channels{0};
    m_path = folder + kSocketPrefix + (group.empty() ? std::string() : group + "-") + std::to_string(getpid()) + "-" +
             std::to_string(++channels) + kSocketSuffix;
    sockaddr_un address;
    if (!FillAddress(m_path, address))
        return false;
    unlink(m_path.c_str());
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    // The folder keeps others out already; the socket itself is for this user alone as well.
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(m_path.c_str(), 0600) != 0 || listen(m_socket, 8) != 0 || pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        Stop();
        return false;
    }
    m_handler = std::move(handler);
    m_requests = std::move(requests);
    m_thread = std::thread([this] { AcceptLoop(); });
    return true;
}

void CInstanceChannel::Stop()
{
    if (m_wakePipe[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] ssize_t n = write(m_wakePipe[1], &wake, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    // Requesters still waiting are told the request was refused.
    for (auto& worker : m_workers) {
        worker->pending->GiveUp();
        worker->thread.join();
    }
    m_workers.clear();
    for (int& fd : m_wakePipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    if (m_socket >= 0) {
        close(m_socket);
        unlink(m_path.c_str());
    }
    m_socket = -1;
}

void CInstanceChannel::AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int peer = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0)
            HandleConnection(peer);
    }
}

void CInstanceChannel::HandleConnection(int peer)
{
    CInstanceMessage message;
    const FrameKind kind = IsPeerThisUser(peer) ? ReadFrame(peer, message) : FrameKind::None;
    if (kind == FrameKind::Message) {
        const char ack = 1;
        WriteAll(peer, &ack, 1);
        close(peer);
        if (m_handler)
            m_handler(message);
        return;
    }
    ReapFinishedRequests();
    if (kind != FrameKind::Request || !m_requests || int(m_workers.size()) >= kMaxPendingRequests) {
        close(peer);
        return;
    }
    StartRequest(peer, message);
}

void CInstanceChannel::StartRequest(int peer, const CInstanceMessage& message)
{
    auto worker = std::make_unique<CRequestWorker>();
    CRequestWorker* raw = worker.get();
    worker->thread = std::thread([peer, raw] {
        const std::uint32_t reply = raw->pending->Wait();
        std::string bytes;
        PutWord(bytes, reply);
        WriteAll(peer, bytes.data(), bytes.size());
        close(peer);
        raw->finished = true;
    });
    std::shared_ptr<CPendingReply> pending = worker->pending;
    m_workers.push_back(std::move(worker));
    m_requests(message, [pending](std::uint32_t reply) { pending->Answer(reply); });
}

void CInstanceChannel::ReapFinishedRequests()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if ((*it)->finished) {
            (*it)->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

bool CInstanceChannel::IsAnotherRunning(const std::string& folder, const std::string& group,
                                        const CInstanceChannel* except)
{
    std::vector<int> others = ConnectToOthers(folder, true, group, except ? except->m_path : std::string());
    for (int fd : others)
        close(fd);
    return !others.empty();
}

namespace {

// Sends one frame to the first other instance and reads its answer of a fixed size.
bool ExchangeWithRunning(const std::string& folder, const std::string& group, const char* magic,
                         const CInstanceMessage& message, char* answer, std::size_t size, int timeoutMs)
{
    if (message.data.size() > CInstanceMessage::kMaxData)
        return false;
    std::vector<int> others = ConnectToOthers(folder, true, group);
    if (others.empty())
        return false;
    const int fd = others.front();
    const std::string frame = FrameOf(magic, message);
    const bool answered = WriteAll(fd, frame.data(), frame.size()) && ReadAll(fd, answer, size, timeoutMs);
    close(fd);
    return answered;
}

} // namespace

bool CInstanceChannel::SendToRunning(const std::string& folder, const CInstanceMessage& message,
                                     const std::string& group)
{
    char ack = 0;
    return ExchangeWithRunning(folder, group, kMagic, message, &ack, 1, kIoTimeoutMs) && ack == 1;
}

bool CInstanceChannel::RequestFromRunning(const std::string& folder, const CInstanceMessage& message,
                                          std::uint32_t& reply, int timeoutMs, const std::string& group)
{
    char answer[4];
    if (!ExchangeWithRunning(folder, group, kRequestMagic, message, answer, sizeof answer, timeoutMs))
        return false;
    reply = GetWord(answer);
    return true;
}

CInstanceLock::~CInstanceLock() { Release(); }

bool CInstanceLock::Acquire(const std::string& folder, const std::string& name)
{
    Release();
    if (!IsPrivateFolder(folder))
        return false;
    const std::string path = folder + LockFileName(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CInstanceLock::Release()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool CInstanceLock::IsHeldByOther(const std::string& folder, const std::string& name)
{
    if (!IsPrivateFolder(folder))
        return false;
    const int fd = open((folder + LockFileName(name)).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}
