#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deliveries_news/SortingFixture.h"

namespace {

using DeliveryLookupTest = SortingTest;

// The lookup by address follows every change of the Deliveries' addresses and of the rule list.
TEST_F(DeliveryLookupTest, TheLookupFollowsChangedAddressesAndRules)
{
    CDeliveryData* ann = AddDelivery(root, "Ann", "ann@example.org", 5);
    EXPECT_EQ(FindDeliveryByAddress("ANN@Example.org", false), ann);
    EXPECT_EQ(FindDeliveryByAddress("bob@example.org", false), nullptr);

    ann->SetDefaultAddress("ann@new.example");
    EXPECT_EQ(FindDeliveryByAddress("ann@example.org", false), nullptr);
    EXPECT_EQ(FindDeliveryByAddress("ann@new.example", false), ann);
    ann->SetOtherAddresses({"a.lee@work.example"});
    EXPECT_EQ(FindDeliveryByAddress("a.lee@work.example", false), ann);

    // A Delivery of higher priority with the same default address wins; of equal priority the
    // one first in the list; the default address before another one.
    CDeliveryData* boss = AddDelivery(root, "Boss", "ann@new.example", 8);
    EXPECT_EQ(FindDeliveryByAddress("ann@new.example", false), boss);
    CDeliveryData* other = AddDelivery(root, "Other", "other@example.org", 9);
    other->SetOtherAddresses({"a.lee@work.example"});
    CDeliveryData* work = AddDelivery(root, "Work", "a.lee@work.example", 1);
    EXPECT_EQ(FindDeliveryByAddress("a.lee@work.example", false), work);

    root->RemoveChild(boss, false);
    delete boss;
    EXPECT_EQ(FindDeliveryByAddress("ann@new.example", false), ann);
    root->RemoveChild(work, false);
    delete work;
    EXPECT_EQ(FindDeliveryByAddress("a.lee@work.example", false), other);
}

} // namespace
