/*
 * Checks which item the restore button acts on and how the button itself reacts to the mouse. The
 * fixture hangs a topic and a note under the root; the tests set frame flags on this chain and ask
 * MaximizedItemToRestore, which searches upwards from the item given. The nestWindows option
 * decides whether a topic's own flag counts at all, so each tree test sets it before asking. The
 * last test needs no tree: it takes CRestoreButtonState through press, move, release and cancel
 * and reads its drawing state after the steps.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/RestoreButton.h"
#include "support/ElementOptionsSetter.h"

namespace {

class RestoreButtonTest : public AppTreeTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first: root, used on the lines below, comes from it.
        AppTreeTest::SetUp();
        topic = new CCollectionData;
        root->AppendChild(topic);
        note = new CDocData;
        topic->AppendChild(note);
    }
    void TearDown() override
    {
        // The option is not part of the fixture's tree, so it would carry over into later tests if
        // it were not switched off here.
        SetElementOption(&ElementOptions::nestWindows, false);
        AppTreeTest::TearDown();
    }

    CCollectionData* topic = nullptr;
    CDocData* note = nullptr;
};

} // namespace

// From the current item up, the first maximised item is restored; the root has no frame to give
// back.
TEST_F(RestoreButtonTest, TheFirstMaximisedItemUpFromTheCurrentOneIsRestored)
{
    // With the option on, topics have frames of their own, so topicMaximized counts in the cases
    // below.
    SetElementOption(&ElementOptions::nestWindows, true);
    struct Case {
        const char* what;
        bool rootMaximized, topicMaximized, noteMaximized;
        int restored; // 0 none, 1 topic, 2 note
    } cases[] = {
        {"nothing maximised", false, false, false, 0},
        {"the note", false, false, true, 2},
        {"the topic above it", false, true, false, 1},
        {"both: the nearer one", false, true, true, 2},
        {"the root only", true, false, false, 0},
        {"a maximised topic below a maximised root", true, true, false, 1},
    };
    // All three flags are set in every round, so no case inherits a flag from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->SetFrameMaximized(c.rootMaximized);
        topic->SetFrameMaximized(c.topicMaximized);
        note->SetFrameMaximized(c.noteMaximized);
        // The casts are needed because the two pointer types differ and the conditional operator
        // must have one common type.
        CElementData* expected = c.restored == 2 ? static_cast<CElementData*>(note)
                               : c.restored == 1 ? static_cast<CElementData*>(topic) : nullptr;
        EXPECT_EQ(MaximizedItemToRestore(note), expected);
    }
    EXPECT_EQ(MaximizedItemToRestore(nullptr), nullptr);
}

// While topics may not have frames of their own they fill their parent whatever their frame flag
// says: the button passes over them (a restore would change nothing) to a maximised item above.
TEST_F(RestoreButtonTest, TopicsThatStayMaximisedArePassedOver)
{
    // The chain is now root, topic, inner, deep. The fixture's note is a sibling of inner and not
    // on the way up from deep.
    auto* inner = new CCollectionData;
    topic->AppendChild(inner);
    auto* deep = new CDocData;
    inner->AppendChild(deep);
    struct Case {
        const char* what;
        bool nest, topicMaximized, innerMaximized, noteMaximized;
        CElementData* restored;
    } cases[] = {
        {"no frames: nothing to restore", false, false, false, false, nullptr},
        {"no frames: a topic's own flag changes nothing", false, true, true, false, nullptr},
        {"no frames: a maximised note below the topics", false, true, true, true, deep},
        {"frames: the nearer topic", true, true, true, false, inner},
        {"frames: the note first", true, true, true, true, deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetElementOption(&ElementOptions::nestWindows, c.nest);
        topic->SetFrameMaximized(c.topicMaximized);
        inner->SetFrameMaximized(c.innerMaximized);
        deep->SetFrameMaximized(c.noteMaximized);
        // With nest off this is true even where the flag is false, as in the first case; yet that
        // case expects nullptr, so a filled parent alone does not make a topic restorable.
        EXPECT_EQ(inner->IsMaximizedNow(), !c.nest || c.innerMaximized);
        EXPECT_EQ(MaximizedItemToRestore(deep), c.restored);
    }
}

// Get returns 0 without a button, -1 for one shown up and 0x8008 for one drawn pressed. The bool
// results of SetWanted, Move, Release and Cancel tell whether the drawing changed; Press tells
// whether tracking began.
TEST(RestoreButtonState, APressRestoresOnlyWhenReleasedInsideAndIsDrawnPressedWhileInside)
{
    CRestoreButtonState button;
    EXPECT_FALSE(button.Press()) << "no button shown";
    EXPECT_TRUE(button.SetWanted(true));
    EXPECT_FALSE(button.SetWanted(true));
    EXPECT_EQ(button.Get(), -1);

    EXPECT_TRUE(button.Press());
    EXPECT_EQ(button.Get(), 0x8008);
    // The refused request is not kept for later either: after the release below, Get still returns
    // -1, a visible button.
    EXPECT_FALSE(button.SetWanted(false)) << "kept while tracking";
    EXPECT_TRUE(button.Move(false));
    EXPECT_FALSE(button.IsDrawnPressed());
    // The pointer was outside already, so there is nothing to redraw.
    EXPECT_FALSE(button.Move(false));
    // Starts as true so that the check after Release proves the false was written.
    bool restore = true;
    EXPECT_FALSE(button.Release(false, restore)) << "drawn up already";
    EXPECT_FALSE(restore);
    EXPECT_EQ(button.Get(), -1);

    EXPECT_TRUE(button.Press());
    EXPECT_TRUE(button.Move(false));
    EXPECT_TRUE(button.Move(true));
    // Back inside, the button is drawn pressed again, so this release changes the drawing and also
    // asks for the restore.
    EXPECT_TRUE(button.Release(true, restore));
    EXPECT_TRUE(restore);

    EXPECT_TRUE(button.Press());
    // Ends the tracking without a restore and leaves the button shown; only then does
    // SetWanted(false) take it away.
    EXPECT_TRUE(button.Cancel());
    EXPECT_EQ(button.Get(), -1);
    EXPECT_TRUE(button.SetWanted(false));
    EXPECT_EQ(button.Get(), 0);
}
