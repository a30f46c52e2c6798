/*
 * Puts a time and size budget around each server response, on top of the line session that does
 * the actual input and output. Connect and WriteString start a new budget; the read methods check
 * the deadline before they touch the session and count the bytes afterwards. Either check failing
 * stores a reason and closes the session, and that reason blocks further reads until the next
 * Connect clears it. Connections also join a shared abort group, for news or for mail, which
 * another thread can cancel while a call is blocked.
 */
#include "mail_protocols/MailConnection.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

std::atomic<bool> MailAbortRequested{false};
std::atomic<bool> NewsAbortRequested{false};

namespace {

// The group a new connection joins. An abort cancels the current group and starts a fresh one, so
// that the connections of the next transfer are not born cancelled.
struct CAbortGroups
{
    std::mutex lock;
    std::shared_ptr<CAbortGroup> mail = std::make_shared<CAbortGroup>();
    std::shared_ptr<CAbortGroup> news = std::make_shared<CAbortGroup>();
};

CAbortGroups& Groups()
{
    static CAbortGroups groups;
    return groups;
}

// Hands out a shared owner, so a connection keeps its group alive after an abort has replaced it
// here. Kinds other than NNTP share the mail group.
std::shared_ptr<CAbortGroup> CurrentGroup(int kind)
{
    CAbortGroups& groups = Groups();
    std::lock_guard<std::mutex> hold(groups.lock);
    return kind == CTCPConnection::NNTP ? groups.news : groups.mail;
}

// Cancelling and replacing happen under one lock: a connection gets either the group being
// cancelled or the fresh one, and none joins a group after its cancellation.
void AbortGroup(std::shared_ptr<CAbortGroup> CAbortGroups::*which)
{
    CAbortGroups& groups = Groups();
    std::lock_guard<std::mutex> hold(groups.lock);
    (groups.*which)->Abort();
    groups.*which = std::make_shared<CAbortGroup>();
}

} // namespace

void AbortMailConnections()
{
    // Set before the group is cancelled, so that a call woken by the cancellation already finds
    // the flag set.
    MailAbortRequested = true;
    AbortGroup(&CAbortGroups::mail);
}

void AbortNewsConnections()
{
    NewsAbortRequested = true;
    AbortGroup(&CAbortGroups::news);
}

bool WaitSecondsUnlessAborted(uint32_t milliseconds)
{
    // Whole seconds only: 2500 sleeps twice, and anything below 1000 returns true at once.
    for (uint32_t second = 0; second < milliseconds / 1000; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (MailAbortRequested) return false;
    }
    return true;
}

CTCPConnection::CTCPConnection(int kind) : m_kind(kind) {}

CTCPConnection::~CTCPConnection() { Close(); }

bool CTCPConnection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs)
{
    m_reply.clear();
    m_responseError.clear();
    m_host = host;
    m_port = port;
    m_tlsMissing = false;
    m_timeoutMs = timeoutMs;
    CLineSessionOptions options;
    options.timeoutMs = timeoutMs;
    options.tls = m_ssl;
    // Looked up at each Connect, so an object that connects again after an abort joins the fresh
    // group.
    options.abortGroup = CurrentGroup(m_kind);
    options.keepWaiting = [this] {
        // The user's word to wait one more period holds for the whole response too.
        const bool more = KeepWaiting();
        if (more) m_responseStart += std::chrono::milliseconds(m_timeoutMs);
        return more;
    };
    options.maxLineBytes = kMaxLineBytes;
    options.acceptedCertificate = m_acceptedCertificate;
    if (!m_session.Connect(host, port, options)) return false;
    // The greeting's deadline starts here, so time spent connecting is not charged to it.
    BeginResponse();
    return true;
}

// Also resets the size limit, so ExpectResponseBytes and LimitResponseBytes have to be called
// after the command is written, not before.
void CTCPConnection::BeginResponse()
{
    m_responseStart = std::chrono::steady_clock::now();
    m_responseExpected = m_responseReceived = 0;
    m_responseLimit = m_kind == NNTP ? 0 : kResponseBytes;
}

void CTCPConnection::ExpectResponseBytes(uint64_t bytes)
{
    m_responseExpected += bytes;
    // A limit of 0 means unlimited and must stay 0. Otherwise, expecting 10 MiB raises the 16 MiB
    // limit to 36 MiB.
    if (m_responseLimit) m_responseLimit += 2 * bytes;
}

bool CTCPConnection::ResponseInBounds()
{
    if (!m_responseError.empty()) return false;
    // The larger of the two, not the sum, so bytes that were announced and then arrive are not
    // credited twice. With a 60 s time-out and 1 MiB expected, 4 + 16 time-outs allow 1200 s;
    // below 64 KiB it is 240 s.
    const uint64_t basis = std::max(m_responseExpected, m_responseReceived);
    const uint64_t allowedMs = uint64_t(m_timeoutMs) * (kResponseTimeouts + basis / kResponseBytesPerTimeout);
    if (std::chrono::steady_clock::now() - m_responseStart <= std::chrono::milliseconds(allowedMs)) return true;
    // The rest of a response cut off here cannot be told from what follows it.
    std::string seconds = std::to_string(allowedMs / 1000);
    // Adds one decimal, cut off rather than rounded: 2500 ms gives "2.5".
    if (allowedMs % 1000) seconds += "." + std::to_string(allowedMs % 1000 / 100);
    m_responseError = "The server's answer did not end within " + seconds + " seconds";
    Close();
    return false;
}

bool CTCPConnection::CountResponseBytes(size_t bytes)
{
    m_responseReceived += bytes;
    if (m_responseLimit == 0 || m_responseReceived <= m_responseLimit) return true;
    m_responseError = "The server's answer is larger than " + std::to_string(m_responseLimit) + " bytes";
    Close();
    return false;
}

bool CTCPConnection::ReadLine(std::string& line)
{
    if (!ResponseInBounds()) {
        line.clear();
        return false;
    }
    // The 2 stands for the line end, which counts towards the limit though it is not in the line.
    return m_session.ReadLine(line) && CountResponseBytes(line.size() + 2);
}

size_t CTCPConnection::ReadBytes(char* buffer, size_t size)
{
    // Slice by slice, so that a literal dripped in is held to its deadline.
    constexpr size_t kSlice = 1000;
    size_t done = 0;
    while (done < size && ResponseInBounds()) {
        const size_t slice = std::min(kSlice, size - done);
        const size_t got = m_session.ReadBytes(buffer + done, slice);
        done += got;
        // A short slice means the stream ended or failed. Bytes already copied are still reported,
        // unlike in ReadAvailable, which returns 0 once the limit is passed.
        if (!CountResponseBytes(got) || got < slice) break;
    }
    return done;
}

size_t CTCPConnection::ReadAvailable(char* buffer, size_t size)
{
    if (!ResponseInBounds()) return 0;
    const size_t got = m_session.ReadAvailable(buffer, size);
    return CountResponseBytes(got) ? got : 0;
}

size_t CTCPConnection::ReadAvailableThrough(std::string& text, std::string_view delimiter, bool& found)
{
    found = false;
    if (!ResponseInBounds()) return 0;
    const size_t got = m_session.ReadAvailableThrough(text, delimiter, found);
    return CountResponseBytes(got) ? got : 0;
}

bool CTCPConnection::WriteString(std::string_view text)
{
    BeginResponse();
    return m_session.WriteLine(text.data(), text.size());
}

bool CTCPConnection::StartTls() { return m_session.StartTls(); }

bool CTCPConnection::SecureAsRequired()
{
    if (!RequiresTls() || IsSecure()) return true;
    // Lets AnswerSecurityFailure tell this case from an ordinary failed connect; MaySendSecret
    // sets only the reply text.
    m_tlsMissing = true;
    m_reply = kTlsMissingText;
    return false;
}

bool CTCPConnection::MaySendSecret()
{
    if (!RequiresTls() || IsSecure()) return true;
    m_reply = kTlsMissingText;
    return false;
}

bool CTCPConnection::ResumeForGoodbye(uint32_t timeoutMs) { return m_session.ResumeAfterAbort(timeoutMs); }

void CTCPConnection::Close() { m_session.Close(); }
