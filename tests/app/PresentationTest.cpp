/*
 * Builds a small tree of topics and notes and compares, by caption, which items CPresentation
 * lists and which it steps to. The calls follow one order: PreparePresentation collects the items,
 * SetPresentationRunning(true) starts, NextPresentationItem moves, and
 * SetPresentationRunning(false) ends the run and restores what it changed. The settings are the
 * fixture's own object, shared with the presentation, so a change made by either side during a
 * test is seen by the other.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/AppSettings.h"
#include "app/Presentation.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

// A topic with five notes, a subtopic holding two more notes and a topic without notes.
class PresentationTest : public AppTreeTest
{
protected:
    // notes[i] carries the caption "Note i+1": indexes 0 to 4 lie directly in topic, 5 and 6 in
    // sub. The tests pick their starting points by these indexes.
    void SetUp() override
    {
        AppTreeTest::SetUp();
        topic = new CCollectionData;
        topic->SetCaption("Slides");
        root->AppendChild(topic);
        for (int i = 1; i <= 5; ++i)
            notes.push_back(AddNote(topic, "Note " + std::to_string(i)));
        sub = new CCollectionData;
        sub->SetCaption("More");
        topic->AppendChild(sub);
        notes.push_back(AddNote(sub, "Note 6"));
        notes.push_back(AddNote(sub, "Note 7"));
        sub->AppendChild(new CCollectionData); // nothing to show inside
    }
    static CElementData* AddNote(CCollectionData* parent, const std::string& caption)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        // The test of stopping expects exactly this rectangle back.
        note->SetRectRaw(RECT{0, 0, 100, 80});
        parent->AppendChild(note);
        return note;
    }
    std::vector<std::string> Captions(const CPresentation& presentation) const
    {
        std::vector<std::string> out;
        for (CElementData* item : presentation.GetItems())
            out.push_back(item->GetCaption());
        return out;
    }
    // Steps and answers the captions of the items shown.
    std::vector<std::string> Steps(CPresentation& presentation, std::initializer_list<bool> directions)
    {
        std::vector<std::string> out;
        for (bool forward : directions) {
            CElementData* item = presentation.NextPresentationItem(forward);
            // The dash stands for a step that gave no item, which keeps the answers aligned with
            // the directions asked for.
            out.push_back(item ? item->GetCaption() : "-");
        }
        return out;
    }

    CAppSettings settings;
    CCollectionData* topic = nullptr;
    CCollectionData* sub = nullptr;
    std::vector<CElementData*> notes;
};

// The list runs on from the note into the subtopic that follows it, and the notes before it are
// left out. The index of -1 means that no item is shown yet; the first step forward then lands on
// the first item.
TEST_F(PresentationTest, ANoteStartsWithItselfAndTheNotesAfterIt)
{
    CPresentation presentation(settings);
    ASSERT_TRUE(presentation.PreparePresentation(notes[2]));
    EXPECT_EQ(Captions(presentation), (std::vector<std::string>{"Note 3", "Note 4", "Note 5", "Note 6", "Note 7"}));
    EXPECT_EQ(presentation.GetCurrentIndex(), -1);
}

TEST_F(PresentationTest, AnOpenTopicShowsAllItsItemsDepthFirst)
{
    topic->SetExpanded(true);
    CPresentation presentation(settings);
    ASSERT_TRUE(presentation.PreparePresentation(topic));
    EXPECT_EQ(Captions(presentation), (std::vector<std::string>{"Note 1", "Note 2", "Note 3", "Note 4", "Note 5",
                                                                "Note 6", "Note 7"}));
    // A closed topic is one item among its siblings: nothing of it and after it is presentable here.
    topic->SetExpanded(false);
    // Appended behind topic, so the seven notes all lie before it. With nothing inside it and
    // nothing after it, there is no item to present and the preparation fails.
    auto* empty = new CCollectionData;
    root->AppendChild(empty);
    EXPECT_FALSE(presentation.PreparePresentation(empty));
}

TEST_F(PresentationTest, StepsThroughTheItemsAndBack)
{
    CPresentation presentation(settings);
    ASSERT_TRUE(presentation.PreparePresentation(notes[4])); // Note 5, 6, 7
    // Stepping back or forth is offered only during a run; the last check of this test shows
    // CanGoNext false once it is stopped, even in cycle mode.
    presentation.SetPresentationRunning(true);
    EXPECT_FALSE(presentation.CanGoPrevious());
    EXPECT_EQ(Steps(presentation, {true, true, true}), (std::vector<std::string>{"Note 5", "Note 6", "Note 7"}));
    EXPECT_FALSE(presentation.CanGoNext());
    EXPECT_TRUE(presentation.CanGoPrevious());
    // Without cycle mode a step beyond either end stays where it is: forward from Note 7 gives
    // Note 7 again, and back from Note 5 gives Note 5.
    EXPECT_EQ(Steps(presentation, {true, false, false, false}),
              (std::vector<std::string>{"Note 7", "Note 6", "Note 5", "Note 5"}));

    // Takes effect at once, without preparing again. The current item is the first of three, so a
    // step back wraps to Note 7, the next forward wraps to Note 5 and the one after gives Note 6.
    settings.cyclePresentationMode = 1;
    EXPECT_TRUE(presentation.CanGoPrevious());
    EXPECT_EQ(Steps(presentation, {false, true, true}), (std::vector<std::string>{"Note 7", "Note 5", "Note 6"}));
    presentation.SetPresentationRunning(false);
    EXPECT_FALSE(presentation.CanGoNext());
}

TEST_F(PresentationTest, AnItemDeletedDuringThePresentationIsSkippedAsGone)
{
    CPresentation presentation(settings);
    ASSERT_TRUE(presentation.PreparePresentation(notes[3])); // Note 4, 5, 6, 7
    presentation.SetPresentationRunning(true);
    // Deletes Note 5 after the list was made. Its place in the list stays and yields null, so the
    // second step gives nothing and the third gives Note 6; callers of NextPresentationItem must
    // be ready for null. From here on notes[4] points to a deleted object.
    topic->RemoveChildAt(topic->IndexOfChild(notes[4]), true);
    EXPECT_EQ(Steps(presentation, {true, true, true}), (std::vector<std::string>{"Note 4", "-", "Note 6"}));
    // The running flag is a static member of CElementData, so a run left open would carry over
    // into later tests.
    presentation.SetPresentationRunning(false);
}

TEST_F(PresentationTest, StopGivesTheFramesAndPinupOptionsBack)
{
    settings.showPinUpInTaskbar = 1;
    settings.secondPinupOption = 1;
    CPresentation presentation(settings);
    ASSERT_TRUE(presentation.PreparePresentation(notes[0]));
    presentation.SetPresentationRunning(true);
    EXPECT_TRUE(CElementData::PresentationRunning);
    EXPECT_EQ(settings.showPinUpInTaskbar, 0);
    EXPECT_EQ(settings.secondPinupOption, 0);
    // The first and the last of the seven items are moved, to show that the restore covers the
    // whole list and not just an item that was stepped to.
    notes[0]->SetRectRaw(RECT{5, 6, 300, 200});
    notes[6]->SetRectRaw(RECT{0, 0, 10, 10});
    presentation.SetPresentationRunning(false);
    EXPECT_FALSE(CElementData::PresentationRunning);
    EXPECT_EQ(CRect(notes[0]->GetRect()), CRect(0, 0, 100, 80));
    EXPECT_EQ(CRect(notes[6]->GetRect()), CRect(0, 0, 100, 80));
    EXPECT_EQ(settings.showPinUpInTaskbar, 1);
    EXPECT_EQ(settings.secondPinupOption, 1);
}

TEST_F(PresentationTest, TheStartQuestionTakesItsAnswersOrLeavesTheStateOnCancel)
{
    CPresentation presentation(settings);
    settings.presentationTimeout = 10;
    presentation.TogglePause();
    CPresentationOptions asked;
    // The callback gets the present values, 10 seconds' worth of time-out setting included, and
    // copies them before overwriting them. Returning false throws away its answers, yet the pause
    // set above is over even after a cancel.
    EXPECT_FALSE(presentation.AskPresentationOptions([&](CPresentationOptions& options) {
        asked = options;
        options = {true, 3, true};
        return false;
    }));
    EXPECT_FALSE(presentation.IsPresentationPaused());
    EXPECT_FALSE(asked.automatic);
    EXPECT_EQ(asked.timeout, 10);
    EXPECT_FALSE(presentation.IsPresentationAutomatic());
    EXPECT_EQ(settings.cyclePresentationMode, 0);

    EXPECT_TRUE(presentation.AskPresentationOptions([](CPresentationOptions& options) {
        options = {true, 3, true};
        return true;
    }));
    EXPECT_TRUE(presentation.IsPresentationAutomatic());
    EXPECT_EQ(settings.manualPresentationMode, 1); // holds 1 for automatic stepping
    EXPECT_EQ(presentation.GetPresentationTimeout(), 3);
    EXPECT_EQ(settings.cyclePresentationMode, 1);
    // Manual stepping keeps the time-out.
    EXPECT_TRUE(presentation.AskPresentationOptions([](CPresentationOptions& options) {
        // The 30 is ignored because automatic is false, so the time-out stays at the 3 accepted
        // before.
        options = {false, 30, false};
        return true;
    }));
    EXPECT_EQ(presentation.GetPresentationTimeout(), 3);
}

} // namespace
