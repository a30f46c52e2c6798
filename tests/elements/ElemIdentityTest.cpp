// Stamps, GUIDs, link chains and unique ids.

#include "ElemFixture.h"

#include <set>
#include <thread>

namespace {

// The stamp clock of these tests, which they move by plain assignment, also backwards.
uint32_t g_clock = 1000;
uint32_t TestClock() { return g_clock; }

class IdentityTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        g_clock = 1000;
        // Without this, a stamp issued by an earlier test, such as 5000, would push the first
        // stamp here past the clock's 1000.
        SetLastStampIssued(0);
        sources.clock = &TestClock;
    }
};

TEST_F(IdentityTest, StampsInOneSecondAreConsecutive)
{
    TestNote a, b;
    EXPECT_EQ(a.GetStamp(), 1000u);
    EXPECT_EQ(b.GetStamp(), 1001u);
    EXPECT_EQ(a.GetStamp(), 1000u); // assigned once
    g_clock = 500; // clock set back
    TestNote c;
    // The last stamp issued was 1001 and the clock says 500, so the next one is 1001 + 1.
    EXPECT_EQ(c.GetStamp(), 1002u);
    g_clock = 5000;
    TestNote d;
    // The clock at 5000 is ahead of 1002 + 1, so its value is taken as it is and the numbers
    // between are skipped.
    EXPECT_EQ(d.GetStamp(), 5000u);
}

TEST_F(IdentityTest, StampsStayUniqueAcrossSaveAndReloadWithClockSetBack)
{
    std::vector<std::vector<BYTE>> saved;
    std::set<uint32_t> loadedStamps;
    for (int i = 0; i < 5; ++i) {
        TestNote e;
        // The result is dropped: the call is there to give the note its stamp before it is
        // written.
        e.GetStamp();
        saved.push_back(Write(e, 93));
    }
    // A later session: nothing issued yet, and the clock is behind the stamps in the file.
    SetLastStampIssued(0);
    g_clock = 900;
    std::vector<std::unique_ptr<TestNote>> loaded;
    for (auto& bytes : saved) {
        loaded.push_back(Read(bytes, 93));
        // A set drops duplicates, so five entries below mean that no two notes came back with the
        // same stamp.
        loadedStamps.insert(loaded.back()->GetStampRaw());
    }
    ASSERT_EQ(loadedStamps.size(), 5u);
    TestNote fresh;
    // The first session issued 1000 to 1004. With the clock at 900 and nothing issued, a plain
    // clock reading would fall below them, so the stamps read from the file have to count as
    // issued.
    EXPECT_GT(fresh.GetStamp(), *loadedStamps.rbegin());
}

TEST_F(IdentityTest, StampsAreUniqueAcrossThreads)
{
    constexpr int kThreads = 4, kEach = 500;
    // Sized before the threads start, and each thread appends to its own inner list, so the lists
    // need no lock.
    std::vector<std::vector<uint32_t>> stamps(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                TestNote e;
                // The clock stands still at 1000, so the threads compete for one run of
                // consecutive numbers.
                stamps[size_t(t)].push_back(e.GetStamp());
            }
        });
    for (auto& th : threads) th.join();
    std::set<uint32_t> all;
    for (auto& list : stamps) all.insert(list.begin(), list.end());
    // 4 * 500 = 2000 stamps; one handed out twice would leave the set smaller.
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
}

TEST_F(IdentityTest, GuidIsMadeOnFirstNeed)
{
    TestNote e;
    // GetGuidRaw looks at the stored value without making one, which is why it is asked before
    // GetUuid.
    EXPECT_TRUE(IsNullGuid(e.GetGuidRaw()));
    GUID g = e.GetUuid();
    EXPECT_FALSE(IsNullGuid(g));
    EXPECT_EQ(e.GetUuid(), g);
    EXPECT_EQ(e.FindByGuid(g), &e);
    EXPECT_EQ(e.FindByGuid(MakeGuid(9)), nullptr);
}

TEST_F(IdentityTest, FindByStampSkipsRecycleBinUnlessAsked)
{
    TestTopic bin;
    bin.typeCode = ET_RECYCLE_BIN;
    uint32_t stamp = bin.GetStamp();
    struct BinTopic : TestTopic {
        // Serves as a non-null answer. No CRecycleBin stands behind the pointer, so it must not be
        // used as one.
        CRecycleBin* AsRecycleBin() override { return reinterpret_cast<CRecycleBin*>(this); }
    } realBin;
    realBin.SetStamp(stamp + 10);
    EXPECT_EQ(realBin.FindByStamp(stamp + 10, false), nullptr);
    EXPECT_EQ(realBin.FindByStamp(stamp + 10, true), &realBin);
    EXPECT_EQ(bin.FindByStamp(stamp + 1, true), nullptr);
}

TEST_F(IdentityTest, NewIdsAvoidIdsInUse)
{
    // Static, so that the lambda can reach it without a capture.
    static std::vector<uint32_t> sequence;
    // The first note draws 0 and then 42; the second draws 42 again and then 43. The list is then
    // empty, and a further draw would call front() on an empty vector.
    sequence = {0, 42, 42, 43};
    sources.ids = []() -> uint32_t {
        uint32_t v = sequence.front();
        sequence.erase(sequence.begin());
        return v;
    };
    TestNote a, b;
    EXPECT_EQ(a.StartLink(), 42u); // 0 is never an id
    EXPECT_EQ(b.GetShortcutId(), 43u); // 42 is carried by a's chain
    EXPECT_TRUE(IsElementIdInUse(42));
}

class LinkChainTest : public IdentityTest
{
protected:
    void SetUp() override
    {
        IdentityTest::SetUp();
        host.root = &root;
        // The tests do not delete these notes; the pointers just give access to them in the tree.
        for (int i = 0; i < 3; ++i) notes[i] = root.Add(new TestNote);
    }
    TestTopic root;
    TestNote* notes[3];
};

TEST_F(LinkChainTest, StartLinkMarksTheElement)
{
    uint32_t id = notes[0]->StartLink();
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(notes[0]->HasAttr(Attr::Linked));
    EXPECT_EQ(notes[0]->GetLinkId(), id);
    EXPECT_TRUE(notes[0]->IsModified(true));

    notes[1]->SetReadOnly(true);
    // A read-only note is refused with id 0, which no chain can have, and one beep.
    EXPECT_EQ(notes[1]->StartLink(), 0u);
    EXPECT_EQ(host.beeps, 1);
}

TEST_F(LinkChainTest, LastPartnerLeavesWithTheElement)
{
    uint32_t id = notes[0]->StartLink();
    notes[1]->SetLinkId(id);
    // The link id and the attribute are set separately; the OR keeps the note's other attributes.
    notes[1]->SetAttributesRaw(notes[1]->GetAttributes() | Attr::Linked);
    // In a chain of two the partner would be left alone, so it loses its link as well. The 17
    // comes back as the first value of the undo entry.
    notes[0]->ReleaseLastLinkPartner(17);
    EXPECT_EQ(notes[1]->GetLinkId(), 0u);
    EXPECT_FALSE(notes[1]->HasAttr(Attr::Linked));
    ASSERT_EQ(host.undo.size(), 1u);
    EXPECT_EQ(host.undo[0].first, 17);
}

TEST_F(LinkChainTest, ChainOfThreeLivesOn)
{
    uint32_t id = notes[0]->StartLink();
    for (int i = 1; i < 3; ++i) {
        notes[i]->SetLinkId(id);
        notes[i]->SetAttributesRaw(notes[i]->GetAttributes() | Attr::Linked);
    }
    // Two carriers remain after this note, so the chain still has a purpose and neither is
    // touched.
    notes[0]->ReleaseLastLinkPartner(0);
    EXPECT_EQ(notes[1]->GetLinkId(), id);
    EXPECT_EQ(notes[2]->GetLinkId(), id);
}

TEST_F(LinkChainTest, RemoveLinkIfAlone)
{
    uint32_t id = notes[0]->StartLink();
    // The Linked attribute is left out on purpose: carrying the id is enough to keep the chain
    // alive.
    notes[1]->SetLinkId(id);
    notes[0]->RemoveLinkIfAlone(id);
    EXPECT_EQ(notes[0]->GetLinkId(), id); // still carried elsewhere
    EXPECT_FALSE(notes[0]->HasState(State::LinkDropped));

    notes[1]->SetLinkId(0);
    notes[0]->RemoveLinkIfAlone(id);
    EXPECT_EQ(notes[0]->GetLinkId(), 0u);
    EXPECT_TRUE(notes[0]->HasState(State::LinkDropped));
    EXPECT_FALSE(IsElementIdInUse(id));
}

TEST_F(LinkChainTest, CollectLinkedKeepsOnePerChain)
{
    uint32_t id = notes[0]->StartLink();
    notes[1]->SetLinkId(id);
    notes[1]->SetAttributesRaw(notes[1]->GetAttributes() | Attr::Linked);
    notes[0]->SetCaption("x");
    notes[1]->SetCaption("longer");
    std::vector<CElementData*> list;
    // The first call puts in notes[0]; the second finds the same chain in the list and swaps in
    // notes[1]; the third adds nothing.
    notes[0]->CollectLinkedVisitor(&list);
    notes[1]->CollectLinkedVisitor(&list);
    notes[2]->CollectLinkedVisitor(&list); // not linked
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], notes[1]); // the one-character caption gave way

    // The chain named here is skipped, so the list stays empty.
    CElementData::CurrentLinkId = id;
    std::vector<CElementData*> skipped;
    notes[0]->CollectLinkedVisitor(&skipped);
    EXPECT_TRUE(skipped.empty());
    // The value is static and outlives the test; left set, it would hide this id from later
    // collections.
    CElementData::CurrentLinkId = 0;
}

} // namespace
