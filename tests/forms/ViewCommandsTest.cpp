#include "commands/CommandFixture.h"

#include "commands/ViewCommands.h"
#include "topics/ElementFactory.h"
#include "email/EMailData.h"
#include "topics/ElementKinds.h"

namespace {

class ViewCommandsTest : public TreeCommandTest
{
protected:
    // E-mails have no creator of their own yet; topics take only kinds the factory makes.
    void SetUp() override
    {
        TreeCommandTest::SetUp();
        RegisterElementCreator(ET_EMAIL, [] { return static_cast<CElementData*>(new CEMailData); });
    }
    void TearDown() override
    {
        TreeCommandTest::TearDown();
        RegisterElementCreator(ET_EMAIL, nullptr);
    }
    // An e-mail with the caption, unread when asked, at the top of a topic's lines.
    CElementData* AddEMail(CCollectionData* topic, const std::string& caption, bool unread)
    {
        auto* mail = new CEMailData;
        mail->SetCaption(caption);
        EXPECT_EQ(topic->AppendChild(mail), INSERT_OK);
        mail->SetTodo(unread);
        return mail;
    }
};

TEST_F(ViewCommandsTest, NextUnreadEMailFollowsTheLinesAndStartsAgainAtTheTop)
{
    // Lines: u1, T (collapsed) with u2 and r1, B, r2.
    Build("T-() B");
    AddEMail(root, "r2", false);
    root->MoveChild(root->IndexOf(Find("r2"), 1), 0);
    CCollectionData* topic = Find("T")->AsCollection();
    AddEMail(topic, "r1", false);
    AddEMail(topic, "u2", true);
    AddEMail(root, "u1", true);
    lines.Rebuild(root);

    const std::pair<const char*, const char*> cases[] = {
        {"u1", "u2"}, // into the collapsed topic
        {"T", "u2"},
        {"u2", "u1"}, // nothing unread below: again from the top
        {"B", "u1"},
        {"r2", "u1"},
    };
    for (const auto& [from, expected] : cases) {
        CElementData* found = FindNextUnreadEMail(Find(from));
        ASSERT_NE(found, nullptr) << from;
        EXPECT_EQ(found->GetCaption(), expected) << from;
    }
    MakeCurrent("B");
    OnFindNextUnreadEMail(scope);
    EXPECT_EQ(Current(), "u1");

    Find("u1")->SetTodo(false);
    Find("u2")->SetTodo(false);
    EXPECT_EQ(FindNextUnreadEMail(Find("B")), nullptr);
}

TEST_F(ViewCommandsTest, GoToASpecialTopicMakesItCurrentAndExpandsIt)
{
    Build("X In-(a b) Y");
    EXPECT_FALSE(OnUpdateGotoSpecialTopic(ID_GOTO_INBOX));
    CCollectionData::g_pInBox = Find("In")->AsCollection();
    EXPECT_TRUE(OnUpdateGotoSpecialTopic(ID_GOTO_INBOX));
    EXPECT_FALSE(OnUpdateGotoSpecialTopic(ID_GOTO_OUTBOX));
    MakeCurrent("X");
    OnGotoSpecialTopic(scope, ID_GOTO_INBOX);
    EXPECT_EQ(Current(), "In");
    EXPECT_TRUE(Find("In")->AsCollection()->IsExpanded());
    EXPECT_GE(lines.FindElementLine(Find("a"), 0), 0) << "its children are shown";
}

} // namespace
