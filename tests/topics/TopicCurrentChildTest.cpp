// A topic's current child follows the current item wherever it moves below the topic.
#include "TopicFixture.h"

using TopicCurrentChildTest = TopicTest;

TEST_F(TopicCurrentChildTest, FollowsTheCurrentItemDownAndAcross)
{
    CElementData* a = NewLink("a");
    CCollectionData* inner = NewTopic("inner");
    CElementData* c = NewLink("c");
    CElementData* d = NewLink("d");
    root->AppendChild(a);
    root->AppendChild(inner);
    inner->AppendChild(c);
    inner->AppendChild(d);
    auto* topic = static_cast<CCollectionData*>(root);

    root->MakeCurrent(false, false, 0);
    EXPECT_EQ(topic->GetCurrentChildIndex(3), -1); // cached while the topic itself is current

    a->MakeCurrent(false, false, 0);
    EXPECT_EQ(topic->GetCurrentChildIndex(3), topic->IndexOfChild(a));
    EXPECT_EQ(topic->GetFocusChildIndex(3), topic->IndexOfChild(a));

    d->MakeCurrent(false, false, 0);
    EXPECT_EQ(topic->GetCurrentChildIndex(3), topic->IndexOfChild(inner));
    EXPECT_EQ(inner->GetCurrentChildIndex(3), inner->IndexOfChild(d));

    c->MakeCurrent(false, false, 0);
    EXPECT_EQ(inner->GetCurrentChildIndex(3), inner->IndexOfChild(c));
}
