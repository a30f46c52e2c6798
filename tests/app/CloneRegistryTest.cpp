/*
 * Runs the clone registry on a small tree of file links built in memory. The fixture makes a fresh
 * collection for each test and installs an element host that hands a changed item to
 * PropagateCloneChange, so SetChanged on one member can reach the others. Tests edit one member
 * and then compare captions and member keys across the group. Conflicts are made by editing inside
 * a replay scope and giving one member its own key, and a chooser backed by a std::function
 * settles them in place of a user.
 */
#include <functional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/AppHost.h"
#include "app/AppHosts.h"
#include "program/ProgramHosts.h"
#include "app/CloneRegistry.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "support/ScopedHost.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "support/ElementHosts.h"

namespace {

// The answer is an index into the versions offered, or -1 to cancel. The function must be set
// before a conflict is resolved, as calling an empty std::function throws.
class CFunctionCloneChooser final : public ICloneVersionChooser
{
public:
    int ChooseCloneVersion(const std::vector<CElementData*>& versions) override { return choose(versions); }
    std::function<int(const std::vector<CElementData*>&)> choose;
};

class CRootHost : public IElementHost
{
public:
    void MirrorClonesOf(CElementData* item) override { PropagateCloneChange(item); }
    CTestRootFile root;
};

class CloneRegistryTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        SetThreadContext(&m_context);
        root = new CCollectionData;
        host.root = root;
        ElementsHost().application.Install(&host);
    }
    // Undoes SetUp in reverse: the host goes first because it points at the tree, and the thread
    // context is cleared because m_context dies with the fixture.
    void TearDown() override
    {
        ElementsHost().application.Uninstall();
        delete root;
        SetThreadContext(nullptr);
        AppModelTest::TearDown();
    }
    CElementData* Add(CElementData* item)
    {
        root->AppendChild(item);
        return item;
    }
    CElementData* NewLink(const std::string& caption)
    {
        auto* link = new CFileLinkData;
        link->SetCaption(caption);
        return Add(link);
    }

    CGlobalData m_context;
    CRootHost host;
    CCollectionData* root = nullptr;
};

TEST_F(CloneRegistryTest, AChangeReachesEveryMemberUnlessAReplayRuns)
{
    CElementData* a = NewLink("first");
    CElementData* b = Add(a->CreateClone());
    CElementData* c = Add(a->CreateClone());
    EXPECT_TRUE(IsFirstOfCloneGroup(a));
    EXPECT_FALSE(IsFirstOfCloneGroup(c));
    EXPECT_EQ(AddToCloneList(c).size(), 3u); // already a member: not added twice
    // Keys are compared by address throughout, which works because equal keys are interned to one
    // pointer.
    const GUID* before = a->GetCloneMemberKey();

    b->SetCaption("changed");
    b->SetChanged(true, true);
    EXPECT_EQ(a->GetCaption(), "changed");
    EXPECT_EQ(c->GetCaption(), "changed");
    // A change gives the whole group a new key, not just the member that was edited.
    EXPECT_NE(b->GetCloneMemberKey(), before);
    EXPECT_EQ(a->GetCloneMemberKey(), b->GetCloneMemberKey());
    EXPECT_EQ(c->GetCloneMemberKey(), b->GetCloneMemberKey());

    // The two ways to hold propagation back: a replay depth that is counted up and down, and a
    // plain on/off switch. Neither edit below reaches a, which keeps "changed".
    BeginCloneReplay();
    c->SetCaption("during replay");
    c->SetChanged(true, true);
    EXPECT_EQ(EndCloneReplay(), 0);
    SuppressCloneReplay(true);
    b->SetCaption("while suspended");
    b->SetChanged(true, true);
    SuppressCloneReplay(false);
    EXPECT_EQ(a->GetCaption(), "changed");

    // A step below zero is refused (and reported).
    AssertEnabled = false;
    // The depth is already 0, so the call answers 0 and does not go to -1, which would upset the
    // next Begin and End pair.
    EXPECT_EQ(EndCloneReplay(), 0);
    AssertEnabled = true;
    EXPECT_EQ(GetCloneReplayDepth(), 0);
}

TEST_F(CloneRegistryTest, TheProgramsElementHostPropagates)
{
    InstallProgramModelHosts();
    CElementData* a = NewLink("first");
    CElementData* b = Add(a->CreateClone());
    a->SetCaption("second");
    a->SetChanged(true, true);
    EXPECT_EQ(b->GetCaption(), "second");
    // Puts the fixture's host back in place of the program's, so that TearDown uninstalls the one
    // SetUp installed.
    ElementsHost().application.Install(&host);
}

TEST_F(CloneRegistryTest, DisagreeingVersionsTakeTheChosenOneAndKeepTheOthersAside)
{
    CElementData* a = NewLink("one");
    CElementData* b = Add(a->CreateClone());
    CElementData* c = Add(a->CreateClone());
    {
        CCloneReplayScope loading; // as read from a file: the members disagree
        c->SetCaption("two");
    }
    EXPECT_EQ(InternCloneKey(c->GetCloneMemberKey()), c->GetCloneMemberKey());
    EXPECT_EQ(InternCloneKey(nullptr), nullptr);
    // The group now holds two versions: a and b share the old key with "one", while c has a key of
    // its own with "two".
    c->SetCloneMemberKeyRaw(NewInternedGuid());
    ASSERT_NE(c->GetCloneMemberKey(), a->GetCloneMemberKey());

    // Cancelled: the group stays as it is.
    std::vector<std::string> offered;
    CFunctionCloneChooser chooser;
    CScopedHost scope(AppHost().cloneVersions, &chooser);
    chooser.choose = [&](const std::vector<CElementData*>& versions) {
        offered.clear();
        for (CElementData* v : versions) offered.push_back(v->GetCaption());
        return -1;
    };
    AssertEnabled = false;
    ResolveCloneConflicts();
    AssertEnabled = true;
    // One entry is offered for each version, not for each member: three members give two captions.
    EXPECT_EQ(offered, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(a->GetCaption(), "one");
    EXPECT_EQ(root->GetChildCount(4), 3);

    // Index 1 picks "two", the version held by c, so a and b are the members that have to change.
    chooser.choose = [](const std::vector<CElementData*>&) { return 1; };
    ResolveCloneConflicts();
    for (CElementData* member : {a, b, c}) {
        EXPECT_EQ(member->GetCaption(), "two");
        EXPECT_EQ(member->GetCloneMemberKey(), c->GetCloneMemberKey());
        EXPECT_TRUE(member->IsSameCloneGroup(c));
    }
    ASSERT_EQ(root->GetChildCount(4), 4);
    CCollectionData* aside = root->GetChild(3, 4)->AsCollection();
    ASSERT_NE(aside, nullptr);
    EXPECT_EQ(aside->GetCaption(), kConflictingClonesCaption);
    // Both a and b lost their "one", so two copies are kept. They are no longer clones, otherwise
    // the next change to the group would overwrite them.
    ASSERT_EQ(aside->GetChildCount(4), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(aside->GetChild(i, 4)->GetCaption(), "one");
        EXPECT_FALSE(aside->GetChild(i, 4)->IsClone());
    }
    EXPECT_EQ(GetCloneList(a).size(), 3u);

    // Settled: nothing is asked again.
    offered.clear();
    ResolveCloneConflicts();
    EXPECT_EQ(root->GetChildCount(4), 4);
}

} // namespace
