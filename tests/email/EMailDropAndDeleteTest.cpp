// What the e-mail does with encrypted bodies, drops, deletion while queued and the server copy
// of a received message that is deleted here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "document/DocAttachmentDouble.h"
#include "document/DocKeyState.h"
#include "document/DocViewIface.h"
#include "email/EMailFixture.h"
#include "foundation/ClipFormats.h"
#include "mail_protocols/MailAccount.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "support/TestMessageHost.h"
#include "topics/ElementFactory.h"

namespace fs = std::filesystem;

namespace {

const char kArmoured[] = "-----BEGIN KORVANE ENCRYPTED MESSAGE-----\rABCD\r-----END KORVANE ENCRYPTED MESSAGE-----";

// The delete dialog says yes; posted commands are kept.
class CDeletingHost : public CTestTopicHost
{
public:
    // With the element's own question always answered Yes, only the e-mail's question about
    // sending can stop a deletion.
    int ShowDeleteDialog(CDeleteDialogRequest&) override { return Msg::IdYes; }
    void PostCommand(int command) override { posted.push_back(command); }
    std::vector<int> posted;
};

class EMailDropAndDeleteTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folder.
        m_folder = fs::temp_directory_path() / ("kv_email_drop_" + std::to_string(getpid()));
        fs::create_directories(m_folder / "folder");
        // Install() hands back the host it replaces. That one must be put back in TearDown,
        // because deleting is a member and ends with the fixture.
        m_previousHost = ElementsHost().application.Install(&deleting);
        messages.showMessage = [this](const std::string& text, unsigned) {
            told.push_back(text);
            return Msg::IdNo;
        };
        // Fires for questions with named buttons. It answers with deleteAnswer, apart from the
        // fixed No of showMessage, so the two kinds of question can be steered separately.
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>& buttons) {
            told.push_back(text);
            for (const CMessageButton& button : buttons)
                captions.push_back(button.caption);
            return deleteAnswer;
        };
        m_savedLock = theDocEditSettings.lockEncryptedText;
    }
    void TearDown() override
    {
        theDocEditSettings.lockEncryptedText = m_savedLock;
        ElementsHost().application.Install(m_previousHost);
        fs::remove_all(m_folder);
        EMailTest::TearDown();
    }
    // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of its
    // statement, so the file is complete when the path is returned.
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Attachment numbers start at 1, and the first number that has no file ends the loop. A
    // Message field without an attachment list gives an empty result, but the field itself must
    // exist and be a document.
    static std::vector<std::string> AttachedNames(CEMailData* mail)
    {
        std::vector<std::string> names;
        auto* list = dynamic_cast<CNamedFilesList*>(Child(mail, "Message")->AsDocument()->GetAttachments());
        std::string name;
        for (int number = 1; list && list->GetFileName(number, name); ++number)
            names.push_back(name);
        return names;
    }

    CDeletingHost deleting;
    CNamedFilesHost files;
    CTestMessageHost messages;
    std::vector<std::string> told;
    std::vector<std::string> captions;
    int deleteAnswer = Msg::IdCancel;
    fs::path m_folder;

private:
    IElementHost* m_previousHost = nullptr;
    bool m_savedLock = true;
};

TEST_F(EMailDropAndDeleteTest, AnEncryptedBodyIsProtectedWhileTheOptionIsOn)
{
    CEMailData* mail = AddEMail(false, "Secret");
    SetFieldTextOf(mail, "Message", kArmoured);
    CElementData* body = Child(mail, "Message");
    CElementData* subject = Child(mail, "Subject");
    ASSERT_TRUE(IsEMailEncrypted(mail));
    theDocEditSettings.lockEncryptedText = true;
    EXPECT_FALSE(mail->CanEdit(body, false)) << "the armour stays as it is";
    EXPECT_TRUE(mail->CanEdit(subject, false)) << "only the body is protected";
    theDocEditSettings.lockEncryptedText = false;
    EXPECT_TRUE(mail->CanEdit(body, false));

    // A received encrypted message: No to the question tells why it stays as it is.
    theDocEditSettings.lockEncryptedText = true;
    CEMailData* received = AddEMail(true, "In");
    received->SetFlag(CEMailData::EF_RECEIVED, true);
    SetFieldTextOf(received, "Message", kArmoured);
    const int saved = theAppSettings.editSentAndReceived;
    // With the setting off, PrepareForEdit() asks first. The host says No, so told[0] is the
    // question and told[1] the reason. TearDown does not cover this setting, so it is put back
    // right after the call.
    theAppSettings.editSentAndReceived = 0;
    EXPECT_FALSE(received->PrepareForEdit());
    theAppSettings.editSentAndReceived = saved;
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], "This e-mail message is encrypted and can't be edited.");
}

TEST_F(EMailDropAndDeleteTest, AFileLinkDroppedOnTheEMailAttachesItsFile)
{
    CEMailData* mail = AddEMail(false, "With a file");
    auto* link = new CFileLinkData;
    link->SetPath(File("report.txt", "numbers"));
    ASSERT_GE(root->AppendChild(link), 0);
    const int children = root->GetChildCount();

    // The return value names who took the drop. The file is attached and the link is not moved,
    // even though the effect is Move.
    EXPECT_EQ(mail->AcceptDrop(link, int(DropCode::Into), DropEffect::Move), mail) << "the e-mail took it";
    EXPECT_EQ(AttachedNames(mail), std::vector<std::string>{"report.txt"});
    EXPECT_EQ(link->GetParent(), root) << "the link stays where it was";
    EXPECT_EQ(root->GetChildCount(), children);
    EXPECT_TRUE(mail->HasOnlyStructure());

    // A link dropped as a link reaches the e-mail's placement, which attaches the file too.
    EXPECT_EQ(mail->AcceptDrop(link, int(DropCode::Into), DropEffect::Link), mail);
    // The same file dropped a second time is attached again: duplicates are not filtered.
    EXPECT_EQ(AttachedNames(mail), (std::vector<std::string>{"report.txt", "report.txt"}));
    EXPECT_EQ(root->GetChildCount(), children);

    // Dropped below the collapsed e-mail, the link is placed in the topic as any item.
    CEMailData* other = AddEMail(false, "Below");
    // Here the returned item is the link itself, because the topic placed it and the e-mail took
    // nothing.
    EXPECT_EQ(other->AcceptDrop(link, int(DropCode::After), DropEffect::Move), link);
    EXPECT_EQ(AttachedNames(other).size(), 0u);
}

TEST_F(EMailDropAndDeleteTest, DroppedFilesAttachAndFoldersAreReported)
{
    CEMailData* mail = AddEMail(false, "Files");
    COleDataSource data;
    // The folder stands between the two files to show that it is skipped with one message and that
    // the file after it is still attached.
    data.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({File("a.txt", "A"), (m_folder / "folder").string(),
                                                       File("b.txt", "B")}));
    EXPECT_EQ(mail->CreateItemsFromData(data, 0), mail);
    EXPECT_EQ(AttachedNames(mail), (std::vector<std::string>{"a.txt", "b.txt"}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Can not attach folder.");
    EXPECT_EQ(mail->CountExtraItems(), 0) << "no item was made for a file";

    // Dropped into the e-mail's line the same way; beside it, the topic takes the files.
    told.clear();
    COleDataSource one;
    one.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({File("c.txt", "C")}));
    // Does more than look up a target: c.txt is attached by this call, as the list of names at the
    // end shows.
    EXPECT_EQ(mail->FindPasteTarget(one, int(DropCode::Into), 0, 0), mail);
    // Only folders: nothing taken.
    COleDataSource folder;
    folder.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({(m_folder / "folder").string()}));
    // Null means that nothing was attached; the folder message is still given.
    EXPECT_EQ(mail->CreateItemsFromData(folder, 0), nullptr);
    EXPECT_EQ(AttachedNames(mail), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(told, std::vector<std::string>{"Can not attach folder."});
}

TEST_F(EMailDropAndDeleteTest, DeletingAQueuedEMailAsksWhetherToAbortSending)
{
    CEMailData* mail = AddEMail(false, "Queued");
    CEMailData* entry = mail;
    struct Case {
        int answer;
        bool deleted;
        // Yes deletes and aborts the sending, No deletes and lets the sending go on, and Cancel
        // keeps the e-mail and posts nothing.
        bool aborts;
    } cases[] = {{Msg::IdYes, true, true}, {Msg::IdNo, true, false}, {Msg::IdCancel, false, false}};
    for (const Case& c : cases) {
        told.clear();
        captions.clear();
        deleting.posted.clear();
        mail->SetSendingQueueEntry(&entry);
        deleteAnswer = c.answer;
        // A true result leaves the e-mail object in place here, which is why the loop can use it
        // again for the next answer.
        EXPECT_EQ(mail->DeleteItem(), c.deleted) << c.answer;
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("\n\nWould you like to abort sending this e-mail message?"), std::string::npos);
        EXPECT_EQ(captions, (std::vector<std::string>{"&Abort", "Just &Delete", "&Cancel", "&Help"}));
        // Compares the whole list, so an additional or different posted command would not count as
        // an abort.
        EXPECT_EQ(deleting.posted == std::vector<int>{1080}, c.aborts) << c.answer;
        mail->SetSendingQueueEntry(nullptr);
    }
    // Outside the queue the element's question alone decides.
    told.clear();
    EXPECT_TRUE(mail->DeleteItem());
    EXPECT_TRUE(told.empty());
}

TEST_F(EMailDropAndDeleteTest, ADeletedReceivedMessageIsRememberedForItsServerOnly)
{
    std::vector<std::unique_ptr<CMailAccount>> list;
    // Both accounts use the same server and differ in the user alone, so the last part of the
    // message id, "bob", has to pick the second one.
    for (const char* user : {"ann", "bob"}) {
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = user;
        account->m_strPOP3Server = "mail.example.org";
        account->m_strPOP3ServerUser = user;
        account->m_nLeaveOnServer = 1;
        list.push_back(std::move(account));
    }
    g_pMailAccounts.Replace(std::move(list), 0);
    CEMailData* mail = AddEMail(true, "From the server");
    mail->SetFlag(CEMailData::EF_RECEIVED, true);
    mail->SetMessageId("UID7|mail.example.org:110|bob");

    // False records the message's id in the account it came from; true, as used for undo, removes
    // it again.
    EXPECT_TRUE(mail->PrepareForDeletion(false));
    EXPECT_EQ(g_pMailAccounts.GetAt(0)->GetUidCount(), 0u);
    EXPECT_EQ(g_pMailAccounts.GetAt(1)->GetUidCount(), 1u);
    // Undone: the mark is taken back.
    EXPECT_TRUE(mail->PrepareForDeletion(true));
    EXPECT_EQ(g_pMailAccounts.GetAt(1)->GetUidCount(), 0u);
    // A message typed here has no server copy.
    CEMailData* typed = AddEMail(false, "Mine");
    EXPECT_TRUE(typed->PrepareForDeletion(false));
    EXPECT_EQ(g_pMailAccounts.GetAt(1)->GetUidCount(), 0u);
    // This fixture's TearDown does not touch the global account list, so the test empties it
    // itself.
    g_pMailAccounts.Clear();
}

} // namespace
