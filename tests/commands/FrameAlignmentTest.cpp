/*
 * Checks how the alignment commands move the windows of a desktop publishing topic, and the switch
 * that turns such a topic on and off. The table of cases tests the pure calculation first: a frame
 * and a dominant frame go in, and the distance to move comes out. The fixture tests then run the
 * commands on a real tree, where the dominant frame is the current item if it is selected, or else
 * the last one selected. Frames are moved and not resized, so their widths and heights must come
 * out unchanged.
 */
#include "CommandFixture.h"

#include "commands/CommandFrame.h"
#include "commands/FrameAlignment.h"
#include "foundation/CommandIds.h"
#include "topics/Undo.h"

namespace {

// One row of the table: the frame to move, the frame it is aligned to, and the expected distance,
// where negative values go left or up.
struct ShiftCase {
    int command;
    RECT frame;
    RECT dominant;
    POINT shift;
};

// Dominant 100,50 - 221,150 (121 wide, 100 high) throughout.
const ShiftCase kShiftCases[] = {
    {ID_ALIGN_LEFT, {10, 5, 60, 40}, {100, 50, 221, 150}, {90, 0}},
    {ID_ALIGN_RIGHT, {10, 5, 60, 40}, {100, 50, 221, 150}, {161, 0}},
    {ID_ALIGN_TOP, {10, 5, 60, 40}, {100, 50, 221, 150}, {0, 45}},
    {ID_ALIGN_BOTTOM, {10, 5, 60, 40}, {100, 50, 221, 150}, {0, 110}},
    // 11 narrower: the half of 11 truncates to 5, whichever side the frame stands on.
    {ID_ALIGN_HORZ_CENTER, {100, 0, 210, 10}, {100, 50, 221, 150}, {5, 0}},
    {ID_ALIGN_HORZ_CENTER, {111, 0, 221, 10}, {100, 50, 221, 150}, {-5, 0}},
    {ID_ALIGN_VERT_CENTER, {0, 50, 10, 139}, {100, 50, 221, 150}, {0, 5}},
    {ID_ALIGN_VERT_CENTER, {0, 61, 10, 150}, {100, 50, 221, 150}, {0, -5}},
    // Left of and above the origin.
    {ID_ALIGN_HORZ_CENTER, {-300, 0, -200, 10}, {100, 50, 221, 150}, {410, 0}},
    {ID_ALIGN_LEFT, {100, 50, 221, 150}, {100, 50, 221, 150}, {0, 0}},
    {ID_RETILE, {10, 5, 60, 40}, {100, 50, 221, 150}, {0, 0}},
};

TEST(FrameAlignmentShiftTest, EachCommandMovesOneEdgeOrCentreOntoTheDominantOne)
{
    for (const ShiftCase& c : kShiftCases) {
        const POINT shift = AlignmentShift(c.command, c.frame, c.dominant);
        EXPECT_EQ(shift.x, c.shift.x) << "command " << c.command << " frame left " << c.frame.left;
        EXPECT_EQ(shift.y, c.shift.y) << "command " << c.command << " frame top " << c.frame.top;
    }
}

// P is a desktop publishing topic whose items differ in place and size: a is 20 by 10, b 30 by 20
// and c 45 by 4. Q is left as a plain topic for the cases where the commands must stay off.
class FrameAlignmentTest : public TreeCommandTest
{
protected:
    void SetUp() override
    {
        TreeCommandTest::SetUp();
        Build("P+(a b c) Q+(x y)");
        page = Find("P")->AsCollection();
        page->SetDesktopPublishing(true);
        Find("a")->SetRectRaw(RECT{10, 10, 30, 20});
        Find("b")->SetRectRaw(RECT{40, 25, 70, 45});
        Find("c")->SetRectRaw(RECT{5, 60, 50, 64});
    }
    // The order of the captions matters: the last one leads when the current item is not among
    // them.
    void SelectItems(std::initializer_list<const char*> captions)
    {
        commandSelector.selector.selected.clear();
        for (const char* caption : captions)
            commandSelector.selector.selected.push_back(Find(caption));
    }
    // The entry is used at once without a check, so command must be one that the main window
    // knows.
    CItemCommandState State(int command) { return UpdateMainCommand(*FindMainCommand(command)); }
    bool Run(int command) { return RunMainCommand(*FindMainCommand(command)); }
    std::string Rect(const char* caption)
    {
        const RECT r = Find(caption)->GetRect();
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    CCollectionData* page = nullptr;
};

TEST_F(FrameAlignmentTest, LeftEdgesFollowTheCurrentFrameOrElseTheLastSelected)
{
    SelectItems({"a", "b", "c"});
    // b leads with its left edge at 40. So a moves by 30, from 10 to 40, and c by 35, from 5 to
    // 40; the tops stay where they were.
    MakeCurrent("b");
    ASSERT_TRUE(Run(ID_ALIGN_LEFT));
    EXPECT_EQ(Rect("a"), "40,10,60,20");
    EXPECT_EQ(Rect("b"), "40,25,70,45");
    EXPECT_EQ(Rect("c"), "40,60,85,64");
    // The count is 1 for the whole command, although three frames were selected.
    EXPECT_EQ(commandSelector.selector.endEdits, 1);
    EXPECT_TRUE(Find("a")->IsModified(false)) << "the new place is saved with the file";

    // The current item outside the selection: the last selected frame leads.
    MakeCurrent("x");
    // a is last and leads with its bottom at 20. b has its bottom at 45 and moves up by 25, so its
    // top goes from 25 to 0.
    SelectItems({"b", "a"});
    ASSERT_TRUE(Run(ID_ALIGN_BOTTOM));
    EXPECT_EQ(Rect("b"), "40,0,70,20");
    EXPECT_EQ(Rect("a"), "40,10,60,20");
}

TEST_F(FrameAlignmentTest, CentresMoveByTheTruncatedHalfDifference)
{
    Find("a")->SetRectRaw(RECT{0, 0, 10, 10});
    // b is 11 wider than a, and half of 11 truncates to 5. Both are 10 high, so the vertical
    // command has a difference of 0.
    Find("b")->SetRectRaw(RECT{0, 0, 21, 10});
    SelectItems({"a", "b"});
    MakeCurrent("b");
    ASSERT_TRUE(Run(ID_ALIGN_HORZ_CENTER));
    EXPECT_EQ(Rect("a"), "5,0,15,10");
    ASSERT_TRUE(Run(ID_ALIGN_VERT_CENTER));
    EXPECT_EQ(Rect("a"), "5,0,15,10") << "equal heights: nothing to move";
}

TEST_F(FrameAlignmentTest, AlignmentNeedsSeveralFramesOfADesktopPublishingTopicAndLeavesNoUndo)
{
    SelectItems({"a"});
    EXPECT_FALSE(State(ID_ALIGN_TOP).enabled) << "one frame";
    SelectItems({"x", "y"});
    EXPECT_FALSE(State(ID_ALIGN_TOP).enabled) << "a topic that keeps its windows apart";
    // The two tops differ, so there would be something to align if the command ran in spite of
    // being disabled.
    Find("x")->SetRectRaw(RECT{1, 2, 3, 4});
    Find("y")->SetRectRaw(RECT{5, 6, 7, 8});
    EXPECT_FALSE(Run(ID_ALIGN_TOP));
    EXPECT_EQ(Rect("x"), "1,2,3,4");

    const std::string undoBefore = GetUndoStepName();
    // x is not in the selection made next, so c leads, being last: its top at 60 takes a from 10
    // to 60.
    MakeCurrent("x");
    SelectItems({"a", "b", "c"});
    // Counts through the command numbers, which relies on the alignment commands being consecutive
    // from left to bottom.
    for (int command = ID_ALIGN_LEFT; command <= ID_ALIGN_BOTTOM; ++command)
        EXPECT_TRUE(State(command).enabled) << command;
    ASSERT_TRUE(Run(ID_ALIGN_TOP));
    EXPECT_EQ(Rect("a"), "10,60,30,70");
    EXPECT_EQ(GetUndoStepName(), undoBefore);
}

TEST_F(FrameAlignmentTest, TheSwitchFlipsTheCurrentTopicOnlyWithoutASelection)
{
    MakeCurrent("Q");
    CItemCommandState state = State(ID_DESKTOP_PUBLISHING);
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);
    ASSERT_TRUE(Run(ID_DESKTOP_PUBLISHING));
    CCollectionData* q = Find("Q")->AsCollection();
    EXPECT_TRUE(q->IsDesktopPublishing());
    EXPECT_FALSE(q->IsShownAsGrid());
    EXPECT_TRUE(q->IsModified(false));
    EXPECT_TRUE(State(ID_DESKTOP_PUBLISHING).checked);
    // The same command turns it off again, so the test covers both directions of the switch.
    ASSERT_TRUE(Run(ID_DESKTOP_PUBLISHING));
    EXPECT_FALSE(q->IsDesktopPublishing());

    MakeCurrent("a");
    EXPECT_FALSE(State(ID_DESKTOP_PUBLISHING).enabled) << "not a topic";
    MakeCurrent("P");
    // P is current and would qualify alone, so it is the selection of two lines that disables the
    // switch.
    SelectItems({"P", "Q"});
    EXPECT_FALSE(State(ID_DESKTOP_PUBLISHING).enabled) << "several lines selected";
}

} // namespace
