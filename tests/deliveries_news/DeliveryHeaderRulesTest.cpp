// What the header windows and dialogs of deliveries, groups and filters write into their items:
// the default-address rules, captions from names, a new priority among the mail rules, the
// encryption password rules, the addresses dialog's working list, group recipients and the note
// under a condition read only in part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deliveries_news/SortingFixture.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryEditing.h"
#include "deliveries_news/EMailFilter.h"
#include "deliveries_news/FilterCondition.h"
#include "email/MailRules.h"
#include "email/Recipients.h"

namespace {

// Adds deliveries under the fixture's root and turns the address list and the mail rules into
// plain vectors, so that one EXPECT_EQ compares contents and order together.
class DeliveryHeaderRulesTest : public SortingTest
{
protected:
    // The append is checked with EXPECT because a method that returns a value cannot use ASSERT. A
    // negative index from AppendChild means the root did not take the item.
    CDeliveryData* AddDelivery(const char* name, const char* address)
    {
        auto* delivery = new CDeliveryData(name, address, false);
        delivery->SetCaption(name);
        EXPECT_GE(root->AppendChild(delivery), 0);
        return delivery;
    }
    // A delivery may answer null instead of a list; both that and an empty list come out as an
    // empty vector. A test that must tell them apart has to ask the delivery itself.
    static std::vector<std::string> Addresses(const CDeliveryData& delivery)
    {
        const std::vector<std::string>* list = delivery.GetAddresses();
        return list ? *list : std::vector<std::string>{};
    }
    // Keeps the item pointers in the order of the program-wide rule list, so the checks compare
    // identity and position, not names or priorities.
    static std::vector<CElementData*> RuleOrder()
    {
        std::vector<CElementData*> order;
        for (const CMailRule& rule : GetMailRules())
            order.push_back(rule.item);
        return order;
    }
};

TEST_F(DeliveryHeaderRulesTest, DefaultAddressEditRules)
{
    CDeliveryData* delivery = AddDelivery("Ann", "");
    ASSERT_EQ(delivery->GetStoredDefaultAddress(), nullptr);
    TakeDefaultAddressText(*delivery, "   ");
    EXPECT_TRUE(Addresses(*delivery).empty()) << "blank text without a default changes nothing";
    // The delivery has no list yet, so the typed text, with its blanks cut off, becomes the first
    // entry and the default at once.
    TakeDefaultAddressText(*delivery, "  ann@example.org ");
    EXPECT_EQ(Addresses(*delivery), std::vector<std::string>{"ann@example.org"});
    EXPECT_EQ(delivery->GetDefaultAddress(), "ann@example.org");

    delivery->SetAddressList({"ann@example.org", "ann@work.example", "a.lee@home.example"}, 1);
    TakeDefaultAddressText(*delivery, "");
    EXPECT_EQ(Addresses(*delivery), (std::vector<std::string>{"ann@example.org", "", "a.lee@home.example"}))
        << "typing empties the default in place";
    // Leaving the field with blank text takes the emptied entry out and makes the first remaining
    // one the default. The answer is the text of that new default: three entries with a gap at
    // index 1 become two, and index 0 takes over.
    EXPECT_EQ(LeaveDefaultAddress(*delivery, " "), "ann@example.org");
    EXPECT_EQ(Addresses(*delivery), (std::vector<std::string>{"ann@example.org", "a.lee@home.example"}));
    EXPECT_EQ(delivery->GetDefaultAddress(), "ann@example.org");

    EXPECT_EQ(LeaveDefaultAddress(*delivery, "ann@example.org"), "ann@example.org") << "a text stays";
    // With a single address there is nothing to fall back on. Leaving the field blank drops the
    // entry even though its text had not been emptied before, and no default remains.
    delivery->SetAddressList({"only@example.org"}, 0);
    EXPECT_EQ(LeaveDefaultAddress(*delivery, ""), "");
    EXPECT_TRUE(Addresses(*delivery).empty());
    EXPECT_EQ(delivery->GetStoredDefaultAddress(), nullptr);
}

TEST_F(DeliveryHeaderRulesTest, CaptionFollowsTheNamesOnlyWhileItIsTheirs)
{
    // The last two columns are the captions expected after the first and after the second call. A
    // caption that is empty or equals the first name still belongs to the names and follows them;
    // "Friends" was chosen by hand and stays. An empty first name still brings the joining blank,
    // hence " Lee".
    struct Case {
        const char* caption;
        const char* first;
        const char* last;
        const char* afterFirst;
        const char* afterLast;
    } cases[] = {
        {"", "Ann", "Lee", "Ann", "Ann Lee"},
        {"Ann", "Ann", "Lee", "Ann", "Ann Lee"},
        {"Friends", "Ann", "Lee", "Friends", "Friends"},
        {"", "", "Lee", "", " Lee"},
    };
    for (const Case& c : cases) {
        // The helper's name and caption are placeholders. Caption and both names are overwritten
        // afterwards, so what the constructor made of "x" has no part in the result.
        CDeliveryData* delivery = AddDelivery("x", "x@example.org");
        delivery->SetCaption(c.caption);
        delivery->m_firstName = c.first;
        delivery->m_lastName = c.last;
        // The calls run in the order a user fills in the names, and the second one judges the
        // caption the first one left: "" becomes "Ann", which equals the first name and so becomes
        // "Ann Lee".
        CaptionFromFirstName(*delivery);
        EXPECT_EQ(delivery->GetCaption(), c.afterFirst);
        CaptionFromLastName(*delivery);
        EXPECT_EQ(delivery->GetCaption(), c.afterLast);
    }
}

TEST_F(DeliveryHeaderRulesTest, ANewPriorityPlacesTheItemFirstOfItsRank)
{
    CDeliveryData* seven = AddDelivery("Seven", "seven@example.org");
    seven->m_priority = 7;
    RegisterMailRule(seven);
    CDeliveryData* five = AddDelivery("Five", "five@example.org");
    auto* filter = new CEMailFilterData;
    ASSERT_GE(root->AppendChild(filter), 0);
    filter->m_nPriority = 7;
    RegisterMailRule(filter);
    auto* other = new CEMailFilterData;
    ASSERT_GE(root->AppendChild(other), 0);
    RegisterMailRule(other);
    root->SetModified(false);
    // The starting order is by falling priority: the two items of 7, then five with 5. The
    // delivery stands before the filter of the same rank.
    ASSERT_EQ(RuleOrder(), (std::vector<CElementData*>{seven, filter, five, other}));

    // Asking for the priority the delivery already has answers false, which tells the caller that
    // nothing changed.
    EXPECT_FALSE(ChangeDeliveryPriority(*five, 5));
    EXPECT_TRUE(ChangeDeliveryPriority(*five, 7));
    EXPECT_EQ(five->m_priority, 7);
    // The moved delivery goes before seven, which had the same rank earlier, and not behind the
    // last item of rank 7.
    EXPECT_EQ(RuleOrder(), (std::vector<CElementData*>{five, seven, filter, other}));
    EXPECT_TRUE(five->IsModified(false));

    // A filter also goes to the front of its rank, but among the filters: other lands before
    // filter and still behind the deliveries five and seven.
    EXPECT_TRUE(ChangeFilterPriority(*other, 7));
    EXPECT_EQ(RuleOrder(), (std::vector<CElementData*>{five, seven, other, filter}));
    EXPECT_TRUE(ChangeFilterPriority(*other, 1));
    EXPECT_EQ(RuleOrder().back(), other);
    // The ampersand marks the access key in a Windows label and is part of the expected text.
    EXPECT_EQ(PriorityLabel(7), "&Priority: 7");
}

TEST(DeliveryPasswordRulesTest, PasswordsAreUpToTwentyOneCapitals)
{
    // The two spellings are compared without regard to case and the accepted one is stored in
    // capitals. The last row is both too long and different, and Mismatch is the answer, so the
    // comparison comes before the length check.
    struct Case {
        std::string password, confirm;
        PasswordCheck check;
        std::string stored;
    } cases[] = {
        {"secret", "SECRET", PasswordCheck::Accepted, "SECRET"},
        {"a", "a", PasswordCheck::Accepted, "A"},
        {std::string(21, 'q'), std::string(21, 'Q'), PasswordCheck::Accepted, std::string(21, 'Q')},
        {std::string(22, 'q'), std::string(22, 'q'), PasswordCheck::TooLong, ""},
        {"secret", "secret!", PasswordCheck::Mismatch, ""},
        {std::string(22, 'q'), "other", PasswordCheck::Mismatch, ""},
    };
    for (const Case& c : cases) {
        // Starts empty for each row, so the check below also shows that a refused password leaves
        // the output untouched.
        std::string stored;
        EXPECT_EQ(CheckEncryptionPassword(c.password, c.confirm, stored), c.check) << c.password;
        EXPECT_EQ(stored, c.stored) << c.password;
    }
    EXPECT_STREQ(PasswordCheckMessage(PasswordCheck::TooLong), "A password (up to twenty one characters) is required.");
    EXPECT_STREQ(PasswordCheckMessage(PasswordCheck::Mismatch), "Confirmed password and password do not match.");

    CAutoEncryptionSettings settings;
    // Kind 0 is the password kind and may be kept only once a password is there. The other three
    // kinds are kept with an empty one.
    struct Kind {
        int kind;
        const char* password;
        bool kept;
    } kinds[] = {{0, "", false}, {0, "SECRET", true}, {1, "", true}, {2, "", true}, {3, "", true}};
    for (const Kind& k : kinds) {
        settings.m_kind = k.kind;
        settings.m_password = k.password;
        EXPECT_EQ(MayKeepEncryption(settings), k.kept) << k.kind;
    }
}

TEST_F(DeliveryHeaderRulesTest, AddressesDialogListKeepsADefault)
{
    CDeliveryData* delivery = AddDelivery("Ann", "");
    delivery->SetAddressList({"b@example.org", "a@example.org", "c@example.org"}, 2);
    CDeliveryAddressList list(*delivery);
    EXPECT_EQ(list.GetDefault(), 2);
    EXPECT_EQ(list.GetLabel(2), "c@example.org (default)");
    // Add trims its text and answers the index of the new entry, or -1 for blank text, which adds
    // nothing.
    EXPECT_EQ(list.Add("   "), -1);
    EXPECT_EQ(list.Add(" d@example.org "), 3);
    // The indices refer to the list as it was before the call and need not be sorted. From b, a,
    // c, d the entries 2 and 1 go, which leaves b and d.
    list.Remove({2, 1});
    // The first entry of the delivery's order, not of the sorted rows, takes over.
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"b@example.org", "d@example.org"}));
    EXPECT_EQ(list.GetDefault(), 0);
    list.SetDefault(1);
    list.Edit(0, "e@example.org");
    EXPECT_EQ(Addresses(*delivery).size(), 3u) << "nothing reaches the delivery before OK";
    list.ApplyTo(*delivery);
    EXPECT_EQ(Addresses(*delivery), (std::vector<std::string>{"e@example.org", "d@example.org"}));
    EXPECT_EQ(delivery->GetDefaultAddress(), "d@example.org");

    // Without addresses the default is -1. The first address added becomes the default without
    // being asked for, and removing it leads back to -1.
    CDeliveryData* empty = AddDelivery("Nobody", "");
    CDeliveryAddressList none(*empty);
    EXPECT_EQ(none.GetDefault(), -1);
    EXPECT_EQ(none.Add("first@example.org"), 0);
    EXPECT_EQ(none.GetDefault(), 0);
    none.Remove({0});
    EXPECT_EQ(none.GetDefault(), -1);
}

TEST_F(DeliveryHeaderRulesTest, GroupRecipientsAddRemoveAndChange)
{
    CDeliveryData* ann = AddDelivery("Ann Lee", "ann@example.org");
    ann->m_firstName = "Ann";
    ann->m_lastName = "Lee";
    auto* group = new CGroupDeliveryData("Friends");
    ASSERT_GE(root->AppendChild(group), 0);

    // With an address alone, the matching delivery is found without regard to case and gives the
    // label.
    auto byAddress = CGroupRecipient::Make("", "ANN@example.org");
    ASSERT_NE(byAddress, nullptr);
    EXPECT_EQ(byAddress->delivery, ann);
    EXPECT_EQ(byAddress->image, 54);
    EXPECT_EQ(byAddress->GetLabel(), "Ann Lee");
    // With a name alone, the delivery of that name supplies its default address. A name that no
    // delivery bears has no address to fall back on, so Make answers null, as it does for two
    // empty texts.
    auto byName = CGroupRecipient::Make("Ann Lee", "");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->address, "ann@example.org");
    EXPECT_EQ(CGroupRecipient::Make("Nobody Known", ""), nullptr);
    EXPECT_EQ(CGroupRecipient::Make("", ""), nullptr);
    // An address that belongs to no delivery is still a valid recipient. Its label then shows name
    // and address together, as there is no delivery to name it.
    auto plain = CGroupRecipient::Make("Bob", "bob@example.org");
    EXPECT_EQ(plain->GetLabel(), "Bob <bob@example.org>");
    EXPECT_EQ(plain->image, 0);

    EXPECT_TRUE(AddGroupRecipient(*group, *byName));
    EXPECT_TRUE(AddGroupRecipient(*group, *plain));
    EXPECT_FALSE(AddGroupRecipient(*group, *plain)) << "an address already in the group";
    // The group stores its recipients as one text, the references joined by "; ". An edit that
    // changes the separator would break the reading back just below.
    EXPECT_EQ(group->m_recipients, BuildRecipientReference("Ann Lee", "", "ann@example.org", nullptr) + "; " +
                                       BuildRecipientReference("Bob", "", "bob@example.org", nullptr));
    // Reading the text back also finds the delivery again, so the link to ann survives although
    // the text holds no pointer.
    auto read = ReadGroupRecipients(*group);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->delivery, ann);
    EXPECT_EQ(read[1]->GetLabel(), "Bob <bob@example.org>");

    // Same address, new name: the replacement is accepted although the address is in the group
    // already, because it is the replaced entry's own.
    auto renamed = CGroupRecipient::Make("Robert", "bob@example.org");
    EXPECT_TRUE(ReplaceGroupRecipient(*group, *plain, *renamed));
    EXPECT_TRUE(RemoveGroupRecipient(*group, *renamed));
    EXPECT_EQ(group->m_recipients, BuildRecipientReference("Ann Lee", "", "ann@example.org", nullptr));
    // Removing a recipient that is no longer there answers false and leaves the text alone.
    EXPECT_FALSE(RemoveGroupRecipient(*group, *renamed));
    EXPECT_TRUE(RemoveGroupRecipient(*group, *byName));
    EXPECT_EQ(group->m_recipients, "");
}

TEST(FilterConditionNoteTest, SaysWhereAConditionStopsBeingRead)
{
    // An empty note means that nothing was left unread, which includes unfinished conditions such
    // as "x AND" and "(x y". Otherwise the note quotes the part that was read: in "x > many" the
    // comparison is dropped as a whole and the note ends at x, while in "x OR !y" the operator was
    // taken and is quoted too.
    struct Case {
        const char* condition;
        const char* note;
    } cases[] = {
        {"Returned mail OR MAILER-DAEMON", ""},
        {"invoice AND NOT (reminder > 2)", ""},
        {"\"big deal\" x", ""},
        {"x AND", ""},
        {"", ""},
        {"invoice NOT paid", "not understood after invoice"},
        {"a(b)", "not understood after a"},
        {"x > many", "not understood after x"},
        {"x > (y)", "not understood after x"},
        {"x AND ) y", "not understood after x AND"},
        {"(x y", ""},
        {"(x ) ) z", "not understood after (x )"},
        {"!x", "not understood from the start"},
        {"x OR !y", "not understood after x OR"},
        {"x \"\" y", "not understood after x"},
        {"x \"\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mailfilter::DescribeNotUnderstood(c.condition), c.note) << c.condition;
}

} // namespace
