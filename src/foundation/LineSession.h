#pragma once
// The client end of one line-oriented server conversation: a TCP connection, plain or TLS from the
// first byte, read line by line or in byte runs and written line by line. Every read and write is
// timed on its own; an abort group ends every blocked call of its sessions within a second. The
// protocol handlers of NetProtocol.h run over it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The abort of one group of sessions (say, every mail connection). Abort is callable from any
// thread; the sessions see it at their next check, at most a slice of a second later.
class CAbortGroup
{
public:
    void Abort() { m_aborted = true; }
    void Clear() { m_aborted = false; }
    bool IsAborted() const { return m_aborted.load(); }

private:
    std::atomic<bool> m_aborted{false};
};

// The certificate a server showed, for the user to judge; sha256 is empty when there is none.
struct CPeerCertificate
{
    std::string subject, issuer;
    std::string notBefore, notAfter; // as OpenSSL prints them ("Jan  1 00:00:00 2027 GMT")
    std::string sha256;              // of the DER form, upper-case hex pairs joined by ":"
    std::string reason;              // why it is not trusted
};

struct CLineSessionOptions
{
    uint32_t timeoutMs = 60000; // one read or write may block this long, and so may the connect
    bool tls = false;           // TLS from the first byte, the server's name verified
    std::string trustFile;      // PEM certificates trusted besides the system's; empty: the system's only
    // The SHA-256 fingerprint (as CPeerCertificate gives it) of a certificate taken although it is
    // not trusted: the user accepted it for this server. Empty: none.
    std::string acceptedCertificate;
    std::shared_ptr<CAbortGroup> abortGroup;
    // Asked when a read or write has blocked a whole time-out: true waits one more period.
    std::function<bool()> keepWaiting;
    size_t maxLineBytes = 0; // a longer line fails the read and ends the connection; 0: no limit
};

class CLineSession
{
public:
    CLineSession();
    ~CLineSession();
    CLineSession(const CLineSession&) = delete;
    CLineSession& operator=(const CLineSession&) = delete;

    // Opens the connection (and runs the TLS handshake when asked); false with GetError() set.
    [[nodiscard]] bool Connect(const std::string& host, uint16_t port, const CLineSessionOptions& options);

    // One line without its end: bytes up to a line feed, or up to a carriage return together with
    // the byte after it. A last line without an end is a line; the end of the stream before any
    // byte is a failure.
    [[nodiscard]] bool ReadLine(std::string& line);
    // Exactly size bytes unless the stream fails; each slice of 1000 bytes is timed on its own.
    size_t ReadBytes(char* buffer, size_t size);
    // Up to size bytes, as soon as some are there; 0 at the end of the stream or on a failure.
    size_t ReadAvailable(char* buffer, size_t size);
    // As ReadAvailable, appended to text, but never past the first end of delimiter in text:
    // found says whether text now ends with it. Bytes behind it stay for the next read.
    size_t ReadAvailableThrough(std::string& text, std::string_view delimiter, bool& found);
    // The bytes (NUL bytes included), then CR LF; they leave at once.
    [[nodiscard]] bool WriteLine(const char* data, size_t size);
    [[nodiscard]] bool WriteLine(const std::string& text) { return WriteLine(text.data(), text.size()); }

    // Turns a connected plain session into TLS (after a STARTTLS reply): the handshake runs now,
    // verifying the name given to Connect. Bytes the server sent ahead of the handshake fail it.
    [[nodiscard]] bool StartTls();
    bool IsTls() const { return m_tls != nullptr; }
    // The certificate that the last handshake refused (its sha256 empty when none was refused).
    const CPeerCertificate& GetRefusedCertificate() const { return m_refused; }
    // For a closing command, also after an abort ended the last call: while the line is still
    // open the session leaves its group and takes calls again, each timed to timeoutMs without a
    // further period. False when the line is gone or failed otherwise.
    [[nodiscard]] bool ResumeAfterAbort(uint32_t timeoutMs);

    // Ends the connection; a later Connect may open a new one on the same object.
    void Close();

    bool IsConnected() const { return m_fd >= 0 && !m_broken; }
    bool TimedOut() const { return m_timedOut; }
    bool WasAborted() const { return m_aborted; }
    const std::string& GetError() const { return m_error; }

    // This machine's name, for greetings ("localhost" when it has none).
    static const std::string& LocalHostName();

private:
    enum class Wait { Ready, TimedOut, Aborted, Failed };
    // Each read or write is timed from its own start, however many waits it takes; none starts
    // once its group is aborted.
    bool BeginOperation();
    Wait WaitFor(short events);
    bool Fill();
    size_t TakeAvailable(char* buffer, size_t size);
    bool SendAll(const char* data, size_t size);
    bool Handshake(const std::string& host, const CLineSessionOptions& options);
    // The server's addresses; an abort or the time-out ends the wait (the lookup runs on).
    bool Resolve(const std::string& host, const std::string& service, struct addrinfo** found);
    bool Fail(const std::string& error);

    struct Tls;
    int m_fd = -1;
    std::unique_ptr<Tls> m_tls;
    std::string m_host;
    CLineSessionOptions m_options;
    std::chrono::steady_clock::time_point m_deadline;
    // Large enough for several TLS records at once: a read takes whatever has come.
    static constexpr size_t kInBytes = 64 * 1024;
    std::unique_ptr<char[]> m_in;
    size_t m_inBegin = 0, m_inEnd = 0;
    bool m_broken = false;
    bool m_ended = false; // the server closed its side
    bool m_timedOut = false;
    bool m_aborted = false;
    std::string m_error;
    CPeerCertificate m_refused;
};
