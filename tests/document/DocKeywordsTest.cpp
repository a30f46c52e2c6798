// Keyword colouring of a note's text and sorting a note's lines, over readable texts ('{' 0x01,
// '}' 0x02, '$' the end marker).
#include "topics/TopicFixture.h"

#include "document/DocData.h"
#include "document/DocEditDoubles.h"
#include "document/DocKeywords.h"
#include "document/DocReadable.h"
#include "document/DocUndo.h"
#include "support/TestMessageHost.h"

namespace {

TEST(KeywordTableTest, KeywordsTakeTheFiveColoursInTurnAndOddCharactersJoinWords)
{
    const CKeywordTable table = PrepareKeywords("alpha, beta");
    EXPECT_EQ(table.separators, ",");
    EXPECT_EQ(table.prepared, " ALPHA, BETA ");
    EXPECT_EQ(table.prepared.size(), 13u);
    const std::map<int32_t, int> colors = {{0, 9}, {7, 2}};
    EXPECT_EQ(table.colors, colors);

    const CKeywordTable six = PrepareKeywords("a b c d e f");
    std::vector<int> inTurn;
    for (const auto& entry : six.colors)
        inTurn.push_back(entry.second);
    EXPECT_EQ(inTurn, (std::vector<int>{9, 2, 12, 5, 6, 9}));
}

TEST(KeywordTableTest, ColouringWrapsEachKeywordOnceAndLeavesCommandsAlone)
{
    const CKeywordTable table = PrepareKeywords("red green");
    const struct { const char* text; const char* result; int found; } cases[] = {
        {"a red x$", "a {F--J:-}red{F---:-} x$", 1},
        {"RED Green red$", "{F--J:-}RED{F---:-} {F--C:-}Green{F---:-} {F--J:-}red{F---:-}$", 2},
        {"{F12-B:-}red$", "{F12-B:-}{F12JB:-}red{F12-B:-}$", 1},
        {"reds bred$", "reds bred$", 0},
        {"{CH:red|red.htm}$", "{CH:red|red.htm}$", 0},
    };
    for (const auto& c : cases) {
        std::string once, twice;
        std::set<int32_t> found;
        ColorizeText(D(c.text), table, once, &found, nullptr);
        EXPECT_EQ(R(once), c.result) << c.text;
        EXPECT_EQ(static_cast<int>(found.size()), c.found) << c.text;
        // A second run finds every keyword already in its colour.
        EXPECT_FALSE(ColorizeText(once, table, twice, nullptr, nullptr)) << c.text;
        EXPECT_EQ(twice, once) << c.text;
    }
}

TEST(KeywordTableTest, TheCaretStaysBeforeTheSameCharacter)
{
    const CKeywordTable table = PrepareKeywords("red");
    const std::string text = D("x red yz$");
    for (int32_t caret = 0; caret < static_cast<int32_t>(text.size()); ++caret) {
        std::string out;
        int32_t moved = caret;
        ColorizeText(text, table, out, nullptr, &moved);
        ASSERT_GE(moved, 0);
        ASSERT_LT(moved, static_cast<int32_t>(out.size()));
        EXPECT_EQ(out[static_cast<size_t>(moved)], text[static_cast<size_t>(caret)]) << caret;
    }
}

class DocKeywordsTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        note = new TestDoc;
        root->AppendChild(note);
        theDocUndoRedo = new doc_undo_redo(note);
        messages.showMessage = [this](const std::string& text, unsigned) {
            questions.push_back(text);
            return answer;
        };
    }
    void TearDown() override
    {
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        TopicTest::TearDown();
    }

    TestDoc* note = nullptr;
    CTestMessageHost messages;
    std::vector<std::string> questions;
    int answer = 1;
};

TEST_F(DocKeywordsTest, ColorizeIsOneUndoStepAndRefusesReadOnlyNotes)
{
    note->Set("one two one$");
    note->Colorize(PrepareKeywords("one"), nullptr);
    EXPECT_EQ(note->Text(), "{F--J:-}one{F---:-} two {F--J:-}one{F---:-}$");
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(note->Text(), "one two one$");

    note->SetReadOnly(true);
    note->Colorize(PrepareKeywords("one"), nullptr);
    EXPECT_EQ(note->Text(), "one two one$");
}

TEST_F(DocKeywordsTest, SortingLinesByTheMarkedColumn)
{
    const struct { const char* text; const char* question; const char* result; } cases[] = {
        {"pear\rApple\rfig$", "Sort 3 data lines by column 1?", "Apple\rfig\rpear\r$"},
        {"Name      -\raaaaaaaaaa1\rbbbbbbbbbb3\rcccccccccc2$", "Sort 3 data lines by column 11?",
         "Name      -\rbbbbbbbbbb3\rcccccccccc2\raaaaaaaaaa1\r$"},
        {"name -\rx    2\ry    9\rz    5$", "Sort 3 data lines by column 6?", "name -\ry    9\rz    5\rx    2\r$"},
        {"Title +\rabout\r\rzzzzzzc\rzzzzzza\rzzzzzzb$", "Sort 3 data lines by column 7?",
         "Title +\rabout\r\rzzzzzza\rzzzzzzb\rzzzzzzc\r$"},
        {"Title\r\r 10\r -5\r 3\r$", "Sort 3 data lines by column 1?", "Title\r\r -5\r 3\r 10\r$"},
        {"10\r-5\r3$", "Sort 3 data lines by column 1?", "-5\r3\r10\r$"},
    };
    for (const auto& c : cases) {
        questions.clear();
        note->Set(c.text);
        note->SortLines();
        ASSERT_EQ(questions.size(), 1u) << c.text;
        EXPECT_EQ(questions[0], c.question) << c.text;
        EXPECT_EQ(note->Text(), c.result) << c.text;
    }
}

TEST_F(DocKeywordsTest, SortingKeepsFormattingAndCancelLeavesTheText)
{
    note->Set("{F---B:-}b\ra\r{F---:-}c$");
    note->SortLines();
    // Each line takes the font in effect at its start along.
    std::vector<std::string> lines;
    std::string plain = note->Plain();
    EXPECT_EQ(plain, "a\rb\rc\r");
    CFontCmd font;
    const std::string& t = note->GetTextRef();
    note->GetFontOfRange(font, static_cast<int32_t>(t.find('a')), -1);
    EXPECT_TRUE(FontCmdHasAttribute(font.GetText(), 'B')) << note->Text();
    note->GetFontOfRange(font, static_cast<int32_t>(t.find('c')), -1);
    EXPECT_FALSE(FontCmdHasAttribute(font.GetText(), 'B')) << note->Text();

    answer = 2;
    note->Set("b\ra$");
    note->SortLines();
    EXPECT_EQ(note->Text(), "b\ra$");
}

} // namespace
