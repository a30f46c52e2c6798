// Deliveries as recipients of e-mails: the header form of a Delivery's and a Group Delivery's
// recipients, and the recipients text of a field that holds topics.
#include <gtest/gtest.h>

#include <string>

#include "deliveries_news/SortingFixture.h"
#include "email/Recipients.h"

namespace {

// Differs from the sorting fixture in its clean-up alone: the recipients host is shared by the
// program and has to be emptied between tests.
class DeliveryRecipientsTest : public SortingTest
{
protected:
    void TearDown() override
    {
        // Taken out before the base fixture clears up, so that no lookup of deliveries stays
        // installed for the next test.
        RecipientsHost().deliveries.Uninstall();
        SortingTest::TearDown();
    }
};

TEST_F(DeliveryRecipientsTest, ADeliveryIsAddressedByItsNameAndDefaultAddress)
{
    CDeliveryData* ann = AddDelivery(root, "Ann Lee", "ann@example.org");
    EXPECT_EQ(GetRecipientAddresses(ann), "\"Ann Lee\" <ann@example.org>");
    CDeliveryData* nameless = AddDelivery(root, "", "x@example.org");
    // With both names empty the result is the bare address, without quotes or angle brackets.
    nameless->m_firstName.clear();
    nameless->m_lastName.clear();
    EXPECT_EQ(GetRecipientAddresses(nameless), "x@example.org");

    auto* team = new CGroupDeliveryData("Team");
    team->m_recipients = "ann@example.org; bob@example.org";
    ASSERT_GE(root->AppendChild(team), 0);
    // Plain addresses of a group get angle brackets and are parted by a comma, a line break and a
    // blank. The blank makes the next line a continuation of the same mail header.
    EXPECT_EQ(GetRecipientAddresses(team), "<ann@example.org>,\r\n <bob@example.org>");
}

TEST_F(DeliveryRecipientsTest, ATopicOfRecipientsNamesGroupsAndAddressesLastFirst)
{
    AddDelivery(root, "Ann Lee", "ann@example.org");
    auto* team = new CGroupDeliveryData("Team");
    team->SetCaption("Team");
    team->EnterMailRules();
    ASSERT_GE(root->AppendChild(team), 0);

    CCollectionData* to = NewTopic("To");
    ASSERT_GE(root->AppendChild(to), 0);
    // A sub-topic with children of its own stands for a group and is looked up by its caption; one
    // without children is read as an address.
    CCollectionData* group = NewTopic("Team");
    ASSERT_GE(group->AppendChild(NewTopic("member")), 0);
    CCollectionData* unknownGroup = NewTopic("Nobody");
    ASSERT_GE(unknownGroup->AppendChild(NewTopic("member")), 0);
    for (CCollectionData* sub : {NewTopic("ann@example.org"), group, unknownGroup, NewTopic("zed@example.org")})
        ASSERT_GE(to->AppendChild(sub), 0);

    const std::string expected = BuildRecipientReference("zed@example.org", "", "zed@example.org", nullptr) + "; " +
                                 BuildRecipientReference("Team", "", "", nullptr) + ";" +
                                 BuildRecipientReference("Ann Lee", "", "ann@example.org", nullptr);
    EXPECT_EQ(BuildTopicRecipients(to), expected);
    CCollectionData* empty = NewTopic("empty");
    ASSERT_GE(root->AppendChild(empty), 0);
    EXPECT_EQ(BuildTopicRecipients(empty), "");
}

} // namespace
