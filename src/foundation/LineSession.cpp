/*
 * Runs a line-based client connection over TCP, plain or protected by TLS. Connect resolves the
 * host, tries its addresses in turn and may run the TLS handshake at once, while StartTls adds
 * protection to a plain connection later. The sockets do not block: reading and sending try the
 * operation first, then wait in WaitFor, which watches the deadline and the abort group. Public
 * operations call BeginOperation to set that shared deadline before they use Fill, TakeAvailable
 * or SendAll. Received bytes pass through one buffer, where m_inBegin and m_inEnd bound the part
 * not yet consumed. Failures are recorded through m_error and m_broken, and a normal end of stream
 * through m_ended.
 */
#include "foundation/LineSession.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "foundation/AppUtil.h"

namespace {

using Clock = std::chrono::steady_clock;
// The longest a blocked call goes without looking at its abort group.
constexpr int kSliceMs = 100;
// ReadBytes gives each piece of this size a deadline of its own, so a long transfer is limited by
// its pace and not by its total length.
constexpr size_t kByteSlice = 1000;

// The socket under OpenSSL, as its own socket BIO but sending with MSG_NOSIGNAL: a server that
// dropped the line must not end the program with SIGPIPE.
int SocketFd(BIO* bio) { return int(reinterpret_cast<intptr_t>(BIO_get_data(bio))); }

// Reads errno, so it must be called before anything else can change it.
bool ShouldRetry() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

int SocketWrite(BIO* bio, const char* data, int size)
{
    errno = 0;
    const ssize_t n = send(SocketFd(bio), data, size_t(size), MSG_NOSIGNAL);
    BIO_clear_retry_flags(bio);
    // The retry flag is what makes SSL_get_error answer SSL_ERROR_WANT_WRITE; without it a full
    // send buffer would count as a fatal failure.
    if (n <= 0 && ShouldRetry()) BIO_set_retry_write(bio);
    return int(n);
}

int SocketRead(BIO* bio, char* data, int size)
{
    // recv leaves errno alone when it returns 0, so a stale EAGAIN from an earlier call would make
    // the end of the stream look like a reason to retry.
    errno = 0;
    const ssize_t n = recv(SocketFd(bio), data, size_t(size), 0);
    BIO_clear_retry_flags(bio);
    if (n <= 0) {
        if (ShouldRetry()) BIO_set_retry_read(bio);
        else if (n == 0) BIO_set_flags(bio, BIO_FLAGS_IN_EOF);
    }
    return int(n);
}

// Answers the control requests of the TLS library. Flush must report success because the handshake
// flushes its output, and nothing is buffered here; the end-of-file answer comes from the flag
// that SocketRead sets.
long SocketControl(BIO* bio, int command, long, void*)
{
    if (command == BIO_CTRL_FLUSH) return 1;
    if (command == BIO_CTRL_EOF) return BIO_test_flags(bio, BIO_FLAGS_IN_EOF) ? 1 : 0;
    return 0;
}

int SocketCreate(BIO* bio)
{
    // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
    BIO_set_init(bio, 1);
    return 1;
}

BIO* NewSocketBio(int fd)
{
    // The method table is made once, on first use, and shared by all sessions, since each call to
    // BIO_get_new_index uses up a type number.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "line session socket");
        if (made) {
            BIO_meth_set_write(made, SocketWrite);
            BIO_meth_set_read(made, SocketRead);
            BIO_meth_set_ctrl(made, SocketControl);
            BIO_meth_set_create(made, SocketCreate);
        }
        return made;
    }();
    BIO* bio = method ? BIO_new(method) : nullptr;
    // The BIO only borrows the descriptor: no destroy callback is set, so freeing the SSL object
    // leaves the socket open for Close to close.
    if (bio) BIO_set_data(bio, reinterpret_cast<void*>(intptr_t(fd)));
    return bio;
}

// Takes the oldest queued error, usually the nearest to the cause, and drops the rest.
// SSL_get_error looks at the same queue, so leftovers could distort the result of a later call.
std::string OpenSslErrorText()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "TLS failure";
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Takes ownership of the memory BIO. The text is copied before the free because data points into
// the BIO's own storage.
std::string BioText(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data && size > 0 ? data : "", size > 0 ? size_t(size) : 0);
    BIO_free(bio);
    return text;
}

std::string NameText(const X509_NAME* name)
{
    BIO* bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_ONELINE); // bytes beyond ASCII escaped
    return BioText(bio);
}

std::string TimeText(const ASN1_TIME* time)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (time) ASN1_TIME_print(bio, time);
    return BioText(bio);
}

// Gives the digest as upper-case hex pairs joined by colons: the bytes 0x3F 0xA0 become "3F:A0",
// and a full digest of 32 bytes takes 95 characters. Empty when the digest cannot be computed.
std::string Sha256Text(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &size) != 1) return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        if (i) text += ':';
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

// What the certificate check of one handshake sees: the certificate the user accepted, and where
// the refused one goes.
struct CVerifyState
{
    // Both pointers are borrowed and must stay valid while the handshake runs.
    const std::string* accepted;
    CPeerCertificate* refused;
};

// The usual verification, except that the server's own certificate passes whatever is wrong with
// it when it is the one the user accepted. The first refused certificate is kept for the user.
int VerifyWithAcceptedCertificate(int preverified, X509_STORE_CTX* store)
{
    // OpenSSL passes only the store context; the SSL object is found through its ex-data, and from
    // there the state that Handshake attached.
    SSL* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* state = ssl ? static_cast<CVerifyState*>(SSL_get_app_data(ssl)) : nullptr;
    if (preverified || !state) return preverified;
    // The server's own certificate is examined even when the problem lies with an issuer further
    // up the chain, since that is the one the user accepts.
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    if (!leaf) return 0;
    const std::string fingerprint = Sha256Text(leaf);
    // The empty check keeps a failed digest from matching an empty accepted fingerprint, which
    // would let any certificate through.
    if (!fingerprint.empty() && fingerprint == *state->accepted) return 1;
    // An empty sha256 marks the record as unfilled, so a later refusal does not overwrite the
    // first.
    if (state->refused->sha256.empty()) {
        state->refused->subject = NameText(X509_get_subject_name(leaf));
        state->refused->issuer = NameText(X509_get_issuer_name(leaf));
        state->refused->notBefore = TimeText(X509_get0_notBefore(leaf));
        state->refused->notAfter = TimeText(X509_get0_notAfter(leaf));
        state->refused->sha256 = fingerprint;
        state->refused->reason = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
    }
    return 0;
}

bool IsAddressLiteral(const std::string& host)
{
    // Sixteen bytes hold an IPv6 address, the larger of the two forms.
    unsigned char bytes[16];
    return inet_pton(AF_INET, host.c_str(), bytes) == 1 || inet_pton(AF_INET6, host.c_str(), bytes) == 1;
}

} // namespace

struct CLineSession::Tls
{
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    ~Tls()
    {
        // Freeing the SSL object also frees the BIO attached to it; the context goes last.
        if (ssl) SSL_free(ssl);
        if (context) SSL_CTX_free(context);
    }
};

namespace {

// One name lookup in the C library's own thread. The session waits for it in slices and may leave
// it (an abort, the time-out); a lookup left behind frees itself when it completes.
struct CLookup
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    // The request keeps bare pointers to these strings and to hints, so they live in the same heap
    // object and stay valid even after the session has stopped waiting.
    std::string name, service;
    addrinfo hints = {};
    gaicb request = {};

    // Runs on a thread of the C library. The lock decides who frees the lookup: this function if
    // the session has already left, otherwise Resolve.
    static void Notify(sigval value)
    {
        auto* lookup = static_cast<CLookup*>(value.sival_ptr);
        std::unique_lock<std::mutex> hold(lookup->lock);
        lookup->done = true;
        if (lookup->abandoned) {
            // The mutex is a member of the object about to be deleted, so it must be released
            // first.
            hold.unlock();
            if (lookup->request.ar_result) freeaddrinfo(lookup->request.ar_result);
            delete lookup;
            return;
        }
        // Signalled with the lock still held: the waiter deletes the lookup once it sees done, so
        // signalling after the unlock could touch a destroyed condition variable.
        lookup->finished.notify_all();
    }
};

} // namespace

// On success the caller owns the address list and must release it with freeaddrinfo. The wait has
// its own deadline of timeoutMs, separate from m_deadline, and keepWaiting is not consulted.
bool CLineSession::Resolve(const std::string& host, const std::string& service, addrinfo** found)
{
    auto* lookup = new CLookup;
    lookup->name = host;
    lookup->service = service;
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->request.ar_name = lookup->name.c_str();
    lookup->request.ar_service = lookup->service.c_str();
    lookup->request.ar_request = &lookup->hints;
    sigevent notify = {};
    notify.sigev_notify = SIGEV_THREAD;
    notify.sigev_notify_function = &CLookup::Notify;
    notify.sigev_value.sival_ptr = lookup;
    gaicb* requests[1] = {&lookup->request};
    if (const int started = getaddrinfo_a(GAI_NOWAIT, requests, 1, &notify); started != 0) {
        delete lookup;
        m_error = "Cannot find the server " + host + ": " + gai_strerror(started);
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_options.timeoutMs);
    std::unique_lock<std::mutex> hold(lookup->lock);
    while (!lookup->done) {
        const bool aborted = m_options.abortGroup && m_options.abortGroup->IsAborted();
        if (aborted || Clock::now() >= deadline) {
            // Hands ownership to Notify. As the flag is set under the lock, completion either came
            // before and was seen as done, or comes later and finds the flag; after this return
            // the lookup must not be touched.
            lookup->abandoned = true;
            m_aborted = aborted;
            m_timedOut = !aborted;
            m_error = aborted ? "The connection was aborted" : "Timeout expired";
            return false;
        }
        lookup->finished.wait_for(hold, std::chrono::milliseconds(kSliceMs));
    }
    // Released before the delete below, which destroys the mutex.
    hold.unlock();
    const int resolved = gai_error(&lookup->request);
    *found = lookup->request.ar_result;
    delete lookup;
    if (resolved != 0) {
        if (*found) freeaddrinfo(*found);
        *found = nullptr;
        m_error = "Cannot find the server " + host + ": " + gai_strerror(resolved);
        return false;
    }
    return true;
}

CLineSession::CLineSession() : m_in(new char[kInBytes]) {}

CLineSession::~CLineSession() { Close(); }

const std::string& CLineSession::LocalHostName()
{
    static const std::string name = [] {
        // One byte less than the buffer is offered to gethostname, so a truncated name still ends
        // in a zero.
        char buffer[256] = {};
        if (gethostname(buffer, sizeof buffer - 1) != 0 || !buffer[0]) return std::string("localhost");
        return std::string(buffer);
    }();
    return name;
}

// Keeps the first message, so a specific error set by WaitFor survives the more general one of a
// caller. Returns false so that callers can fail in a single statement.
bool CLineSession::Fail(const std::string& error)
{
    if (m_error.empty()) m_error = error;
    m_broken = true;
    return false;
}

// Must precede any use of WaitFor, which measures against the deadline set here. An abort already
// requested fails the operation before it touches the socket.
bool CLineSession::BeginOperation()
{
    if (m_options.abortGroup && m_options.abortGroup->IsAborted()) {
        m_aborted = true;
        return Fail("The connection was aborted");
    }
    m_deadline = Clock::now() + std::chrono::milliseconds(m_options.timeoutMs);
    return true;
}

// Waits for the socket in slices, so that an abort is seen within one slice. A timed wait ends at
// the operation's deadline unless keepWaiting asks for another period.
CLineSession::Wait CLineSession::WaitFor(short events)
{
    // A reference, so that an extension granted by keepWaiting also holds for later waits of the
    // same operation.
    auto& deadline = m_deadline;
    for (;;) {
        if (m_options.abortGroup && m_options.abortGroup->IsAborted()) {
            m_aborted = true;
            m_error = "The connection was aborted";
            TraceOut("Timeout expired!!!\n"); // the trace of a cancelled call, as after a time-out
            return Wait::Aborted;
        }
        // Rounded up: with 0.4 ms left the result is 1, not 0, so the wait does not expire early.
        // With 250 ms left the polls last 100, 100 and 50 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            if (m_options.keepWaiting && m_options.keepWaiting()) {
                deadline = Clock::now() + std::chrono::milliseconds(m_options.timeoutMs);
                continue;
            }
            m_timedOut = true;
            m_error = "Timeout expired";
            TraceOut("Timeout expired!!!\n");
            return Wait::TimedOut;
        }
        pollfd entry = {m_fd, events, 0};
        const int slice = int(std::min<long long>(left, kSliceMs));
        const int ready = poll(&entry, 1, slice);
        // Also true when poll reports an error or a hang-up; the caller's next socket call then
        // finds out what happened.
        if (ready > 0) return Wait::Ready;
        // An interrupted poll, like a slice that ran out, goes round again and checks the abort
        // group and the time left.
        if (ready < 0 && errno != EINTR) {
            m_error = strerror(errno);
            return Wait::Failed;
        }
    }
}

// Closes any earlier connection and resets its state first. An address that refuses leads on to
// the next one, but a time-out or an abort during the wait ends the whole attempt.
bool CLineSession::Connect(const std::string& host, uint16_t port, const CLineSessionOptions& options)
{
    if (m_fd >= 0) Close();
    m_options = options;
    m_broken = m_ended = m_timedOut = m_aborted = false;
    m_error.clear();
    m_refused = {};
    m_inBegin = m_inEnd = 0;
    m_host = host;

    addrinfo* found = nullptr;
    if (!Resolve(host, std::to_string(port), &found)) return false;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    for (addrinfo* a = found; a; a = a->ai_next) {
        // Each address gets a full time-out of its own.
        if (!BeginOperation()) return false;
        m_fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (m_fd < 0) continue;
        int error = 0;
        if (connect(m_fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                const Wait wait = WaitFor(POLLOUT);
                if (wait != Wait::Ready) {
                    Close();
                    return false;
                }
                // Writability only means that the attempt is over; SO_ERROR tells whether it
                // succeeded.
                socklen_t length = sizeof error;
                getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
        }
        if (error == 0) break;
        m_error = "Cannot connect to " + host + ": " + strerror(error);
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd < 0) return false;
    // Commands and message lines go out one write each: without this each waits for the last ACK.
    const int noDelay = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // Removes the message of an address that failed before this one. Fail keeps an existing text,
    // so it would otherwise hide a later error.
    m_error.clear();
    if (m_options.tls && !Handshake(host, m_options)) {
        const std::string error = m_error;
        Close();
        m_error = error;
        return false;
    }
    return true;
}

// Protects the connection already open, on the same socket and with the options and host name
// given to Connect. Whatever the server sent before must have been read completely.
bool CLineSession::StartTls()
{
    if (!IsConnected() || m_ended) return Fail(m_error.empty() ? "Not connected" : m_error);
    if (m_tls) return Fail("The connection is secure already");
    // Plain bytes that came behind the server's go-ahead would be read as if they were protected.
    if (m_inBegin != m_inEnd) return Fail("The server sent plain text where the secure connection should begin");
    if (!Handshake(m_host, m_options)) {
        m_tls.reset();
        return false;
    }
    return true;
}

// Makes an aborted connection usable again with a new time-out. Refused when there is no socket,
// the stream has ended, or the session broke for a reason other than an abort. Bytes already
// buffered are kept.
bool CLineSession::ResumeAfterAbort(uint32_t timeoutMs)
{
    if (m_fd < 0 || m_ended || (m_broken && !m_aborted)) return false;
    // The group still reports the abort, so BeginOperation would fail at once if it stayed.
    m_options.abortGroup.reset();
    m_options.keepWaiting = nullptr;
    m_options.timeoutMs = timeoutMs;
    m_broken = m_aborted = false;
    m_error.clear();
    return true;
}

bool CLineSession::Handshake(const std::string& host, const CLineSessionOptions& options)
{
    m_tls = std::make_unique<Tls>();
    m_tls->context = SSL_CTX_new(TLS_client_method());
    if (!m_tls->context) return Fail(OpenSslErrorText());
    SSL_CTX_set_min_proto_version(m_tls->context, TLS1_2_VERSION);
    SSL_CTX_set_verify(m_tls->context, SSL_VERIFY_PEER, VerifyWithAcceptedCertificate);
    // Missing default certificates are tolerated, since trustFile may supply the trust; the queued
    // error is cleared so that it is not reported for a later failure.
    if (SSL_CTX_set_default_verify_paths(m_tls->context) != 1) ERR_clear_error();
    if (!options.trustFile.empty() &&
        SSL_CTX_load_verify_locations(m_tls->context, options.trustFile.c_str(), nullptr) != 1)
        return Fail("Cannot read the trusted certificates " + options.trustFile + ": " + OpenSslErrorText());
    m_tls->ssl = SSL_new(m_tls->context);
    if (!m_tls->ssl) return Fail(OpenSslErrorText());
    SSL* ssl = m_tls->ssl;
    // The certificate must name the server as the caller named it.
    if (IsAddressLiteral(host)) {
        // An address is compared with the IP entries of the certificate, not with its DNS names.
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) != 1) return Fail(OpenSslErrorText());
    } else {
        // This only tells the server which name is wanted, so it can choose a certificate; the
        // check of the name is set up by SSL_set1_host below.
        SSL_set_tlsext_host_name(ssl, host.c_str());
        if (SSL_set1_host(ssl, host.c_str()) != 1) return Fail(OpenSslErrorText());
    }
    // Each read takes all the records that have come, not a record header and then its body.
    SSL_set_read_ahead(ssl, 1);
    BIO* socket = NewSocketBio(m_fd);
    if (!socket) return Fail(OpenSslErrorText());
    // The SSL object takes over the BIO here, for both directions.
    SSL_set_bio(ssl, socket, socket);
    m_refused = {};
    CVerifyState verifyState{&options.acceptedCertificate, &m_refused};
    SSL_set_app_data(ssl, &verifyState);
    // verifyState lives on this stack frame, so the pointer to it is removed on every way out of
    // the function.
    struct CForget
    {
        SSL* ssl;
        ~CForget() { SSL_set_app_data(ssl, nullptr); }
    } forget{ssl};
    // One deadline spans all round trips of the handshake.
    if (!BeginOperation()) return false;
    for (;;) {
        const int result = SSL_connect(ssl);
        if (result == 1) {
            m_refused = {};
            return true;
        }
        const int error = SSL_get_error(ssl, result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            if (WaitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT) != Wait::Ready) return Fail(m_error);
            continue;
        }
        // Looked at first, so that a refused certificate is reported with its reason instead of a
        // general handshake error.
        const long verified = SSL_get_verify_result(ssl);
        if (verified != X509_V_OK)
            return Fail(std::string("The server's certificate is not trusted: ") +
                        X509_verify_cert_error_string(verified));
        return Fail("The secure connection failed: " + OpenSslErrorText());
    }
}

// One receive into the empty read buffer; false at the end of the stream or on a failure.
bool CLineSession::Fill()
{
    // Discards whatever the buffer held, so callers come here only once it is used up. A false
    // result with m_broken unset is a normal end of stream.
    m_inBegin = m_inEnd = 0;
    if (!IsConnected() || m_ended) return false;
    for (;;) {
        short wanted = POLLIN;
        if (m_tls) {
            // Reading comes before waiting because OpenSSL may already hold received data in
            // memory, which poll on the socket would not show.
            const int got = SSL_read(m_tls->ssl, m_in.get(), int(kInBytes));
            if (got > 0) {
                m_inEnd = size_t(got);
                return true;
            }
            const int error = SSL_get_error(m_tls->ssl, got);
            // The peer closed the TLS stream properly. A connection cut without that notice falls
            // into the failure below.
            if (error == SSL_ERROR_ZERO_RETURN) {
                m_ended = true;
                return false;
            }
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                m_ended = true;
                return Fail("The secure connection failed: " + OpenSslErrorText());
            }
            // TLS may have to send protocol data of its own before it can go on reading.
            if (error == SSL_ERROR_WANT_WRITE) wanted = POLLOUT;
        } else {
            const ssize_t got = recv(m_fd, m_in.get(), kInBytes, 0);
            if (got > 0) {
                m_inEnd = size_t(got);
                return true;
            }
            if (got == 0) {
                m_ended = true;
                return false;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Fail(strerror(errno));
        }
        if (WaitFor(wanted) != Wait::Ready) return Fail(m_error);
    }
}

// Returns the line without its terminator, under one deadline for the whole line. Text left
// without a terminator at the end of the stream still counts as a line; the call after it fails.
bool CLineSession::ReadLine(std::string& line)
{
    line.clear();
    if (!IsConnected() || !BeginOperation()) return false;
    bool any = false;
    for (;;) {
        if (m_inBegin == m_inEnd && !Fill()) {
            if (!any && !m_broken) Fail("The server closed the connection");
            return any && !m_broken;
        }
        any = true;
        const char* begin = m_in.get() + m_inBegin;
        const char* end = m_in.get() + m_inEnd;
        // A line over the limit holds one byte past it, however much the buffer has.
        if (m_options.maxLineBytes && size_t(end - begin) > m_options.maxLineBytes + 1 - line.size())
            end = begin + (m_options.maxLineBytes + 1 - line.size());
        const char* stop = begin;
        while (stop != end && *stop != '\n' && *stop != '\r') ++stop;
        line.append(begin, stop);
        m_inBegin = size_t(stop - m_in.get());
        // With a limit of 10 and 8 bytes already in line, at most 10 + 1 - 8 = 3 more are taken,
        // giving 11, which fails here. A line of exactly 10 passes, as the extra place lets its
        // terminator be seen.
        if (m_options.maxLineBytes && line.size() > m_options.maxLineBytes)
            return Fail("The server sent a line longer than " + std::to_string(m_options.maxLineBytes) + " bytes");
        // The buffer ran out before a terminator came; the next round receives more and appends to
        // the same line.
        if (stop == end) continue;
        ++m_inBegin;
        // The following byte may not have arrived yet, which costs another receive. A stream that
        // ends right after the carriage return still yields a complete line.
        if (*stop == '\r') {
            // A carriage return ends the line together with whatever byte follows it.
            if (m_inBegin == m_inEnd && !Fill()) return !m_broken;
            ++m_inBegin;
        }
        return true;
    }
}

// Returns what is at hand, waiting only while the buffer is empty, so a count below size is
// normal. Zero means the end, a failure or a size of zero.
size_t CLineSession::ReadAvailable(char* buffer, size_t size)
{
    if (!IsConnected() || size == 0 || !BeginOperation()) return 0;
    return TakeAvailable(buffer, size);
}

// Appends to text, which must hold what earlier calls gathered for the same message without its
// delimiter. When found is set, bytes behind the delimiter stay buffered for the next read.
size_t CLineSession::ReadAvailableThrough(std::string& text, std::string_view delimiter, bool& found)
{
    found = false;
    if (!IsConnected() || delimiter.empty() || !BeginOperation()) return 0;
    if (m_inBegin == m_inEnd && !Fill()) return 0;
    const std::string_view fresh(m_in.get() + m_inBegin, m_inEnd - m_inBegin);
    // Earlier reads found no end: one that is there now ends within the new bytes, and only the
    // bytes through it are taken (a buffer may hold many messages behind it).
    size_t take = std::string_view::npos;
    // Looks for a delimiter split between two reads. With "\r\n.\r\n", text "abc\r\n." and new
    // bytes "\r\nNEXT", carry is 4 and the seam "c\r\n.\r\nNE" matches at 1, so take = 1 + 5 - 4 =
    // 2. A match here begins in the old bytes and so precedes one lying wholly in the new ones.
    if (const size_t carry = std::min(text.size(), delimiter.size() - 1); carry > 0) {
        std::string seam = text.substr(text.size() - carry);
        seam.append(fresh.substr(0, delimiter.size() - 1));
        if (const size_t at = seam.find(delimiter); at != std::string::npos)
            take = at + delimiter.size() - carry;
    }
    if (take == std::string_view::npos)
        if (const size_t at = fresh.find(delimiter); at != std::string_view::npos)
            take = at + delimiter.size();
    found = take != std::string_view::npos;
    // All new bytes are taken, even if they end in part of a delimiter; the next call finds that
    // part at the end of text.
    if (!found) take = fresh.size();
    text.append(fresh.data(), take);
    m_inBegin += take;
    return take;
}

// Sets no deadline, so the caller must have called BeginOperation; that lets ReadBytes spread one
// deadline over several receives.
size_t CLineSession::TakeAvailable(char* buffer, size_t size)
{
    if (m_inBegin == m_inEnd && !Fill()) return 0;
    const size_t n = std::min(size, m_inEnd - m_inBegin);
    memcpy(buffer, m_in.get() + m_inBegin, n);
    m_inBegin += n;
    return n;
}

// Returns the number of bytes stored, which is below size when the stream ends or fails early. A
// request for 2500 bytes runs as slices of 1000, 1000 and 500, each with a fresh deadline.
size_t CLineSession::ReadBytes(char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size && IsConnected()) {
        const size_t slice = std::min(kByteSlice, size - done);
        if (!BeginOperation()) break;
        size_t got = 0;
        while (got < slice && IsConnected()) {
            const size_t n = TakeAvailable(buffer + done + got, slice - got);
            if (n == 0) break;
            got += n;
        }
        done += got;
        // A short slice means that nothing more will come, so no further slice is started.
        if (got < slice) break;
    }
    return done;
}

// Sends everything or fails, under the deadline its caller started; on failure part of the data
// may already have gone out.
bool CLineSession::SendAll(const char* data, size_t size)
{
    size_t sent = 0;
    while (sent < size) {
        short wanted = POLLOUT;
        if (m_tls) {
                // The cap keeps the length within an int. After a wait, sent is unchanged, so the
                // call is repeated with the same pointer and length, as OpenSSL requires of a
                // retried write.
                const int n = SSL_write(m_tls->ssl, data + sent, int(std::min<size_t>(size - sent, 1 << 20)));
            if (n > 0) {
                sent += size_t(n);
                continue;
            }
            const int error = SSL_get_error(m_tls->ssl, n);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return Fail("The secure connection failed: " + OpenSslErrorText());
            // TLS may need to receive protocol data before it can write, so the wait follows what
            // OpenSSL asks for and not the direction of the call.
            if (error == SSL_ERROR_WANT_READ) wanted = POLLIN;
        } else {
            const ssize_t n = send(m_fd, data + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Fail(strerror(errno));
        }
        if (WaitFor(wanted) != Wait::Ready) return Fail(m_error);
    }
    return true;
}

bool CLineSession::WriteLine(const char* data, size_t size)
{
    if (!IsConnected() || !BeginOperation()) return false;
    // Text and line end are joined first so that they go out in one write; with TCP_NODELAY set,
    // two writes could become two packets.
    std::string line;
    line.reserve(size + 2);
    line.append(data, size);
    line += "\r\n";
    return SendAll(line.data(), line.size());
}

// May be called repeatedly, as a closed session has no descriptor left. m_error is kept, so the
// reason can still be read after a failed Connect.
void CLineSession::Close()
{
    // Sends the closing notice without waiting for the server's answer. It needs the socket still
    // open, and is skipped on a broken session because OpenSSL forbids it after a fatal error.
    if (m_tls && m_tls->ssl && !m_broken && m_fd >= 0) SSL_shutdown(m_tls->ssl);
    m_tls.reset();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_inBegin = m_inEnd = 0;
    ERR_clear_error();
}
