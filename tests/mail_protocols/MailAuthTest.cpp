/*
 * Checks the mail sign-in helpers, first as plain functions with known inputs and answers, then as
 * whole NTLM sign-ins against a SASL server that runs in this process. An Exchange holds the
 * server end of one sign-in: its sender passes a client token to the server and keeps the
 * challenge, and its reader hands that challenge back to CSspiClient. The server's option callback
 * works without an object, so the database path lives in a static string. The fixture starts the
 * shared server and stores the user before a test opens its Exchange.
 */
#include "mail_protocols/MailAuth.h"

#include <gtest/gtest.h>
#include <sasl/sasl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mail_protocols/MimeCodecs.h"
#include "support/ScratchDataFolder.h"

namespace {

// Writes the high half of a byte first, in lower case, so 0x9b becomes "9b". The expected digests
// are spelled the same way, so plain string comparison works.
std::string Hex(const unsigned char* bytes, size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

// HmacMd5 takes the text before the key and fills exactly 16 bytes, which become 32 hex digits.
std::string HmacHex(const std::string& text, const std::string& key) {
    unsigned char digest[16];
    HmacMd5(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
            reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
    return Hex(digest, 16);
}

TEST(HmacMd5, PublishedVectors) {
    struct Case {
        std::string key, text, digest;
    };
    const std::vector<Case> cases = {
        // RFC 2104
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        // RFC 2202: keys of 80 bytes are hashed first
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    // The cases list the key first and the helper takes the text first. Swapping two strings still
    // compiles and shows up only as wrong digests.
    for (const auto& c : cases) EXPECT_EQ(HmacHex(c.text, c.key), c.digest) << c.text;
}

TEST(CramMd5, Rfc2195Example) {
    // The angle brackets belong to the challenge and are digested with it. The answer is the user
    // name, a blank and 32 hex digits, keyed with the password.
    const std::string challenge = DecodeBase64("PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+");
    ASSERT_EQ(challenge, "<1896.697170952@postoffice.reston.mci.net>");
    const std::string answer = CramMd5Answer(challenge, "tim", "tanstaaftanstaaf");
    EXPECT_EQ(answer, "tim b913a602c7eda7a495b4e6e7334d3890");
    EXPECT_EQ(EncodeAuthLine(answer), "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
}

TEST(EncodeAuthLine, NoLineEndAtTheEnd) {
    // Base64 turns 3 bytes into 4 characters, so 750 bytes fill 1000 characters exactly, and a
    // full line alone must not bring a line end with it.
    EXPECT_EQ(EncodeAuthLine(std::string(750, 'a')).size(), 1000u);
    // One byte more gives 1004 characters: the break comes after the first 1000 and the last 4
    // stand on a second line without an end of their own.
    const std::string two = EncodeAuthLine(std::string(751, 'a'));
    EXPECT_EQ(two.find("\r\n"), 1000u);
    EXPECT_NE(two.back(), '\n');
}

// A backslash wins even when a slash stands before it: "a/b\c" gives the domain "a/b" and the user
// "c". A slash divides only an account without a backslash.
TEST(SplitDomainUser, FirstBackslashElseFirstSlash) {
    struct Case {
        const char *account, *domain, *user;
    };
    for (const Case& c : std::vector<Case>{{"alice", "", "alice"},
                                           {"CORP\\alice", "CORP", "alice"},
                                           {"CORP/alice", "CORP", "alice"},
                                           {"a/b\\c", "a/b", "c"},
                                           {"\\alice", "", "alice"}}) {
        // The domain starts as "x" so that an account without one proves that the old value is
        // cleared, not just left alone.
        std::string domain = "x", user;
        SplitDomainUser(c.account, domain, user);
        EXPECT_EQ(domain, c.domain) << c.account;
        EXPECT_EQ(user, c.user) << c.account;
    }
}

TEST(SecurityPackages, SecureMechanismsOnlyComparedExactly) {
    EXPECT_TRUE(IsSecurityPackageAvailable("NTLM"));
    EXPECT_FALSE(IsSecurityPackageAvailable("ntlm"));
    for (const char* name : {"PLAIN", "LOGIN", "ANONYMOUS", "EXTERNAL", "MSN", "CRAM-MD5", ""})
        EXPECT_FALSE(IsSecurityPackageAvailable(name)) << name;
}

// A SASL server in this process, its users in a sasldb of a temporary folder.
class SaslServer {
public:
    // Built on the first call and shared by the tests of this process, so the SASL server library
    // is initialised once. The folder goes when the process ends.
    static SaslServer& Instance() {
        static SaslServer server;
        return server;
    }
    bool Ready() const { return m_ready; }

    // Setting a password needs a server connection, so one is opened for this call and disposed of
    // whatever the result. SASL_SET_CREATE adds the user if absent. The fixture calls this before
    // each test, which simply stores the same password again.
    bool AddUser(const std::string& user, const std::string& password) {
        sasl_conn_t* conn = nullptr;
        if (sasl_server_new("smtp", "localhost", nullptr, nullptr, nullptr, nullptr, 0, &conn) != SASL_OK)
            return false;
        const int result = sasl_setpass(conn, user.c_str(), password.c_str(), static_cast<unsigned>(password.size()),
                                        nullptr, 0, SASL_SET_CREATE);
        sasl_dispose(&conn);
        return result == SASL_OK;
    }

private:
    SaslServer() {
        IsSecurityPackageAvailable("NTLM");  // the client side first, as in the program
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
        // Afterwards it holds the real folder name.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kvsaslXXXXXX";
        // A failure here leaves m_folder empty and m_ready false: the fixture then stops at its
        // Ready check and the destructor deletes nothing.
        if (!mkdtemp(pattern.data())) return;
        m_folder = pattern;
        // Set before sasl_server_init, so that GetOption can name the database as soon as the
        // library asks for it.
        DbPath() = m_folder + "/sasldb2";
        // Static because the library goes on using this array after the constructor has returned.
        // GetOption is cast because the table holds callbacks of differing signatures under one
        // function type.
        static const sasl_callback_t callbacks[] = {
            {SASL_CB_GETOPT, reinterpret_cast<int (*)(void)>(reinterpret_cast<void (*)(void)>(&GetOption)), nullptr},
            {SASL_CB_LIST_END, nullptr, nullptr},
        };
        m_ready = sasl_server_init(callbacks, "kvtest") == SASL_OK;
    }
    ~SaslServer() {
        // The error_code form keeps remove_all from throwing out of a destructor when a file can't
        // be deleted.
        std::error_code ec;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
    }
    // GetOption is registered with a null context and so can't reach m_folder. It also hands out
    // this string's c_str(), so the path must not change once the server is running.
    static std::string& DbPath() {
        static std::string path;
        return path;
    }
    // SASL_FAIL for an option not named here leaves the library to its default.
    static int GetOption(void*, const char*, const char* option, const char** result, unsigned* length) {
        const char* value = nullptr;
        if (!std::strcmp(option, "sasldb_path")) value = DbPath().c_str();
        else if (!std::strcmp(option, "auxprop_plugin")) value = "sasldb";
        else if (!std::strcmp(option, "pwcheck_method")) value = "auxprop";
        else if (!std::strcmp(option, "mech_list")) value = "NTLM";
        if (!value) return SASL_FAIL;
        *result = value;
        // The library may pass a null length when it wants only the text.
        if (length) *length = static_cast<unsigned>(std::strlen(value));
        return SASL_OK;
    }
    std::string m_folder;
    bool m_ready = false;
};

// One server conversation: the client's tokens go to the server step, its challenges come back.
struct Exchange {
    sasl_conn_t* server = nullptr;
    // The server's code for the latest token. SASL_CONTINUE means that a challenge waits to be
    // read, SASL_OK that the user is accepted.
    int result = SASL_FAIL;
    bool started = false;
    std::string challenge;
    int tokensSent = 0;
    bool failRead = false;

    Exchange() { sasl_server_new("smtp", "localhost", nullptr, nullptr, nullptr, nullptr, 0, &server); }
    ~Exchange() { sasl_dispose(&server); }

    // The function captures this, so the Exchange must outlive the client and stay where it is.
    // The tests declare it before the client for that reason.
    CSspiClient::TokenSender Sender() {
        return [this](CTCPConnection*, const unsigned char* bytes, size_t length) {
            ++tokensSent;
            const char* out = nullptr;
            unsigned outLength = 0;
            const auto* in = reinterpret_cast<const char*>(bytes);
            // The first token opens the conversation and names the mechanism; the later ones
            // continue it.
            result = started ? sasl_server_step(server, in, static_cast<unsigned>(length), &out, &outLength)
                             : sasl_server_start(server, "NTLM", in, static_cast<unsigned>(length), &out, &outLength);
            started = true;
            // The output belongs to the SASL connection, so it is copied. It may be null, for
            // instance after a refusal, and then the challenge is empty.
            challenge.assign(out ? out : "", outLength);
            return true;
        };
    }
    CSspiClient::TokenReader Reader() {
        return [this](CTCPConnection*, unsigned char* buffer, size_t capacity, size_t* received) {
            // A challenge exists only while the server wants another token. After acceptance or
            // refusal a read fails, as it does when a test sets failRead.
            if (failRead || result != SASL_CONTINUE) return false;
            *received = std::min(capacity, challenge.size());
            std::memcpy(buffer, challenge.data(), *received);
            return true;
        };
    }
    // Gives an empty string until the server knows the user. The name belongs to the connection,
    // so the caller gets a copy.
    std::string ServerUser() const {
        const void* name = nullptr;
        if (sasl_getprop(server, SASL_USERNAME, &name) != SASL_OK || !name) return "";
        return static_cast<const char*>(name);
    }
};

class NtlmExchange : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, while TearDown still runs. The password holds the
    // 8-bit byte 0xE4, so the sign-in also covers text beyond ASCII.
    void SetUp() override {
        ASSERT_TRUE(m_data.Create("kvauth"));
        ASSERT_TRUE(SaslServer::Instance().Ready());
        ASSERT_TRUE(SaslServer::Instance().AddUser("alice", "s3cret-p\xe4ss"));
    }
    void TearDown() override { m_data.Remove(); }
    CScratchDataFolder m_data;
};

TEST_F(NtlmExchange, RightPasswordIsAcceptedWrongOneRefused) {
    {
        Exchange exchange;
        CSspiClient client("NTLM", exchange.Sender(), exchange.Reader());
        std::string domain, user;
        SplitDomainUser("CORP\\alice", domain, user);
        EXPECT_TRUE(client.Authenticate(nullptr, domain, user, "s3cret-p\xe4ss"));
        EXPECT_EQ(exchange.tokensSent, 2);  // negotiate, then the answer to the challenge
        EXPECT_EQ(exchange.result, SASL_OK);
        // The server reports the bare user name, without the domain that the client was given.
        EXPECT_EQ(exchange.ServerUser(), "alice");
    }
    {
        // A fresh server connection, as the first one has already finished its sign-in.
        Exchange exchange;
        CSspiClient client("NTLM", exchange.Sender(), exchange.Reader());
        // The client side completes; the server's verdict comes in the protocol's final reply.
        EXPECT_TRUE(client.Authenticate(nullptr, "", "alice", "wrong"));
        EXPECT_EQ(exchange.tokensSent, 2);
        EXPECT_NE(exchange.result, SASL_OK);
    }
}

TEST_F(NtlmExchange, UnreadableServerTokenFailsWithItsTrace) {
    Exchange exchange;
    exchange.failRead = true;
    CSspiClient client("NTLM", exchange.Sender(), exchange.Reader());
    EXPECT_FALSE(client.Authenticate(nullptr, "", "alice", "s3cret-p\xe4ss"));
    // The negotiate token went out; without a challenge to answer there is no second one.
    EXPECT_EQ(exchange.tokensSent, 1);
    EXPECT_NE(m_data.LogText().find("SSPI: Message not received."), std::string::npos) << m_data.LogText();
}

TEST_F(NtlmExchange, PlainTextMechanismsAreNeverRun) {
    for (const char* mechanism : {"PLAIN", "LOGIN", "ANONYMOUS"}) {
        int sent = 0;
        CSspiClient client(
            mechanism, [&](CTCPConnection*, const unsigned char*, size_t) { return ++sent, true; },
            [](CTCPConnection*, unsigned char*, size_t, size_t*) { return true; });
        EXPECT_FALSE(client.Authenticate(nullptr, "", "alice", "s3cret")) << mechanism;
        // No token at all was sent, so the refusal comes before anything derived from the password
        // could leave.
        EXPECT_EQ(sent, 0) << mechanism;
    }
}

}  // namespace
