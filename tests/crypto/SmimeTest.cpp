/*
 * Checks S/MIME encryption and decryption against the openssl command, so that each direction is
 * judged by a program other than the code under test. The suite builds its certificates once: two
 * CAs, six people and one password-protected key file, under a temporary folder. Tests then
 * encrypt with the code and decipher with the command, or the other way round, passing messages
 * through files in that folder. A scripted host answers the password questions and counts them;
 * remembered keys are dropped around each test so that the counts do not depend on test order.
 */
#include "crypto/Smime.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// CR LF lines, as a MIME entity travels.
const std::string kEntity =
    "Content-Type: text/plain; charset=us-ascii\r\n\r\nThe meeting moves to Thursday.\r\n";

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

int RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

EVP_PKEY* NewKey() { return EVP_RSA_gen(2048); }

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    // Some extensions are worked out from the certificates in this context: "hash" is computed
    // from the subject's public key, so the key must be set before this is called.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for the key, signed by the issuer (itself when null), valid from
// startDays to endDays from now.
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, const char* address, X509* issuer, EVP_PKEY* issuerKey,
                      const char* keyUsage, long startDays = -1, long endDays = 365)
{
    // CMS can name a recipient by issuer and serial number. The people here share one key and
    // nearly all one issuer, so a serial of its own is what tells their certificates apart.
    static long serial = 1;
    X509* certificate = X509_new();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    // Offsets are in seconds from now: -1 day is -86400, so a certificate is already valid when
    // made, while -30 to -1 gives one that ran out yesterday.
    X509_gmtime_adj(X509_getm_notBefore(certificate), startDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(certificate), endDays * 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : certificate;
    // Without an issuer this makes a self-signed CA, and address and keyUsage go unused. With one,
    // issuerKey must be that issuer's key, or the signature will not verify.
    if (!issuer) {
        AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(certificate, signer, NID_basic_constraints, "CA:FALSE");
        AddExtension(certificate, signer, NID_key_usage, keyUsage);
        AddExtension(certificate, signer, NID_ext_key_usage, "emailProtection");
        AddExtension(certificate, signer, NID_subject_alt_name, (std::string("email:") + address).c_str());
    }
    AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
    // Signed last, as the signature covers the fields and extensions set above. The caller frees
    // the result.
    X509_sign(certificate, issuer ? issuerKey : key, EVP_sha256());
    return certificate;
}

void WriteCertificate(const fs::path& path, X509* certificate)
{
    FILE* file = std::fopen(path.c_str(), "w");
    PEM_write_X509(file, certificate);
    std::fclose(file);
}

void WriteKey(const fs::path& path, EVP_PKEY* key)
{
    FILE* file = std::fopen(path.c_str(), "w");
    // No cipher and no password: the key is written in clear so that the openssl command can use
    // it without a prompt.
    PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
}

void WritePkcs12(const fs::path& path, EVP_PKEY* key, X509* certificate, const char* password)
{
    PKCS12* bundle = PKCS12_create(password, "own", key, certificate, nullptr, 0, 0, 0, 0, 0);
    FILE* file = std::fopen(path.c_str(), "wb");
    i2d_PKCS12_fp(file, bundle);
    std::fclose(file);
    PKCS12_free(bundle);
}

// Answers the certificate password questions from a list, counting them.
class CScriptedSmimeHost : public ISmimeHost
{
public:
    bool AskCertificatePassword(const std::string&, std::string& password) override
    {
        ++asked;
        // An exhausted list acts as a user who cancels; the question is counted all the same.
        if (answers.empty())
            return false;
        password = answers.front();
        answers.erase(answers.begin());
        return true;
    }
    void ShowWrongCertificatePassword(const std::string&) override { ++wrong; }

    std::vector<std::string> answers;
    int asked = 0;
    int wrong = 0;
};

// A CA with its certificates in the folder: ann, joann (ann's address inside hers), bob, an
// expired one, a signing-only one and one from a CA that is not trusted; ann's own file.
class SmimeTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "kv-smime-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        s_base = pattern;
        const fs::path certificates = s_base / "certificates";
        const fs::path keys = s_base / "keys";
        // Only the keys folder is made here. The certificates folder must exist by the time the
        // first certificate is written, and that rests on the folder calls further down.
        fs::create_directories(keys);

        EVP_PKEY* caKey = NewKey();
        X509* ca = MakeCertificate(caKey, "Test CA", nullptr, nullptr, nullptr, nullptr);
        EVP_PKEY* otherCaKey = NewKey();
        X509* otherCa = MakeCertificate(otherCaKey, "Other CA", nullptr, nullptr, nullptr, nullptr);
        EVP_PKEY* key = NewKey(); // one key pair serves every person: what differs is the certificate
        SetCertificateFolder(certificates.string());
        ASSERT_EQ(GetCertificateFolder(), certificates.string() + "/");
        // The other CA's certificate is never written to this folder, which is what sets
        // "stranger" apart from the rest.
        WriteCertificate(certificates / "ca.pem", ca);
        // Kept outside the certificate folder, so that ann.p12 is the only private key found
        // there.
        WriteKey(keys / "person.key", key);
        struct Person {
            const char* file;
            const char* address;
            X509* issuer;
            EVP_PKEY* issuerKey;
            const char* usage;
            long start, end;
        };
        const Person people[] = {
            {"ann", "ann@example.org", ca, caKey, "digitalSignature,keyEncipherment", -1, 365},
            {"joann", "joann@example.org", ca, caKey, "digitalSignature,keyEncipherment", -1, 365},
            {"bob", "bob@example.org", ca, caKey, "keyEncipherment", -1, 365},
            {"expired", "expired@example.org", ca, caKey, "keyEncipherment", -30, -1},
            {"signer", "signer@example.org", ca, caKey, "digitalSignature", -1, 365},
            {"stranger", "stranger@example.org", otherCa, otherCaKey, "keyEncipherment", -1, 365},
        };
        for (const Person& person : people) {
            X509* certificate = MakeCertificate(key, person.file, person.address, person.issuer, person.issuerKey,
                                                person.usage, person.start, person.end);
            WriteCertificate(certificates / (std::string(person.file) + ".pem"), certificate);
            WriteCertificate(keys / (std::string(person.file) + ".crt"), certificate);
            if (std::string(person.file) == "ann")
                WritePkcs12(certificates / "ann.p12", key, certificate, "ann-pass");
            X509_free(certificate);
        }
        X509_free(ca);
        X509_free(otherCa);
        EVP_PKEY_free(caKey);
        EVP_PKEY_free(otherCaKey);
        EVP_PKEY_free(key);
    }
    static void TearDownTestSuite()
    {
        SetCertificateFolder({});
        std::error_code ignored;
        fs::remove_all(s_base, ignored);
    }
    void SetUp() override
    {
        // A key unlocked by an earlier test would open messages without a question and spoil the
        // counts.
        ForgetCertificateKeys();
        m_previous = SmimeHost().Install(&m_host);
        m_host.answers = {"ann-pass"};
    }
    void TearDown() override
    {
        SmimeHost().Install(m_previous);
        ForgetCertificateKeys();
    }

    static fs::path Keys(const std::string& name) { return s_base / "keys" / name; }

    // The blob deciphered by the openssl command with the person's certificate; empty when it
    // refuses.
    static std::string OpensslDecrypt(const std::vector<unsigned char>& blob, const std::string& person)
    {
        WriteFile(s_base / "in.der", std::string(blob.begin(), blob.end()));
        fs::remove(s_base / "out.txt");
        // The private key is the same for everyone, so -recip decides: a person the message does
        // not address is refused even though the key would fit. -binary keeps the CR LF line ends
        // as they are.
        if (RunQuietly("openssl cms -decrypt -binary -inform DER -in " + (s_base / "in.der").string() + " -recip " +
                Keys(person + ".crt").string() + " -inkey " + Keys("person.key").string() + " -out " +
                (s_base / "out.txt").string()) != 0)
            return {};
        return ReadFile(s_base / "out.txt");
    }
    // The entity enveloped by the openssl command for the person with the cipher options.
    static std::vector<unsigned char> OpensslEncrypt(const std::string& person, const std::string& cipher)
    {
        WriteFile(s_base / "entity.txt", kEntity);
        const fs::path out = s_base / "message.der";
        fs::remove(out);
        // EXPECT, since ASSERT cannot be used in a function that returns a value. When the command
        // fails without output, the old file is already gone and the result is empty.
        EXPECT_EQ(RunQuietly("openssl cms -encrypt -binary " + cipher + " -outform DER -in " +
                      (s_base / "entity.txt").string() + " -out " + out.string() + " " + Keys(person + ".crt").string()),
                  0);
        const std::string bytes = ReadFile(out);
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }

    static inline fs::path s_base;
    CScriptedSmimeHost m_host;
    ISmimeHost* m_previous = nullptr;
};

TEST_F(SmimeTest, TheFolderIsTheUsersAlone)
{
    struct stat st {};
    ASSERT_EQ(::stat(GetCertificateFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SmimeTest, AMessageForTwoIsReadByOpensslWithEitherCertificateOnly)
{
    std::vector<unsigned char> blob;
    std::string error = "untouched";
    ASSERT_TRUE(SmimeEncrypt({"ann@example.org", "bob@example.org"}, kEntity, blob, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(OpensslDecrypt(blob, "ann"), kEntity); // the entity's bytes, no terminating zero
    EXPECT_EQ(OpensslDecrypt(blob, "bob"), kEntity);
    EXPECT_EQ(OpensslDecrypt(blob, "joann"), "");

    WriteFile(s_base / "in.der", std::string(blob.begin(), blob.end()));
    ASSERT_EQ(RunQuietly("openssl cms -cmsout -print -inform DER -in " + (s_base / "in.der").string() + " -out " +
                  (s_base / "printed.txt").string()),
              0);
    EXPECT_NE(ReadFile(s_base / "printed.txt").find("aes-256-cbc"), std::string::npos);
}

TEST_F(SmimeTest, AnAddressFindsItsOwnCertificateNotOneThatContainsIt)
{
    std::vector<unsigned char> blob;
    std::string error;
    ASSERT_TRUE(SmimeEncrypt({" Ann@Example.ORG "}, kEntity, blob, error));
    EXPECT_EQ(OpensslDecrypt(blob, "ann"), kEntity);
    EXPECT_EQ(OpensslDecrypt(blob, "joann"), "");
}

TEST_F(SmimeTest, RecipientsWithoutAUsableCertificateAreRefused)
{
    // One recipient without a usable certificate refuses the whole message: ann's is no help when
    // carol has none. An empty list fares the same.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"ann@example.org", "carol@example.org"}, // one has none
        {"expired@example.org"},
        {"signer@example.org"},   // its key may only sign
        {"stranger@example.org"}, // its CA is not trusted
        {"nn@example.org"},       // inside ann's and joann's addresses
        {"example.org"},
        {""},
    };
    for (const auto& recipients : cases) {
        std::vector<unsigned char> blob{1, 2, 3};
        std::string error;
        EXPECT_FALSE(SmimeEncrypt(recipients, kEntity, blob, error)) << testing::PrintToString(recipients);
        EXPECT_EQ(error, "There are no public certificates for some recipients.");
        EXPECT_TRUE(blob.empty());
    }
}

TEST_F(SmimeTest, AnOpensslAes256MessageIsDecipheredAskingThePasswordOnce)
{
    const std::vector<unsigned char> message = OpensslEncrypt("ann", "-aes256");
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(SmimeDecrypt(message.data(), message.size()), kEntity);
    EXPECT_EQ(SmimeDecrypt(message.data(), message.size()), kEntity);
    // The list held a single answer, so a second question would have been refused and the second
    // text would be empty.
    EXPECT_EQ(m_host.asked, 1);
}

TEST_F(SmimeTest, AWrongPasswordOpensNothingAndIsAskedAgain)
{
    const std::vector<unsigned char> message = OpensslEncrypt("ann", "-aes256");
    m_host.answers = {"wrong", "ann-pass"};
    // One call asks once: a wrong password is reported and the call gives up; only the next call
    // asks again.
    EXPECT_EQ(SmimeDecrypt(message.data(), message.size()), "");
    EXPECT_EQ(m_host.wrong, 1);
    EXPECT_EQ(SmimeDecrypt(message.data(), message.size()), kEntity);
    EXPECT_EQ(m_host.asked, 2);
}

TEST_F(SmimeTest, MessagesNotForTheUserOrDamagedGiveAnEmptyText)
{
    const std::vector<unsigned char> forJoann = OpensslEncrypt("joann", "-aes256");
    // ann.p12 holds the very key this message was made for, so the refusal shows that the
    // certificate is matched, not the key.
    EXPECT_EQ(SmimeDecrypt(forJoann.data(), forJoann.size()), "");

    std::vector<unsigned char> forAnn = OpensslEncrypt("ann", "-aes256");
    std::vector<unsigned char> cut(forAnn.begin(), forAnn.end() - 20);
    EXPECT_EQ(SmimeDecrypt(cut.data(), cut.size()), "");
    // In CBC, a change in one cipher block flips the same bits in the next plain block. The 17th
    // byte from the end is the last of the block before the final one. The 78 bytes are padded to
    // 80 with two bytes of 0x02, and 0x02 ^ 0x5A is 0x58, more than the block size of 16, so the
    // padding is invalid.
    forAnn[forAnn.size() - 17] ^= 0x5A; // 78 bytes: the last byte of the padding turns 0x58
    EXPECT_EQ(SmimeDecrypt(forAnn.data(), forAnn.size()), "");
}

TEST_F(SmimeTest, AnRc4MessageIsReadWithoutLeavingTheLegacyCipherLoaded)
{
    // Naming any provider stops the default one from loading by itself, so both are named; RC4
    // comes from the legacy one.
    const std::vector<unsigned char> message = OpensslEncrypt("ann", "-rc4 -provider legacy -provider default");
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(SmimeDecrypt(message.data(), message.size()), kEntity);
    // A fetch from the default library context finds RC4 only while a provider offering it is
    // loaded there, so null shows that none stayed behind. Freeing null does nothing.
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    EXPECT_EQ(rc4, nullptr);
    EVP_CIPHER_free(rc4);
}

} // namespace
