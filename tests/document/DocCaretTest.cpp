// Caret movement by character and word, word selection and the caret rule of commands.
#include "DocEditSupport.h"

namespace {

using CaretTest = EditTest;

TEST_F(CaretTest, CaretNeverStandsInsideACommand)
{
    doc.Set("ab{F12A:-}c$");
    struct Case { int32_t to; int32_t caret; };
    for (const Case& c : {Case{4, 2}, Case{9, 2}, Case{10, 10}, Case{99, 11}, Case{-5, 0}, Case{1, 1}}) {
        doc.SetCaret(c.to);
        EXPECT_EQ(doc.GetCaret(), c.caret) << c.to;
    }
}

TEST_F(CaretTest, CaretRuleHoldsWhereverTheGapStands)
{
    // Commands longer than a word of eight bytes, with line breaks, tabs and a 0x03 before them,
    // one too far after the caret (53 bytes) to count, and the end marker.
    const std::string text = D("ab\r\n{H\"https://example.org/a/long/path\",\"shown\"}\tc|d{F12A:Courier-}e "
                               "fghijklmnopqrstuvwxyzfghijklmnopqrstuvwxyzfghijklmnopqrstuvwxyz{F10A:-}z$");
    const size_t size = text.size();
    // The rule, read off the whole text: a command's end met before any command's start or the
    // end marker within 53 bytes puts the caret at that command's start.
    const auto expected = [&](size_t p) {
        for (size_t q = p; q < std::min(size, p + 53); ++q) {
            if (text[q] == '\x01' || text[q] == '\x17')
                break;
            if (text[q] == '\x02')
                return text.rfind('\x01', q);
        }
        return p;
    };
    for (size_t gap = 0; gap <= size; ++gap)
        for (size_t p = 0; p < size; ++p) {
            doc.SetRaw(text, 0);
            doc.MoveGapTo(gap);
            doc.SetCaret(static_cast<int32_t>(p));
            ASSERT_EQ(doc.GetCaret(), static_cast<int32_t>(expected(p))) << "caret " << p << ", gap " << gap;
        }
}

TEST_F(CaretTest, ACommandEndIsSeenUpToItsReachOnBothSidesOfTheTextsGap)
{
    // A link's 0x02 moves a caret to the link's start from up to 52 bytes before it, over line
    // breaks and other control bytes, wherever the text's gap lies.
    const std::string link = D("x{CH:") + std::string(30, 'a') + "\r\t" + std::string(1, '\0') +
                             std::string(50, 'a') + D("|u}tail$");
    for (int gapAt = -1; gapAt < 90; gapAt += 7) {
        doc.SetRaw(link, 0);
        std::string expected = link;
        if (gapAt >= 0) {
            // An insertion leaves the gap after it.
            doc.InsertTextAt(gapAt + 2, "b");
            expected.insert(size_t(gapAt) + 2, "b");
        }
        const int32_t close = int32_t(expected.find('\x02'));
        struct Case { int32_t to; int32_t caret; };
        for (const Case& c : {Case{close - 52, 1}, Case{close - 53, close - 53}, Case{close, 1},
                              Case{close + 1, close + 1}, Case{1, 1}, Case{0, 0}}) {
            doc.SetCaret(c.to);
            EXPECT_EQ(doc.GetCaret(), c.caret) << "to " << c.to << ", gap at " << gapAt;
        }
    }
}

TEST_F(CaretTest, CharacterStepsAtTheEndsAndOverCommands)
{
    doc.Set("{F12A:-}^ab$");
    EXPECT_FALSE(doc.CaretLeft());
    doc.Set("ab^$");
    EXPECT_FALSE(doc.CaretRight());
    EXPECT_EQ(doc.Shown(), "ab^$");
    doc.Set("a^\r{P1}b$");
    EXPECT_TRUE(doc.CaretRight());
    EXPECT_EQ(doc.Shown(), "a\r{P1}^b$"); // the print command goes with the step
}

TEST_F(CaretTest, NumberedParagraphsAreEnteredAfterTheirCommands)
{
    doc.Set("a^\r{P1}{CN:1.}{F12A:-}b$");
    EXPECT_TRUE(doc.CaretRight());
    EXPECT_EQ(doc.Shown(), "a\r{P1}{CN:1.}{F12A:-}^b$");
    EXPECT_TRUE(doc.CaretLeft());
    EXPECT_EQ(doc.Shown(), "a^\r{P1}{CN:1.}{F12A:-}b$");
}

TEST_F(CaretTest, WordSteps)
{
    struct Case { const char* before; bool right; const char* after; };
    const Case cases[] = {
        {"^alpha, beta$", true, "alpha^, beta$"},
        {"alpha^, beta$", true, "alpha, ^beta$"},
        {"alpha, ^beta$", true, "alpha, beta^$"},
        {"^ab {F12A:-}cd$", true, "ab ^{F12A:-}cd$"},
        {"^ab{F12A:-}cd ef$", true, "ab{F12A:-}cd ^ef$"},
        {"^ab{CH:x.org|x.org}cd$", true, "ab^{CH:x.org|x.org}cd$"},
        {"ab^{CH:x.org|x.org}cd$", true, "ab{CH:x.org|x.org}^cd$"},
        {"alpha, beta^$", false, "alpha, ^beta$"},
        {"alpha, ^beta$", false, "alpha^, beta$"},
        {"alph^a$", false, "^alpha$"},
        {"ab{F12A:-}cd^$", false, "^ab{F12A:-}cd$"},
        {"ab\r^cd$", false, "ab^\rcd$"},
    };
    for (const Case& c : cases) {
        doc.Set(c.before);
        if (c.right)
            doc.WordRight();
        else
            doc.WordLeft();
        EXPECT_EQ(doc.Shown(), c.after) << c.before << (c.right ? " right" : " left");
    }
}

TEST_F(CaretTest, DoubleClickSelectsTheWordWithItsBlanks)
{
    doc.Set("one two  {F12A:-}three$");
    doc.SelectWordAt(5);
    EXPECT_EQ(doc.Shown(), "one ~two  ^{F12A:-}three$");
    doc.Set("one two ~three^ four$");
    doc.SelectWordAt(16);
    EXPECT_EQ(doc.Shown(), "one two ~three four^$");
    doc.Set("one ~tw^o three$");
    doc.SelectWordAt(5);
    EXPECT_EQ(doc.Shown(), "one ~two ^three$");
}

TEST_F(CaretTest, PlainTextCaretCountsLinkTexts)
{
    doc.Set("a{F12A:-}b{CH:x.org|x.org}c^$");
    EXPECT_EQ(doc.GetPlainTextCaret(), 3 + 5);
}

} // namespace
