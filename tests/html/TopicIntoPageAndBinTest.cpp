// A topic changed into a web page or a Recycle Bin: the new item's place, stamp and content, undo
// and redo of the change, the refusals, and what a written and read tree keeps of it.

#include "topics/TopicFixture.h"

#include "attachments/RecycleBin.h"
#include "html/HtmlData.h"
#include "support/TestMessageHost.h"

namespace {

// A topic that takes no Recycle Bin: the conversion's insertion fails.
class CBinRefusingTopic : public CCollectionData
{
public:
    // Refuses before the base class is reached, so nothing is inserted. Other kinds, and a null
    // element, go to the base class with their arguments unchanged.
    int InsertChild(int index, CElementData* element, bool makeCurrent = false, uint8_t notifyMap = 1,
                    uint8_t markChanged = 1, int* outIndex = nullptr) override
    {
        if (element && element->GetTypeCode() == ET_RECYCLE_BIN)
            return INSERT_REFUSED;
        return CCollectionData::InsertChild(index, element, makeCurrent, notifyMap, markChanged, outIndex);
    }
};

class TopicIntoPageAndBinTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallRecycleBinConcern();
        RegisterRecycleBins();
        RegisterWebPages();
        // Stands in for a message box: text and style are recorded for the checks, and the answer
        // is OK without waiting for a user.
        messages.showMessage = [this](const std::string& text, unsigned style) {
            shown.push_back({text, style});
            return Msg::IdOk;
        };
        // The topic gets a neighbour on either side, so index 1 shows that a new item took its
        // exact place, and a count of three that it replaced the topic instead of joining it.
        root->AppendChild(NewTopic("below"));
        topic = NewTopic("https://example.org/start");
        root->AppendChild(topic);
        root->AppendChild(NewTopic("above"));
        // Kept as a number, because the topic is out of the tree once it has been changed and the
        // new item has to carry the same stamp.
        stamp = topic->GetStamp();
    }
    void TearDown() override
    {
        // This pointer is static and may still point into the tree, so it is cleared before the
        // base class tears the test down.
        CElementData::CurrentElement = nullptr;
        ReleaseRecycleBin();
        TopicTest::TearDown();
    }
    // Children of mixed kinds: a link, a topic with a child of its own, a plain topic.
    void AddMixedChildren()
    {
        topic->AppendChild(NewTopic("plain"));
        CCollectionData* nested = NewTopic("nested");
        nested->AppendChild(NewTopic("grandchild"));
        topic->AppendChild(nested);
        topic->AppendChild(NewLink("link", "/tmp/linked.txt"));
    }
    // Each child's caption and kind, with the children of topics in brackets.
    static std::string Shape(CCollectionData* parent)
    {
        std::string out;
        // A topic with one child reads "nested:2[grandchild:2]": caption, type code, then the
        // children in brackets. A collection without children gets no brackets, and an empty
        // parent gives an empty string.
        for (int i = 0; i < parent->GetChildCount(1); ++i) {
            CElementData* child = parent->GetChild(i, 1);
            out += (out.empty() ? "" : " ") + child->GetCaption() + ":" + std::to_string(child->GetTypeCode());
            if (CCollectionData* sub = child->AsCollection(); sub && sub->GetChildCount(1) > 0)
                out += "[" + Shape(sub) + "]";
        }
        return out;
    }

    CTestMessageHost messages;
    std::vector<std::pair<std::string, unsigned>> shown;
    CCollectionData* topic = nullptr;
    uint32_t stamp = 0;
};

} // namespace

TEST_F(TopicIntoPageAndBinTest, AnEmptyTopicBecomesAWebPageOfItsCaptionAndUndoesBack)
{
    // Another item is made current first, so that the later check can tell whether the new page
    // took its place.
    CElementData::CurrentElement = root->GetChild(0, 1);
    ASSERT_TRUE(topic->CanChangeInto(ET_WEB_PAGE));
    ASSERT_EQ(topic->ChangeInto(ET_WEB_PAGE, 0), 1);
    CElementData* made = root->GetChild(1, 1);
    ASSERT_NE(made, nullptr);
    CHtmlData* page = made->AsHtml();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStamp(), stamp);
    EXPECT_EQ(page->GetCaption(), "https://example.org/start");
    EXPECT_EQ(page->GetURL(), "https://example.org/start");
    EXPECT_EQ(root->GetChildCount(1), 3);
    EXPECT_EQ(CElementData::CurrentElement, root->GetChild(0, 1)); // not made current
    EXPECT_EQ(GetUndoStepName(), "Change into Web Page");

    // The address stays when the caption changes afterwards.
    page->SetCaption("Start page");
    EXPECT_EQ(page->GetURL(), "https://example.org/start");

    ASSERT_TRUE(DoUndo());
    // The pointer itself is compared, so the original object has to come back, not an equal copy.
    // It must therefore stay alive while the change can be undone.
    EXPECT_EQ(root->GetChild(1, 1), topic);
    EXPECT_EQ(topic->GetCaption(), "https://example.org/start");
    EXPECT_EQ(topic->GetStamp(), stamp);
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"below", "https://example.org/start", "above"}));

    ASSERT_TRUE(DoRedo());
    // The page is looked up again instead of using the earlier pointer: redo has to give the same
    // kind, stamp and place, not the same object.
    ASSERT_NE(root->GetChild(1, 1)->AsHtml(), nullptr);
    EXPECT_EQ(root->GetChild(1, 1)->GetStamp(), stamp);
    EXPECT_EQ(root->GetChildCount(1), 3);
}

TEST_F(TopicIntoPageAndBinTest, OnlyAnEmptyPlainTopicBecomesAWebPage)
{
    topic->AppendChild(NewTopic("child"));
    EXPECT_FALSE(topic->CanChangeInto(ET_WEB_PAGE));
    const int records = GetUndoRecordCount();
    // The result is 1 here as for a change that was made, so the unchanged tree, undo count and
    // message list have to show the refusal.
    EXPECT_EQ(topic->ChangeInto(ET_WEB_PAGE, 0), 1); // refused quietly
    EXPECT_EQ(root->GetChild(1, 1), topic);
    EXPECT_EQ(GetUndoRecordCount(), records);
    EXPECT_TRUE(shown.empty());
}

TEST_F(TopicIntoPageAndBinTest, ABinBecomesNeitherAPageNorABin)
{
    auto* bin = new CRecycleBin;
    bin->SetCaption("Bin");
    ASSERT_GE(root->AppendChild(bin), 0);
    // The place is asked for, as the append above is only checked for a result that is not
    // negative.
    const int index = root->IndexOf(bin, 1);
    for (const int target : {int(ET_WEB_PAGE), int(ET_RECYCLE_BIN)}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(bin->CanChangeInto(target));
        EXPECT_EQ(bin->ChangeInto(target, 0), 1);
        EXPECT_EQ(root->GetChild(index, 1), bin);
    }
}

TEST_F(TopicIntoPageAndBinTest, ATopicBecomesARecycleBinWithCopiesOfItsChildren)
{
    struct Case {
        const char* name;
        bool mixedChildren;
        const char* shape;
    } cases[] = {
        {"empty topic", false, ""},
        {"children of mixed kinds", true, "plain:2 nested:2[grandchild:2] link:24"},
    };
    // The cases share one topic. The first leaves it empty and in place, and the second adds the
    // children to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mixedChildren)
            AddMixedChildren();
        const std::string before = Shape(topic);
        ASSERT_EQ(before, c.shape);
        ASSERT_TRUE(topic->CanChangeInto(ET_RECYCLE_BIN));
        ASSERT_EQ(topic->ChangeInto(ET_RECYCLE_BIN, 0), 1);

        CElementData* made = root->GetChild(1, 1);
        ASSERT_NE(made, nullptr);
        CRecycleBin* bin = made->AsRecycleBin();
        ASSERT_NE(bin, nullptr);
        EXPECT_EQ(bin->GetStamp(), stamp);
        EXPECT_EQ(bin->GetCaption(), "https://example.org/start");
        EXPECT_EQ(Shape(bin), before);
        EXPECT_EQ(CElementData::CurrentElement, bin);
        // The list of bins has to know the new one by the stamp taken over from the topic.
        EXPECT_EQ(FindRecycleBinByStamp(stamp), bin);
        // The copies were not deleted into the bin: none carries a time of deletion.
        for (int i = 0; i < bin->GetChildCount(1); ++i)
            EXPECT_EQ(bin->GetChild(i, 1)->GetMovedToBinTime().GetTime(), 0u) << i;
        EXPECT_EQ(GetUndoStepName(), "Change into Recycle Bin");

        // Undo puts the very topic back with its own children.
        ASSERT_TRUE(DoUndo());
        EXPECT_EQ(root->GetChild(1, 1), topic);
        EXPECT_EQ(topic->GetStamp(), stamp);
        EXPECT_EQ(Shape(topic), before);
        EXPECT_EQ(root->GetChildCount(1), 3);

        ASSERT_TRUE(DoRedo());
        ASSERT_NE(root->GetChild(1, 1)->AsRecycleBin(), nullptr);
        EXPECT_EQ(Shape(root->GetChild(1, 1)->AsCollection()), before);
        // The second undo brings the topic back for the next case. It is an ASSERT because a
        // further round on a wrong tree would only add misleading failures.
        ASSERT_TRUE(DoUndo());
        ASSERT_EQ(root->GetChild(1, 1), topic);
    }
}

TEST_F(TopicIntoPageAndBinTest, ARefusedBinLeavesTreeAndUndoListAsTheyWere)
{
    auto* parent = new CBinRefusingTopic;
    parent->SetCaption("parent");
    root->AppendChild(parent);
    CCollectionData* child = NewTopic("inside");
    child->AppendChild(NewTopic("kept"));
    parent->AppendChild(child);
    const uint32_t childStamp = child->GetStamp();
    const int records = GetUndoRecordCount();
    // The count is compared with its value before the attempt, so bins that already exist do not
    // matter.
    const size_t bins = GetRecycleBins().size();

    // Called directly on the topic; 0 is the result when the parent does not take the new bin.
    EXPECT_EQ(child->ChangeIntoRecycleBin(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Could not create a Recycle Bin.");
    // Only the icon part of the style is compared, so other bits, such as those for buttons, may
    // be set as well.
    EXPECT_EQ(shown[0].second & Msg::IconStop, Msg::IconStop);
    EXPECT_EQ(parent->GetChild(0, 1), child);
    EXPECT_EQ(child->GetStamp(), childStamp);
    EXPECT_EQ(Captions(child), std::vector<std::string>{"kept"});
    EXPECT_EQ(GetUndoRecordCount(), records);
    EXPECT_EQ(GetRecycleBins().size(), bins); // the bin made went again
}

TEST_F(TopicIntoPageAndBinTest, ConvertedItemsAreKeptWhenTheTreeIsWrittenAndRead)
{
    CCollectionData* binTopic = NewTopic("Old things");
    // Goes behind the three topics of the fixture, so it is child 3 here and in the tree read
    // back.
    root->AppendChild(binTopic);
    binTopic->AppendChild(NewTopic("first"));
    binTopic->AppendChild(NewLink("second", "/tmp/second.txt"));
    ASSERT_EQ(topic->ChangeInto(ET_WEB_PAGE, 0), 1);
    ASSERT_EQ(binTopic->ChangeInto(ET_RECYCLE_BIN, 0), 1);
    // Nothing can bring the two replaced topics back after this, so neither pointer is used again;
    // the checks below work on the tree that was read.
    ClearUndoList();

    // Read returns a plain pointer that the caller owns; the unique_ptr deletes the whole copied
    // tree at the end.
    std::unique_ptr<CElementData> copy(Read(Write(root, 93), 93));
    ASSERT_NE(copy, nullptr);
    CCollectionData* tree = copy->AsCollection();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->GetChildCount(1), 4);
    CHtmlData* page = tree->GetChild(1, 1)->AsHtml();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetURL(), "https://example.org/start");
    EXPECT_EQ(page->GetInitialURL(), "https://example.org/start");
    CRecycleBin* bin = tree->GetChild(3, 1)->AsRecycleBin();
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->GetCaption(), "Old things");
    EXPECT_EQ(Shape(bin), "first:2 second:24");
}
