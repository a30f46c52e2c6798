/*
 * Checks that the delete-lock count a topic keeps for its subtree stays right, in the topic and in
 * its ancestors, when a subtree is copied, unlocked or emptied. The first test builds one locked
 * subtree for four ways of copying, compares the counts before and after insertion, and then
 * unlocks the copy and the source in turn, so that each must take just its own locks from the
 * shared root. The second deletes a topic's children and expects their locks to leave the
 * ancestors while the topic's own lock remains.
 */
#include "TopicFixture.h"

#include <functional>
#include <memory>

namespace {

// Visits every descendant because SetDeleteLock(false) on a topic clears just its own lock: below,
// source gets false while x and z are locked and still counts 2.
void UnlockAll(CElementData* element)
{
    element->SetDeleteLock(false);
    if (CCollectionData* topic = element->AsCollection())
        for (int i = 0; i < topic->GetChildCount(4); ++i)
            UnlockAll(topic->GetChild(i, 4));
}

// Copies by a round trip through the portable archive, as a paste would. The result has no parent
// yet; the caller inserts it.
CElementData* PasteCopy(CElementData* source)
{
    CMemFile out;
    {
        // The store archive is closed and its scope left before Detach takes the bytes, so nothing
        // is still buffered in it.
        CKorvaneArchive ar(&out, CArchive::store);
        WritePortableElementArchive(ar, source);
        ar.Close();
    }
    const std::vector<BYTE> bytes = out.Detach();
    CMemFile in(bytes.data(), bytes.size());
    CKorvaneArchive ar(&in, CArchive::load);
    return ReadPortableElementArchive(ar);
}

} // namespace

using TopicDeleteLockTest = TopicTest;

// root > kept > source { x (locked), y, inner { z (locked) } }, the source itself locked or not; each
// copy goes into root > target. Counts are checked in memory, with no save and reload between.
TEST_F(TopicDeleteLockTest, CopiesCountTheirOwnLocksAndTheirAncestorsFollow)
{
    struct Way {
        const char* name;
        std::function<CElementData*(CCollectionData*)> copy;
        bool takesChildren;
    };
    const Way ways[] = {
        {"Clone", [](CCollectionData* t) { return t->Clone(); }, true},
        {"CreateClone", [](CCollectionData* t) { return t->CreateClone(); }, true},
        {"CreateSameType", [](CCollectionData* t) { return t->CreateSameType(); }, false},
        {"paste", [](CCollectionData* t) { return PasteCopy(t); }, true},
    };
    for (const bool sourceLocked : {false, true})
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (sourceLocked ? ", source locked" : ""));
            CCollectionData* kept = NewTopic("kept");
            CCollectionData* source = NewTopic("source");
            CCollectionData* inner = NewTopic("inner");
            CFileLinkData* x = NewLink("x");
            CFileLinkData* z = NewLink("z");
            root->AppendChild(kept);
            kept->AppendChild(source);
            source->AppendChild(x);
            source->AppendChild(NewLink("y"));
            source->AppendChild(inner);
            inner->AppendChild(z);
            x->SetDeleteLock(true);
            z->SetDeleteLock(true);
            source->SetDeleteLock(sourceLocked);
            // x and z give 2; inner holds a lock below it but has none of its own. A locked source
            // makes it 3.
            const int sourceCount = 2 + int(sourceLocked);
            ASSERT_EQ(source->GetDeleteLockCount(), sourceCount);
            ASSERT_EQ(root->GetDeleteLockCount(), sourceCount);

            CCollectionData* target = NewTopic("target");
            root->AppendChild(target);
            CElementData* copy = way.copy(source);
            ASSERT_NE(copy, nullptr);
            // CreateSameType brings the source's own lock but no children, so it counts 0 or 1
            // where the other ways count 2 or 3.
            const int copyCount = way.takesChildren ? sourceCount : int(sourceLocked);
            EXPECT_EQ(copy->GetDeleteLockCount(), copyCount) << "before insertion";
            target->AppendChild(copy);
            EXPECT_EQ(copy->GetDeleteLockCount(), copyCount);
            EXPECT_EQ(target->GetDeleteLockCount(), copyCount);
            // With the source locked, a clone makes 3 + 3 = 6 under root, CreateSameType 3 + 1 =
            // 4.
            EXPECT_EQ(root->GetDeleteLockCount(), sourceCount + copyCount);
            EXPECT_EQ(source->GetDeleteLockCount(), sourceCount) << "the source is untouched";

            UnlockAll(copy);
            EXPECT_EQ(copy->GetDeleteLockCount(), 0);
            EXPECT_FALSE(copy->HasDeleteLocks());
            EXPECT_EQ(target->GetDeleteLockCount(), 0);
            EXPECT_EQ(kept->GetDeleteLockCount(), sourceCount);
            EXPECT_EQ(root->GetDeleteLockCount(), sourceCount);

            UnlockAll(source);
            EXPECT_EQ(root->GetDeleteLockCount(), 0);
            EXPECT_FALSE(root->HasDeleteLocks());
            // The next round asserts root's count from scratch, so nothing of this round may stay
            // under root.
            root->DeleteAllChildren();
        }
}

TEST_F(TopicDeleteLockTest, EmptyingATopicTakesItsChildrensLocksFromEveryAncestor)
{
    CCollectionData* outer = NewTopic("outer");
    CCollectionData* topic = NewTopic("topic");
    CFileLinkData* locked = NewLink("locked");
    root->AppendChild(outer);
    outer->AppendChild(topic);
    topic->AppendChild(locked);
    locked->SetDeleteLock(true);
    topic->SetDeleteLock(true);
    ASSERT_EQ(root->GetDeleteLockCount(), 2);

    topic->DeleteAllChildren();
    EXPECT_EQ(topic->GetDeleteLockCount(), 1) << "its own lock stays";
    EXPECT_EQ(outer->GetDeleteLockCount(), 1);
    EXPECT_EQ(root->GetDeleteLockCount(), 1);
}
