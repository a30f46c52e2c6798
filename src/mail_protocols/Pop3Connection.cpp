#include "mail_protocols/Pop3Connection.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "mail_protocols/InternetMessage.h"
#include <strings.h>

namespace {

// No CAPA list or multi-line answer runs longer than this many lines.
constexpr int kMaxListLines = 10000;
// RFC 1939 allows 70 characters; a little more is tolerated.
constexpr size_t kMaxUniqueIdBytes = 256;
// A message may come this much larger than twice its listed size.
constexpr uint64_t kRetrieveSlackBytes = 1 << 20;
// About the length of one line of a UIDL or LIST listing.
constexpr uint64_t kListingLineBytes = 80;

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "+OK a b": the two numbers, each within [0, INT_MAX].
bool ReadTwoNumbers(std::string_view reply, long long& first, long long& second)
{
    if (!IsPositivePop3Reply(reply)) return false;
    reply.remove_prefix(3);
    return TakeBoundedNumber(reply, 0, INT_MAX, first) && TakeBoundedNumber(reply, 0, INT_MAX, second);
}

// A unique id or a size: visible characters of US-ASCII only (RFC 1939's 0x21 to 0x7E).
bool IsListedValue(std::string_view value)
{
    return !value.empty() && value.size() <= kMaxUniqueIdBytes &&
           std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

} // namespace

bool IsPositivePop3Reply(std::string_view reply) { return reply.size() >= 3 && EqualsNoCase(reply.substr(0, 3), "+OK"); }

bool ReadPop3ListingLine(std::string_view line, int& number, std::string& value)
{
    if (!line.empty() && line.front() == '.') line.remove_prefix(1); // dot-stuffed
    long long read = 0;
    if (!TakeBoundedNumber(line, 1, INT_MAX, read) || line.empty() || (line.front() != ' ' && line.front() != '\t'))
        return false;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    const std::string_view found = line.substr(0, line.find_first_of(" \t\r\n"));
    if (!IsListedValue(found)) return false;
    number = int(read);
    value = std::string(found);
    return true;
}

bool ReadPop3UidReply(std::string_view reply, int asked, std::string& uid)
{
    if (!IsPositivePop3Reply(reply)) return false;
    reply.remove_prefix(3);
    long long number = 0;
    if (!TakeBoundedNumber(reply, 1, INT_MAX, number) || number != asked) return false;
    if (reply.empty() || (reply.front() != ' ' && reply.front() != '\t')) return false;
    while (!reply.empty() && (reply.front() == ' ' || reply.front() == '\t')) reply.remove_prefix(1);
    const std::string_view found = reply.substr(0, reply.find_first_of(" \t\r\n"));
    if (!IsListedValue(found)) return false;
    uid = std::string(found);
    return true;
}

bool CPOP3Connection::Command(const std::string& text)
{
    m_reply.clear();
    return WriteString(text) && ReadLine(m_reply) && IsPositivePop3Reply(m_reply);
}

bool CPOP3Connection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs)
{
    m_loggedIn = false;
    ForgetListings();
    if (!CPOP3ConnectionBase::Connect(host, port, timeoutMs)) return false;
    if (!ReadLine(m_reply) || !IsPositivePop3Reply(m_reply) || (!IsSecure() && !UpgradeByStls()) ||
        !SecureAsRequired()) {
        Close();
        return false;
    }
    return true;
}

// A plain connection asks for the server's capabilities; when it offers STLS the connection
// becomes TLS, verified, before a name or password is sent.
bool CPOP3Connection::UpgradeByStls()
{
    if (!Command("CAPA")) return IsConnected(); // a server without CAPA offers no STLS
    bool offered = false;
    std::string line;
    for (int count = 0;; ++count) {
        if (count == kMaxListLines || !ReadLine(line)) return false;
        if (line == ".") break;
        if (EqualsNoCase(line, "STLS")) offered = true;
    }
    if (!offered) return true;
    return Command("STLS") && StartTls();
}

bool CPOP3Connection::ReadStat()
{
    long long count = 0, size = 0;
    if (!Command("STAT") || !ReadTwoNumbers(m_reply, count, size)) return false;
    m_messageCount = int(count);
    m_totalSize = int(size);
    ForgetListings();
    return true;
}

void CPOP3Connection::ForgetListings()
{
    m_uids = {};
    m_sizes = {};
}

bool CPOP3Connection::ReadListing(const char* command, CListing& listing)
{
    listing.state = CListing::Refused;
    if (!Command(command)) return IsConnected();
    ExpectResponseBytes(uint64_t(m_messageCount) * kListingLineBytes);
    // One line a message and the end line; a longer answer is no POP3 listing.
    const long long limit = std::max<long long>(kMaxListLines, m_messageCount) + 1;
    std::string line;
    for (long long count = 0;; ++count) {
        if (count == limit) {
            m_reply = std::string("The server's ") + command + " listing does not end";
            Close();
            listing.values.clear();
            return false;
        }
        if (!ReadLine(line)) {
            listing.values.clear();
            return false;
        }
        if (line == ".") break;
        int number = 0;
        std::string value;
        if (ReadPop3ListingLine(line, number, value)) listing.values[number] = std::move(value);
    }
    listing.state = CListing::Read;
    return true;
}

bool CPOP3Connection::Login(const std::string& user, const std::string& password)
{
    CPOP3ConnectionBase::Login(user, password);
    // A line end inside either would send a command of its own.
    if ((user + password).find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        m_reply = "The user name or the password holds a line end or a NUL";
        return m_loggedIn = false;
    }
    if (!MaySendSecret()) return m_loggedIn = false;
    m_loggedIn = Command("USER " + user) && Command("PASS " + password) && ReadStat();
    return m_loggedIn;
}

// The server's list of mechanisms ("AUTH" answered by lines up to "."), the one chosen, then the
// exchange; plain-text mechanisms are never among those chosen.
bool CPOP3Connection::LoginSecure(const std::string& user, const std::string& password, const std::string& mechanism)
{
    CPOP3ConnectionBase::LoginSecure(user, password, mechanism);
    m_loggedIn = false;
    if (!MaySendSecret()) return false;
    std::vector<std::string> offered;
    const bool listed = Command("AUTH");
    if (listed) {
        std::string line;
        for (int count = 0;; ++count) {
            if (count == kMaxListLines || !ReadLine(line)) return false;
            if (line == ".") break;
            offered.push_back(line);
        }
    } else if (!IsConnected()) {
        return false;
    }
    const std::string chosen = ChooseSecureMechanism(offered, listed, mechanism);
    if (chosen.empty()) {
        m_reply = "The server offers no secure login this program can use";
        return false;
    }
    if (!WriteString("AUTH " + chosen)) return false;
    m_loggedIn = RunSecureExchange(chosen, "pop", user, password) && ReadLine(m_reply) &&
                 IsPositivePop3Reply(m_reply) && ReadStat();
    return m_loggedIn;
}

std::unique_ptr<CInternetMessage> CPOP3Connection::ReadMessage(bool headersOnly, int n)
{
    auto message = std::make_unique<CInternetMessage>();
    if (!message->ReadFrom(this, headersOnly, n)) {
        m_reply = message->GetErrorText();
        return nullptr;
    }
    return message;
}

std::unique_ptr<CInternetMessage> CPOP3Connection::Retrieve(int n)
{
    const int size = GetSize(n);
    if (size < 0 || !Command("RETR " + std::to_string(n))) return nullptr;
    // The listed size sets the response's deadline and bounds it (stuffing and line ends may
    // add to it, an endless response may not).
    ExpectResponseBytes(uint64_t(size));
    LimitResponseBytes(2 * uint64_t(size) + kRetrieveSlackBytes);
    return ReadMessage(false, n);
}

std::unique_ptr<CInternetMessage> CPOP3Connection::RetrieveTop(int n, unsigned lines)
{
    if (!Command("TOP " + std::to_string(n) + " " + std::to_string(lines))) return nullptr;
    return ReadMessage(true, n);
}

bool CPOP3Connection::GetUID(int n, std::string& key)
{
    if (m_uids.state == CListing::Untried && !ReadListing("UIDL", m_uids)) return false;
    if (auto found = m_uids.values.find(n); found != m_uids.values.end()) {
        key = MakeKey(found->second);
        return true;
    }
    if (!Command("UIDL " + std::to_string(n))) return CPOP3ConnectionBase::GetUID(n, key);
    std::string uid;
    if (!ReadPop3UidReply(m_reply, n, uid)) return false;
    key = MakeKey(uid);
    return true;
}

int CPOP3Connection::GetSize(int n)
{
    if (m_sizes.state == CListing::Untried && !ReadListing("LIST", m_sizes)) return -1;
    if (auto found = m_sizes.values.find(n); found != m_sizes.values.end()) {
        std::string_view text(found->second);
        long long size = 0;
        if (TakeBoundedNumber(text, 0, INT_MAX, size) && text.empty()) return int(size);
    }
    long long number = 0, size = 0;
    if (!Command("LIST " + std::to_string(n)) || !ReadTwoNumbers(m_reply, number, size)) return -1;
    return int(size);
}

bool CPOP3Connection::Delete(int n)
{
    if (!Command("DELE " + std::to_string(n))) return false;
    // A deleted message is not listed any more.
    m_uids.values.erase(n);
    m_sizes.values.erase(n);
    return true;
}

bool CPOP3Connection::Quit()
{
    PrepareGoodbye();
    const bool ok = Command("QUIT");
    m_loggedIn = false;
    ForgetListings();
    Close();
    return ok;
}
