/*
 * Holds the protocol-neutral half of an incoming-mail session: state reset on connect, message
 * keys, the choice and run of a secure login, and a time-limited goodbye after an abort.
 * FillIncomingOps turns a connection into a table of steps, and a step that fails takes its text
 * from GetFailure at that moment. Connect must come before Login, and Login before GetUID, because
 * a key joins the message's id with the server recorded by the first and the user recorded by the
 * second.
 */
#include "mail_protocols/IncomingConnection.h"

#include <algorithm>
#include <charconv>

#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAuth.h"
#include "mail_protocols/MimeCodecs.h"

#include "mail_protocols/ImapConnection.h"
#include "mail_protocols/Pop3Connection.h"

namespace {
constexpr uint32_t kGoodbyeMs = 2000;
}

bool CPOP3ConnectionBase::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs)
{
    // Set before the attempt, so the server key is right even when connecting fails. A second
    // Connect on the same object must not inherit the old counts, nor an old goodbye deadline,
    // which would make GoodbyeStep close the new session.
    m_serverKey = host + ":" + std::to_string(port);
    m_messageCount = m_totalSize = 0;
    m_goodbyeUntil = {};
    return CTCPConnection::Connect(host, port, timeoutMs);
}

bool CPOP3ConnectionBase::Login(const std::string& user, const std::string&)
{
    // Records the user for MakeKey and exchanges nothing with the server.
    m_user = user;
    return true;
}

bool CPOP3ConnectionBase::LoginSecure(const std::string& user, const std::string&, const std::string&)
{
    m_user = user;
    return true;
}

// Without a server id the key comes from the message: its X-UIDL, else its Message-Id.
bool CPOP3ConnectionBase::GetUID(int n, std::string& key)
{
    // Zero body lines are enough, since only two headers are looked at.
    const std::unique_ptr<CInternetMessage> top = RetrieveTop(n, 0);
    if (!top) return false;
    std::string id;
    for (const char* name : {"X-UIDL", "Message-Id"})
        if (id = top->GetHeader(name); !id.empty()) break;
    if (id.empty()) {
        // No exchange failed here, so the reason goes into m_reply, where GetFailure finds it when
        // the connection reports no error of its own.
        m_reply = "The server gave message " + std::to_string(n) +
                  " no unique id, and the message has no X-UIDL or Message-Id header";
        return false;
    }
    key = MakeKey(id);
    return true;
}

std::string CPOP3ConnectionBase::ChooseSecureMechanism(const std::vector<std::string>& offered, bool offerKnown,
                                                       const std::string& wanted)
{
    // Names are compared exactly, case included. With NTLM wanted and only CRAM-MD5 offered, the
    // result is CRAM-MD5. With nothing offered and offerKnown false, it is the wanted name, or
    // empty when the security library lacks it.
    const bool wantedOffered = std::find(offered.begin(), offered.end(), wanted) != offered.end();
    if ((!offerKnown || wantedOffered) && IsSecurityPackageAvailable(wanted)) return wanted;
    for (const std::string& name : offered)
        if (IsSecurityPackageAvailable(name)) return name;
    if (std::find(offered.begin(), offered.end(), kCramMd5) != offered.end()) return kCramMd5;
    return std::string();
}

bool CPOP3ConnectionBase::RunSecureExchange(const std::string& mechanism, const char* service,
                                            const std::string& accountUser, const std::string& password)
{
    // A server token: a line "+ base64"; what was read stays in the reply line.
    auto readToken = [this](std::string& token) {
        // A line without "+" stays in m_reply, so a refusal by the server can become the text of
        // GetFailure.
        if (!ReadLine(m_reply) || m_reply.empty() || m_reply[0] != '+') return false;
        std::string_view text(m_reply);
        // "+ abc" leaves "abc" and a bare "+" leaves empty text; the size test keeps text[1]
        // within the line.
        text.remove_prefix(text.size() > 1 && text[1] == ' ' ? 2 : 1);
        token = DecodeBase64(text);
        return true;
    };
    if (mechanism == kCramMd5) {
        std::string challenge;
        return readToken(challenge) && WriteString(EncodeAuthLine(CramMd5Answer(challenge, accountUser, password)));
    }
    std::string goAhead;
    // The go-ahead is read and dropped before the client starts; left unread, it would be taken
    // for the server's first token.
    if (!readToken(goAhead)) return false;
    std::string domain, user;
    SplitDomainUser(accountUser, domain, user);
    CSspiClient client(
        mechanism,
        [](CTCPConnection* connection, const unsigned char* bytes, size_t length) {
            return connection->WriteString(EncodeAuthLine(std::string_view(reinterpret_cast<const char*>(bytes), length)));
        },
        [readToken](CTCPConnection*, unsigned char* buffer, size_t capacity, size_t* received) {
            std::string token;
            if (!readToken(token)) return false;
            *received = std::min(capacity, token.size());
            std::copy_n(token.data(), *received, buffer);
            return true;
        });
    client.SetServer(service, GetHost());
    return client.Authenticate(this, domain, user, password);
}

std::string CPOP3ConnectionBase::GetFailure() const
{
    if (!GetError().empty()) return GetError();
    return m_reply.empty() ? std::string("The server did not answer") : m_reply;
}

std::string CPOP3ConnectionBase::MakeKey(std::string_view uid) const
{
    // Id 7 on host h, port 110, for user u gives "7|h:110|u", so equal ids on two servers or
    // accounts stay apart.
    std::string key(uid);
    key += "|";
    key += m_serverKey;
    key += "|";
    key += m_user;
    return key;
}

void CPOP3ConnectionBase::PrepareGoodbye()
{
    m_goodbyeUntil = {};
    // Without an abort the deadline stays unset, which GoodbyeStep reads as no extra limit.
    if (!WasAborted() && !MailAbortRequested) return;
    m_goodbyeUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGoodbyeMs);
    (void)ResumeForGoodbye(kGoodbyeMs);
}

bool CPOP3ConnectionBase::GoodbyeStep()
{
    if (m_goodbyeUntil == std::chrono::steady_clock::time_point{}) return true;
    // All goodbye commands share one deadline: if the first used 1500 ms, the next gets 500 ms.
    // Less than a whole millisecond rounds down to 0 and closes the connection.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_goodbyeUntil - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        Close();
        return false;
    }
    return ResumeForGoodbye(uint32_t(left.count()));
}

std::unique_ptr<CPOP3ConnectionBase> CreateIncomingConnection(int protocol)
{
    switch (protocol) {
    case CTCPConnection::POP3: return std::make_unique<CPOP3Connection>();
    case CTCPConnection::IMAP: return std::make_unique<CIMAPConnection>();
    default: return nullptr;
    }
}

bool TakeBoundedNumber(std::string_view& text, long long low, long long high, long long& value)
{
    // Both text and value change only on success, so a caller can try something else after a
    // false. With bounds 0 to 100, " 42 7" gives 42 and leaves " 7", while "420" is refused.
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    size_t end = at;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    while (end < text.size() && end - at < 20 && text[end] >= '0' && text[end] <= '9') ++end;
    long long number = 0;
    const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, number);
    if (error != std::errc() || stop == text.data() + at || number < low || number > high) return false;
    // Matters for a long run of leading zeros, which parses within range although digits remain.
    if (end < text.size() && text[end] >= '0' && text[end] <= '9') return false; // more digits than fit
    value = number;
    text.remove_prefix(end);
    return true;
}

void FillIncomingOps(CPOP3ConnectionBase& connection, CIncomingMailOps& ops)
{
    CPOP3ConnectionBase* c = &connection;
    // Reads the reason when called, so it must run right after the failed step, before another
    // command replaces the reply.
    auto failure = [c] { return CProtocolReply::Failure(c->GetFailure()); };
    ops.connect = [c, failure](const CIncomingEndpoint& endpoint) {
        // SSL is chosen before connecting, because Connect opens the line with it.
        c->SetSSL(endpoint.ssl);
        if (!c->Connect(endpoint.host, endpoint.port, endpoint.timeoutMs)) return failure();
        return CProtocolReply::Success(0, c->GetReply());
    };
    ops.login = [c, failure](const CIncomingEndpoint& endpoint) {
        const bool in = endpoint.secureLogin ? c->LoginSecure(endpoint.user, endpoint.password, endpoint.mechanism)
                                             : c->Login(endpoint.user, endpoint.password);
        return in ? CProtocolReply::Success(0, c->GetReply()) : failure();
    };
    ops.done = [c, failure] { return c->Quit() ? CProtocolReply::Success(0, c->GetReply()) : failure(); };
    ops.disconnect = [c] { c->Close(); };
    ops.list = [c](int& count, int& totalSize) {
        count = c->GetMessageCount();
        totalSize = c->GetTotalSize();
        return CProtocolReply::Success();
    };
    ops.key = [c, failure](int n, std::string& key) { return c->GetUID(n, key) ? CProtocolReply::Success() : failure(); };
    ops.size = [c, failure](int n, int& size) {
        // A negative size means unknown and is reported as a failure; 0 is a valid size.
        size = c->GetSize(n);
        return size >= 0 ? CProtocolReply::Success() : failure();
    };
    ops.retrieve = [c, failure](int n, bool headersOnly, std::unique_ptr<CInternetMessage>& message) {
        message = headersOnly ? c->RetrieveTop(n, 0) : c->Retrieve(n);
        return message ? CProtocolReply::Success() : failure();
    };
    ops.remove = [c, failure](int n) { return c->Delete(n) ? CProtocolReply::Success() : failure(); };
}
