#include "CommandFixture.h"

#include "commands/TileCommands.h"
#include "topics/Undo.h"

namespace {

CCollectionData* AsTopic(CElementData* e) { return e ? e->AsCollection() : nullptr; }

// The keep-tiled switches of the named topics, '1' for on.
class TileCommandsFixture : public TreeCommandTest
{
protected:
    std::string Tiled(std::initializer_list<const char*> captions)
    {
        std::string out;
        for (const char* caption : captions)
            out += AsTopic(Find(caption))->IsKeepTiled() ? '1' : '0';
        return out;
    }
    void SetTiled(std::initializer_list<const char*> captions, bool on)
    {
        for (const char* caption : captions)
            AsTopic(Find(caption))->SetKeepTiledQuiet(on);
    }
    bool Update(bool& checked) { return OnUpdateAutoArrange(scope, checked); }
};

TEST_F(TileCommandsFixture, ATopicsOwnSwitchFlipsWhenCollapsedOrFromItsMenuAndUndoesAlone)
{
    Build("T-(a) U+(V-() b)");
    SetTiled({"T", "U", "V"}, false);
    MakeCurrent("T");
    bool checked = true;
    EXPECT_TRUE(Update(checked));
    EXPECT_FALSE(checked);
    OnAutoArrange(scope);
    EXPECT_EQ(Tiled({"T"}), "1");
    EXPECT_EQ(GetUndoStepName(), "Auto Arrange");

    // From its own right-click menu an expanded topic switches itself only, without a question.
    MakeCurrent("U");
    ContextMenuItem = Find("U");
    EXPECT_TRUE(Update(checked));
    EXPECT_FALSE(checked);
    OnAutoArrange(scope);
    EXPECT_EQ(Tiled({"U", "V"}), "10");
    EXPECT_TRUE(topicHost.questions.empty());
    ClearContextMenuElement();

    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tiled({"T", "U"}), "10");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tiled({"T", "U"}), "00");
}

TEST_F(TileCommandsFixture, AnExpandedTopicAsksByItsTopChildTopicAndSetsTheChosenOnesInOneStep)
{
    Build("T+(x S1+(S2-()) S3-())");
    SetTiled({"T", "S2", "S3"}, false);
    SetTiled({"S1"}, true);
    MakeCurrent("T");
    bool checked = true;
    EXPECT_TRUE(Update(checked));
    EXPECT_FALSE(checked) << "an expanded topic reached from the menu bar shows no check";

    topicHost.answer = 0; // Cancel
    OnAutoArrange(scope);
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Manually arrange?");
    EXPECT_EQ(Tiled({"T", "S1", "S2", "S3"}), "0100");

    // The children as offered, then the topic itself with all descendants.
    topicHost.answer = 1;
    SetTiled({"S1"}, false);
    OnAutoArrange(scope);
    EXPECT_EQ(topicHost.questions.back(), "Auto arrange?");
    EXPECT_EQ(Tiled({"T", "S1", "S2", "S3"}), "0101");
    EXPECT_EQ(GetUndoStepName(), "Group Auto Arrange");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tiled({"T", "S1", "S2", "S3"}), "0000");

    topicHost.ticks = FEC_SELF_FIRST | FEC_CHILDREN | FEC_RECURSIVE;
    lines.Rebuild(root);
    MakeCurrent("T");
    OnAutoArrange(scope);
    EXPECT_EQ(Tiled({"T", "S1", "S2", "S3"}), "1111");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tiled({"T", "S1", "S2", "S3"}), "0000");
}

TEST_F(TileCommandsFixture, SelectedTopicsFollowTheFirstAndLeaveTheSelectionCollapsed)
{
    Build("A+(a1) n B-() C-()");
    SetTiled({"A", "C"}, true);
    SetTiled({"B"}, false);
    Select({"A", "n", "B", "C"});
    bool checked = false;
    EXPECT_TRUE(Update(checked));
    EXPECT_TRUE(checked) << "the first selected topic";
    OnAutoArrange(scope);
    EXPECT_EQ(Tiled({"A", "B", "C"}), "000");
    EXPECT_FALSE(AsTopic(Find("A"))->IsExpanded());
    EXPECT_EQ(Selected(), "n");
    EXPECT_TRUE(topicHost.questions.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tiled({"A", "B", "C"}), "101");
}

TEST_F(TileCommandsFixture, TheSwitchIsOfferedForTopicsOnly)
{
    Build("T-() n m");
    bool checked = true;
    MakeCurrent("n");
    EXPECT_FALSE(Update(checked));
    EXPECT_FALSE(checked);
    Select({"n", "m"});
    EXPECT_FALSE(Update(checked)) << "no topic among the selected lines";
    OnAutoArrange(scope);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(TileCommandsFixture, RetileOfATopicWithoutAWindowForgetsThePlacesUnlessItKeepsThemTiled)
{
    Build("T+(a b) c");
    for (const char* caption : {"a", "b", "c"})
        Find(caption)->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
    SetTiled({"T"}, true);
    MakeCurrent("T");
    EXPECT_TRUE(OnUpdateRetile());
    OnRetile();
    EXPECT_TRUE(Find("a")->GetLayoutFlags() & LayoutFlag::RectPlaced);

    // An item that is no topic retiles the topic it lies in.
    SetTiled({"T"}, false);
    MakeCurrent("a");
    OnRetile();
    EXPECT_FALSE(Find("a")->GetLayoutFlags() & LayoutFlag::RectPlaced);
    EXPECT_FALSE(Find("b")->GetLayoutFlags() & LayoutFlag::RectPlaced);
    EXPECT_TRUE(Find("c")->GetLayoutFlags() & LayoutFlag::RectPlaced);
}

} // namespace
