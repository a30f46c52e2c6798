#include "mail_protocols/IncomingConnection.h"

#include <charconv>

#include "mail_protocols/ImapConnection.h"
#include "mail_protocols/Pop3Connection.h"

namespace {
constexpr uint32_t kGoodbyeMs = 2000;
}

bool CPOP3ConnectionBase::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs)
{
    m_serverKey = host + ":" + std::to_string(port);
    m_messageCount = m_totalSize = 0;
    return CTCPConnection::Connect(host, port, timeoutMs);
}

bool CPOP3ConnectionBase::Login(const std::string& user, const std::string&)
{
    m_user = user;
    return true;
}

bool CPOP3ConnectionBase::LoginSecure(const std::string& user, const std::string&, const std::string&)
{
    m_user = user;
    return true;
}

bool CPOP3ConnectionBase::GetUID(int, std::string&) { return false; }

std::string CPOP3ConnectionBase::GetFailure() const
{
    if (!GetError().empty()) return GetError();
    return m_reply.empty() ? std::string("The server did not answer") : m_reply;
}

std::string CPOP3ConnectionBase::MakeKey(std::string_view uid) const
{
    std::string key(uid);
    key += "|";
    key += m_serverKey;
    key += "|";
    key += m_user;
    return key;
}

void CPOP3ConnectionBase::PrepareGoodbye()
{
    if (WasAborted() || MailAbortRequested) (void)ResumeForGoodbye(kGoodbyeMs);
}

std::unique_ptr<CPOP3ConnectionBase> CreateIncomingConnection(int protocol)
{
    switch (protocol) {
    case CTCPConnection::POP3: return std::make_unique<CPOP3Connection>();
    case CTCPConnection::IMAP: return std::make_unique<CIMAPConnection>();
    default: return nullptr;
    }
}

CDomainUser SplitDomainUser(const std::string& name)
{
    size_t split = name.find('\\');
    if (split == std::string::npos) split = name.find('/');
    if (split == std::string::npos) return {std::string(), name};
    return {name.substr(0, split), name.substr(split + 1)};
}

bool TakeBoundedNumber(std::string_view& text, long long low, long long high, long long& value)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    size_t end = at;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    while (end < text.size() && end - at < 20 && text[end] >= '0' && text[end] <= '9') ++end;
    long long number = 0;
    const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, number);
    if (error != std::errc() || stop == text.data() + at || number < low || number > high) return false;
    if (end < text.size() && text[end] >= '0' && text[end] <= '9') return false; // more digits than fit
    value = number;
    text.remove_prefix(end);
    return true;
}
