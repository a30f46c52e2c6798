// A received e-mail appended to the Delivery's last unread plain-text e-mail with the same
// recipients, through the filing's join answer; every other case files it normally.
#include <gtest/gtest.h>

#include <string>

#include "deliveries_news/SortingFixture.h"
#include "document/DocData.h"
#include "email/EMailBodyConvert.h"
#include "email/EMailData.h"
#include "email/EMailJoin.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "email/ReceivedMessage.h"
#include "forms/HtmlField.h"
#include "foundation/Messages.h"
#include "support/TestMessageHost.h"
#include "topics/Undo.h"

namespace {

// Runs a join on hand-built e-mails, so the outcome depends on the fields set here and not on mail
// parsing. Two kinds of join are covered: a new message taken into a Delivery's last e-mail, and
// MergeFrom between two e-mails that both already sit in the tree.
class EMailJoinTest : public SortingTest
{
protected:
    // With a parent, the e-mail goes into the tree and the tests leave it there. With nullptr it
    // stays loose, as a message does before it is filed, and the calling test has to delete it.
    CEMailData* Received(CCollectionData* parent, const std::string& subject, const std::string& body,
                         const std::string& to = "me@example.org")
    {
        auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        mail->CreateStandardFields(true);
        SetFieldTextOf(mail, "Subject", subject);
        SetFieldTextOf(mail, "From", "Ann <ann@example.org>");
        SetFieldTextOf(mail, "To", to);
        SetFieldTextOf(mail, "Message", body);
        if (CElementData* time = Child(mail, "Time"))
            time->AsDocument()->SetText("1.02.2026 10:00", false);
        // The to-do mark is what makes the e-mail count as unread; the "read" row below clears it
        // again to block the join.
        mail->SetTodo(true);
        if (parent)
            EXPECT_GE(parent->AppendChild(mail), 0);
        return mail;
    }
    // TF_RAW keeps the format codes in the text, which the check for bold labels needs. The field
    // must exist and be a document, as nothing is tested before the call.
    static std::string Raw(CCollectionData* mail, const char* caption)
    {
        return Child(mail, caption)->AsDocument()->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    }
};

TEST_F(EMailJoinTest, TheNewMessageIsAppendedUnderARuleWithBoldLabels)
{
    CDeliveryData* delivery = AddDelivery(root, "Ann", "ann@example.org");
    CEMailData* previous = Received(delivery, "First", "Hello");
    CEMailData* fresh = Received(nullptr, "Second", "Again");
    auto* extra = new CDocData;
    extra->SetCaption("Notes of the second");
    ASSERT_GE(fresh->AppendChild(extra), 0);

    // Goes through the installed slot, so the test also fails when the filing's join answer is not
    // hooked up. The next test calls the function directly.
    ASSERT_TRUE(MailRulesHost().filing.Get().JoinWithSameMessage(*fresh, *delivery));
    const std::string body = Raw(previous, "Message");
    EXPECT_EQ(body.substr(0, 5), "Hello");
    EXPECT_NE(body.find(std::string(39, '_')), std::string::npos) << body;
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // "\x01F" would be read as one escape that swallows the F.
    for (const char* label : {"From:", "Subject:", "Time:"})
        EXPECT_NE(body.find(std::string("\x01" "F---B:-" "\x02") + label), std::string::npos) << label;
    EXPECT_NE(body.find("Second"), std::string::npos);
    EXPECT_NE(body.find("ann@example.org"), std::string::npos);
    // The new text must be the very end of the body, with nothing added after its 5 characters.
    EXPECT_EQ(body.substr(body.size() - 5), "Again");
    // The subject stays the first one's; the extra item moved over.
    EXPECT_EQ(Raw(previous, "Subject"), "First");
    EXPECT_NE(Child(previous, "Notes of the second"), nullptr);
    // The item is moved and not copied, so it may no longer hang under the new message.
    EXPECT_EQ(Child(fresh, "Notes of the second"), nullptr);
    EXPECT_EQ(delivery->GetChildCount(2), 1);
    // A successful join does not take over the message object. It never entered the Delivery,
    // whose count stays at 1, so the caller still frees it.
    delete fresh;
}

TEST_F(EMailJoinTest, OnlyAnUnreadPlainLastMessageWithTheSameRecipientsTakesIt)
{
    // The first row is the case that joins, with the address in capitals to show that case is
    // ignored. Each later row breaks a single condition and must be refused.
    struct CCase {
        const char* name;
        bool read;
        bool html;
        const char* to;
        bool joined;
    };
    const CCase cases[] = {
        {"same recipients, case aside", false, false, "ME@example.org", true},
        {"read", true, false, "me@example.org", false},
        {"html body", false, true, "me@example.org", false},
        {"other recipient", false, false, "you@example.org", false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDeliveryData* delivery = AddDelivery(root, c.name, std::string("x") + c.name[0] + "@example.org");
        CEMailData* previous = Received(delivery, "First", "Hello");
        if (c.read)
            previous->SetTodo(false);
        if (c.html)
            MakeMessageField(*previous, true);
        CEMailData* fresh = Received(nullptr, "Second", "Again", c.to);
        EXPECT_EQ(JoinIntoPreviousEMail(*fresh, *delivery), c.joined);
        // Compares two truth values: the old body is still exactly "Hello" if and only if no join
        // took place. The HTML row is left out, since its body is no longer that plain text.
        if (!c.html)
            EXPECT_EQ(Raw(previous, "Message") == "Hello", !c.joined);
        delete fresh;
    }
    // A Delivery without e-mails takes nothing.
    CDeliveryData* empty = AddDelivery(root, "Nobody", "nobody@example.org");
    CEMailData* fresh = Received(nullptr, "Second", "Again");
    EXPECT_FALSE(JoinIntoPreviousEMail(*fresh, *empty));
    delete fresh;
}

TEST_F(EMailJoinTest, JoiningTwoEMailsKeepsTheFirstsFieldsAndAppendsTheSecond)
{
    CEMailData* a = Received(root, "Alpha", "First body", "one@example.org");
    CEMailData* b = Received(root, "Beta", "Second body", "two@example.org");
    auto* extra = new CDocData;
    extra->SetCaption("Item of B");
    ASSERT_GE(b->AppendChild(extra), 0);
    // Clears the mark on the first e-mail, so that the mark found at the end can only have come
    // from the second.
    a->SetTodo(false);
    ASSERT_TRUE(a->MergeFrom(b));

    // Here the subjects are combined with a plus sign, while the join into a Delivery's e-mail
    // keeps the first subject alone.
    EXPECT_EQ(Raw(a, "Subject"), "Alpha+Beta");
    const std::string body = Raw(a, "Message");
    // rfind with position 0 looks only at the start of the string, so this is a prefix test.
    EXPECT_EQ(body.rfind("First body", 0), 0u) << body;
    const size_t second = body.find("Second body");
    ASSERT_NE(second, std::string::npos) << body;
    EXPECT_NE(body.find("\r\r", body.find("First body")), std::string::npos);
    const std::string to = GetFieldText(Child(a, "To"));
    EXPECT_NE(to.find("one@example.org"), std::string::npos) << to;
    EXPECT_NE(to.find("two@example.org"), std::string::npos) << to;
    EXPECT_LT(to.find("one@example.org"), to.find("two@example.org"));
    // One of each field; no "Time" at all; B's item moved over; B's to-do mark carried.
    int subjects = 0, messages = 0, times = 0;
    // Counts by caption over the direct children, because a lookup by caption would not reveal a
    // duplicate field. Each comparison adds 0 or 1, and "Time" and "Sent" share a counter, so
    // neither may remain.
    for (int i = 0; i < a->GetChildCount(); ++i) {
        const std::string caption = a->GetChildAt(i)->GetCaption();
        subjects += caption == "Subject";
        messages += caption == "Message";
        times += caption == "Time" || caption == "Sent";
    }
    EXPECT_EQ(subjects, 1);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(times, 0);
    EXPECT_NE(Child(a, "Item of B"), nullptr);
    EXPECT_TRUE(a->GetAttributes() & Attr::Todo);
}

} // namespace

namespace {

// The second argument chooses the target, true for HTML and false for plain text. A call whose
// target is already the current format returns false.
TEST_F(EMailJoinTest, TheBodyGoesToHtmlAndBackToPlainTextAfterTheQuestion)
{
    CEMailData* mail = Received(root, "Alpha", "Plain words");
    // Handing in the converter fixes the expected markup: "Plain words" has to come out as
    // "<p>Plain words</p>".
    auto fragment = [](CDocData& body) {
        return "<p>" + body.GetText(TF_WHOLE | TF_DISPLAY, -1) + "</p>";
    };
    EXPECT_FALSE(ConvertMessageBody(*mail, false)); // already plain
    const int steps = GetUndoStepCount();
    ASSERT_TRUE(ConvertMessageBody(*mail, true, fragment));
    // The whole conversion must count as a single undo step, so that one undo takes it back.
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    EXPECT_STREQ(GetUndoActionName(kChangeEMailFormatUndo), "Change E-Mail Format");
    EXPECT_EQ(GetUndoStepName(), GetUndoActionName(kChangeEMailFormatUndo));
    // An object cannot change its class, so the field under "Message" is now a different object.
    // It has to be looked up again after each conversion.
    auto* html = dynamic_cast<CHTMLField*>(Child(mail, "Message"));
    ASSERT_NE(html, nullptr);
    EXPECT_NE(html->GetHtml().find("<p>Plain words</p>"), std::string::npos);
    EXPECT_EQ(Child(mail, "Attachments"), nullptr);
    EXPECT_FALSE(ConvertMessageBody(*mail, true, fragment)); // already HTML

    CTestMessageHost messages;
    std::string asked;
    // The lambda captures this variable by reference, so changing it later changes the reply to
    // the next question without installing a new handler.
    int answer = Msg::IdCancel;
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked = text;
        return answer;
    };
    // Cancelling returns false and must leave the HTML field in place, as the cast two lines on
    // confirms.
    EXPECT_FALSE(ConvertMessageBody(*mail, false));
    EXPECT_NE(asked.find("Confirm converting e-mail message to Plain Text format."), std::string::npos);
    EXPECT_NE(dynamic_cast<CHTMLField*>(Child(mail, "Message")), nullptr);
    answer = Msg::IdOk;
    ASSERT_TRUE(ConvertMessageBody(*mail, false));
    CElementData* back = Child(mail, "Message");
    ASSERT_TRUE(back && back->AsDocument() && !dynamic_cast<CHTMLField*>(back));
    EXPECT_NE(Raw(mail, "Message").find("Plain words"), std::string::npos);
}

} // namespace
