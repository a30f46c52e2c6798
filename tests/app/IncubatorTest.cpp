// The incubator changes only its own topic, with items the data files can store again.
#include <gtest/gtest.h>

#include <random>

#include "app/Incubator.h"
#include "datafiles/FileData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

// Counts the whole subtree without the item itself, so an empty topic gives 0.
int CountBelow(CElementData* item)
{
    int n = 0;
    for (int i = 0; i < item->GetChildCount(); ++i)
        n += 1 + CountBelow(item->GetChildAt(i));
    return n;
}

// Checks the items below, not the item passed in, and stops at the first whose creation code could
// not be made again.
bool AllStorable(CElementData* item)
{
    for (int i = 0; i < item->GetChildCount(); ++i) {
        CElementData* child = item->GetChildAt(i);
        if (!IsCreatableCode(GetCreationCode(child)) || !AllStorable(child))
            return false;
    }
    return true;
}

TEST(IncubatorTest, RoundsGrowAndShrinkTheIncubatorTopicOnly)
{
    // Static because the thread keeps this context after the test has ended.
    static CGlobalData context;
    SetThreadContext(&context);
    // The fixed seed makes each run draw the same numbers. The generator is captured by reference
    // and must outlive the incubator.
    std::mt19937 generator(7);
    CIncubator incubator([&] { return std::uint32_t(generator()); });
    CCollectionData root;
    auto* mine = new CCollectionData;
    mine->SetCaption("Mine");
    root.AppendChild(mine);

    for (int call = 0; call < 40; ++call)
        incubator.Run(&root);
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChildAt(0), mine);
    EXPECT_EQ(mine->GetChildCount(), 0);
    CElementData* topic = root.GetChildAt(1);
    EXPECT_EQ(topic->GetCaption(), "Incubator");
    const int items = CountBelow(topic);
    // 400 rounds give about 280 insertions, so the limits are deliberately wide.
    EXPECT_GT(items, 40) << "40 calls of 10 rounds, 7 in 10 of them inserting";
    EXPECT_LT(items, 400);
    EXPECT_TRUE(AllStorable(topic));

    // Deleted by the user: the next call makes a new one.
    root.RemoveChild(topic, true);
    incubator.Run(&root);
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChildAt(1)->GetCaption(), "Incubator");
}

} // namespace
