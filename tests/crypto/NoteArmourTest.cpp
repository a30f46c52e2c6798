/*
 * Checks how note text becomes an armoured block under a password and comes back, from the letter
 * code up to notes saved in data files. The first tests call the coding and block functions
 * directly and damage blocks by hand. The note tests go through EncryptNote and DecryptNote, with
 * the password dialog and the messages replaced by hosts that answer from fields. Those hosts and
 * the privacy state are global, so the fixtures set them up before each test and clear them after
 * it.
 */
#include "crypto/CryptoHost.h"
#include "crypto/NoteArmour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crypto/Des.h"
#include "datafiles/Backup.h"
#include "datafiles/JournalFixture.h"
#include "document/DocAttachmentDouble.h"
#include "document/DocData.h"
#include "document/DocEncryption.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;

// The texts sealed here end with this byte, and opening a block gives the text back without it.
constexpr char kEnd = '\x17';
// Distinctive enough that finding it in an armour or in a file on disk means clear text got there.
constexpr const char* kPhrase = "ZEBRA-PHRASE-7731";

// Folds a refusal into a marker string, so one comparison tells whether the block opened and what
// it held.
std::string Unarmoured(const std::string& block, const std::string& password)
{
    std::string text;
    return OpenArmour(block, password, text) ? text : std::string("<refused>");
}

// The body lines of a block: between the version line's empty line and the end marker.
std::vector<std::string> BodyLines(const std::string& block)
{
    const size_t first = block.find("\r\r") + 2;
    // The last CR of the block belongs to the end marker, so the block must be passed without any
    // text after it.
    const size_t last = block.rfind('\r');
    std::vector<std::string> lines;
    size_t at = first;
    while (at < last) {
        const size_t cr = block.find('\r', at);
        // Cuts at the next CR and drops it: a body of "AB", CR, "CD" gives the two lines "AB" and
        // "CD".
        lines.push_back(block.substr(at, std::min(cr, last) - at));
        at = cr + 1;
    }
    return lines;
}

TEST(CipherTextCode, LettersPairsAndLines)
{
    std::string out;
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    EncodeCipherText(abc, 3, out);
    // Each byte becomes two letters counted from A, the top three bits first and then the low
    // five. 'a' is 0x61, that is 3 and 1, which gives D and B.
    EXPECT_EQ(out, "DBDCDD");
    const std::uint8_t high = 0xFF;
    EncodeCipherText(&high, 1, out);
    // 0xFF splits into 7 and 31, the largest value of each part: H and the backquote.
    EXPECT_EQ(out, "H`");

    std::vector<std::uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37);
    EncodeCipherText(bytes.data(), bytes.size(), out);
    std::vector<size_t> lengths;
    // The last line has no CR, so the end of the text stands in for it. The <= lets an empty last
    // line count too, and the step past the end stops the loop.
    for (size_t at = 0; at <= out.size();) {
        const size_t cr = std::min(out.find('\r', at), out.size());
        lengths.push_back(cr - at);
        at = cr + 1;
    }
    // 64 bytes make 128 letters: 62 + 60 + 6. The first line is two letters longer than the next
    // full one.
    EXPECT_EQ(lengths, (std::vector<size_t>{62, 60, 6}));

    std::vector<std::uint8_t> back;
    ASSERT_TRUE(DecodeCipherText(out, back));
    EXPECT_EQ(back, bytes);
    // Blanks, TABs and CRs a mail program adds are skipped; an odd count is refused.
    ASSERT_TRUE(DecodeCipherText(" DB\t D\rC DD ", back));
    EXPECT_EQ(back, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    // Three letters are one byte and a half, so the last has no partner.
    EXPECT_FALSE(DecodeCipherText("DBD", back));
    EXPECT_FALSE(DecodeCipherText("DB\nDC", back)) << "a line feed is a letter";
}

struct ArmourCase
{
    const char* name;
    std::string text; // ends with the end byte
    // The size after the check block and the padding have been added, not the length of the text.
    size_t enciphered; // bytes inside the armour
    const char* back = nullptr; // the text read back, when it is not the text without its end byte
};

// gtest finds this overload by the type of the argument and prints the name instead of a text full
// of control bytes.
void PrintTo(const ArmourCase& c, std::ostream* os) { *os << c.name; }

class ArmourRoundTrip : public testing::TestWithParam<ArmourCase>
{
};

TEST_P(ArmourRoundTrip, TheTextComesBackOnlyUnderItsPassword)
{
    const ArmourCase& c = GetParam();
    std::string block;
    ASSERT_TRUE(BuildArmour(c.text, "SECRET", block));
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(block.rfind(kArmourBegin, 0), 0u);
    EXPECT_EQ(block.find(kArmourVersion), std::string(kArmourBegin).size());
    EXPECT_EQ(block.substr(block.size() - std::string(kArmourEnd).size()), kArmourEnd);
    std::string body;
    for (const std::string& line : BodyLines(block))
        body += line;
    // Two letters stand for one byte, so 16 bytes give 32 letters; BodyLines has already dropped
    // the line ends.
    EXPECT_EQ(body.size(), 2 * c.enciphered);

    EXPECT_EQ(Unarmoured(block, "SECRET"), c.back ? std::string(c.back) : c.text.substr(0, c.text.size() - 1));
    // Wrong by the last letter only; that must be refused, not opened as garbage.
    EXPECT_EQ(Unarmoured(block, "SECRES"), "<refused>");
    EXPECT_EQ(Unarmoured(block, "secret"), "<refused>") << "the password is taken as it is";
}

// The sizes follow from an eight-byte check block plus the text, rounded up to a power of two.
// "1234567" with its end byte is 8 + 8 = 16 and fits exactly; one more character makes 17 and
// needs 32.
INSTANTIATE_TEST_SUITE_P(
    Texts, ArmourRoundTrip,
    testing::Values(ArmourCase{"OnlyTheEndByte", std::string(1, kEnd), 16},
                    ArmourCase{"SevenBytesFillTwoBlocks", "1234567" + std::string(1, kEnd), 16},
                    ArmourCase{"EightBytesNeedThirtyTwo", "12345678" + std::string(1, kEnd), 32},
                    ArmourCase{"TrailingBlanksStay", "words   " + std::string(1, kEnd), 32},
                    ArmourCase{"CommandsAndHighBytes",
                               std::string("\x01" "F1,Arial\x02") + "\xC1\xFF line\rtwo" + std::string(1, kEnd), 32},
                    ArmourCase{"LeadingLineEndsGo", "\r\rtext" + std::string(1, kEnd), 16, "text"}),
    [](const testing::TestParamInfo<ArmourCase>& info) { return std::string(info.param.name); });

TEST(ArmourReading, ToleratesRewrappingButNotDamage)
{
    std::string block;
    ASSERT_TRUE(BuildArmour(std::string(kPhrase) + kEnd, "PW", block));
    // The first pair of CRs closes the version line and its empty line, so the body starts two
    // characters on.
    const size_t bodyStart = block.find("\r\r") + 2;

    std::string rewrapped = block;
    rewrapped.insert(bodyStart + 10, " \t\r  ");
    EXPECT_EQ(Unarmoured(rewrapped, "PW"), kPhrase);

    std::string noEmptyLine = block;
    // Takes out the second CR, so the body follows the version line directly.
    noEmptyLine.erase(bodyStart - 1, 1);
    EXPECT_EQ(Unarmoured(noEmptyLine, "PW"), kPhrase);

    std::string lineFeed = block;
    lineFeed.insert(bodyStart + 10, "\n");
    EXPECT_EQ(Unarmoured(lineFeed, "PW"), "<refused>");

    std::string notWholeBlocks = block;
    // The phrase gives 32 bytes. Taking out two letters keeps the letter count even, so the code
    // still decodes, but 31 bytes are no whole number of blocks.
    notWholeBlocks.erase(bodyStart, 2); // one byte less
    EXPECT_EQ(Unarmoured(notWholeBlocks, "PW"), "<refused>");

    std::string noVersion = std::string(kArmourBegin) + "\r" + block.substr(bodyStart);
    EXPECT_EQ(Unarmoured(noVersion, "PW"), "<refused>") << "its first body line is taken for the version";
}

// The enciphered bytes of a block's body.
std::vector<std::uint8_t> BodyBytes(const std::string& block)
{
    std::string body;
    for (const std::string& line : BodyLines(block))
        body += line;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(DecodeCipherText(body, bytes));
    return bytes;
}

// Puts the usual frame around bytes assembled by hand, so that a refusal comes from the bytes and
// not from the markers.
std::string BlockOf(const std::vector<std::uint8_t>& bytes)
{
    std::string body;
    EncodeCipherText(bytes.data(), bytes.size(), body);
    return std::string(kArmourBegin) + kArmourVersion + body + kArmourEnd;
}

// The cipher works block by block: blocks of other armours under the same password, spliced in,
// decipher to their own bytes. Each splice below passes the check block; the rest of the body
// tells the damage.
TEST(ArmourReading, EveryBlockOfTheBodyIsChecked)
{
    auto sealed = [](const std::string& text) {
        std::string block;
        EXPECT_TRUE(BuildArmour(text, "PW", block));
        return BodyBytes(block);
    };
    // 23 letters, the end byte and the check block make exactly 32 bytes, so the four blocks hold
    // no padding.
    const std::vector<std::uint8_t> whole = sealed("ABCDEFGHIJKLMNOPQRSTUVW" + std::string(1, kEnd));
    ASSERT_EQ(whole.size(), 32u);
    // The control case: the untouched bytes still open after going through BodyBytes and BlockOf,
    // so the refusals below are due to the splices.
    EXPECT_EQ(Unarmoured(BlockOf(whole), "PW"), "ABCDEFGHIJKLMNOPQRSTUVW");
    auto withSecondBlockOf = [&](const std::vector<std::uint8_t>& other, size_t block) {
        std::vector<std::uint8_t> bytes = whole;
        // Overwrites the second block, the first one with text in it. The check block in front of
        // it stays as it was.
        std::copy_n(other.begin() + std::ptrdiff_t(8 * block), 8, bytes.begin() + 8);
        return BlockOf(bytes);
    };
    // An end byte inside the text.
    EXPECT_EQ(Unarmoured(withSecondBlockOf(sealed("12345678abcdefg" + std::string(1, kEnd)), 2), "PW"), "<refused>");
    // A command that never closes.
    EXPECT_EQ(Unarmoured(withSecondBlockOf(sealed("\x01" "F12345x" "12345678" + std::string(1, kEnd)), 1), "PW"),
              "<refused>");
    // Blanks past the smallest power of two: two blocks of padding appended.
    std::vector<std::uint8_t> padded = sealed("1234567" + std::string(1, kEnd));
    // The sizes are asserted before the splicing, because the copies below count on a last block
    // that starts at byte 24.
    ASSERT_EQ(padded.size(), 16u);
    const std::vector<std::uint8_t> blanks = sealed("12345678" + std::string(1, kEnd));
    ASSERT_EQ(blanks.size(), 32u);
    // The last block of blanks is pure padding: after the check block come eight digits, then the
    // end byte with seven blanks, then eight more blanks.
    padded.insert(padded.end(), blanks.begin() + 24, blanks.end());
    padded.insert(padded.end(), blanks.begin() + 24, blanks.end());
    // 16 + 8 + 8 gives 32, a proper power of two, but the text would have fitted into 16, so the
    // extra padding gives it away.
    EXPECT_EQ(Unarmoured(BlockOf(padded), "PW"), "<refused>");
    // Not a power of two: one block of padding appended.
    padded.resize(24);
    EXPECT_EQ(Unarmoured(BlockOf(padded), "PW"), "<refused>");
    // A letter outside the code, in the third block.
    std::string block = BlockOf(whole);
    // Letter 40 is the first letter of byte 20, which lies in the third block. First letters run
    // from A to H only, so Z cannot occur there, though it could as a second letter.
    block[block.find("\r\r") + 2 + 40] = 'Z';
    EXPECT_EQ(Unarmoured(block, "PW"), "<refused>");
}

TEST(ArmourFinding, TheBeginMarkerMustEndItsLine)
{
    std::string block;
    ASSERT_TRUE(BuildArmour(std::string(1, kEnd), "PW", block));
    int32_t start = -1, end = -1;
    const std::string text = "before\r" + block + "\rafter";
    ASSERT_TRUE(FindArmourBlock(text, 0, start, end));
    // "before" and its CR take up positions 0 to 6. The end position is one past the block, so the
    // CR after it is not included.
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 7 + static_cast<int32_t>(block.size()));
    // The search starts one character after the begin marker's first, so this block no longer
    // counts.
    EXPECT_FALSE(FindArmourBlock(text, 8, start, end));

    std::string blanks = block;
    // Blanks and TABs may follow the marker on its line; any other character there makes it
    // ordinary text.
    blanks.insert(std::string(kArmourBegin).size(), "  \t");
    EXPECT_TRUE(FindArmourBlock(blanks, 0, start, end));
    std::string letter = block;
    letter.insert(std::string(kArmourBegin).size(), " x");
    EXPECT_FALSE(FindArmourBlock(letter, 0, start, end));
    // A begin marker with nothing after it is no block.
    EXPECT_FALSE(FindArmourBlock(std::string(kArmourBegin), 0, start, end));
}

TEST(ArmourText, EncryptTextWithPasswordTakesCapitals)
{
    std::string text = std::string("mail body") + kEnd;
    std::string password = "Pass";
    // Changes both arguments in place: the text becomes the armour and the password its capitals.
    // The capitals are what opens the block, since OpenArmour does not convert case.
    ASSERT_TRUE(EncryptTextWithPassword(text, password));
    EXPECT_EQ(password, "PASS");
    EXPECT_EQ(Unarmoured(text, "PASS"), "mail body");
    std::string empty;
    std::string kept = "kept";
    // An empty password is refused before the text is touched.
    EXPECT_FALSE(EncryptTextWithPassword(kept, empty));
    EXPECT_EQ(kept, "kept");
}

// The password dialog answers what the test says, and counts how often it was shown.
class CTestPasswordHost : public INotePasswordHost
{
public:
    // Install hands back the host that was there, and the destructor puts it back, so nested hosts
    // have to go in reverse order.
    CTestPasswordHost() : m_previous(CryptoHost().notePassword.Install(this)) {}
    ~CTestPasswordHost() override { CryptoHost().notePassword.Install(m_previous); }
    bool AskNotePassword(CNotePasswordRequest& request) override
    {
        // The request is copied before the answer goes in, so the list shows what the dialog was
        // preset with.
        asked.push_back(request);
        // An empty answer plays the Cancel button.
        if (answer.empty())
            return false;
        request.password = answer;
        request.saveForToday = saveForToday;
        return true;
    }
    std::string answer;
    bool saveForToday = false;
    std::vector<CNotePasswordRequest> asked;

private:
    INotePasswordHost* m_previous;
};

// Notes encrypted and decrypted through the operations the commands run.
class NoteEncryptionTest : public journal_test::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterNoteCipher();
        // Passwords are remembered globally. Forgetting them before and after each test keeps one
        // test's password from opening another test's note.
        ForgetNotePasswords();
        GetPrivacyState() = CPrivacyState();
        // The handler reads answer when a message comes up, so a test can change the reply between
        // two calls.
        m_messageHost.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        ForgetNotePasswords();
        // One test switches on a backup folder inside its own data folder; the empty path takes
        // that setting back.
        SetSecondaryBackupSettings("", 10, 180);
        DocumentHost().cipher.Uninstall();
        DocumentHost().attachments.Uninstall();
        DataFolderTest::TearDown();
    }

    CTestPasswordHost passwords;
    std::vector<std::string> shown;
    int answer = Msg::IdYes;
};

// The literal is split after \x01 because a hex escape takes in every hex digit that follows and
// would swallow the F1. The two blanks at the end check that trailing blanks survive as well.
const std::string kFormatted = std::string("\x01" "F1,Arial,12\x02") + "Dear " + kPhrase + "\rsecond line  ";

TEST_F(NoteEncryptionTest, ANoteEncryptedAndDecryptedKeepsItsFormattedText)
{
    CDocData note;
    note.SetText(kFormatted, false);
    // Read back after SetText, which adds the end byte, so the comparison uses the stored form and
    // not kFormatted itself.
    const std::string before = note.GetTextRef();
    passwords.answer = "secret";
    ASSERT_TRUE(note.EncryptNote());
    EXPECT_EQ(note.GetTextRef().find(kPhrase), std::string::npos);
    EXPECT_EQ(note.GetTextRef().rfind(kArmourBegin, 0), 0u);
    // The password was typed in small letters and is kept in capitals.
    EXPECT_EQ(GetPrivacyState().lastPassword, "SECRET");
    EXPECT_EQ(GetPrivacyState().rememberedPassword, "") << "not saved for today";

    // Decrypt asks (no remembered password) and takes the password in any case.
    ASSERT_TRUE(note.DecryptNote());
    EXPECT_EQ(note.GetTextRef(), before);
    EXPECT_TRUE(note.IsShownDecrypted());
    // One dialog for encrypting and one for decrypting, as no password was remembered in between.
    ASSERT_EQ(passwords.asked.size(), 2u);
    EXPECT_FALSE(passwords.asked[1].encryptMode);
    EXPECT_TRUE(shown.empty());
}

TEST_F(NoteEncryptionTest, AWrongPasswordIsRefusedAndTheArmourStays)
{
    CDocData note;
    note.SetText(std::string("top\r") + kPhrase, false);
    passwords.answer = "RIGHT";
    ASSERT_TRUE(note.EncryptNote());
    const std::string armour = note.GetTextRef();

    passwords.answer = "wrong";
    EXPECT_FALSE(note.DecryptNote());
    // The armour must be the same byte for byte, or the right password could no longer open it.
    EXPECT_EQ(note.GetTextRef(), armour);
    EXPECT_FALSE(note.IsShownDecrypted());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Could not decrypt. Password is wrong", 0), 0u);

    // A note without armour says so and stays as it is; so does a cancelled dialog.
    CDocData plain;
    plain.SetText("nothing here", false);
    EXPECT_FALSE(plain.DecryptNote());
    EXPECT_EQ(shown.back(), "No Korvane encrypted message found.");
    passwords.answer.clear();
    // Cleared so that the empty list below speaks for the cancelled dialog alone.
    shown.clear();
    EXPECT_FALSE(note.DecryptNote());
    EXPECT_EQ(note.GetTextRef(), armour);
    EXPECT_TRUE(shown.empty());
}

TEST_F(NoteEncryptionTest, ARememberedPasswordIsTriedFirstAndAWrongOneFallsThroughToTheDialog)
{
    CDocData note;
    note.SetText(kPhrase, false);
    passwords.answer = "today";
    passwords.saveForToday = true;
    ASSERT_TRUE(note.EncryptNote());
    EXPECT_EQ(GetPrivacyState().rememberedPassword, "TODAY");
    ASSERT_TRUE(note.DecryptNote());
    EXPECT_EQ(passwords.asked.size(), 1u) << "the remembered password opened it";

    passwords.saveForToday = false;
    passwords.answer = "other";
    // Encrypting shows the dialog although a password is remembered; only decrypting tries that
    // one unasked.
    ASSERT_TRUE(note.EncryptNote());
    EXPECT_EQ(passwords.asked.back().password, "TODAY") << "the dialog is preset";
    // Set after the note was sealed under OTHER, so the first try must fail and the dialog has to
    // supply the right one.
    GetPrivacyState().rememberedPassword = "STALE";
    ASSERT_TRUE(note.DecryptNote());
    // Three dialogs in all: two for encrypting and one for the second decryption.
    EXPECT_EQ(passwords.asked.size(), 3u);
    EXPECT_TRUE(shown.empty()) << "the wrong remembered password says nothing";
    EXPECT_EQ(note.GetTextRef(), std::string(kPhrase) + kEnd);
}

TEST_F(NoteEncryptionTest, AttachmentsStayOutsideTheArmourAndComeBackAtTheStart)
{
    const fs::path file = Path("picture.bin");
    datafile_test::WriteBytes(file, {'P', 'N', 'G'});
    CNamedFilesHost files;
    CDocData note;
    note.SetText(std::string("text ") + kPhrase, false);
    // Puts the attachment after "text ", in the middle of the text, so that its move to the start
    // can be seen later.
    note.SetCaret(5);
    ASSERT_EQ(note.InsertAttachmentFiles({file.string()}, false), 1);

    answer = Msg::IdNo;
    // The dialog has a password to give, so the refusal below comes from the No alone.
    passwords.answer = "pw";
    EXPECT_FALSE(note.EncryptNote());
    EXPECT_NE(note.GetTextRef().find(kPhrase), std::string::npos);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Attachments will not be encrypted. Proceed?");

    answer = Msg::IdYes;
    ASSERT_TRUE(note.EncryptNote());
    const std::string armour = note.GetTextRef();
    EXPECT_EQ(armour.find(kPhrase), std::string::npos);
    const std::string command = FormatAttachmentCommand(1);
    // After the armour come the attachment's command, a CR and the end byte; the last two account
    // for the + 2.
    EXPECT_EQ(armour.substr(armour.size() - command.size() - 2), command + "\r" + kEnd);

    ASSERT_TRUE(note.DecryptNote());
    EXPECT_EQ(note.GetTextRef(), command + "text " + kPhrase + "\r" + kEnd) << "the line end after the armour stays";
    ASSERT_NE(note.GetAttachments(), nullptr);
    EXPECT_EQ(note.GetAttachments()->GetCount(), 1);
}

TEST_F(NoteEncryptionTest, AWrongPasswordLeavesAFormattedNoteWithAttachmentsUntouched)
{
    const fs::path file = Path("picture.bin");
    datafile_test::WriteBytes(file, {'P', 'N', 'G'});
    CNamedFilesHost files;
    std::string armour;
    // Built directly under a known password, so the note can hold formatted text before the armour
    // and plain text after it.
    ASSERT_TRUE(BuildArmour(std::string(kPhrase) + kEnd, "RIGHT", armour));
    CDocData note;
    note.SetText(kFormatted + "\r" + armour + "\rafter", false);
    note.SetCaret(0);
    ASSERT_EQ(note.InsertAttachmentFiles({file.string()}, false), 1);
    // Cleared so that the modified flag shows whether a failed attempt touched the note.
    note.ClearModified();
    const std::string before = note.GetTextRef();

    // The empty password must count as a wrong one here, not as an armour without a password.
    for (const char* wrong : {"WRONG", ""}) {
        EXPECT_EQ(DecryptFirstArmourBlock(note, wrong), ARMOUR_NOT_OPENED) << wrong;
        EXPECT_EQ(note.GetTextRef(), before) << "formatting and the attachment's place stay";
        EXPECT_FALSE(note.IsModified(false));
        EXPECT_FALSE(note.IsShownDecrypted());
    }
    // The same failure once more by way of the dialog, which must leave the note just as
    // untouched.
    passwords.answer = "wrong";
    EXPECT_FALSE(note.DecryptNote());
    EXPECT_EQ(note.GetTextRef(), before);
    EXPECT_FALSE(note.IsModified(false));

    // The right password still opens it, in the armour's place.
    EXPECT_EQ(DecryptFirstArmourBlock(note, "RIGHT"), ARMOUR_OPENED);
    EXPECT_NE(note.GetTextRef().find(kPhrase), std::string::npos);
    EXPECT_TRUE(note.IsModified(false));
    ASSERT_NE(note.GetAttachments(), nullptr);
    EXPECT_EQ(note.GetAttachments()->GetCount(), 1);
}

// Every file under the data folder that holds the phrase.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& phrase)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const std::vector<char> bytes = datafile_test::ReadBytes(entry.path());
        // Searches the raw bytes and so needs no knowledge of the file's format. Only the file
        // name is reported, which is enough for a failure message.
        if (std::search(bytes.begin(), bytes.end(), phrase.begin(), phrase.end()) != bytes.end())
            found.push_back(entry.path().filename().string());
    }
    return found;
}

TEST_F(NoteEncryptionTest, WhileANoteIsShownDecryptedNothingWritesItsClearTextToDisk)
{
    std::unique_ptr<CFileData> file = MakeFile("notes.kvb");
    auto* note = new CDocData;
    note->SetCaption("Secret");
    note->SetText(kFormatted, false);
    file->AppendChild(note);
    passwords.answer = "key";
    // Encrypted before the first save, so no earlier file can hold the phrase and the search
    // starts from an empty result.
    ASSERT_TRUE(note->EncryptNote());
    ASSERT_EQ(file->Save(true), 0);
    ASSERT_TRUE(FilesHolding(m_folder, kPhrase).empty());

    // Decrypted and edited: the journal, a save and a series backup see only armour.
    ASSERT_TRUE(note->DecryptNote());
    // The offset just past the formatting command: one byte, eleven characters and one byte put
    // "Dear " at 13. The reloaded text is checked at the same place.
    const auto dear = static_cast<int32_t>(kFormatted.find("Dear "));
    note->InsertTextAt(dear, "more ");
    note->SetChanged(true, true);
    std::unique_ptr<CElementData> copy(note->Clone()); // an undo snapshot, a pasted copy
    // The copy must carry the mark along; without it its clear text would be written like that of
    // any other note.
    ASSERT_TRUE(copy->AsDocument()->IsShownDecrypted());
    copy->SetCaption("Copy");
    // The pointer gives up the copy here, since it becomes part of the file's tree.
    file->AppendChild(copy.release());
    JournalWriteAll();
    // Shows that a journal was really written; otherwise finding no phrase would prove nothing.
    EXPECT_TRUE(fs::exists(GetJournalPath(file.get())));
    EXPECT_EQ(FilesHolding(m_folder, kPhrase), std::vector<std::string>{}) << "journal";
    ASSERT_EQ(file->Save(true), 0);
    SetSecondaryBackupSettings((m_folder / "series").string() + "/", 3, 30);
    ASSERT_FALSE(GetSeriesBasePath(file.get()).empty());
    ASSERT_TRUE(WriteSeriesBackup(file.get(), file->GetSeriesBackupState().BackupPath(1)));
    EXPECT_EQ(FilesHolding(m_folder, kPhrase), std::vector<std::string>{}) << "save and backup";
    // Only what goes to disk is sealed, while the note in memory keeps its clear text and can be
    // edited further.
    EXPECT_NE(note->GetTextRef().find(kPhrase), std::string::npos) << "the note itself stays readable";

    // What was written opens with the password and holds the edit.
    ASSERT_TRUE(file->Close(false));
    // The first tree is gone before the file is loaded again, so the checks below see only what
    // was on disk.
    file.reset();
    std::unique_ptr<CFileData> again = Load("notes.kvb");
    CDocData* loaded = Find(again.get(), "Secret") ? Find(again.get(), "Secret")->AsDocument() : nullptr;
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsShownDecrypted());
    passwords.answer = "KEY";
    ASSERT_TRUE(loaded->DecryptNote());
    // The inserted word sits where it was typed, so the armour was made from the edited text and
    // not reused from the first encryption.
    EXPECT_EQ(loaded->GetTextRef().find("more Dear "), static_cast<size_t>(dear));
    again->Close(false);
}

} // namespace

namespace {

// The reply to the question about encrypting again, set by each case before the note is left.
bool g_reencrypt = true;
struct CReencryptionAnswer : INoteQuestions {
    bool AskReencryption() override { return g_reencrypt; }
};

struct LeaveCase
{
    const char* name;
    bool reencrypt;       // the answer to the question
    const char* password; // typed into the dialog; empty for Cancel
    bool armoured;        // the note after it is left
    bool shownDecrypted;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter through WithParamInterface because the fixture is a gtest Test already;
// TestWithParam would bring in a second Test base.
class LeavingADecryptedNote : public NoteEncryptionTest, public testing::WithParamInterface<LeaveCase>
{
protected:
    void SetUp() override
    {
        NoteEncryptionTest::SetUp();
        m_previousQuestions = DocumentHost().questions.Install(&answer);
    }
    void TearDown() override
    {
        // Put back first, as the previous host was taken after the base set-up; the two undo each
        // other in reverse order.
        DocumentHost().questions.Install(m_previousQuestions);
        NoteEncryptionTest::TearDown();
    }
    // Hides the base fixture's answer, which remains the reply to messages. In these tests the
    // name means the question host.
    CReencryptionAnswer answer;
    INoteQuestions* m_previousQuestions = nullptr;
};

TEST_P(LeavingADecryptedNote, EncryptsItAgainOrKeepsItSealed)
{
    const LeaveCase& c = GetParam();
    CDocData note;
    note.SetText(kPhrase, false);
    passwords.answer = "pw";
    ASSERT_TRUE(note.EncryptNote());
    ASSERT_TRUE(note.DecryptNote());
    // Set only now, because encrypting and decrypting above need "pw" from the dialog whatever the
    // case says.
    g_reencrypt = c.reencrypt;
    passwords.answer = c.password;
    // This call counts as leaving the note: the question comes first and, on yes, the password
    // dialog.
    note.OnSelected();
    EXPECT_EQ(note.GetTextRef().rfind(kArmourBegin, 0) == 0, c.armoured);
    EXPECT_EQ(note.IsShownDecrypted(), c.shownDecrypted);
    // A note that was not decrypted is left without a question or a dialog.
    const size_t asked = passwords.asked.size();
    CDocData plain;
    plain.SetText("plain", false);
    plain.OnSelected();
    EXPECT_EQ(passwords.asked.size(), asked);
}

// Yes with a password gives armour again. A cancelled dialog leaves clear text that keeps its
// mark, so it still counts as a decrypted note. No drops the mark, and the text is an ordinary
// note from then on.
INSTANTIATE_TEST_SUITE_P(Answers, LeavingADecryptedNote,
                         testing::Values(LeaveCase{"Yes", true, "pw", true, false},
                                         LeaveCase{"YesThenCancel", true, "", false, true},
                                         LeaveCase{"No", false, "pw", false, false}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

} // namespace
