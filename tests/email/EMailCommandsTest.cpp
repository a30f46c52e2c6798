// The main window's e-mail commands on one e-mail and on a multi-selection: Resend, Mark as Read
// or New with its undo records, the delivery-confirmation question, Send's enabling and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EMailFixture.h"
#include "commands/CommandFrame.h"
#include "email/EMailCommands.h"
#include "email/HeaderVisibility.h"
#include "mail_protocols/MailAccount.h"
#include "support/TestMessageHost.h"
#include "topics/Undo.h"

namespace {

// Calls the command functions directly with a hand-built CEMailCommandContext, which carries
// either one active item or a selection, and then checks the returned state, the e-mails' flags
// and the undo list. The message host is replaced by a lambda that records each text in asked and
// returns answer, so a test chooses the user's button before it runs a command. The undo and redo
// lists, the current element, the menu item and the account list are global, so the fixture
// empties them to keep one test from leaking into the next. The question and resend-subject texts
// are pure string builders and are tested without the fixture.
class EMailCommands : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        // Cleared after the base set-up, so UndoCodes() and the undo counters see only what the
        // test itself records.
        ClearUndoList();
        ClearRedoList();
        // The lambda reads answer when it is called, so a test may still change it after SetUp.
        messages.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        // Both globals may point into this test's tree, so they are nulled before the base fixture
        // is torn down.
        CElementData::CurrentElement = nullptr;
        ContextMenuItem = nullptr;
        ClearUndoList();
        ClearRedoList();
        g_pMailAccounts.Clear();
        EMailTest::TearDown();
    }
    // Replaces the whole account list. A context built earlier keeps its old hasAccount, so call
    // this before Selection() or set the flag by hand.
    void AddDefaultAccount()
    {
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Out";
        account->m_strSMTPServer = "localhost";
        account->m_strUserAddress = "me@example.org";
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    CEMailData* Outgoing(const std::string& subject, bool read)
    {
        CEMailData* mail = AddEMail(false, subject);
        SetFieldTextOf(mail, "To", "ann@example.org");
        mail->SetFlag(CEMailData::EF_READ, read);
        mail->SetTodo(false);
        return mail;
    }
    // The order of mails matters, because the marking command takes its direction from the first
    // one. hasAccount is a snapshot of the moment of the call, and active is not set here.
    // deselect only notes the item, so the context's own selection stays as it was built.
    CEMailCommandContext Selection(const std::vector<CEMailData*>& mails)
    {
        CEMailCommandContext context;
        for (CEMailData* mail : mails)
            context.selection.push_back(mail);
        context.hasAccount = g_pDefaultMailAccount() != nullptr;
        context.deselect = [this](CElementData* item) { deselected.push_back(item); };
        return context;
    }
    // Lists the codes from the list head, which is the newest record, so front() is the latest
    // command.
    std::vector<int> UndoCodes()
    {
        std::vector<int> codes;
        for (CUndo* record = GetUndoListHead(); record; record = record->next)
            codes.push_back(record->code);
        return codes;
    }

    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdOk;
    std::vector<CElementData*> deselected;
};

TEST(EMailResendSubject, CountsUpAndKeepsTheRest)
{
    // Only an upper-case RESEND at the start counts as an earlier resend. The text up to the first
    // blank is then cut and the number goes up by one, so "RESEND[9]: a b" keeps "a b" and gets
    // 10. A missing or unreadable number counts as 0 and gives [1]. Any other subject, even an
    // empty one, just gets the prefix.
    const struct {
        const char* subject;
        const char* expected;
    } cases[] = {
        {"RESEND[2]: Quarterly figures", "RESEND[3]: Quarterly figures"},
        {"RESEND: Quarterly figures", "RESEND[1]: Quarterly figures"},
        {"Quarterly figures", "RESEND: Quarterly figures"},
        {"", "RESEND: "},
        {"RESEND[9]: a b", "RESEND[10]: a b"},
        // No blank: nothing is cut.
        {"RESEND", "RESEND[1]: RESEND"},
        {"RESEND[x]: Text", "RESEND[1]: Text"},
        {"Resend: lower case", "RESEND: Resend: lower case"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeResendSubject(c.subject), c.expected) << c.subject;
}

TEST_F(EMailCommands, ResendPlacesAnUnsentCopyWithoutTheSentField)
{
    CEMailData* first = Outgoing("Other", true);
    CEMailData* mail = Outgoing("RESEND[2]: Report", true);
    mail->StampSent();
    mail->SetFlag(CEMailData::EF_SENT, true);
    // Makes sure the original does have a Sent field, otherwise its absence in the copy would
    // prove nothing.
    ASSERT_NE(Child(mail, "Sent"), nullptr);
    ASSERT_TRUE(CanResend(mail));
    // The copy goes after the current item, not after its source. Both e-mails are appended in
    // order, so a copy placed behind mail would land at first + 2 and fail the index check below.
    CElementData::CurrentElement = first;
    root->InvalidateCurrentChild();

    CEMailData* copy = ResendEMail(*mail);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), root);
    EXPECT_EQ(root->IndexOf(copy), root->IndexOf(first) + 1);
    EXPECT_EQ(GetFieldTextByCaption(copy, "Subject", true), "RESEND[3]: Report");
    EXPECT_EQ(GetFieldTextByCaption(copy, "To", true), "ann@example.org");
    EXPECT_FALSE(copy->IsSent());
    EXPECT_EQ(Child(copy, "Sent"), nullptr);
    // The original is left as it was.
    EXPECT_EQ(GetFieldTextByCaption(mail, "Subject", true), "RESEND[2]: Report");
    EXPECT_TRUE(mail->IsSent());
    EXPECT_NE(Child(mail, "Sent"), nullptr);
}

TEST_F(EMailCommands, ResendNeedsASentOutgoingEMail)
{
    CEMailData* draft = Outgoing("Draft", true);
    EXPECT_FALSE(CanResend(draft));
    CEMailData* received = AddEMail(true, "In");
    // Both marks are set on purpose: being received rules out a resend even when the sent mark is
    // there too.
    received->SetFlag(CEMailData::EF_SENT | CEMailData::EF_RECEIVED, true);
    EXPECT_FALSE(CanResend(received));
    EXPECT_FALSE(CanResend(nullptr));
}

TEST(EMailSelectionQuestions, CountsAndPlural)
{
    // The flag here is the present read state, and the text names the opposite: read (true) asks
    // about New. In DeliveryReportQuestion the flag is the new state, so true gives ON. The plural
    // ending goes away only for a count of 1, and the double blank after "confirmation" is part of
    // the expected text.
    EXPECT_EQ(MarkReadQuestion(3, true), "Mark 3 selected E-mails as New?");
    EXPECT_EQ(MarkReadQuestion(1, false), "Mark 1 selected E-mail as Read?");
    EXPECT_EQ(DeliveryReportQuestion(true, 1), "Set delivery confirmation  to ON for 1 selected e-mail?");
    EXPECT_EQ(DeliveryReportQuestion(false, 4), "Set delivery confirmation  to OFF for 4 selected e-mails?");
}

TEST_F(EMailCommands, MarkingASelectionFollowsTheFirstEMail)
{
    CEMailData* a = Outgoing("A", true);
    // The only unread one of the three, so the test can tell "follow the first" from "flip each":
    // flipping would turn b to read.
    CEMailData* b = Outgoing("B", false);
    CEMailData* c = Outgoing("C", true);
    const CEMailCommandContext context = Selection({a, b, c});
    const CItemCommandState state = UpdateMarkReadCommand(context);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, "Mar&k as New");

    EXPECT_EQ(MarkSelectedEMails(context), 3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Mark 3 selected E-mails as New?");
    for (CEMailData* mail : {a, b, c}) {
        EXPECT_FALSE(mail->IsRead()) << mail->GetCaption();
        EXPECT_TRUE(mail->HasAttr(Attr::Todo)) << mail->GetCaption();
    }
    // One step, each record carrying the first e-mail's old read bit.
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoCodes(), (std::vector<int>{kMarkReadUndoCode + 1, kMarkReadUndoCode + 1, kMarkReadUndoCode + 1}));

    // Undo puts back each e-mail's own read bit and unread mark; redo marks them all again.
    ASSERT_TRUE(DoUndo());
    // The record of b has the same code as the others, although b was unread. Its old state
    // therefore has to come from something other than the code, or undo would wrongly turn b to
    // read.
    EXPECT_TRUE(a->IsRead());
    EXPECT_FALSE(b->IsRead());
    EXPECT_TRUE(c->IsRead());
    EXPECT_FALSE(a->HasAttr(Attr::Todo));
    ASSERT_TRUE(DoRedo());
    for (CEMailData* mail : {a, b, c})
        EXPECT_FALSE(mail->IsRead()) << mail->GetCaption();
}

TEST_F(EMailCommands, MarkingACancelledSelectionChangesNothing)
{
    CEMailData* a = Outgoing("A", false);
    CEMailData* b = Outgoing("B", false);
    answer = Msg::IdCancel;
    // The question must come before the first change: after Cancel no flag has moved, the count is
    // 0 and not even an empty undo record is left.
    EXPECT_EQ(MarkSelectedEMails(Selection({a, b})), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Mark 2 selected E-mails as Read?");
    EXPECT_FALSE(a->IsRead());
    EXPECT_FALSE(b->IsRead());
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

TEST_F(EMailCommands, MarkingOneEMailFlipsItsReadBitWithAnUndoRecord)
{
    CEMailData* mail = Outgoing("One", true);
    CEMailCommandContext context;
    context.active = mail;
    EXPECT_EQ(UpdateMarkReadCommand(context).text, "Mar&k as New");
    // A single e-mail is flipped without a question, which the check on asked at the end confirms.
    // The undo code is the base plus the old read bit, here 1.
    ToggleEMailRead(*mail);
    EXPECT_FALSE(mail->IsRead());
    EXPECT_TRUE(mail->HasAttr(Attr::Todo));
    EXPECT_EQ(UndoCodes(), std::vector<int>{kMarkReadUndoCode + 1});
    EXPECT_EQ(UpdateMarkReadCommand(context).text, "Mar&k as Read");

    // Marked read again, the unread mark is left as it is.
    ToggleEMailRead(*mail);
    EXPECT_TRUE(mail->IsRead());
    EXPECT_TRUE(mail->HasAttr(Attr::Todo));
    // The newest record comes first. The e-mail was unread before this toggle, so the old read bit
    // adds 0 to the base code.
    EXPECT_EQ(UndoCodes().front(), kMarkReadUndoCode);
    EXPECT_TRUE(asked.empty());
}

TEST_F(EMailCommands, TheMenuOfAnEMailsOwnWindowStandsForThatEMailNotTheCurrentItem)
{
    // A right click in an e-mail's own window opens its menu without making it current: the
    // Mark and delivery-report entries follow that e-mail, whatever is current.
    CEMailData* mail = Outgoing("Own", true);
    // Has the opposite read state to mail, so taking the current item instead of the menu's would
    // show up as the wrong menu text.
    CEMailData* unread = Outgoing("Other", false);
    CCollectionData* topic = NewTopic("Topic");
    root->AppendChild(topic);
    struct Case {
        const char* name;
        CElementData* current;
    };
    const Case cases[] = {
        {"another e-mail, unread", unread},
        {"a topic", topic},
        {"one of its own fields", Child(mail, "Subject")},
        {"nothing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CElementData::CurrentElement = c.current;
        // Must be set before GetMenuOrCurrentItem() is called, which prefers the menu's item to
        // the current one.
        ContextMenuItem = mail;
        CEMailCommandContext context;
        context.active = GetMenuOrCurrentItem();
        // Set again in each round, because the second half of the loop leaves the e-mail unread.
        mail->SetFlag(CEMailData::EF_READ, true);
        const CItemCommandState state = UpdateMarkReadCommand(context);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.text, "Mar&k as New");
        EXPECT_TRUE(UpdateDeliveryReportCommand(context).enabled);
        mail->SetFlag(CEMailData::EF_READ, false);
        EXPECT_EQ(UpdateMarkReadCommand(context).text, "Mar&k as Read");

        // The menu closed: the current item decides again.
        ClearContextMenuElement();
        EXPECT_EQ(GetMenuOrCurrentItem(), c.current);
    }
}

TEST_F(EMailCommands, MarkIsDisabledWithoutAnEMail)
{
    CEMailCommandContext context;
    EXPECT_FALSE(UpdateMarkReadCommand(context).enabled);
    CCollectionData* topic = NewTopic("Topic");
    root->AppendChild(topic);
    context.active = topic;
    EXPECT_FALSE(UpdateMarkReadCommand(context).enabled);
    // A selection without a single e-mail disables the command just like an empty context or an
    // active topic.
    context.selection = {topic};
    EXPECT_FALSE(UpdateMarkReadCommand(context).enabled);
}

TEST_F(EMailCommands, DeliveryConfirmationOfASelection)
{
    CEMailData* mail = Outgoing("A", true);
    CCollectionData* topic = NewTopic("Not an e-mail");
    root->AppendChild(topic);
    CEMailCommandContext context = Selection({mail});
    // The selection now has two lines but one e-mail. The topic must neither disable the command
    // nor be counted, so the question and the result both say 1.
    context.selection.push_back(topic);
    CItemCommandState state = UpdateDeliveryReportCommand(context);
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);

    EXPECT_EQ(SetSelectedDeliveryConfirmation(context), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Set delivery confirmation  to ON for 1 selected e-mail?");
    EXPECT_TRUE(mail->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION));
    EXPECT_EQ(UndoCodes(), std::vector<int>{kDeliveryReportUndoCode});
    // The e-mails leave the selection, other lines stay.
    EXPECT_EQ(deselected, std::vector<CElementData*>{mail});
    // deselect only recorded the item, so this context still holds the e-mail and shows its new
    // flag as the check mark.
    EXPECT_TRUE(UpdateDeliveryReportCommand(context).checked);
}

TEST_F(EMailCommands, DeliveryConfirmationWithoutSelectedEMailsSaysSo)
{
    CCollectionData* topic = NewTopic("Topic");
    root->AppendChild(topic);
    CEMailCommandContext context;
    context.selection = {topic};
    EXPECT_EQ(SetSelectedDeliveryConfirmation(context), 0);
    // The notice goes through the same host as the questions, so it ends up in asked.
    EXPECT_EQ(asked, std::vector<std::string>{"There are no e-mail messages selected"});
}

TEST_F(EMailCommands, DeliveryConfirmationOfOneEMail)
{
    CEMailData* mail = Outgoing("A", true);
    CEMailCommandContext context;
    context.active = Child(mail, "Subject");
    ASSERT_NE(context.active, nullptr);
    // A field stands for its e-mail's line.
    EXPECT_TRUE(UpdateDeliveryReportCommand(context).enabled);
    context.active = NewTopic("Topic");
    root->AppendChild(context.active);
    EXPECT_FALSE(UpdateDeliveryReportCommand(context).enabled);
    context.active = mail;
    ToggleDeliveryConfirmation(*mail);
    EXPECT_TRUE(mail->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION));
    EXPECT_TRUE(UpdateDeliveryReportCommand(context).checked);
    EXPECT_EQ(UndoCodes(), std::vector<int>{kDeliveryReportUndoCode});
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(mail->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION));
    // A received e-mail asks for no confirmation.
    CEMailData* received = AddEMail(true, "In");
    received->SetFlag(CEMailData::EF_RECEIVED, true);
    context.active = received;
    EXPECT_FALSE(UpdateDeliveryReportCommand(context).enabled);
}

TEST_F(EMailCommands, SendTextsAndEnabling)
{
    CEMailData* mail = Outgoing("A", true);
    CEMailCommandContext context;
    context.active = Child(mail, "Message");
    // Without a default account nothing is sent.
    EXPECT_FALSE(UpdateSendCommand(kSendEMailCommand, context).enabled);
    EXPECT_FALSE(SendEMails(kSendEMailCommand, context));

    AddDefaultAccount();
    // The context carries its own flag and does not notice the new account by itself.
    context.hasAccount = true;
    CItemCommandState send = UpdateSendCommand(kSendEMailCommand, context);
    CItemCommandState stay = UpdateSendCommand(kSendAndStayCommand, context);
    EXPECT_TRUE(send.enabled);
    EXPECT_EQ(send.text, "Send\tShift+F12");
    EXPECT_TRUE(stay.enabled);
    // In menu text "&&" shows one ampersand, while the single "&" marks the access key.
    EXPECT_EQ(stay.text, "S&end && Stay");

    mail->SetFlag(CEMailData::EF_SENT, true);
    EXPECT_EQ(UpdateSendCommand(kSendEMailCommand, context).text, "&Send Again\tShift+F12");
    EXPECT_EQ(UpdateSendCommand(kSendAndStayCommand, context).text, "S&end && Stay Again");

    // Without a "To" field the open e-mail is not sent.
    mail->RemoveChild(Child(mail, "To"), true);
    EXPECT_FALSE(UpdateSendCommand(kSendEMailCommand, context).enabled);

    // A selection counts its e-mails; the plain text.
    CEMailData* other = Outgoing("B", true);
    other->SetFlag(CEMailData::EF_SENT, true);
    // The e-mail was sent before, but a selection does not get the "Again" wording that a single
    // sent e-mail gets.
    CEMailCommandContext selection = Selection({other});
    send = UpdateSendCommand(kSendEMailCommand, selection);
    EXPECT_TRUE(send.enabled);
    EXPECT_EQ(send.text, "Send\tShift+F12");
    CCollectionData* topic = NewTopic("Topic");
    root->AppendChild(topic);
    selection.selection = {topic};
    EXPECT_FALSE(UpdateSendCommand(kSendEMailCommand, selection).enabled);
}

TEST_F(EMailCommands, SendingACancelledSelectionSendsNothing)
{
    // Needed before Selection() reads hasAccount, so that the Cancel and not a missing account is
    // what stops the sending.
    AddDefaultAccount();
    CEMailData* a = Outgoing("A", true);
    CEMailData* b = Outgoing("B", true);
    answer = Msg::IdCancel;
    EXPECT_FALSE(SendEMails(kSendEMailCommand, Selection({a, b})));
    EXPECT_EQ(asked, std::vector<std::string>{"Send 2 selected e-mail(s)?"});
    EXPECT_EQ(a->GetSendingQueueEntry(), nullptr);
    EXPECT_EQ(b->GetSendingQueueEntry(), nullptr);
    EXPECT_TRUE(deselected.empty());
}

TEST_F(EMailCommands, FormReplyMarkOnlyOnANote)
{
    auto* note = CreateElementOfType(ET_NOTE);
    ASSERT_NE(note, nullptr);
    root->AppendChild(note);
    ASSERT_NE(note->AsDocument(), nullptr);
    // The result says whether the item could take the mark, not its new state: switching on and
    // switching off both return true, while an e-mail or null returns false.
    EXPECT_TRUE(ToggleFormReply(note));
    EXPECT_TRUE(note->AsDocument()->IsListed());
    EXPECT_TRUE(ToggleFormReply(note));
    EXPECT_FALSE(note->AsDocument()->IsListed());
    EXPECT_FALSE(ToggleFormReply(Outgoing("A", true)));
    EXPECT_FALSE(ToggleFormReply(nullptr));
}

} // namespace
