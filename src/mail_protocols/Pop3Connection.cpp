#include "mail_protocols/Pop3Connection.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "foundation/UtilText.h"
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
    // A line lost while messages came ahead: every later command fails for that reason.
    if (!IsConnected() && !m_lost.empty()) {
        m_reply = m_lost;
        return false;
    }
    if (!WriteString(text)) return false;
    if (m_ahead.empty()) return ReadLine(m_reply) && IsPositivePop3Reply(m_reply);
    // The responses sent ahead come first.
    if (!DrainAhead()) return false;
    BeginResponse();
    return ReadStatusLine(m_reply) && IsPositivePop3Reply(m_reply);
}

bool CPOP3Connection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs)
{
    m_loggedIn = false;
    m_capaAsked = m_pipelining = false;
    m_lost.clear();
    DropAhead();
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
    // The bytes of a whole message count as they come.
    class CArrival final : public IMailProgress
    {
    public:
        CArrival(CPOP3Connection& owner, int n) : m_owner(owner), m_n(n) {}
        void AddBytes(size_t count) override { m_owner.CountArrived(m_n, count); }

    private:
        CPOP3Connection& m_owner;
        int m_n;
    } arrival(*this, n);
    auto message = std::make_unique<CInternetMessage>();
    if (!message->ReadFrom(this, headersOnly, n, &arrival)) {
        m_reply = message->GetErrorText();
        return nullptr;
    }
    return message;
}

std::unique_ptr<CInternetMessage> CPOP3Connection::Retrieve(int n)
{
    if (GoAheadTo(n)) {
        // The next planned messages go out before this one is awaited: the status line after it
        // ends it.
        (void)SendAhead(0);
        CAheadRetr* retr = AwaitAhead(n);
        if (!retr) return nullptr;
        const bool whole = retr->whole;
        std::string text = std::move(retr->text);
        m_reply = retr->reply;
        std::erase_if(m_ahead, [n](const CAheadRetr& one) { return one.number == n; });
        if (!whole) return nullptr;
        auto message = std::make_unique<CInternetMessage>();
        if (!message->TakeResponse(std::move(text), false)) {
            m_reply = message->GetErrorText();
            return nullptr;
        }
        return message;
    }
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
    if (GoAheadTo(n)) {
        (void)SendAhead(0);
        CAheadRetr* retr = AwaitAhead(n);
        if (!retr) return nullptr;
        m_reply = retr->reply;
        if (!retr->whole) return nullptr;
        // The header of the whole message, up to and with its empty line.
        const std::string& text = retr->text;
        const size_t end = text.starts_with("\r\n") ? 0 : text.find("\r\n\r\n");
        auto message = std::make_unique<CInternetMessage>();
        if (!message->TakeResponse(end == std::string::npos ? text : text.substr(0, end + (end ? 4 : 2)), true))
            return nullptr;
        return message;
    }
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
    m_planned.clear();
    for (CAheadRetr& retr : m_ahead) retr.wanted = false;
    const bool ok = Command("QUIT");
    m_loggedIn = false;
    ForgetListings();
    DropAhead();
    Close();
    return ok;
}

bool CPOP3Connection::AskPipelining()
{
    if (!Command("CAPA")) return false;
    bool offered = false;
    std::string line;
    for (int count = 0;; ++count) {
        if (count == kMaxListLines || !ReadLine(line)) return false;
        if (line == ".") break;
        if (EqualsNoCase(line.substr(0, line.find(' ')), "PIPELINING")) offered = true;
    }
    return offered;
}

void CPOP3Connection::PlanRetrieves(const std::vector<int>& numbers)
{
    m_planned.clear();
    // One message gains nothing.
    if (numbers.size() < 2 || !m_loggedIn || !IsConnected()) return;
    if (!m_capaAsked) {
        m_capaAsked = true;
        m_pipelining = AskPipelining();
    }
    if (!m_pipelining) return;
    for (const int n : numbers) {
        if (FindAhead(n) || std::find(m_planned.begin(), m_planned.end(), n) != m_planned.end()) continue;
        const int size = GetSize(n);
        if (size >= 0 && size <= kAheadBytes) m_planned.push_back(n);
    }
}

long long CPOP3Connection::AheadSize(int n)
{
    const int size = GetSize(n);
    return size >= 0 ? size : kAheadBytes;
}

bool CPOP3Connection::SendAhead(int through)
{
    // A window still more than half full waits: it is refilled by several commands a write.
    if (through == 0 && m_ahead.size() + kAheadRefill > kAheadMessages) return true;
    size_t count = m_ahead.size();
    long long bytes = 0;
    for (const CAheadRetr& retr : m_ahead) bytes += retr.size;
    std::string commands;
    while (!m_planned.empty()) {
        const int n = m_planned.front();
        const long long size = AheadSize(n);
        const bool room = count == 0 || (count < kAheadMessages && bytes + size <= kAheadBytes);
        if (!room && through == 0) break;
        if (n == through) through = 0;
        m_planned.pop_front();
        CAheadRetr retr;
        retr.number = n;
        retr.size = size;
        m_ahead.push_back(std::move(retr));
        if (!commands.empty()) commands += "\r\n";
        commands += "RETR " + std::to_string(n);
        ++count;
        bytes += size;
    }
    // The commands leave together.
    if (!commands.empty() && !WriteString(commands)) return LoseAhead(std::string());
    return true;
}

CPOP3Connection::CAheadRetr* CPOP3Connection::FindAhead(int n)
{
    for (CAheadRetr& retr : m_ahead)
        if (retr.number == n) return &retr;
    return nullptr;
}

bool CPOP3Connection::GoAheadTo(int n)
{
    if (!m_pipelining) return false;
    if (!FindAhead(n)) {
        const auto planned = std::find(m_planned.begin(), m_planned.end(), n);
        if (planned == m_planned.end()) return false;
        m_planned.erase(m_planned.begin(), planned);
        for (CAheadRetr& retr : m_ahead) retr.wanted = false;
        DropTaken();
        return SendAhead(n) && FindAhead(n);
    }
    // The caller went past the messages sent before n.
    for (CAheadRetr& retr : m_ahead) {
        if (retr.number == n) {
            retr.wanted = true;
            break;
        }
        retr.wanted = false;
    }
    DropTaken();
    return true;
}

void CPOP3Connection::DropTaken()
{
    std::erase_if(m_ahead, [](const CAheadRetr& retr) { return !retr.wanted && retr.state == CAheadRetr::Final; });
}

CPOP3Connection::CAheadRetr* CPOP3Connection::AwaitAhead(int n)
{
    for (;;) {
        CAheadRetr* retr = FindAhead(n);
        if (!retr) return nullptr;
        if (retr->state == CAheadRetr::Final) return retr;
        if (retr->state == CAheadRetr::Read && retr == &m_ahead.back()) {
            // Nothing follows it: the reply to a LIST of it ends it, as after a single RETR.
            std::string line;
            if (!WriteString("LIST " + std::to_string(n)) || !ReadStatusLine(line)) {
                (void)LoseAhead("The connection failed after the message was read.");
                return nullptr;
            }
            continue;
        }
        if (!ReadNextAhead()) {
            // The status line that ends it may have come before the stream was lost.
            CAheadRetr* kept = FindAhead(n);
            return kept && kept->state == CAheadRetr::Final ? kept : nullptr;
        }
    }
}

bool CPOP3Connection::DrainAhead()
{
    while (std::any_of(m_ahead.begin(), m_ahead.end(), [](const CAheadRetr& r) { return r.state == CAheadRetr::Sent; }))
        if (!ReadNextAhead()) return false;
    return true;
}

bool CPOP3Connection::ReadStatusLine(std::string& line)
{
    CAheadRetr* pending = nullptr;
    for (auto it = m_ahead.rbegin(); it != m_ahead.rend(); ++it) {
        if (it->state == CAheadRetr::Sent) continue;
        if (it->state == CAheadRetr::Read) pending = &*it;
        break;
    }
    for (;;) {
        if (!ReadLine(line)) return false;
        if (!pending || StartsWithNoCase(line, "+OK") || StartsWithNoCase(line, "-ERR")) break;
        // A line of the message read last: its server did not stuff a line of one ".".
        pending->continued = true;
        pending->text.append(line).append("\r\n");
    }
    if (pending) Finalize(*pending);
    return true;
}

void CPOP3Connection::Finalize(CAheadRetr& retr)
{
    retr.state = CAheadRetr::Final;
    retr.whole = true;
    std::string& text = retr.text;
    if (text == ".\r\n")
        text.clear();
    else if (text.ends_with("\r\n.\r\n"))
        text.resize(text.size() - 3);
}

bool CPOP3Connection::ReadNextAhead()
{
    const auto next = std::find_if(m_ahead.begin(), m_ahead.end(), [](const CAheadRetr& r) { return r.state == CAheadRetr::Sent; });
    if (next == m_ahead.end()) return true;
    CAheadRetr& retr = *next;
    if (!GoodbyeStep()) return LoseAhead(std::string());
    // Each response is held to its own deadline and size, as a single RETR is.
    BeginResponse();
    ExpectResponseBytes(uint64_t(retr.size));
    LimitResponseBytes(2 * uint64_t(retr.size) + kRetrieveSlackBytes);
    std::string line;
    if (!ReadStatusLine(line)) return LoseAhead(std::string());
    retr.reply = line;
    if (!IsPositivePop3Reply(line)) {
        if (!StartsWithNoCase(line, "-ERR"))
            return LoseAhead("The server's answer to RETR " + std::to_string(retr.number) + " is no POP3 reply: " + line);
        retr.state = CAheadRetr::Final;
        return true;
    }
    retr.text = "\r\n"; // so that an empty message ends like any other
    for (bool found = false; !found;) {
        const size_t got = ReadAvailableThrough(retr.text, "\r\n.\r\n", found);
        CountArrived(retr.number, got);
        if (AbortRequested()) return LoseAhead("The transfer was cancelled.");
        if (got == 0)
            return LoseAhead("The server stopped sending after " + std::to_string(retr.text.size() - 2) +
                             " bytes of the message, before its end line; the message was not received.");
    }
    retr.text.erase(0, 2);
    retr.state = CAheadRetr::Read;
    return true;
}

bool CPOP3Connection::LoseAhead(const std::string& reason)
{
    if (!reason.empty()) m_reply = reason;
    m_lost = GetFailure();
    if (IsConnected()) Close();
    // Messages that came whole stay to be taken; none of the others will come.
    m_planned.clear();
    std::erase_if(m_ahead, [](const CAheadRetr& retr) { return retr.state != CAheadRetr::Final; });
    return false;
}

void CPOP3Connection::DropAhead()
{
    m_ahead.clear();
    m_planned.clear();
}
