// Authentication shared by the mail and news clients: HMAC-MD5 and the CRAM-MD5 answer, the AUTH
// LOGIN lines, and CSspiClient, one secure-password exchange run through the Cyrus SASL client
// library and framed by the protocol's own token sender and reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CTCPConnection;
struct sasl_conn;
struct sasl_callback;

// HMAC (RFC 2104) with MD5, 64-byte blocks; a key past 64 bytes is first replaced by its digest.
void HmacMd5(const unsigned char* text, size_t textLength, const unsigned char* key, size_t keyLength,
             unsigned char digest[16]);

// RFC 2195: the user, a blank and the HMAC-MD5 of the decoded challenge keyed by the password, as
// 32 lower-case hexadecimal digits. The caller sends it base64-encoded as one line.
std::string CramMd5Answer(std::string_view challenge, std::string_view user, std::string_view password);

// Base64 of one authentication token or AUTH LOGIN field, a line break after every 1000
// characters and none at the end.
std::string EncodeAuthLine(std::string_view bytes);

// The account's user name split at its first "\" (else its first "/"): domain before, user after.
void SplitDomainUser(std::string_view accountUser, std::string& domain, std::string& user);

// Whether name is one of the installed secure mechanisms, compared exactly. Loads the library on
// first use. Mechanisms that send a password in the clear or log in anonymously (PLAIN, LOGIN,
// ANONYMOUS) and those whose exchange does not begin with the client's token are never listed.
bool IsSecurityPackageAvailable(std::string_view name);

class CSspiClient;
bool LoadSecurityLibrary(CSspiClient* client);

// One token exchange. The sender writes one client token in the protocol's framing; the reader
// reads one server token in the protocol's framing, decoded and cut to the capacity.
class CSspiClient {
public:
    using TokenSender = std::function<bool(CTCPConnection* connection, const unsigned char* bytes, size_t length)>;
    using TokenReader = std::function<bool(CTCPConnection* connection, unsigned char* buffer, size_t capacity,
                                           size_t* received)>;

    // A token of the library's mechanisms stays well below this.
    static constexpr uint32_t kMaxTokenSize = 12000;

    CSspiClient(std::string package, TokenSender sender, TokenReader reader);
    ~CSspiClient();
    CSspiClient(const CSspiClient&) = delete;
    CSspiClient& operator=(const CSspiClient&) = delete;

    // The protocol's service name ("smtp", "pop", "imap", "nntp") and the server's host name, which
    // some mechanisms bind into their tokens; "mail" and "localhost" unless set.
    void SetServer(std::string service, std::string host);

    // Runs the exchange; the caller then reads the protocol's final reply.
    bool Authenticate(CTCPConnection* connection, std::string_view domain, std::string_view user,
                      std::string_view password);

    // One step: input is ignored on the first step. outputLength holds the output capacity on entry
    // and the token's length on return.
    bool Step(const unsigned char* input, size_t inputLength, unsigned char* output, size_t* outputLength,
              bool* done);

    const std::string& PackageName() const { return m_package; }
    uint32_t MaxTokenSize() const { return m_maxTokenSize; }

private:
    friend bool LoadSecurityLibrary(CSspiClient* client);
    static int GetSimple(void* context, int id, const char** result, unsigned* length);
    static int GetSecret(sasl_conn* conn, void* context, int id, struct sasl_secret** secret);
    static int GetRealm(void* context, int id, const char** availableRealms, const char** result);
    void WipeIdentity();

    bool m_firstStep = true;
    sasl_conn* m_context = nullptr;  // the credentials and the context in one library connection
    bool m_contextCreated = false;
    bool m_loaded = false;
    std::string m_package;
    uint32_t m_maxTokenSize = 0;
    TokenSender m_sender;
    TokenReader m_reader;
    std::string m_service = "mail";
    std::string m_host = "localhost";
    std::string m_domain;
    std::string m_user;
    struct sasl_secret* m_secret = nullptr;
    sasl_callback* m_callbacks = nullptr;
};
