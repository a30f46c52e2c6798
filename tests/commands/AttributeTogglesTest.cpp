#include "CommandFixture.h"

#include "commands/AttributeToggles.h"

namespace {

using AttributeTogglesTest = TreeCommandTest;

std::string Bits(std::initializer_list<CElementData*> items, uint32_t bit)
{
    std::string out;
    for (CElementData* e : items)
        out += e->HasAttr(bit) ? '1' : '0';
    return out;
}

TEST_F(AttributeTogglesTest, SearchBarrierOfASelectionFollowsTheFirstItemAndUndoesAsOneStep)
{
    Build("a b c d e");
    bool on = true;
    Find("a")->SetSearchBarrier(&on);
    Find("c")->SetSearchBarrier(&on);
    MakeCurrent("a");
    Select({"a", "b", "c", "d", "e"});
    bool checked = false;
    EXPECT_TRUE(OnUpdateSearchBarrier(scope, checked));
    EXPECT_TRUE(checked);
    OnSearchBarrier(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Set search barrier off for 5 selected items?");
    const auto all = {Find("a"), Find("b"), Find("c"), Find("d"), Find("e")};
    EXPECT_EQ(Bits(all, Attr::SearchBarrier), "00000");
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Bits(all, Attr::SearchBarrier), "10100");
}

TEST_F(AttributeTogglesTest, CheckmarkOnAnExpandedTopicAsksAndClearsTheChildrenInOneStep)
{
    Build("T+(a b c)");
    Find("a")->SetCheckmark(true);
    Find("c")->SetCheckmark(true);
    MakeCurrent("T");
    bool checked = false;
    EXPECT_TRUE(OnUpdateCheckmark(scope, checked));
    EXPECT_TRUE(checked) << "the top child decides";
    OnCheckmark(scope);
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Remove checkmark?");
    const auto children = {Find("a"), Find("b"), Find("c")};
    EXPECT_EQ(Bits(children, Attr::CheckmarkShown), "000");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Bits({Find("a"), Find("b"), Find("c")}, Attr::CheckmarkShown), "101");
}

TEST_F(AttributeTogglesTest, OneItemFlipsAndUndoFlipsBack)
{
    Build("a b");
    MakeCurrent("b");
    OnCheckmark(scope);
    OnSearchBarrier(scope);
    EXPECT_TRUE(Find("b")->HasAttr(Attr::CheckmarkShown));
    EXPECT_TRUE(Find("b")->HasAttr(Attr::SearchBarrier));
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("b")->HasAttr(Attr::SearchBarrier));
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("b")->HasAttr(Attr::CheckmarkShown));
    EXPECT_TRUE(asked.empty());
}

TEST_F(AttributeTogglesTest, CancelAtTheSelectionQuestionChangesNothing)
{
    Build("a b");
    Select({"a", "b"});
    answer = Msg::IdCancel;
    OnCheckmark(scope);
    EXPECT_EQ(Bits({Find("a"), Find("b")}, Attr::CheckmarkShown), "00");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Set checkmark to 2 selected items?");
}

} // namespace
