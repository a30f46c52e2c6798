// An empty topic changed into a delivery takes the addresses found in the selected items (or the
// current item) and everything below them; a cancelled collection leaves the topic.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/GroupAddresses.h"
#include "commands/TestCommandSelector.h"
#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "document/DocTextHost.h"
#include "foundation/FoundationHost.h"
#include "support/ScopedHost.h"
#include "topics/Undo.h"

namespace {

// Runs the walk at once as the default does, keeping the caption, or answers a cancel.
class CRecordedProgress : public IProgressDialogHost
{
public:
    int RunProgressDialog(UPDialogFunc function, void* userData, const std::string& caption, bool cancellable) override
    {
        captions.push_back(caption);
        this->cancellable = cancellable;
        if (cancel)
            return 2;
        return IProgressDialogHost::RunProgressDialog(function, userData, caption, cancellable);
    }

    std::vector<std::string> captions;
    bool cancellable = false;
    bool cancel = false;
};

class TopicIntoDeliveryTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        InstallDeliveriesNews();
    }
    void TearDown() override
    {
        CElementData::CurrentElement = nullptr;
        ClearUndoList();
        ClearRedoList();
        DeliveriesTest::TearDown();
    }
    CCollectionData* AddTopic(CCollectionData* parent, const std::string& caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        EXPECT_GE(parent->AppendChild(topic), 0);
        return topic;
    }
    // What stands in the topic's place after the change, as a delivery.
    CDeliveryData* ChangeIntoDelivery(CCollectionData* topic, int expected = 1)
    {
        const int index = root->IndexOf(topic, 1);
        EXPECT_TRUE(topic->CanChangeInto(ET_DELIVERY));
        EXPECT_EQ(topic->ChangeInto(ET_DELIVERY, 0), expected);
        CElementData* now = root->GetChild(index, 1);
        return now ? now->AsDelivery() : nullptr;
    }
    static std::vector<std::string> Addresses(CDeliveryData* delivery)
    {
        const std::vector<std::string>* list = delivery->GetAddresses();
        return list ? *list : std::vector<std::string>{};
    }

    CDocumentTextHost documentText;
    CScopedHost<IDocumentTextHost> addressRules{FoundationHost().documentText, &documentText};
    CRecordedProgress progress;
    CScopedHost<IProgressDialogHost> progressHost{FoundationHost().progressDialog, &progress};
    CInstalledTestSelector selection;
};

} // namespace

TEST_F(TopicIntoDeliveryTest, TheSelectedItemsAndWhatLiesBelowThemGiveTheAddresses)
{
    CCollectionData* friends = AddTopic(root, "Friends");
    CCollectionData* club = AddTopic(root, "Club <zoe@example.org>");
    AddTopic(club, "Meet amy@example.org");
    AddTopic(AddTopic(club, "Board"), "bob@example.org and AMY@example.org");
    auto* carl = new CDeliveryData("Carl", "carl@example.org", false);
    carl->SetCaption("Carl");
    ASSERT_GE(root->AppendChild(carl), 0);
    CElementData* note = CreateElementOfType(ET_NOTE);
    note->SetCaption("Minutes");
    note->AsDocument()->SetText("Ask eve@example.org first.", false);
    ASSERT_GE(root->AppendChild(note), 0);
    AddTopic(root, "dan@example.org"); // not selected
    selection.selector.selected = {club, carl, note};
    const uint32_t stamp = friends->GetStamp();

    CDeliveryData* delivery = ChangeIntoDelivery(friends);
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->GetCaption(), "Friends");
    EXPECT_EQ(delivery->GetStamp(), stamp);
    EXPECT_EQ(progress.captions, std::vector<std::string>{"Korvane"});
    EXPECT_TRUE(progress.cancellable);
    // The caption is no address: the first address found is the delivery's own.
    EXPECT_EQ(delivery->GetDefaultAddress(), "AMY@example.org");
    EXPECT_EQ(Addresses(delivery), (std::vector<std::string>{"AMY@example.org", "bob@example.org", "carl@example.org",
                                                             "eve@example.org", "zoe@example.org"}));

    ASSERT_TRUE(DoUndo());
    EXPECT_GE(root->IndexOf(friends, 1), 0) << "undo brings the topic back";
    EXPECT_EQ(root->IndexOf(delivery, 1), -1);
}

TEST_F(TopicIntoDeliveryTest, AnAddressCaptionStaysTheOwnAddressBesideTheCurrentItemsOnes)
{
    CCollectionData* topic = AddTopic(root, "bob@example.org");
    CCollectionData* current = AddTopic(root, "Team: ann@example.org, BOB@example.org");
    CElementData::CurrentElement = current;

    CDeliveryData* delivery = ChangeIntoDelivery(topic);
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->GetDefaultAddress(), "bob@example.org");
    EXPECT_EQ(Addresses(delivery), (std::vector<std::string>{"bob@example.org", "ann@example.org"}))
        << "an address the delivery has is not taken twice";
}

TEST_F(TopicIntoDeliveryTest, NoAddressFoundMakesADeliveryWithoutOne)
{
    CCollectionData* topic = AddTopic(root, "Nobody");
    CDeliveryData* delivery = ChangeIntoDelivery(topic);
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->GetCaption(), "Nobody");
    EXPECT_TRUE(Addresses(delivery).empty());
}

TEST_F(TopicIntoDeliveryTest, ACancelledCollectionLeavesTheTopic)
{
    CCollectionData* topic = AddTopic(root, "Friends");
    CElementData::CurrentElement = AddTopic(root, "ann@example.org");
    progress.cancel = true;
    const int records = GetUndoRecordCount();

    EXPECT_EQ(ChangeIntoDelivery(topic, 0), nullptr);
    EXPECT_GE(root->IndexOf(topic, 1), 0);
    EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC);
    EXPECT_EQ(GetUndoRecordCount(), records);
}

TEST(GroupDeliveryAddressWalk, ACancelStopsTheWalkWithinTheItem)
{
    CCollectionData top;
    top.SetCaption("a@example.org");
    for (const char* caption : {"b@example.org", "c@example.org"}) {
        auto* child = new CCollectionData;
        child->SetCaption(caption);
        ASSERT_GE(top.AppendChild(child), 0);
    }
    CDocumentTextHost documentText;
    CScopedHost<IDocumentTextHost> rules{FoundationHost().documentText, &documentText};
    auto shared = std::make_shared<CUPDialogRecord::Shared>();
    const CUPDialogRecord record(shared, nullptr);
    std::set<std::string> found;
    int visited = 0;
    EXPECT_FALSE(CollectAddressesInSubtree(&top, found, record, visited, 3));
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(found, (std::set<std::string>{"a@example.org", "b@example.org", "c@example.org"}));

    shared->terminationRequested = true;
    found.clear();
    visited = 0;
    EXPECT_TRUE(CollectAddressesInSubtree(&top, found, record, visited, 3));
    EXPECT_EQ(visited, 1) << "no child is visited once cancelled";
}
