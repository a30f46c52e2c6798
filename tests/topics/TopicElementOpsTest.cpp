// The topic's own forms of item operations: those carried on to the children, and the answers a
// topic gives for its whole subtree.
#include "TopicFixture.h"

#include "elements/BrowseHistory.h"
#include "elements/ElemOptions.h"
#include "support/ElementOptionsSetter.h"

namespace {

// Stands in for the delete dialog: it records the question and the caption of each default button,
// then answers Cancel, so a topic stays in the tree and can be asked about again.
class CDeletePromptHost : public CTestTopicHost
{
public:
    int ShowDeleteDialog(CDeleteDialogRequest& request) override
    {
        // Keeps the text up to and including the first '?', so further text does not matter.
        // Without a '?', npos + 1 wraps to 0 and an empty string is recorded.
        texts.push_back(request.text.substr(0, request.text.find('?') + 1));
        for (const CMessageButton& button : request.buttons)
            if (button.isDefault)
                defaults.push_back(button.caption);
        return Msg::IdCancel;
    }
    std::vector<std::string> texts;
    std::vector<std::string> defaults;
};

class TopicElementOpsTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallElementHosts(&prompts);
        // root is handed over after the base set-up, and TearDown clears the pointer before the
        // base takes its tree down.
        prompts.root = root;
    }
    void TearDown() override
    {
        prompts.root = nullptr;
        TopicTest::TearDown();
    }
    CDeletePromptHost prompts;
};

// Twelve signed bits hold -2048 to 2047, and a value outside wraps: 2048 is 0x800 and reads back
// as -2048, while -2049 keeps the low bits 0x7FF and reads back as 2047. The expanded and tiled
// bits must survive each write.
TEST_F(TopicElementOpsTest, TheViewOffsetKeepsTwelveSignedBitsBesideTheDisplayBits)
{
    CCollectionData topic;
    topic.SetExpanded(true);
    const struct {
        int x, y, wantX, wantY;
    } cases[] = {{-5, 300, -5, 300}, {2047, -2048, 2047, -2048}, {2048, -2049, -2048, 2047}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        topic.SetViewOffset(c.x, c.y);
        const POINT offset = topic.GetViewOffset();
        EXPECT_EQ(offset.x, c.wantX) << c.x;
        EXPECT_EQ(offset.y, c.wantY) << c.y;
        EXPECT_TRUE(topic.IsExpanded());
        EXPECT_TRUE(topic.GetDisplayState() & CCollectionData::DS_KEEP_TILED);
    }
}

TEST_F(TopicElementOpsTest, AnUntitledTopicIsTitledByItsKind)
{
    CCollectionData* topic = NewTopic("Plans");
    root->AppendChild(topic);
    EXPECT_EQ(topic->GetTitle(), "Plans");
    topic->SetCaption("");
    EXPECT_EQ(topic->GetTitle(), "Topic");
}

// The count covers all descendants but not the topic itself: inner, a and b make 3 for full. The
// third call passes its own wording, to which the prompt adds the '?', and gets Yes as the default
// although the same topic is still full.
TEST_F(TopicElementOpsTest, DeletingATopicNamesHowManyItemsGoWithIt)
{
    CCollectionData* empty = NewTopic("E");
    CCollectionData* full = NewTopic("F");
    root->AppendChild(empty);
    root->AppendChild(full);
    CCollectionData* inner = NewTopic("inner");
    full->AppendChild(inner);
    inner->AppendChild(NewTopic("a"));
    inner->AppendChild(NewTopic("b"));
    empty->DeleteItem(nullptr, true);
    full->DeleteItem(nullptr, true);
    full->DeleteItem("Delete this", false);
    EXPECT_EQ(prompts.texts, (std::vector<std::string>{"Delete empty Topic?", "Delete Topic of 3 items?", "Delete this?"}));
    EXPECT_EQ(prompts.defaults, (std::vector<std::string>{"&Yes", "&No", "&Yes"})) << "an empty topic goes by default";
}

// Removing T takes the visits to T and c, so of three entries the one for O is left, at index 0.
// The history is not part of the fixture, hence the clearing at both ends.
TEST_F(TopicElementOpsTest, ATopicLeavesTheBrowseHistoryWithEverythingBelowIt)
{
    ClearBrowseHistory();
    CCollectionData* topic = NewTopic("T");
    CCollectionData* other = NewTopic("O");
    root->AppendChild(topic);
    root->AppendChild(other);
    CCollectionData* child = NewTopic("c");
    topic->AppendChild(child);
    for (CElementData* visit : {static_cast<CElementData*>(topic), static_cast<CElementData*>(child),
                                static_cast<CElementData*>(other)})
        RecordVisit(visit, -1);
    ASSERT_EQ(GetBackCount(), 3);
    topic->RemoveFromBrowseHistory();
    ASSERT_EQ(GetBackCount(), 1);
    EXPECT_EQ(GetBackItem(0), other);
    ClearBrowseHistory();
}

// The marker is replaced in the topic's own caption and in its child's by a single call on the
// topic. The option is global, so the test clears it again at the end.
TEST_F(TopicElementOpsTest, StampsOfATemplateTopicFillTheChildrenToo)
{
    SetElementOption(&ElementOptions::stampDateMarker, std::string("%D"));
    CCollectionData* topic = NewTopic("Week %D");
    root->AppendChild(topic);
    topic->AppendChild(NewTopic("Day %D"));
    CStampValues values;
    values.date = "16.12.";
    topic->FillStampMarkers(values);
    EXPECT_EQ(topic->GetCaption(), "Week 16.12.");
    EXPECT_EQ(topic->GetChildAt(0)->GetCaption(), "Day 16.12.");
    SetElementOption(&ElementOptions::stampDateMarker, std::string());
}

} // namespace
