// Joining children, comparing topics, taking over children and splitting a topic by its caption.

#include "topics/TopicFixture.h"

#include "database/DatabaseData.h"
#include "email/EMailData.h"
#include "topics/ElementKinds.h"
#include "topics/TopicStandIns.h"

namespace {

// Builds small topic trees below the fixture's root and checks what joining, comparing, emptying
// and splitting topics do to captions, child order, subtree counts and undo. The child with the
// highest index shows at the top, so the helpers insert at index 0 to build from the top down and
// walk from the last index back to read. Tests pick children by their place from the top and look
// them up again after an undo instead of keeping the old pointers. Two parameterised fixtures
// reuse these helpers for their tables of join and split cases.
class TopicMergeTest : public TopicTest
{
protected:
    // A topic under the root whose children show from the top in the order given; each child
    // topic holds the links named after its caption and a colon ("A:x,y" makes A with x and y).
    CCollectionData* TopicShowing(const std::vector<std::string>& topDown)
    {
        CCollectionData* topic = NewTopic("parent");
        root->AppendChild(topic);
        for (const std::string& spec : topDown) {
            const size_t colon = spec.find(':');
            CCollectionData* child = NewTopic(spec.substr(0, colon));
            if (colon != std::string::npos) {
                // For "A:x,y" start is 2 and the comma is at 3, which gives "x"; start then
                // becomes 4, no comma is left, so end is the size 5 and "y" follows; start 6 ends
                // the loop. Since start may equal the size, "A:" still makes one link with an
                // empty caption.
                for (size_t start = colon + 1; start <= spec.size();) {
                    size_t end = spec.find(',', start);
                    if (end == std::string::npos) end = spec.size();
                    child->InsertChild(0, NewLink(spec.substr(start, end - start)));
                    start = end + 1;
                }
            }
            topic->InsertChild(0, child);
        }
        return topic;
    }
    static std::vector<std::string> TopDown(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = topic->GetChildCount(0) - 1; i >= 0; --i) out.push_back(topic->GetChild(i, 0)->GetCaption());
        return out;
    }
    static CCollectionData* Top(CCollectionData* topic, int fromTop = 0)
    {
        // With three children, fromTop 1 gives index 3 - 1 - 1 = 1. Nothing checks the range, so
        // fromTop must be smaller than the number of children.
        return topic->GetChild(topic->GetChildCount(0) - 1 - fromTop, 0)->AsCollection();
    }
};

struct JoinCaptionCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    std::vector<std::string> children; // top down: receiver, source
    std::string caption;
    std::vector<std::string> merged;   // the receiver's children, top down
};

// Derives from the ordinary fixture as well as the parameter interface, so that TEST_P can use
// both the tree helpers and GetParam.
class TopicJoinCaption : public TopicMergeTest, public ::testing::WithParamInterface<JoinCaptionCase>
{
};

TEST_P(TopicJoinCaption, JoinKeepsEveryChildInOrderAndNamesTheReceiver)
{
    const JoinCaptionCase& c = GetParam();
    CCollectionData* topic = TopicShowing(c.children);
    CCollectionData* receiver = Top(topic);
    // The -1 picks the partner one index lower, which is the child shown just below the receiver.
    // The test stops here if the join fails, since the lines after it read the joined tree.
    ASSERT_EQ(topic->MergeChildAt(topic->IndexOf(receiver, 2), -1), 1);
    ASSERT_EQ(topic->GetChildCount(0), 1);
    EXPECT_EQ(receiver->GetCaption(), c.caption);
    EXPECT_EQ(TopDown(receiver), c.merged);
    // The 2 stands for the topic and the receiver, because a subtree count includes the element
    // itself; each merged link adds one. For "BothHaveChildren" that is 2 + 4 = 6.
    EXPECT_EQ(topic->GetSubtreeCount(), 2 + int(c.merged.size()));
}

// The captions are run together as "AB" when neither topic has children, while a plus sign
// separates them in the cases where the source has some. The receiver's own children stay above
// those it takes over.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopicJoinCaption,
    ::testing::Values(JoinCaptionCase{"BothEmpty", {"A", "B"}, "AB", {}},
                      JoinCaptionCase{"SourceHasChildren", {"A", "B:x,y"}, "A+B", {"x", "y"}},
                      JoinCaptionCase{"BothHaveChildren", {"A:p,q", "B:x,y"}, "A+B", {"p", "q", "x", "y"}}),
    [](const ::testing::TestParamInfo<JoinCaptionCase>& info) { return std::string(info.param.name); });

TEST_F(TopicMergeTest, JoinWithNothingBelowAnswersZeroAndChangesNothing)
{
    CCollectionData* topic = TopicShowing({"A", "B"});
    const int undoSteps = GetUndoStepCount();
    // Index 0 with -1 points below the last place, so there is no partner; the call must answer 0
    // without opening an undo step.
    EXPECT_EQ(topic->MergeChildAt(0, -1), 0); // B is the bottom child
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(GetUndoStepCount(), undoSteps);
}

TEST_F(TopicMergeTest, JoinIsOneUndoStepThatGivesBothChildrenBack)
{
    CCollectionData* topic = TopicShowing({"A:p", "B:x,y", "C"});
    const int steps = GetUndoStepCount();
    ASSERT_EQ(topic->MergeChildAt(topic->IndexOf(Top(topic), 2), -1), 1);
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    EXPECT_EQ(GetUndoStepName(), "Join");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"A", "B", "C"}));
    // Checks the children of both topics too, since an undo that only brought the captions back
    // would leave p, x and y under the receiver.
    EXPECT_EQ(TopDown(Top(topic, 0)), (std::vector<std::string>{"p"}));
    EXPECT_EQ(TopDown(Top(topic, 1)), (std::vector<std::string>{"x", "y"}));
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"A+B", "C"}));
    EXPECT_EQ(TopDown(Top(topic)), (std::vector<std::string>{"p", "x", "y"}));
}

TEST_F(TopicMergeTest, AJoinTheCommandRecordedContinuesItsStep)
{
    CCollectionData* topic = TopicShowing({"A", "B:x"});
    CCollectionData* a = Top(topic, 0);
    CCollectionData* b = Top(topic, 1);
    const int steps = GetUndoStepCount();
    // Plays the part of a command that has already recorded both topics. The join that follows
    // must add its changes to this step, so the count grows by one in total and a single undo
    // takes everything back.
    BeginUndoStep();
    RecordUndoSnapshot(a, 32);
    RecordUndoSnapshot(b, 32);
    EndUndoStep();
    ASSERT_EQ(topic->MergeChild(a, b), 1);
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(GetUndoStepCount(), steps);
}

TEST_F(TopicMergeTest, TheReceiverTakesTheWiderWidthAndEveryFolderOnce)
{
    CCollectionData* topic = TopicShowing({"A", "B"});
    CCollectionData* a = Top(topic, 0);
    CCollectionData* b = Top(topic, 1);
    // The receiver is 10 wide and the source 30, so the width has to come from the source while
    // the left and top edges stay at the receiver's 2 and 3.
    a->SetRectRaw(RECT{2, 3, 12, 9});
    b->SetRectRaw(RECT{0, 0, 30, 4});
    a->AddToFolder("Work");
    a->AddToFolder("Home");
    b->AddToFolder("Home");
    b->AddToFolder("Travel");
    // Read before the join, because b is no longer a child of the topic to be measured afterwards.
    const LONG wider = b->GetDisplayRect().right - b->GetDisplayRect().left;
    ASSERT_EQ(topic->MergeChild(a, b), 1);
    const RECT after = a->GetDisplayRect();
    EXPECT_EQ(after.right - after.left, wider);
    EXPECT_EQ(a->GetRect().left, 2);
    EXPECT_EQ(a->GetRect().top, 3);
    // "Home" is in both lists and appears once, at the receiver's place for it. A hex escape takes
    // in every hex digit that follows, so these literals work because H and T are not hex digits;
    // a name starting with A to F would need the literal split after \x01.
    EXPECT_EQ(a->GetFolders(), std::string("Work\x01Home\x01Travel"));
}

TEST_F(TopicMergeTest, ClonesOfTheSourceBecomeClonesOfTheReceiverInPlaceAndComeBackOnUndo)
{
    CCollectionData* topic = TopicShowing({"A", "B:x"});
    CCollectionData* elsewhere = NewTopic("elsewhere");
    root->AppendChild(elsewhere);
    CCollectionData* b = Top(topic, 1);
    elsewhere->AppendChild(NewTopic("above"));
    // The clone stands between two plain topics, so that a replacement put at either end instead
    // of in the clone's own place would show.
    elsewhere->InsertChild(0, b->CreateClone());
    elsewhere->InsertChild(0, NewTopic("below"));
    ASSERT_EQ(TopDown(elsewhere), (std::vector<std::string>{"above", "B", "below"}));
    CCollectionData* a = Top(topic, 0);
    ASSERT_EQ(topic->MergeChild(a, b), 1);
    ASSERT_EQ(elsewhere->GetChildCount(0), 3);
    EXPECT_NE(Top(elsewhere, 1)->GetCaption(), "B");
    EXPECT_TRUE(Top(elsewhere, 1)->IsSameCloneGroup(a));
    EXPECT_EQ(TopDown(elsewhere).front(), "above");
    EXPECT_EQ(TopDown(elsewhere).back(), "below");

    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(TopDown(elsewhere), (std::vector<std::string>{"above", "B", "below"}));
    // The link x was only ever added to the original B, so finding it here shows that the clone
    // has B's content again after the undo.
    EXPECT_EQ(TopDown(Top(elsewhere, 1)), (std::vector<std::string>{"x"}));
}

TEST_F(TopicMergeTest, JoinTestsRefuseWhatCannotBeMerged)
{
    CCollectionData* topic = TopicShowing({"A", "B", "C"});
    CCollectionData* a = Top(topic, 0);
    // A null partner is accepted, so callers that pass one get no refusal on that account.
    EXPECT_TRUE(a->CanJoinWith(nullptr));
    EXPECT_TRUE(a->CanJoinWith(Top(topic, 1)));
    CFileLinkData link;
    EXPECT_FALSE(a->CanJoinWith(&link));
    CFormData form;
    CDatabaseData database;
    CTestFolderLink folderLink;
    EXPECT_FALSE(a->CanJoinWith(&form));
    EXPECT_FALSE(a->CanJoinWith(&database));
    EXPECT_FALSE(a->CanJoinWith(&folderLink));
    CCollectionData* c = Top(topic, 2);
    CElementData* clone = c->CreateClone();
    // The clone is put into the tree before asking, so the refusal comes from its being a clone of
    // c and not from its lacking a parent.
    root->AppendChild(clone);
    EXPECT_FALSE(c->CanJoinWith(clone));
    // This topic is in no tree. It refuses a, although a itself accepted a partner above.
    CCollectionData loose;
    EXPECT_FALSE(loose.CanJoinWith(a));
}

TEST_F(TopicMergeTest, EqualityLooksAtSettingsAndEveryChild)
{
    CCollectionData* topic = TopicShowing({"A:x,y", "A:x,y"});
    CCollectionData* first = Top(topic, 0);
    CCollectionData* second = Top(topic, 1);
    EXPECT_TRUE(first->IsSameAs(second));
    // The overstuff flag does not count as a difference, so the two topics still compare as equal.
    second->SetTopicFlagsRaw(second->GetTopicFlags() | CCollectionData::TF_OVERSTUFF);
    EXPECT_TRUE(first->IsSameAs(second));
    second->GetChild(0, 0)->SetCaption("z");
    EXPECT_FALSE(first->IsSameAs(second));
    // With true as the second argument the changed child caption is passed over, but the topic's
    // own settings still count, as the descending flag shows next.
    EXPECT_TRUE(first->IsSameAs(second, true));
    second->SetTopicFlagsRaw(second->GetTopicFlags() | CCollectionData::TF_DESCENDING);
    EXPECT_FALSE(first->IsSameAs(second, true));
}

TEST_F(TopicMergeTest, TakeAllChildrenEmptiesTheOtherAndSumsTheCounts)
{
    CCollectionData* topic = TopicShowing({"A:p", "B:x,y"});
    CCollectionData* a = Top(topic, 0);
    CCollectionData* b = Top(topic, 1);
    b->AppendChild(NewTopic("deeper"));
    // Index 2 is "deeper": y is at 0, x at 1, and AppendChild adds above them.
    b->GetChild(2, 0)->AsCollection()->AppendChild(NewLink("leaf"));
    const int before = topic->GetSubtreeCount();
    a->TakeAllChildren(b);
    EXPECT_EQ(b->GetChildCount(0), 0);
    EXPECT_EQ(b->GetSubtreeCount(), 1);
    // One for a itself, one for p and four taken over: deeper, leaf, x and y. The total stays at
    // 8, before as 1 + 2 + 5 and afterwards as 1 + 6 + 1.
    EXPECT_EQ(a->GetSubtreeCount(), 1 + 1 + 4);
    EXPECT_EQ(topic->GetSubtreeCount(), before);
    EXPECT_EQ(TopDown(a), (std::vector<std::string>{"deeper", "x", "y", "p"}));
    for (int i = 0; i < a->GetChildCount(0); ++i) {
        // Moved children must point to their new parent and know their new index, or later lookups
        // through them would go to the emptied topic.
        EXPECT_EQ(a->GetChild(i, 0)->GetParentElement(), a);
        EXPECT_EQ(a->IndexOf(a->GetChild(i, 0), 0), i);
    }
}

TEST_F(TopicMergeTest, TextLengthCountsTheCaptionAndEveryChild)
{
    CCollectionData* topic = TopicShowing({"Abc:xy", "De"});
    // The link "xy" adds nothing to the 3 of "Abc", so the parent comes to 6 + 3 + 2 = 11.
    EXPECT_EQ(Top(topic)->GetTextLength(), 3);
    EXPECT_EQ(topic->GetTextLength(), int(std::string("parent").size()) + 3 + 2);
}

struct SplitCase {
    const char* name;
    std::string caption;
    std::vector<std::string> parts;
};

class TopicSplitCaption : public TopicMergeTest, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(TopicSplitCaption, PartsStandInCaptionOrderWhereTheTopicStoodAndUndoInOneStep)
{
    const SplitCase& c = GetParam();
    // The caption goes through the helper's parser, so a case whose caption holds a colon would be
    // cut there and get links instead.
    CCollectionData* topic = TopicShowing({"above", c.caption, "below"});
    const int steps = GetUndoStepCount();
    Top(topic, 1)->SplitCaption();
    std::vector<std::string> expected{"above"};
    expected.insert(expected.end(), c.parts.begin(), c.parts.end());
    expected.push_back("below");
    EXPECT_EQ(TopDown(topic), expected);
    // A caption that yields one part is left alone and records no step, so there is nothing to
    // undo.
    if (c.parts.size() == 1) {
        EXPECT_EQ(GetUndoStepCount(), steps);
        return;
    }
    // The first part, just below "above", becomes the current element; for "Plus" that is Red, at
    // index 5 - 1 - 1 = 3.
    EXPECT_EQ(CElementData::CurrentElement, Top(topic, 1));
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"above", c.caption, "below"}));
}

// A plus sign is dropped at the split, whereas a full stop stays with the part before it and the
// space after it goes.
INSTANTIATE_TEST_SUITE_P(Cases, TopicSplitCaption,
                         ::testing::Values(SplitCase{"Plus", "Red+Green+Blue", {"Red", "Green", "Blue"}},
                                           SplitCase{"FullStop", "One. Two", {"One.", "Two"}},
                                           SplitCase{"NoSeparator", "Alone", {"Alone"}}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

} // namespace
