/*
 * Tests the commands that switch wrap mode, markup mode and automatic spell checking for the
 * current note or for the selected ones. The fixture replaces the message box by a function that
 * stores the text and returns a preset answer, so a test can check the wording of a question and
 * also whether it was asked at all. The handlers take their targets from selector.selected and
 * CElementData::CurrentElement, which each selection test fills before the call.
 */
#include "MainCommandFixture.h"

#include "commands/NoteModeCommands.h"
#include "app/AppSettings.h"
#include "elements/ElemTypes.h"
#include "views/Speller.h"

namespace {

class NoteModeCommandsTest : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        // The function captures the fixture and reads answer when it is called, so a test can
        // switch to Cancel after SetUp.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return answer;
        };
    }

    std::vector<std::string> shown;
    int answer = Msg::IdOk;
};

TEST_F(NoteModeCommandsTest, WrapForTheSelectionFlipsTheNotesAsOneUndoStepAndKeepsTheOthersSelected)
{
    CDocData* a = AddNote(root, "A");
    CCollectionData* topic = AddTopic(root, "T");
    CDocData* b = AddNote(root, "B");
    a->SetWrapMode(1);
    b->SetWrapMode(1);
    // The topic is selected too but has no wrap mode to flip, so the question speaks of 2 items
    // although 3 are selected.
    selector.selected = {b, topic, a};
    MakeCurrent(b);

    CItemCommandState state = UpdateMainCommand(*FindMainCommand(ID_WRAP_TO_SCREEN));
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(state.checked);
    OnWrapSelectedNotes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Set Wrap to Screen mode to Printer for 2 selected items?");
    EXPECT_EQ(a->GetWrapMode(), 2);
    EXPECT_EQ(b->GetWrapMode(), 2);
    // The flipped notes drop out of the selection; what the command did not handle stays selected.
    EXPECT_EQ(selector.selected, std::vector<CElementData*>{topic});

    // Undo puts the notes' copies back in their places.
    ASSERT_TRUE(DoUndo());
    std::vector<int> modes;
    // The notes are read from the tree again because undo inserts copies, so a and b need not be
    // the notes that stand there now. AsDocument leaves out the topic.
    for (int i = root->GetChildCount(1) - 1; i >= 0; --i)
        if (CDocData* note = root->GetChild(i, 1)->AsDocument())
            modes.push_back(note->GetWrapMode());
    EXPECT_EQ(modes, (std::vector<int>{1, 1}));
}

TEST_F(NoteModeCommandsTest, WrapQuestionsAndRefusals)
{
    // The first argument is the present mode and the text names the one to come: 2 and 0 lead to
    // Screen, while 1 led to Printer in the test above. The plural depends on the count.
    EXPECT_EQ(WrapQuestion(2, 1), "Set Wrap to Screen mode to Screen for 1 selected item?");
    EXPECT_EQ(WrapQuestion(0, 3), "Set Wrap to Screen mode to Screen for 3 selected items?");

    CCollectionData* t1 = AddTopic(root, "T1");
    CCollectionData* t2 = AddTopic(root, "T2");
    selector.selected = {t1, t2};
    OnWrapSelectedNotes();
    EXPECT_EQ(shown, std::vector<std::string>{"No items were selected"});

    CDocData* a = AddNote(root, "A");
    CDocData* b = AddNote(root, "B");
    selector.selected = {a, b};
    a->SetWrapMode(2);
    answer = Msg::IdCancel;
    // Cancel leaves the mode at 2 and, unlike a completed flip, keeps both notes selected.
    OnWrapSelectedNotes();
    EXPECT_EQ(a->GetWrapMode(), 2);
    EXPECT_EQ(selector.selected.size(), 2u);
}

TEST_F(NoteModeCommandsTest, MarkupFlipsOneNoteOrTheWritableSelectedNotesByTheFirst)
{
    CDocData* a = AddNote(root, "A");
    CDocData* b = AddNote(root, "B");
    CDocData* c = AddNote(root, "C");
    MakeCurrent(a);
    OnMarkupMode();
    EXPECT_TRUE(a->GetTrackChanges());
    EXPECT_TRUE(UpdateMainCommand(*FindMainCommand(ID_MARKUP_MODE)).checked);

    c->SetReadOnly(true);
    // The read-only c is first but does not count. The first writable note is b, whose markup is
    // off, so the target is On for 2 notes. All writable notes get that one value, which is why a,
    // already on, stays on and is not flipped off.
    selector.selected = {c, b, a};
    OnMarkupMode();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Set Markup Mode to On for 2 selected Note(s)?");
    EXPECT_TRUE(a->GetTrackChanges());
    EXPECT_TRUE(b->GetTrackChanges());
    EXPECT_FALSE(c->GetTrackChanges());
    EXPECT_EQ(selector.selected.size(), 3u);

    // Only read-only notes: nothing is asked or changed.
    a->SetReadOnly(true);
    b->SetReadOnly(true);
    OnMarkupMode();
    // The count is still 1 from the earlier question, so this run showed no message.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(UpdateMainCommand(*FindMainCommand(ID_MARKUP_MODE)).enabled);
}

TEST_F(NoteModeCommandsTest, WrapIsEnabledByTheCurrentItem)
{
    CDocData* note = AddNote(root, "A");
    MakeCurrent(note);
    EXPECT_TRUE(UpdateMainCommand(*FindMainCommand(ID_WRAP_TO_SCREEN)).enabled);
    // A topic's view switches its notes: it needs one on its top line.
    CCollectionData* topic = AddTopic(root, "T");
    MakeCurrent(topic);
    EXPECT_FALSE(UpdateMainCommand(*FindMainCommand(ID_WRAP_TO_SCREEN)).enabled);
    AddNote(topic, "B");
    topic->SetExpanded(true);
    EXPECT_TRUE(UpdateMainCommand(*FindMainCommand(ID_WRAP_TO_SCREEN)).enabled);
    CElementData::CurrentElement = nullptr;
    EXPECT_FALSE(UpdateMainCommand(*FindMainCommand(ID_WRAP_TO_SCREEN)).enabled);
}

TEST_F(NoteModeCommandsTest, TheAutomaticSpellCheckerSwitchFlipsTheSettingTwice)
{
    // The setting is an int, so it is compared as on or off and not by its exact value. Two flips
    // restore the on or off state for the tests that follow, since the settings are global.
    const int before = theSpellerSettings.alwaysHighlightMisspelledWords;
    OnAutoSpellCheck();
    EXPECT_EQ(theSpellerSettings.alwaysHighlightMisspelledWords, before ? 0 : 1);
    // The value is held in two places, and the command has to keep them equal.
    EXPECT_EQ(theAppSettings.alwaysHighlightMisspelledWords, theSpellerSettings.alwaysHighlightMisspelledWords);
    OnAutoSpellCheck();
    EXPECT_EQ(theSpellerSettings.alwaysHighlightMisspelledWords, before ? 1 : 0);
    EXPECT_TRUE(UpdateMainCommand(*FindMainCommand(ID_AUTO_SPELL_CHECK)).enabled);
}

} // namespace
