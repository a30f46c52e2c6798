// Editing rules of an e-mail: the editability test and its gate, keys in the fields, the caret
// after Enter in a recipients field, structural answers and the clipboard copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "document/DocKeyState.h"
#include "email/EMailFixture.h"
#include "email/HeaderVisibility.h"
#include "forms/HtmlField.h"
#include "foundation/ClipFormats.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"
#include "support/TestMessageHost.h"

namespace {

// Sends keys and queries straight to the e-mail and checks three things: whether it takes or
// refuses them, which questions reach the user, and how its flags change. CanEdit() only reports,
// while a key or PrepareForEdit() goes through the gate, which may ask and then opens the e-mail
// for editing. Questions are collected in asked and answered with answer, which is No unless a
// test changes it. Many results depend on editSentAndReceived, a global setting that TearDown
// restores.
class EMailEditingTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        m_savedEditSetting = theAppSettings.editSentAndReceived;
        messages.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        theAppSettings.editSentAndReceived = m_savedEditSetting;
        EMailTest::TearDown();
    }
    // True when the e-mail swallowed the key typed into the field.
    static bool Type(CEMailData* mail, const char* field, int key, bool ctrl = false)
    {
        CDocKeyState keys;
        keys.ctrl = ctrl;
        return mail->OnChildKey(key, keys, Child(mail, field));
    }
    CEMailData* Received()
    {
        CEMailData* mail = AddEMail(true, "Hello");
        // The tests set the received mark explicitly, because the editing rules look at this flag.
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        return mail;
    }

    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdNo;

private:
    int m_savedEditSetting = 1;
};

const char kQuestion[] = "This e-mail message was Sent or Received. Are you sure you want to edit it?\nTo avoid "
                         "this message enable Tools | Options | Allow to edit Sent and Received E-Mails.";

} // namespace

TEST_F(EMailEditingTest, ANewMessageIsEditableAndTheFirstKeyEndsItsProtection)
{
    CEMailData* mail = AddEMail(false);
    EXPECT_TRUE(mail->CanEdit(nullptr, false));
    // The protection flag does not make a new message read-only, since CanEdit() is already true.
    // It lasts until the first typed key.
    EXPECT_TRUE(mail->HasFlag(CEMailData::EF_EDIT_PROTECTED));
    EXPECT_FALSE(Type(mail, "Subject", 'a'));
    EXPECT_FALSE(mail->HasFlag(CEMailData::EF_EDIT_PROTECTED));
    EXPECT_TRUE(asked.empty());
}

TEST_F(EMailEditingTest, AReceivedMessageAsksOnceAndNoSwallowsTheKey)
{
    theAppSettings.editSentAndReceived = 0;
    CEMailData* mail = Received();
    // Asks nothing by itself: after this call and the key below, asked holds exactly one question.
    EXPECT_FALSE(mail->CanEdit(nullptr, false));
    EXPECT_TRUE(Type(mail, "Subject", 'x')) << "No: the key is lost";
    EXPECT_EQ(asked, std::vector<std::string>{kQuestion});
    EXPECT_FALSE(Type(mail, "Subject", 27)) << "Escape passes without a question";
    Type(mail, "Subject", '\t'); // navigation passes to the form
    EXPECT_EQ(asked.size(), 1u);

    answer = Msg::IdYes;
    // The key that brought up the question is not lost after Yes; it passes to the field like the
    // ones after it.
    EXPECT_FALSE(Type(mail, "Subject", 'x'));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(Type(mail, "Subject", 'y'));
    EXPECT_EQ(asked.size(), 2u) << "after Yes every key edits";
    EXPECT_TRUE(mail->CanEdit(nullptr, false));

    // With the setting on a received message is edited without a question.
    theAppSettings.editSentAndReceived = 1;
    CEMailData* other = Received();
    EXPECT_FALSE(Type(other, "Subject", 'x'));
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(EMailEditingTest, AReceivedHtmlMessageIsNotEditableButTheGateLetsItPass)
{
    CEMailData* mail = Received();
    // The plain body has to go first, so that the HTML field is the only child called "Message".
    mail->RemoveChild(Child(mail, "Message"), true);
    auto* html = new CHTMLField;
    html->SetCaption("Message");
    ASSERT_GE(mail->InsertChild(0, html), 0);
    EXPECT_FALSE(mail->CanEdit(nullptr, false));
    // The gate passes without a question and also changes the state: CanEdit() was false just
    // before and is true afterwards.
    EXPECT_TRUE(mail->PrepareForEdit());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(mail->CanEdit(nullptr, false));
}

TEST_F(EMailEditingTest, AQueuedMessageTellsOncePerStayAndEditModeTellsAgain)
{
    CEMailData* mail = AddEMail(false, "Queued");
    CEMailData* entry = mail;
    mail->SetSendingQueueEntry(&entry);
    EXPECT_FALSE(mail->CanEdit(nullptr, false));
    EXPECT_TRUE(Type(mail, "Subject", 'a'));
    EXPECT_TRUE(Type(mail, "Subject", 'b'));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("This e-mail message is being sent.\n", 0), 0u);
    // Entering edit mode resets the "already told" state, so the next key brings the message
    // again. Without it, 'b' was swallowed silently.
    mail->EnterEditMode();
    EXPECT_TRUE(Type(mail, "Subject", 'c'));
    EXPECT_EQ(asked.size(), 2u);
    // entry is a local variable, and the e-mail writes through this pointer when it is deleted, so
    // it must be detached before the test returns.
    mail->SetSendingQueueEntry(nullptr);
}

TEST_F(EMailEditingTest, TheQueueEntryForgetsADeletedEMail)
{
    CEMailData* mail = AddEMail(false);
    CEMailData* entry = mail;
    mail->SetSendingQueueEntry(&entry);
    // Deleting the e-mail sets the queue's pointer to null, so the queue is not left with a
    // dangling one.
    root->RemoveChild(mail, true);
    EXPECT_EQ(entry, nullptr);
}

// Enter in a recipients field leaves the caret after the entry it stood in (without Deliveries
// the book resolves nothing) and is not typed into the field.
TEST_F(EMailEditingTest, EnterInARecipientsFieldPutsTheCaretAfterTheCountedEntry)
{
    CEMailData* mail = AddEMail(false);
    // The separators stand at 10, 16 and 34. The literal is split after \x01 and \x03 because the
    // following "C" and "c" are hex digits and would otherwise become part of the escape.
    const std::string text = "anne@x.org;  bo ; \x01" "CR:Cy\x03" "cy@x.org\x02;";
    SetFieldTextOf(mail, "To", text);
    CDocData* to = Child(mail, "To")->AsDocument();
    struct Case {
        int caret;
        // The caret goes to the separator that ends its entry: 3 lies in the first one and moves
        // to 10, 14 lies in "bo " and moves to 16. Just behind a separator or its blanks the caret
        // still belongs to the entry before, so 11 goes back to 10, 18 to 16 and the end, 35, to
        // 34. At 0 it stays.
        int expected;
    } const cases[] = {{0, 0}, {3, 10}, {10, 10}, {11, 10}, {14, 16}, {18, 16}, {int(text.size()), 34}};
    for (const Case& c : cases) {
        to->SetCaret(c.caret);
        EXPECT_TRUE(Type(mail, "To", '\r')) << c.caret;
        EXPECT_EQ(to->GetCaret(), c.expected) << c.caret;
        EXPECT_EQ(GetFieldTextByCaption(mail, "To", false), text);
    }
    // The body takes Enter as a line break; another field leaves it to the form.
    EXPECT_FALSE(Type(mail, "Message", '\r'));
    SetFieldTextOf(mail, "Subject", "a; b");
    CDocData* subject = Child(mail, "Subject")->AsDocument();
    // Stands in front of a semicolon that only a recipients field would treat as a separator, so
    // the caret must not move.
    subject->SetCaret(1);
    Type(mail, "Subject", '\r');
    EXPECT_EQ(subject->GetCaret(), 1);
}

TEST_F(EMailEditingTest, CtrlEnterIsSwallowed)
{
    CEMailData* mail = AddEMail(false);
    SetFieldTextOf(mail, "Subject", "x");
    EXPECT_TRUE(Type(mail, "Subject", '\r', true));
    EXPECT_EQ(GetFieldTextByCaption(mail, "Subject", false), "x");
}

TEST_F(EMailEditingTest, StructuralAnswersKeepTheHeaderFields)
{
    theAppSettings.editSentAndReceived = 0;
    CEMailData* mail = AddEMail(false);
    CElementData* to = Child(mail, "To");
    auto* note = new CDocData;
    ASSERT_GE(mail->AppendChild(note), 0);
    bool final = false;
    // A header field may not be moved, and final is set to make that refusal the last word. The
    // note added to the same e-mail may be moved.
    EXPECT_FALSE(mail->IsOperationAllowed(COperationQuery{Op::MoveCheck, to, 0}, &final));
    EXPECT_TRUE(final);
    final = false;
    EXPECT_TRUE(mail->IsOperationAllowed(COperationQuery{Op::MoveCheck, note, 0}, &final));
    EXPECT_TRUE(mail->IsOperationAllowed(COperationQuery{Op::PasteCheck, nullptr, 0}, nullptr));
    EXPECT_EQ(mail->CheckStructureChange(to, -1), "Cannot change E-mail structure");

    CEMailData* received = Received();
    // With the setting off, a received e-mail also refuses pasting and new children, which the new
    // message above accepts.
    EXPECT_FALSE(received->IsOperationAllowed(COperationQuery{Op::PasteCheck, nullptr, 0}, nullptr));
    EXPECT_FALSE(received->IsOperationAllowed(COperationQuery{Op::HoldChildType, nullptr, 0}, nullptr));
}

// A copy on the clipboard is a new message; a cut keeps the marks.
TEST_F(EMailEditingTest, ACopyDropsTheSentAndReceivedMarksACutKeepsThem)
{
    CEMailData* mail = AddEMail(true, "Sent one");
    const uint32_t marks = CEMailData::EF_SENT | CEMailData::EF_RECEIVED | CEMailData::EF_RECEIVED_ENCRYPTED |
                           CEMailData::EF_SENT_ENCRYPTED | CEMailData::EF_DELIVERY_CONFIRMATION;
    mail->SetFlag(marks, true);
    for (bool cutting : {false, true}) {
        SetCutting(cutting ? 1 : 0);
        COleDataSource source;
        ASSERT_TRUE(mail->RenderClipboardData(source, ClipFormats().element));
        // Reset at once, because the cutting state is global and would affect later copies.
        SetCutting(0);
        EXPECT_EQ(mail->GetFlags() & marks, marks) << "restored after rendering";
        ASSERT_NE(source.GetData(ClipFormats().element), nullptr);
        std::unique_ptr<CElementData> back(ReadElementFromGlobalMemory(*source.GetData(ClipFormats().element), 93));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->AsEMail(), nullptr);
        // A copy loses four of the five marks and keeps the wish for a delivery confirmation; a
        // cut keeps all five.
        const uint32_t expected = cutting ? marks : uint32_t(CEMailData::EF_DELIVERY_CONFIRMATION);
        EXPECT_EQ(back->AsEMail()->GetFlags() & marks, expected) << "cutting " << cutting;
    }
}
