// The commands of a topic's view: one attribute set for all children after a question, as one
// undo step; the topic's own attribute when it shows no children.
#include "CommandFixture.h"

#include "commands/NoteModeCommands.h"
#include "commands/TopicViewCommands.h"
#include "datafiles/FileData.h"
#include "foundation/CommandIds.h"
#include "document/DocData.h"

namespace {

using TopicViewCommandsTest = TreeCommandTest;

// A null element passes through as null instead of being dereferenced, so the calls below can hand
// it a lookup result directly.
CCollectionData* Topic(CElementData* e) { return e ? e->AsCollection() : nullptr; }

// Gives one digit per item in the order passed, so the state of several items compares as one
// string: bold, plain, bold reads "101". Each pointer is dereferenced, so none may be null.
std::string BoldOf(std::initializer_list<CElementData*> items)
{
    std::string out;
    for (CElementData* e : items)
        out += e->IsBold() ? '1' : '0';
    return out;
}

TEST_F(TopicViewCommandsTest, BoldOnAnExpandedTopicAsksAndSetsTheChildrenInOneStep)
{
    // In the tree text a + after the caption means expanded, a - collapsed, and the brackets hold
    // the children.
    Build("T+(a b c)");
    MakeCurrent("T");
    CItemCommandState state;
    ASSERT_TRUE(UpdateTopicCommand(Topic(Find("T")), ItemCmd::Bold, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked) << "the top child decides";

    ASSERT_TRUE(RunTopicCommand(Topic(Find("T")), ItemCmd::Bold));
    // An ASSERT, not an EXPECT, because it leaves the test on failure; reading questions[0] from
    // an empty list would be undefined.
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Turn bold on?");
    EXPECT_EQ(BoldOf({Find("a"), Find("b"), Find("c")}), "111");
    EXPECT_FALSE(Find("T")->IsBold());
    // A single undo has to bring "111" back to "000". If each child were its own undo step, one of
    // them would go back and two would stay bold.
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(BoldOf({Find("a"), Find("b"), Find("c")}), "000");
}

TEST_F(TopicViewCommandsTest, ACancelledQuestionChangesNothing)
{
    Build("T+(a b)");
    MakeCurrent("T");
    // An answer of 0 is the cancelled question; the tests that expect a change leave the host's
    // answer alone.
    topicHost.answer = 0;
    // The colour commands are a run of ids and the offset from BackgroundFirst is the colour
    // index, so + 4 asks for index 4, the value compared below.
    RunTopicCommand(Topic(Find("T")), ItemCmd::BackgroundFirst + 4);
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Set background color?");
    EXPECT_NE(Find("a")->GetBackgroundColorIndex(), 4);
    EXPECT_NE(Find("b")->GetBackgroundColorIndex(), 4);
}

TEST_F(TopicViewCommandsTest, ACollapsedTopicTakesTheAttributeItself)
{
    Build("T-(a b)");
    MakeCurrent("T");
    ASSERT_TRUE(RunTopicCommand(Topic(Find("T")), ItemCmd::CaptionSide));
    // With the children hidden only one item changes, so no question may come up.
    EXPECT_TRUE(topicHost.questions.empty());
    // The command ends as position 2 on the topic, and the check on a makes sure it did not also
    // go down to the children.
    EXPECT_EQ(Find("T")->GetCaptionPosition(), 2);
    EXPECT_NE(Find("a")->GetCaptionPosition(), 2);
    // The background colour of a collapsed topic is the item's own command.
    EXPECT_FALSE(RunTopicCommand(Topic(Find("T")), ItemCmd::BackgroundFirst + 4));
}

// Same string form as BoldOf, read through HasAttr. Where the topic is passed first, "0111" means
// the topic is off and its three children are on.
std::string ReadOnlyOf(std::initializer_list<CElementData*> items)
{
    std::string out;
    for (CElementData* e : items)
        out += e->HasAttr(Attr::ReadOnly) ? '1' : '0';
    return out;
}

TEST_F(TopicViewCommandsTest, ReadOnlyOnAnExpandedTopicGoesOverItsChildrenWithUndo)
{
    Build("T+(a b c)");
    MakeCurrent("T");
    // This pointer serves both runs before the undo. Afterwards the items are looked up by caption
    // again, so the checks do not depend on the undo keeping the same objects.
    CElementData* topic = Find("T");
    ASSERT_TRUE(RunTopicReadOnly(topic));
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Set read-only on?");
    // The leading 0 is the topic: the command goes over its children and leaves its own flag
    // alone.
    EXPECT_EQ(ReadOnlyOf({topic, Find("a"), Find("b"), Find("c")}), "0111");

    // Read-only children are the ones switched off.
    ASSERT_TRUE(RunTopicReadOnly(topic));
    ASSERT_EQ(topicHost.questions.size(), 2u);
    EXPECT_EQ(topicHost.questions[1], "Set read-only off?");
    EXPECT_EQ(ReadOnlyOf({topic, Find("a"), Find("b"), Find("c")}), "0000");
    // Takes back the second run only: "0000" returns to "0111", not to the state before the first
    // run.
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(ReadOnlyOf({Find("T"), Find("a"), Find("b"), Find("c")}), "0111");

    topicHost.answer = 0;
    // The command returns true even when the question is cancelled. It has been dealt with, and
    // false would hand it on to the item's own toggle.
    ASSERT_TRUE(RunTopicReadOnly(Find("T")));
    EXPECT_EQ(ReadOnlyOf({Find("a"), Find("b"), Find("c")}), "111") << "cancelled";
}

TEST_F(TopicViewCommandsTest, ReadOnlyOfATopicAloneIsTheItemsOwnCommand)
{
    Build("T+(a) U-(b) V+()");
    // Here the flag sits on the expanded topic itself, and that makes the command stop with a
    // message instead of asking about the children.
    Find("T")->SetReadOnly(true);
    ASSERT_TRUE(RunTopicReadOnly(Find("T")));
    // Messages land in asked, questions about the children in topicHost.questions. The test checks
    // both lists, so the one kind cannot pass for the other.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Please collapse Topic first.");
    EXPECT_EQ(ReadOnlyOf({Find("T"), Find("a")}), "10");
    // Collapsed, empty, or no topic at all: the item's own toggle, nothing asked.
    EXPECT_FALSE(RunTopicReadOnly(Find("U")));
    EXPECT_FALSE(RunTopicReadOnly(Find("V")));
    EXPECT_FALSE(RunTopicReadOnly(Find("b")));
    EXPECT_TRUE(topicHost.questions.empty());
    // Still the one message from T; the three runs that returned false added none.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(TopicViewCommandsTest, WrapModeSwitchesTheNotesAwayFromTheTopNotesModeInOneStep)
{
    Build("T+()");
    CCollectionData* topic = Topic(Find("T"));
    // Each entry is a caption and a text joined by =, and the first entry becomes the top line,
    // whose mode decides.
    AddNotes(topic, {"top=x", "low=y"});
    auto* top = Find("top")->AsDocument();
    auto* low = Find("low")->AsDocument();
    // The two modes differ on purpose. The top note is on Screen, so the switch goes to Printer
    // for both, although low is there already; a toggle note by note would send low to Screen.
    top->SetWrapMode(DOC_WRAP_SCREEN);
    low->SetWrapMode(DOC_WRAP_PRINTER);
    // The main commands are run without naming a topic, so the current item must be set first.
    MakeCurrent("T");
    const CMainCommand* wrap = FindMainCommand(ID_WRAP_TO_SCREEN);
    ASSERT_NE(wrap, nullptr);
    CItemCommandState state = UpdateMainCommand(*wrap);
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(state.checked) << "the top note wraps to the screen";

    ASSERT_TRUE(RunMainCommand(*wrap));
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Change wrap mode to Printer?");
    EXPECT_EQ(top->GetWrapMode(), DOC_WRAP_PRINTER);
    EXPECT_EQ(low->GetWrapMode(), DOC_WRAP_PRINTER);
    // The check mark stands for Screen, so it goes off once the top note is on Printer.
    EXPECT_FALSE(UpdateMainCommand(*wrap).checked);

    ASSERT_TRUE(RunMainCommand(*wrap));
    EXPECT_EQ(topicHost.questions.back(), "Change wrap mode to Screen?");
    EXPECT_EQ(Find("low")->AsDocument()->GetWrapMode(), DOC_WRAP_SCREEN);
    // Undoes the second switch alone: both notes go from Screen back to Printer, not to the mixed
    // modes they started with.
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Find("top")->AsDocument()->GetWrapMode(), DOC_WRAP_PRINTER);
    EXPECT_EQ(Find("low")->AsDocument()->GetWrapMode(), DOC_WRAP_PRINTER);

    // A collapsed topic, or one whose top line is no note, has no wrap mode to switch.
    Build("U-() V+(w)");
    // Each topic fails on one condition only: U has a note on top but is collapsed, V is expanded
    // but w is no note.
    AddNotes(Topic(Find("U")), {"n=z"});
    MakeCurrent("U");
    EXPECT_FALSE(UpdateMainCommand(*wrap).enabled);
    MakeCurrent("V");
    EXPECT_FALSE(UpdateMainCommand(*wrap).enabled);
}

TEST_F(TopicViewCommandsTest, SortingACollapsedTopicAsksToExpandItFirst)
{
    Build("T-(b a)");
    MakeCurrent("T");
    CItemCommandState state;
    ASSERT_TRUE(UpdateTopicCommand(Topic(Find("T")), TopicCmd::Sort, state));
    // The command stays enabled on a collapsed topic; the obstacle is reported only when it is
    // run.
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(RunTopicCommand(Topic(Find("T")), TopicCmd::Sort));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Please expand Topic first.");
    // The children start out of alphabetical order, so a sort that ran anyway would show here. The
    // - shows that the topic was not expanded on the quiet either.
    EXPECT_EQ(Tree(), "T-(b a)");
}

TEST_F(TopicViewCommandsTest, OverstuffingProtectionTogglesWithItsCheckMark)
{
    Build("T+(a)");
    CCollectionData* topic = Topic(Find("T"));
    CItemCommandState state;
    ASSERT_TRUE(UpdateTopicCommand(topic, TopicCmd::ProtectFromOverstuffing, state));
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.checked);
    RunTopicCommand(topic, TopicCmd::ProtectFromOverstuffing);
    // The state is a snapshot filled by the update call, so it has to be fetched again after each
    // run.
    UpdateTopicCommand(topic, TopicCmd::ProtectFromOverstuffing, state);
    EXPECT_TRUE(state.checked);
    RunTopicCommand(topic, TopicCmd::ProtectFromOverstuffing);
    UpdateTopicCommand(topic, TopicCmd::ProtectFromOverstuffing, state);
    EXPECT_FALSE(state.checked);
    // The root has no parent to protect it in.
    ASSERT_TRUE(UpdateTopicCommand(root, TopicCmd::ProtectFromOverstuffing, state));
    // The return value and the flag tell different things: true means the command belongs to
    // topics, enabled is false because it cannot be used on this one.
    EXPECT_FALSE(state.enabled);
}

// Makes data files of topics; the file on disk is made (0) or refused (-1).
class CDataFileMakingHost : public ITopicDataFiles
{
public:
    // Notes which kind was asked for and returns a new object that the host does not keep, so
    // freeing it is up to the caller.
    CCollectionData* MakeDataFileFromTopic(CCollectionData& topic, bool shared) override
    {
        sharedAsked = shared;
        return new CFileData(topic);
    }
    int32_t CreateDataFileOnDisk(CCollectionData*) override { return diskResult; }
    int32_t diskResult = 0;
    // Starts as true so that a later false proves the call was made and passed false.
    bool sharedAsked = true;
};

TEST_F(TopicViewCommandsTest, SaveAsPutsACopyOfTheTopicIntoANewDataFileAtItsPlace)
{
    RegisterDataFileKinds();
    CDataFileMakingHost files;
    // The scope holds the address of files, so files must outlive it. Declaring it second ensures
    // that, as locals are destroyed in reverse order.
    CScopedHost scope(TopicsHost().dataFiles, &files);
    Build("A T-(x y) B");
    // Kept to show that a failed save leaves the very same object in the tree, not an equal copy
    // of it.
    CElementData* original = Find("T");
    MakeCurrent("T");
    const CMainCommand* saveAs = FindMainCommand(ID_FILE_SAVE_AS);
    ASSERT_NE(saveAs, nullptr);
    EXPECT_TRUE(UpdateMainCommand(*saveAs).enabled);

    // The data file cannot be made on disk: the topic stays as it was.
    files.diskResult = -1;
    // The run returns true although no file could be made; success has to be read from the tree.
    EXPECT_TRUE(RunMainCommand(*saveAs));
    EXPECT_EQ(Structure(), "A T(x y) B");
    EXPECT_EQ(Find("T"), original);

    files.diskResult = 0;
    MakeCurrent("T");
    EXPECT_TRUE(RunMainCommand(*saveAs));
    EXPECT_FALSE(files.sharedAsked);
    CElementData* made = root->GetChild(1, 1);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->AsFile(), nullptr) << Tree();
    EXPECT_EQ(made->GetCaption(), "T");
    // The caption T now occurs on two levels: the data file carries it, and so does the single
    // topic inside, which holds x and y.
    ASSERT_EQ(made->AsCollection()->GetChildArray().size(), 1u);
    CCollectionData* copy = made->AsCollection()->GetChildArray()[0]->AsCollection();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCaption(), "T");
    ASSERT_EQ(copy->GetChildCount(1), 2);
    EXPECT_EQ(copy->GetChild(1, 1)->GetCaption(), "x");
    // A, B and the data file make three; a fourth line would be the old topic left beside its
    // copy.
    EXPECT_EQ(root->GetChildCount(1), 3) << "the topic itself left the tree: " << Tree();
}

TEST_F(TopicViewCommandsTest, SaveAsIsOffForReadOnlyTopicsAndLeavesDataFilesToTheFileCommand)
{
    Build("T-(x) L");
    CItemCommandState state;
    CCollectionData* topic = Topic(Find("T"));
    ASSERT_TRUE(UpdateTopicCommand(topic, ID_FILE_SAVE_AS, state));
    EXPECT_TRUE(state.enabled);
    topic->SetReadOnly(true);
    ASSERT_TRUE(UpdateTopicCommand(topic, ID_FILE_SAVE_AS, state));
    EXPECT_FALSE(state.enabled);
    // A data file can be passed as a collection too, so the update has to refuse it. It does so by
    // returning false, unlike the read-only topic, where the command is known but disabled.
    CFileData file;
    EXPECT_FALSE(UpdateTopicCommand(&file, ID_FILE_SAVE_AS, state));
}

} // namespace
