// A topic's side of a search: marking a child that a search found, the kinds a topic answers,
// and whether its children take part in a filter.

#include "TopicFixture.h"

#include "elements/SearchQuery.h"

namespace {

class CMaskQuery : public CSearchQuery
{
public:
    CMaskQuery(CElementData* base, uint32_t mask2, bool barriers)
    {
        m_pBase = base;
        m_dwMask2 = mask2;
        m_bRespectBarriers = barriers;
    }
};

constexpr uint32_t kHits = State::SearchHit1 | State::SearchHit2;

class TopicSearchTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        found = NewTopic("found");
        leaf = NewLink("leaf");
        found->AppendChild(leaf);
        root->AppendChild(found);
    }
    CCollectionData* found = nullptr;
    CElementData* leaf = nullptr;
};

TEST_F(TopicSearchTest, MarkingAFoundChild)
{
    struct CCase
    {
        int kind;
        bool leafHitBefore;
        bool leafHitAfter;
    };
    const CCase cases[] = {{2, false, true}, {1, true, false}, {0, false, false}, {0, true, true}};
    for (const CCase& c : cases) {
        found->SetFilterMark(false);
        leaf->SetStateBits(kHits, c.leafHitBefore);
        root->MarkChildElement(found, c.kind);
        EXPECT_TRUE(found->IsFilterMarked()) << c.kind;
        EXPECT_EQ(leaf->HasState(State::SearchHit1), c.leafHitAfter) << c.kind;
        root->UnmarkChildElement(found, true);
        EXPECT_FALSE(found->IsFilterMarked()) << c.kind;
    }
}

TEST_F(TopicSearchTest, WhoseChildrenTakePart)
{
    CMaskQuery all(root, 0xFFFFFFFFu, true);
    CMaskQuery noTopics(root, 0xFFFFFFFFu & ~0x100u, true);
    CMaskQuery noBarriers(root, 0xFFFFFFFFu, false);
    EXPECT_EQ(uint32_t(found->GetSearchSubType()), 0x80000100u); // fewer than two columns
    EXPECT_TRUE(found->MatchesFilter(&all));
    EXPECT_FALSE(found->MatchesFilter(&noTopics));
    CMaskQuery fromFound(found, 0xFFFFFFFFu & ~0x100u, true);
    EXPECT_TRUE(found->MatchesFilter(&fromFound)); // the start topic always does
    found->SetAttributesRaw(found->GetAttributes() | Attr::SearchBarrier);
    EXPECT_FALSE(found->MatchesFilter(&all));
    EXPECT_FALSE(found->MatchesFilter(nullptr));
    EXPECT_TRUE(found->MatchesFilter(&noBarriers));
}

} // namespace
