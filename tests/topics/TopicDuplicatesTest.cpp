// "Find duplicates" over small trees, the details note of a merge and the counts of items shown.

#include "TopicFixture.h"

#include "support/TestMessageHost.h"
#include "topics/TopicFilter.h"

namespace {

class CDuplicatesHost : public CTestTopicHost
{
public:
    void SetFilterModeFlag(bool on) override { filterMode = on; }
    void LeaveFilterMode(bool keepPosition) override { ::LeaveFilterMode(keepPosition); }
};

class TopicDuplicatesTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallElementHosts(&duplicatesHost);
        duplicatesHost.root = root;
        ForgetFilterPositions();
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        ForgetFilterPositions();
        duplicatesHost.root = nullptr;
        TopicTest::TearDown();
    }

    // A tree from its shape: children top down, separated by blanks; "T(...)" a topic with children,
    // any other word a file link of that caption.
    static void Fill(CCollectionData* topic, const std::string& shape, size_t& at)
    {
        while (at < shape.size() && shape[at] != ')') {
            if (shape[at] == ' ') {
                ++at;
                continue;
            }
            size_t end = shape.find_first_of(" ()", at);
            if (end == std::string::npos) end = shape.size();
            const std::string word = shape.substr(at, end - at);
            at = end;
            CElementData* child = nullptr;
            if (at < shape.size() && shape[at] == '(') {
                CCollectionData* sub = NewTopic(word);
                ++at;
                Fill(sub, shape, at);
                ++at; // ')'
                child = sub;
            } else {
                child = NewLink(word);
            }
            topic->InsertChild(0, child);
        }
    }
    // The captions of the filter-marked items, walking from the top line down.
    static std::string Marked(CCollectionData* topic)
    {
        std::string out;
        for (int i = topic->GetChildCount(0) - 1; i >= 0; --i) {
            CElementData* child = topic->GetChild(i, 0);
            if (child->IsFilterMarked()) out += (out.empty() ? "" : " ") + child->GetCaption();
            if (CCollectionData* sub = child->AsCollection()) {
                const std::string below = Marked(sub);
                if (!below.empty()) out += (out.empty() ? "" : " ") + below;
            }
        }
        return out;
    }

    CDuplicatesHost duplicatesHost;
    CTestMessageHost messages;
    std::vector<std::string> shown;
};

struct DuplicatesCase {
    const char* tree;   // the children of a topic under the root, top down
    const char* marked; // the filter-marked items afterwards, top down
};

class TopicFindDuplicates : public TopicDuplicatesTest, public ::testing::WithParamInterface<DuplicatesCase>
{
};

TEST_P(TopicFindDuplicates, MarksTheLaterOfEqualSiblingsAndThePathToThem)
{
    CCollectionData* topic = NewTopic("scope");
    root->AppendChild(topic);
    size_t at = 0;
    Fill(topic, GetParam().tree, at);
    topic->FindDuplicates();
    const std::string expected = GetParam().marked;
    EXPECT_EQ(Marked(root), expected);
    EXPECT_EQ(duplicatesHost.filterMode, !expected.empty());
    EXPECT_EQ(shown, expected.empty() ? std::vector<std::string>{"No duplicates were found."}
                                      : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Trees, TopicFindDuplicates,
    ::testing::Values(DuplicatesCase{"X Y X", "scope X"}, DuplicatesCase{"X Y Z", ""},
                      // every later copy is marked; the marked one is no comparison source again
                      DuplicatesCase{"X X X", "scope X X"},
                      // equal topics need equal children
                      DuplicatesCase{"T(a b) T(a b) T(a c)", "scope T"},
                      // a duplicate deep down marks the topics on its path
                      DuplicatesCase{"P(Q(k k)) m", "scope P Q k"}, DuplicatesCase{"x(x) x", ""}));

TEST_F(TopicDuplicatesTest, MarkedDuplicatesShowAsMatchesOfTheirOwn)
{
    CCollectionData* topic = NewTopic("scope");
    root->AppendChild(topic);
    size_t at = 0;
    Fill(topic, "P(k k) n", at);
    EXPECT_TRUE(topic->MarkDuplicates());
    CElementData* later = topic->GetChild(1, 0)->AsCollection()->GetChild(0, 0);
    CCollectionData* holder = topic->GetChild(1, 0)->AsCollection();
    EXPECT_TRUE(later->GetLayoutFlags() & LayoutFlag::LastFilterResult);
    EXPECT_FALSE(holder->GetLayoutFlags() & LayoutFlag::LastFilterResult);
    EXPECT_TRUE(holder->GetDisplayState() & CCollectionData::DS_EXPANDED_FILTER);
}

// A kind whose settings come along as a note when it is merged into another item.
class CDetailedTopic : public CCollectionData
{
public:
    CElementData* MakeDetailsNote() override
    {
        ++made;
        if (!wants) return nullptr;
        auto* note = new CFileLinkData;
        note->SetCaption(GetCaption() + " Data");
        return note;
    }
    bool WantsDetailsNote() override { return wants; }
    bool wants = true;
    int made = 0;
};

TEST_F(TopicDuplicatesTest, AnEmptySourceBringsItsDetailsNoteIntoTheReceiver)
{
    CCollectionData* topic = NewTopic("parent");
    root->AppendChild(topic);
    auto* source = new CDetailedTopic;
    source->SetCaption("B");
    topic->AppendChild(source);
    CCollectionData* receiver = NewTopic("A");
    topic->AppendChild(receiver);
    ASSERT_EQ(topic->MergeChildAt(1, 0), 1);
    ASSERT_EQ(topic->GetChildCount(0), 1);
    ASSERT_EQ(receiver->GetChildCount(0), 1);
    EXPECT_EQ(receiver->GetChild(0, 0)->GetCaption(), "B Data");
}

TEST_F(TopicDuplicatesTest, TheDetailsNoteComesAfterTheMovedChildrenOnlyWhenWanted)
{
    struct Case {
        bool wants;
        std::vector<std::string> receiverChildren; // index order
    };
    for (const Case& c : {Case{true, {"b1", "B Data"}}, Case{false, {"b1"}}}) {
        SCOPED_TRACE(c.wants);
        CCollectionData* topic = NewTopic("parent");
        root->AppendChild(topic);
        auto* source = new CDetailedTopic;
        source->SetCaption("B");
        source->wants = c.wants;
        source->AppendChild(NewLink("b1"));
        topic->AppendChild(source);
        CCollectionData* receiver = NewTopic("A");
        topic->AppendChild(receiver);
        ASSERT_EQ(topic->MergeChildAt(1, 0), 1);
        EXPECT_EQ(Captions(receiver), c.receiverChildren);
        EXPECT_EQ(receiver->GetCaption(), "A+B");
        root->RemoveChild(topic, true);
    }
}

TEST_F(TopicDuplicatesTest, CountsFollowTheShownAndMarkedItems)
{
    // root: A (a1, B (b1)), c
    CCollectionData* a = NewTopic("A");
    CCollectionData* b = NewTopic("B");
    CFileLinkData* a1 = NewLink("a1");
    CFileLinkData* b1 = NewLink("b1");
    CFileLinkData* c = NewLink("c");
    root->AppendChild(c);
    root->AppendChild(a);
    a->AppendChild(b);
    a->AppendChild(a1);
    b->AppendChild(b1);
    a->SetExpanded(true);

    EXPECT_EQ(root->VisitIfShown(1, false, false, 0, false), 6);
    // Collapsed topics count alone with expandedOnly: B is collapsed, A expanded.
    EXPECT_EQ(a->VisitIfShown(1, false, true, 0, false), 3);
    EXPECT_EQ(b->VisitIfShown(1, false, true, 0, false), 1);
    // Marked only: unmarked topics answer 0 with all they hold.
    root->SetFilterMark(true);
    a->SetFilterMark(true);
    a1->SetFilterMark(true);
    b1->SetFilterMark(true);
    EXPECT_EQ(root->VisitIfShown(1, true, false, 0, false), 3);
    // By kind: only file links, or everything but file links.
    EXPECT_EQ(root->VisitIfKind(false, false, true, ET_FILE_LINK, true), 3);
    EXPECT_EQ(root->VisitIfKind(false, false, true, ET_FILE_LINK, false), 3);
    EXPECT_EQ(root->GetSubtreeCount(), 6); // a count by kind is no subtree count
    EXPECT_EQ(root->VisitIfKind(false, false, false, 0, false), 6);
}

} // namespace
