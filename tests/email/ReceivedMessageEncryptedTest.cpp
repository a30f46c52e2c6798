// Received messages read with the sender's decryption context: PGP text, files and data parts
// deciphered by the sender's PGP settings, S/MIME envelopes opened with the user's own
// certificate; each marks the e-mail "received encrypted". Without the settings nothing is
// deciphered and the flag stays clear.
#include <gtest/gtest.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EMailFixture.h"
#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
#include "crypto/Smime.h"
#include "datafiles/FileData.h"
#include "datafiles/ItemArchiver.h"
#include "document/DocAttachmentDouble.h"
#include "email/ReceivedMessage.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/TempFolder.h"
#include "support/GnuPgHome.h"
#include "support/ScratchDataFolder.h"

namespace {

namespace fs = std::filesystem;
using gnupg_test::CGnuPgHome;

// Seals content with real GnuPG keys, with password armour and with an OpenSSL envelope, then
// checks what FillEMailFromMessage makes of it. PGP and password settings reach the reading code
// through a global lookup, so a test installs its sender before receiving and uninstalls it to
// repeat the same text without settings. The S/MIME test uses no lookup; it relies on a
// certificate file placed in the certificate folder. Both fixtures redirect process-wide settings
// to scratch data, and their TearDown has to undo that for the tests that follow.
class CFilesList : public CNamedFilesList
{
public:
    IDocAttachmentList* Clone() const override { return new CFilesList(*this); }
    // The last argument is ignored, and the bytes are kept so that FilesOf can compare content as
    // well as names.
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override { return AddNamed(name, bytes); }
};

class CFilesHost : public IDocAttachmentHost
{
public:
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CFilesList; }
};

// The sender's Delivery: PGP for one address.
class CPgpSender : public IReceivedEncryptionLookup
{
public:
    // Each question is recorded before it is answered, so a test can check both the form of the
    // address and the number of lookups. An address other than the one named gets default
    // settings.
    AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string& address) override
    {
        asked.push_back(address);
        AutoEncryptionSettings settings;
        if (address == "ann@example.org") settings.method = AutoEncryptionSettings::kPgp;
        return settings;
    }
    std::vector<std::string> asked;
};

// A whole server response read once.
class COneResponse : public IMailLineReader, public IMailLineWriter
{
public:
    // A line with a single dot ends a multi-line mail server response. It is added directly to the
    // text, so the text must end with a line break or the dot would not stand on a line of its
    // own.
    explicit COneResponse(std::string text) : m_text(std::move(text) + ".\r\n") {}
    // Gives no lines; the response can only be read through ReadAvailable.
    bool ReadLine(std::string&) override { return false; }
    size_t ReadAvailable(char* buffer, size_t size) override
    {
        // Hands out at most what is left, and 0 once all is read. With 10 bytes and a buffer of 4
        // the calls return 4, 4, 2 and then 0.
        const size_t count = std::min(size, m_text.size() - m_at);
        m_text.copy(buffer, count, m_at);
        m_at += count;
        return count;
    }
    bool AbortRequested() override { return false; }
    // Accepts what the reader sends and drops it, so no command can fail.
    bool WriteString(std::string_view) override { return true; }

private:
    std::string m_text;
    size_t m_at = 0;
};

CGnuPgHome g_ann;  // the user's key ring: the messages are encrypted to her key

class ReceivedMessageEncryptedTest : public EMailTest
{
protected:
    // One key ring serves all tests of the suite; it is made before the first and removed after
    // the last.
    static void SetUpTestSuite() { g_ann.Make("Ann Lee <ann@example.org>", ""); }
    static void TearDownTestSuite() { g_ann.Remove(); }

    void SetUp() override
    {
        EMailTest::SetUp();
        RegisterDataFileKinds();
        m_previousFiles = DocumentHost().attachments.Install(&m_files);
        SetPrivateTempFolder(m_folder + "private/");
        // Unloading comes before the new key ring folder is set, and loading after it, so the
        // engine starts with Ann's keys and not with those of an earlier setup.
        UnloadPgpLibraries();
        SetPgpEngine("", g_ann.folder.string());
        ASSERT_TRUE(LoadPgpLibraries());
    }
    void TearDown() override
    {
        // The senders are local variables of the test bodies and are gone by now. A test stopped
        // early by an ASSERT may not have uninstalled its own, so the pointer is cleared here in
        // any case.
        ReceivedMessageHost().encryption.Uninstall();
        UnloadPgpLibraries();
        SetPgpEngine("", "");
        SetPrivateTempFolder({});
        DocumentHost().attachments.Install(m_previousFiles);
        EMailTest::TearDown();
    }

    // bytes encrypted by gpg to Ann's key, armoured or binary.
    std::string Encrypted(const std::string& bytes, bool armour)
    {
        const fs::path plain = m_folder + "plain.bin", sealed = m_folder + "sealed.gpg";
        gnupg_test::WriteFile(plain, bytes);
        // With this trust model gpg encrypts to the key without checking how far it is trusted, so
        // no question can hold up the run.
        std::vector<std::string> args = {"--trust-model", "always", "--recipient", g_ann.fingerprint};
        if (armour) args.push_back("--armor");
        args.insert(args.end(), {"--output", sealed.string(), "--encrypt", plain.string()});
        EXPECT_EQ(g_ann.RunGpg(args), 0);
        std::string out = gnupg_test::ReadFile(sealed);
        fs::remove(plain);
        // PgpMessage calls this function several times with the same path, and gpg does not
        // overwrite an existing output file unasked.
        fs::remove(sealed);
        return out;
    }
    std::string DataFileOf(CElementData* content)
    {
        const std::string path = m_folder + "sent.kvb";
        int32_t code = 0;
        std::unique_ptr<CFileData> file = WriteArchiveFile(content, "Data", path, code);
        EXPECT_GE(code, 0);
        file->Close(false);
        std::string bytes = CScratchDataFolder::ReadFile(path);
        fs::remove(path);
        return bytes;
    }
    // A message from Ann: an armoured text, a ".pgp" file and a PGP data part holding a note.
    std::string PgpMessage()
    {
        CElementData* note = CreateElementOfType(ET_NOTE);
        note->SetCaption("Plan");
        note->AsDocument()->SetText("step one", true);
        std::string armoured = Encrypted("The secret text.\r\n", true);
        // Turns the line feeds of gpg's armour into the CRLF of a mail message. For "a\nb" the
        // line feed is at 1; the insertion gives "a\r\nb" and the search goes on at 3, behind the
        // pair. The test for 0 protects the look at the character before.
        for (size_t at = 0; (at = armoured.find('\n', at)) != std::string::npos; at += 2)
            if (at == 0 || armoured[at - 1] != '\r') armoured.insert(at, 1, '\r');
        // Three ways to recognise sealed content in one message: the armour inside the text, the
        // ".pgp" ending of a file name, and a header that marks the data part. The armour already
        // ends with a line break, so the boundary follows it directly, while the base64 parts need
        // one added.
        return "From: Ann Lee <ann@example.org>\r\nSubject: sealed\r\n"
               "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n" +
               armoured + "--b\r\nContent-Type: application/octet-stream; name=\"figures.csv.pgp\"\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\n" + EncodeBase64(Encrypted("a;b\n1;2\n", false), 76) +
               "\r\n--b\r\nContent-Type: application/octet-stream; name=\"Korvane Data.KVB.pgp\"\r\n"
               "Content-Transfer-Encoding: base64\r\nX-Korvane-Data-PGP: 9.00.42\r\n\r\n" +
               EncodeBase64(Encrypted(DataFileOf(note), false), 76) + "\r\n--b--\r\n";
    }
    CEMailData* Receive(const CInternetMessagePart& message)
    {
        CEMailData* mail = AddEMail(true);
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        EXPECT_TRUE(FillEMailFromMessage(*mail, message, {}));
        return mail;
    }
    static std::vector<std::pair<std::string, std::string>> FilesOf(CEMailData* mail)
    {
        auto* list = dynamic_cast<CFilesList*>(Child(mail, "Message")->AsDocument()->GetAttachments());
        std::vector<std::pair<std::string, std::string>> files;
        std::string name;
        // Numbers start at 1, and the first one without a name ends the list. A null list gives an
        // empty result.
        for (int number = 1; list && list->GetFileName(number, name); ++number) files.emplace_back(name, list->Bytes(number));
        return files;
    }

private:
    CFilesHost m_files;
    IDocAttachmentHost* m_previousFiles = nullptr;
};

TEST_F(ReceivedMessageEncryptedTest, TheSendersPgpSettingsDecipherTextFilesAndTheDataPart)
{
    // Built once and received twice, so the sender's settings are the only difference between the
    // two halves of the test.
    const std::string text = PgpMessage();
    CPgpSender sender;
    ReceivedMessageHost().encryption.Install(&sender);
    CEMailData* mail = Receive(CInternetMessage(text));
    // The address arrives without the display name, and the lookup is asked once for the message
    // although three of its parts are sealed.
    EXPECT_EQ(sender.asked, std::vector<std::string>{"ann@example.org"});
    EXPECT_TRUE(mail->HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
    EXPECT_NE(TextOf(Child(mail, "Message")).find("The secret text."), std::string::npos);
    EXPECT_EQ(TextOf(Child(mail, "Message")).find("BEGIN PGP MESSAGE"), std::string::npos);
    using Files = std::vector<std::pair<std::string, std::string>>;
    // The file loses its ".pgp" ending along with its encryption. The data part is missing from
    // the list because it became the item checked next.
    EXPECT_EQ(FilesOf(mail), (Files{{"figures.csv", "a;b\n1;2\n"}}));
    ASSERT_NE(Child(mail, "Plan"), nullptr);
    EXPECT_EQ(Child(mail, "Plan")->GetTypeCode(), ET_NOTE);

    // Without the sender's settings the message stays as it came.
    ReceivedMessageHost().encryption.Uninstall();
    CEMailData* plain = Receive(CInternetMessage(text));
    EXPECT_FALSE(plain->HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
    EXPECT_NE(TextOf(Child(plain, "Message")).find("BEGIN PGP MESSAGE"), std::string::npos);
    const Files kept = FilesOf(plain);
    // Guards the two index accesses below.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].first, "figures.csv.pgp");
    EXPECT_EQ(kept[1].first, "Korvane Data.KVB.pgp");
    EXPECT_EQ(Child(plain, "Plan"), nullptr);
}

// The own method: the armoured text opens under the Delivery's password.
TEST_F(ReceivedMessageEncryptedTest, TheSendersPasswordOpensArmouredText)
{
    // Answers for every address, so this test depends on the password alone and not on how the
    // sender is matched.
    struct CPasswordSender : IReceivedEncryptionLookup {
        AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string&) override
        {
            AutoEncryptionSettings settings;
            settings.method = AutoEncryptionSettings::kPassword;
            settings.password = "OPEN SESAME";
            return settings;
        }
    } sender;
    std::string armour;
    // The text is sealed with a closing 0x17 character, and a check below makes sure that it does
    // not appear in the middle of the opened body.
    ASSERT_TRUE(BuildArmour("The secret text.\x17", "OPEN SESAME", armour));
    // The armour's line ends are single CRs here, so a line feed is inserted after each: "a\rb"
    // becomes "a\r\nb", and the search goes on behind the pair.
    for (size_t at = 0; (at = armour.find('\r', at)) != std::string::npos; at += 2) armour.insert(at + 1, 1, '\n');
    // Plain lines stand before and after the armour, so the test also covers opening a block
    // inside a longer text without losing what follows it.
    const std::string text = "From: ann@example.org\r\nSubject: sealed\r\n\r\nBefore\r\n" + armour + "\r\nAfter\r\n";
    ReceivedMessageHost().encryption.Install(&sender);
    CEMailData* mail = Receive(CInternetMessage(text));
    EXPECT_TRUE(mail->HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
    const std::string body = TextOf(Child(mail, "Message"));
    EXPECT_NE(body.find("The secret text."), std::string::npos) << body;
    EXPECT_NE(body.find("After"), std::string::npos) << body;
    EXPECT_EQ(body.find('\x17'), std::string::npos) << body;

    ReceivedMessageHost().encryption.Uninstall();
    CEMailData* plain = Receive(CInternetMessage(text));
    EXPECT_FALSE(plain->HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
    EXPECT_EQ(TextOf(Child(plain, "Message")).find("The secret text."), std::string::npos);
}

// An enveloped message for a certificate of the user's own (a file without a password).
class ReceivedSmimeTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        m_previousFiles = DocumentHost().attachments.Install(&m_files);
        const fs::path folder = m_folder + "certificates";
        SetCertificateFolder(folder.string());
        // The stored folder has a closing slash added. The certificate file is written straight
        // into it below, and BIO_new_file creates no folders, so it must exist by then.
        ASSERT_EQ(GetCertificateFolder(), folder.string() + "/");
        EVP_PKEY* key = EVP_RSA_gen(2048);
        m_certificate = X509_new();
        // The field counts from zero: 2 means X.509 version 3.
        X509_set_version(m_certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        // Valid from one day (86400 seconds) before now to one day after, so the certificate is
        // current whenever the test runs.
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), -86400);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 86400);
        X509_set_pubkey(m_certificate, key);
        // This pointer refers to the name inside the certificate: adding an entry changes the
        // certificate itself, and the pointer must not be freed. Using the same name as issuer
        // makes the certificate self-signed.
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("me"), -1, -1, 0);
        X509_set_issuer_name(m_certificate, name);
        // Signed last, because the signature covers all the fields set above.
        X509_sign(m_certificate, key, EVP_sha256());
        PKCS12* bundle = PKCS12_create("", "own", key, m_certificate, nullptr, 0, 0, 0, 0, 0);
        BIO* file = BIO_new_file((folder / "own.p12").c_str(), "wb");
        i2d_PKCS12_bio(file, bundle);
        // Closes the file, so the bundle is completely written before the code under test looks
        // for it.
        BIO_free(file);
        PKCS12_free(bundle);
        // The certificate and the bundle hold what they need of the key, so this reference can go.
        // The certificate itself is kept for Envelope.
        EVP_PKEY_free(key);
        // Called once the new file is in place, and again in TearDown, so that neither this test
        // nor a later one works with keys remembered from another folder.
        ForgetCertificateKeys();
    }
    void TearDown() override
    {
        X509_free(m_certificate);
        ForgetCertificateKeys();
        SetCertificateFolder({});
        DocumentHost().attachments.Install(m_previousFiles);
        EMailTest::TearDown();
    }
    std::string Envelope(const std::string& entity)
    {
        STACK_OF(X509)* recipients = sk_X509_new_null();
        // The stack stores the pointer without taking a reference, and sk_X509_free below releases
        // only the stack. The certificate stays the fixture's until TearDown.
        sk_X509_push(recipients, m_certificate);
        BIO* in = BIO_new_mem_buf(entity.data(), static_cast<int>(entity.size()));
        // CMS_BINARY keeps the content byte for byte; without it OpenSSL would convert the line
        // ends to CRLF before encrypting.
        CMS_ContentInfo* cms = CMS_encrypt(recipients, in, EVP_aes_256_cbc(), CMS_BINARY);
        BIO* out = BIO_new(BIO_s_mem());
        i2d_CMS_bio(out, cms);
        char* bytes = nullptr;
        const long size = BIO_get_mem_data(out, &bytes);
        // The data pointer leads into the memory of the BIO, so the bytes are copied before that
        // is freed. The length is needed because DER can contain zero bytes.
        std::string der(bytes, static_cast<size_t>(size));
        BIO_free(out);
        BIO_free(in);
        CMS_ContentInfo_free(cms);
        sk_X509_free(recipients);
        return der;
    }
    CEMailData* Receive(const CInternetMessagePart& message)
    {
        CEMailData* mail = AddEMail(true);
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        EXPECT_TRUE(FillEMailFromMessage(*mail, message, {}));
        return mail;
    }

    X509* m_certificate = nullptr;

private:
    CFilesHost m_files;
    IDocAttachmentHost* m_previousFiles = nullptr;
};

TEST_F(ReceivedSmimeTest, AnEnvelopeForTheUserIsReadAsItsEntityAndMarked)
{
    // The entity uses bare line feeds inside an outer message with CRLF, so reading it must cope
    // with both. It has no Subject, so the subject checked below can come only from the outer
    // headers.
    const std::string inner = "Content-Type: multipart/mixed; boundary=in\n\n--in\nContent-Type: text/plain\n\n"
                              "secret text\n--in--\n";
    const std::string outer = "From: ann@example.org\r\nSubject: sealed\r\n"
                              "Content-Type: application/x-pkcs7-mime; smime-type=enveloped-data\r\n"
                              "Content-Transfer-Encoding: base64\r\n\r\n" +
                              EncodeBase64(Envelope(inner), 76) + "\r\n";
    // As the server's response opens it, and as a message read from a file.
    COneResponse response(outer);
    CInternetMessage fromServer;
    ASSERT_TRUE(fromServer.ReadFrom(&response, false, -1));
    // The null entry stands for the message parsed from text, which is built inside the loop; both
    // ways of reading must give the same e-mail.
    for (const CInternetMessage* message : std::vector<const CInternetMessage*>{&fromServer, nullptr}) {
        const CInternetMessage fromFile(outer);
        CEMailData* mail = Receive(message ? *message : fromFile);
        SCOPED_TRACE(message ? "from the server" : "from a file");
        EXPECT_TRUE(mail->HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
        EXPECT_EQ(TextOf(Child(mail, "Subject")), "sealed");
        EXPECT_EQ(TextOf(Child(mail, "Message")), "\rsecret text");
    }

    // Not for this user: kept as it came, not marked.
    const std::string foreign = "From: ann@example.org\r\nContent-Type: application/x-pkcs7-mime\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\nAAECAwQ=\r\n";
    COneResponse damaged(foreign);
    CInternetMessage unopened;
    // Reading succeeds although the envelope cannot be opened: failed decryption must not cost the
    // user the message.
    ASSERT_TRUE(unopened.ReadFrom(&damaged, false, -1));
    CEMailData* mail = Receive(unopened);
    EXPECT_FALSE(mail->HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
    EXPECT_NE(Child(mail, "Message"), nullptr);
}

}  // namespace
