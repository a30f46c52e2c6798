// The tracker of a note's selected attachment: which handle lies under a point, how a handle's
// drag changes the box (side handles keep the proportions unless Shift is held), and the resize
// that the note keeps as one undo step.

#include <map>

#include <gtest/gtest.h>

#include "document/DocUndo.h"
#include "views/OurTracker.h"
#include "views/PictureListDouble.h"
#include "views/ViewTestSupport.h"

namespace {

// RECT is a plain structure without a comparison of its own; the tests need one to check a whole
// box at once.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives a failed comparison readable corners, since EXPECT_TRUE on two boxes would report nothing
// but false.
std::string Show(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST(OurTrackerTest, TheHandleUnderAPoint)
{
    // 90 x 60 at (200, 100); handles of 7 pixels inside the box.
    const COurTracker tracker(RECT{200, 100, 290, 160}, COurTracker::solidLine | COurTracker::resizeInside, 0, false, 0);
    // The right and bottom edges lie outside the box: x 289 still hits, 290 does not. A corner
    // handle covers seven pixels, 200 to 206, so (207,107) is already the middle, and the far
    // corner begins at 283, which is 290 - 7. The point (230,100) is on the edge but between two
    // handles, so it counts as the middle.
    struct Case { POINT at; int hit; } cases[] = {
        {{200, 100}, COurTracker::hitTopLeft},     {{206, 106}, COurTracker::hitTopLeft},
        {{289, 100}, COurTracker::hitTopRight},    {{289, 159}, COurTracker::hitBottomRight},
        {{283, 153}, COurTracker::hitBottomRight}, {{200, 159}, COurTracker::hitBottomLeft},
        {{244, 100}, COurTracker::hitTop},         {{289, 130}, COurTracker::hitRight},
        {{244, 159}, COurTracker::hitBottom},      {{200, 130}, COurTracker::hitLeft},
        {{207, 107}, COurTracker::hitMiddle},      {{244, 130}, COurTracker::hitMiddle},
        {{230, 100}, COurTracker::hitMiddle},      {{290, 130}, COurTracker::hitNothing},
        {{199, 100}, COurTracker::hitNothing},     {{244, 160}, COurTracker::hitNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tracker.HitTest(c.at), c.hit) << c.at.x << "," << c.at.y;

    // A box too small for three handles a side has its corners only; without the resize style
    // there are no handles at all.
    const COurTracker small(RECT{0, 0, 20, 40}, COurTracker::solidLine | COurTracker::resizeInside, 0, false, 0);
    // Each direction is judged by itself. Three handles of 7 need 21 pixels: the width of 20 falls
    // short, so top and bottom have none, while the height of 40 has room for left and right. The
    // low four bits are the corners.
    EXPECT_EQ(small.GetHandleMask(), 0x0Fu | (1u << COurTracker::hitLeft) | (1u << COurTracker::hitRight));
    EXPECT_EQ(small.HitTest(POINT{10, 0}), COurTracker::hitMiddle);
    EXPECT_EQ(small.HitTest(POINT{0, 20}), COurTracker::hitLeft);
    // Without handles even the corner pixel belongs to the middle.
    const COurTracker frameOnly(RECT{200, 100, 290, 160}, COurTracker::solidLine, 0, false, 0);
    EXPECT_EQ(frameOnly.GetHandleMask(), 0u);
    EXPECT_EQ(frameOnly.HitTest(POINT{200, 100}), COurTracker::hitMiddle);
}

TEST(OurTrackerTest, SideHandlesKeepTheProportionsUnlessShiftIsHeldAndCornersGoFree)
{
    // 90 x 60: the ratio is 1.5.
    const RECT box{200, 100, 290, 160};
    // A side handle uses the movement along its own axis and derives the other size from the
    // ratio. Right by 30 gives width 120 and height 120 / 1.5 = 80, so the bottom is 180 and the 9
    // is ignored. Bottom by 15 gives height 75 and width 112.5, so the right edge 312.5 becomes
    // 312. From the top handle the right edge stays fixed, and 290 - 112.5 = 177.5 becomes 177.
    struct Case {
        const char* name;
        int handle, dx, dy;
        // Shift matters for side handles with keepAspect on: it leaves the other dimension alone.
        // Corners ignore the ratio with or without it.
        bool shift, keepAspect;
        // The least size is 14 pixels for the dragged dimension: 290 - 14 = 276 and 160 - 14 =
        // 146. The derived one may fall below it, as 14 / 1.5 gives a height of 9 when the right
        // side is pushed in by 200.
        RECT expected;
    } cases[] = {
        {"right side", COurTracker::hitRight, 30, 9, false, true, {200, 100, 320, 180}},
        {"right side with shift", COurTracker::hitRight, 30, 9, true, true, {200, 100, 320, 160}},
        {"bottom side, the width truncated", COurTracker::hitBottom, 4, 15, false, true, {200, 100, 312, 175}},
        {"bottom side with shift", COurTracker::hitBottom, 4, 15, true, true, {200, 100, 290, 175}},
        {"top side grows to the left", COurTracker::hitTop, 0, -15, false, true, {177, 85, 290, 160}},
        {"left side grows upwards", COurTracker::hitLeft, -30, 0, false, true, {170, 80, 290, 160}},
        {"left side with shift", COurTracker::hitLeft, -30, 5, true, true, {170, 100, 290, 160}},
        {"corner goes free", COurTracker::hitBottomRight, 30, 10, false, true, {200, 100, 320, 170}},
        {"top-left corner", COurTracker::hitTopLeft, -10, 20, false, true, {190, 120, 290, 160}},
        {"keep-aspect off", COurTracker::hitRight, 30, 0, false, false, {200, 100, 320, 160}},
        {"no edge passes the other", COurTracker::hitTopLeft, 500, 500, true, true, {276, 146, 290, 160}},
        {"shrinking to the least width", COurTracker::hitRight, -200, 0, false, true, {200, 100, 214, 109}},
        {"the middle does not resize", COurTracker::hitMiddle, 30, 30, false, true, box},
    };
    for (const Case& c : cases) {
        // The tracker takes the ratio as an argument along with the box; 1.5 is that of 90 x 60.
        const COurTracker tracker(box, COurTracker::solidLine | COurTracker::resizeInside, 0, c.keepAspect, 1.5);
        const RECT got = tracker.TrackHandle(c.handle, c.dx, c.dy, c.shift);
        EXPECT_TRUE(got == c.expected) << c.name << ": " << Show(got) << " wanted " << Show(c.expected);
    }
}

// Stands in for the size operation of the undo code: one function for both directions, in which
// width and height are inputs when set is true and results otherwise. A null list answers false
// without being touched.
bool SizeThroughList(IDocAttachmentList* list, int number, int32_t& width, int32_t& height, bool set)
{
    return list && (set ? list->SetSize(number, width, height) : list->GetSize(number, width, height));
}

class AttachmentResize : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The size operation is shared by the whole program, so the previous one is kept and put
        // back in TearDown.
        m_savedSize = UndoAttachmentOps().size;
        UndoAttachmentOps().size = &SizeThroughList;
        theDocUndoRedo = new doc_undo_redo(&note);
        pictures = new CPictureList;
        pictures->pictures[1] = {40, 30, true};
        note.SetAttachmentList(pictures);
        // The attachment mark names picture 1, the number under which the list above holds its 40
        // x 30 entry.
        note.Set("ab{A01}cd$");
        pictureView.SetClientArea(200, 200);
        pictureView.AttachElement(&note);
        pictureView.LayOutTo(-1);
    }
    // The view lets go of the note and the undo object goes before the attachment list they work
    // with is deleted. The note's pointer is then cleared, so that nothing later finds the deleted
    // list through it.
    void TearDown() override
    {
        pictureView.AttachElement(nullptr);
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        UndoAttachmentOps().size = m_savedSize;
        delete note.GetAttachments();
        note.SetAttachmentList(nullptr);
        ViewTest::TearDown();
    }
    // Both ends are inclusive: positions 0 and 1 are "ab", and 2 to 6 are the five characters of
    // the mark. The selection has to match the mark exactly, as a start of 1 further down shows.
    void SelectPicture() { note.SetSelection(2, 6, false); }
    // Lays the text out again first, so the height follows the picture's present size; the picture
    // is on the first line.
    int PictureLineHeight()
    {
        pictureView.LayOutTo(-1);
        return pictureView.m_lines[0].height;
    }

    CPictureList* pictures = nullptr;
    CDocLayout pictureView; // measures its attachments through their list
    decltype(UndoAttachmentOps().size) m_savedSize = nullptr;
};

TEST_F(AttachmentResize, TheSelectedPictureHasItsBoxAndHandles)
{
    RECT box{};
    EXPECT_FALSE(pictureView.SelectedAttachmentBox(&box)) << "nothing is selected";
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(21, 10), 0);
    SelectPicture();
    int number = 0;
    bool resizable = false;
    ASSERT_TRUE(pictureView.SelectedAttachmentBox(&box, &number, &resizable));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(resizable);
    // Right of the side margin (4) and "ab" (16), one pixel in; its bottom one above the baseline.
    const int bottom = pictureView.m_lines[0].baseline - 1;
    // The left edge is 4 + 16 + 1 = 21 and the right edge 21 + 40 = 61. The right edge is
    // exclusive, which is why the hits below use x 60.
    EXPECT_TRUE(box == (RECT{21, bottom - 30, 61, bottom})) << Show(box);
    // Results are the tracker's hit code plus one, which leaves 0 free to say that the point is on
    // no part of the attachment or that there is nothing to drag.
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(21, bottom - 30), 1 + COurTracker::hitTopLeft);
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(60, bottom - 1), 1 + COurTracker::hitBottomRight);
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(60, bottom - 15), 1 + COurTracker::hitRight);
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(40, bottom - 15), 1 + COurTracker::hitMiddle);
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(70, bottom - 15), 0);

    // An icon has a frame but no handles; a selection that is more than the attachment has neither.
    pictures->pictures[1].shown = false;
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(21, bottom - 30), 0);
    EXPECT_FALSE(pictureView.ResizeSelectedAttachment(80, 60));
    // Each obstacle is lifted before the next is tried, so that every refusal has a single cause.
    pictures->pictures[1].shown = true;
    note.SetReadOnly(true);
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(21, bottom - 30), 0) << "a read-only note keeps its sizes";
    EXPECT_FALSE(pictureView.ResizeSelectedAttachment(80, 60));
    note.SetReadOnly(false);
    // The handle is back, so the 0 that follows comes from the wider selection and not from the
    // read-only state.
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(21, bottom - 30), 1 + COurTracker::hitTopLeft);
    note.SetSelection(1, 6, false);
    EXPECT_EQ(pictureView.SelectedAttachmentHandle(21, bottom - 30), 0);
}

TEST_F(AttachmentResize, AResizeIsOneUndoStepThatBringsTheOldSizeAndLayoutBack)
{
    SelectPicture();
    const int before = PictureLineHeight();
    // Filling the note may have marked it as modified; clearing the mark ties the later check to
    // the resize.
    note.ClearModified();
    ASSERT_FALSE(note.IsModified(true));
    ASSERT_TRUE(pictureView.ResizeSelectedAttachment(80, 60));
    EXPECT_EQ(pictures->pictures[1].width, 80);
    EXPECT_EQ(pictures->pictures[1].height, 60);
    EXPECT_TRUE(note.IsModified(true)) << "the note is saved with the new size";
    // The picture grows from 30 to 60 pixels, and the line's height by the same 30.
    EXPECT_EQ(PictureLineHeight(), before + 30) << "the line grows with the picture";
    ASSERT_EQ(theDocUndoRedo->GetUndoList().operations.size(), 1u);
    EXPECT_EQ(theDocUndoRedo->GetUndoName(), "resize attachment");

    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(pictures->pictures[1].width, 40);
    EXPECT_EQ(pictures->pictures[1].height, 30);
    EXPECT_EQ(PictureLineHeight(), before) << "the line is laid out again after the undo";
    ASSERT_TRUE(theDocUndoRedo->Redo());
    EXPECT_EQ(pictures->pictures[1].width, 80);
    EXPECT_EQ(PictureLineHeight(), before + 30);

    // The same size again records nothing.
    EXPECT_FALSE(pictureView.ResizeSelectedAttachment(80, 60));
    // One step is still listed after undo and redo, and the refused resize has added none.
    EXPECT_EQ(theDocUndoRedo->GetUndoList().operations.size(), 1u);
}

} // namespace
