// Numbered contexts, context-id records and Selector positions.

#include "ElemFixture.h"

namespace {

class ContextTest : public ElementTest
{
};

TEST_F(ContextTest, SelectCreatesMissingContextsFromThePresentLook)
{
    TestNote e;
    e.SetRectRaw(RECT{1, 2, 3, 4});
    e.Context_Select(0, false);
    e.SetRectRaw(RECT{5, 6, 7, 8});
    EXPECT_EQ(e.Context_Select(3, false), 4);
    EXPECT_EQ(e.GetContexts()[1]->left, 5);
    EXPECT_EQ(e.GetContexts()[0]->left, 1);

    e.Context_Select(0, true);
    EXPECT_EQ(e.GetRect().left, 1);
}

TEST_F(ContextTest, MoveContexts)
{
    TestNote e;
    e.Context_Select(3, false);
    auto* c2 = e.GetContexts()[2];
    EXPECT_FALSE(e.Context_Move(2, 3)); // already before 3
    EXPECT_FALSE(e.Context_Move(2, 2));
    EXPECT_TRUE(e.Context_Move(2, 0));
    EXPECT_EQ(e.GetContexts()[0], c2);
    EXPECT_FALSE(e.Context_Move(9, 0));
}

TEST_F(ContextTest, RecordOfContextWithoutSavedPosition)
{
    CElementData::CElementContext context;
    context.right = 20;
    context.bottom = 20;
    context.x = context.y = NO_SAVED_POS;
    EXPECT_EQ(context.GetArchiveSize(), 3 + 3);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        context.Serialize(ar, nullptr, 93);
        ar.Close();
    }
    EXPECT_EQ(file.GetLength(), 6u);
}

TEST_F(ContextTest, ReorderFollowsTheNewFileOrder)
{
    TestNote e;
    e.SetRectRaw(RECT{1, 0, 20, 20});
    e.Context_Select(0, false);
    e.SetRectRaw(RECT{2, 0, 20, 20});
    e.Context_Select(1, false);
    e.ReorderContexts({1, 0});
    EXPECT_EQ(e.GetContexts()[0]->left, 2);
    EXPECT_EQ(e.GetContexts()[1]->left, 1);
    e.ReorderContexts({1, -1});
    ASSERT_EQ(e.GetContexts().size(), 2u);
    EXPECT_EQ(e.GetContexts()[0]->left, 1);
}

TEST_F(ContextTest, ContextIdRecordsRoundTrip)
{
    CElementData::CContextIDs ids;
    auto* a = new CElementData::CContextID;
    a->name = "Work";
    a->flags = CElementData::CContextID::FilterMode;
    a->filterText = "Urgent";
    a->EnsureGuid();
    a->normalPosition.guids = {MakeGuid(1), MakeGuid(2)};
    a->normalPosition.topLine = 3;
    a->normalPosition.bottomLine = 9;
    ids.Add(a);
    auto* b = new CElementData::CContextID;
    b->name = "Home";
    b->EnsureGuid();
    ids.Add(b);

    for (int version : {93, 92, 89}) {
        SCOPED_TRACE(version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ids.Serialize(ar, version);
            ar.Close();
        }
        if (version >= 90) {
            EXPECT_EQ(int(file.GetLength()), ids.GetArchiveSize());
        }
        auto bytes = file.Detach();
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        CElementData::CContextIDs back;
        back.Serialize(ar, version);
        ASSERT_EQ(back.GetCount(), 2);
        EXPECT_EQ(back.GetAt(0)->filterText, "Urgent");
        EXPECT_EQ(back.Find(b->guid), 1);
        EXPECT_EQ(back.GetAt(0)->normalPosition == a->normalPosition, version >= 92);
    }
}

} // namespace
