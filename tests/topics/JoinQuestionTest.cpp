/*
 * Checks the question put to the user before two items are joined: its wording, its style, the
 * reply that confirms, and the cases where nothing is asked. A recording message host stands in
 * for the length of each test, so AskJoinItems gets its reply from a field, and the text and style
 * it sent stay behind for comparison.
 */
#include "TopicFixture.h"

#include "elements/ElemQuestions.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"

namespace {

class CJoinAnswers : public IMessageHost
{
public:
    CAnswer Ask(const CQuestion& question) override
    {
        // A negative style goes on to the base host and is not recorded, so it neither gets the
        // canned reply nor changes the counts the tests compare.
        if (question.style < 0)
            return IMessageHost::Ask(question);
        asked.push_back(question.text);
        styles.push_back(static_cast<unsigned>(question.style));
        return {answer, false};
    }
    int answer = Msg::IdOk;
    std::vector<std::string> asked;
    std::vector<unsigned> styles;
};

class JoinQuestionTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        FoundationHost().messages.Install(&answers);
        topic = NewTopic("t");
        // Each append puts its child on the line above the earlier ones, so from the top the lines
        // read b, a, t.
        root->AppendChild(topic);
        first = NewLink("a");
        root->AppendChild(first);
        second = NewLink("b");
        root->AppendChild(second);
    }
    void TearDown() override
    {
        // The host in place is a member of this fixture, so it is taken out before the fixture
        // goes away.
        FoundationHost().messages.Uninstall();
        TopicTest::TearDown();
    }
    CJoinAnswers answers;
    CCollectionData* topic = nullptr;
    CElementData* first = nullptr;
    CElementData* second = nullptr;
};

TEST_F(JoinQuestionTest, SameKindsAskJoinTwoAndDifferentKindsNameBoth)
{
    const std::string link = first->GetTypeName();
    EXPECT_TRUE(AskJoinItems(first, second));
    EXPECT_TRUE(AskJoinItems(topic, first));
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0], "Join two " + link + "s?");
    EXPECT_EQ(answers.asked[1], "Join " + topic->GetTypeName() + " and " + link + "?");
    for (unsigned style : answers.styles)
        EXPECT_EQ(style, Msg::OkCancel | Msg::IconQuestion);
}

TEST_F(JoinQuestionTest, OnlyOkConfirms)
{
    for (int reply : {Msg::IdCancel, 0, Msg::IdNo}) {
        answers.answer = reply;
        EXPECT_FALSE(AskJoinItems(first, second)) << reply;
    }
}

TEST_F(JoinQuestionTest, WithoutASecondItemTheSiblingBelowIsAsked)
{
    // The line below a child shows the child before it.
    EXPECT_TRUE(AskJoinItems(first, nullptr));
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "Join " + first->GetTypeName() + " and " + topic->GetTypeName() + "?");

    // The first child is on the bottom line: nothing below it, no question.
    EXPECT_FALSE(AskJoinItems(topic, nullptr));
    EXPECT_EQ(answers.asked.size(), 1u);
}

TEST_F(JoinQuestionTest, NoFirstItemOrNoParentAsksNothing)
{
    EXPECT_FALSE(AskJoinItems(nullptr, second));
    EXPECT_FALSE(AskJoinItems(root, first)) << "the root has no parent";
    EXPECT_TRUE(answers.asked.empty());
}

} // namespace
