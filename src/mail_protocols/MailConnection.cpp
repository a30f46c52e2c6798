#include "mail_protocols/MailConnection.h"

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

std::shared_ptr<CAbortGroup> CurrentGroup(int kind)
{
    CAbortGroups& groups = Groups();
    std::lock_guard<std::mutex> hold(groups.lock);
    return kind == CTCPConnection::NNTP ? groups.news : groups.mail;
}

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
    m_host = host;
    m_port = port;
    m_tlsMissing = false;
    CLineSessionOptions options;
    options.timeoutMs = timeoutMs;
    options.tls = m_ssl;
    options.abortGroup = CurrentGroup(m_kind);
    options.keepWaiting = [this] { return KeepWaiting(); };
    options.maxLineBytes = kMaxLineBytes;
    options.acceptedCertificate = m_acceptedCertificate;
    return m_session.Connect(host, port, options);
}

bool CTCPConnection::ReadLine(std::string& line) { return m_session.ReadLine(line); }

size_t CTCPConnection::ReadBytes(char* buffer, size_t size) { return m_session.ReadBytes(buffer, size); }

size_t CTCPConnection::ReadAvailable(char* buffer, size_t size) { return m_session.ReadAvailable(buffer, size); }

bool CTCPConnection::WriteString(std::string_view text) { return m_session.WriteLine(text.data(), text.size()); }

bool CTCPConnection::StartTls() { return m_session.StartTls(); }

bool CTCPConnection::SecureAsRequired()
{
    if (!RequiresTls() || IsSecure()) return true;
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
