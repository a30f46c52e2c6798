// PGP on file attachments with a GnuPG home of the test's own: a note's attachment and an
// Attachment item encrypted through the recipients dialog (read back by gpg itself), ".pgp" in
// any case offering decryption, the keys it was deciphered from chosen again, a copy in the
// attachment folder, and opening an encrypted file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentDirectory.h"
#include "attachments/AttachmentOpen.h"
#include "attachments/AttachmentsHost.h"
#include "commands/AttachmentStorage.h"
#include "crypto/CryptoHost.h"
#include "crypto/Pgp.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/JournalFixture.h"
#include "document/DocData.h"
#include "app/AppHost.h"
#include "email/EMailData.h"
#include "email/EMailInstall.h"
#include "forms/FieldData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "email/HeaderVisibility.h"
#include "elements/ContextMenu.h"
#include "foundation/CommandIds.h"
#include "support/GnuPgHome.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;
using gnupg_test::CGnuPgHome;
using gnupg_test::ReadFile;
using gnupg_test::WriteFile;

// The bytes mix a CRLF, an embedded null and a 0xFF, so a step that treated the attachment as text
// or as a null-terminated string would alter or shorten it and fail the comparisons.
constexpr char kRawBytes[] = "quarterly figures\r\n\0\x01\x02\xFF binary tail";
// The length is passed explicitly because the constructor taking only a pointer would stop at the
// embedded null; minus 1 leaves out just the literal's terminating null.
const std::string kBytes(kRawBytes, sizeof kRawBytes - 1);

CGnuPgHome g_ann; // the user, whose key has no passphrase; Cy's public key is imported
CGnuPgHome g_cy;  // a correspondent

// The recipients dialog chooses what the test says and records what it was shown chosen.
class CChoosingPgpHost : public IPgpHost
{
public:
    // Install hands back the host that was in place, and the destructor reinstalls it. Copying is
    // deleted because a second object would restore the same host again.
    CChoosingPgpHost() : m_previous(CryptoHost().pgp.Install(this)) {}
    ~CChoosingPgpHost() override { CryptoHost().pgp.Install(m_previous); }
    CChoosingPgpHost(const CChoosingPgpHost&) = delete;
    CChoosingPgpHost& operator=(const CChoosingPgpHost&) = delete;
    // An empty recipients list plays the part of a cancelled dialog, since the result is then
    // false. shownChosen is replaced on each call, so a test sees only what the latest dialog was
    // given.
    bool ChooseRecipients(const std::vector<CPgpKey>&, const std::vector<std::string>& defaults,
                          std::vector<std::string>& fingerprints) override
    {
        ++asked;
        shownChosen = defaults;
        fingerprints = recipients;
        return !recipients.empty();
    }
    std::vector<std::string> recipients;
    std::vector<std::string> shownChosen;
    int asked = 0;

private:
    IPgpHost* m_previous;
};

// Paste is put in first and the attachment's entries are built at position 0, so the result also
// shows that they land ahead of what the menu already held.
std::vector<int> MenuOf(const CFileAttachment& attachment)
{
    CKorvaneMenu menu;
    menu.AppendItem("Paste", ID_EDIT_PASTE);
    EXPECT_TRUE(attachment.BuildContextMenu(menu, 0));
    return menu.Commands();
}

class AttachmentPgpTest : public journal_test::DataFolderTest
{
protected:
    // Both key pairs are made once and shared by the tests. Importing Cy's key lets Ann's home
    // encrypt to Cy as well, which GpgEncrypt relies on.
    static void SetUpTestSuite()
    {
        g_ann.Make("Ann Owner <ann@example.org>", "");
        g_cy.Make("Cy Other <cy@example.org>", "");
        g_ann.ImportFrom(g_cy);
    }
    static void TearDownTestSuite()
    {
        // The libraries were pointed at Ann's folder, so they are unloaded before that folder is
        // removed.
        UnloadPgpLibraries();
        g_ann.Remove();
        g_cy.Remove();
    }
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        m_previousFolderHost = DataFilesHost().attachmentFolder.Install(&m_folderHost);
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>&) {
            shown.push_back(text);
            return answer;
        };
        SetPgpOwnKeyCheck(true);
        // TearDown leaves the libraries loaded, so a previous test's may still be there. The
        // engine's home is set between unloading and loading so that the fresh load starts with
        // Ann's folder.
        UnloadPgpLibraries();
        SetPgpEngine("", g_ann.folder.string());
        ASSERT_TRUE(LoadPgpLibraries());
        file = MakeFile("Overview.kvb");
        note = new CDocData;
        note->SetCaption("Note");
        file->AppendChild(note);
        note->SetText("ab", false);
        const fs::path source = Path("report.txt");
        WriteFile(source, kBytes);
        // Caret 1 lies between "a" and "b", so the attachment has text on both sides.
        note->SetCaret(1);
        ASSERT_EQ(note->InsertAttachmentFiles({source.string()}, false), 1);
        // With the source gone, later reads of the attachment cannot be coming from the original
        // file.
        fs::remove(source);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so file is still null
        // when loading the PGP libraries failed.
        if (file)
            file->Close(false);
        file.reset();
        // The document is closed and freed before the hosts it was used with are taken out.
        DataFilesHost().attachmentFolder.Install(m_previousFolderHost);
        AttachmentsHost().usedCopies.Uninstall();
        DocumentHost().attachments.Uninstall();
        ElementsHost().selectorFiles.Uninstall();
        // Setting all bits undoes the cleared kAskBeforeDecryptingBit of the opening test. A set
        // bit there means that the question is still asked.
        theAppSettings.dontAskMeAgain = 0xFFFFFFFFu;
        DataFolderTest::TearDown();
    }
    // The list and its file number 1 must exist, as neither lookup is checked. The file is looked
    // up anew on each call.
    CFileAttachment& Attachment() { return *dynamic_cast<CAttachmentList*>(note->GetAttachments())->FindFile(1); }
    // What Ann's gpg makes of the bytes; empty when it cannot decrypt them.
    std::string GpgDecrypt(const std::string& bytes)
    {
        const fs::path in = Path("sealed.bin"), out = Path("opened.bin");
        // gpg does not silently overwrite an existing output file, and a test may call this more
        // than once.
        fs::remove(out);
        WriteFile(in, bytes);
        if (g_ann.RunGpg({"--output", out.string(), "--decrypt", in.string()}) != 0)
            return std::string();
        return ReadFile(out);
    }
    // The bytes encrypted by gpg to the given keys.
    std::string GpgEncrypt(const std::string& bytes, const std::vector<std::string>& fingerprints)
    {
        const fs::path in = Path("clear.bin"), out = Path("sealed.gpg");
        fs::remove(out);
        WriteFile(in, bytes);
        // Cy's key is merely imported, not certified by Ann; under gpg's usual trust rules
        // encrypting to it would prompt or fail.
        std::vector<std::string> args = {"--trust-model", "always"};
        // One option pair is added per key, so two fingerprints give "--recipient A --recipient
        // B", and the holder of either key can decrypt the result.
        for (const std::string& fingerprint : fingerprints)
            args.insert(args.end(), {"--recipient", fingerprint});
        args.insert(args.end(), {"--output", out.string(), "--encrypt", in.string()});
        // ASSERT macros need a function returning void, so a gpg failure is only recorded here and
        // the function carries on.
        EXPECT_EQ(g_ann.RunGpg(args), 0);
        return ReadFile(out);
    }

    CTestMessageHost messages;
    // Collects plain messages and questions alike, so an empty list means that the user was shown
    // neither.
    std::vector<std::string> shown;
    // Read at the moment a question is asked, so a test can change the reply between two calls.
    int answer = Msg::IdYes;
    // Installed as the fixture is constructed and taken out as it is destroyed, so it covers SetUp
    // and TearDown too.
    CChoosingPgpHost dialogs;
    CAttachmentFolderHost m_folderHost;
    IAttachmentFolderHost* m_previousFolderHost = nullptr;
    std::unique_ptr<CFileData> file;
    // Points into the tree under file and is not deleted by the fixture.
    CDocData* note = nullptr;
};

TEST_F(AttachmentPgpTest, ANotesAttachmentIsEncryptedForGpgAndComesBackByItsPgpName)
{
    dialogs.recipients = {g_ann.fingerprint};
    ASSERT_TRUE(note->GetAttachments()->PgpProcess(1, true));
    // This local name hides the fixture's data file for the rest of the test.
    CFileAttachment& file = Attachment();
    EXPECT_EQ(file.GetFileName(), "report.txt.pgp");
    ASSERT_NE(file.GetBytes(), nullptr);
    EXPECT_NE(*file.GetBytes(), kBytes);
    EXPECT_EQ(file.GetBytes()->find("quarterly"), std::string::npos);
    EXPECT_EQ(GpgDecrypt(*file.GetBytes()), kBytes) << "Ann's own gpg reads the encrypted file";
    EXPECT_TRUE(note->IsModified(false));
    EXPECT_TRUE(shown.empty());

    // Cancelling the dialog changes nothing.
    const std::string sealed = *file.GetBytes();
    // An empty list makes the host return false, which is how PgpProcess learns of the cancel.
    dialogs.recipients.clear();
    EXPECT_FALSE(note->GetAttachments()->PgpProcess(1, true));
    EXPECT_EQ(*file.GetBytes(), sealed);
    EXPECT_EQ(file.GetFileName(), "report.txt.pgp");

    // A name in capitals is a PGP file too.
    file.SetFileName("report.txt.PGP");
    ASSERT_TRUE(note->GetAttachments()->PgpProcess(1, false));
    EXPECT_EQ(*file.GetBytes(), kBytes);
    EXPECT_EQ(file.GetFileName(), "report.txt");
}

TEST_F(AttachmentPgpTest, TheEntryFollowsTheNameInAnyCaseAndOnlyWithPgp)
{
    // An entry of 0 stands for no PGP command in the menu. Only a final ".pgp" counts: "pgp" has
    // no dot and "plan.pgp.txt" ends in another extension, so both offer encryption.
    struct Case { const char* name; bool loaded; int entry; };
    const Case cases[] = {
        {"report.txt", true, ID_PGP_ENCRYPT_ATTACHMENT},  {"report.txt.pgp", true, ID_PGP_DECRYPT_ATTACHMENT},
        {"plan.PGP", true, ID_PGP_DECRYPT_ATTACHMENT},    {"plan.PgP", true, ID_PGP_DECRYPT_ATTACHMENT},
        {"pgp", true, ID_PGP_ENCRYPT_ATTACHMENT},         {"plan.pgp.txt", true, ID_PGP_ENCRYPT_ATTACHMENT},
        {"plan.PGP", false, 0},                           {"report.txt", false, 0},
    };
    for (const Case& c : cases) {
        // Each case starts unloaded, so the state left by the case before it cannot decide the
        // menu.
        UnloadPgpLibraries();
        if (c.loaded) {
            ASSERT_TRUE(LoadPgpLibraries());
        }
        // Only the name changes while the bytes stay plain, which shows that the entry is chosen
        // by name and not by content.
        Attachment().SetFileName(c.name);
        std::vector<int> expected = {ID_OPEN_ATTACHMENT, ID_FILE_SAVE_AS};
        if (c.entry)
            expected.push_back(c.entry);
        expected.push_back(ID_EDIT_PASTE);
        EXPECT_EQ(MenuOf(Attachment()), expected) << c.name << (c.loaded ? " with PGP" : " without PGP");
    }
}

TEST_F(AttachmentPgpTest, EncryptingAgainShowsTheKeysItWasDecipheredFromChosen)
{
    // An attachment item whose file came encrypted to Ann and Cy.
    auto* item = new CAttachmentData;
    item->SetCaption("Figures");
    file->AppendChild(item);
    const std::string sealed = GpgEncrypt(kBytes, {g_ann.fingerprint, g_cy.fingerprint});
    // The bytes are handed over with their length, so the path only supplies the name, of which
    // "figures.csv.pgp" is kept.
    ASSERT_TRUE(item->AttachFileFromPath("/mail/figures.csv.pgp", sealed.data(), sealed.size()));
    CFileAttachment& figures = *item->GetAttachment();
    ASSERT_TRUE(figures.PgpProcess(false));
    EXPECT_EQ(figures.GetFileName(), "figures.csv");
    EXPECT_EQ(*figures.GetBytes(), kBytes);

    dialogs.recipients = {g_cy.fingerprint, g_ann.fingerprint};
    ASSERT_TRUE(figures.PgpProcess(true));
    ASSERT_EQ(dialogs.shownChosen.size(), 2u);
    // The keys are searched for one by one because their order is not part of what is checked.
    EXPECT_NE(std::find(dialogs.shownChosen.begin(), dialogs.shownChosen.end(), g_ann.fingerprint),
              dialogs.shownChosen.end());
    EXPECT_NE(std::find(dialogs.shownChosen.begin(), dialogs.shownChosen.end(), g_cy.fingerprint),
              dialogs.shownChosen.end());
    EXPECT_EQ(figures.GetFileName(), "figures.csv.pgp");
    EXPECT_EQ(GpgDecrypt(*figures.GetBytes()), kBytes);
    EXPECT_TRUE(item->IsModified(false));

    // A fresh attachment was deciphered from nothing: nothing is shown chosen.
    dialogs.recipients = {g_ann.fingerprint};
    ASSERT_TRUE(note->GetAttachments()->PgpProcess(1, true));
    // The list was just filled for the other attachment, so finding it empty shows that the
    // remembered keys belong to one attachment and are not shared.
    EXPECT_TRUE(dialogs.shownChosen.empty());
}

TEST_F(AttachmentPgpTest, ACopyInTheAttachmentFolderIsEncryptedAndStaysThere)
{
    ASSERT_EQ(StoreAttachments(note, true), 0);
    CFileAttachment& file = Attachment();
    ASSERT_TRUE(file.IsOnDisk());
    dialogs.recipients = {g_ann.fingerprint};
    ASSERT_TRUE(file.PgpProcess(true));
    ASSERT_TRUE(file.IsOnDisk()) << "the bytes went back into the folder";
    // The path is asked for after encrypting, and again after decrypting, because the file's name
    // changes each time.
    const std::string copy = file.GetFolderCopyPath();
    ASSERT_FALSE(copy.empty());
    // The copy is read straight from disk, not through GetBytes, to prove that the folder itself
    // holds the encrypted bytes.
    EXPECT_EQ(GpgDecrypt(ReadFile(copy)), kBytes);

    ASSERT_TRUE(file.PgpProcess(false));
    ASSERT_TRUE(file.IsOnDisk());
    EXPECT_EQ(ReadFile(file.GetFolderCopyPath()), kBytes);
    EXPECT_EQ(file.GetFileName(), "report.txt");
}

TEST_F(AttachmentPgpTest, OpeningAnEncryptedFileDecryptsItFirstOrStops)
{
    const std::string sealed = GpgEncrypt(kBytes, {g_ann.fingerprint});
    CFileAttachment& file = Attachment();
    file.SetBytes(sealed);
    file.SetFileName("report.txt.PGP");

    // Without PGP: the message, and nothing changes.
    UnloadPgpLibraries();
    // False tells the caller not to go on opening the file.
    EXPECT_FALSE(file.DecryptBeforeOpening());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], kPgpUnavailableMessage);
    EXPECT_EQ(*file.GetBytes(), sealed);

    // Declined: still encrypted, nothing to open.
    ASSERT_TRUE(LoadPgpLibraries());
    shown.clear();
    answer = Msg::IdNo;
    EXPECT_FALSE(file.DecryptBeforeOpening());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], kDecryptBeforeOpeningQuestion);
    EXPECT_EQ(file.GetFileName(), "report.txt.PGP");

    // Yes: deciphered, then it opens.
    answer = Msg::IdYes;
    EXPECT_TRUE(file.DecryptBeforeOpening());
    EXPECT_EQ(file.GetFileName(), "report.txt");
    EXPECT_EQ(*file.GetBytes(), kBytes);

    // With the question switched off it decrypts at once; a plain file asks nothing.
    file.SetBytes(sealed);
    file.SetFileName("report.txt.pgp");
    shown.clear();
    theAppSettings.dontAskMeAgain &= ~kAskBeforeDecryptingBit;
    EXPECT_TRUE(file.DecryptBeforeOpening());
    // The reply is still Yes, so success alone would not show that the question was skipped; the
    // empty list does.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(*file.GetBytes(), kBytes);
    // The previous call removed ".pgp" from the name, so this one meets a plain file and returns
    // true with nothing to do.
    EXPECT_TRUE(file.DecryptBeforeOpening());
    EXPECT_TRUE(shown.empty());
}

TEST_F(AttachmentPgpTest, InAnEMailsMessageTheRecipientsKeysAreShownChosen)
{
    RegisterForms();
    InstallEMail();
    auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    ASSERT_NE(mail, nullptr);
    ASSERT_GE(file->AppendChild(mail), 0);
    // The To and message fields used below have to be created first.
    mail->CreateStandardFields(false);
    SetFieldTextByCaption(mail, "To", "Cy Other <cy@example.org>; nobody@example.org");
    auto* message = dynamic_cast<CDocData*>(GetMessageField(mail));
    ASSERT_NE(message, nullptr);
    const fs::path source = Path("minutes.txt");
    WriteFile(source, kBytes);
    message->SetCaret(0);
    ASSERT_EQ(message->InsertAttachmentFiles({source.string()}, false), 1);

    // Both keys are chosen although only Cy's should be proposed, so the defaults shown cannot be
    // mistaken for the choice made.
    dialogs.recipients = {g_cy.fingerprint, g_ann.fingerprint};
    ASSERT_TRUE(message->GetAttachments()->PgpProcess(1, true));
    EXPECT_EQ(dialogs.shownChosen, std::vector<std::string>{g_cy.fingerprint}) << "the address without a key is left out";
    // A note outside an e-mail has no default recipients.
    ASSERT_TRUE(note->GetAttachments()->PgpProcess(1, true));
    EXPECT_TRUE(dialogs.shownChosen.empty());
    // The shared TearDown does not cover these two, so the test uninstalls them itself.
    TopicsHost().emailHeaders.Uninstall();
    AppHost().emailItemSettings.Uninstall();
}

} // namespace
