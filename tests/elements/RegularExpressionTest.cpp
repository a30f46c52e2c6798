// The boolean expression: scanner and compiler cases, the chain against a direct evaluation of
// the expression tree, ranges, view hits, and the stored and settings forms, damaged ones too.
#include "elements/ElemFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <unistd.h>

#include "elements/RegularExpression.h"
#include "foundation/DateUtil.h"
#include "foundation/IniFile.h"
#include "platform/Archive.h"

namespace {

// The texts come in storage order, so a position in this list is the index that the exits of the
// chain refer to.
std::vector<std::string> TermTexts(const CRegularExpression& e)
{
    std::vector<std::string> texts;
    for (const auto& t : e.GetTerms()) texts.push_back(t.GetKey());
    return texts;
}

// One pair per term: where the walk goes when the term is found, then where it goes when it is
// not. A value from 0 up is the index of the next term, -1 ends the walk with a match and -2 ends
// it without one.
std::vector<std::pair<int32_t, int32_t>> Exits(const CRegularExpression& e)
{
    std::vector<std::pair<int32_t, int32_t>> exits;
    for (const auto& t : e.GetTerms()) exits.emplace_back(t.m_nNextTrue, t.m_nNextFalse);
    return exits;
}

// Passes the length along with the pointer and no item, so only the text itself can satisfy a
// term.
bool Matches(CRegularExpression& e, const std::string& text)
{
    return e.Match(text.data(), int32_t(text.size()), nullptr).matched;
}

TEST(ExpressionCompile, TokensAndSyntax)
{
    struct Case
    {
        std::string text;
        bool compiles;
        std::vector<std::string> terms;
    };
    // Two words need an operator between them, so "a b" fails while a quoted text may hold blanks
    // and parentheses. A doubled NOT fails unless the inner one is in parentheses. A backslash
    // makes an operator or a quote part of the word and \t a tab, but before other letters it
    // stays, as in c:\x. A term may be 199 characters long, not 200, quoted or not. An empty or
    // blank text compiles to no terms, whereas "()" and "" in quotes are errors.
    const Case cases[] = {
        {"a b", false, {}},
        {"a AND b", true, {"a", "b"}},
        {"a and b", true, {"a", "b"}},
        {"a&b", true, {"a", "b"}},
        {"NOT NOT a", false, {}},
        {"!(!a)", true, {"a"}},
        {"(a", false, {}},
        {"a)", false, {}},
        {"a &", false, {}},
        {"& a", false, {}},
        {"()", false, {}},
        {"", true, {}},
        {"   ", true, {}},
        {"\"AND\" | x", true, {"AND", "x"}},
        {"a\\&b", true, {"a&b"}},
        {"a\\tb \\\"q", false, {}},
        {"a\\tb | \\\"q", true, {"a\tb", "\"q"}},
        {"c:\\x", true, {"c:\\x"}},
        {"\"say \\\"hi\\\" (now)\"", true, {"say \"hi\" (now)"}},
        {"\"\"", false, {}},
        {"\"open", false, {}},
        {"a\"b", false, {}},
        {std::string(199, 'w'), true, {std::string(199, 'w')}},
        {std::string(200, 'w'), false, {}},
        {"\"" + std::string(200, 'w') + "\"", false, {}},
    };
    for (const Case& c : cases) {
        CRegularExpression e;
        EXPECT_EQ(e.Compile(c.text), c.compiles) << c.text;
        EXPECT_EQ(e.IsCompiled(), c.compiles) << c.text;
        // For the failing cases the expected list is empty, so this also checks that the terms
        // read before the error are dropped.
        EXPECT_EQ(TermTexts(e), c.terms) << c.text;
    }
}

TEST(ExpressionCompile, SpellingsOfAnOperatorGiveOneChainAndPrecedenceHolds)
{
    CRegularExpression a, b;
    ASSERT_TRUE(a.Compile("x AND y OR NOT z"));
    ASSERT_TRUE(b.Compile("x&y|!z"));
    EXPECT_EQ(Exits(a), Exits(b));
    // x found leads to y (1), x missing to z (2). y found is a match (-1), y missing leads to z as
    // well. For z the two ends are swapped by the NOT: found gives -2, missing gives -1. The NOT
    // needs no term of its own.
    EXPECT_EQ(Exits(a), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {-1, 2}, {-2, -1}}));
    EXPECT_TRUE(a.IsCompound());

    struct Case
    {
        const char* expression;
        const char* text;
        bool matches;
    };
    // The first two rows differ only in parentheses: AND binds tighter than OR, so "a" alone
    // satisfies the first expression but not the second. NOT likewise binds to the next operand
    // only, unless parentheses widen it. An empty expression matches whatever text it is given.
    const Case cases[] = {
        {"a OR b AND c", "a", true},
        {"(a OR b) AND c", "a", false},
        {"(a OR b) AND c", "b c", true},
        {"!(!a)", "a", true},
        {"!(!a)", "b", false},
        {"NOT a AND b", "b", true},
        {"NOT (a AND b)", "a b", false},
        {"", "anything", true},
    };
    for (const Case& c : cases) {
        CRegularExpression e;
        ASSERT_TRUE(e.Compile(c.expression)) << c.expression;
        EXPECT_EQ(Matches(e, c.text), c.matches) << c.expression << " on " << c.text;
    }
}

TEST(ExpressionCompile, AnyWordAndSingleForms)
{
    CRegularExpression e;
    // Blanks, tabs and line ends separate the words, and runs of them give no empty terms. The
    // words form an OR chain: each hit ends with a match, each miss goes on to the next word, and
    // the last miss ends at -2.
    ASSERT_TRUE(e.CompileAnyWord(" red\tgreen\r\nblue "));
    EXPECT_EQ(TermTexts(e), (std::vector<std::string>{"red", "green", "blue"}));
    EXPECT_EQ(Exits(e), (std::vector<std::pair<int32_t, int32_t>>{{-1, 1}, {-1, 2}, {-1, -2}}));
    EXPECT_TRUE(Matches(e, "the blue sky"));
    EXPECT_FALSE(Matches(e, "grey"));

    ASSERT_TRUE(e.CompileAnyWord("solo"));
    EXPECT_FALSE(e.IsCompound());
    // With nothing but blanks there is no word to split off, so the text is kept whole as one term
    // of two blanks instead of giving an empty expression.
    ASSERT_TRUE(e.CompileAnyWord("  "));
    EXPECT_EQ(TermTexts(e), (std::vector<std::string>{"  "}));

    // The single form does no scanning: the operator and the open parenthesis, which would make
    // Compile fail, are ordinary characters of the term.
    ASSERT_TRUE(e.CompileSingle("a & (b"));
    EXPECT_EQ(TermTexts(e), (std::vector<std::string>{"a & (b"}));
    EXPECT_EQ(Exits(e), (std::vector<std::pair<int32_t, int32_t>>{{-1, -2}}));
    EXPECT_TRUE(Matches(e, "x a & (b y"));
}

// Chains of many thousand terms, joined left to right and nested to the right, get every exit
// right; the last term alone still decides the match.
TEST(ExpressionCompile, LongChainsGetEveryExit)
{
    constexpr int kTerms = 5000;
    struct Case
    {
        const char* name;
        const char* join;   // between two terms
        bool nested;        // "w0 | (w1 | (w2 ...))"
        bool anyMatches;    // OR: one term is enough, AND: all are needed
    };
    const Case cases[] = {
        {"or chain", " | ", false, true},
        {"nested or", " | (", true, true},
        {"and chain", " & ", false, false},
        {"nested and", " & (", true, false},
    };
    for (const Case& c : cases) {
        std::string text;
        // The first word gets no join in front. With three terms the nested form would be "w0 |
        // (w1 | (w2", and the line below adds the two closing parentheses.
        for (int i = 0; i < kTerms; ++i) text += (i ? c.join : "") + ("w" + std::to_string(i));
        if (c.nested) text.append(kTerms - 1, ')');
        CRegularExpression e;
        ASSERT_TRUE(e.Compile(text)) << c.name;
        const auto exits = Exits(e);
        ASSERT_EQ(exits.size(), size_t(kTerms)) << c.name;
        for (int i = 0; i < kTerms; ++i) {
            // In an OR chain a hit is final (-1) and a miss moves on, the last one to -2. An AND
            // chain is the mirror image: a miss is final (-2) and a hit moves on, the last one to
            // -1. Nesting to the right must not change this, so both spellings share one
            // expectation.
            const int32_t next = i + 1 < kTerms ? i + 1 : (c.anyMatches ? -2 : -1);
            const std::pair<int32_t, int32_t> want = c.anyMatches ? std::pair<int32_t, int32_t>{-1, next}
                                                                  : std::pair<int32_t, int32_t>{next, -2};
            ASSERT_EQ(exits[size_t(i)], want) << c.name << ", term " << i;
        }
        const std::string last = "w" + std::to_string(kTerms - 1);
        // The same text has to fail for the AND chains, as it lacks w0 and the first miss already
        // ends the walk.
        EXPECT_EQ(Matches(e, "x " + last + " y"), c.anyMatches) << c.name;
        EXPECT_FALSE(Matches(e, "nothing here")) << c.name;
    }

    // Pairs joined by AND, the pairs by OR: each pair's first term fails over to the next pair.
    std::string text;
    for (int i = 0; i < kTerms / 2; ++i) text += (i ? " | " : "") + ("a" + std::to_string(i) + " & b" + std::to_string(i));
    CRegularExpression e;
    ASSERT_TRUE(e.Compile(text));
    const auto exits = Exits(e);
    for (int i = 0; i < kTerms / 2; ++i) {
        // Pair i holds the terms 2i and 2i+1. For pair 0 the exits are {1, 2} and {-1, 2}: either
        // miss skips to a1, the first term of the next pair. The misses of the last pair have
        // nowhere to go and end at -2.
        const int32_t nextPair = i + 1 < kTerms / 2 ? 2 * i + 2 : -2;
        ASSERT_EQ(exits[size_t(2 * i)], (std::pair<int32_t, int32_t>{2 * i + 1, nextPair})) << "pair " << i;
        ASSERT_EQ(exits[size_t(2 * i + 1)], (std::pair<int32_t, int32_t>{-1, nextPair})) << "pair " << i;
    }
    const std::string lastPair = std::to_string(kTerms / 2 - 1);
    // The words stand in the text in the opposite order to the expression, which makes no
    // difference: each term is looked for in the whole text.
    EXPECT_TRUE(Matches(e, "b" + lastPair + " a" + lastPair));
    EXPECT_FALSE(Matches(e, "a" + lastPair + " only"));
}

TEST(ExpressionCompile, AFailedCompileLeavesNothingToMatch)
{
    CRegularExpression e;
    ASSERT_TRUE(e.Compile("a"));
    // The earlier "a" must not survive the failure, or the text below would still match it.
    ASSERT_FALSE(e.Compile("a & (b | c"));
    EXPECT_TRUE(e.GetTerms().empty());
    // A failed expression has no terms, just like a compiled empty one, yet it must match nothing
    // where the empty one matches everything. The number of terms therefore cannot tell the two
    // apart; IsCompiled does.
    EXPECT_FALSE(Matches(e, "a b c"));
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    e.Serialize(ar);
    ar.Close();
    // The announced size has to agree with the bytes written in this state too, not only after a
    // successful compile.
    EXPECT_EQ(int32_t(file.Detach().size()), e.GetArchiveSize());
}

// ---- the chain against the tree ---------------------------------------------------------------

struct Node
{
    // A Term uses only the word, a Not only the left child, And and Or both children.
    enum Kind { Term, And, Or, Not } kind = Term;
    std::string word;
    std::unique_ptr<Node> left, right;
};

std::unique_ptr<Node> RandomTree(std::mt19937& rng, int depth)
{
    // The byte 0x1F is the form a "?" wildcard takes inside a key. The literal is split after it
    // because the following c would otherwise be read as another hex digit. The word with a blank
    // carries its quotes so that it can be printed into an expression as it is.
    static const char* const kWords[] = {"ab", "b", "cab", "a\x1F" "c", "\"a b\"", "x"};
    auto node = std::make_unique<Node>();
    // At depth 0 the pick is forced to a term, which bounds the recursion. Above that, 0 and 1
    // give a term, 2 an And, 3 an Or and 4 a Not, so two picks in five end a branch early.
    const int pick = depth <= 0 ? 0 : int(rng() % 5);
    if (pick <= 1) {
        node->word = kWords[rng() % std::size(kWords)];
        return node;
    }
    node->kind = pick == 2 ? Node::And : pick == 3 ? Node::Or : Node::Not;
    node->left = RandomTree(rng, depth - 1);
    if (node->kind != Node::Not) node->right = RandomTree(rng, depth - 1);
    return node;
}

// Fully parenthesised, with the operators spelled either way.
std::string Print(const Node& n, std::mt19937& rng)
{
    // Because each operation is in parentheses, precedence plays no part in the comparison, and a
    // NOT directly under another prints as !(!(x)), which compiles, rather than as a doubled NOT,
    // which does not.
    switch (n.kind) {
    case Node::Term: return n.word;
    case Node::Not: return std::string(rng() % 2 ? "!" : "NOT ") + "(" + Print(*n.left, rng) + ")";
    case Node::And: return "(" + Print(*n.left, rng) + (rng() % 2 ? " & " : " and ") + Print(*n.right, rng) + ")";
    case Node::Or: return "(" + Print(*n.left, rng) + (rng() % 2 ? "|" : " OR ") + Print(*n.right, rng) + ")";
    }
    return {};
}

bool Contains(const std::string& text, std::string word, CElementData* item)
{
    // The quotes belong to the expression's syntax and not to the key, so they are cut off before
    // the search.
    if (word.front() == '"') word = word.substr(1, word.size() - 2);
    CSearchKey key;
    key.SetKey(word);
    return key.FindInText(text.data(), int32_t(text.size()), item, false, false) >= 0;
}

// Works on the tree alone and never looks at exits, which makes it an independent answer to hold
// against the chain. Only the search for a single word is shared with the tested code.
bool Evaluate(const Node& n, const std::string& text, CElementData* item)
{
    switch (n.kind) {
    case Node::Term: return Contains(text, n.word, item);
    case Node::Not: return !Evaluate(*n.left, text, item);
    case Node::And: return Evaluate(*n.left, text, item) && Evaluate(*n.right, text, item);
    case Node::Or: return Evaluate(*n.left, text, item) || Evaluate(*n.right, text, item);
    }
    return false;
}

// A note whose first attachment is named "x cab".
struct NamedNote : TestNote
{
    // Only attachment 1 has a name. A text holding the marker A01 can thus satisfy "cab", "ab" or
    // "b" through that name, without those letters standing in the text.
    bool GetAttachmentFileName(int number, std::string& name) override
    {
        if (number != 1) return false;
        name = "x cab";
        return true;
    }
};

class ExpressionItemMatch : public ElementTest
{
};

TEST_F(ExpressionItemMatch, TheChainAgreesWithTheTreeOnRandomExpressions)
{
    // A fixed seed gives the same trees and texts on each run, so a failure can be repeated.
    std::mt19937 rng(1957);
    NamedNote note;
    // Single letters let words form across pieces: "c", "a", "b" in a row make "cab". The others
    // put control sequences between or around the letters, and a lone \x03 also turns up outside a
    // link.
    static const char* const kPieces[] = {"a", "b", "c", " ", "x", "\x01" "F---:-\x02", "\x03", "\x01" "CH:cab\x02",
                                          "\x01" "A01\x02"};
    for (int round = 0; round < 3000; ++round) {
        const auto tree = RandomTree(rng, 4);
        const std::string source = Print(*tree, rng);
        CRegularExpression e;
        ASSERT_TRUE(e.Compile(source)) << source;
        for (int t = 0; t < 8; ++t) {
            std::string text;
            // Takes 0 to 11 pieces, so the empty text is tried as well.
            for (int i = int(rng() % 12); i > 0; --i) text += kPieces[rng() % std::size(kPieces)];
            const CRegularExpression::CMatch m = e.Match(text.data(), int32_t(text.size()), &note);
            ASSERT_EQ(m.matched, Evaluate(*tree, text, &note)) << source << " on " << testing::PrintToString(text);
            // A match that rests only on missing words has no place in the text, so the offset is
            // checked only when there is one.
            if (m.HasPosition()) {
                ASSERT_LT(m.offset, int32_t(text.size()));
            }
        }
    }
}

TEST(ExpressionMatch, AMatchOnlyThroughNotHasNoPosition)
{
    CRegularExpression e;
    ASSERT_TRUE(e.Compile("!missing"));
    const std::string text = "plain text";
    CRegularExpression::CMatch m = e.Match(text.data(), int32_t(text.size()), nullptr);
    EXPECT_TRUE(m.matched);
    EXPECT_FALSE(m.HasPosition());
    ASSERT_TRUE(e.Compile("!missing | text"));
    m = e.Match(text.data(), int32_t(text.size()), nullptr);
    EXPECT_FALSE(m.HasPosition()); // the walk stopped at the NOT, never looking for "text"
    // Here the walk finds "text" before it reaches the NOT, and the later term without a position
    // does not erase the one already found. In "plain text" that is offset 6, length 4.
    ASSERT_TRUE(e.Compile("text & !missing"));
    m = e.Match(text.data(), int32_t(text.size()), nullptr);
    EXPECT_TRUE(m.HasPosition());
    EXPECT_EQ(m.offset, 6);
    EXPECT_EQ(m.length, 4);
}

// ---- ranges -----------------------------------------------------------------------------------

class ExpressionRanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are shared by the whole process: they are saved before the change and put
        // back in TearDown. The tests below need the day.month.year form, in which 1.2.2005 is the
        // first of February.
        m_saved = *GetDateTimeSettings();
        SetDateTimeSettings(BuildDateTimeSettings("d.m.yyyy", "d. mmmm yyyy", 1, ".", true, false, "", "", ":"));
    }
    void TearDown() override { SetDateTimeSettings(m_saved); }
    DateTimeSettings m_saved;
};

TEST_F(ExpressionRanges, SizeAndDateRangesFromTheTermText)
{
    constexpr int32_t none = CRegularExpression::CTerm::kNoSize;
    constexpr int32_t open = CRegularExpression::CTerm::kOpenSize;
    const CCalDate openEnd(1, 1, 2036);
    struct Case
    {
        const char* text;
        bool size;
        int32_t min, max;
        bool date;
        CCalDate from, to;
    };
    // A size bound keeps the number as written, so ">100" gives 100, while a strict date bound
    // moves by a day: "<1.2.2005" ends on 31.1.2005 and ">1.2.2005" starts on 2.2.2005. One text
    // can give both ranges: "3.4.2001 5.4.2001" is also size 3 to 3, from the first number. A
    // comma inside a number is skipped, as in "<1,000". An empty text counts as both ranges, each
    // fully open.
    const Case cases[] = {
        {">100", true, 100, open, false, {}, openEnd},
        {"<1,000", true, none, 1000, false, {}, openEnd},
        {"=7", true, 7, 7, false, {}, openEnd},
        {" 5 10", true, 5, 10, false, {}, openEnd},
        {"-3", true, -3, -3, false, {}, openEnd},
        {"<=1.2.2005", false, none, open, true, {}, CCalDate(1, 2, 2005)},
        {"<1.2.2005", true, none, 1, true, {}, CCalDate(31, 1, 2005)},
        {">1.2.2005", true, 1, open, true, CCalDate(2, 2, 2005), openEnd},
        {">=1.2.2005", false, none, open, true, CCalDate(1, 2, 2005), openEnd},
        {"3.4.2001 5.4.2001", true, 3, 3, true, CCalDate(3, 4, 2001), CCalDate(5, 4, 2001)},
        {"word", false, none, open, false, {}, openEnd},
        {"", true, none, open, true, {}, openEnd},
    };
    for (const Case& c : cases) {
        CRegularExpression::CTerm term;
        term.SetKey(c.text);
        EXPECT_EQ(term.ParseRanges(), c.size || c.date) << c.text;
        EXPECT_EQ(term.m_bSizeRange, c.size) << c.text;
        EXPECT_EQ(term.m_bDateRange, c.date) << c.text;
        // The bounds are compared only when the term has such a range; for the other rows the
        // values in the table are just fillers.
        if (c.size) {
            EXPECT_EQ(term.m_nSizeMin, c.min) << c.text;
            EXPECT_EQ(term.m_nSizeMax, c.max) << c.text;
        }
        if (c.date) {
            EXPECT_EQ(term.m_dateFrom, c.from) << c.text;
            EXPECT_EQ(term.m_dateTo, c.to) << c.text;
        }
    }
    // "@d" stands for the current day, so the expected value has to be asked for at run time and
    // cannot be part of the table.
    CRegularExpression::CTerm today;
    today.SetKey("@d");
    ASSERT_TRUE(today.ParseRanges());
    EXPECT_EQ(today.m_dateFrom, GetToday());
}

class Cells : public CSearchRecordCells
{
public:
    struct Cell
    {
        int kind;
        double number;
        CCalDate date;
    };
    std::vector<Cell> cells;
    int GetColumnCount() const override { return int(cells.size()); }
    int GetColumnKind(int c) const override { return cells[size_t(c)].kind; }
    bool GetNumber(int c, double& v) const override
    {
        // The value is filled in even when the result is false, so callers must go by the result.
        // The date column below holds the number 0, which would satisfy "<100" if it were taken as
        // a number.
        v = cells[size_t(c)].number;
        return cells[size_t(c)].kind != 4;
    }
    bool GetDate(int c, CCalDate& d) const override
    {
        d = cells[size_t(c)].date;
        return !d.IsEmpty();
    }
};

TEST_F(ExpressionRanges, RecordCellsSatisfyTermsTheTextLacks)
{
    Cells record;
    // Only the second column counts for sizes: "=500" has to fail although the first holds 500,
    // and "name & >200" fails because 150 is too small. The third answers date terms, so
    // "10.2.2005" matches and "<9.2.2005" does not.
    record.cells = {{1, 500, {}}, {3, 150, {}}, {4, 0, CCalDate(10, 2, 2005)}};
    struct Case
    {
        const char* expression;
        bool matches;
    };
    const Case cases[] = {
        {">100", true},  {"<100", false},       {"10.2.2005", true}, {"<9.2.2005", false},
        {"name", true},  {"name & >200", false}, {"<5 | name", true}, {"=500", false},
    };
    const std::string text = "a name";
    for (const Case& c : cases) {
        CRegularExpression e;
        ASSERT_TRUE(e.Compile(c.expression)) << c.expression;
        EXPECT_EQ(e.MatchRecord(text.data(), int32_t(text.size()), &record).matched, c.matches) << c.expression;
    }
}

TEST_F(ExpressionRanges, ViewHitsOfDateAndTicklerSearches)
{
    struct Case
    {
        uint32_t flags;
        const char* text;
        CHitRanges hits;
    };
    // Hits are half-open byte ranges: "3.4.2001" starts at 4 and ends before 12. The date search
    // takes real dates within April 2001, so 9.9.2009 and the impossible 31.2.2001 are left out.
    // The tickler search ignores that month; it takes dates after two asterisks, with or without a
    // blank, but not the one in 2999. In the last row a format command splits the asterisks and
    // the hit runs across it, 0 to 18.
    const Case cases[] = {
        {VSF_DATES, "due 3.4.2001, 9.9.2009 and 5.4.2001.", {{4, 12}, {27, 35}}},
        {VSF_DATES, "no 31.2.2001 nor 12", {}},
        {VSF_TEXT_TICKLERS, "call **1.1.2000 now, ** 2.1.2000 and **1.1.2999", {{5, 15}, {21, 32}}},
        {VSF_TEXT_TICKLERS, "*\x01" "F---:-\x02" "*3.3.2003", {{0, 18}}},
    };
    // Flags and date limits are globals that other tests see too. The flags get their old value
    // back at the end and the dates are emptied.
    const uint32_t saved = g_viewSearchFlags;
    g_viewDateFrom = CCalDate(1, 4, 2001);
    g_viewDateTo = CCalDate(30, 4, 2001);
    CRegularExpression e;
    // The word occurs in none of the texts, so the hits can come only from the date and tickler
    // searches.
    ASSERT_TRUE(e.Compile("never"));
    for (const Case& c : cases) {
        g_viewSearchFlags = c.flags;
        CHitRanges hits;
        const std::string text = c.text;
        e.CollectHits(hits, text.data(), int32_t(text.size()), nullptr);
        EXPECT_EQ(hits, c.hits) << c.text;
    }
    g_viewSearchFlags = saved;
    g_viewDateFrom = g_viewDateTo = CCalDate();
}

// ---- view hits --------------------------------------------------------------------------------

TEST(ExpressionHits, RangesMergeAndStaySorted)
{
    struct Case
    {
        CHitRanges before;
        std::pair<int32_t, int32_t> added;
        CHitRanges after;
    };
    // Ranges that merely touch are joined: {5, 8} and {8, 10} become {5, 10}. In the fourth row
    // {2, 8} touches its left neighbour, covers {5, 6} and touches {8, 9}, so all of them collapse
    // into {1, 9}. A range that touches nothing is inserted at its sorted place.
    const Case cases[] = {
        {{{5, 8}}, {8, 10}, {{5, 10}}},
        {{{5, 10}}, {1, 2}, {{1, 2}, {5, 10}}},
        {{{1, 2}, {5, 10}}, {12, 13}, {{1, 2}, {5, 10}, {12, 13}}},
        {{{1, 2}, {5, 6}, {8, 9}}, {2, 8}, {{1, 9}}},
        {{{3, 4}}, {0, 3}, {{0, 4}}},
    };
    for (const Case& c : cases) {
        CHitRanges hits = c.before;
        AddHitRange(hits, c.added.first, c.added.second);
        EXPECT_EQ(hits, c.after);
    }
}

class ExpressionItemHits : public ElementTest
{
};

TEST_F(ExpressionItemHits, EveryTermMarksItsMatchesInTextCommentsAndAttachments)
{
    struct Note : TestNote
    {
        // The name contains "plan", which the marker A01 itself does not, so a hit on the marker
        // can come only from here.
        bool GetAttachmentFileName(int number, std::string& name) override
        {
            if (number != 1) return false;
            name = "plan.txt";
            return true;
        }
    } note;
    const std::string text = "plan \x01" "CH:the plan\x03" "plan.htm\x02 \x01" "A01\x02 b";
    const uint32_t saved = g_viewSearchFlags;
    // With the flags at 0 there are no date or tickler searches, and the hits below come from the
    // terms alone.
    g_viewSearchFlags = 0;
    CRegularExpression e;
    // A match would be settled by the first "plan"; collecting hits goes on and looks for "b" as
    // well.
    ASSERT_TRUE(e.Compile("plan | b"));
    CHitRanges hits;
    e.CollectHits(hits, text.data(), int32_t(text.size()), &note);
    // plan, the two in the link's fields (the body starts 4 bytes in), the marker, b.
    EXPECT_EQ(hits, (CHitRanges{{0, 4}, {13, 17}, {18, 22}, {28, 33}, {34, 35}}));
    // The list still holds the five ranges from above, so the check below shows that CollectHits
    // empties it even when there is nothing to search for.
    ASSERT_FALSE(e.Compile("plan &"));
    e.CollectHits(hits, text.data(), int32_t(text.size()), &note);
    EXPECT_TRUE(hits.empty());
    g_viewSearchFlags = saved;
}

// ---- stored forms -----------------------------------------------------------------------------

std::vector<BYTE> Store(CRegularExpression& e)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    e.Serialize(ar);
    ar.Close();
    return file.Detach();
}

TEST(ExpressionStored, TheArchiveFormRoundTrips)
{
    CRegularExpression e;
    // The option is set before Compile because the terms carry it themselves; further down it is
    // looked up in a term read back, not in the expression.
    e.m_bWholeWords = true;
    e.m_nColor = 4;
    ASSERT_TRUE(e.Compile("(a | \"b c\") & !d"));
    const std::vector<BYTE> bytes = Store(e);
    EXPECT_EQ(int32_t(bytes.size()), e.GetArchiveSize());
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    CRegularExpression back;
    back.Serialize(ar);
    EXPECT_TRUE(back.IsCompiled());
    EXPECT_TRUE(back.IsCompound());
    EXPECT_EQ(back.GetSource(), e.GetSource());
    EXPECT_EQ(TermTexts(back), TermTexts(e));
    EXPECT_EQ(Exits(back), Exits(e));
    EXPECT_TRUE(back.GetTerms()[1].m_bWholeWords);
    // Comparing the stored bytes also covers what has no check of its own here, such as the
    // colour, and the copy is held to the same standard.
    EXPECT_EQ(Store(back), bytes);
    CRegularExpression copy = back;
    EXPECT_EQ(Store(copy), bytes);
}

TEST(ExpressionStored, ADamagedChainReadsAsFarAsValidAndNeverLoops)
{
    // Options 0, empty source, then three terms "a", "b", "c" with the exits given.
    auto record = [](std::vector<std::pair<int16_t, int16_t>> exits, uint16_t count) {
        // The count is a parameter of its own, so a record can announce more terms than it
        // contains. It is stored low byte first, like the exits.
        std::vector<BYTE> bytes = {0x20, 0, BYTE(count & 0xFF), BYTE(count >> 8)};
        char word = 'a';
        for (auto [t, f] : exits) {
            bytes.insert(bytes.end(), {0, 1, BYTE(word++)});
            // Each exit is a signed 16-bit number, low byte first, so -2 becomes FE FF. A term
            // takes seven bytes in all.
            for (int16_t v : {t, f}) bytes.insert(bytes.end(), {BYTE(v & 0xFF), BYTE(uint16_t(v) >> 8)});
        }
        return bytes;
    };
    struct Case
    {
        std::vector<std::pair<int16_t, int16_t>> exits;
        uint16_t count;
        std::vector<std::string> kept;
        bool throws;
    };
    // Reading stops before the first term with a bad exit, and the terms ahead of it stay. In the
    // fifth row that is the very first term, so nothing is left. In the last row the missing third
    // term raises an exception, but the two complete terms are kept.
    const Case cases[] = {
        {{{1, -2}, {2, -2}, {-1, -2}}, 3, {"a", "b", "c"}, false},
        {{{1, -2}, {0, -2}, {-1, -2}}, 3, {"a"}, false},      // b loops back to a
        {{{1, -2}, {1, -2}, {-1, -2}}, 3, {"a"}, false},      // b points at itself
        {{{1, -2}, {2, 7}, {-1, -2}}, 3, {"a"}, false},       // out of range
        {{{1, -5}, {2, -2}, {-1, -2}}, 3, {}, false},         // no such exit
        {{{1, -2}, {2, -2}}, 3, {"a", "b"}, true},            // the record ends inside the terms
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> bytes = record(c.exits, c.count);
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        CRegularExpression e;
        if (c.throws)
            EXPECT_THROW(e.Serialize(ar), CArchiveException);
        else
            e.Serialize(ar);
        EXPECT_EQ(TermTexts(e), c.kept);
        // An exit that led to a dropped term must have become an end: with only "a" kept, its exit
        // 1 would point past the chain. Index 0 is ruled out too, since exits lead forward and
        // none can reach the first term.
        for (const auto& [t, f] : Exits(e)) {
            EXPECT_TRUE(t == -1 || t == -2 || (t > 0 && t < int32_t(c.kept.size())));
            EXPECT_TRUE(f == -1 || f == -2 || (f > 0 && f < int32_t(c.kept.size())));
        }
        // The result does not matter here; the call only has to return, which it would not do if
        // the chain contained a loop.
        Matches(e, "a b c");
    }
}

// ---- settings ---------------------------------------------------------------------------------

class ExpressionSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test programs running at the same time from sharing a
        // file.
        m_path = (std::filesystem::temp_directory_path() / ("kvrx" + std::to_string(::getpid()) + ".ini")).string();
    }
    void TearDown() override
    {
        std::filesystem::remove(m_path);
        std::filesystem::remove(m_path + ".out");
    }
    void WriteFile(const std::string& path, const std::string& text)
    {
        // Binary mode keeps the CR LF pairs as they are, which the byte-by-byte comparison with
        // the written file depends on.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string m_path;
};

TEST_F(ExpressionSettings, AFileOfAnEarlierRunRoundTripsItsSectionsAsTheyWere)
{
    // Exits equal to -2 do not appear in the file: the first term has only NextTrue=1 and reads as
    // {1, -2}, the second only NextFalse=-1 and reads as {-2, -1}. Writing has to leave them out
    // again for the files to be equal.
    const std::string earlier =
        "\r\n[Version]\r\nHigh=9\r\nLow=1\r\n"
        "\r\n[RegExpForView]\r\nWholeWords=1\r\nSource=<red & !blue>\r\nSize=2\r\n"
        "\r\n[RegExpForView0]\r\nWholeWords=1\r\nSearchString=<red>\r\nNextTrue=1\r\n"
        "\r\n[RegExpForView1]\r\nWholeWords=1\r\nSearchString=<blue>\r\nNextFalse=-1\r\n"
        "\r\n[Find]\r\nCaseSensitive=1\r\nStyles=256\r\nColor=17\r\nSearchString=<a?b>\r\n"
        "\r\n[Other]\r\nKept=1\r\n";
    WriteFile(m_path, earlier);
    CSettingsIniFile read(false, m_path.c_str());
    CRegularExpression view;
    view.ExchangeSettings(read, "RegExpForView");
    CSearchKey find;
    // A search key works on the section selected at the moment, whereas the expression is given
    // the name of its section and finds the numbered ones for its terms itself.
    ASSERT_GE(read.SelectSection("Find"), 0);
    find.ExchangeSettings(read);
    ASSERT_TRUE(view.IsCompiled());
    EXPECT_EQ(TermTexts(view), (std::vector<std::string>{"red", "blue"}));
    EXPECT_EQ(Exits(view), (std::vector<std::pair<int32_t, int32_t>>{{1, -2}, {-2, -1}}));
    EXPECT_TRUE(Matches(view, "red sky"));
    EXPECT_FALSE(Matches(view, "red blue"));
    // The "?" of the file becomes the byte 0x1F in the key, with its index in m_idxWildcard, and
    // has to turn back into "?" on writing.
    EXPECT_EQ(find.GetKey(), "a\x1F" "b");
    EXPECT_EQ(find.m_idxWildcard, 1);

    CSettingsIniFile write(true, (m_path + ".out").c_str());
    write.WriteVersion(9, 1);
    view.ExchangeSettings(write, "RegExpForView");
    write.SelectSection("Find");
    find.ExchangeSettings(write);
    // Comes after all exchanges, since it adds what they did not touch. Here that is the section
    // Other, which neither object knows.
    write.KeepUnexchangedLinesOf(read);
    ASSERT_TRUE(write.Save());
    EXPECT_EQ(ReadFile(m_path + ".out"), earlier);
}

TEST_F(ExpressionSettings, TermsOfAnEarlierRunDoNotComeBack)
{
    WriteFile(m_path, "\r\n[RegExpForView]\r\nSource=<a|b|c>\r\nSize=3\r\n"
                      "\r\n[RegExpForView0]\r\nSearchString=<a>\r\nNextTrue=-1\r\nNextFalse=1\r\n"
                      "\r\n[RegExpForView1]\r\nSearchString=<b>\r\nNextTrue=-1\r\nNextFalse=2\r\n"
                      "\r\n[RegExpForView2]\r\nSearchString=<c>\r\nNextTrue=-1\r\n");
    CSettingsIniFile previous(false, m_path.c_str());
    // The first value leaves one term, so the sections numbered 1 and 2 are stale. The second
    // leaves the expression uncompiled and without terms, so section 0 is stale too.
    for (const char* now : {"x", ""}) {
        CRegularExpression view;
        if (*now) {
            ASSERT_TRUE(view.Compile(now));
        }
        CSettingsIniFile write(true, (m_path + ".out").c_str());
        view.ExchangeSettings(write, "RegExpForView");
        // Has to come before the unexchanged lines are kept. This run did not write the old
        // sections with higher numbers, so they would otherwise count as unexchanged and be
        // carried over.
        ForgetStaleExpressionSections(write, previous, "RegExpForView", int(view.GetTerms().size()));
        write.KeepUnexchangedLinesOf(previous);
        ASSERT_TRUE(write.Save());
        CSettingsIniFile back(false, (m_path + ".out").c_str());
        CRegularExpression read;
        read.ExchangeSettings(back, "RegExpForView");
        EXPECT_EQ(TermTexts(read), TermTexts(view)) << now;
        EXPECT_FALSE(back.HasSection("RegExpForView1")) << now;
    }
}

TEST_F(ExpressionSettings, ACountPastTheSectionsReadsTheTermsThereAre)
{
    // Size claims two billion terms where two sections exist, so reading has to go by the sections
    // present and not by the number.
    WriteFile(m_path, "\r\n[RegExpForView]\r\nSource=<a|b>\r\nSize=2000000000\r\n"
                      "\r\n[RegExpForView0]\r\nSearchString=<a>\r\nNextTrue=-1\r\nNextFalse=1\r\n"
                      "\r\n[RegExpForView1]\r\nSearchString=<b>\r\nNextTrue=-1\r\nNextFalse=0\r\n");
    CSettingsIniFile read(false, m_path.c_str());
    CRegularExpression view;
    view.ExchangeSettings(read, "RegExpForView");
    // The second term's miss leads back to the first: the chain stops before it.
    EXPECT_EQ(TermTexts(view), (std::vector<std::string>{"a"}));
    // The miss of the first term pointed at the dropped second one and now ends the walk at -2.
    EXPECT_EQ(Exits(view), (std::vector<std::pair<int32_t, int32_t>>{{-1, -2}}));
}

} // namespace
