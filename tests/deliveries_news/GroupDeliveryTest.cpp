// The group delivery's recipient text: entries, normalising, addressing a message, the clean-up
// of undeliverable addresses with its question, including a dropped delivery, and conversions.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/GroupDeliveryOps.h"
#include "email/Recipients.h"
#include "support/TestMessageHost.h"

namespace {

// Expected entries are built with BuildRecipientReference instead of being spelled out, so these
// tests compare which name and address an entry has and do not notice a change in the written form
// of the link.
std::string Link(const std::string& shown, const std::string& address)
{
    return BuildRecipientReference(shown, "", address, nullptr);
}

// Supplies builders that hang deliveries, groups and topics under a parent, and a message host
// that records each question and answers it from answerYes. A test can thus check both the wording
// and the number of questions.
class GroupDeliveryTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>& buttons) {
            questions.push_back(text);
            // "No" is taken to be the last button offered, so the list must not be empty when
            // answerYes is false; for "yes" the offered buttons are not looked at.
            return answerYes ? Msg::IdYes : buttons.back().id;
        };
    }
    CDeliveryData* AddDelivery(const char* name, const char* address)
    {
        auto* delivery = new CDeliveryData(name, address, false);
        delivery->SetCaption(name);
        // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and so
        // cannot stand in a function that returns a pointer.
        EXPECT_GE(root->AppendChild(delivery), 0);
        return delivery;
    }
    CGroupDeliveryData* AddGroup(const char* name, const std::string& recipients)
    {
        auto* group = new CGroupDeliveryData(name);
        group->SetCaption(name);
        // Written straight into the field, so the text stays exactly as given until the code under
        // test rewrites it.
        group->m_recipients = recipients;
        EXPECT_GE(root->AppendChild(group), 0);
        return group;
    }
    CCollectionData* AddTopic(CCollectionData* parent, const std::string& caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        EXPECT_GE(parent->AppendChild(topic), 0);
        return topic;
    }
    // Captions come in child order, so comparisons with the result also check the order. The topic
    // must not be null; callers pass the result of AsCollection directly.
    static std::vector<std::string> ChildCaptions(CCollectionData* topic)
    {
        std::vector<std::string> captions;
        for (int i = 0; i < topic->GetChildCount(); ++i)
            captions.push_back(topic->GetChildAt(i)->GetCaption());
        return captions;
    }

    CTestMessageHost messages;
    std::vector<std::string> questions;
    bool answerYes = true;
};

TEST_F(GroupDeliveryTest, AnEntryIsALinkUnlessItIsABareWordWithoutAName)
{
    EXPECT_EQ(FormatRecipientEntry("Ann Lee", "ann@example.org"), Link("Ann Lee", "ann@example.org"));
    // Without a name the address itself becomes the shown text. In the next two checks "staff" has
    // no @ and stays bare, until a name is given that only a link can carry.
    EXPECT_EQ(FormatRecipientEntry("", "ann@example.org"), Link("ann@example.org", "ann@example.org"));
    EXPECT_EQ(FormatRecipientEntry("", "staff"), "staff");
    EXPECT_EQ(FormatRecipientEntry("Staff", "staff"), Link("Staff", "staff"));
}

TEST_F(GroupDeliveryTest, NormalisingRewritesEachEntryByTheDeliveryItBelongsTo)
{
    AddDelivery("Ann Lee", "ann@example.org");
    AddDelivery("Bob Marsh", "bob@example.org");
    // The address is matched first, without regard to case, and the name next. "Someone Else" with
    // Ann's address becomes Ann Lee; "Bob Marsh" with an unknown address gets Bob's current one;
    // Carl matches neither and keeps his own name and address.
    const struct {
        const char* entry;
        std::string normalised;
    } cases[] = {
        {"Someone Else <ann@example.org>", Link("Ann Lee", "ann@example.org")},
        {"ANN@example.org", Link("Ann Lee", "ann@example.org")},
        {"Bob Marsh <old@example.net>", Link("Bob Marsh", "bob@example.org")},
        {"Carl Dunn <carl@example.org>", Link("Carl Dunn", "carl@example.org")},
        {"dora@example.org", Link("dora@example.org", "dora@example.org")},
        {"staff", "staff"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CGroupDeliveryData* group = AddGroup("List", c.entry);
        EXPECT_EQ(group->NormalizeRecipients(), c.normalised) << c.entry;
        EXPECT_EQ(group->m_recipients, c.entry) << "normalising alone stores nothing";
        // With true the normalised text is also stored in the group, unlike the call to
        // NormalizeRecipients above, so the order of these checks matters.
        EXPECT_EQ(group->GetRecipients(true), c.normalised);
        EXPECT_EQ(group->m_recipients, c.normalised);
    }
    // Both ";" and "," separate entries on input, while the result is joined by "; " and keeps the
    // order of the entries.
    CGroupDeliveryData* several = AddGroup("List", "staff; Carl Dunn <carl@example.org>, ann@example.org");
    EXPECT_EQ(several->NormalizeRecipients(),
              "staff; " + Link("Carl Dunn", "carl@example.org") + "; " + Link("Ann Lee", "ann@example.org"));
}

TEST_F(GroupDeliveryTest, ADeliveryIsFoundByItsFullNameExactlyOrByAPartOfIt)
{
    CDeliveryData* ann = AddDelivery("Ann Lee", "ann@example.org");
    CDeliveryData* annie = AddDelivery("Annie Lee", "annie@example.org");
    // A group with the same caption must neither be returned nor make the name ambiguous.
    AddGroup("Ann Lee", "");
    // The last argument asks for the whole name, so "Ann" finds nothing in the next check; with
    // false a part is enough, provided that just one delivery holds it. The middle argument limits
    // the search to the address book.
    EXPECT_EQ(FindDeliveryByName("ANN LEE", false, true), ann);
    EXPECT_EQ(FindDeliveryByName("Ann", false, true), nullptr);
    EXPECT_EQ(FindDeliveryByName("annie", false, false), annie);
    EXPECT_EQ(FindDeliveryByName("Lee", false, false), nullptr) << "two deliveries hold it";
    EXPECT_EQ(FindDeliveryByName("Ann Lee", true, true), nullptr) << "not in the address book";
}

TEST_F(GroupDeliveryTest, RecipientsAreFoundByAddressWithoutRegardToCase)
{
    // One entry is a link and the other a plain address; the search has to understand both forms.
    CGroupDeliveryData* group = AddGroup("List", Link("Carl Dunn", "carl@example.org") + "; dora@example.org");
    std::string name;
    EXPECT_TRUE(group->FindRecipient("CARL@Example.org", &name));
    EXPECT_EQ(name, "Carl Dunn");
    EXPECT_TRUE(group->HasRecipient("dora@example.org"));
    // Only a whole address counts, so the beginning of Carl's is not found, and an empty address
    // matches nothing.
    EXPECT_FALSE(group->HasRecipient("carl@example"));
    EXPECT_FALSE(group->HasRecipient(""));
}

TEST_F(GroupDeliveryTest, UpdatingARecipientReplacesItsEntry)
{
    CGroupDeliveryData* group = AddGroup("List", Link("Carl Dunn", "carl@example.org") + "; staff");
    EXPECT_TRUE(group->UpdateRecipient("carl@example.org", "Carl D.", "cd@example.org"));
    // The entry is replaced in its place and its neighbour is left alone.
    EXPECT_EQ(group->m_recipients, Link("Carl D.", "cd@example.org") + "; staff");
    // An address that a delivery owns follows that delivery instead.
    AddDelivery("Ann Lee", "ann@example.org");
    group->m_recipients = Link("Ann", "ann@example.org");
    // False here means refused, not missing: the entry is in the list, but a delivery has the
    // address, and the text stays as it was.
    EXPECT_FALSE(group->UpdateRecipient("ann@example.org", "X", "x@example.org"));
    EXPECT_EQ(group->m_recipients, Link("Ann", "ann@example.org"));
}

TEST_F(GroupDeliveryTest, TheRecipientsTopicHoldsOneTopicAnEntryInReverseOrder)
{
    CGroupDeliveryData* group = AddGroup("Team", "a@example.org; b@example.org; c@example.org");
    // The topic is handed over without a parent, so the caller has to delete it or place it
    // somewhere; the unique_ptr does the former.
    std::unique_ptr<CCollectionData> topic(group->BuildRecipientsTopic());
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetCaption(), "Team");
    EXPECT_EQ(ChildCaptions(topic.get()), (std::vector<std::string>{"c@example.org", "b@example.org", "a@example.org"}));
    // A group without recipients gives null instead of an empty topic, so callers have to test the
    // result.
    EXPECT_EQ(AddGroup("Empty", "")->BuildRecipientsTopic(), nullptr);
}

TEST_F(GroupDeliveryTest, ASeparateMailingReplacesTheAddressFieldsByARecipientsTopic)
{
    CGroupDeliveryData* group = AddGroup("Team", "a@example.org; b@example.org");
    CEMailData* mail = AddEMail(false, "News");
    // m_sendToAll is not set here, which selects the separate mailing; the test of one message to
    // all sets it to 1.
    group->FillGroupAddressFields(mail);
    // The new topic is itself captioned "To", so the check cannot ask for the caption to be
    // absent; it asks that whatever bears it is no longer a form field.
    for (const char* gone : {"To", "Cc", "Bcc"})
        if (CElementData* child = Child(mail, gone)) {
            EXPECT_FALSE(child->IsFormFieldKind()) << gone << " field left";
        }
    ASSERT_GT(mail->GetChildCount(), 0);
    CCollectionData* to = mail->GetChildAt(0)->AsCollection();
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->GetCaption(), "To");
    // The levels are "To", then one topic for the group, then one topic for each recipient, which
    // is why the captions are read two levels down.
    ASSERT_EQ(to->GetChildCount(), 1);
    EXPECT_EQ(ChildCaptions(to->GetChildAt(0)->AsCollection()),
              (std::vector<std::string>{"b@example.org", "a@example.org"}));
    // Addressed anew, the old recipients topic goes first.
    group->FillGroupAddressFields(mail);
    int toTopics = 0;
    // Each comparison adds 0 or 1. Had the second call left the first topic standing, the sum
    // would be 2.
    for (int i = 0; i < mail->GetChildCount(); ++i)
        toTopics += mail->GetChildAt(i)->GetCaption() == "To";
    EXPECT_EQ(toTopics, 1);

    CEMailData* empty = AddEMail(false, "Nothing");
    AddGroup("Nobody", "")->FillGroupAddressFields(empty);
    // With nobody to address, the message ends up with neither a "To" field nor a "To" topic.
    EXPECT_EQ(Child(empty, "To"), nullptr);
}

TEST_F(GroupDeliveryTest, OneMessageToAllPutsTheNormalisedTextIntoTheToField)
{
    AddDelivery("Ann Lee", "ann@example.org");
    CGroupDeliveryData* group = AddGroup("Team", "ann@example.org; staff");
    group->m_sendToAll = 1;
    CEMailData* mail = AddEMail(false, "News");
    group->FillGroupAddressFields(mail);
    const std::string expected = Link("Ann Lee", "ann@example.org") + "; staff";
    EXPECT_EQ(GetFieldText(Child(mail, "To")), expected);
    // Filling the field also writes the normalised text back into the group, so addressing a
    // message can change the group itself.
    EXPECT_EQ(group->m_recipients, expected);
}

TEST_F(GroupDeliveryTest, AddressSetsAreAppendedAsLinksSkippingThosePresent)
{
    CGroupDeliveryData* group = AddGroup("Team", "a@example.org");
    group->AddAddressSet({"", "A@example.org", "b@example.org"}, true);
    EXPECT_EQ(group->m_recipients, "a@example.org; " + Link("b@example.org", "b@example.org"));
    std::set<std::string> collected;
    group->CollectAddressesVisitor(&collected);
    EXPECT_EQ(collected, (std::set<std::string>{"a@example.org", "b@example.org"}));
    CDeliveryData* ann = AddDelivery("Ann Lee", "ann@example.org");
    ann->SetOtherAddresses({"a.lee@example.net"});
    // The visitor adds to the set it is given, so the group's addresses from the first call are
    // still there. A delivery contributes its default address and its other ones.
    ann->CollectAddressesVisitor(&collected);
    EXPECT_EQ(collected,
              (std::set<std::string>{"a.lee@example.net", "a@example.org", "ann@example.org", "b@example.org"}));
}

// ---- Remove Undeliverable Recipients --------------------------------------------------------------

class UndeliverableRecipientsTest : public GroupDeliveryTest
{
protected:
    // Builds the form the clean-up reads: a topic with one child for each address, the address
    // being the child's caption.
    CCollectionData* AddUndeliverable(CCollectionData* home, const char* caption, std::vector<const char*> addresses)
    {
        CCollectionData* topic = AddTopic(home, caption);
        for (const char* address : addresses)
            AddTopic(topic, address);
        return topic;
    }
};

TEST_F(UndeliverableRecipientsTest, TheDroppedAddressesAreListedAndRemovedOnYes)
{
    // "BAD@" is in capitals while the group has "bad@", so the match must ignore case.
    AddUndeliverable(root, "Undeliverable E-Mails", {"gone@example.org", "BAD@example.org"});
    CGroupDeliveryData* group = AddGroup("Team", "Good One <good@example.org>; gone@example.org; Bad <bad@example.org>");
    EXPECT_TRUE(RemoveUndeliverableRecipients(*group));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("gone@example.org"), std::string::npos) << questions[0];
    // find is case-sensitive, so this also shows that the question uses the group's spelling and
    // not that of the undeliverable topic.
    EXPECT_NE(questions[0].find("bad@example.org"), std::string::npos) << questions[0];
    EXPECT_EQ(questions[0].find("good@example.org"), std::string::npos) << questions[0];
    // The remaining entry was typed as name and address and comes back as a link, so the text left
    // over is normalised too.
    EXPECT_EQ(group->m_recipients, Link("Good One", "good@example.org"));
    EXPECT_TRUE(group->IsModified(false));
}

TEST_F(UndeliverableRecipientsTest, NoKeepsEveryRecipient)
{
    AddUndeliverable(root, "Undeliverable E-Mails", {"gone@example.org"});
    CGroupDeliveryData* group = AddGroup("Team", "good@example.org; gone@example.org");
    answerYes = false;
    EXPECT_FALSE(RemoveUndeliverableRecipients(*group));
    EXPECT_EQ(questions.size(), 1u);
    // Asked by address, which holds whether or not the entries were rewritten as links on the way.
    EXPECT_TRUE(group->HasRecipient("gone@example.org"));
    EXPECT_TRUE(group->HasRecipient("good@example.org"));
}

TEST_F(UndeliverableRecipientsTest, NothingIsAskedWithoutTheTopicTheSortingFillsOrWithoutAMatch)
{
    // The sorting fills "Undeliverable E-Mails"; a topic of the singular caption is someone else's.
    AddUndeliverable(root, "Undeliverable E-Mail", {"gone@example.org"});
    CGroupDeliveryData* group = AddGroup("Team", "gone@example.org");
    EXPECT_FALSE(RemoveUndeliverableRecipients(*group));
    // This caption differs from the sorting's only in case, but the address in it is not one of
    // the group's, so there is nothing to ask about.
    AddUndeliverable(root, "undeliverable e-mails", {"other@example.org"});
    EXPECT_FALSE(RemoveUndeliverableRecipients(*group));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(group->HasRecipient("gone@example.org"));
}

TEST_F(UndeliverableRecipientsTest, TheInBoxHoldsTheTopicWhenThereIsOne)
{
    CCollectionData* inbox = AddTopic(root, "InBox");
    // Setting this static pointer moves the search: without an in-box the topic is looked for
    // under the root, as the tests above rely on.
    CCollectionData::g_pInBox = inbox;
    AddUndeliverable(root, "Undeliverable E-Mails", {"gone@example.org"});
    CGroupDeliveryData* group = AddGroup("Team", "gone@example.org; good@example.org");
    EXPECT_FALSE(RemoveUndeliverableRecipients(*group)) << "the root's topic is not looked at";
    AddUndeliverable(inbox, "Undeliverable E-Mails", {"gone@example.org"});
    EXPECT_TRUE(RemoveUndeliverableRecipients(*group));
    EXPECT_EQ(group->m_recipients, Link("good@example.org", "good@example.org"));
}

// ---- Drop and conversions ------------------------------------------------------------------------

TEST_F(GroupDeliveryTest, ADraggedDeliveryDroppedOnTheGroupIsIncludedOnYes)
{
    CDeliveryData* ann = AddDelivery("Ann Lee", "ann@example.org");
    CGroupDeliveryData* group = AddGroup("Team", "");
    CGroupDeliveryData* other = AddGroup("Other", "");
    // Stands in for a drag under way. The pointer is static and outlasts the test, so it is set
    // back to null further down.
    CElementData::DraggedElement = ann;
    group->AcceptDrop(ann, int(DropCode::Into), DropEffect::Copy);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Include Ann Lee\nto mailing list of Team?");
    // The separator is written even when the list was empty, which gives the leading "; ".
    EXPECT_EQ(group->m_recipients, "; " + Link("Ann Lee", "ann@example.org"));
    EXPECT_EQ(group->GetChildCount(), 1) << "the ordinary drop follows";

    // A group dropped on a group is dropped as any topic, without a question.
    CElementData::DraggedElement = other;
    group->AcceptDrop(other, int(DropCode::Into), DropEffect::Copy);
    CElementData::DraggedElement = nullptr;
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(group->GetChildCount(), 2);
}

TEST_F(GroupDeliveryTest, AGroupBecomesADeliveryOfItsSortedAddresses)
{
    CGroupDeliveryData* group = AddGroup("Team", "zed@example.org; Amy <amy@example.org>; staff");
    group->m_notes = "weekly";
    // Read before the change, as the group is replaced and its pointer is not used afterwards; the
    // delivery is fetched from the root instead.
    const uint32_t stamp = group->GetStamp();
    ASSERT_TRUE(group->CanChangeInto(ET_DELIVERY));
    ASSERT_EQ(group->ChangeInto(ET_DELIVERY, 0), 1);
    ASSERT_EQ(root->GetChildCount(), 1);
    CDeliveryData* delivery = root->GetChildAt(0)->AsDelivery();
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->GetTypeCode(), ET_DELIVERY);
    EXPECT_EQ(delivery->GetCaption(), "Team");
    EXPECT_EQ(delivery->m_notes, "weekly");
    EXPECT_EQ(delivery->GetDefaultAddress(), "amy@example.org");
    // The addresses come out sorted, amy, staff, zed, though the text begins with zed. The first
    // becomes the default address, and the name "Amy" is not carried over.
    EXPECT_EQ(*delivery->GetAddresses(), (std::vector<std::string>{"amy@example.org", "staff", "zed@example.org"}));
    EXPECT_EQ(delivery->GetStamp(), stamp);
}

TEST_F(GroupDeliveryTest, AGroupBecomesATopicWithItsRecipientsAndNotes)
{
    CGroupDeliveryData* group = AddGroup("Team", "zed@example.org; amy@example.org");
    group->m_notes = "weekly";
    AddTopic(group, "kept");
    EXPECT_FALSE(group->CanChangeInto(ET_DELIVERY)) << "a group holding items stays a group";
    // Collapsed before the change, so the test also shows that a hidden child comes along.
    group->SetExpanded(false);
    ASSERT_TRUE(group->CanChangeInto(ET_TOPIC));
    ASSERT_EQ(group->ChangeInto(ET_TOPIC, 0), 1);
    ASSERT_EQ(root->GetChildCount(), 1);
    CCollectionData* topic = root->GetChildAt(0)->AsCollection();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC);
    // The notes come first, then the recipients, and the group's own child last.
    EXPECT_EQ(ChildCaptions(topic), (std::vector<std::string>{"Notes: weekly", "Recipients", "kept"}));
    EXPECT_EQ(ChildCaptions(topic->GetChildAt(1)->AsCollection()),
              (std::vector<std::string>{"amy@example.org", "zed@example.org"}));
}

} // namespace
