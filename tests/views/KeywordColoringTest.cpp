// The Colorize Keywords run over a topic: item by item on the user-interface loop, with typing
// and deletions between the slices.
#include "topics/TopicFixture.h"

#include "document/DocData.h"
#include "document/DocReadable.h"
#include "foundation/RtfString.h"
#include "platform/UiBridge.h"
#include "views/KeywordColoring.h"

namespace {

// Sets up a topic with three notes captioned Nr, Ng and Nr, whose words overlap so that the
// colours and counts of the keywords can be told apart.
class KeywordColoringTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        topic = NewTopic("T");
        root->AppendChild(topic);
        for (const char* text : {"red one", "green two", "red and green"}) {
            auto* note = new CDocData;
            note->SetCaption(std::string("N") + text[0]);
            note->InsertTextAt(0, text);
            topic->AppendChild(note);
            notes.push_back(note);
        }
    }
    static std::string Text(CDocData* note) { return R(note->GetTextRef()); }

    CCollectionData* topic = nullptr;
    // Plain pointers in the order of appending; the topic holds the notes, so an entry must not be
    // used once its note is deleted.
    std::vector<CDocData*> notes;
};

TEST_F(KeywordColoringTest, ColoursEveryNoteWhileTheUserTypesBetweenSlices)
{
    // The loop exists before the run starts, since the run does its work in slices on it. The flag
    // outlives the run because the end callback writes to it.
    CTestUiLoop loop;
    bool ended = false;
    topic->SetExpanded(true);
    auto run = CKeywordColoringRun::Start(topic, "red green", false, [&] { ended = true; });
    // Typing reaches the loop between the slices: before, between and after the notes' turns.
    for (CDocData* note : notes)
        PostToUiThread([note] {
            // One before the size is the place in front of the end mark, so the character lands at
            // the end of the visible text.
            note->SetCaret(static_cast<int32_t>(note->GetTextRef().size()) - 1);
            note->InsertChar('!');
        });
    ASSERT_TRUE(loop.RunUntil([&] { return ended; }, 5000));
    EXPECT_FALSE(run->IsRunning());
    const char* const plain[] = {"red one!", "green two!", "red and green!"};
    for (size_t i = 0; i < notes.size(); ++i) {
        // A copy is stripped, leaving the note as it is. The end mark, shown as $ elsewhere, goes
        // with the commands.
        std::string text = notes[i]->GetTextRef();
        StripCommandRuns(text);
        EXPECT_EQ(R(text), plain[i]);
    }
    // A keyword keeps its colour in whichever note it stands: green gets C even where red does not
    // occur.
    EXPECT_NE(Text(notes[0]).find("{F--J:-}red{F---:-} one"), std::string::npos) << Text(notes[0]);
    EXPECT_NE(Text(notes[1]).find("{F--C:-}green{F---:-} two"), std::string::npos) << Text(notes[1]);
    EXPECT_NE(Text(notes[2]).find("{F--J:-}red{F---:-} and {F--C:-}green{F---:-}"), std::string::npos)
        << Text(notes[2]);
}

TEST_F(KeywordColoringTest, DeletedItemsArePassedOverAndCancelStopsTheRun)
{
    CTestUiLoop loop;
    bool ended = false;
    topic->SetExpanded(true);
    auto run = CKeywordColoringRun::Start(topic, "red", false, [&] { ended = true; });
    // The run has already started when this note is deleted, so it has to notice the loss when its
    // turn comes.
    topic->RemoveChild(notes[1], true);
    ASSERT_TRUE(loop.RunUntil([&] { return ended; }, 5000));
    EXPECT_EQ(Text(notes[0]), "{F--J:-}red{F---:-} one$");

    ended = false;
    auto cancelled = CKeywordColoringRun::Start(topic, "one", false, [&] { ended = true; });
    cancelled->Cancel();
    // A cancelled run still calls the end callback; the unchanged text below shows that "one" was
    // not coloured.
    ASSERT_TRUE(loop.RunUntil([&] { return ended; }, 5000));
    EXPECT_EQ(Text(notes[0]), "{F--J:-}red{F---:-} one$");
}

// Expanded, each note gets the count of its own keywords. Collapsed, the topic gets one count for
// its notes together: "one" and "two" stand in different notes and make 2.
TEST_F(KeywordColoringTest, CountedKeywordsGoIntoTheCaptionOfEachNoteOrTheCollapsedTopic)
{
    CTestUiLoop loop;
    bool ended = false;
    topic->SetExpanded(true);
    // The returned handle is dropped at once, and the run must still reach its end.
    CKeywordColoringRun::Start(topic, "red green", true, [&] { ended = true; });
    ASSERT_TRUE(loop.RunUntil([&] { return ended; }, 5000));
    EXPECT_EQ(notes[2]->GetCaption(), "Nr (2 unique keywords)");
    EXPECT_EQ(notes[1]->GetCaption(), "Ng (1 unique keywords)");

    ended = false;
    topic->SetExpanded(false);
    CKeywordColoringRun::Start(topic, "one two", true, [&] { ended = true; });
    ASSERT_TRUE(loop.RunUntil([&] { return ended; }, 5000));
    EXPECT_EQ(topic->GetCaption(), "T (2 unique keywords)");
    EXPECT_TRUE(CanColorizeKeywords(topic));
    EXPECT_TRUE(CanColorizeKeywords(notes[0]));
}

} // namespace
