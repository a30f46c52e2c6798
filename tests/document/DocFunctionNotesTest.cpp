// "C BREAK" and "CMDS" on a note: function notes named after their functions, and a copy that
// shows the command bytes as brackets.
#include "topics/TopicFixture.h"

#include <algorithm>

#include "document/DocData.h"
#include "document/DocReadable.h"

namespace {

class DocFunctionNotesTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
    }
    CDocData* AddNote(const std::string& caption, const std::string& readable)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->InsertTextAt(0, D(readable));
        root->AppendChild(note);
        return note;
    }
};

TEST(FunctionNameTest, TheIdentifierBeforeTheFirstParenthesis)
{
    const struct { const char* piece; const char* name; } cases[] = {
        {"\rint count(int a)", "count"},
        {"\rvoid Cls::Run (x)", "Run "},
        {"f(x)", "Fun. name is not defined"},
        {"\rno parenthesis", "Fun. name is not defined"},
        {"(x)", "Fun. name is not defined"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFunctionName(c.piece), c.name) << c.piece;
}

TEST_F(DocFunctionNotesTest, PiecesEndingWithABackQuoteGoIntoTheFollowingTopic)
{
    auto* topic = NewTopic("Code");
    root->AppendChild(topic);
    CDocData* note = AddNote("Source", "int first(void) { }`\rvoid second(int x) { }`\rleft over");
    ASSERT_TRUE(note->SplitIntoFunctionNotes());
    ASSERT_EQ(topic->GetChildCount(1), 2);
    std::vector<std::string> captions;
    for (int i = 0; i < topic->GetChildCount(1); ++i)
        captions.push_back(topic->GetChild(i, 1)->GetCaption());
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(topic->IsExpanded());

    // Without a topic behind the note nothing is made.
    root->RemoveChild(topic, true);
    EXPECT_FALSE(note->SplitIntoFunctionNotes());
}

TEST_F(DocFunctionNotesTest, TheCommandsCopyStandsRightAfterTheNote)
{
    CDocData* note = AddNote("N", "a{F---B:-}b");
    note->ShowCommandsCopy();
    ASSERT_EQ(root->GetChildCount(1), 2);
    const int index = root->IndexOf(note, 1);
    CDocData* copy = root->GetChild(index + 1, 1)->AsDocument();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(R(copy->GetTextRef()), "a[F---B:-]b$");
    EXPECT_EQ(R(note->GetTextRef()), "a{F---B:-}b$");
}

} // namespace
