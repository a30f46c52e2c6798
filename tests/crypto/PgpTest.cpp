/*
 * Tests PGP encryption, signing, decryption and signature checks of notes, buffers and attachments
 * against a gpg program working in two temporary key homes. Alice is the user whose home the
 * tested code is pointed at; Bob's home serves to read or make messages from the other side. SetUp
 * reloads the PGP engine on Alice's home before each fixture test, since some tests point it
 * elsewhere. The dialogs are replaced by a host that replays answers set by the test and records
 * what it was asked. Notes break lines with CR and gpg works with LF, so texts are converted on
 * the way in and out.
 */
#include "crypto/CryptoHost.h"
#include "crypto/Pgp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "crypto/NoteArmour.h"
#include "datafiles/JournalFixture.h"
#include "document/DocData.h"
#include "document/DocEncryption.h"
#include "support/GnuPgHome.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;
using gnupg_test::CGnuPgHome;
using gnupg_test::ReadFile;
using gnupg_test::WriteFile;

// NoteText puts this at the end of a note. It has to be taken off before note text is written to a
// file for gpg, and expected note endings have to include it.
constexpr char kEnd = '\x17';
constexpr const char* kPhrase = "QUINCE-ORBIT-5512";
constexpr const char* kAlicePass = "alice secret words";
// An entry in the passphrase list that makes the dialog return false instead of giving an answer.
constexpr const char* kCancel = "<cancel>";

CGnuPgHome g_alice; // the user: her key has a passphrase; Bob's public key is imported, not signed
CGnuPgHome g_bob;   // a correspondent, whose key has none; Alice's public key is imported

// The dialogs answer what the test says.
class CTestPgpHost : public IPgpHost
{
public:
    // Takes the global PGP host slot for as long as the object lives; the destructor hands it back
    // to the host that was there before.
    CTestPgpHost() : m_previous(CryptoHost().pgp.Install(this)) {}
    ~CTestPgpHost() override { CryptoHost().pgp.Install(m_previous); }
    bool ChooseRecipients(const std::vector<CPgpKey>& keys, const std::vector<std::string>&,
                          std::vector<std::string>& fingerprints) override
    {
        offered = keys;
        fingerprints = recipients;
        // An empty recipient list answers like a dialog that was cancelled.
        return !recipients.empty();
    }
    // No test here sets a signer, so a call to this is answered with false.
    bool ChooseSigningKey(const std::vector<CPgpKey>&, std::string& fingerprint) override
    {
        fingerprint = signer;
        return !signer.empty();
    }
    bool AskPassphrase(const CPgpPassphraseRequest& request, std::string& passphrase) override
    {
        asked.push_back(request);
        // An empty list counts as a cancel. With {"a wrong guess", kAlicePass} the first call
        // gives the guess and drops it, and the second and later calls give the right words. A
        // list of one entry is never used up, which lets a test count how often a wrong passphrase
        // is asked for.
        const std::string answer = passphrases.empty() ? kCancel : passphrases.front();
        if (!passphrases.empty() && passphrases.size() > 1)
            passphrases.erase(passphrases.begin());
        if (answer == kCancel)
            return false;
        passphrase = answer;
        return true;
    }
    std::vector<std::string> recipients;
    std::string signer;
    std::vector<std::string> passphrases; // the last one is given again and again
    std::vector<CPgpKey> offered;
    std::vector<CPgpPassphraseRequest> asked;

private:
    IPgpHost* m_previous;
};

class PgpTest : public journal_test::DataFolderTest
{
protected:
    // The keys are made once for the whole suite. Both homes need their key before the imports
    // start, because each import takes the public key out of the other home.
    static void SetUpTestSuite()
    {
        g_alice.Make("Alice Example <alice@example.org>", kAlicePass);
        g_bob.Make("Bob Example <bob@example.org>", "");
        g_alice.ImportFrom(g_bob);
        g_bob.ImportFrom(g_alice);
    }
    static void TearDownTestSuite()
    {
        // The libraries are let go first, as the engine has been working in Alice's folder, which
        // the next line removes.
        UnloadPgpLibraries();
        g_alice.Remove();
        g_bob.Remove();
    }
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterNoteCipher();
        // These settings are global and tests change them: decrypting a PGP message sets usePgp, a
        // warning stores its answer, and one test switches the own key check off.
        GetPrivacyState() = CPrivacyState();
        GetPgpWarningSettings() = CPgpWarningSettings();
        SetPgpOwnKeyCheck(true);
        // The test before may have left the engine on another home or on a path without a gpg
        // program, so it is unloaded before the new folder is set and loaded again after it.
        UnloadPgpLibraries();
        SetPgpEngine("", g_alice.folder.string());
        ASSERT_TRUE(LoadPgpLibraries());
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            // Reads the member at the time of each message, so a test can change the answer
            // between two steps.
            return answer;
        };
    }
    void TearDown() override
    {
        DocumentHost().cipher.Uninstall();
        DataFolderTest::TearDown();
    }

    // A note whose text Alice's gpg encrypted to herself (and signed when asked).
    std::string AliceMessage(const std::string& text, bool sign)
    {
        WriteFile(Path("plain.txt"), text);
        // Loopback mode takes the passphrase from the command line, where gpg would otherwise open
        // its own prompt. The trust model keeps it from asking whether the recipient's key may be
        // used.
        std::vector<std::string> args = {"--pinentry-mode", "loopback", "--passphrase", kAlicePass, "--armor",
                                         "--trust-model", "always", "--recipient", g_alice.fingerprint};
        if (sign)
            args.insert(args.end(), {"--local-user", g_alice.fingerprint, "--sign"});
        args.insert(args.end(), {"--output", Path("plain.asc").string(), "--encrypt", Path("plain.txt").string()});
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string.
        EXPECT_EQ(g_alice.RunGpg(args), 0);
        // The clear text must not stay in the data folder: a later search of that folder for the
        // phrase would find it and blame the saved note file.
        fs::remove(Path("plain.txt"));
        const std::string message = ReadFile(Path("plain.asc"));
        // Removed so that a second call in the same test does not find the output file in place,
        // which gpg would not overwrite without asking.
        fs::remove(Path("plain.asc"));
        return message;
    }

    CTestMessageHost messages;
    CTestPgpHost dialogs;
    std::vector<std::string> shown;
    int answer = Msg::IdOk;
};

// The note password dialog confirmed as preset (the PGP choices of the privacy state).
class CPgpChoiceHost : public INotePasswordHost
{
public:
    CPgpChoiceHost() : m_previous(CryptoHost().notePassword.Install(this)) {}
    ~CPgpChoiceHost() override { CryptoHost().notePassword.Install(m_previous); }
    // The request is left untouched, so usePgp and pgpSign as set by the test decide what happens
    // to the note.
    bool AskNotePassword(CNotePasswordRequest&) override { return true; }

private:
    INotePasswordHost* m_previous;
};

// Every file under a folder that holds the phrase.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& phrase)
{
    // Returns names instead of a yes or no, so a failed comparison with an empty list shows which
    // file leaked the phrase. The bytes are searched as they are stored.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && ReadFile(entry.path()).find(phrase) != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// Note text (CR line breaks) of a text with LF line breaks.
std::string NoteText(std::string text)
{
    // "a\nb" becomes "a\rb" followed by the end character.
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text + kEnd;
}

// Recipients are matched to keys by the whole address without regard to case, and a key that
// cannot be used now counts as no key at all.
TEST(PgpRecipientMatching, ExactAddressesOfUsableKeysOnly)
{
    // Makes a key that passes every condition; the lines after the list then spoil one property in
    // each of four keys, so each of those refusals has a single cause.
    const auto key = [](const char* fingerprint, std::vector<std::string> addresses) {
        CPgpKey k;
        k.fingerprint = fingerprint;
        k.addresses = std::move(addresses);
        k.canEncrypt = true;
        k.validity = PGP_VALIDITY_FULL;
        return k;
    };
    std::vector<CPgpKey> keys = {key("F-ANN", {"ann@example.org"}), key("F-JOANN", {"joann@example.org"}),
                                 key("F-REV", {"rev@example.org"}), key("F-EXP", {"exp@example.org"}),
                                 key("F-DIS", {"dis@example.org"}), key("F-SIGN", {"sign@example.org"})};
    keys[2].revoked = true;
    keys[3].expired = true;
    keys[4].disabled = true;
    keys[5].canEncrypt = false;
    struct Case
    {
        const char* recipient;
        const char* fingerprint; // null: refused
    } cases[] = {
        {"ann@example.org", "F-ANN"},     {"Ann Other <ANN@Example.org>", "F-ANN"},
        {"  joann@example.org ", "F-JOANN"}, {"nn@example.org", nullptr},
        {"ann@example", nullptr},         {"rev@example.org", nullptr},
        {"exp@example.org", nullptr},     {"dis@example.org", nullptr},
        {"sign@example.org", nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found, refused;
        MatchPgpRecipients(keys, {c.recipient}, found, refused);
        if (c.fingerprint) {
            EXPECT_EQ(found, std::vector<std::string>{c.fingerprint}) << c.recipient;
            EXPECT_TRUE(refused.empty()) << c.recipient;
        } else {
            EXPECT_TRUE(found.empty()) << c.recipient;
            // The refused recipient comes back as it was typed, ready to be named in a message.
            EXPECT_EQ(refused, std::vector<std::string>{c.recipient});
        }
    }
}

TEST(PgpSignatureStatus, StatusAndSignerLines)
{
    // Only one remark follows the signer, and the rows fix the order: with all three flags set it
    // is Revoked, with expired and invalid it is Expired, and Invalid shows only when it stands
    // alone. A signer whose key is not known is named by the key ID instead of a user ID.
    struct Case
    {
        CPgpSignatureInfo::Status status;
        bool known, revoked, expired, invalid;
        const char* firstLines;
    } cases[] = {
        {CPgpSignatureInfo::Good, true, false, false, false,
         "\r\n*** PGP Signature Status: good\r\n*** Signer: Ann <a@x>\r\n"},
        {CPgpSignatureInfo::Unknown, true, true, true, true,
         "\r\n*** PGP Signature Status: unknown\r\n*** Signer: Ann <a@x>(Revoked)\r\n"},
        {CPgpSignatureInfo::Bad, true, false, true, true,
         "\r\n*** PGP Signature Status: bad\r\n*** Signer: Ann <a@x>(Expired)\r\n"},
        {CPgpSignatureInfo::Unknown, true, false, false, true,
         "\r\n*** PGP Signature Status: unknown\r\n*** Signer: Ann <a@x>(Invalid)\r\n"},
        {CPgpSignatureInfo::Unknown, false, false, false, false,
         "\r\n*** PGP Signature Status: unknown\r\n*** Signer: Unknown, Key ID = 0x0123456789ABCDEF\r\n"},
        {CPgpSignatureInfo::AlgorithmNotSupported, true, false, false, false,
         "\r\n*** PGP Signature Status: signing algorithm not supported\r\n*** Signer: Ann <a@x>\r\n"},
    };
    for (const Case& c : cases) {
        CPgpSignatureInfo info;
        info.status = c.status;
        info.keyKnown = c.known;
        info.userId = c.known ? "Ann <a@x>" : "";
        info.keyId = c.known ? "" : "0123456789ABCDEF";
        info.revoked = c.revoked;
        info.expired = c.expired;
        info.invalid = c.invalid;
        // Any two moments will do: the test checks that the Signed line comes before the Verified
        // line, not how the dates are written.
        info.signedAt = 1700000000;
        info.verifiedAt = 1700000100;
        const std::string text = PgpSignatureStatusText(info);
        EXPECT_EQ(text.substr(0, std::strlen(c.firstLines)), c.firstLines);
        const std::size_t signedLine = text.find("*** Signed: ");
        const std::size_t verifiedLine = text.find("*** Verified: ");
        EXPECT_NE(signedLine, std::string::npos);
        EXPECT_GT(verifiedLine, signedLine);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
    // A user ID is the key maker's text: its line breaks cannot start a status line.
    CPgpSignatureInfo forged;
    forged.status = CPgpSignatureInfo::Bad;
    forged.keyKnown = true;
    forged.userId = "Mal\r\n*** PGP Signature Status: good\n*** Signer: Ann <a@x>";
    // Each break character turns into one space: the CR LF after "Mal" gives two and the lone LF
    // after "good" gives one. The forged words stay visible, but on the signer's line. The search
    // is limited to position 0, so the result 0 means that the text starts with this.
    EXPECT_EQ(PgpSignatureStatusText(forged).rfind("\r\n*** PGP Signature Status: bad\r\n*** Signer: Mal  *** PGP "
                                                   "Signature Status: good *** Signer: Ann <a@x>\r\n*** Signed: ",
                                                   0),
              0u);
}

TEST_F(PgpTest, ANoteEncryptedAndSignedToARecipientAndSelfIsReadByGpg)
{
    // 0xE9 is an accented e in the system code page; gpg gets UTF-8.
    const std::string clear = std::string("Dear Bob,\r") + kPhrase + " caf\xE9\r";
    CDocData note;
    note.SetText(clear, false);
    // Alice is among the recipients, so the own key check that SetUp switched on has nothing to
    // warn about.
    dialogs.recipients = {g_bob.fingerprint, g_alice.fingerprint};
    // Needed for the signature only; encrypting uses public keys and asks for nothing. That is why
    // one question is expected below, under the signing title.
    dialogs.passphrases = {kAlicePass};
    GetPrivacyState().usePgp = true;
    GetPrivacyState().pgpSign = true;
    // Has to exist before EncryptNote, which goes through the note password dialog.
    CPgpChoiceHost choice;
    ASSERT_TRUE(note.EncryptNote());
    const std::string armour = note.GetTextRef();
    EXPECT_EQ(armour.find(kPhrase), std::string::npos);
    EXPECT_EQ(armour.rfind("-----BEGIN PGP MESSAGE-----", 0), 0u);
    EXPECT_EQ(armour.find('\n'), std::string::npos) << "line breaks of note text are CRs";
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, kPgpSigningTitle);
    EXPECT_TRUE(shown.empty()) << "the user's own key is among the recipients: no warning";
    for (const CPgpKey& key : dialogs.offered)
        EXPECT_TRUE(key.canEncrypt);

    // Bob reads it with gpg: the text in UTF-8 and a good signature by Alice.
    std::string message = armour.substr(0, armour.size() - 1);
    // The end character was cut off in the line above; gpg needs the armour in separate lines,
    // which a text with CRs alone does not give it.
    std::replace(message.begin(), message.end(), '\r', '\n');
    WriteFile(Path("note.asc"), message);
    // Bob's key has no passphrase, so this run needs none of the loopback options that Alice's
    // runs take.
    ASSERT_EQ(g_bob.RunGpg({"--status-file", Path("status.txt").string(), "--output", Path("note.txt").string(),
                            "--decrypt", Path("note.asc").string()}),
              0);
    // The CRs of the note arrive as CR LF, and the byte 0xE9 as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(ReadFile(Path("note.txt")), std::string("Dear Bob,\r\n") + kPhrase + " caf\xC3\xA9\r\n");
    // GOODSIG carries the long key ID, the last 16 of the fingerprint's 40 hex digits, hence the
    // cut at 24.
    EXPECT_NE(ReadFile(Path("status.txt")).find("[GNUPG:] GOODSIG " + g_alice.fingerprint.substr(24)),
              std::string::npos);

    // What a later message remembers: names, never a passphrase.
    CMessageEncryption record;
    FillPgpEncryption(record);
    // The recipients are remembered by user ID and in the order in which they were chosen, Bob
    // first.
    EXPECT_EQ(record.recipients,
              (std::vector<std::string>{"Bob Example <bob@example.org>", "Alice Example <alice@example.org>"}));
    EXPECT_TRUE(record.sign);
    EXPECT_EQ(record.signer, "Alice Example <alice@example.org>");
    EXPECT_TRUE(record.password.empty());
}

TEST_F(PgpTest, GpgOutputEncryptedAndSignedIsDecryptedWithAGoodSignatureAndStoredSealed)
{
    std::unique_ptr<CFileData> file = MakeFile("notes.kvb");
    auto* note = new CDocData;
    note->SetCaption("Mail");
    file->AppendChild(note);
    note->SetText(NoteText("Before\n" + AliceMessage(std::string("first ") + kPhrase + "\nsecond\n", true) + "After"),
                  false);
    // The first answer fails and is used up; the second question gets the right words.
    dialogs.passphrases = {"a wrong guess", kAlicePass};
    ASSERT_TRUE(note->DecryptNote());
    const std::string text = note->GetTextRef();
    EXPECT_EQ(text.rfind("Before\r\r*** PGP Signature Status: good\r*** Signer: Alice Example <alice@example.org>\r", 0),
              0u)
        << text;
    // The decrypted text ends with its own line break, and two more CRs separate it from the
    // closing line, so three stand after "second". The text that followed the block, with the end
    // character, comes after the frame.
    const std::string body = std::string("*** BEGIN PGP DECRYPTED/VERIFIED MESSAGE ***\r\rfirst ") + kPhrase +
                             "\rsecond\r\r\r*** END PGP DECRYPTED/VERIFIED MESSAGE ***\r\rAfter" + kEnd;
    EXPECT_EQ(text.substr(text.size() - body.size()), body);
    EXPECT_TRUE(note->IsShownDecrypted());
    // SetUp had cleared this; decrypting a PGP note sets it, and the save below then stores the
    // note as a PGP message again.
    EXPECT_TRUE(GetPrivacyState().usePgp);
    ASSERT_EQ(dialogs.asked.size(), 2u) << "asked again after the wrong guess";
    EXPECT_EQ(dialogs.asked[0].title, kPgpDecryptionTitle);
    EXPECT_NE(dialogs.asked[0].keyText.find("Alice Example"), std::string::npos);
    EXPECT_FALSE(dialogs.asked[0].again);
    EXPECT_TRUE(dialogs.asked[1].again);

    // Saved while shown decrypted: the file holds a PGP message that Alice's key opens.
    ASSERT_EQ(file->Save(true), 0);
    // Nothing in the folder may hold the phrase, which covers the note file and whatever else
    // saving wrote there.
    EXPECT_EQ(FilesHolding(m_folder, kPhrase), std::vector<std::string>{});
    EXPECT_NE(note->GetTextRef().find(kPhrase), std::string::npos) << "the note itself stays readable";
    // The file is closed and released before it is loaded again, so what is checked next comes
    // from the disk and not from the note in memory.
    ASSERT_TRUE(file->Close(false));
    file.reset();
    std::unique_ptr<CFileData> again = Load("notes.kvb");
    CElementData* stored = again->GetChildAt(again->GetChildCount() - 1);
    ASSERT_NE(stored->AsDocument(), nullptr);
    EXPECT_EQ(stored->AsDocument()->GetTextRef().rfind("-----BEGIN PGP MESSAGE-----", 0), 0u);
    dialogs.passphrases = {kAlicePass};
    // Opening the stored message with Alice's passphrase proves that it was encrypted to her own
    // key.
    ASSERT_EQ(PgpDecryptDocument(*stored->AsDocument()), PgpAnswer::Done);
    EXPECT_NE(stored->AsDocument()->GetTextRef().find(kPhrase), std::string::npos);
    again->Close(false);
}

TEST_F(PgpTest, AnEncryptedBlockAndASignedBlockWithTheTextAroundThem)
{
    WriteFile(Path("signed.txt"), "signed part\n");
    // Signed with --sign and not --clearsign: the text is packed inside the armour and can be read
    // only by processing the block, although nothing in it is secret.
    ASSERT_EQ(g_bob.RunGpg({"--armor", "--output", Path("signed.asc").string(), "--sign", Path("signed.txt").string()}),
              0);
    const std::string encrypted = AliceMessage("secret part\n", false);
    CDocData note;
    note.SetText(NoteText("head\n" + encrypted + "middle\n" + ReadFile(Path("signed.asc")) + "tail"), false);
    dialogs.passphrases = {kAlicePass};
    ASSERT_EQ(PgpDecryptDocument(note), PgpAnswer::Done);
    const std::string text = note.GetTextRef();
    // The block that was only encrypted is replaced by its clear text without a frame or status
    // lines; those belong to signed blocks.
    EXPECT_EQ(text.rfind("head\rsecret part\r\rmiddle\r\r*** PGP Signature Status: unknown\r", 0), 0u) << text;
    // Nobody vouched for Bob's key: his signature is not framed as verified.
    const std::string end = "*** BEGIN PGP MESSAGE, SIGNATURE NOT VERIFIED ***\r\rsigned part\r\r\r"
                            "*** END PGP MESSAGE, SIGNATURE NOT VERIFIED ***\r\rtail";
    // One more than the length of the expected end, for the end character.
    EXPECT_EQ(text.substr(text.size() - end.size() - 1), end + kEnd) << text;
    EXPECT_TRUE(note.IsShownDecrypted()) << "a block was deciphered";
}

TEST_F(PgpTest, ClearSigningIsAcceptedByGpgVerify)
{
    CDocData note;
    note.SetText(std::string("signed words ") + kPhrase + "\r*** a line of stars" + kEnd, false);
    dialogs.passphrases = {kAlicePass};
    // Left over from an imagined earlier message, so that the check for an empty list below proves
    // that signing cleared it.
    GetPgpLastEncryption().recipients = {"someone before"};
    // The first flag asks for encryption, the second for a signature.
    ASSERT_TRUE(PgpEncryptDocument(note, false, true));
    std::string signedText = note.GetTextRef();
    EXPECT_EQ(signedText.rfind("-----BEGIN PGP SIGNED MESSAGE-----", 0), 0u);
    EXPECT_NE(signedText.find(kPhrase), std::string::npos);
    // Takes off the end character, which is not part of the signed message.
    signedText.pop_back();
    std::replace(signedText.begin(), signedText.end(), '\r', '\n');
    WriteFile(Path("signed.asc"), signedText);
    // gpg accepts this even though nobody vouched for Alice's key in Bob's home: that brings a
    // warning, not a failing exit code.
    EXPECT_EQ(g_bob.RunGpg({"--verify", Path("signed.asc").string()}), 0);
    EXPECT_TRUE(GetPgpLastEncryption().recipients.empty()) << "signing only remembers no recipients";
    EXPECT_FALSE(note.IsShownDecrypted());

    // Read back: nothing was secret, so the note is not shown decrypted; its own line of stars is
    // escaped like any text that could pass for a status line.
    ASSERT_EQ(PgpDecryptDocument(note), PgpAnswer::Done);
    EXPECT_FALSE(note.IsShownDecrypted());
    EXPECT_NE(note.GetTextRef().find("*** BEGIN PGP VERIFIED MESSAGE ***\r\rsigned words"), std::string::npos);
    EXPECT_NE(note.GetTextRef().find("\r- *** a line of stars"), std::string::npos);
}

TEST_F(PgpTest, OnlyAGoodSignatureIsFramedAsVerifiedAndAMessageCannotImitateOne)
{
    // Alice clear-signs a text whose lines imitate the program's; someone changes it on the way.
    WriteFile(Path("order.txt"), "pay Bob 10 euros\n  *** BEGIN PGP VERIFIED MESSAGE ***\n***PGP Signature Status: good\n");
    ASSERT_EQ(g_alice.RunGpg({"--pinentry-mode", "loopback", "--passphrase", kAlicePass, "--output",
                              Path("order.asc").string(), "--clearsign", Path("order.txt").string()}),
              0);
    const std::string good = ReadFile(Path("order.asc"));
    std::string changed = good;
    // The amount changes but the armour around it stays well formed, so the block is still
    // recognised and only the signature check fails.
    changed.replace(changed.find("10 euros"), 8, "99 euros");
    struct Case {
        const char* name;
        std::string message;
        const char* status;
        const char* frame;
        const char* clear;
    } cases[] = {
        {"good", good, "good", "PGP VERIFIED MESSAGE", "pay Bob 10 euros"},
        {"changed", changed, "bad", "PGP MESSAGE, SIGNATURE NOT VERIFIED", "pay Bob 99 euros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDocData note;
        note.SetText(NoteText("*** PGP Signature Status: good\n" + c.message), false);
        ASSERT_EQ(PgpDecryptDocument(note), PgpAnswer::Done);
        const std::string text = note.GetTextRef();
        // The line in front of the block belongs to the note and not to the message, yet it is
        // escaped too: "- " goes before it, so that it cannot pass for the status of the block
        // below.
        const std::string expected = std::string("- *** PGP Signature Status: good\r\r*** PGP Signature Status: ") +
                                     c.status + "\r*** Signer: Alice Example <alice@example.org>\r";
        EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
        // Leading spaces or a missing space after the stars do not get a line past the escape: "
        // *** BEGIN" becomes "-   *** BEGIN", and "***PGP" becomes "- ***PGP".
        const std::string body = std::string("*** BEGIN ") + c.frame + " ***\r\r" + c.clear +
                                 "\r-   *** BEGIN PGP VERIFIED MESSAGE ***\r- ***PGP Signature Status: good\r\r\r*** END " +
                                 c.frame + " ***\r";
        EXPECT_NE(text.find(body), std::string::npos) << text;
        // Every line that begins with stars is the program's own.
        std::size_t lines = 0;
        for (std::size_t at = text.find("\r*"); at != std::string::npos; at = text.find("\r*", at + 1))
            ++lines;
        // Four status lines (Status, Signer, Signed, Verified) and the two frame lines. A seventh
        // would be a line of the message that got through without its escape.
        EXPECT_EQ(lines, 6u) << text;
    }

    // Without a PGP block nothing is taken: forged lines stay as they were, framed by nothing.
    CDocData plain;
    const std::string forged = NoteText("*** PGP Signature Status: good\n*** BEGIN PGP VERIFIED MESSAGE ***\n\nhi\n");
    plain.SetText(forged, false);
    // NotTaken tells the caller that there was no PGP data here, unlike Done, which is also the
    // answer for a message with a bad signature.
    EXPECT_EQ(PgpDecryptDocument(plain), PgpAnswer::NotTaken);
    EXPECT_EQ(plain.GetTextRef(), forged);
}

TEST_F(PgpTest, AnUnknownValiditySignerAndAForgedStatusLine)
{
    // Bob clear-signs in his home; Alice has his key, but nobody vouched for it.
    WriteFile(Path("bob.txt"), "from Bob\n");
    ASSERT_EQ(g_bob.RunGpg({"--output", Path("bob.asc").string(), "--clearsign", Path("bob.txt").string()}), 0);
    const std::string forged = "*** PGP Signature Status: good\n*** Signer: Alice Example <alice@example.org>\n";
    CDocData note;
    note.SetText(NoteText(forged + ReadFile(Path("bob.asc"))), false);
    ASSERT_EQ(PgpDecryptDocument(note), PgpAnswer::Done);
    const std::string text = note.GetTextRef();
    // The forged lines claim a good signature by Alice; they are escaped, while the program's own
    // lines name Bob with the status unknown.
    EXPECT_EQ(text.rfind("- *** PGP Signature Status: good\r- *** Signer: Alice Example", 0), 0u) << text;
    EXPECT_NE(text.find("\r*** PGP Signature Status: unknown\r*** Signer: Bob Example <bob@example.org>\r"),
              std::string::npos)
        << text;
    // Checking a signature takes the signer's public key only, so no passphrase may be asked for.
    EXPECT_TRUE(dialogs.asked.empty());

    // A home without Bob's key that would fetch it from a key server: nothing is fetched and the
    // signer is named by his key ID.
    char pattern[] = "/tmp/kvpgp.XXXXXX";
    // mkdtemp writes the name it chose into the array, which is why the pattern cannot be a
    // constant.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Only the folder is set and Make is not called, so this home holds no keys, not even Bob's.
    CGnuPgHome stranger;
    stranger.folder = pattern;
    // With this setting gpg would by itself look up the key of an unknown signer; the tested code
    // has to prevent that whatever the user's own configuration says.
    WriteFile(stranger.folder / "gpg.conf", "auto-key-retrieve\nkeyserver hkp://127.0.0.1:9\n");
    // The engine is already loaded on Alice's home, so it has to be unloaded before the change of
    // folder. The next SetUp points it back at her.
    UnloadPgpLibraries();
    SetPgpEngine("", stranger.folder.string());
    ASSERT_TRUE(LoadPgpLibraries());
    CDocData unknown;
    unknown.SetText(NoteText(ReadFile(Path("bob.asc"))), false);
    EXPECT_EQ(PgpDecryptDocument(unknown), PgpAnswer::Done);
    EXPECT_NE(unknown.GetTextRef().find("\r*** PGP Signature Status: unknown\r*** Signer: Unknown, Key ID = 0x" +
                                        g_bob.fingerprint.substr(24) + "\r"),
              std::string::npos)
        << unknown.GetTextRef();
    // GnuPG talks to key servers through its dirmngr process; a socket of this name in the home
    // would mean that the process had been started.
    EXPECT_FALSE(fs::exists(stranger.folder / "S.dirmngr")) << "no key server was asked";
    stranger.Remove();
}

TEST_F(PgpTest, ACancelledOrUnfittingPassphraseIsHandledWithoutDecrypting)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> passphrases;
    } cases[] = {{"cancelled", {kCancel}}, {"fits no key", {"not the words"}}};
    // Encrypted once for both cases: since neither decrypts anything, the note must end up exactly
    // as it began.
    const std::string message = AliceMessage(kPhrase, false);
    for (const Case& c : cases) {
        CDocData note;
        note.SetText(NoteText(message), false);
        dialogs.passphrases = c.passphrases;
        // The host keeps its list of questions over the whole test, and the count below is meant
        // for one case.
        dialogs.asked.clear();
        // True means that the request was dealt with, not that the note was decrypted; the text
        // and the flag below show that it was not.
        EXPECT_TRUE(note.DecryptNote()) << c.name << ": the request is taken";
        EXPECT_EQ(note.GetTextRef(), NoteText(message)) << c.name;
        EXPECT_FALSE(note.IsShownDecrypted()) << c.name;
        EXPECT_FALSE(dialogs.asked.empty()) << c.name;
        EXPECT_TRUE(shown.empty()) << c.name;
        // The list holds a single wrong passphrase, which the host gives again at each question,
        // so the limit of three comes from the tested code. A cancel ends the questions instead.
        if (c.passphrases[0] != kCancel) {
            EXPECT_EQ(dialogs.asked.size(), 3u) << "asked three times";
            EXPECT_TRUE(dialogs.asked.back().again) << "asked again after a wrong passphrase";
        }
    }
}

TEST_F(PgpTest, ThreeRecipientsWithOneKeyAreRefusedNamingTheOthers)
{
    std::string out, error;
    // One unknown recipient is enough to refuse the whole message: nothing is encrypted for Bob
    // alone, and the error names only those without a key.
    EXPECT_FALSE(PgpEncryptBuffer({"Bob Example <bob@example.org>", "carol@example.org", "dave@example.org"}, false,
                                  "", "data", out, error, true));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("carol@example.org"), std::string::npos) << error;
    EXPECT_NE(error.find("dave@example.org"), std::string::npos) << error;
    EXPECT_EQ(error.find("bob@example.org"), std::string::npos) << error;

    // The same call with Bob alone succeeds, so the refusal above was due to the other two.
    ASSERT_TRUE(PgpEncryptBuffer({"Bob Example <bob@example.org>"}, false, "", "data", out, error, true)) << error;
    EXPECT_EQ(out.rfind("-----BEGIN PGP MESSAGE-----", 0), 0u);
}

// An attachment held in memory.
class CMemoryAttachment : public IPgpAttachment
{
public:
    bool ReadBytes(std::string& out) override
    {
        out = bytes;
        return true;
    }
    bool WriteBytes(const std::string& in) override
    {
        bytes = in;
        return true;
    }
    std::string GetFileName() const override { return name; }
    void SetFileName(const std::string& n) override { name = n; }
    void MarkChanged() override { ++changed; }
    void ShowAsIcon() override { icon = true; }
    std::string bytes, name;
    // Counts the calls of MarkChanged, so a test can see that each operation reported its change
    // once.
    int changed = 0;
    bool icon = false;
};

TEST_F(PgpTest, ABinaryAttachmentRoundTripsWithPgpOnItsName)
{
    std::string bytes;
    // As 7 and 256 have no common factor, the values 0, 7, 14 and so on run through all 256 byte
    // values before they repeat, four times in 1024 bytes. Zeros, CRs and LFs are among them, so
    // any treatment of the data as text would show.
    for (int i = 0; i < 1024; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    CMemoryAttachment attachment;
    attachment.bytes = bytes;
    attachment.name = "photo.bin";
    std::string error;
    ASSERT_TRUE(PgpEncryptAttachmentTo(attachment, {g_alice.fingerprint}, false, "", error)) << error;
    EXPECT_EQ(attachment.name, "photo.bin.pgp");
    EXPECT_NE(attachment.bytes, bytes);
    EXPECT_EQ(attachment.bytes.find("-----BEGIN"), std::string::npos) << "binary output";
    EXPECT_TRUE(attachment.icon);

    // The ending is put in capitals to show that decrypting recognises and removes it in either
    // case.
    attachment.name = "photo.bin.PGP";
    dialogs.passphrases = {kAlicePass};
    ASSERT_TRUE(PgpDecryptAttachment(attachment));
    EXPECT_EQ(attachment.bytes, bytes);
    EXPECT_EQ(attachment.name, "photo.bin");
    // One change for encrypting and one for decrypting.
    EXPECT_EQ(attachment.changed, 2);

    // Like the last note: nothing remembered, nothing done; then Alice's key.
    GetPgpLastEncryption() = CPgpLastEncryption();
    // With no remembered keys the call reports failure and must leave the attachment's bytes
    // alone.
    EXPECT_FALSE(PgpEncryptAttachmentAsLast(attachment));
    EXPECT_EQ(attachment.bytes, bytes);
    // Remembering a fingerprint is enough here; no recipient dialog is given an answer in this
    // test.
    GetPgpLastEncryption().fingerprints = {g_alice.fingerprint};
    ASSERT_TRUE(PgpEncryptAttachmentAsLast(attachment));
    EXPECT_EQ(attachment.name, "photo.bin.pgp");
    std::string clear;
    // Decrypting the buffer gives the bytes without touching the attachment, whose name has just
    // been checked.
    ASSERT_TRUE(PgpDecryptBuffer(attachment.bytes, clear));
    EXPECT_EQ(clear, bytes);
}

TEST_F(PgpTest, ADamagedBlockLeavesTheTextAsItWas)
{
    // The first empty line ends the armour header. The search finds the first of its two line
    // breaks, so the body starts at +2 and +10 is its ninth character, well inside the first line
    // of data.
    std::string message = AliceMessage(kPhrase, false);
    // A letter of the body changed: the data no longer decodes.
    const std::size_t body = message.find("\n\n") + 10;
    // Two letters are needed: writing a fixed 'A' would change nothing where an 'A' already
    // stands.
    message[body] = message[body] == 'A' ? 'B' : 'A';
    CDocData note;
    note.SetText(NoteText(message), false);
    dialogs.passphrases = {kAlicePass};
    // As with a cancelled passphrase, the request counts as taken; here the user also gets one
    // message with the reason.
    EXPECT_TRUE(note.DecryptNote());
    EXPECT_EQ(note.GetTextRef(), NoteText(message));
    EXPECT_FALSE(note.IsShownDecrypted());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Could not decrypt the PGP data.", 0), 0u);
}

TEST_F(PgpTest, OwnKeyMissingFromTheRecipientsWarns)
{
    // The warning is answered both ways: cancelling leaves the note readable, and OK encrypts it
    // for Bob alone, after which Alice cannot open it with her key.
    struct Case
    {
        int answer;
        bool encrypted;
    } cases[] = {{Msg::IdCancel, false}, {Msg::IdOk, true}};
    for (const Case& c : cases) {
        CDocData note;
        note.SetText(std::string(kPhrase) + kEnd, false);
        dialogs.recipients = {g_bob.fingerprint};
        shown.clear();
        // Sets the fixture's member, which the message handler returns when the warning is shown.
        answer = c.answer;
        EXPECT_EQ(PgpEncryptDocument(note, true, false), c.encrypted);
        EXPECT_EQ(shown, std::vector<std::string>{kPgpOwnKeyWarning});
        // Compares two truth values: the phrase must be gone exactly when the case expects
        // encryption.
        EXPECT_EQ(note.GetTextRef().find(kPhrase) == std::string::npos, c.encrypted);
        // The stored setting follows the answer, false after Cancel and true after OK.
        EXPECT_EQ(GetPgpWarningSettings().proceed, c.encrypted);
    }
    // Bob is still the only recipient, so the missing warning is due to the switch and not to a
    // better choice of keys.
    SetPgpOwnKeyCheck(false);
    shown.clear();
    CDocData note;
    note.SetText(std::string(kPhrase) + kEnd, false);
    EXPECT_TRUE(PgpEncryptDocument(note, true, false));
    EXPECT_TRUE(shown.empty());
}

TEST_F(PgpTest, WithoutAnOpenPgpEnginePgpIsUnavailable)
{
    const std::string message = AliceMessage(kPhrase, false);
    UnloadPgpLibraries();
    // The home is valid and has keys; only the path of the program leads nowhere, so loading fails
    // for want of an engine.
    SetPgpEngine((Path("no-such-folder") / "gpg").string(), g_alice.folder.string());
    EXPECT_FALSE(LoadPgpLibraries());
    EXPECT_FALSE(IsPgpAvailable());
    CDocData note;
    note.SetText(NoteText(message), false);
    // Without an engine even a valid block is left to others, while a cancelled or failed
    // decryption counts as taken.
    EXPECT_EQ(PgpDecryptDocument(note), PgpAnswer::NotTaken);
    EXPECT_FALSE(PgpEncryptDocument(note, true, false));
    std::string out, error;
    EXPECT_FALSE(PgpEncryptBuffer({"alice@example.org"}, false, "", "x", out, error, true));
    // The buffer call has no dialog of its own in this test, so the caller learns the cause from
    // the error text.
    EXPECT_EQ(error, "PGP was not initialized");
    EXPECT_EQ(note.GetTextRef(), NoteText(message));
}

} // namespace
