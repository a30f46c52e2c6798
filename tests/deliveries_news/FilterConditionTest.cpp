/*
 * Runs one table of search conditions through two routes: EvaluateFilterCondition, which takes the
 * condition as text on each call, and CParsedFilterCondition, which is built from the text and
 * then evaluated over prepared texts. Both must give the answer in the table, so a change to
 * either route shows up as a difference. A last test reads the token list itself, since a wrong
 * split can still lead to the right yes or no.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deliveries_news/FilterCondition.h"
#include "platform/CodePage.h"

namespace {

using mailfilter::CFilterCondition;
using mailfilter::EvaluateFilterCondition;
using mailfilter::FilterToken;

struct ConditionCase {
    const char* condition;
    std::vector<std::string> texts;
    bool caseSensitive;
    bool expected;
};

// Holds no state, as a test gets its row from GetParam. Both TEST_P bodies run for each row, so a
// row added to the table is checked by both routes.
class FilterConditionTest : public testing::TestWithParam<ConditionCase>
{
};

TEST_P(FilterConditionTest, Evaluates)
{
    const ConditionCase& c = GetParam();
    EXPECT_EQ(EvaluateFilterCondition(c.condition, c.texts, c.caseSensitive), c.expected)
        << "condition: " << c.condition;
}

// The condition parsed once and evaluated over prepared texts (with their quick absence test)
// answers as the condition evaluated from its text.
TEST_P(FilterConditionTest, ParsedOnceAnswersTheSame)
{
    const ConditionCase& c = GetParam();
    const mailfilter::CParsedFilterCondition parsed(c.condition, c.caseSensitive);
    std::vector<std::string> prepared;
    // Ignoring case is the caller's work on this route: the texts are upper-cased here, while the
    // condition is told of it by its constructor flag. Without this step "mailer" would be
    // searched in its lower-case form.
    for (const std::string& text : c.texts) prepared.push_back(c.caseSensitive ? text : UpperCaseText(text));
    std::vector<mailfilter::CSearchedText> searched(prepared.size());
    // prepared no longer grows once Prepare runs, so its strings keep their addresses until
    // Evaluate has read them.
    for (size_t i = 0; i < prepared.size(); ++i) searched[i].Prepare(prepared[i]);
    // The row without texts passes a size of 0, and data() may then be null, so Evaluate has to go
    // by the size.
    EXPECT_EQ(parsed.Evaluate(searched.data(), searched.size()), c.expected) << "condition: " << c.condition;
}

const std::vector<std::string> kDaemon = {"mailer-daemon@example.org", "Your message"};
// Holds "returned" but no "mail", so the implied AND fails, and the right side of the OR finds
// nothing either.
const std::vector<std::string> kReturned = {"someone@example.org", "returned"};

// Some rows fix precedence and edge answers. "a OR b AND c" holds for "a" alone, so it reads as a
// OR (b AND c); strictly left to right it would need c. "aa = 2" holds for "aaa", with matches at
// 0 and 1. "x<1" holds for {"x", "y"} because one text with no x is enough. "NOT x" over no texts
// is false, although nothing holds x.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterConditionTest,
    testing::Values(
        // Adjacent words are joined by AND.
        ConditionCase{"Returned mail OR MAILER-DAEMON", kDaemon, false, true},
        ConditionCase{"Returned mail OR MAILER-DAEMON", kReturned, false, false},
        ConditionCase{"Returned mail", {"Returned mail: see transcript"}, false, true},
        ConditionCase{"Mail Delivery Subsystem", {"Mail Subsystem"}, false, false},
        ConditionCase{"Mail Delivery Subsystem", {"Mail Delivery Subsystem"}, false, true},
        // Case.
        ConditionCase{"MAILER", {"mailer"}, true, false},
        ConditionCase{"mailer", {"mailer"}, true, true},
        // NOT without AND ends the expression.
        ConditionCase{"invoice NOT paid", {"invoice paid"}, false, true},
        ConditionCase{"invoice AND NOT paid", {"invoice paid"}, false, false},
        ConditionCase{"invoice AND NOT paid", {"invoice due"}, false, true},
        ConditionCase{"NOT NOT invoice", {"invoice"}, false, true},
        // Quotes: one word with a blank; a quoted AND is the operator; an empty quote ends.
        ConditionCase{"\"big deal\"", {"a big  deal"}, false, false},
        ConditionCase{"\"big deal\"", {"a big deal"}, false, true},
        ConditionCase{"'big deal", {"big deal"}, false, true},
        ConditionCase{"x \"AND\" y", {"x"}, false, false},
        ConditionCase{"x \"OR\" y", {"x"}, false, true},
        ConditionCase{"\"\" x", {"x"}, false, false},
        ConditionCase{"x \"\" y", {"x"}, false, true},
        // Comparisons count overlapping occurrences in one text.
        ConditionCase{"x > 2", {"x x x"}, false, true},
        ConditionCase{"x >= 3", {"xxx"}, false, true},
        ConditionCase{"x = 3", {"xxx"}, false, true},
        ConditionCase{"x = 3", {"xx", "x"}, false, false},
        ConditionCase{"x == 2", {"xx", "x"}, false, true},
        ConditionCase{"aa = 2", {"aaa"}, false, true},
        ConditionCase{"x=1", {"x x"}, false, true},
        ConditionCase{"x != 1", {"x"}, false, false},
        ConditionCase{"x<1", {"x", "y"}, false, true},
        ConditionCase{"x <= 1", {"xx"}, false, false},
        ConditionCase{"x > 0", {"x"}, false, true},
        ConditionCase{"x > many", {"x"}, false, true},
        ConditionCase{"x > (y)", {"x"}, false, true},
        // Nesting.
        ConditionCase{"invoice AND NOT (reminder > 2)", {"invoice reminder reminder reminder"}, false, false},
        ConditionCase{"invoice AND NOT (reminder > 2)", {"invoice reminder"}, false, true},
        ConditionCase{"(a OR b) AND c", {"b c"}, false, true},
        ConditionCase{"(a OR b) AND c", {"b"}, false, false},
        ConditionCase{"a OR b AND c", {"a"}, false, true},
        ConditionCase{"((a))", {"a"}, false, true},
        ConditionCase{"a(b)", {"a"}, false, true},
        ConditionCase{"a(b)", {"b"}, false, false},
        // Incomplete and unusable conditions.
        ConditionCase{"x AND", {"x"}, false, false},
        ConditionCase{"x OR", {"x"}, false, true},
        ConditionCase{"NOT ()", {"x"}, false, false},
        ConditionCase{"() AND x", {"x"}, false, false},
        ConditionCase{"AND OR", {"x"}, false, false},
        ConditionCase{"NOT", {"x"}, false, false},
        ConditionCase{"", {"x"}, false, false},
        ConditionCase{"!x", {"x"}, false, false},
        ConditionCase{"x !y", {"y"}, false, false},
        ConditionCase{"x", {"", ""}, false, false},
        ConditionCase{"NOT x", {}, false, false}));

// The tokens the Part's examples give.
TEST(FilterConditionTokens, SplitsWordsOperatorsAndParentheses)
{
    // Neighbouring words get an "and" token between them, but a word and a parenthesis do not. A
    // carriage return does not split a word, the other kind of quote inside a quoted word is kept,
    // and a lone "!" ends the list, so y is missing after "x!=1".
    struct {
        const char* condition;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a(b)", {"a", "(", "b", ")"}},
        {"x>=2", {"x", ">=", "2"}},
        {"a b", {"a", "and", "b"}},
        {"a\rb c", {"a\rb", "and", "c"}},
        {"x!=1 !y", {"x", "!=", "1"}},
        {"\"a b\" 'c\"d'", {"a b", "and", "c\"d"}},
        {"x == <", {"x", "==", "<"}},
    };
    for (const auto& c : cases) {
        CFilterCondition condition(c.condition, {"text"});
        // GetTokens is read only after this call; nothing is evaluated here, so the text given
        // above plays no part in the expected tokens.
        condition.Tokenize();
        std::vector<std::string> texts;
        for (const FilterToken& token : condition.GetTokens())
            texts.push_back(token.text);
        EXPECT_EQ(texts, c.tokens) << c.condition;
    }
}

} // namespace
