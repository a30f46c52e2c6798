/*
 * Drives one SMTP session over the line reading and writing of CTCPConnection. Connect reads the
 * greeting, sends EHLO or HELO and upgrades the line, which fills the extension list and the AUTH
 * text that the login methods and SendMessage consult later. Commands go out one at a time, each
 * waiting for its reply, and the last reply line stays in m_reply as the reason for a failure. A
 * login, if the server wants one, belongs between Connect and SendMessage. SendMessage then runs
 * the MAIL, RCPT, DATA sequence and passes the text through a filter that drops one private
 * header.
 */
#include "mail_protocols/SmtpConnection.h"

#include <optional>

#include "foundation/AppUtil.h"
#include "foundation/UtilText.h"
#include "mail_protocols/MailAuth.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"
#include "platform/AsciiText.h"

namespace {

constexpr std::string_view kForwardHeader = "X-Korvane-Forward-To";

// An address goes into a command line between "<" and ">": nothing in it may end the line or the
// brackets early.
bool IsSafeAddress(std::string_view address) {
    // The limit counts bytes, and exactly 320 still passes.
    if (address.size() > CSMTPConnection::kMaxAddressBytes) return false;
    for (char c : address)
        if (c == '\r' || c == '\n' || c == '\0' || c == '<' || c == '>') return false;
    return true;
}

// The address as a reply line may show it: control bytes as "?", cut to a readable length.
std::string Printable(std::string_view address) {
    std::string text(address.substr(0, 80));
    // Bytes from 0x80 up stay as they are. The cast to unsigned matters here: as a signed char
    // they would be negative, compare below 0x20 and turn into "?".
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    // A 90-byte address gives its first 80 bytes and three dots, 83 in all.
    if (address.size() > 80) text += "...";
    return text;
}

// The message's lines go through this to the connection: the top-level header that names a
// filter's forward recipients stays behind.
class CWireWriter : public IMailLineWriter {
public:
    explicit CWireWriter(IMailLineWriter& connection) : m_connection(connection) {}
    bool WriteString(std::string_view text) override {
        // Each call is taken as one whole line, and the first empty one ends the headers, so a
        // body line that looks like the private header still goes out. The colon must follow the
        // name directly: "X-Korvane-Forward-To-Copy:" has "-" there and passes. A dropped line
        // returns true, because false would tell the caller that the write failed.
        if (m_inHeaders) {
            if (text.empty()) m_inHeaders = false;
            else if (StartsWithNoCase(text, kForwardHeader) && text.size() > kForwardHeader.size() &&
                     text[kForwardHeader.size()] == ':')
                return true;
        }
        return m_connection.WriteString(text);
    }

private:
    IMailLineWriter& m_connection;
    bool m_inHeaders = true;
};

}  // namespace

int GetReplyCode(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && IsSpaceOrTab(line[i])) ++i;
    int code = 0;
    size_t digits = 0;
    // Nine digits at most keep the value within an int: "1234567890" yields 123456789 instead of
    // overflowing. "250-SIZE" yields 250, since reading stops at the first character that is no
    // digit.
    for (; i < line.size() && IsAsciiDigit(line[i]) && digits < 9; ++i, ++digits)
        code = code * 10 + (line[i] - '0');
    return digits ? code : 0;
}

CSMTPConnection::CSMTPConnection() : CTCPConnection(SMTP) {}

// An open connection says goodbye first and waits for the answer, whose code doesn't matter. After
// a 421 the connection is already closed, so no QUIT is sent.
CSMTPConnection::~CSMTPConnection() {
    if (IsConnected()) {
        WriteString("QUIT");
        ReadReply();
    }
    Close();
}

// Local failures go where the server's lines go, so a caller finds the reason in one place.
void CSMTPConnection::Fail(std::string text) { m_reply = std::move(text); }

int CSMTPConnection::ReadReply() {
    for (int lines = 0; lines < kMaxReplyLines; ++lines) {
        if (!ReadLine(m_reply)) return -1;
        // A "-" in fourth place announces another line: "250-first" goes on, while "250 last" or a
        // bare "250" ends the reply. Every line overwrites m_reply, so only the last one remains.
        if (m_reply.size() < 4 || m_reply[3] != '-') {
            const int code = GetReplyCode(m_reply);
            // The server is closing the channel; its line stays as the reply.
            if (code == 421) Close();
            return code;
        }
    }
    Fail("The server's reply did not end");
    Close();
    return -1;
}

int CSMTPConnection::Command(std::string_view line) {
    // The -1 equals no code that a caller compares with, so a failed write takes the same path as
    // a refusal.
    if (!WriteString(line)) return -1;
    return ReadReply();
}

bool CSMTPConnection::ReadEhloReply(int* code) {
    m_extensions.clear();
    for (int lines = 0; lines < kMaxReplyLines; ++lines) {
        if (!ReadLine(m_reply)) return false;
        const bool last = m_reply.size() < 4 || m_reply[3] != '-';
        // The first line holds the server's greeting, not an extension, and is skipped. From
        // "250-SIZE 1000" the text is "SIZE 1000" and the stored keyword "SIZE".
        if (lines > 0 && m_reply.size() > 4) {
            const std::string_view text = std::string_view(m_reply).substr(4);
            const size_t blank = text.find(' ');
            const std::string_view keyword = blank != std::string_view::npos && blank > 0 ? text.substr(0, blank) : text;
            // The blank before the first mechanism is kept on purpose: "AUTH LOGIN CRAM-MD5" is
            // stored as " LOGIN CRAM-MD5", and HasAuthMechanism searches for a name with a blank
            // before it. A later AUTH line replaces an earlier one.
            if (keyword.size() < text.size() && EqualsNoCaseAscii(keyword, "AUTH")) m_authText = UpperAscii(std::string(text.substr(blank)));
            m_extensions.push_back(UpperAscii(std::string(keyword)));
        }
        if (last) {
            *code = GetReplyCode(m_reply);
            // True means only that the reply was read to its end; SendEhlo still has to compare
            // the code with 250.
            return true;
        }
    }
    Fail("The server's reply did not end");
    Close();
    return false;
}

bool CSMTPConnection::SendEhlo() {
    int code = 0;
    return WriteString("EHLO " + LocalHostName()) && ReadEhloReply(&code) && code == 250;
}

bool CSMTPConnection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) {
    if (IsConnected()) ReportAssertFailure("CSMTPConnection::Connect on a connected connection", __FILE__, __LINE__);
    // Nothing learned from an earlier session on this object may carry over into the new one.
    m_extended = false;
    m_extensions.clear();
    m_authText.clear();
    if (!CTCPConnection::Connect(host, port, timeoutMs)) return false;
    if (ReadReply() != 220) {
        Close();
        return false;
    }
    if (!SendEhlo()) {
        // SendEhlo returns false both for a lost connection and for a refusal. Only a refusal
        // leaves a line on which HELO can be tried.
        if (!IsConnected()) {
            Close();
            return false;
        }
        // The refused reply may itself have had several lines and filled these.
        m_extensions.clear();
        m_authText.clear();
        if (Command("HELO " + LocalHostName()) != 250 || !SecureAsRequired()) {
            Close();
            return false;
        }
        return true;
    }
    // HasExtension answers false until this is set, so it must come before the STARTTLS test.
    m_extended = true;
    // A plain connection upgrades before any password; inside TLS STARTTLS is never sent.
    if (!IsSecure() && HasExtension("STARTTLS")) {
        if (Command("STARTTLS") != 220 || !StartTls()) {
            Close();
            return false;
        }
        // What the server offered before the upgrade is not to be trusted.
        m_extensions.clear();
        m_authText.clear();
        // The server has to be asked again inside TLS, and here a refusal ends the connection with
        // no second try by HELO.
        if (!SendEhlo()) {
            Close();
            return false;
        }
    }
    if (!SecureAsRequired()) {
        Close();
        return false;
    }
    return true;
}

bool CSMTPConnection::HasExtension(std::string_view word) const {
    if (!m_extended) return false;
    const std::string upper = UpperAscii(std::string(word));
    for (const std::string& keyword : m_extensions)
        if (keyword == upper) return true;
    return false;
}

bool CSMTPConnection::HasAuthMechanism(std::string_view name) const {
    const std::string needle = " " + UpperAscii(std::string(name));
    for (size_t at = m_authText.find(needle); at != std::string::npos; at = m_authText.find(needle, at + 1)) {
        // The match must end at a blank or at the end of the text. Searching " LOGIN" in " LOGINX
        // LOGIN" rejects the first hit, because "X" follows, and accepts the second.
        const size_t end = at + needle.size();
        if (end == m_authText.size() || m_authText[end] == ' ') return true;
    }
    return false;
}

bool CSMTPConnection::AuthLogin(const std::string& user, const std::string& password) {
    // Some servers announce the login in the form "AUTH=LOGIN", which has no blank after AUTH and
    // therefore sits in the extension list as one keyword.
    if (!HasAuthMechanism("LOGIN") && !HasExtension("AUTH=LOGIN")) return false;
    if (!MaySendSecret()) return false;
    if (Command("AUTH LOGIN") != 334) return false;
    if (Command(EncodeAuthLine(user)) != 334) return false;
    // The encoded password has a variable of its own so that this copy can be overwritten with
    // zeros, whatever the server answered.
    std::string encoded = EncodeAuthLine(password);
    const int code = Command(encoded);
    std::fill(encoded.begin(), encoded.end(), '\0');
    return code == 235;
}

bool CSMTPConnection::AuthCramMd5(const std::string& user, const std::string& password) {
    if (!HasAuthMechanism("CRAM-MD5")) return false;
    if (!MaySendSecret()) return false;
    if (Command("AUTH CRAM-MD5") != 334) return false;
    // The challenge follows "334 " in the reply and must be taken out before the next Command
    // overwrites m_reply. The password itself isn't sent, only an answer computed from it and the
    // challenge.
    const std::string challenge = DecodeBase64(m_reply.size() > 4 ? std::string_view(m_reply).substr(4) : "");
    return Command(EncodeAuthLine(CramMd5Answer(challenge, user, password))) == 235;
}

bool CSMTPConnection::Authenticate(const std::string& user, const std::string& password) {
    if (AuthCramMd5(user, password)) return true;
    // On a plain line a refused CRAM-MD5 never turns into the password itself in base64.
    if (HasAuthMechanism("CRAM-MD5") && !IsSecure()) return false;
    // The failed CRAM-MD5 attempt may have ended with the connection closed, by a 421 for
    // instance.
    return IsConnected() && AuthLogin(user, password);
}

bool CSMTPConnection::SendSspiTokenSmtp(const unsigned char* bytes, size_t length) {
    std::string encoded = EncodeAuthLine(std::string_view(reinterpret_cast<const char*>(bytes), length));
    // The prefix is there for the first token only, which travels on the AUTH command line itself.
    // Clearing it makes the following tokens go out as bare base64 lines.
    if (!m_sspiPrefix.empty()) {
        // An empty initial response is written "=" (RFC 4954).
        encoded = m_sspiPrefix + (encoded.empty() ? "=" : encoded);
        m_sspiPrefix.clear();
    }
    return WriteString(encoded);
}

bool CSMTPConnection::ReceiveSspiTokenSmtp(unsigned char* buffer, size_t capacity, size_t* received) {
    const int code = ReadReply();
    // Only 334 carries a token. Any other code ends the exchange, and its line stays in m_reply,
    // where AuthSspi looks at it.
    if (code != 334) return false;
    std::string_view word = m_reply.size() > 4 ? std::string_view(m_reply).substr(4) : std::string_view();
    word = word.substr(0, word.find(' '));
    const std::string token = DecodeBase64(word);
    *received = std::min(capacity, token.size());
    std::copy_n(token.begin(), *received, buffer);
    return true;
}

bool CSMTPConnection::AuthSspi(const std::string& user, const std::string& password, const std::string& mechanism) {
    // Without the server's offer or the local package, the ordinary login takes over with the same
    // user and password.
    if (!HasAuthMechanism(mechanism) || !IsSecurityPackageAvailable(mechanism)) return Authenticate(user, password);
    if (!MaySendSecret()) return false;
    std::string domain, name;
    SplitDomainUser(user, domain, name);
    CSspiClient client(
        mechanism,
        [this](CTCPConnection*, const unsigned char* bytes, size_t length) { return SendSspiTokenSmtp(bytes, length); },
        [this](CTCPConnection*, unsigned char* buffer, size_t capacity, size_t* received) {
            return ReceiveSspiTokenSmtp(buffer, capacity, received);
        });
    client.SetServer("smtp", GetHost());
    m_sspiPrefix = "AUTH " + mechanism + " ";
    const bool exchanged = client.Authenticate(this, domain, name, password);
    // It is still set when the exchange failed before a first token went out.
    m_sspiPrefix.clear();
    if (!exchanged) {
        // A refusal mid-exchange is the server's last line; else end the exchange as RFC 4954 says.
        if (IsConnected() && GetReplyCode(m_reply) == 334) Command("*");
        return false;
    }
    // The exchange of tokens decides nothing by itself; the server's verdict is one more reply,
    // and only 235 means logged in.
    return ReadReply() == 235;
}

void CSMTPConnection::ResetTransaction() {
    if (!IsConnected()) return;
    // RSET has a reply of its own, which would replace the refusal that the caller wants to show.
    const std::string refusal = m_reply;
    Command("RSET");
    m_reply = refusal;
}

bool CSMTPConnection::SendMessage(CInternetMessagePart& message, bool filterForward, IMailProgress* progress) {
    if (!IsConnected()) {
        ReportAssertFailure("CSMTPConnection::SendMessage without a connection", __FILE__, __LINE__);
        return false;
    }
    message.ReplaceHeader("Date", FormatRfc822Date());

    std::string recipients = filterForward ? message.GetHeader(kForwardHeader) : std::string();
    // A forward without its own header falls back to the ordinary recipients. The lists are joined
    // by commas, and a missing To adds no leading comma.
    if (recipients.empty()) {
        recipients = message.GetHeader("To");
        for (const char* name : {"Cc", "Bcc"}) {
            const std::string more = message.GetHeader(name);
            if (more.empty()) continue;
            if (!recipients.empty()) recipients += ',';
            recipients += more;
        }
    }
    if (recipients.empty()) {
        // No command was sent, so a reply left from earlier must not pass for the reason.
        m_reply.clear();
        return false;
    }

    // Every address is checked before the first command.
    const std::string from = ParseAddress(message.GetHeader("From"), nullptr, nullptr, true);
    std::vector<std::string> addresses;
    std::optional<std::string_view> rest = std::string_view(recipients);
    while (rest) {
        // ParseAddress takes one address off the front and moves rest on; the loop ends when rest
        // holds no value. Empty entries are skipped, but duplicates stay, so an address in both To
        // and Cc gets two RCPT commands.
        const std::string address = ParseAddress(*rest, nullptr, &rest, true);
        if (!address.empty()) addresses.push_back(address);
    }
    if (addresses.empty()) {
        m_reply.clear();
        return false;
    }
    // These point into from and addresses, which must not change while the list is in use.
    std::vector<const std::string*> checked = {&from};
    for (const std::string& address : addresses) checked.push_back(&address);
    for (const std::string* address : checked) {
        if (!IsSafeAddress(*address)) {
            Fail("Invalid e-mail address: " + Printable(*address));
            return false;
        }
    }

    // Delivery reports are requested only if the message asks for a receipt and the server named
    // DSN, since the extra parameters belong to that extension.
    const bool dsn = !message.GetHeader("Return-Receipt-To").empty() && m_extended && HasExtension("DSN");
    if (Command("MAIL FROM:<" + from + ">" + (dsn ? " RET=HDRS" : "")) != 250) return false;
    for (const std::string& address : addresses) {
        const int code = Command("RCPT TO:<" + address + ">" + (dsn ? " NOTIFY=FAILURE,DELAY,SUCCESS" : ""));
        // 251 also accepts: the server will forward to a user who isn't local. One refused
        // recipient gives up the whole message before DATA, so none of the others receives it.
        if (code != 250 && code != 251) {
            ResetTransaction();
            return false;
        }
    }
    if (Command("DATA") != 354) {
        ResetTransaction();
        return false;
    }
    CWireWriter wire(*this);
    // The qualified name calls this class's own WriteTo even if the object's type overrides it.
    // The closing "." goes straight to the connection, and only the 250 after it means that the
    // server took the message.
    if (!message.CInternetMessagePart::WriteTo(&wire, progress) || !WriteString(".")) return false;
    return ReadReply() == 250;
}
