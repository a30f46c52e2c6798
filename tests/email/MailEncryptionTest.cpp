// Encrypted outgoing messages: the own password armour, PGP (body, files and data part) and
// S/MIME over the whole message, each opened by gpg or openssl and by the program's reader; the
// decision before composing; Encrypt and Decrypt of an e-mail in place.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdlib>

#include "app/AppSettings.h"

#include "MailComposeFixture.h"
#include "crypto/CryptoHost.h"
#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
#include "crypto/Smime.h"
#include "support/GnuPgHome.h"

namespace {

using namespace compose_test;
using gnupg_test::CGnuPgHome;

// The command goes through the shell, so callers quote their paths themselves. Both output streams
// are dropped and what comes back is the status from std::system, where 0 means that the command
// succeeded.
int RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::vector<std::string> ExtraCaptions(CEMailData* mail)
{
    // Captions keep the order of the children, so the tests that compare this list with a fixed
    // vector check the order of the items as well as their names.
    std::vector<std::string> captions;
    for (int i = 0; i < mail->GetChildCount(); ++i)
        if (IsEMailExtraItem(mail->GetChildAt(i)))
            captions.push_back(mail->GetChildAt(i)->GetCaption());
    return captions;
}

// ---- the own password armour ----------------------------------------------------------------------

AutoEncryptionSettings Password(const std::string& password)
{
    AutoEncryptionSettings settings;
    // The method is set even for an empty password. One test relies on that to reach the case of
    // the own method without a password.
    settings.method = AutoEncryptionSettings::kPassword;
    settings.password = password;
    return settings;
}

TEST_F(MailComposeTest, TheOwnMethodArmoursTheBodyAndProtectsTheDataPartWithThePassword)
{
    // The footer is switched on so that its absence from the decoded body further down proves
    // something.
    settings.enableDefaultFooter = true;
    CEMailData* mail = NewMail("Secret", "The plan.\rLine two.");
    AddNote(mail, "Minutes", "We agreed.");
    AddFileToBody(mail, "a.txt", "clear file");
    // The attached file is what raises this question, and the answer Ok lets the composing go on.
    // The notes travel in the data part, which this method does encrypt.
    CScriptMessageHost script({{"File attachments and images will not be encrypted. Continue?", Msg::IdOk}});
    const std::string wire = Compose(mail, Password("opensesame"));
    ASSERT_FALSE(wire.empty());
    EXPECT_TRUE(mail->HasFlag(CEMailData::EF_SENT_ENCRYPTED));
    const CTheirMessage theirs = ParseWithGmime(wire);
    // Body, a.txt and the data part, in this order. The check is an ASSERT because the lines below
    // index the parts.
    ASSERT_EQ(theirs.parts.size(), 3u);
    EXPECT_NE(theirs.parts[0].decoded.find("-----BEGIN KORVANE ENCRYPTED MESSAGE-----"), std::string::npos);
    EXPECT_EQ(theirs.parts[0].decoded.find("The plan."), std::string::npos);
    EXPECT_EQ(theirs.parts[0].decoded.find("Powered by"), std::string::npos);  // no footer when encrypted
    EXPECT_EQ(theirs.parts[1].decoded, "clear file");
    EXPECT_EQ(theirs.parts[2].marker, "X-Korvane-Data");

    // The round trip uses the same password. The note must come back as an item of its own, and
    // the body is searched rather than compared, so text around it is allowed.
    CEMailData* back = ReadBack(wire, Password("opensesame"));
    EXPECT_NE(FieldText(back, "Message").find("The plan.\rLine two."), std::string::npos);
    EXPECT_TRUE(back->HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
    EXPECT_EQ(ExtraCaptions(back), std::vector<std::string>{"Minutes"});
    // Without the password neither the body nor the data opens.
    CEMailData* stranger = ReadBack(wire);
    EXPECT_EQ(FieldText(stranger, "Message").find("The plan."), std::string::npos);
    EXPECT_TRUE(ExtraCaptions(stranger).empty());
    const std::vector<std::string> kept = ReceivedFiles(stranger);
    // ReceivedFiles gives entries of the form name=contents. Calling rfind with position 0 tests
    // for a prefix, so the entry matches by file name whatever the unopened contents are: the data
    // part is kept as a file instead of being lost.
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                            [](const std::string& file) { return file.rfind("Korvane Data.KVB=", 0) == 0; }));
}

TEST_F(MailComposeTest, TheQuestionAboutUnencryptedFilesIsAskedOnceAndNeverOfAOneByOneCopy)
{
    CEMailData* mail = NewMail("Secret", "Body");
    AddAttachmentItem(mail, "a.txt", "file");
    {
        CScriptMessageHost script({{"will not be encrypted", Msg::IdCancel}});
        // Cancel shows up as an empty wire text. The inner block ends this script before the next
        // message host is created.
        EXPECT_EQ(Compose(mail, Password("pw")), "");
    }
    CScriptMessageHost none;  // any question fails the test
    // The third argument marks a one-by-one copy. The mail still has its attachment, so it is this
    // argument alone that keeps the question away.
    EXPECT_NE(Compose(mail, Password("pw"), true), "");
    // Without a password the own method encrypts nothing and asks nothing.
    const std::string plain = Compose(mail, Password(""));
    EXPECT_NE(ParseWithGmime(plain).parts[0].decoded.find("Body"), std::string::npos);
    // The same mail was composed with a password just before, so this also shows that composing it
    // in the clear leaves the flag off.
    EXPECT_FALSE(mail->HasFlag(CEMailData::EF_SENT_ENCRYPTED));
}

TEST_F(MailComposeTest, AnEncryptedHtmlBodyOpensInTheReader)
{
    CEMailData* mail = NewMail("Html", "");
    CHTMLField* field = MakeMessageField(*mail, true);
    field->SetHtml("<html><body><p>The <b>plan</b>.</p></body></html>");
    const std::string wire = Compose(mail, Password("pw"));
    const CTheirMessage theirs = ParseWithGmime(wire);
    // One part means that no second, readable version of the text, such as a plain text
    // alternative, travels beside the armour.
    ASSERT_EQ(theirs.parts.size(), 1u);
    EXPECT_EQ(theirs.parts[0].decoded.find("plan"), std::string::npos);
    EXPECT_NE(theirs.parts[0].decoded.find("-----BEGIN KORVANE ENCRYPTED MESSAGE-----"), std::string::npos);
    CEMailData* back = ReadBack(wire, Password("pw"));
    ASSERT_TRUE(back->HasHtmlBody());
    auto* html = dynamic_cast<CHTMLField*>(Child(back, "Message"));
    // The markup itself is looked for, not just the word, so a body that came back flattened to
    // plain text would fail here.
    EXPECT_NE(html->GetHtml().find("<b>plan</b>"), std::string::npos) << html->GetHtml();
}

// ---- PGP --------------------------------------------------------------------------------------------

CGnuPgHome g_ann;  // the recipient's key ring, which the sender's holds too

// The key ring is made once for the whole suite, while the PGP libraries are unloaded and loaded
// again around each test with that key ring's folder set in between.
class MailPgpTest : public MailComposeTest
{
protected:
    static void SetUpTestSuite() { g_ann.Make("Ann Lee <ann@example.org>", ""); }
    static void TearDownTestSuite() { g_ann.Remove(); }
    void SetUp() override
    {
        MailComposeTest::SetUp();
        // Order matters: unload, name the folder, then load, so that the libraries are loaded with
        // the test's key ring already set and not with an engine left from earlier.
        UnloadPgpLibraries();
        SetPgpEngine("", g_ann.folder.string());
        ASSERT_TRUE(LoadPgpLibraries());
    }
    void TearDown() override
    {
        UnloadPgpLibraries();
        // The folder is taken back after each test because TearDownTestSuite removes it, and later
        // tests must not be left pointing at it.
        SetPgpEngine("", "");
        MailComposeTest::TearDown();
    }
    static AutoEncryptionSettings Pgp()
    {
        AutoEncryptionSettings settings;
        settings.method = AutoEncryptionSettings::kPgp;
        // The address has to match the user id given to g_ann.Make, since that is the key the
        // message is encrypted to and the one GpgDecrypt opens it with.
        settings.pgpRecipients = {"ann@example.org"};
        return settings;
    }
    // What gpg makes of the bytes.
    std::string GpgDecrypt(const std::string& bytes)
    {
        const fs::path in = g_ann.folder / "in.gpg", out = g_ann.folder / "out";
        gnupg_test::WriteFile(in, bytes);
        // The same two file names serve each call, and one test calls this three times. gpg does
        // not simply overwrite an existing output file, and a leftover could pass for the new
        // result.
        fs::remove(out);
        // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value
        // and so cannot be used in a function that returns a string.
        EXPECT_EQ(g_ann.RunGpg({"--output", out.string(), "--decrypt", in.string()}), 0);
        return gnupg_test::ReadFile(out);
    }
};

TEST_F(MailPgpTest, PgpEncryptsTheBodyTheFilesAndTheDataPart)
{
    CEMailData* mail = NewMail("Secret", "The plan.");
    AddFileToBody(mail, "a.txt", "file bytes");
    AddNote(mail, "Minutes", "We agreed.");
    CScriptMessageHost none;  // PGP asks nothing about files
    const std::string wire = Compose(mail, Pgp());
    ASSERT_FALSE(wire.empty());
    const CTheirMessage theirs = ParseWithGmime(wire);
    ASSERT_EQ(theirs.parts.size(), 3u);
    EXPECT_NE(theirs.parts[0].decoded.find("-----BEGIN PGP MESSAGE-----"), std::string::npos);
    // Compared in full, so any text added around the body before encryption would fail.
    EXPECT_EQ(GpgDecrypt(theirs.parts[0].decoded), "The plan.");
    EXPECT_EQ(theirs.parts[1].fileName, "a.txt.pgp");
    EXPECT_EQ(GpgDecrypt(theirs.parts[1].decoded), "file bytes");
    EXPECT_EQ(theirs.parts[2].marker, "X-Korvane-Data-PGP");
    EXPECT_EQ(theirs.parts[2].fileName, "Korvane Data.KVB.pgp");
    // The decrypted data part is binary, so just its first ten bytes are compared, which is
    // exactly the length of the expected text.
    EXPECT_EQ(GpgDecrypt(theirs.parts[2].decoded).substr(0, 10), "KVW KVB.00");

    CEMailData* back = ReadBack(wire, Pgp());
    EXPECT_NE(FieldText(back, "Message").find("The plan."), std::string::npos);
    EXPECT_EQ(ExtraCaptions(back), std::vector<std::string>{"Minutes"});
    // The file left as a.txt.pgp and comes back as a.txt: the reader decrypts it and also takes
    // the added ending off the name.
    EXPECT_EQ(ReceivedFiles(back), std::vector<std::string>{"a.txt=file bytes"});
}

// ---- S/MIME -----------------------------------------------------------------------------------------

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    // The context tells OpenSSL which certificate is the issuer and which the subject. The value
    // "hash" for the subject key identifier is computed from the subject's public key, so that key
    // must be set before this is called.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // X509_add_ext stores a copy, at the end of the list because of -1, so the extension made here
    // still belongs to this function and is freed below.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Without an issuer the result is a self-signed CA, and address and issuerKey are not used. With
// one it is an e-mail certificate for the address, signed by issuerKey. The caller owns the
// returned certificate and must free it.
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, const char* address, X509* issuer, EVP_PKEY* issuerKey)
{
    // Static, so that certificates made in one run get different numbers. Issuer and serial number
    // together identify a certificate, and CMS can name a recipient by that pair.
    static long serial = 1;
    X509* certificate = X509_new();
    // The field counts from zero, so 2 stands for X.509 version 3, the version that allows
    // extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    // Valid from one day ago (86400 seconds) until 365 days ahead, so a clock that is slightly off
    // does not make a fresh certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -86400);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 365 * 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : certificate;
    if (!issuer) {
        AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(certificate, signer, NID_basic_constraints, "CA:FALSE");
        AddExtension(certificate, signer, NID_key_usage, "digitalSignature,keyEncipherment");
        AddExtension(certificate, signer, NID_ext_key_usage, "emailProtection");
        // The subject holds just the common name, so this extension is where the address is found.
        // The temporary string lives until the call has returned.
        AddExtension(certificate, signer, NID_subject_alt_name, (std::string("email:") + address).c_str());
    }
    AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers all that was set above; a later change to
    // the certificate would make it invalid.
    X509_sign(certificate, issuer ? issuerKey : key, EVP_sha256());
    return certificate;
}

// Opens the file, hands it to the callable and closes it, so the callers need to supply just the
// PEM call for their kind of object.
template <typename Write>
void WritePem(const fs::path& path, Write write)
{
    FILE* file = std::fopen(path.c_str(), "w");
    write(file);
    std::fclose(file);
}

// Every recipient asks for S/MIME.
class CSmimeRecipients : public IReceivedEncryptionLookup
{
public:
    AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string&) override
    {
        // The address is ignored, so a recipient without a certificate is also told to use S/MIME.
        // That is what leads the failing test to the missing certificate and not to a message in
        // the clear.
        AutoEncryptionSettings settings;
        settings.method = AutoEncryptionSettings::kSmime;
        return settings;
    }
};

// A test CA, Ann's certificate from it in the certificate folder, and Ann's own file (without a
// password) so that the reader opens what was sent to her.
class MailSmimeTest : public MailComposeTest
{
protected:
    void SetUp() override
    {
        MailComposeTest::SetUp();
        m_certificates = fs::path(m_folder) / "certificates";
        // The loose key is kept apart from the certificate folder. It serves the openssl command
        // in the test, while the program's reader has Ann's key from ann.p12 in its own folder.
        m_keys = fs::path(m_folder) / "keys";
        fs::create_directories(m_keys);
        SetCertificateFolder(m_certificates.string());
        ASSERT_EQ(GetCertificateFolder(), m_certificates.string() + "/");
        EVP_PKEY* caKey = EVP_RSA_gen(2048);
        X509* ca = MakeCertificate(caKey, "Test CA", nullptr, nullptr, nullptr);
        EVP_PKEY* key = EVP_RSA_gen(2048);
        X509* ann = MakeCertificate(key, "Ann Lee", "ann@example.org", ca, caKey);
        WritePem(m_certificates / "ca.pem", [&](FILE* f) { PEM_write_X509(f, ca); });
        WritePem(m_certificates / "ann.pem", [&](FILE* f) { PEM_write_X509(f, ann); });
        WritePem(m_keys / "ann.crt", [&](FILE* f) { PEM_write_X509(f, ann); });
        WritePem(m_keys / "ann.key", [&](FILE* f) { PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr); });
        // An empty password, the friendly name "own", no further CA certificates, and zeros for
        // OpenSSL's default algorithms and iteration counts.
        PKCS12* bundle = PKCS12_create("", "own", key, ann, nullptr, 0, 0, 0, 0, 0);
        FILE* file = std::fopen((m_certificates / "ann.p12").c_str(), "wb");
        i2d_PKCS12_fp(file, bundle);
        std::fclose(file);
        PKCS12_free(bundle);
        X509_free(ann);
        X509_free(ca);
        EVP_PKEY_free(key);
        EVP_PKEY_free(caKey);
        // Each test generates new keys, so a key remembered from an earlier test would not fit the
        // files just written.
        ForgetCertificateKeys();
        m_previousLookup = ReceivedMessageHost().encryption.Install(&m_recipients);
    }
    void TearDown() override
    {
        // m_recipients is a member of this fixture, so the host must stop pointing at it before
        // the fixture is destroyed.
        ReceivedMessageHost().encryption.Install(m_previousLookup);
        ForgetCertificateKeys();
        SetCertificateFolder({});
        MailComposeTest::TearDown();
    }

    fs::path m_certificates, m_keys;
    CSmimeRecipients m_recipients;
    IReceivedEncryptionLookup* m_previousLookup = nullptr;
};

TEST_F(MailSmimeTest, SmimeEnvelopesTheWholeComposedMessage)
{
    CEMailData* mail = NewMail("Envelope", "The plan.");
    AddAttachmentItem(mail, "a.txt", "file bytes");
    const int footer = theAppSettings.enableDefaultFooter;
    // The decrypted body is compared in full below, so the footer must stay out of it. The old
    // value is put back after composing because these settings are global.
    theAppSettings.enableDefaultFooter = 0;
    CInternetMessage message;
    ASSERT_TRUE(ComposeOutgoingMessage(message, *mail, &account, recipients, false, false));
    theAppSettings.enableDefaultFooter = footer;
    EXPECT_TRUE(mail->HasFlag(CEMailData::EF_SENT_ENCRYPTED));
    std::string wire;
    message.GetAsText(wire);
    EXPECT_EQ(WireHeader(wire, "Content-Type"), "application/x-pkcs7-mime; name=smime.p7m");
    EXPECT_EQ(WireHeader(wire, "Content-Disposition"), "attachment; filename=smime.p7m");
    EXPECT_EQ(WireHeader(wire, "Content-Description"), "S/MIME Encrypted Message");
    // The subject stays readable on the envelope, and the inner message checked below carries it
    // too.
    EXPECT_EQ(WireHeader(wire, "Subject"), "Envelope");
    const CTheirMessage theirs = ParseWithGmime(wire);
    ASSERT_EQ(theirs.parts.size(), 1u);
    EXPECT_EQ(theirs.parts[0].type, "application/x-pkcs7-mime");

    // openssl opens it with Ann's key: the inner message, without a zero byte at its end.
    const fs::path in = fs::path(m_folder) / "sent.eml", out = fs::path(m_folder) / "opened.eml";
    gnupg_test::WriteFile(in, wire);
    // openssl cms reads S/MIME mail by default, so the complete message with its headers can be
    // passed in. The paths stand in single quotes because the command goes through the shell.
    ASSERT_EQ(RunQuietly("openssl cms -decrypt -in '" + in.string() + "' -recip '" + (m_keys / "ann.crt").string() +
                         "' -inkey '" + (m_keys / "ann.key").string() + "' -out '" + out.string() + "'"),
              0);
    const std::string inner = gnupg_test::ReadFile(out);
    // Stops the test on an empty result, for which back() on the next line would be undefined.
    ASSERT_FALSE(inner.empty());
    EXPECT_NE(inner.back(), '\0');
    const CTheirMessage opened = ParseWithGmime(inner);
    EXPECT_EQ(opened.subject, "Envelope");
    ASSERT_EQ(opened.parts.size(), 2u);
    EXPECT_EQ(opened.parts[0].decoded, "The plan.");
    EXPECT_EQ(opened.parts[1].decoded, "file bytes");

    CEMailData* back = ReadBack(wire);
    EXPECT_TRUE(back->HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED));
    EXPECT_EQ(FieldText(back, "Subject"), "Envelope");
    EXPECT_NE(FieldText(back, "Message").find("The plan."), std::string::npos);
    EXPECT_EQ(ReceivedFiles(back), std::vector<std::string>{"a.txt=file bytes"});
}

TEST_F(MailSmimeTest, ARecipientWithoutACertificateStopsTheSendingWithItsReason)
{
    CEMailData* mail = NewMail("Envelope", "The plan.");
    // No certificate was made for this address, though the lookup asks for S/MIME for it as well.
    recipients.to = "nobody@example.org";
    CScriptMessageHost script({{"The e-mail message couldn't be encrypted due to the following error:\n", Msg::IdOk}});
    CInternetMessage message;
    EXPECT_FALSE(ComposeOutgoingMessage(message, *mail, &account, recipients, false, false));
    EXPECT_FALSE(mail->HasFlag(CEMailData::EF_SENT_ENCRYPTED));
}

// ---- the decision -------------------------------------------------------------------------------------

class CMixedRecipients : public IReceivedEncryptionLookup
{
public:
    AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string& address) override
    {
        // Ann gets a password and everybody else the default settings, so a To header with both of
        // them is a mixed case that cannot be served by one decision.
        return address == "ann@example.org" ? Password("pw") : AutoEncryptionSettings();
    }
};

TEST_F(MailComposeTest, TheDecisionStopsForARefusalUnlessTheMessageIsAOneByOneCopy)
{
    CMixedRecipients lookup;
    auto* previous = ReceivedMessageHost().encryption.Install(&lookup);
    CEMailData* mail = NewMail("Mixed", "Body");
    CInternetMessage message;
    message.SetHeader("To", "ann@example.org, bob@example.org");
    AutoEncryptionSettings encryption;
    {
        CScriptMessageHost script({{"", Msg::IdCancel}});
        // The answers seen in this test are -1 to stop, 0 to go on without encryption and 1 to
        // encrypt with the settings written to the last argument.
        EXPECT_EQ(DecideOutgoingEncryption(message, *mail, false, encryption), -1);
    }
    {
        CScriptMessageHost none;
        // The same two recipients that raised a question above now pass silently, and the result
        // is to send this copy unencrypted.
        EXPECT_EQ(DecideOutgoingEncryption(message, *mail, true, encryption), 0);
        message.SetHeader("To", "ann@example.org");
        EXPECT_EQ(DecideOutgoingEncryption(message, *mail, false, encryption), 1);
        EXPECT_EQ(encryption.password, "pw");
    }
    // PGP to different keys is not one set of options.
    class CTwoKeys : public IReceivedEncryptionLookup
    {
    public:
        AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string& address) override
        {
            AutoEncryptionSettings settings;
            settings.method = AutoEncryptionSettings::kPgp;
            // Each address is its own key, so Ann and Bob agree on the method and still differ in
            // their settings. That difference alone must lead to the question.
            settings.pgpRecipients = {address};
            return settings;
        }
    } twoKeys;
    // The returned pointer is not kept here, since previous already holds the lookup to restore at
    // the end.
    ReceivedMessageHost().encryption.Install(&twoKeys);
    message.SetHeader("To", "ann@example.org, bob@example.org");
    {
        CScriptMessageHost script({{"", Msg::IdCancel}});
        EXPECT_EQ(DecideOutgoingEncryption(message, *mail, false, encryption), -1);
    }
    ReceivedMessageHost().encryption.Install(&lookup);
    // An e-mail encrypted before whose recipients lost their password asks first.
    mail->SetFlag(CEMailData::EF_SENT_ENCRYPTED, true);
    message.SetHeader("To", "bob@example.org");
    {
        CScriptMessageHost script({{"Password for automatic encryption was deleted.", Msg::IdCancel}});
        EXPECT_EQ(DecideOutgoingEncryption(message, *mail, false, encryption), -1);
    }
    {
        CScriptMessageHost script({{"Password for automatic encryption was deleted.", Msg::IdOk}});
        EXPECT_EQ(DecideOutgoingEncryption(message, *mail, false, encryption), 0);
    }
    // lookup and twoKeys are locals, so the host has to get its former lookup back before they go
    // out of scope.
    ReceivedMessageHost().encryption.Install(previous);
}

// ---- Encrypt and Decrypt in place -------------------------------------------------------------------

// Answers the note password dialog with a password.
class CPasswordDialog : public INotePasswordHost
{
public:
    explicit CPasswordDialog(std::string password) : m_password(std::move(password)) {}
    bool AskNotePassword(CNotePasswordRequest& request) override
    {
        ++asked;
        // An empty password plays the user who cancels: the request is left unfilled and the
        // answer is false.
        if (m_password.empty())
            return false;
        request.password = m_password;
        request.usePgp = false;
        return true;
    }
    int asked = 0;

private:
    std::string m_password;
};

class MailInPlaceTest : public MailComposeTest
{
protected:
    void SetUp() override
    {
        MailComposeTest::SetUp();
        RegisterNoteCipher();
        GetPrivacyState().usePgp = false;
    }
    void TearDown() override
    {
        // The dialogs are locals of the tests, so the host must not keep its pointer to one into
        // the next test. Remembered passwords are dropped as well, so that none carries over.
        CryptoHost().notePassword.Uninstall();
        ForgetNotePasswords();
        MailComposeTest::TearDown();
    }
};

TEST_F(MailInPlaceTest, EncryptPacksTheExtraItemsAndDecryptBringsThemBack)
{
    CEMailData* mail = NewMail("Secret", "The plan.");
    AddNote(mail, "Minutes", "We agreed.");
    AddNote(mail, "Budget", "Ten.");
    CPasswordDialog dialog("opensesame");
    CryptoHost().notePassword.Install(&dialog);
    ASSERT_TRUE(mail->Encrypt());
    EXPECT_TRUE(IsEMailEncrypted(mail));
    // Both notes are replaced by a single packed item.
    EXPECT_EQ(ExtraCaptions(mail), std::vector<std::string>{"Korvane Data.kvb"});
    EXPECT_TRUE(PrivateFolderIsEmpty());

    ASSERT_TRUE(mail->Decrypt());
    EXPECT_FALSE(IsEMailEncrypted(mail));
    // The two notes return under their own captions and in their first order, and the packed item
    // is gone.
    EXPECT_EQ(ExtraCaptions(mail), (std::vector<std::string>{"Minutes", "Budget"}));
    EXPECT_EQ(Child(mail, "Minutes")->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY, -1), "We agreed.");
    EXPECT_NE(FieldText(mail, "Message").find("The plan."), std::string::npos);
}

TEST_F(MailInPlaceTest, AFailedEncryptionAnswersFalseAndChangesNothing)
{
    CEMailData* mail = NewMail("Secret", "The plan.");
    AddNote(mail, "Minutes", "We agreed.");
    CPasswordDialog cancelled("");
    CryptoHost().notePassword.Install(&cancelled);
    EXPECT_FALSE(mail->Encrypt());
    // Compared in full, so a body left half changed by the cancelled command would fail.
    EXPECT_EQ(FieldText(mail, "Message"), "The plan.");
    EXPECT_EQ(ExtraCaptions(mail), std::vector<std::string>{"Minutes"});

    // Without extra items no attachment item is added.
    CEMailData* lone = NewMail("Lone", "Only text.");
    CPasswordDialog dialog("pw");
    CryptoHost().notePassword.Install(&dialog);
    ASSERT_TRUE(lone->Encrypt());
    EXPECT_TRUE(ExtraCaptions(lone).empty());
    // Decrypting an e-mail whose packed data is missing only decrypts the body.
    ASSERT_TRUE(lone->Decrypt());
    EXPECT_NE(FieldText(lone, "Message").find("Only text."), std::string::npos);
    // No "Message" child, no command.
    CEMailData* empty = AddEMail(false);
    // Runs from the last child to the first, because a removal shifts the later ones down. With
    // three children, removing index 1 moves index 2 to 1, and the loop goes on with 0, so none is
    // skipped.
    for (int i = empty->GetChildCount() - 1; i >= 0; --i)
        if (empty->GetChildAt(i)->GetCaption() == "Message")
            empty->RemoveChildAt(i, true);
    EXPECT_FALSE(empty->Encrypt());
    EXPECT_FALSE(empty->Decrypt());
}

TEST_F(MailInPlaceTest, AnHtmlBodyHoldingTheArmourCountsAsEncrypted)
{
    CEMailData* mail = NewMail("Html", "");
    CHTMLField* field = MakeMessageField(*mail, true);
    field->SetHtml("<html><body><p>Plain</p></body></html>");
    EXPECT_FALSE(IsEMailEncrypted(mail));
    // ABCD is just filler between the two marker lines. The e-mail counts as encrypted by the
    // armour found in its body, with no password asked and no Encrypt call before.
    field->SetHtml("<html><body>-----BEGIN KORVANE ENCRYPTED MESSAGE-----\r\nABCD\r\n"
                   "-----END KORVANE ENCRYPTED MESSAGE-----</body></html>");
    EXPECT_TRUE(IsEMailEncrypted(mail));
}

} // namespace
