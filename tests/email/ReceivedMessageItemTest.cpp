// Received messages filling an incoming e-mail item: its header fields, the body as text with
// attachment markers or as an HTML field, the "Attachments" field, nested e-mails and marks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "EMailFixture.h"
#include "KvTestPaths.h"
#include "document/DocAttachmentDouble.h"
#include "email/ReceivedMessage.h"
#include "email/Recipients.h"
#include "forms/HtmlField.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MimeCodecs.h"

namespace {

// In-memory attachment list that the documents of these tests get in place of a real one. The
// tests cast a document's list back to this type to look at the names and bytes that filling an
// e-mail put there.
class CReceivedFilesList : public CNamedFilesList
{
public:
    // Copies the whole derived object, so a cloned list keeps its files and its type, and the
    // dynamic_casts in the tests still succeed on it.
    IDocAttachmentList* Clone() const override { return new CReceivedFilesList(*this); }
    // As a note's list: 99 files, a number above that (and the file not kept) when full.
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override
    {
        // With 98 files held, the next is added under the number AddNamed gives; with 99 held, the
        // answer is 100 and nothing is stored. A caller can tell a refused file only by a number
        // above the limit.
        return GetCount() < kMaxNoteAttachments ? AddNamed(name, bytes) : kMaxNoteAttachments + 1;
    }
};

// Gives each request a new, empty list, so two documents of one test do not share files or
// numbering. The document asking is ignored.
class CReceivedFilesHost : public IDocAttachmentHost
{
public:
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CReceivedFilesList; }
};

// Attachment items stood in for by notes captioned with the file name.
class CNoteItems : public IReceivedItemMaker
{
public:
    // Only type and caption are set, which is enough for Child() to find the item by file name.
    // The file's bytes are not carried over, so tests cannot check them on an item.
    CElementData* NewAttachmentItem(const CReceivedAttachment& file) override
    {
        CElementData* item = CreateElementOfType(ET_NOTE);
        item->SetCaption(file.fileName);
        return item;
    }
};

// Binary mode keeps the line ends as they are in the fixture. A file that cannot be opened gives
// an empty string here.
std::string LoadMessage(const std::string& name)
{
    std::ifstream file(std::string(KV_FIXTURES) + "/email/messages/" + name + ".eml", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Builds the expected marker with the program's own formatter, so the expectations follow its
// format. Numbers start at 1, as in the attachment list.
std::string Marker(int number) { return FormatAttachmentCommand(number); }

class ReceivedMessageItemTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        // Install returns the host that was in place; it is kept so that TearDown can put it back
        // for the tests that follow.
        m_previousFiles = DocumentHost().attachments.Install(&m_files);
    }
    void TearDown() override
    {
        // An item maker is a local of the test body and is already destroyed when this runs, so
        // the host must let go of it here. This also covers a test that an ASSERT left early.
        ReceivedMessageHost().items.Uninstall();
        // Goes back to the previous host while m_files still exists and before the base class
        // tears down, the reverse of the order in SetUp.
        DocumentHost().attachments.Install(m_previousFiles);
        EMailTest::TearDown();
    }

    // Fills a new incoming e-mail from a fixture and returns it even when the answer is not the
    // expected one, since the check is not fatal. The fixture's name is added to the failure text.
    CEMailData* Receive(const std::string& fixture, bool expected = true, const CReceivedSettings& settings = {})
    {
        CEMailData* mail = AddEMail(true);
        // Set before filling, so the message is read into an e-mail already marked as received.
        // Tests that call FillEMailFromMessage themselves do without this flag.
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        const CInternetMessage message(LoadMessage(fixture));
        EXPECT_EQ(FillEMailFromMessage(*mail, message, settings), expected) << fixture;
        return mail;
    }
    static std::string Text(CCollectionData* mail, const std::string& caption)
    {
        CElementData* field = Child(mail, caption);
        return field ? TextOf(field) : "<none>";
    }

private:
    // Must live as long as it is installed, which holds because a fixture's members outlive its
    // TearDown.
    CReceivedFilesHost m_files;
    IDocAttachmentHost* m_previousFiles = nullptr;
};

TEST_F(ReceivedMessageItemTest, APlainMessageWithTwoFilesGivesMarkersBeforeItsText)
{
    CEMailData* mail = Receive("tb_mixed_two_files");
    EXPECT_EQ(Text(mail, "Subject"), "Two files");
    EXPECT_EQ(Text(mail, "From"), BuildRecipientReference("Bob Brown", "", "bob@example.net", nullptr));
    EXPECT_EQ(Text(mail, "To"), BuildRecipientReference("Ann Lee", "", "ann@example.org", nullptr));
    // Eleven characters are two markers of five each and the break that separates them from the
    // text.
    EXPECT_EQ(Text(mail, "Message").substr(0, 11), Marker(1) + Marker(2) + "\r");
    // The body's CR LF pairs arrive as single CRs in the field, so the empty line between the
    // paragraphs shows as two CRs.
    EXPECT_NE(Text(mail, "Message").find("Hello Ann,\r\rthe figures are attached."), std::string::npos);
    auto* list = dynamic_cast<CReceivedFilesList*>(Child(mail, "Message")->AsDocument()->GetAttachments());
    ASSERT_NE(list, nullptr);
    std::string name;
    ASSERT_TRUE(list->GetFileName(2, name));
    EXPECT_EQ(name, "figures 2026.csv");
    // File bytes are not treated like the text: their LF line ends stay.
    EXPECT_EQ(list->Bytes(2), "a;b\n1;2\n");
    EXPECT_FALSE(mail->IsRead());
    EXPECT_TRUE(mail->HasAttr(Attr::Todo));
    EXPECT_NE(mail->GetRawHeader().find("Subject: Two files"), std::string::npos);
    // The time of the Date header, as the short date and the time of day.
    EXPECT_NE(Text(mail, "Time").find(" at "), std::string::npos);
}

TEST_F(ReceivedMessageItemTest, HeaderFieldsFollowTheirHeaders)
{
    CEMailData* mail = Receive("utf8_subject_tab");
    EXPECT_EQ(Text(mail, "Subject"), "Tabhere");
    EXPECT_EQ(Child(mail, "Reply To"), nullptr);  // an empty Reply-To removes the field
    EXPECT_EQ(Text(mail, "Cc"), "");               // an empty Cc leaves it empty

    CEMailData* pictured = AddEMail(true);
    // The text already in the Time field serves as the format of the date, so it must be set
    // before the e-mail is filled. "%Y-%m" gives "2026-12" here, where the default text gives a
    // date with " at " before the time.
    Child(pictured, "Time")->AsDocument()->SetText("%Y-%m", false);
    ASSERT_TRUE(FillEMailFromMessage(*pictured, CInternetMessage(LoadMessage("tb_plain_flowed")), {}));
    EXPECT_EQ(Text(pictured, "Time"), "2026-12");
}

TEST_F(ReceivedMessageItemTest, AnHtmlBodyBecomesAnHtmlFieldBesideItsAttachments)
{
    CEMailData* alternative = Receive("gmail_alternative");
    CElementData* message = Child(alternative, "Message");
    ASSERT_NE(message, nullptr);
    // The type is asserted first because the next line casts without a check.
    ASSERT_EQ(message->GetTypeCode(), ET_HTML_FIELD);
    EXPECT_NE(static_cast<CHTMLField*>(message)->GetHtml().find("<div dir=\"ltr\">"), std::string::npos);
    EXPECT_EQ(Child(alternative, "Attachments"), nullptr);

    // Without attachment items the file stays in the "Attachments" field.
    CEMailData* mixed = Receive("gmail_mixed_attachment");
    ASSERT_NE(Child(mixed, "Attachments"), nullptr);
    EXPECT_EQ(Text(mixed, "Attachments"), Marker(1) + "\r");

    CNoteItems items;
    // Installed only now: the message above had to be filled without an item maker to keep its
    // file in the "Attachments" field. From here on, files become child items and that field is
    // gone.
    ReceivedMessageHost().items.Install(&items);
    CEMailData* withItems = Receive("mixed_html_then_text_attachment");
    EXPECT_EQ(Child(withItems, "Attachments"), nullptr);
    ASSERT_NE(Child(withItems, "ATT00000.TXT"), nullptr);
    EXPECT_EQ(Child(withItems, "ATT00000.TXT")->GetTypeCode(), ET_NOTE);
    // A picture with a content id goes into the HTML field.
    CEMailData* related = Receive("outlookweb_related");
    auto* field = static_cast<CHTMLField*>(Child(related, "Message"));
    ASSERT_EQ(field->GetTypeCode(), ET_HTML_FIELD);
    ASSERT_EQ(field->GetImageTopic().GetChildCount(), 1);
    EXPECT_EQ(field->GetImageTopic().GetChildAt(0)->GetCaption(), "image001.png");
    // The item maker is still installed, yet the picture held by the HTML field must not also
    // appear as an item of the e-mail.
    EXPECT_EQ(Child(related, "image001.png"), nullptr);
}

TEST_F(ReceivedMessageItemTest, ForwardedMessagesBecomeChildEMails)
{
    CEMailData* mail = Receive("tb_rfc822_three_deep");
    CEMailData* second = nullptr;
    // AsEMail gives null for children of other types, so the loop steps over the header and body
    // fields and ends with the last nested e-mail.
    for (int i = 0; i < mail->GetChildCount(); ++i)
        if (CEMailData* child = mail->GetChildAt(i)->AsEMail()) second = child;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Text(second, "Subject"), "Level 2");
    // A nested e-mail has to be marked as received by the filling itself; the helper set the flag
    // only on the outer one.
    EXPECT_TRUE(second->IsReceived());
    CEMailData* third = nullptr;
    for (int i = 0; i < second->GetChildCount(); ++i)
        if (CEMailData* child = second->GetChildAt(i)->AsEMail()) third = child;
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Text(third, "Message"), "The innermost message.\r");
}

// An embedded data part that is no data file is not loaded: its bytes stay a file at the end of the body.
TEST_F(ReceivedMessageItemTest, AnEmbeddedDataPartStaysAFileAtTheEnd)
{
    const std::string text = "Subject: data\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                             "Content-Type: text/plain\r\n\r\nBody\r\n--b\r\nContent-Type: application/octet-stream\r\n"
                             "X-Korvane-Data: 1\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                             EncodeBase64("file bytes", 76) + "\r\n--b--\r\n";
    CEMailData* mail = AddEMail(true);
    ASSERT_TRUE(FillEMailFromMessage(*mail, CInternetMessage(text), {}));
    // The marker comes after the body, whereas the markers of ordinary attachments stand before
    // it. The CR at the start is the break that follows the place of those markers, which is empty
    // here.
    EXPECT_EQ(Text(mail, "Message"), "\rBody\r" + Marker(1));
    auto* list = dynamic_cast<CReceivedFilesList*>(Child(mail, "Message")->AsDocument()->GetAttachments());
    ASSERT_NE(list, nullptr);
    std::string name;
    ASSERT_TRUE(list->GetFileName(1, name));
    // The part gives no name, so one is generated from the counter, starting at 00000, with the
    // extension for data parts.
    EXPECT_EQ(name, "ATT00000.KVB");
    EXPECT_EQ(list->Bytes(1), "file bytes");
}

// A note holds 99 files: those of a message past them become attachment items of the e-mail.
TEST_F(ReceivedMessageItemTest, FilesPastTheNinetyNinthBecomeAttachmentItems)
{
    CNoteItems items;
    ReceivedMessageHost().items.Install(&items);
    std::string text = "Subject: many\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                       "Content-Type: text/plain\r\n\r\nBody\r\n";
    // Builds parts f1.bin to f101.bin, two more than the list takes. The first 99 fill it, and the
    // refused number for f100 and f101 sends them to the item maker.
    for (int i = 1; i <= 101; ++i)
        text += "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"f" +
                std::to_string(i) + ".bin\"\r\n\r\nbytes " + std::to_string(i) + "\r\n";
    text += "--b--\r\n";
    CEMailData* mail = AddEMail(true);
    ASSERT_TRUE(FillEMailFromMessage(*mail, CInternetMessage(text), {}));
    auto* list = dynamic_cast<CReceivedFilesList*>(Child(mail, "Message")->AsDocument()->GetAttachments());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 99);
    std::string name;
    ASSERT_TRUE(list->GetFileName(99, name));
    EXPECT_EQ(name, "f99.bin");
    EXPECT_NE(Child(mail, "f100.bin"), nullptr);
    EXPECT_NE(Child(mail, "f101.bin"), nullptr);
}

TEST_F(ReceivedMessageItemTest, AMessageWithoutABodyKeepsItsFieldsAndAnswersFalse)
{
    CEMailData* mail = Receive("broken_no_header_end", false);
    EXPECT_EQ(Text(mail, "Message"), "");
}

}  // namespace
