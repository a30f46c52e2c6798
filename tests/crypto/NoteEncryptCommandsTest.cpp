#include "commands/MainCommandFixture.h"

#include "commands/ProtectCommands.h"
#include "crypto/CryptoHost.h"
#include "crypto/NoteArmour.h"
#include "document/DocEncryption.h"

namespace {

constexpr const char* kPhrase = "ZEBRA-PHRASE-7731";

// Kept outside the host that counts it, so SetUp has to set it back to zero for each test.
int g_questions = 0;
// Answers yes to the re-encryption question and counts it.
struct CYesToReencryption : INoteQuestions {
    bool AskReencryption() override
    {
        ++g_questions;
        return true;
    }
};

class CFixedNotePassword : public INotePasswordHost
{
public:
    // Install returns the host it replaces; the destructor puts that one back, so these objects
    // must be destroyed in the reverse order of their creation.
    CFixedNotePassword() : m_previous(CryptoHost().notePassword.Install(this)) {}
    ~CFixedNotePassword() override { CryptoHost().notePassword.Install(m_previous); }
    bool AskNotePassword(CNotePasswordRequest& request) override
    {
        ++asked;
        // Noted at the moment of asking: a look after the command could not tell whether the check
        // was switched on before or after the dialog.
        ownKeyCheckOnAsking = GetPgpOwnKeyCheck();
        request.password = "Secret";
        return true;
    }
    int asked = 0;
    bool ownKeyCheckOnAsking = false;

private:
    INotePasswordHost* m_previous;
};

class NoteEncryptCommandsTest : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        RegisterNoteCipher();
        m_previousQuestions = DocumentHost().questions.Install(&yesToReencryption);
        g_questions = 0;
        // The privacy state is global, so a password remembered by one test would otherwise reach
        // the next.
        GetPrivacyState() = CPrivacyState();
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdYes;
        };
    }
    void TearDown() override
    {
        ForgetNotePasswords();
        DocumentHost().questions.Install(m_previousQuestions);
        DocumentHost().cipher.Uninstall();
        MainCommandTest::TearDown();
    }
    static CItemCommandState State(int command) { return UpdateMainCommand(*FindMainCommand(command)); }

    CFixedNotePassword passwords;
    CYesToReencryption yesToReencryption;
    INoteQuestions* m_previousQuestions = nullptr;
    std::vector<std::string> shown;
};

TEST_F(NoteEncryptCommandsTest, EncryptAndDecryptAreOfferedForAChangeableNoteOnly)
{
    CDocData* note = AddNote(root, "Note");
    CDocData* locked = AddNote(root, "Locked");
    locked->SetReadOnly(true);
    CCollectionData* topic = AddTopic(root, "Topic");
    // The last case shows that a selection counts for more than the current note: the current note
    // alone is changeable, but the locked one selected with it disables both commands.
    struct Case
    {
        CElementData* current;
        std::vector<CElementData*> selected;
        bool enabled;
    } cases[] = {
        {note, {}, true},
        {locked, {}, false},
        {topic, {}, false},
        {note, {note, locked}, false},
    };
    for (const Case& c : cases) {
        MakeCurrent(c.current);
        selector.selected = c.selected;
        const CItemCommandState encrypt = State(ID_FILE_ENCRYPT);
        EXPECT_EQ(encrypt.enabled, c.enabled) << c.current->GetCaption();
        EXPECT_FALSE(encrypt.checked);
        EXPECT_EQ(State(ID_FILE_DECRYPT).enabled, c.enabled) << c.current->GetCaption();
    }
}

TEST_F(NoteEncryptCommandsTest, LeavingANoteDecryptedByTheCommandEncryptsItAgain)
{
    CDocData* note = AddNote(root, "Note");
    note->SetText(kPhrase, false);
    CDocData* other = AddNote(root, "Other");
    MakeCurrent(note);
    OnFileEncrypt();
    ASSERT_EQ(note->GetTextRef().find(kPhrase), std::string::npos);
    OnFileDecrypt();
    ASSERT_NE(note->GetTextRef().find(kPhrase), std::string::npos);
    // One question for encrypting and one for decrypting.
    EXPECT_EQ(passwords.asked, 2);

    // Making another note current is what triggers the re-encryption: the yes/no question comes
    // first, then the password dialog for the third time.
    MakeCurrent(other);
    EXPECT_EQ(g_questions, 1);
    EXPECT_EQ(passwords.asked, 3) << "encrypted again through the dialog";
    EXPECT_EQ(note->GetTextRef().find(kPhrase), std::string::npos);
    EXPECT_FALSE(note->IsShownDecrypted());
    EXPECT_TRUE(shown.empty());

    // A read-only note is refused with the reason, and keeps its armour.
    MakeCurrent(note);
    const std::string armour = note->GetTextRef();
    note->SetReadOnly(true);
    OnFileDecrypt();
    EXPECT_EQ(note->GetTextRef(), armour);
    // Still three: the refusal comes before the password dialog.
    EXPECT_EQ(passwords.asked, 3);
}

// Automatic encryption of a correspondent's mail leaves the check off; what the user encrypts
// through the command is checked again (the PGP choice of the dialog warns then).
TEST_F(NoteEncryptCommandsTest, TheEncryptCommandSwitchesTheOwnKeyCheckOnBeforeTheDialog)
{
    CDocData* note = AddNote(root, "Note");
    note->SetText(kPhrase, false);
    MakeCurrent(note);
    // Switched off first, so that finding it on in the dialog can only be the work of the command.
    SetPgpOwnKeyCheck(false);
    OnFileEncrypt();
    ASSERT_EQ(passwords.asked, 1);
    EXPECT_TRUE(passwords.ownKeyCheckOnAsking);
    EXPECT_TRUE(GetPgpOwnKeyCheck());
}

TEST_F(NoteEncryptCommandsTest, AMovedDecryptedNoteIsEncryptedWithItsOwnPasswordWithoutADialog)
{
    CCollectionData* topic = AddTopic(root, "Topic");
    CDocData* note = AddNote(topic, "Note");
    note->SetText(kPhrase, false);
    AddNote(topic, "Other");
    MakeCurrent(note);
    OnFileEncrypt();
    OnFileDecrypt();
    ASSERT_TRUE(note->IsShownDecrypted());
    topic->RemoveChild(note, false); // taken out to be moved: no dialog can be shown now
    // The note no longer belongs to the tree, so the test has to delete it.
    std::unique_ptr<CDocData> moved(note);
    EXPECT_EQ(passwords.asked, 2);
    EXPECT_EQ(moved->GetTextRef().find(kPhrase), std::string::npos);
    EXPECT_FALSE(moved->IsShownDecrypted());
    GetPrivacyState().rememberedPassword = "SECRET";
    ASSERT_TRUE(moved->DecryptNote());
    EXPECT_NE(moved->GetTextRef().find(kPhrase), std::string::npos);
}

} // namespace
