// Cutting a note into notes at a delimiter and joining a note into another, as tables over
// readable texts ('{' 0x01, '}' 0x02, '$' the end marker).
#include "topics/TopicFixture.h"

#include <algorithm>
#include <random>

#include "document/DocData.h"
#include "document/DocReadable.h"
#include "document/DocSplit.h"
#include "document/DocText.h"
#include "foundation/RtfString.h"

namespace {

class DocSplitTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
    }
    CDocData* AddNote(CCollectionData* topic, const std::string& caption, const std::string& readable)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->InsertTextAt(0, D(readable).substr(0, D(readable).size() - 1));
        topic->AppendChild(note); // the new top line
        return note;
    }
    // The notes of a topic in line order: "caption=text" each.
    static std::vector<std::string> Lines(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i) {
            CElementData* child = topic->GetChild(i, 1);
            CDocData* note = child->AsDocument();
            out.push_back(child->GetCaption() + "=" + (note ? R(note->GetTextRef()) : std::string("?")));
        }
        return out;
    }
};

TEST_F(DocSplitTest, PiecesFollowTheNoteInOrderWithTheFontAndLayoutInEffect)
{
    struct Case {
        const char* text;
        const char* delimiter;
        std::vector<std::string> lines; // the note first, then the pieces
    };
    const Case cases[] = {
        {"a;b;c$", ";", {"N=a;b;c$", "N=a$", "N=b$", "N=c$"}},
        // A piece that starts in bold keeps the font command at its front.
        {"a;{F---B:-}b;c$", ";", {"N=a;{F---B:-}b;c$", "N=a$", "N={F---B:-}b$", "N={F---B:-}c$"}},
        {"{LL100000}a;b$", ";", {"N={LL100000}a;b$", "N={LL100000}a$", "N={LL100000}b$"}},
        // A piece's own layout is written once, at its front.
        {"{LL100000}a;{LL200000}b$", ";", {"N={LL100000}a;{LL200000}b$", "N={LL100000}a$", "N={LL200000}b$"}},
        // Commands between the delimiter's characters are stepped over; the match is case-sensitive.
        {"aX{F---B:-}Yb$", "XY", {"N=aX{F---B:-}Yb$", "N=a$", "b={F---B:-}$"}},
        {"axyb$", "XY", {"N=axyb$", "N=axyb$"}},
        // A text that ends with the delimiter makes no empty piece.
        {"a;b;$", ";", {"N=a;b;$", "N=a$", "N=b$"}},
        // With a longer delimiter later pieces take the rest of its line as caption.
        {"one\r--Second {F---B:-}title\rtwo\r--Third$", "\r--",
         {"N=one\r--Second {F---B:-}title\rtwo\r--Third$", "N=one$", "Second title={F---B:-}two$", "Third={F---B:-}$"}},
    };
    for (const Case& c : cases) {
        root->DeleteAllChildren();
        CDocData* note = AddNote(root, "N", c.text);
        AddNote(root, "above", "x$");
        const int pieces = note->SplitAtDelimiter(c.delimiter);
        std::vector<std::string> lines = Lines(root);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "above=x$") << R(c.text);
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines) << R(c.text);
        EXPECT_EQ(pieces, int(c.lines.size()) - 1) << R(c.text);
    }
}

TEST_F(DocSplitTest, NothingForAnEmptyDelimiterOrANoteWithoutParent)
{
    CDocData* note = AddNote(root, "N", "a;b$");
    EXPECT_EQ(note->SplitAtDelimiter(""), 0);
    CDocData loose;
    loose.InsertTextAt(0, "a;b");
    EXPECT_EQ(loose.SplitAtDelimiter(";"), 0);
    EXPECT_EQ(root->GetChildCount(1), 1);
}

TEST_F(DocSplitTest, JoinedNotesSplitBackIntoTheirCaptionsAndTexts)
{
    CDocData* second = AddNote(root, "Beta", "two\rlines$");
    CDocData* first = AddNote(root, "Alpha", "{F---B:-}one$");
    ASSERT_TRUE(first->MergeFrom(second));
    EXPECT_EQ(R(first->GetTextRef()), "{F---B:-}one\r{LL000000}{F---:-}\r--{F---B:-}Beta{F---:-}\rtwo\rlines$");
    root->RemoveChild(second, true);

    ASSERT_EQ(first->SplitAtDelimiter("\r--"), 2);
    // The join's own line end before the delimiter line stays with the first piece.
    EXPECT_EQ(Lines(root), (std::vector<std::string>{"Alpha={F---B:-}one\r{LL000000}{F---:-}\r--{F---B:-}Beta{F---:-}\rtwo\rlines$",
                                                     "Alpha={F---B:-}one\r{LL000000}{F---:-}$",
                                                     "Beta=two\rlines$"}));
}

TEST_F(DocSplitTest, MergeTable)
{
    struct Case {
        const char* caption;
        const char* text;
        const char* joined;
    };
    const Case cases[] = {
        {"", "b$", "a\r{LL000000}{F---:-}\r--\rb$"},
        {"B", "$", "a\r{LL000000}{F---:-}\r--{F---B:-}B{F---:-}$"},
        {"B", "b$", "a\r{LL000000}{F---:-}\r--{F---B:-}B{F---:-}\rb$"},
    };
    for (const Case& c : cases) {
        root->DeleteAllChildren();
        CDocData* other = AddNote(root, c.caption, c.text);
        CDocData* note = AddNote(root, "A", "a$");
        ASSERT_TRUE(note->MergeFrom(other)) << c.text;
        EXPECT_EQ(R(note->GetTextRef()), c.joined) << c.text;
    }
}

TEST_F(DocSplitTest, MergeRefusesOtherKindsAndTooLargeResultsWithoutChange)
{
    CDocData* big = AddNote(root, "Big", std::string(kMaxDocumentLength - 10, 'x') + "$");
    CDocData* note = AddNote(root, "A", "abcdefghijklmnop$");
    EXPECT_FALSE(note->MergeFrom(big));
    EXPECT_EQ(R(note->GetTextRef()), "abcdefghijklmnop$");
    CCollectionData* topic = NewTopic("T");
    root->AppendChild(topic);
    EXPECT_FALSE(note->MergeFrom(topic));
    EXPECT_FALSE(note->MergeFrom(note));
    EXPECT_EQ(R(note->GetTextRef()), "abcdefghijklmnop$");
}

TEST_F(DocSplitTest, ClonesOfTheNoteGetClonesOfEveryPiece)
{
    CCollectionData* other = NewTopic("Other");
    root->AppendChild(other);
    CDocData* note = AddNote(root, "N", "a;b$");
    CElementData* clone = note->CreateClone();
    other->AppendChild(clone);
    AddNote(other, "top", "t$");

    ASSERT_EQ(note->SplitAtDelimiter(";"), 2);
    EXPECT_EQ(Lines(other), (std::vector<std::string>{"top=t$", "N=a;b$", "N=a$", "N=b$"}));
    CElementData* firstPiece = root->GetChild(root->IndexOf(note, 1) - 1, 1);
    EXPECT_TRUE(other->GetChild(other->IndexOf(clone, 1) - 1, 1)->IsSameCloneGroup(firstPiece));
    EXPECT_FALSE(firstPiece->IsSameCloneGroup(note));
}

// Random texts of words, line ends, delimiters and formatting: the pieces hold every character
// of the note but the delimiters, in order.
TEST_F(DocSplitTest, PiecesKeepEveryCharacterButTheDelimiters)
{
    std::mt19937 rng(31);
    const char* const parts[] = {"a", "b c", ";", ";", "\r", "{F---B:-}", "{F---:-}", "{LL100000}", "xy"};
    const auto visible = [](std::string text, bool dropDelimiters) {
        StripCommandRuns(text);
        if (dropDelimiters)
            text.erase(std::remove(text.begin(), text.end(), ';'), text.end());
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        root->DeleteAllChildren();
        std::string readable;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 14); i < n; ++i)
            readable += parts[rng() % std::size(parts)];
        CDocData* note = AddNote(root, "N", readable + "$");
        const std::string original = note->GetTextRef();
        note->SplitAtDelimiter(";");
        std::string joined;
        for (int i = root->GetChildCount(1) - 1; i >= 0; --i) {
            CDocData* piece = root->GetChild(i, 1)->AsDocument();
            if (piece != note)
                joined += visible(piece->GetTextRef(), false);
        }
        EXPECT_EQ(R(joined), R(visible(original, true))) << readable;
        EXPECT_EQ(note->GetTextRef(), original) << readable;
    }
}

} // namespace
