// How a delivery shows and compares: its status icons, the subject after its caption, the spam
// filter view, the one-sided comparison, merging, the conversion into a topic, and a drop onto it
// with the question to send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryDrop.h"
#include "foundation/CommandIds.h"
#include "foundation/DisplayLine.h"
#include "support/TestMessageHost.h"
#include "topics/TopicFilter.h"

namespace {

// Checks what a delivery displays, how it compares, merges and converts, and what happens when an
// item is dropped onto it. The helpers build deliveries and messages under the root, while
// questions go to a scripted host that records the text and replies according to answerYes. The
// drop tests extend this fixture with plain topics and a recording sender. The send option and the
// installed sender are shared by the whole process, so they are put back after use.
class DeliveryDisplayTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        // Replies with Yes or with the last button offered, so a test has to set answerYes before
        // the drop.
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>& buttons) {
            questions.push_back(text);
            return answerYes ? Msg::IdYes : buttons.back().id;
        };
        // Saved because the drop tests change this global setting; TearDown puts it back for the
        // tests that follow.
        m_sendDropped = theAppSettings.sendDroppedIntoDelivery;
    }
    void TearDown() override
    {
        theAppSettings.sendDroppedIntoDelivery = m_sendDropped;
        DeliveriesTest::TearDown();
    }
    // A null address makes a delivery without one, which several tests rely on.
    CDeliveryData* AddDelivery(const char* name, const char* address)
    {
        auto* delivery = new CDeliveryData(name, address, false);
        delivery->SetCaption(name);
        EXPECT_GE(root->AppendChild(delivery), 0);
        return delivery;
    }
    // A received message from the sender, dated, moved into the delivery.
    CEMailData* AddMessage(CDeliveryData* delivery, const std::string& from, const std::string& subject,
                           const std::string& time)
    {
        CEMailData* mail = AddEMail(true, subject);
        SetFieldTextOf(mail, "From", from);
        SetFieldTextOf(mail, "Time", time);
        // The message starts under the root and is moved with its fields already filled in; the
        // removal must leave the object alive.
        root->RemoveChild(mail, false);
        EXPECT_GE(delivery->AppendChild(mail), 0);
        return mail;
    }
    // Builds the expected text with the same AppendIcon the display lines use, so tests can give
    // icon numbers without knowing how they are encoded.
    static std::string Icons(std::initializer_list<int> icons)
    {
        std::string line;
        for (int icon : icons)
            DisplayLine::AppendIcon(line, icon);
        return line;
    }

    CTestMessageHost messages;
    std::vector<std::string> questions;
    bool answerYes = false;

private:
    int m_sendDropped = 0;
};

TEST_F(DeliveryDisplayTest, TheStatusIconsAreTheKindsAndTheAutomaticEncryptionMark)
{
    CDeliveryData* plain = AddDelivery("Ann Lee", "ann@example.org");
    CDeliveryData* sealed = AddDelivery("Bob Marsh", "bob@example.org");
    sealed->m_encryption.m_kind = CAutoEncryptionSettings::KindPassword;
    auto* group = new CGroupDeliveryData("Team");
    root->AppendChild(group);

    std::string line;
    plain->AppendKindStatusIcons(line);
    // Just the start of the line is compared, so further icons may follow. The encryption mark is
    // searched for in the whole line.
    EXPECT_EQ(line.substr(0, Icons({55}).size()), Icons({55}));
    EXPECT_EQ(line.find(Icons({31})), std::string::npos);
    line.clear();
    sealed->AppendKindStatusIcons(line);
    // The encryption mark must come directly after the kind icon.
    EXPECT_EQ(line.substr(0, Icons({55, 31}).size()), Icons({55, 31}));
    // The icon count has to grow together with the line when the mark is added.
    EXPECT_EQ(sealed->GetIconCount(), plain->GetIconCount() + 1);
    EXPECT_EQ(sealed->GetIconTip(31),
              "Automatic encryption: messages inside this Delivery will be automatically encrypted and decrypted");
    line.clear();
    group->AppendKindStatusIcons(line);
    EXPECT_EQ(line.substr(0, Icons({76}).size()), Icons({76}));
    // Settings without an address to apply them to mark nothing.
    CDeliveryData* noAddress = AddDelivery("Nobody", nullptr);
    noAddress->m_encryption.m_kind = CAutoEncryptionSettings::KindPgp;
    EXPECT_EQ(noAddress->GetIconCount(), plain->GetIconCount());
}

TEST_F(DeliveryDisplayTest, ACollapsedDeliveryOfTheSendersNameShowsTheSubjectOfSameDayMessages)
{
    // The subject is added if the caption equals the sender's name and the messages share a day. A
    // second message on 3/5 or the shorter caption Ann leaves the caption alone. With two messages
    // on one day the first one's subject, Hello, is shown.
    const struct {
        const char* caption;
        const char* secondTime; // null: one message only
        const char* shown;
    } cases[] = {
        {"Ann Lee", "3/4/2003", "Ann Lee - (Hello)"},
        {"Ann Lee", "3/5/2003", "Ann Lee"},
        {"Ann Lee", nullptr, "Ann Lee - (Hello)"},
        {"Ann", "3/4/2003", "Ann"},
    };
    for (const auto& c : cases) {
        CDeliveryData* delivery = AddDelivery(c.caption, "ann@example.org");
        AddMessage(delivery, "Ann Lee <ann@example.org>", "Hello", "3/4/2003");
        if (c.secondTime)
            AddMessage(delivery, "Ann Lee <ann@example.org>", "Again", c.secondTime);
        // The subject appears in the collapsed state, so the same delivery is checked collapsed
        // and then expanded.
        delivery->SetExpanded(false);
        EXPECT_EQ(delivery->GetDisplayCaptionDefault(), c.shown) << c.caption << " " << (c.secondTime ? c.secondTime : "");
        delivery->SetExpanded(true);
        EXPECT_EQ(delivery->GetDisplayCaptionDefault(), c.caption) << "an expanded delivery shows its caption only";
    }
}

TEST_F(DeliveryDisplayTest, TheSelectorLineShowsTheSubjectFirstWhenTheLastChildIsAnEMail)
{
    CDeliveryData* delivery = AddDelivery("Ann Lee", "ann@example.org");
    AddMessage(delivery, "Ann Lee <ann@example.org>", "Hello", "3/4/2003");
    delivery->SetExpanded(false);
    EXPECT_EQ(delivery->GetSelectorCaption(), "(Hello) - Ann Lee");
    auto* note = new CCollectionData;
    note->SetCaption("kept");
    // The last child is now a topic and not an e-mail, which turns the order of caption and
    // subject around.
    delivery->AppendChild(note);
    delivery->SetExpanded(false);
    EXPECT_EQ(delivery->GetSelectorCaption(), "Ann Lee - (Hello)") << "the subject after the caption";
}

TEST_F(DeliveryDisplayTest, TheSpamFilterViewShowsDeliveriesThatDeleteOrIgnoreNewMail)
{
    // Actions 2 and 3 belong in the spam filter view, 0 and 1 do not.
    const int actions[] = {0, 1, 2, 3};
    std::vector<CDeliveryData*> deliveries;
    for (int action : actions) {
        CDeliveryData* delivery = AddDelivery("D", "d@example.org");
        delivery->m_newMessageAction = action;
        deliveries.push_back(delivery);
    }
    ApplyViewFilter(root, ID_VIEW_SPAM_FILTERS, false, false, false);
    for (size_t i = 0; i < deliveries.size(); ++i)
        EXPECT_EQ(deliveries[i]->IsFilterMarked(), actions[i] >= 2) << "action " << actions[i];
    // The root must be marked too, though it has no such action itself; marked deliveries lie
    // below it.
    EXPECT_TRUE(root->IsFilterMarked());
    // The second filter has to work out the marks afresh, or the deliveries with actions 0 and 1
    // would stay unmarked from the first.
    ApplyViewFilter(root, ID_VIEW_DELIVERIES, false, false, false);
    for (CDeliveryData* delivery : deliveries)
        EXPECT_TRUE(delivery->IsFilterMarked());
}

TEST_F(DeliveryDisplayTest, ADeliveryWithAnAddressFewerIsTheSameOnlyOneWay)
{
    CDeliveryData* more = AddDelivery("Ann Lee", "ann@example.org");
    more->SetOtherAddresses({"a.lee@example.net"});
    CDeliveryData* fewer = AddDelivery("Ann Lee", "ann@example.org");
    // The comparison asks whether this delivery covers the other one. The extra address does no
    // harm on this side, but it is missing when the question is reversed.
    EXPECT_TRUE(more->IsSameAs(fewer));
    EXPECT_FALSE(fewer->IsSameAs(more));
    CDeliveryData* otherDefault = AddDelivery("Ann Lee", "a.lee@example.net");
    // The same two addresses with their roles swapped, so a comparison of the sets alone would
    // wrongly find them the same.
    otherDefault->SetOtherAddresses({"ann@example.org"});
    EXPECT_FALSE(more->IsSameAs(otherDefault)) << "the default must match the default";
    CDeliveryData* none = AddDelivery("Ann Lee", nullptr);
    CDeliveryData* noneEither = AddDelivery("Ann Lee", nullptr);
    EXPECT_TRUE(none->IsSameAs(noneEither));
    // Changed last: the pair compared as the same above, so the notes are the one thing that can
    // make the next answer false.
    fewer->m_notes = "differs";
    EXPECT_FALSE(more->IsSameAs(fewer));
}

TEST_F(DeliveryDisplayTest, MergingTakesTheAddressesNotesAndChildren)
{
    // Starts without an address, so the merge has to take over the other's default as its own
    // default.
    CDeliveryData* into = AddDelivery("Ann Lee", nullptr);
    CDeliveryData* from = AddDelivery("Ann Lee", "ann@example.org");
    from->SetOtherAddresses({"a@example.net"});
    from->m_notes = "second";
    into->m_notes = "first";
    AddMessage(from, "Ann Lee <ann@example.org>", "Hello", "3/4/2003");
    EXPECT_TRUE(into->MergeFrom(from));
    EXPECT_EQ(into->GetDefaultAddress(), "ann@example.org");
    EXPECT_TRUE(into->HasAddress("a@example.net"));
    // The receiver's notes come first, with a CR LF between the two texts.
    EXPECT_EQ(into->m_notes, "first\r\nsecond");
    EXPECT_EQ(into->GetChildCount(), 1);

    CDeliveryData* empty = AddDelivery("X", nullptr);
    // With no address on either side the merge still succeeds and must leave the default empty.
    EXPECT_TRUE(empty->MergeFrom(AddDelivery("Y", nullptr)));
    EXPECT_EQ(empty->GetDefaultAddress(), "");
}

TEST_F(DeliveryDisplayTest, ADeliveryBecomesATopicWithItsChildrenAndStampAndUndoesBack)
{
    CDeliveryData* delivery = AddDelivery("Ann Lee", "ann@example.org");
    AddMessage(delivery, "Ann Lee <ann@example.org>", "Hello", "3/4/2003");
    // A sibling after the delivery shows that the topic takes the delivery's place and is not
    // appended at the end.
    auto* below = new CCollectionData;
    below->SetCaption("below");
    root->AppendChild(below);
    delivery->SetExpanded(false);
    // Read before the conversion, because the delivery pointer is not used once the topic has
    // replaced it.
    const uint32_t stamp = delivery->GetStamp();
    ASSERT_TRUE(delivery->CanChangeInto(ET_TOPIC));
    ASSERT_EQ(delivery->ChangeInto(ET_TOPIC, 0), 1);
    ASSERT_EQ(root->GetChildCount(), 2);
    CCollectionData* topic = root->GetChildAt(0)->AsCollection();
    EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC);
    EXPECT_EQ(topic->GetCaption(), "Ann Lee");
    EXPECT_EQ(topic->GetChildCount(), 1);
    EXPECT_EQ(topic->GetStamp(), stamp);
    EXPECT_EQ(root->GetChildAt(1), below);

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(), 2);
    // Fetched again through the root, since undoing need not bring back the same object. The
    // address shows that the delivery's own data returns, not just its kind.
    CElementData* back = root->GetChildAt(0);
    ASSERT_NE(back->AsDelivery(), nullptr);
    EXPECT_EQ(back->AsDelivery()->GetDefaultAddress(), "ann@example.org");
    EXPECT_EQ(back->AsCollection()->GetChildCount(), 1);
}

TEST_F(DeliveryDisplayTest, RemovingADeliveryWithKeysAsksFirstAndCancelKeepsIt)
{
    std::vector<std::string> shown;
    // Records the warning and answers Cancel. It holds a reference to the local list, so it is
    // good for this test alone.
    messages.showMessage = [&shown](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdCancel;
    };
    CDeliveryData* keys = AddDelivery("Ann Lee", "ann@example.org");
    // A single recipient key is enough to bring up the warning, although its text speaks of
    // passwords.
    keys->m_encryption.m_recipientKeys = {"0x1111"};
    EXPECT_FALSE(keys->DeleteItem());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "This Delivery contains password(s) which will be lost if you remove it.\n"
                        "Do you still wish this Delivery to be removed?");
    CDeliveryData* plain = AddDelivery("Bob Marsh", "bob@example.org");
    plain->DeleteItem();
    // Still the one warning from the first delivery; the second removal added none.
    EXPECT_EQ(shown.size(), 1u) << "nothing to lose, nothing asked";
}

// ---- Dropped onto a delivery -----------------------------------------------------------------------

class CRecordingSender : public IDeliverySending
{
public:
    // Sends nothing: it notes the caption and appends a topic to the delivery in place of an
    // e-mail. The caption, sent followed by the item's own, lets a test recognise the returned
    // element.
    CElementData* SendElement(CDeliveryData& delivery, CElementData& element, bool& made) override
    {
        sent.push_back(element.GetCaption());
        made = true;
        auto* email = new CCollectionData;
        email->SetCaption("sent " + element.GetCaption());
        delivery.AppendChild(email);
        return email;
    }
    std::vector<std::string> sent;
};

class DeliveryDropTest : public DeliveryDisplayTest
{
protected:
    CCollectionData* AddNote(const char* caption)
    {
        auto* note = new CCollectionData;
        note->SetCaption(caption);
        EXPECT_GE(root->AppendChild(note), 0);
        return note;
    }
};

TEST_F(DeliveryDropTest, WithTheOptionOffADropIsTheOrdinaryMove)
{
    theAppSettings.sendDroppedIntoDelivery = 0;
    CDeliveryData* delivery = AddDelivery("Ann Lee", "ann@example.org");
    CCollectionData* note = AddNote("Plan");
    // An ordinary move answers with the dropped item itself, which the test uses to tell it from a
    // sending.
    EXPECT_EQ(delivery->AcceptDrop(note, int(DropCode::Into), DropEffect::Move), note);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(note->GetParent(), delivery);
}

TEST_F(DeliveryDropTest, WithTheOptionOnTheUserIsAskedAndNoMovesTheItemIn)
{
    theAppSettings.sendDroppedIntoDelivery = 1;
    CDeliveryData* delivery = AddDelivery("Ann Lee", "ann@example.org");
    CCollectionData* note = AddNote("Plan");
    answerYes = false;
    // Declining the sending does not cancel the drop; the item still moves in.
    EXPECT_EQ(delivery->AcceptDrop(note, int(DropCode::Into), DropEffect::Move), note);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Send 'Plan' to Ann Lee by e-mail?");
    EXPECT_EQ(note->GetParent(), delivery);
    // Beside the delivery, or already inside it, nothing is asked.
    CCollectionData* other = AddNote("Other");
    delivery->AcceptDrop(other, int(DropCode::After), DropEffect::Move);
    // The note became a child through the first drop, so dropping it there again raises no
    // question.
    delivery->AcceptDrop(note, int(DropCode::Into), DropEffect::Move);
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(DeliveryDropTest, YesSendsThroughTheSenderAndAMoveTakesTheItemAway)
{
    theAppSettings.sendDroppedIntoDelivery = 1;
    CRecordingSender sender;
    // Install hands back the sender that was there before, which has to be kept for restoring.
    IDeliverySending* previous = DeliverySendingHost().sending.Install(&sender);
    CDeliveryData* delivery = AddDelivery("Ann Lee", "ann@example.org");
    CCollectionData* note = AddNote("Plan");
    answerYes = true;
    CElementData* answer = delivery->AcceptDrop(note, int(DropCode::Into), DropEffect::Move);
    // Restored before the assertions: a failed ASSERT leaves the test at once, and the host would
    // keep a pointer to the local sender.
    DeliverySendingHost().sending.Install(previous);
    // A static flag shared between tests, cleared so that the next drop starts without anything
    // left from this one.
    CElementData::DropHandledHere = false;
    EXPECT_EQ(sender.sent, (std::vector<std::string>{"Plan"}));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetCaption(), "sent Plan");
    // Looked up by caption, since the note pointer may no longer be valid once the move has taken
    // the item away.
    EXPECT_EQ(root->FindChildByCaption("Plan", 0, 1, true), nullptr) << "the moved item is gone";
}

TEST_F(DeliveryDropTest, WithoutASenderYesSendsNothingAndTheItemIsDroppedOrdinarily)
{
    theAppSettings.sendDroppedIntoDelivery = 1;
    CDeliveryData* delivery = AddDelivery("Ann Lee", "ann@example.org");
    CCollectionData* note = AddNote("Plan");
    answerYes = true;
    // Yes is answered but no sender is installed, so the result is the item itself, as with an
    // ordinary move.
    EXPECT_EQ(delivery->AcceptDrop(note, int(DropCode::Into), DropEffect::Move), note);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(note->GetParent(), delivery);
    // The one child is the note; a half-made e-mail would raise the count to 2.
    EXPECT_EQ(delivery->GetChildCount(), 1) << "no e-mail is left behind";
}

} // namespace
