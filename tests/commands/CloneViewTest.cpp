// View clones and Shows all clones: the selector in filter mode with the clone groups' members
// and the topics on their paths.

#include "CommandFixture.h"

#include "commands/CloneCommands.h"
#include "commands/FilterCommands.h"
#include "topics/TopicFilter.h"

namespace {

class CFilterModeHost : public CTestTopicHost
{
public:
    void SetFilterModeFlag(bool on) override { filterMode = on; }
};

class CloneViewTest : public TreeCommandTest
{
protected:
    void SetUp() override
    {
        TreeCommandTest::SetUp();
        InstallElementHosts(&modeHost);
        modeHost.root = root;
        ForgetFilterPositions();
        // Lines: A (a1, a2), T (t1, t2), and a clone of a1 in T, above t1; c1 and its clone in C.
        Build("A+(a1 a2) T+(t1 t2) C+(c1)");
        Clone(Find("a1"), Find("T")->AsCollection(), 1);
        Clone(Find("c1"), Find("C")->AsCollection(), 0);
        lines.Rebuild(root);
    }
    void TearDown() override
    {
        ForgetFilterPositions();
        modeHost.root = nullptr;
        TreeCommandTest::TearDown();
    }

    static void Clone(CElementData* item, CCollectionData* into, int index)
    {
        CElementData* clone = item->CreateClone();
        ASSERT_NE(clone, nullptr);
        ASSERT_GE(into->InsertChildWithClones(index, clone), INSERT_NO_SELECTOR_ROOM);
    }
    void Run(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        ASSERT_NE(entry, nullptr) << command;
        ASSERT_TRUE(RunMainCommand(*entry)) << command;
        if (lines.IsRebuildPending())
            lines.Rebuild(root);
    }
    std::string Shown()
    {
        std::string out;
        for (int i = 1; i < list.GetLineCount(); ++i)
            out += (out.empty() ? "" : " ") + list.GetLineElement(i)->GetCaption();
        return out;
    }

    CFilterModeHost modeHost;
};

TEST_F(CloneViewTest, ViewClonesShowsTheTargetsGroupWithTheTopicsOnTheWay)
{
    ASSERT_EQ(Shown(), "A a1 a2 T t1 a1 t2 C c1 c1");
    MakeCurrent("a1");
    Run(CloneCmd::ViewClones);
    EXPECT_TRUE(modeHost.filterMode);
    EXPECT_EQ(Shown(), "A a1 T a1");
    // Another group is marked afresh: the first one's marks do not stay.
    MakeCurrent("c1");
    Run(CloneCmd::ViewClones);
    EXPECT_EQ(Shown(), "C c1 c1");
}

TEST_F(CloneViewTest, AnItemWithoutClonesIsShownAloneAndShowsAllClonesShowsEveryGroup)
{
    MakeCurrent("t2");
    Run(CloneCmd::ViewClones);
    EXPECT_EQ(Shown(), "T t2");
    Run(CloneCmd::ShowAllClones);
    EXPECT_EQ(Shown(), "A a1 T a1 C c1 c1");
}

} // namespace
