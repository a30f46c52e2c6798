/*
 * Exercises the listing of hot-spot topics in a tree and the sending of items to them. The tests
 * build a small tree under the fixture's root with the helpers, call ListHotSpotTopics or
 * SendItemsToHotSpots, then read back captions, returned counts and the warnings caught by the
 * message host. The last argument of the send call keeps the originals in place when true and lets
 * them leave when false. Children are compared in the order they were appended, so the order of
 * the set-up lines matters.
 */
#include "dialogs/SendToHotSpot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "support/TestMessageHost.h"
#include "topics/TopicFixture.h"

namespace {

// Compared word for word with the warning that is raised, so a change to the message text has to
// be made here too.
const std::string kIntoItself = "Korvane can't send an item into one of the descendant items.";

class SendToHotSpotTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
    }
    // The extra bits are ORed in, so the attributes NewTopic gave stay set. A test that doesn't
    // depend on age leaves created at 0. A failed insert is reported, but the topic is still
    // returned and the test goes on.
    CCollectionData* Topic(CCollectionData* parent, const std::string& caption, uint32_t extra = 0, DWORD created = 0)
    {
        CCollectionData* topic = NewTopic(caption);
        topic->SetAttributesRaw(topic->GetAttributes() | extra);
        topic->SetCreatedTimeRaw(CTime(created));
        EXPECT_EQ(parent->AppendChild(topic), INSERT_OK);
        return topic;
    }
    CCollectionData* HotSpot(CCollectionData* parent, const std::string& caption, DWORD created = 0)
    {
        return Topic(parent, caption, Attr::HotSpot, created);
    }
    CDocData* Note(CCollectionData* parent, const std::string& caption)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        EXPECT_EQ(parent->AppendChild(note), INSERT_OK);
        return note;
    }
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> out;
        // Notices of other kinds are skipped, so an empty result means no warning, not that
        // nothing was reported.
        for (const auto& [kind, text] : messages.notices)
            if (kind == NoticeKind::Warning)
                out.push_back(text);
        return out;
    }
    static std::vector<std::string> CaptionsOf(const std::vector<CCollectionData*>& topics)
    {
        std::vector<std::string> out;
        for (CCollectionData* topic : topics)
            out.push_back(topic->GetCaption());
        return out;
    }

    CTestMessageHost messages;
};

// The creation times don't follow the tree order, so a plain walk of the tree can't pass: deep
// 300, inner 250, middle 200, old 100. One hit lies under a plain topic and one under another hot
// spot, so the search must go down through both. The read-only topic would lead with 400 if it
// counted.
TEST_F(SendToHotSpotTest, OffersEveryWritableHotSpotTopicOfTheTreeNewestFirst)
{
    CCollectionData* plain = Topic(root, "plain");
    HotSpot(root, "old", 100);
    HotSpot(plain, "deep", 300);
    Topic(root, "locked", Attr::HotSpot | Attr::ReadOnly, 400);
    CCollectionData* middle = HotSpot(root, "middle", 200);
    HotSpot(middle, "inner", 250);
    // The attribute alone is not enough: a note carrying it must stay out of the list, which holds
    // topics.
    Note(root, "note")->SetAttributesRaw(Attr::HotSpot);
    EXPECT_EQ(CaptionsOf(ListHotSpotTopics(root)), (std::vector<std::string>{"deep", "inner", "middle", "old"}));
    EXPECT_TRUE(ListHotSpotTopics(nullptr).empty());
}

// Copies go into every chosen topic and its clones; with the box on the items stay.
TEST_F(SendToHotSpotTest, CopiesReachEachTopicAndItsClonesAndLeavingACopyKeepsTheItems)
{
    CCollectionData* first = HotSpot(root, "first");
    CCollectionData* second = HotSpot(root, "second");
    // The clone is in the tree but is not passed as a target; it has to be filled through first.
    CCollectionData* mirror = first->CreateClone()->AsCollection();
    ASSERT_EQ(root->AppendChild(mirror), INSERT_OK);
    CCollectionData* source = Topic(root, "source");
    std::vector<CElementData*> items = {Note(source, "a"), Note(source, "b")};

    const CHotSpotSendResult result = SendItemsToHotSpots(items, {first, second}, true);
    // Two items times two chosen topics. The two entries that appear in the clone are not counted.
    EXPECT_EQ(result.copies, 4);
    EXPECT_EQ(result.removed, 0);
    for (CCollectionData* topic : {first, second, mirror})
        EXPECT_EQ(Captions(topic), (std::vector<std::string>{"a", "b"})) << topic->GetCaption();
    EXPECT_EQ(Captions(source), (std::vector<std::string>{"a", "b"}));
    // The topic holds a different object from the one sent, which a check of captions alone
    // wouldn't show.
    EXPECT_NE(first->GetChild(0, 1), items[0]);
    EXPECT_TRUE(Warnings().empty());
}

// A topic inside the item refuses it with the warning; the item still goes to the other topic and,
// without the box, leaves its place.
TEST_F(SendToHotSpotTest, AnItemRefusedByATopicInsideItGoesToTheOthersAndLeaves)
{
    CCollectionData* outside = HotSpot(root, "outside");
    CCollectionData* project = Topic(root, "project");
    CCollectionData* inside = HotSpot(project, "inside");

    // The refusing topic is listed first, so the refusal must not end the work before the second
    // topic gets its copy.
    const CHotSpotSendResult result = SendItemsToHotSpots({project}, {inside, outside}, false);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(result.removed, 1);
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"outside"}));
    ASSERT_EQ(Captions(outside), (std::vector<std::string>{"project"}));
    // The item arrives with its children, so a topic named inside is found below the one in
    // outside.
    EXPECT_EQ(Captions(outside->GetChild(0, 1)->AsCollection()), (std::vector<std::string>{"inside"}));
    EXPECT_EQ(Warnings(), std::vector<std::string>{kIntoItself});
}

// What reached no topic stays, and so does an item holding a topic that was just filled.
TEST_F(SendToHotSpotTest, WithoutTheBoxOnlyItemsThatReachedATopicAndHoldNoNewCopiesLeave)
{
    CCollectionData* project = Topic(root, "project");
    CCollectionData* inside = HotSpot(project, "inside");
    // The only target lies inside the item, so nothing is copied and the item must stay although
    // the box is off.
    SendItemsToHotSpots({project}, {inside}, false);
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"project"})) << "refused everywhere, yet removed";
    EXPECT_TRUE(inside->IsEmpty());

    CCollectionData* outside = HotSpot(root, "outside");
    CDocData* note = Note(root, "note");
    // The project is refused by inside and copied to outside, the note goes to both: 1 + 2 = 3
    // copies. Only the note leaves. The project did reach a topic, but it holds inside, which has
    // just received the note, and removing it would take that copy along.
    const CHotSpotSendResult result = SendItemsToHotSpots({project, note}, {inside, outside}, false);
    EXPECT_EQ(result.copies, 3);
    EXPECT_EQ(result.removed, 1);
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"project", "outside"}));
    EXPECT_EQ(Captions(inside), (std::vector<std::string>{"note"}));
    EXPECT_EQ(Captions(outside), (std::vector<std::string>{"project", "note"}));
}

} // namespace
