#include "mail_protocols/ImapConnection.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>
#include <strings.h>

#include "mail_protocols/InternetMessage.h"

namespace {

constexpr size_t kMaxUidBytes = 20;        // a UID is a 32-bit number
constexpr size_t kMaxUidValidityBytes = 20;

bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// "number blanks WORD": the word behind a message number.
bool NumberThenWord(std::string_view text, std::string_view word)
{
    size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == 0 || at == text.size() || text[at] != ' ') return false;
    while (at < text.size() && text[at] == ' ') ++at;
    return StartsNoCase(text.substr(at), word);
}

// The code of line as the completion of the command tagged tag: OK, NO, BAD or other; -1 when
// the line is not that completion.
int CompletionCode(std::string_view line, std::string_view tag)
{
    if (line.size() <= tag.size() || !StartsNoCase(line, tag) || line[tag.size()] != ' ') return -1;
    const int code = ClassifyIMAPResponse(line.substr(tag.size() + 1));
    return code == IMAP_OK || code == IMAP_NO || code == IMAP_BAD ? code : IMAP_OTHER;
}

// The header of a whole message: its lines up to and with the first empty one.
std::string_view HeaderOf(std::string_view text)
{
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') return text.substr(0, at + 1);
        if (text.compare(at, 2, "\r\n") == 0) return text.substr(0, at + 2);
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return text;
}

} // namespace

int ClassifyIMAPResponse(std::string_view text)
{
    if (StartsNoCase(text, "OK")) {
        const size_t bracket = text.find('[');
        if (bracket != std::string_view::npos && StartsNoCase(text.substr(bracket + 1), "UIDVALIDITY"))
            return IMAP_OK_UIDVALIDITY;
        return IMAP_OK;
    }
    static const struct
    {
        const char* word;
        int code;
    } words[] = {{"NO", IMAP_NO}, {"BAD", IMAP_BAD}, {"BYE", IMAP_BYE}, {"PREAUTH", IMAP_PREAUTH},
                 {"CAPABILITY", IMAP_CAPABILITY}};
    for (const auto& entry : words)
        if (StartsNoCase(text, entry.word)) return entry.code;
    static const struct
    {
        const char* word;
        int code;
    } counted[] = {{"EXISTS", IMAP_EXISTS}, {"RECENT", IMAP_RECENT}, {"FETCH", IMAP_FETCH}};
    for (const auto& entry : counted)
        if (NumberThenWord(text, entry.word)) return entry.code;
    return IMAP_OTHER;
}

std::string MakeIMAPTag(uint32_t counter)
{
    char tag[16];
    if (counter < 0x1A000)
        snprintf(tag, sizeof tag, "%c%03X", char(65 + counter / 4096), counter % 4096);
    else
        snprintf(tag, sizeof tag, "%c%04X", char(64 + counter / 65536), counter & 0xFFFF);
    return tag;
}

CIMAPConnection::ResponseCode CIMAPConnection::ReadResponse(const std::string& tag, bool byeAllowed)
{
    ResponseCode result;
    if (!ReadLine(m_reply)) return result;
    if (m_reply.compare(0, 2, "* ") == 0) {
        result.kind = Response::Untagged;
        result.code = ClassifyIMAPResponse(std::string_view(m_reply).substr(2));
        if (result.code == IMAP_BYE && !byeAllowed) Close();
        return result;
    }
    if (tag.empty()) return result;
    if (const int code = CompletionCode(m_reply, tag); code >= 0) {
        result.kind = Response::Tagged;
        result.code = code;
    }
    return result;
}

bool CIMAPConnection::SendTagged(const std::string& command)
{
    m_tag = MakeIMAPTag(m_tagCounter++);
    return WriteString(m_tag + " " + command);
}

bool CIMAPConnection::ReplyLoop(bool (CIMAPConnection::*untagged)(int code), bool byeAllowed)
{
    for (;;) {
        // Responses of fetches ahead may come first; after an abort they share the 2 s.
        if (!m_ahead.empty() && !GoodbyeStep()) return false;
        const ResponseCode response = ReadResponse(m_tag, byeAllowed);
        if (response.kind == Response::Tagged) return response.code == IMAP_OK;
        if (!OnOtherResponse(response, untagged)) return false;
    }
}

bool CIMAPConnection::OnOtherResponse(const ResponseCode& response, bool (CIMAPConnection::*untagged)(int code))
{
    if (response.kind == Response::Untagged) {
        if (response.code == IMAP_BAD) return LoseAhead();
        if (!IsConnected()) return false; // a BYE ended the conversation
        // The messages of fetches ahead come before the responses of any later command.
        if (response.code == IMAP_FETCH && !m_ahead.empty()) return ParseFetch(m_reply) || LoseAhead();
        return !untagged || (this->*untagged)(response.code) || LoseAhead();
    }
    // A line of neither kind: the completion of a fetch ahead, else the end of the conversation.
    if (m_ahead.empty() || !IsConnected()) return false;
    return TakeAheadCompletion() || LoseAhead();
}

bool CIMAPConnection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs)
{
    m_loggedIn = m_selected = m_imap4 = false;
    m_capabilities.clear();
    m_messages.clear();
    m_uidValidity.clear();
    DropAhead();
    if (!CPOP3ConnectionBase::Connect(host, port, timeoutMs)) return false;
    const ResponseCode greeting = ReadResponse(std::string(), false);
    if (greeting.kind != Response::Untagged || (greeting.code != IMAP_OK && greeting.code != IMAP_PREAUTH)) {
        Close();
        return false;
    }
    m_loggedIn = greeting.code == IMAP_PREAUTH;
    (void)Capability();
    // A server that logged the user in already takes no STARTTLS (RFC 3501).
    if ((!IsSecure() && !m_loggedIn && !UpgradeByStartTls()) || !SecureAsRequired()) {
        Close();
        return false;
    }
    return true;
}

bool CIMAPConnection::OnCapabilityResponse(int code)
{
    if (code == IMAP_CAPABILITY) {
        m_capabilities = m_reply.size() > 13 ? m_reply.substr(13) : std::string();
        m_imap4 = m_capabilities.compare(0, 5, "IMAP4") == 0;
    }
    return true;
}

bool CIMAPConnection::Capability()
{
    m_capabilities.clear();
    m_imap4 = false;
    return SendTagged("CAPABILITY") && ReplyLoop(&CIMAPConnection::OnCapabilityResponse);
}

bool CIMAPConnection::HasCapability(std::string_view name) const
{
    const std::string words = " " + m_capabilities + " ";
    for (size_t at = 0; (at = words.find(' ', at)) != std::string::npos; ++at) {
        const std::string_view rest = std::string_view(words).substr(at + 1);
        if (rest.size() > name.size() && rest[name.size()] == ' ' && StartsNoCase(rest, name)) return true;
    }
    return false;
}

bool CIMAPConnection::UpgradeByStartTls()
{
    if (!HasCapability("STARTTLS")) return true;
    if (!SendTagged("STARTTLS") || !ReplyLoop() || !StartTls()) return false;
    // What the server offered before the upgrade is not to be trusted (RFC 3501).
    return Capability();
}

bool CIMAPConnection::Continuation()
{
    return ReadLine(m_reply) && !m_reply.empty() && m_reply[0] == '+';
}

bool CIMAPConnection::Login(const std::string& user, const std::string& password)
{
    if (!m_loggedIn) {
        CPOP3ConnectionBase::Login(user, password);
        if (!MaySendSecret()) return false;
        // The server refuses LOGIN on this line (RFC 3501): the password must not go out on it.
        if (HasCapability("LOGINDISABLED")) {
            m_reply = "The server accepts no password on this connection (LOGINDISABLED): no password was sent. "
                      "Turn on the secure connection or the secure password authentication of the account.";
            return false;
        }
        if (!SendTagged("LOGIN {" + std::to_string(user.size()) + "}") || !Continuation() ||
            !WriteString(user + " {" + std::to_string(password.size()) + "}") || !Continuation() ||
            !WriteString(password) || !ReplyLoop())
            return false;
    }
    m_loggedIn = true;
    return Select("INBOX");
}

bool CIMAPConnection::LoginSecure(const std::string& user, const std::string& password, const std::string& mechanism)
{
    if (!m_loggedIn) {
        if (!m_imap4) {
            m_reply = "The server is no IMAP4 server";
            return false;
        }
        CPOP3ConnectionBase::LoginSecure(user, password, mechanism);
        if (!MaySendSecret()) return false;
        std::vector<std::string> offered;
        size_t at = 0;
        while (at < m_capabilities.size()) {
            const size_t end = std::min(m_capabilities.find(' ', at), m_capabilities.size());
            const std::string_view word = std::string_view(m_capabilities).substr(at, end - at);
            if (StartsNoCase(word, "AUTH=")) offered.emplace_back(word.substr(5));
            at = end + 1;
        }
        const std::string chosen = ChooseSecureMechanism(offered, true, mechanism);
        if (chosen.empty()) {
            m_reply = "The server offers no secure login this program can use";
            return false;
        }
        if (!SendTagged("AUTHENTICATE " + chosen) || !RunSecureExchange(chosen, "imap", user, password) ||
            !ReplyLoop())
            return false;
    }
    m_loggedIn = true;
    return Select("INBOX");
}

bool CIMAPConnection::OnSelectResponse(int code)
{
    if (code == IMAP_EXISTS) {
        std::string_view rest = std::string_view(m_reply).substr(2);
        long long count = 0;
        if (!TakeBoundedNumber(rest, 0, kMaxMessages, count)) return false;
        m_existsCount = int(count);
    } else if (code == IMAP_OK_UIDVALIDITY) {
        const size_t begin = m_reply.find("[");
        size_t at = m_reply.find(' ', begin);
        const size_t end = m_reply.find(']', begin);
        if (at == std::string::npos || end == std::string::npos || end < at) return false;
        while (at < end && m_reply[at] == ' ') ++at;
        if (end - at > kMaxUidValidityBytes) return false;
        m_uidValidity = m_reply.substr(at, end - at);
    }
    return true;
}

bool CIMAPConnection::Select(const std::string& mailbox)
{
    if (m_selected) (void)CloseMailbox();
    DropAhead();
    m_existsCount = 0;
    m_selected = SendTagged("SELECT " + mailbox) && ReplyLoop(&CIMAPConnection::OnSelectResponse);
    m_messageCount = m_selected ? m_existsCount : 0;
    m_totalSize = 0;
    if (!m_selected || m_messageCount == 0) return m_selected;
    m_messages.clear();
    const bool sent = SendTagged(m_imap4 ? "FETCH 1:* (FLAGS RFC822.SIZE UID)" : "FETCH 1:* (FLAGS RFC822.SIZE)");
    // A line a message may come; the count the server claimed moves no deadline.
    if (sent) LimitResponseBytes(kResponseBytes + uint64_t(m_messageCount) * kFetchLineBytes);
    const bool fetched = sent && ReplyLoop(&CIMAPConnection::OnFetchResponse);
    if (!fetched) {
        m_messages.clear();
        m_selected = false;
        return false;
    }
    long long total = 0;
    for (const auto& [n, message] : m_messages) total += message.size > 0 ? message.size : 0;
    m_totalSize = int(std::min<long long>(total, INT_MAX));
    return true;
}

bool CIMAPConnection::OnFetchResponse(int code) { return code != IMAP_FETCH || ParseFetch(m_reply); }

CIMAPMessageData* CIMAPConnection::Record(int n)
{
    if (n < 1 || n > m_messageCount || !m_selected) return nullptr;
    return &m_messages[n];
}

const CIMAPMessageData* CIMAPConnection::GetMessageData(int n) const
{
    // A message the server has said nothing of yet: size unknown, no UID.
    static const CIMAPMessageData unknown;
    if (n < 1 || n > m_messageCount || !m_selected) return nullptr;
    const auto found = m_messages.find(n);
    return found == m_messages.end() ? &unknown : &found->second;
}

// "{n}" at the end of the line: n bytes follow, 0 up to the cap; then the rest of the response.
bool CIMAPConnection::ReadLiteral(std::string_view& rest, std::string& into, int countFor)
{
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    long long size = -1;
    if (rest.empty() || rest.front() != '{') return false;
    rest.remove_prefix(1);
    if (!TakeBoundedNumber(rest, 0, kMaxLiteralBytes, size) || rest != "}") {
        // The bytes it would send cannot be told from the responses behind them.
        Close();
        m_literalFailed = true;
        m_reply = "The server announced a literal outside 0 to " + std::to_string(kMaxLiteralBytes) + " bytes";
        return false;
    }
    // The announced size sets the deadline; the bytes are kept as they arrive, not before.
    ExpectResponseBytes(uint64_t(size));
    constexpr size_t kChunk = 64 << 10;
    into.clear();
    while (into.size() < size_t(size)) {
        const size_t at = into.size();
        const size_t want = std::min(kChunk, size_t(size) - at);
        into.resize(at + want);
        const size_t got = ReadBytes(into.data() + at, want);
        if (countFor > 0) CountArrived(countFor, got);
        if (got < want) {
            into = std::string();
            m_literalFailed = true;
            m_reply = "The server sent " + std::to_string(at + got) + " of the " + std::to_string(size) +
                      " bytes it announced for the message";
            Close();
            return false;
        }
    }
    if (!ReadLine(m_reply)) {
        m_literalFailed = true;
        return false;
    }
    return true;
}

bool CIMAPConnection::ParseFetch(const std::string& line)
{
    m_literalFailed = false;
    if (ParseFetchLine(line)) return true;
    // A literal that failed said why; a line that cannot be read is named as such.
    if (!m_literalFailed) {
        constexpr size_t kShown = 200;
        const std::string shown = line.size() > kShown ? line.substr(0, kShown) + "..." : line;
        m_reply = "The server's FETCH response cannot be read: " + shown;
    }
    return false;
}

bool CIMAPConnection::ParseFetchLine(const std::string& line)
{
    std::string_view rest = std::string_view(line).substr(2);
    long long n = 0;
    if (!TakeBoundedNumber(rest, 1, m_messageCount, n)) return false;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    rest.remove_prefix(std::min(rest.size(), size_t(5))); // FETCH
    CIMAPMessageData* found = Record(int(n));
    if (!found) return false;
    CIMAPMessageData& record = *found;
    std::string current; // the line being walked, once a literal replaced the first
    int depth = 0;
    while (!rest.empty()) {
        const char c = rest.front();
        if (depth <= 1 && c != ' ' && c != '(' && c != ')') {
            if (StartsNoCase(rest, "FLAGS ")) {
                const size_t close = rest.find(')');
                if (close == std::string_view::npos) return false;
                rest.remove_prefix(close + 1);
                continue;
            }
            if (StartsNoCase(rest, "RFC822.SIZE ")) {
                rest.remove_prefix(12);
                long long size = 0;
                if (!TakeBoundedNumber(rest, 0, INT_MAX, size)) return false;
                record.size = int(size);
                continue;
            }
            if (StartsNoCase(rest, "UID ")) {
                rest.remove_prefix(4);
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                const size_t end = std::min(rest.find_first_of(" )"), rest.size());
                if (end == 0 || end > kMaxUidBytes) return false;
                record.uid = std::string(rest.substr(0, end));
                rest.remove_prefix(end);
                continue;
            }
            const bool header = StartsNoCase(rest, "RFC822.HEADER ");
            if (header || StartsNoCase(rest, "RFC822 ")) {
                rest.remove_prefix(header ? 14 : 7);
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                // NIL: the server has no text for the message (another session removed it).
                if (StartsNoCase(rest, "NIL") && (rest.size() == 3 || rest[3] == ' ' || rest[3] == ')')) {
                    rest.remove_prefix(3);
                    if (header) record.header.clear();
                    continue;
                }
                std::string literal;
                if (!ReadLiteral(rest, literal, header ? 0 : int(n))) return false;
                if (header) {
                    record.header = std::move(literal);
                } else {
                    record.body = std::move(literal);
                    record.hasBody = true;
                }
                current = m_reply;
                rest = current;
                continue;
            }
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        rest.remove_prefix(1);
    }
    return true;
}

bool CIMAPConnection::FetchItem(int n, const char* item)
{
    if (!Record(n)) return false;
    return SendTagged("FETCH " + std::to_string(n) + " (" + item + ")") && ReplyLoop(&CIMAPConnection::OnFetchResponse);
}

void CIMAPConnection::PlanRetrieves(const std::vector<int>& numbers)
{
    m_planned.clear();
    std::set<int> planned;
    for (const CAheadFetch& fetch : m_ahead)
        for (const int n : fetch.numbers) planned.insert(n);
    for (const int n : numbers)
        if (GetMessageData(n) && planned.insert(n).second) m_planned.push_back(n);
}

namespace {
// The numbers as an IMAP sequence set, runs as ranges.
std::string SequenceSet(const std::vector<int>& numbers)
{
    std::string set;
    for (size_t i = 0; i < numbers.size();) {
        size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        if (!set.empty()) set += ',';
        set += std::to_string(numbers[i]);
        if (last > i) set += ':' + std::to_string(numbers[last]);
        i = last + 1;
    }
    return set;
}
} // namespace

long long CIMAPConnection::AheadSize(int n) const
{
    // A message of unknown size goes alone.
    const CIMAPMessageData* record = GetMessageData(n);
    return record && record->size >= 0 ? record->size : kAheadBytes;
}

bool CIMAPConnection::SendAhead(int through)
{
    size_t count = 0;
    long long bytes = 0;
    for (const CAheadFetch& fetch : m_ahead)
        for (const int n : fetch.numbers) {
            ++count;
            bytes += AheadSize(n);
        }
    // A new command once half the window is free, so that each one carries several messages.
    if (through == 0 && (count > kAheadMessages / 2 || bytes > kAheadBytes / 2)) return true;
    CAheadFetch fetch;
    while (!m_planned.empty()) {
        const int n = m_planned.front();
        const long long size = AheadSize(n);
        const bool room = count == 0 || (count < kAheadMessages && bytes + size <= kAheadBytes);
        if (!room && through == 0) break;
        if (n == through) through = 0;
        m_planned.pop_front();
        fetch.numbers.push_back(n);
        fetch.wanted.push_back(true);
        ++count;
        bytes += size;
    }
    if (fetch.numbers.empty()) return true;
    // A failed send leaves a connection whose every later read fails.
    const bool sent = SendTagged("FETCH " + SequenceSet(fetch.numbers) + " (RFC822)");
    fetch.tag = m_tag;
    m_ahead.push_back(std::move(fetch));
    return sent;
}

bool CIMAPConnection::FindAhead(int n, size_t& command, size_t& at) const
{
    for (command = 0; command < m_ahead.size(); ++command) {
        const std::vector<int>& numbers = m_ahead[command].numbers;
        at = size_t(std::find(numbers.begin(), numbers.end(), n) - numbers.begin());
        if (at < numbers.size()) return true;
    }
    return false;
}

bool CIMAPConnection::GoAheadTo(int n)
{
    size_t command = 0, at = 0;
    const bool sent = FindAhead(n, command, at);
    if (!sent) {
        const auto planned = std::find(m_planned.begin(), m_planned.end(), n);
        if (planned == m_planned.end()) return false;
        m_planned.erase(m_planned.begin(), planned);
        command = m_ahead.size();
    }
    // The caller went past the messages sent before n.
    for (size_t c = 0; c < m_ahead.size() && c <= command; ++c) {
        std::vector<bool>& wanted = m_ahead[c].wanted;
        const size_t past = c < command ? wanted.size() : at;
        for (size_t i = 0; i < past; ++i) wanted[i] = false;
    }
    PurgeAhead();
    if (!sent) (void)SendAhead(n);
    return FindAhead(n, command, at);
}

void CIMAPConnection::PurgeAhead()
{
    for (size_t c = 0; c < m_ahead.size();) {
        CAheadFetch& fetch = m_ahead[c];
        for (size_t i = 0; i < fetch.numbers.size();) {
            const CIMAPMessageData* record = Record(fetch.numbers[i]);
            if (fetch.wanted[i] || !(fetch.done || record->hasBody)) {
                ++i;
                continue;
            }
            ForgetBody(fetch.numbers[i]);
            fetch.numbers.erase(fetch.numbers.begin() + long(i));
            fetch.wanted.erase(fetch.wanted.begin() + long(i));
        }
        if (fetch.done && fetch.numbers.empty())
            m_ahead.erase(m_ahead.begin() + long(c));
        else
            ++c;
    }
}

void CIMAPConnection::ForgetBody(int n)
{
    if (CIMAPMessageData* record = Record(n)) {
        record->body = std::string();
        record->hasBody = false;
    }
}

bool CIMAPConnection::AwaitAhead(int n)
{
    // The wait for the message is held to a deadline from now, not from when it was asked for.
    BeginResponse();
    for (;;) {
        size_t command = 0, at = 0;
        if (!FindAhead(n, command, at)) return false;
        if (Record(n)->hasBody || m_ahead[command].done) return true;
        if (!GoodbyeStep()) return false;
        if (!OnOtherResponse(ReadResponse(std::string(), false), nullptr)) return false;
    }
}

bool CIMAPConnection::TakeAheadCompletion()
{
    for (CAheadFetch& fetch : m_ahead) {
        if (fetch.done) continue;
        const int code = CompletionCode(m_reply, fetch.tag);
        if (code < 0) continue;
        fetch.done = true;
        fetch.completion = m_reply;
        PurgeAhead();
        return true;
    }
    return false;
}

bool CIMAPConnection::LoseAhead()
{
    if (!m_ahead.empty()) {
        // Where the responses behind this one begin cannot be told.
        if (IsConnected()) Close();
        DropAhead();
    }
    return false;
}

void CIMAPConnection::DropAhead()
{
    for (const CAheadFetch& fetch : m_ahead)
        for (const int n : fetch.numbers) ForgetBody(n);
    m_ahead.clear();
    m_planned.clear();
}

bool CIMAPConnection::AheadText(int n, bool take, std::string& text)
{
    if (!AwaitAhead(n)) return false;
    size_t command = 0, at = 0;
    (void)FindAhead(n, command, at);
    CAheadFetch& fetch = m_ahead[command];
    CIMAPMessageData& record = *Record(n);
    // A message that came whole is good, whatever the completion of its command says.
    const bool ok = record.hasBody;
    if (!ok) m_reply = fetch.completion;
    if (ok && !take) {
        text = HeaderOf(record.body);
        return true;
    }
    if (ok) text = std::move(record.body);
    ForgetBody(n);
    fetch.numbers.erase(fetch.numbers.begin() + long(at));
    fetch.wanted.erase(fetch.wanted.begin() + long(at));
    if (fetch.done && fetch.numbers.empty()) m_ahead.erase(m_ahead.begin() + long(command));
    return ok;
}

std::unique_ptr<CInternetMessage> CIMAPConnection::Retrieve(int n)
{
    if (!Record(n)) return nullptr;
    if (GoAheadTo(n)) {
        std::string text;
        if (!AheadText(n, true, text)) return nullptr;
        // The next planned message is on its way while the caller works on this one.
        (void)SendAhead(0);
        return std::make_unique<CInternetMessage>(text);
    }
    if (!FetchItem(n, "RFC822")) return nullptr;
    CIMAPMessageData& record = *Record(n);
    if (!record.hasBody) return nullptr;
    auto message = std::make_unique<CInternetMessage>(record.body);
    record.body = std::string();
    record.hasBody = false;
    return message;
}

std::unique_ptr<CInternetMessage> CIMAPConnection::RetrieveTop(int n, unsigned)
{
    if (!Record(n)) return nullptr;
    if (GoAheadTo(n)) {
        std::string header;
        return AheadText(n, false, header) ? std::make_unique<CInternetMessage>(header) : nullptr;
    }
    if (!FetchItem(n, "RFC822.HEADER")) return nullptr;
    CIMAPMessageData& record = *Record(n);
    auto message = std::make_unique<CInternetMessage>(record.header);
    record.header = std::string();
    return message;
}

bool CIMAPConnection::GetUID(int n, std::string& key)
{
    const CIMAPMessageData* record = GetMessageData(n);
    if (!record) return false;
    if (record->uid.empty()) return CPOP3ConnectionBase::GetUID(n, key);
    key = MakeKey(record->uid + ":" + m_uidValidity);
    return true;
}

int CIMAPConnection::GetSize(int n)
{
    const CIMAPMessageData* record = GetMessageData(n);
    return record ? record->size : -1;
}

bool CIMAPConnection::Delete(int n)
{
    if (!Record(n)) return false;
    return SendTagged("STORE " + std::to_string(n) + " +FLAGS (\\Deleted)") &&
           ReplyLoop(&CIMAPConnection::OnFetchResponse);
}

bool CIMAPConnection::CloseMailbox()
{
    if (!m_selected) return false;
    const bool ok = SendTagged("CLOSE") && ReplyLoop();
    DropAhead();
    m_messages.clear();
    m_uidValidity.clear();
    m_selected = false;
    return ok;
}

bool CIMAPConnection::Quit()
{
    PrepareGoodbye();
    if (m_selected) (void)CloseMailbox();
    const bool ok = GoodbyeStep() && SendTagged("LOGOUT") && ReplyLoop(nullptr, true);
    m_selected = m_loggedIn = false;
    Close();
    return ok;
}
