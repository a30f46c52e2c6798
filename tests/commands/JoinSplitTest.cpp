/*
 * Runs the join and split commands on small trees and compares the whole tree text, the questions
 * asked and the undo steps with what is expected. A test builds its tree, chooses the current item
 * or a selection, sets the answer where it matters, and then calls OnUpdateJoin or OnJoin, or
 * their split counterparts. ExpectOneStep undoes and redoes the change to show that it was
 * recorded as one step. Joined writes the text a merge must produce, and Show puts the tree into
 * filter mode.
 */
#include "CommandFixture.h"

#include "commands/JoinSplit.h"
#include "document/DocText.h"

namespace {

class JoinSplitTest : public TreeCommandTest
{
protected:
    // Show switches the filter mode on, so it is switched off here, before the base tear-down;
    // this also runs when an assertion ended the test early.
    void TearDown() override
    {
        host.filterMode = false;
        TreeCommandTest::TearDown();
    }
    // Undo gives back the tree before, redo the tree after.
    void ExpectOneStep(CCollectionData* topic, const std::string& before, const std::string& after)
    {
        // However many items a command merged or created, one undo has to take all of it back. The
        // tree is left in its redone state.
        EXPECT_EQ(GetUndoStepCount(), 1);
        ASSERT_TRUE(DoUndo());
        EXPECT_EQ(Notes(topic), before);
        ASSERT_TRUE(DoRedo());
        EXPECT_EQ(Notes(topic), after);
    }
    // The text of a merge: the first text, a formatted separator line, a line of "--" with the
    // caption of the second note, then the second text. For three notes the calls are nested, the
    // result of the first merge being the first text of the next. Notes ends each note with "$",
    // so the caller puts it on the last text only.
    std::string Joined(const char* first, const char* caption, const char* second)
    {
        return std::string(first) + "\r{LL000000}{F---:-}\r--{F---B:-}" + caption + "{F---:-}\r" + second;
    }
    // Marks what the filter shows; topics are expanded in filter mode.
    void Show(std::initializer_list<const char*> captions)
    {
        // Filter mode has its own expanded flag, so a topic that is expanded in the normal view
        // still needs DS_EXPANDED_FILTER for its children to count as shown.
        host.filterMode = true;
        for (const char* caption : captions) {
            CElementData* e = Find(caption);
            ASSERT_NE(e, nullptr) << caption;
            e->SetFilterMark(true);
            if (CCollectionData* topic = e->AsCollection())
                topic->SetDisplayState(topic->GetDisplayState() | CCollectionData::DS_EXPANDED_FILTER);
        }
    }
};

// With a single current note the join takes exactly one more, the note below: B goes into A, while
// X above and Y further down stay as they were.
TEST_F(JoinSplitTest, JoinOfANoteWithTheNoteBelowAsksWithTheTypeName)
{
    AddNotes(root, {"X=x", "A=a", "B=b", "Y=y"});
    MakeCurrent("A");
    const std::string before = Notes(root);
    EXPECT_TRUE(OnUpdateJoin(scope));
    OnJoin(scope);
    EXPECT_EQ(asked, (std::vector<std::string>{"Join two Notes?"}));
    const std::string after = "X=x$ | A=" + Joined("a", "B", "b$") + " | Y=y$";
    EXPECT_EQ(Notes(root), after);
    ExpectOneStep(root, before, after);
}

TEST_F(JoinSplitTest, JoinOfAnExpandedTopicJoinsItsShownChildrenIntoTheTopOne)
{
    Build("T+() Y");
    CCollectionData* topic = Find("T")->AsCollection();
    AddNotes(topic, {"t1=1", "t2=2", "t3=3"});
    MakeCurrent("T");
    EXPECT_TRUE(OnUpdateJoin(scope));
    OnJoin(scope);
    EXPECT_EQ(asked, (std::vector<std::string>{"Join 3 items in this TOPIC?"}));
    // t1 receives t2 and then t3, so t1 is the only child left and the captions of the others live
    // on in its text.
    const std::string after = "t1=" + Joined(Joined("1", "t2", "2").c_str(), "t3", "3$");
    EXPECT_EQ(Notes(topic), after);
    ExpectOneStep(topic, "t1=1$ | t2=2$ | t3=3$", after);
}

TEST_F(JoinSplitTest, JoinOfAnExpandedTopicInFilterModeJoinsWhatTheFilterShows)
{
    Build("T+()");
    CCollectionData* topic = Find("T")->AsCollection();
    AddNotes(topic, {"t1=1", "t2=2", "t3=3"});
    // t2 gets no mark and is hidden. The join therefore passes over it: t3 goes into t1 though
    // they are not neighbours, and t2 remains a note of its own.
    Show({"T", "t1", "t3"});
    MakeCurrent("T");
    OnJoin(scope);
    EXPECT_EQ(asked, (std::vector<std::string>{"Join 2 items in the search FILTER?"}));
    EXPECT_EQ(Notes(topic), "t1=" + Joined("1", "t3", "3$") + " | t2=2$");
}

TEST_F(JoinSplitTest, JoinEnabling)
{
    Build("T+() U+() L");
    AddNotes(Find("T")->AsCollection(), {"t1=1"});
    AddNotes(Find("U")->AsCollection(), {"u1=1", "u2=2"});
    AddNotes(root, {"A=a", "B=b"});
    const std::pair<const char*, bool> cases[] = {
        {"T", false}, // one shown child
        {"U", true},
        {"u2", false}, // nothing below
        {"A", true},
        {"B", false}, // the bottom line
        {"L", false}, // a file link above a topic
    };
    for (const auto& [current, enabled] : cases) {
        MakeCurrent(current);
        EXPECT_EQ(OnUpdateJoin(scope), enabled) << current;
    }
    // T has one shown child, so the command is off; calling it all the same must neither ask nor
    // record a step.
    MakeCurrent("T");
    OnJoin(scope);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(JoinSplitTest, CancelledJoinChangesNothingAndRecordsNothing)
{
    AddNotes(root, {"A=a", "B=b", "C=c"});
    const std::string before = Notes(root);
    answer = Msg::IdCancel;
    MakeCurrent("A");
    OnJoin(scope);
    // The same command now works on the selection, which changes the question: it counts the
    // selected items instead of naming the type.
    Select({"A", "B", "C"});
    OnJoin(scope);
    EXPECT_EQ(asked, (std::vector<std::string>{"Join two Notes?", "Join 3 selected items?"}));
    EXPECT_EQ(Notes(root), before);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(JoinSplitTest, JoinOfTheSelectionMergesIntoTheTopLine)
{
    AddNotes(root, {"X=x", "A=a", "B=b", "C=c"});
    const std::string before = Notes(root);
    Select({"A", "B", "C"});
    EXPECT_TRUE(OnUpdateJoin(scope));
    OnJoin(scope);
    EXPECT_EQ(asked, (std::vector<std::string>{"Join 3 selected items?"}));
    const std::string after = "X=x$ | A=" + Joined(Joined("a", "B", "b").c_str(), "C", "c$");
    EXPECT_EQ(Notes(root), after);
    EXPECT_EQ(Current(), "A");
    ExpectOneStep(root, before, after);
}

TEST_F(JoinSplitTest, JoinOfTheSelectionStopsAtTheFirstMergeThatFails)
{
    // C fits on its own but not in a join. With captions of one letter Joined adds 41 characters,
    // so A and B together come to 43; adding C would make 43 + 41 + kMaxDocumentLength - 40, which
    // is 44 over the limit.
    const std::string big = "C=" + std::string(kMaxDocumentLength - 40, 'c');
    AddNotes(root, {"A=a", "B=b", big.c_str(), "D=d"});
    const std::string before = Notes(root);
    Select({"A", "B", "C", "D"});
    OnJoin(scope);
    EXPECT_EQ(asked, (std::vector<std::string>{"Join 4 selected items?", "The items are too large to be joined."}));
    // The merge of A and B is kept although C failed, and D is not tried even though it is small.
    // The part that was done is still one undo step.
    const std::string after = "A=" + Joined("a", "B", "b$") + " | " + big + "$ | D=d$";
    EXPECT_EQ(Notes(root), after);
    ExpectOneStep(root, before, after);
}

TEST_F(JoinSplitTest, SelectionOfOneCloneGroupCannotBeJoined)
{
    AddNotes(root, {"A=a", "B=b"});
    CElementData* a = Find("A");
    CElementData* b = Find("B");
    CElementData* clone = a->CreateClone();
    root->InsertChild(0, clone);
    // The clone was inserted straight into the tree, so the line list is rebuilt before
    // FindElementLine looks for it.
    lines.Rebuild(root);
    // Selects by element instead of by caption, so that the test says exactly whether the original
    // or its clone is meant.
    auto select = [&](CElementData* first, CElementData* second) {
        lines.MultiSelection().SelectSingle(lines.FindElementLine(first, 2));
        lines.MultiSelection().Extend(lines.FindElementLine(second, 2), false);
    };
    select(a, clone);
    EXPECT_FALSE(CanJoinSelection(scope));
    select(a, b);
    EXPECT_TRUE(CanJoinSelection(scope));
}

TEST_F(JoinSplitTest, SplitOfANoteAtTheDelimiterPutsThePiecesInItsPlace)
{
    // Text before the first delimiter keeps the caption N; after that, the rest of each "--" line
    // becomes the caption of a new note and the lines below it its text.
    AddNotes(root, {"X=x", "N=one\r--Two\rtwo\r--Three\rthree", "Y=y"});
    const std::string before = Notes(root);
    MakeCurrent("N");
    EXPECT_TRUE(OnUpdateSplit(scope));
    OnSplit(scope);
    // The delimiter was found, so there is nothing to confirm.
    EXPECT_TRUE(asked.empty());
    const std::string after = "X=x$ | N=one$ | Two=two$ | Three=three$ | Y=y$";
    EXPECT_EQ(Notes(root), after);
    ExpectOneStep(root, before, after);
}

TEST_F(JoinSplitTest, SplitOfANoteWithoutTheDelimiterAsksToSplitAtEveryLine)
{
    AddNotes(root, {"N=l1\r{F---B:-}l2\rl3"});
    const std::string before = Notes(root);
    MakeCurrent("N");
    answer = Msg::IdCancel;
    OnSplit(scope);
    EXPECT_EQ(Notes(root), before);
    EXPECT_EQ(GetUndoStepCount(), 0);

    // The recorded questions are not cleared after the cancelled run, so the second run's question
    // is at index 1.
    answer = Msg::IdOk;
    OnSplit(scope);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "The Note delimiter (as in Tools | Options | Editor) was not found.\nSplit at every line?");
    // Without delimiters there are no new captions, and each piece is called N. The format code
    // that began in l2 is repeated in front of l3, which would otherwise lose it by being cut off
    // from the line that set it.
    const std::string after = "N=l1$ | N={F---B:-}l2$ | N={F---B:-}l3$";
    EXPECT_EQ(Notes(root), after);
    ExpectOneStep(root, before, after);
}

TEST_F(JoinSplitTest, SplitOfAnEmptyTopicMakesATopicOfEachCaptionPart)
{
    Build("X T-() Y");
    // Set after Build, because in Build's notation a plus behind a caption marks an expanded
    // topic.
    Find("T")->SetCaption("Red+Green+Blue");
    MakeCurrent("Red+Green+Blue");
    EXPECT_TRUE(OnUpdateSplit(scope));
    OnSplit(scope);
    EXPECT_EQ(Structure(), "X Red() Green() Blue() Y");
    // The first part takes over as current item.
    EXPECT_EQ(Current(), "Red");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tree(), "X Red+Green+Blue-() Y");
}

TEST_F(JoinSplitTest, SplitOfAFilteredTopicGivesTheShownItemsToATopicBesideIt)
{
    Build("X P+(a b S+(s1 s2) E+(e1)) Y");
    // b and s2 are left out and so are hidden: P and S each hold both shown and hidden children,
    // while E holds only a shown one.
    Show({"X", "P", "a", "S", "s1", "E", "e1", "Y"});
    MakeCurrent("P");
    EXPECT_TRUE(OnUpdateSplit(scope));
    const std::string before = Structure();
    OnSplit(scope);
    EXPECT_EQ(asked, (std::vector<std::string>{"Confirm splitting a Topic"}));
    // The emptied nested topic goes; the one that keeps hidden children stays.
    EXPECT_EQ(Structure(), Shape("X P(b S(s2)) P -[filtered](a S(s1) E(e1)) Y"));
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Structure(), before);
}

TEST_F(JoinSplitTest, SplitIsOffForSelectionsAndTopicsThatShowChildrenOutsideTheFilter)
{
    Build("P+(a b) Q-(c) R-()");
    MakeCurrent("P");
    EXPECT_FALSE(OnUpdateSplit(scope));
    // R is empty and can be split alone, so when it is refused as part of the selection below, the
    // selection is the reason.
    MakeCurrent("R");
    EXPECT_TRUE(OnUpdateSplit(scope));
    Select({"Q", "R"});
    EXPECT_FALSE(OnUpdateSplit(scope));
}

} // namespace
