// An e-mail made a topic for the synchronisation: the subject names the topic, an HTML e-mail
// stays and a plain copy of it is converted, an e-mail without a sync record is left alone.
#include <gtest/gtest.h>

#include <string>

#include "email/EMailFixture.h"
#include "email/HeaderVisibility.h"
#include "email/MailText.h"
#include "email/ReceivedMessage.h"
#include "forms/HtmlField.h"
#include "platform/CodePage.h"

namespace {

// Converts e-mails with ConvertToTopic() and looks at what then stands in the parent: the new
// topic, its caption, its Message child and the number of siblings. A plain e-mail is replaced at
// its own index, while an HTML one keeps its place and the topic follows it. Conversion needs both
// a sync record and a parent, so most tests start from Synced(), which supplies the two.
class EMailConvertTest : public EMailTest
{
protected:
    CEMailData* Synced(const std::string& subject)
    {
        CEMailData* mail = AddEMail(false, subject);
        mail->SetSyncItem(new CObject);
        return mail;
    }
};

TEST_F(EMailConvertTest, APlainEMailBecomesATopicNamedAfterItsSubject)
{
    CEMailData* mail = Synced("Minutes  ");
    SetFieldTextOf(mail, "Message", "We met.");
    // Taken before the conversion, because a plain e-mail is gone afterwards and mail must not be
    // used again.
    const int index = root->IndexOf(mail, 1);
    CCollectionData* topic = mail->ConvertToTopic();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC);
    // The two trailing blanks of the subject are dropped from the caption.
    EXPECT_EQ(topic->GetCaption(), "E-mail: Minutes");
    EXPECT_EQ(root->GetChildAt(index), topic) << "in the e-mail's place";
    CElementData* body = Child(topic, "Message");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(TextOf(body), "We met.");
    for (int i = 0; i < root->GetChildCount(); ++i)
        EXPECT_EQ(root->GetChildAt(i)->AsEMail(), nullptr) << "the e-mail went";
}

TEST_F(EMailConvertTest, ASubjectsRunsOfOtherScriptsNameTheTopicInTheSystemCodePage)
{
    const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8", greek = "\xCE\x9A\xCE\xB1";
    // The two words need different code pages, 1251 and 1253, so the subject holds separate runs,
    // each with its own page.
    CEMailData* mail = Synced("Re " + DocumentTextOfBytes(ConvertCodePage(russian, CP_UTF8, 1251), 1251) + " " +
                              DocumentTextOfBytes(ConvertCodePage(greek, CP_UTF8, 1253), 1253));
    CCollectionData* topic = mail->ConvertToTopic();
    ASSERT_NE(topic, nullptr);
    // The expected text goes through the same system code page, so the test does not depend on
    // which one the machine uses.
    EXPECT_EQ(topic->GetCaption(), "E-mail: " + Utf8ToCodePage("Re " + russian + " " + greek, CP_ACP));
}

TEST_F(EMailConvertTest, AnHtmlEMailStaysAndItsPlainCopyIsConverted)
{
    CEMailData* mail = Synced("Page");
    ASSERT_NE(MakeMessageField(*mail, true), nullptr);
    ASSERT_TRUE(mail->HasHtmlBody());
    const int index = root->IndexOf(mail, 1);
    const int count = root->GetChildCount();
    CCollectionData* topic = mail->ConvertToTopic();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(root->GetChildAt(index), mail);
    EXPECT_TRUE(mail->HasHtmlBody()) << "the e-mail is unchanged";
    EXPECT_EQ(root->GetChildAt(index + 1), topic);
    EXPECT_EQ(root->GetChildCount(), count + 1);
    CElementData* body = Child(topic, "Message");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->AsDocument(), nullptr) << "the topic holds the body as text";
}

TEST_F(EMailConvertTest, WithoutASyncRecordOrAParentNothingIsConverted)
{
    CEMailData* mail = AddEMail(false, "Local");
    const int count = root->GetChildCount();
    EXPECT_EQ(mail->ConvertToTopic(), nullptr);
    EXPECT_EQ(root->GetChildCount(), count);
    EXPECT_EQ(root->GetChildAt(count - 1), mail);
    // Has a sync record but no parent, so it isolates the second condition.
    CEMailData loose;
    loose.SetSyncItem(new CObject);
    EXPECT_EQ(loose.ConvertToTopic(), nullptr);
}

} // namespace
