/*
 * Runs the protect and compress commands on a real data file in a scratch folder and checks the
 * flags, the questions asked and the bytes on disk. The fixture builds a note with a known phrase,
 * spreads clear copies of it over the file's companions, and makes the file the current element,
 * which the commands act on. Scripted hosts answer the password and message questions and record
 * them. Two helpers then judge the outcome: one searches raw bytes for the phrase, the other loads
 * the file afresh with a given password.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/DataFileCommandFixture.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/ProtectCommands.h"
#include "crypto/Des.h"
#include "datafiles/Backup.h"
#include "datafiles/FileData.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/FileSaving.h"
#include "datafiles/Journal.h"
#include "document/DocData.h"
#include "platform/UiBridge.h"
#include "support/TestMessageHost.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPhrase = "ZEBRA-PHRASE-7731";

// Takes the place of the password dialogs while it lives; the destructor puts back the host it
// displaced, so nested instances must go in reverse order of creation. An empty scripted password
// acts as Cancel, since the methods then return false.
class CTestProtectHost : public ICommandPasswords
{
public:
    CTestProtectHost() : m_previous(CommandsHost().passwords.Install(this)) {}
    ~CTestProtectHost() override { CommandsHost().passwords.Install(m_previous); }

    bool AskNewPassword(std::string& password) override
    {
        ++newAsked;
        password = newPassword;
        return !newPassword.empty();
    }
    bool AskCurrentPassword(const std::string&, std::string& password) override
    {
        ++currentAsked;
        password = currentPassword;
        return !currentPassword.empty();
    }

    std::string newPassword;
    std::string currentPassword;
    int newAsked = 0;
    int currentAsked = 0;

private:
    ICommandPasswords* m_previous;
};

class CFixedPassword : public IPasswordProvider
{
public:
    explicit CFixedPassword(std::string password) : m_password(std::move(password)) {}
    std::string GetPassword(CFileData*) override { return m_password; }

private:
    std::string m_password;
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data file "Secret.kvb" in the tree holding a note with a known phrase, with companions that
// hold the clear text: ".bak", two series backups and a journal.
class ProtectCommandsTest : public RootFileTest
{
protected:
    void SetUp() override
    {
        RootFileTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked here before m_root is used.
        if (HasFatalFailure())
            return;
        RegisterDocumentModel();
        RegisterDesBodyCipher();
        // The lambda captures this and reads m_answer at each call, so a test can change the reply
        // between two commands.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            return m_answer;
        };
        m_saving = GetSavingOptions();
        SavingOptions options = m_saving;
        // Saving is made synchronous because the tests read the file's bytes straight after Save
        // returns.
        options.async = false;
        options.createBaks = true;
        SetSavingOptions(options);
        m_journalOptions = GetJournalOptions();
        JournalOptions journal = m_journalOptions;
        journal.autoFileRecovery = true;
        SetJournalOptions(journal);
        SetSecondaryBackupSettings(m_scratch.Path() + "series/", 3, 30);

        m_file = new CFileData;
        m_root->AppendChild(m_file);
        ASSERT_EQ(m_file->CreateNew(true, "Secret.kvb"), 0);
        m_file->SetFileFlag(FDF_CREATE_BAK, true);
        m_note = new CDocData;
        m_note->SetCaption("Note");
        m_note->InsertTextAt(0, kPhrase);
        m_file->AppendChild(m_note);
        ASSERT_EQ(m_file->Save(true), 0);
        m_note->SetCaption("Note 2");
        ASSERT_EQ(m_file->Save(true), 0); // the ".bak" now holds the first save
        CSeriesBackupState& state = m_file->GetSeriesBackupState();
        GetSeriesBasePath(m_file);
        ASSERT_TRUE(WriteSeriesBackup(m_file, state.BackupPath(1)));
        ASSERT_TRUE(WriteSeriesBackup(m_file, state.BackupPath(2)));
        m_note->SetCaption("Note 3");
        ASSERT_TRUE(m_file->GetJournal()->Record(m_note, JK_CHANGED));
        // The entry is written out now, as the search for the phrase sees only what is on disk.
        m_file->GetJournal()->WritePending();
        CElementData::CurrentElement = m_file;
        // Proves that the phrase can be found in clear to begin with; without this, finding fewer
        // files later would mean nothing.
        ASSERT_EQ(FilesHoldingThePhrase().size(), 5u); // the file, ".bak", two series backups, journal
    }
    void TearDown() override
    {
        ForgetAllPasswords();
        SetSecondaryBackupSettings("", 10, 180);
        SetJournalOptions(m_journalOptions);
        SetSavingOptions(m_saving);
        RootFileTest::TearDown();
    }

    // Every file below the data folder whose bytes hold the phrase.
    std::vector<std::string> FilesHoldingThePhrase()
    {
        // The bytes are searched as they lie on disk, so an enciphered or compressed copy does not
        // count. The order of the directory walk is unspecified, so a caller that compares lists
        // must sort them.
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(m_scratch.Path()))
            if (entry.is_regular_file() && ReadBytes(entry.path()).find(kPhrase) != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    }
    // The note's text as a fresh load of the file reads it.
    std::string TextOnDisk(const std::string& password)
    {
        // Declared before the file so that it outlives the object that is given its address.
        CFixedPassword provider(password);
        CFileData file;
        file.SetPath(m_file->GetFullPath());
        if (!password.empty())
            file.SetPasswordProvider(&provider);
        // A negative result is a failed load. It gets a text of its own, because an empty string
        // already means that the file loaded but held no single note, or a note without text.
        if (file.LoadWithProgress(OF_NO_CREATE) < 0)
            return "<not loaded>";
        std::string text;
        if (file.GetChildCount() == 1 && file.GetChildAt(0)->AsDocument())
            text = file.GetChildAt(0)->AsDocument()->GetText();
        file.Close(false);
        return text;
    }

    CTestMessageHost m_messages;
    CTestProtectHost m_passwords;
    CFileData* m_file = nullptr;
    CDocData* m_note = nullptr;
    std::vector<std::string> m_shown;
    int m_answer = Msg::IdOk;
    SavingOptions m_saving;
    JournalOptions m_journalOptions;
};

TEST_F(ProtectCommandsTest, ProtectingSavesAtOnceAndLeavesNoClearCopyBesideTheFile)
{
    CSeriesBackupState& series = m_file->GetSeriesBackupState();
    const std::vector<std::string> seriesBackups = {series.BackupPath(1), series.BackupPath(2)};
    const std::vector<std::string> seriesBefore = {ReadBytes(seriesBackups[0]), ReadBytes(seriesBackups[1])};
    m_passwords.newPassword = "open sesame";
    OnFileEncrypt();

    EXPECT_TRUE(m_file->HasFileFlag(FDF_ENCRYPTED));
    // The series backups are the user's history of the clear file: they stay as they were.
    std::vector<std::string> clear = FilesHoldingThePhrase();
    // The comparison needs the path of slot 1 to sort before that of slot 2, as seriesBackups
    // lists them in that order.
    std::sort(clear.begin(), clear.end());
    EXPECT_EQ(clear, seriesBackups);
    EXPECT_EQ((std::vector<std::string>{ReadBytes(seriesBackups[0]), ReadBytes(seriesBackups[1])}), seriesBefore);
    EXPECT_TRUE(m_shown.empty());
    // The ".bak" is the protected file now; the password is kept in capitals.
    EXPECT_EQ(ReadBytes(m_file->GetBackupPath()), ReadBytes(m_file->GetFullPath()));
    // The tree's own object lets go of the file before a second one loads the same path.
    ASSERT_TRUE(m_file->Close(false));
    EXPECT_NE(TextOnDisk("OPEN SESAME").find(kPhrase), std::string::npos);
    EXPECT_EQ(TextOnDisk("wrong"), "<not loaded>");
}

TEST_F(ProtectCommandsTest, RemovingTheProtectionAsksForThePasswordFirst)
{
    m_passwords.newPassword = "open sesame";
    OnFileEncrypt();
    ASSERT_TRUE(m_file->HasFileFlag(FDF_ENCRYPTED));

    // With the flag set, the same command goes the other way and asks for the current password; a
    // wrong one gives a message and changes nothing.
    m_passwords.currentPassword = "guess";
    OnFileEncrypt();
    EXPECT_EQ(m_passwords.currentAsked, 1);
    EXPECT_TRUE(m_file->HasFileFlag(FDF_ENCRYPTED));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "The password is wrong. The file stays protected.");

    m_passwords.currentPassword.clear(); // Cancel
    OnFileEncrypt();
    EXPECT_TRUE(m_file->HasFileFlag(FDF_ENCRYPTED));

    // Differs from the first password only in case and is accepted, since passwords are kept in
    // capitals: both become "OPEN SESAME".
    m_passwords.currentPassword = "Open Sesame";
    OnFileEncrypt();
    EXPECT_FALSE(m_file->HasFileFlag(FDF_ENCRYPTED));
    EXPECT_FALSE(m_file->HasPassword());
    // Unlike protecting, which saves at once, removal only marks the file modified; the clear text
    // reaches the disk with the Save below.
    EXPECT_TRUE(m_file->IsModified(false));
    ASSERT_EQ(m_file->Save(true), 0);
    ASSERT_TRUE(m_file->Close(false));
    EXPECT_NE(TextOnDisk("").find(kPhrase), std::string::npos);
    EXPECT_EQ(m_passwords.newAsked, 1);
}

TEST_F(ProtectCommandsTest, CancelOrABadPasswordLeavesTheFileAsItWas)
{
    const std::string before = ReadBytes(m_file->GetFullPath());
    // The empty answer is a Cancel: the host returns false and no message follows. The second has
    // 29 characters; the host passes it on, and the command refuses it with a message.
    for (const char* answer : {"", "this password is far too long"}) {
        SCOPED_TRACE(answer);
        m_passwords.newPassword = answer;
        OnFileEncrypt();
        EXPECT_FALSE(m_file->HasFileFlag(FDF_ENCRYPTED));
        EXPECT_FALSE(m_file->HasPassword());
        EXPECT_EQ(ReadBytes(m_file->GetFullPath()), before);
    }
    EXPECT_EQ(m_shown.size(), 1u); // the too-long one
}

TEST_F(ProtectCommandsTest, NestedFilesAreAskedAboutBeforeProtectingOrCompressing)
{
    auto* inner = new CFileData;
    m_file->AppendChild(inner);
    ASSERT_EQ(inner->CreateNew(true, "Inner.kvb"), 0);
    EXPECT_EQ(CountNestedFiles(m_file), 1);
    m_passwords.newPassword = "pw";
    // With Cancel as the reply, both commands must stop at their question. newAsked staying 0
    // shows that this question comes before the one for the password.
    m_answer = Msg::IdCancel;

    OnFileEncrypt();
    OnFileCompress();
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[0], "This file contains other files. These files will not be encrypted.\nProceed?");
    EXPECT_EQ(m_shown[1], "This file contains other files. These files will not be compressed.\nProceed?");
    EXPECT_EQ(m_passwords.newAsked, 0);
    EXPECT_FALSE(m_file->HasFileFlag(FDF_ENCRYPTED | FDF_COMPRESSED));

    m_answer = Msg::IdOk;
    OnFileCompress();
    EXPECT_TRUE(m_file->HasFileFlag(FDF_COMPRESSED));
    OnFileCompress(); // off again without a question
    EXPECT_FALSE(m_file->HasFileFlag(FDF_COMPRESSED));
    // Two refused questions and one accepted; switching the compression off added none.
    EXPECT_EQ(m_shown.size(), 3u);
    inner->Close(false);
}

TEST_F(ProtectCommandsTest, CompressTakesEffectWithTheNextSave)
{
    const std::string plain = ReadBytes(m_file->GetFullPath());
    OnFileCompress();
    EXPECT_TRUE(m_file->HasFileFlag(FDF_COMPRESSED));
    EXPECT_TRUE(m_file->IsModified(false));
    EXPECT_EQ(ReadBytes(m_file->GetFullPath()), plain);
    ASSERT_EQ(m_file->Save(true), 0);
    // Once compressed, the phrase no longer appears as raw bytes, yet the fresh load below gives
    // it back.
    EXPECT_EQ(ReadBytes(m_file->GetFullPath()).find(kPhrase), std::string::npos);
    ASSERT_TRUE(m_file->Close(false));
    EXPECT_NE(TextOnDisk("").find(kPhrase), std::string::npos);
}

TEST_F(ProtectCommandsTest, EnablingAndCheckMarksFollowTheFile)
{
    // Both states are reused through the test, so each update call has to overwrite what the one
    // before left in them.
    CItemCommandState encrypt, compress;
    OnUpdateFileEncrypt(ID_FILE_ENCRYPT, encrypt);
    OnUpdateFileCompress(ID_FILE_COMPRESS, compress);
    EXPECT_TRUE(encrypt.enabled);
    EXPECT_FALSE(encrypt.checked);
    EXPECT_TRUE(compress.enabled);

    m_file->SetFileFlag(FDF_ENCRYPTED | FDF_COMPRESSED, true);
    OnUpdateFileEncrypt(ID_FILE_ENCRYPT, encrypt);
    OnUpdateFileCompress(ID_FILE_COMPRESS, compress);
    EXPECT_TRUE(encrypt.checked);
    EXPECT_TRUE(compress.checked);
    m_file->SetFileFlag(FDF_ENCRYPTED | FDF_COMPRESSED, false);

    m_file->SetState(FileState::ReadOnly);
    OnUpdateFileEncrypt(ID_FILE_ENCRYPT, encrypt);
    EXPECT_FALSE(encrypt.enabled);
    m_file->SetState(FileState::Loaded);

    // A note's text is enciphered by the same command (no check mark); items that are no data
    // file have no Compress.
    CElementData::CurrentElement = m_note;
    OnUpdateFileEncrypt(ID_FILE_ENCRYPT, encrypt);
    // compress still has enabled set from the earlier call for the file, so the check below shows
    // that the update clears it for a note.
    OnUpdateFileCompress(ID_FILE_COMPRESS, compress);
    EXPECT_TRUE(encrypt.enabled);
    EXPECT_FALSE(encrypt.checked);
    EXPECT_FALSE(compress.enabled);
}

} // namespace
