// The document undo stack: fusing, steps, suspension, the redo list and records handed over
// from other threads.
#include <cstring>
#include <thread>

#include "DocEditSupport.h"
#include "platform/UiBridge.h"

namespace {

using namespace UndoRedo;

using DocUndoTest = EditTest;

// Works on a bare compound_urop without a document: two operations are added, and one or two
// remain.
TEST(UndoFusingTest, WhichNeighboursFuse)
{
    struct Case {
        const char* name;
        urop* older;
        urop* newer;
        bool fuses;
    };
    // The description takes part in the decision: the same insertions that fuse as "typing" stay
    // apart when one has an empty description.
    auto typed = [](const char* text, int pos, const char* description = "typing") {
        auto* op = new insertion(text, pos);
        op->description = description;
        return op;
    };
    // Insertions fuse when the newer starts where the older ends: "ab" at 3 ends at 5. Removals
    // fuse at the same position, as the Delete key makes them (4, 4), or when the newer ends where
    // the older starts, as Backspace does (4, 3).
    Case cases[] = {
        {"contiguous typing", typed("ab", 3), typed("c", 5), true},
        {"typing elsewhere", typed("ab", 3), typed("c", 7), false},
        {"other description", typed("ab", 3), typed("c", 5, ""), false},
        {"delete key", new removal("a", 4), new removal("b", 4), true},
        {"backspace", new removal("b", 4), new removal("a", 3), true},
        {"gap between removals", new removal("b", 4), new removal("a", 1), false},
        {"overwrite forward", new replacement("a", "x", 2), new replacement("b", "y", 3), true},
        {"overwrite backward", new replacement("b", "y", 3), new replacement("a", "x", 2), true},
        {"insertion then removal", typed("ab", 3), new removal("b", 4), false},
        {"positionings", new positioning(1), new positioning(2), false},
    };
    for (Case& c : cases) {
        compound_urop list;
        list.Add(c.older, true);
        list.Add(c.newer, true);
        EXPECT_EQ(list.operations.size(), c.fuses ? 1u : 2u) << c.name;
    }

    compound_urop list;
    list.Add(new removal("b", 4), true);
    list.Add(new removal("a", 3), true);
    auto* fused = static_cast<removal*>(list.Last());
    // A Backspace run goes right to left, so the newer text is put in front and the position moves
    // down to 3. Appending would give "ba" on Undo.
    EXPECT_EQ(fused->text, "ab");
    EXPECT_EQ(fused->position, 3);
}

// Replacements of other lengths than their old text, as track changes and link edits make
// them: fused or not, one Undo must give back the text before both.
TEST_F(DocUndoTest, ReplacementsOfAnyLengthUndoAsTheyWere)
{
    // The range first..last is inclusive, so {5, 6, "ABCD"} replaces two characters with four.
    struct Edit { int32_t first, last; const char* text; };
    struct Case { Edit older, newer; bool fuses; };
    // Forward, the newer must start behind the older's new text: "AB" at 2 ends at 4. Backward,
    // the newer's old text must end where the older starts. In the first case "XYZ" at 2 reaches
    // 5, but the old "2" ended at 3, so the two must stay apart.
    const Case cases[] = {
        {{5, 6, "ABCD"}, {2, 2, "XYZ"}, false}, // the newer's new text ends where the older starts
        {{5, 5, "AB"}, {4, 4, "XYZ"}, true},    // the newer's old text ends there: backward
        {{2, 2, "AB"}, {4, 4, "XYZ"}, true},    // forward, the older grew
        {{2, 4, "A"}, {3, 3, "XY"}, true},      // forward, the older shrank
        {{2, 2, "ab"}, {7, 7, "Q"}, false},
    };
    for (const Case& c : cases) {
        Start("0123456789$");
        for (const Edit& e : {c.older, c.newer})
            doc.ReplaceRange(e.first, e.last, e.text, static_cast<int32_t>(std::strlen(e.text)));
        EXPECT_EQ(UndoCount(), c.fuses ? 1u : 2u) << c.newer.text;
        // Undoes until nothing is left, so the final check holds for fused and separate records
        // alike.
        while (theDocUndoRedo->Undo()) {
        }
        EXPECT_EQ(doc.Text(), "0123456789$") << c.older.text << " " << c.newer.text;
    }
}

TEST_F(DocUndoTest, StepUndoesLastFirstAndRedoesFirstLast)
{
    Start("^abc$");
    // The text goes from "abc" to "abcX", "YabcX" and "YacX". Each position is valid only for the
    // text of its moment, so Undo has to run backwards. Undone first to last, b would come back at
    // 2 after X and Y had gone, giving "acb".
    doc.BeginUndoStep("block", true);
    doc.InsertTextAt("X", 3, false);
    doc.InsertTextAt("Y", 0, false);
    doc.RemoveRange(2, 2);
    doc.EndTypingStep(true);
    Snap();
    EXPECT_EQ(doc.Text(), "YacX$");
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(theDocUndoRedo->GetUndoName(), "block");
    ReplayUndoRedo();
    // An empty name means that there is nothing to redo.
    EXPECT_EQ(theDocUndoRedo->GetRedoName(), "");
}

TEST_F(DocUndoTest, EmptyAndDroppedStepsLeaveNoTrace)
{
    doc.Set("^abc$");
    doc.BeginUndoStep("nothing", false);
    // Ending a step that recorded nothing succeeds but adds no entry to the undo list.
    EXPECT_TRUE(doc.EndTypingStep(true));
    doc.BeginUndoStep("dropped", false);
    doc.InsertTextAt("X", 0, false);
    // With false the records of the step are thrown away, so the insertion of X cannot be undone.
    doc.EndTypingStep(false);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_TRUE(doc.EndTypingStep(true)); // none open
}

TEST_F(DocUndoTest, RecordingAfterUndoEmptiesTheRedoList)
{
    doc.Set("^abc$");
    doc.InsertTextAt("X", 0, false);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(RedoCount(), 1u);
    // The redo entry describes a text that this edit has left behind, so recording Y discards it.
    doc.InsertTextAt("Y", 0, false);
    EXPECT_EQ(RedoCount(), 0u);
    EXPECT_FALSE(theDocUndoRedo->Redo());
}

TEST_F(DocUndoTest, OtherDocumentsAndSuspendedStepsRecordNothing)
{
    TestDoc other;
    other.Set("^$");
    // The stack belongs to doc, so an operation for another document is refused with false.
    EXPECT_FALSE(RecordDocUndo(&other, new positioning(0), true));
    theDocUndoRedo->Suspend();
    theDocUndoRedo->BeginStep("inner"); // suspended as well
    // While suspended the call still answers true, so true does not mean that a record was kept.
    EXPECT_TRUE(RecordDocUndo(&doc, new positioning(0), true));
    theDocUndoRedo->EndStep(&doc, true);
    theDocUndoRedo->Resume();
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(DocUndoTest, SuspendedRecordingCounts)
{
    doc.Set("^abc$");
    // Suspensions nest: X and Y both go unrecorded, because the first Resume only takes the count
    // from two to one. Unlike Suspend() on the stack itself, this also makes theDocUndoRedo null,
    // so code that runs meanwhile must test the pointer.
    SuspendUndoRecording();
    SuspendUndoRecording();
    EXPECT_EQ(theDocUndoRedo, nullptr);
    doc.InsertTextAt("X", 0, false);
    ResumeUndoRecording();
    doc.InsertTextAt("Y", 0, false);
    ResumeUndoRecording();
    ASSERT_NE(theDocUndoRedo, nullptr);
    EXPECT_EQ(UndoCount(), 0u);
    doc.InsertTextAt("Z", 0, false);
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(DocUndoTest, DragStepCollectsTheOperationsOfAMove)
{
    Start("^abc def$");
    theDocUndoRedo->BeginStep("drag");
    theDragStepOpen = true;
    doc.SetSelection(0, 2, false);
    doc.DeleteSelection(0);
    // Position 4 counts in the text after the removal: " def" has four characters, so "abc" goes
    // to its end.
    doc.InsertTextAt("abc", 4, false);
    theDragStepOpen = false;
    theDocUndoRedo->EndStep(&doc, true);
    Snap();
    EXPECT_EQ(doc.Text(), " defabc$");
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(theDocUndoRedo->GetUndoName(), "drag");
    ReplayUndoRedo();
}

TEST_F(DocUndoTest, ResizeOfAMissingAttachmentFails)
{
    doc.Set("^$");
    doc.RecordResizeAttachment(3, 10, 20);
    ASSERT_EQ(UndoCount(), 1u);
    // There is no attachment at 3 to resize. The failed record stays on the undo list and does not
    // move to the redo list.
    EXPECT_FALSE(theDocUndoRedo->Undo());
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(RedoCount(), 0u);
}

TEST_F(DocUndoTest, BackgroundColourSwapsBackAndForth)
{
    doc.Set("^$");
    doc.SetBackgroundColor(2);
    // The record is given only the old colour 5. Undo has to take the current 2 from the document
    // in exchange, or Redo would have nothing to go back to.
    RecordDocUndo(&doc, new attribute(5), false);
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(doc.GetBackgroundColorIndex(), 5);
    ASSERT_TRUE(theDocUndoRedo->Redo());
    EXPECT_EQ(doc.GetBackgroundColorIndex(), 2);
}

TEST_F(DocUndoTest, WorkersHandTheirStepsToTheUserInterfaceThread)
{
    CTestUiLoop loop;
    doc.Set("^abc$");
    // The worker does not touch the stack: its calls are queued and take effect when the loop of
    // the user interface thread runs them.
    std::thread worker([this] {
        doc.BeginUndoStep("colouring", false);
        RecordDocUndo(&doc, new insertion("x", 0), true);
        RecordDocUndo(&doc, new insertion("y", 1), true);
        doc.EndTypingStep(true);
        RecordDocUndo(&doc, new positioning(2), false);
        SuspendUndoRecording();
        RecordDocUndo(&doc, new positioning(3), false);
        ResumeUndoRecording();
    });
    // Joined before the count is read, so the zero below means that the records are waiting and
    // not that the worker is late.
    worker.join();
    EXPECT_EQ(UndoCount(), 0u);
    // Five calls come before the suspension: the begin, two insertions, the end and the first
    // positioning. What is recorded while suspended must not arrive.
    EXPECT_EQ(loop.RunPending(), 5);
    ASSERT_EQ(UndoCount(), 2u);
    // The step held a single fused operation, so the list has the insertion itself instead of a
    // compound, and it carries the name of the step.
    const auto* fused = dynamic_cast<const insertion*>(theDocUndoRedo->GetUndoList().operations[0]);
    ASSERT_NE(fused, nullptr);
    EXPECT_EQ(fused->text, "xy");
    EXPECT_EQ(fused->description, "colouring");
}

} // namespace
