#pragma once
// The client end of one line-oriented conversation with a mail or news server (POP3, SMTP, NNTP,
// IMAP): plain or TLS from the first byte, or upgraded to TLS after a STARTTLS reply. Every read and
// write is timed from its own start; an abort of its group (mail or news) ends a blocked call within
// a second. The protocol clients derive from it and keep the server's last line in the reply line.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/LineSession.h"
#include "mail_protocols/MimePart.h"

// The reply line of a connection that the account wants secure when the server offered no TLS.
constexpr const char* kTlsMissingText =
    "The server offered no secure connection (TLS), which this account requires: no password was sent. Someone "
    "between this computer and the server may have removed the offer. If the server really stopped offering TLS, "
    "clear \"Require a secure connection (TLS)\" in the account's advanced options.";

// Set by AbortMailConnections / AbortNewsConnections; the operations that start transfers clear them.
extern std::atomic<bool> MailAbortRequested;
extern std::atomic<bool> NewsAbortRequested;

// Cancel every POP3, IMAP and SMTP connection (mail) or every news connection at once. Connections
// that connect afterwards are not affected. Callable from any thread.
void AbortMailConnections();
void AbortNewsConnections();

// Sleeps milliseconds/1000 whole seconds, one at a time; false as soon as MailAbortRequested is set.
bool WaitSecondsUnlessAborted(uint32_t milliseconds);

class CTCPConnection : public IMailLineReader, public IMailLineWriter
{
public:
    enum Kind { POP3 = 0, SMTP = 1, NNTP = 2, IMAP = 3 };
    // The longest line a server may send; a longer one fails the read clearly.
    static constexpr size_t kMaxLineBytes = 1 << 20;
    // Every response (what the server sends after a command, or the greeting) has an overall
    // deadline besides the time-out of each read: kResponseTimeouts time-outs, and one more for
    // each kResponseBytesPerTimeout bytes expected or received, whichever is more. A server that
    // drips its answer slower than that fails.
    static constexpr uint32_t kResponseTimeouts = 4;
    static constexpr uint64_t kResponseBytesPerTimeout = 64 << 10;
    // What one response may hold unless its command expects more (POP3, SMTP, IMAP; news
    // responses are bounded by their readers).
    static constexpr uint64_t kResponseBytes = 16 << 20;

    explicit CTCPConnection(int kind);
    ~CTCPConnection() override;
    CTCPConnection(const CTCPConnection&) = delete;
    CTCPConnection& operator=(const CTCPConnection&) = delete;

    // Opens the connection (TLS from the first byte with the SSL flag, the host name verified).
    virtual bool Connect(const std::string& host, uint16_t port, uint32_t timeoutMs);
    // Asked when a read or write has blocked a whole time-out period: true waits one more.
    virtual bool KeepWaiting() { return false; }

    bool ReadLine(std::string& line) override;
    // Exactly size bytes unless the stream fails, in timed slices of 1000 bytes.
    size_t ReadBytes(char* buffer, size_t size);
    size_t ReadAvailable(char* buffer, size_t size) override;
    // What has arrived appended to text, never past the first end of delimiter in it (found:
    // text now ends with it); 0 at the end of the stream or on a failure.
    size_t ReadAvailableThrough(std::string& text, std::string_view delimiter, bool& found);
    // This connection's call was aborted, or its group (mail or news) was told to stop.
    bool AbortRequested() override
    {
        return WasAborted() || (m_kind == NNTP ? NewsAbortRequested : MailAbortRequested).load();
    }
    // The text (NUL bytes included), then CR LF; the bytes leave at once.
    bool WriteString(std::string_view text) override;
    bool WriteString(const char* text) { return WriteString(std::string_view(text)); }
    bool WriteString(const std::string& text) { return WriteString(std::string_view(text)); }

    // A new response begins (WriteString and Connect begin one): its deadline and byte count start
    // from now.
    void BeginResponse();
    // The response under way is expected to hold about bytes more: its deadline moves by them and
    // it may hold twice as many more.
    void ExpectResponseBytes(uint64_t bytes);
    // The response under way may hold at most bytes in all (0: no limit).
    void LimitResponseBytes(uint64_t bytes) { m_responseLimit = bytes; }

    // Upgrades a connected plain connection to TLS after the server agreed to STARTTLS or STLS;
    // false with the reason (the certificate's, when it is the reason) in GetError().
    bool StartTls();
    // After an abort cancelled the last call: lets one closing exchange run, each call timed to at
    // most timeoutMs. False when the line is gone.
    bool ResumeForGoodbye(uint32_t timeoutMs);
    // Closes the connection; the object may connect again.
    void Close();

    void SetSSL(bool ssl) { m_ssl = ssl; }
    bool GetSSL() const { return m_ssl; }
    // The account wants this line secure (TLS from the first byte or by STARTTLS): a connect that
    // stays plain fails, and no password goes out on a plain line.
    void SetRequireTls(bool require) { m_requireTls = require; }
    bool RequiresTls() const { return m_requireTls || m_ssl; }
    // The SHA-256 fingerprint (hex) of a certificate the user accepted for this server: that one
    // certificate is taken although it is not trusted otherwise.
    void SetAcceptedCertificate(const std::string& sha256) { m_acceptedCertificate = sha256; }
    // The certificate the last connect or upgrade refused; its fingerprint is empty when none was.
    const CPeerCertificate& GetRefusedCertificate() const { return m_session.GetRefusedCertificate(); }
    // The last connect failed because the server offered no TLS that the account requires.
    bool TlsWasMissing() const { return m_tlsMissing; }
    bool IsSecure() const { return m_session.IsTls(); }
    bool IsConnected() const { return m_session.IsConnected(); }
    bool TimedOut() const { return m_session.TimedOut(); }
    bool WasAborted() const { return m_session.WasAborted(); }
    int GetKind() const { return m_kind; }
    // Why the last connect, read or write failed.
    const std::string& GetError() const { return m_responseError.empty() ? m_session.GetError() : m_responseError; }
    const std::string& GetReply() const { return m_reply; }
    const std::string& GetHost() const { return m_host; }
    uint16_t GetPort() const { return m_port; }

    static const std::string& LocalHostName() { return CLineSession::LocalHostName(); }

protected:
    // After the greeting (and any upgrade): false, with the reason in the reply line, when the
    // account requires TLS and the line is plain.
    bool SecureAsRequired();
    // Before a password or a login goes out: false, with the reason in the reply line, when the
    // line must be secure and is not.
    bool MaySendSecret();

    // The last line read by the protocol clients.
    std::string m_reply;

private:
    // False, with the connection closed, once the response under way ran past its deadline or
    // its size; else true.
    bool ResponseInBounds();
    bool CountResponseBytes(size_t bytes);

    int m_kind;
    bool m_ssl = false;
    bool m_requireTls = false;
    bool m_tlsMissing = false;
    std::string m_acceptedCertificate;
    uint32_t m_timeoutMs = 60000;
    std::chrono::steady_clock::time_point m_responseStart{};
    uint64_t m_responseExpected = 0;
    uint64_t m_responseReceived = 0;
    uint64_t m_responseLimit = 0;
    std::string m_responseError;
    std::string m_host;
    uint16_t m_port = 0;
    CLineSession m_session;
};
