/*
 * Turns a filter condition into a postfix program and runs it over the texts of a message.
 * Tokenize cuts the condition into tokens, then the Parse methods read them by recursive descent
 * through the shared index m_read and append to m_steps; evaluation pushes one value for a term
 * and lets the operators combine them. CFilterCondition does all this for one set of texts, while
 * CParsedFilterCondition keeps the steps for many and uses CSearchedText to skip hopeless
 * searches. Offsets of text the parser cannot use are noted on the way, and DescribeNotUnderstood
 * words them for display.
 */
#include "deliveries_news/FilterCondition.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <utility>

#include "foundation/UtilText.h"
#include "platform/CodePage.h"

namespace mailfilter {

namespace {

// The numbers match ClassifyToken's table. And, Or and Not double as FilterStep::op, and the
// comparisons must stay contiguous because ParsePrimary subtracts FirstComparison to index its
// codes.
enum Kind { Word = 0, And = 1, Or = 2, Not = 3, Open = 4, Close = 5, FirstComparison = 6, LastComparison = 11 };

FilterStep Operator(int op)
{
    FilterStep step;
    step.op = op;
    return step;
}

// Occurrences of word in text, overlapping ones included.
int CountOccurrences(const std::string& text, const std::string& word)
{
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

bool Compare(int n, int comparison, int count)
{
    switch (comparison) {
    case 1: return n < count;
    case 2: return n > count;
    case 3: return n == count;
    case 4: return n != count;
    case 5: return n <= count;
    case 6: return n >= count;
    default: return false;
    }
}

} // namespace

CFilterCondition::CFilterCondition(std::string condition, std::vector<std::string> texts)
    : m_condition(std::move(condition)), m_texts(std::move(texts))
{
}

// The lengths must agree before the compare, so "ANDY" stays a word. Case is ignored here because
// a case-sensitive condition is not upper-cased beforehand.
int CFilterCondition::ClassifyToken(const std::string& text)
{
    static const struct {
        const char* text;
        int kind;
    } table[] = {{"AND", 1}, {"OR", 2}, {"NOT", 3}, {"(", 4}, {")", 5}, {"=", 6}, {"==", 6},
                 {"!=", 7},  {"<=", 8}, {">=", 9},  {"<", 10}, {">", 11}};
    for (const auto& entry : table)
        if (text.size() == std::strlen(entry.text) && strncasecmp(text.c_str(), entry.text, text.size()) == 0)
            return entry.kind;
    return Word;
}

// A count is a Word token too, so "a > 2 b" becomes a, >, 2, and, b and reads as (a > 2) and b.
void CFilterCondition::AddToken(std::string text, size_t start)
{
    const int kind = ClassifyToken(text);
    // Adjacent words must all occur.
    if (kind == Word && !m_tokens.empty() && m_tokens.back().kind == Word)
        m_tokens.push_back({"and", And, start});
    m_tokens.push_back({std::move(text), kind, start});
}

void CFilterCondition::NoteNotUnderstood(size_t at) { m_notUnderstood = std::min(m_notUnderstood, at); }

// The earlier of the first noted offset and the first token the parser did not reach.
size_t CFilterCondition::GetFirstNotUnderstood() const
{
    size_t at = m_notUnderstood;
    if (m_read < m_tokens.size())
        at = std::min(at, m_tokens[m_read].start);
    return at;
}

// For "a ) b" the parser stops at ")", offset 2, and the answer is "not understood after a".
// Parsing does not look at the texts, so none are given.
std::string DescribeNotUnderstood(const std::string& condition)
{
    CFilterCondition parsed(condition, {});
    parsed.Tokenize();
    parsed.ParseExpression();
    const size_t at = parsed.GetFirstNotUnderstood();
    if (at == std::string::npos)
        return {};
    std::string read = condition.substr(0, at);
    TrimBlanksAndControls(read);
    return read.empty() ? "not understood from the start" : "not understood after " + read;
}

void CFilterCondition::Tokenize()
{
    const std::string& s = m_condition;
    const size_t n = s.size();
    for (;;) {
        while (m_scan < n && IsAsciiSpace(s[m_scan]))
            ++m_scan;
        if (m_scan >= n)
            return;
        const char c = s[m_scan];
        const size_t start = m_scan;
        if (std::strchr("=<>!", c)) {
            std::string op(1, c);
            ++m_scan;
            if (c == '!') {
                if (m_scan >= n || s[m_scan] != '=') {
                    NoteNotUnderstood(start); // a lone "!" ends the condition
                    return;
                }
                op += '=';
                ++m_scan;
            } else if (m_scan < n && s[m_scan] == '=') {
                op += '=';
                ++m_scan;
            }
            AddToken(std::move(op), start);
            continue;
        }
        std::string word;
        if (c == '"' || c == '\'') {
            const size_t end = s.find(c, m_scan + 1);
            // An unclosed quote takes the rest of the condition as its word.
            if (end == std::string::npos) {
                word = s.substr(m_scan + 1);
                m_scan = n;
            } else {
                word = s.substr(m_scan + 1, end - m_scan - 1);
                m_scan = end + 1;
            }
        } else if (c == '(' || c == ')') {
            word = c;
            ++m_scan;
        } else {
            while (m_scan < n) {
                const char d = s[m_scan];
                if (d == ' ' || d == '\t' || d == '\n') {
                    ++m_scan;
                    break;
                }
                // The character is left for the next round, so "a>2" splits like "a > 2".
                if (std::strchr("!=<>()", d))
                    break;
                word += d;
                ++m_scan;
            }
        }
        if (word.empty()) {
            // An empty quoted word ends the condition: what follows it is left.
            size_t rest = m_scan;
            while (rest < n && IsAsciiSpace(s[rest]))
                ++rest;
            if (rest < n)
                NoteNotUnderstood(start);
            return;
        }
        AddToken(std::move(word), start);
    }
}

const FilterToken* CFilterCondition::Peek() const { return m_read < m_tokens.size() ? &m_tokens[m_read] : nullptr; }

// OR binds loosest: each side is read with its AND chain before the operator is written, so "a or
// b and c" gives a, b, c, AND, OR. Reading stops at a token that is not OR, such as the ")" that
// ParsePrimary waits for.
void CFilterCondition::ParseExpression()
{
    ParseFirstOperand();
    ParseAndOperands();
    while (const FilterToken* token = Peek()) {
        if (token->kind != Or)
            return;
        ++m_read;
        ParseFirstOperand();
        ParseAndOperands();
        m_steps.push_back(Operator(Or));
    }
}

void CFilterCondition::ParseAndOperands()
{
    while (const FilterToken* token = Peek()) {
        if (token->kind != And)
            return;
        ++m_read;
        ParseAndChain();
        ParseAndOperands();
        m_steps.push_back(Operator(And));
    }
}

// NOT binds tightest. The leading ones are counted and written after their operand, as postfix
// needs; a bare "NOT" writes no step and so evaluates to false.
void CFilterCondition::ParseFirstOperand()
{
    int nots = 0;
    while (Peek() && Peek()->kind == Not) {
        ++m_read;
        ++nots;
    }
    if (!Peek())
        return;
    ParsePrimary();
    for (int i = 0; i < nots; ++i)
        m_steps.push_back(Operator(Not));
}

void CFilterCondition::ParseAndChain() { ParseFirstOperand(); }

void CFilterCondition::ParsePrimary()
{
    const FilterToken* token = Peek();
    if (!token)
        return;
    ++m_read;
    if (token->kind == Word) {
        FilterStep term;
        term.word = token->text;
        const FilterToken* op = Peek();
        // Without a usable number the term keeps comparison 3 and count 1, and so only asks
        // whether the word occurs.
        if (op && op->kind >= FirstComparison && op->kind <= LastComparison) {
            ++m_read;
            const FilterToken* number = Peek();
            if (number && number->kind == Word) {
                ++m_read;
                int count = 0;
                if (std::sscanf(number->text.c_str(), "%d", &count) == 1) {
                    // Token order to FilterStep order: ">" is kind 11, index 5, code 2.
                    static const int codes[] = {3, 4, 5, 6, 1, 2}; // = != <= >= < >
                    term.comparison = codes[op->kind - FirstComparison];
                    term.count = count;
                } else {
                    NoteNotUnderstood(op->start);
                }
            } else {
                NoteNotUnderstood(op->start);
            }
        }
        m_steps.push_back(std::move(term));
        return;
    }
    if (token->kind == Open) {
        ParseExpression();
        // A ")" missing at the very end is accepted; another token in its place is noted and
        // consumed.
        if (const FilterToken* close = Peek()) {
            if (close->kind != Close)
                NoteNotUnderstood(close->start);
            ++m_read;
        }
        return;
    }
    NoteNotUnderstood(token->start);
}

// One text must satisfy the term by itself; counts are not added up across texts. Count 1 with
// comparison 3 is a plain word's default and means "occurs at all", so a text with two occurrences
// passes.
bool CFilterCondition::EvaluateTerm(const std::string& word, int comparison, int count) const
{
    if (count == 1 && comparison == 3) {
        for (const std::string& text : m_texts)
            if (text.find(word) != std::string::npos)
                return true;
        return false;
    }
    for (const std::string& text : m_texts)
        if (Compare(CountOccurrences(text, word), comparison, count))
            return true;
    return false;
}

void CFilterCondition::ApplyOperator(int op) { ApplyFilterOperator(m_stack, op); }

// The value popped first is the right-hand operand. A missing second one counts as false: "a and"
// is false, while "a or" has the value of a.
template <class Stack>
void ApplyOperatorTo(Stack& stack, int op)
{
    // An operator without a first operand (as in "NOT ()") yields nothing, so an unusable
    // condition never matches.
    if (stack.empty())
        return;
    const bool first = stack.back();
    stack.pop_back();
    if (op == Not) {
        stack.push_back(!first);
        return;
    }
    bool second = false;
    if (!stack.empty()) {
        second = stack.back();
        stack.pop_back();
    }
    stack.push_back(op == And ? (first && second) : (first || second));
}

void ApplyFilterOperator(std::vector<bool>& stack, int op) { ApplyOperatorTo(stack, op); }
void ApplyFilterOperator(CBoolStack& stack, int op) { ApplyOperatorTo(stack, op); }

bool CFilterCondition::Evaluate()
{
    m_scan = 0;
    m_tokens.clear();
    m_read = 0;
    m_steps.clear();
    m_stack.clear();
    Tokenize();
    ParseExpression();
    // "invoice AND NOT (reminder > 2)" runs as invoice, reminder > 2, NOT, AND. For a text with
    // one "invoice" and three "reminder", the two terms push true and true, NOT turns the top to
    // false, and AND leaves false.
    for (const FilterStep& step : m_steps) {
        if (step.op == 0)
            m_stack.push_back(EvaluateTerm(step.word, step.comparison, step.count));
        else
            ApplyOperator(step.op);
    }
    return !m_stack.empty() && m_stack.back();
}

bool EvaluateFilterCondition(const std::string& condition, const std::vector<std::string>& texts, bool caseSensitive)
{
    std::vector<std::string> searched;
    // An empty text must go, as it would satisfy "word < 1" by itself. With none left, even "NOT
    // word" is false.
    for (const std::string& text : texts)
        if (!text.empty())
            searched.push_back(caseSensitive ? text : UpperCaseText(text));
    if (searched.empty())
        return false;
    CFilterCondition filter(caseSensitive ? condition : UpperCaseText(condition), std::move(searched));
    return filter.Evaluate();
}

bool HasFilterTerms(const std::string& condition) { return CParsedFilterCondition(condition, true).HasTerms(); }

// Only the parser sees the upper-cased condition; m_condition keeps it as given.
CParsedFilterCondition::CParsedFilterCondition(const std::string& condition, bool caseSensitive)
    : m_condition(condition), m_caseSensitive(caseSensitive)
{
    CFilterCondition parser(caseSensitive ? condition : UpperCaseText(condition), {});
    parser.Tokenize();
    parser.ParseExpression();
    m_steps = parser.GetSteps();
    for (const FilterStep& step : m_steps)
        m_hasTerms = m_hasTerms || step.op == 0;
}

namespace {

// Ten bits, to index the 16 * 64 bits of CSearchedText::pairs. The casts keep bytes from 0x80 up
// from turning negative. "ab" gives 97 * 31 + 98 = 3105, masked to 33: bit 33 of pairs[0].
unsigned PairHash(char a, char b) { return (unsigned(uint8_t(a)) * 31u + unsigned(uint8_t(b))) & 1023u; }

} // namespace

// Stores a pointer, not a copy, so the string must outlive this object's use and stay unchanged.
// Clearing the bits lets the object be prepared again.
void CSearchedText::Prepare(const std::string& searched)
{
    text = &searched;
    std::fill(std::begin(pairs), std::end(pairs), 0);
    for (size_t i = 1; i < searched.size(); ++i) {
        const unsigned h = PairHash(searched[i - 1], searched[i]);
        pairs[h / 64] |= uint64_t(1) << (h % 64);
    }
}

// One unmarked pair rules the word out. Different pairs can share a bit, so true still needs a
// real search; a one-byte word has no pair and gives true.
bool CSearchedText::MayContain(const std::string& word) const
{
    for (size_t i = 1; i < word.size(); ++i) {
        const unsigned h = PairHash(word[i - 1], word[i]);
        if (!(pairs[h / 64] & (uint64_t(1) << (h % 64))))
            return false;
    }
    return true;
}

bool CParsedFilterCondition::Evaluate(const CSearchedText* texts, size_t count) const
{
    bool any = false;
    for (size_t i = 0; i < count; ++i)
        any = any || !texts[i].text->empty();
    if (!any)
        return false;
    // The values stack in place for the usual short conditions.
    CBoolStack stack;
    for (const FilterStep& step : m_steps) {
        if (step.op != 0) {
            ApplyFilterOperator(stack, step.op);
            continue;
        }
        bool found = false;
        for (size_t i = 0; i < count && !found; ++i) {
            const std::string& text = *texts[i].text;
            if (text.empty())
                continue;
            // A word ruled out still goes through Compare with a count of 0, since "word < 1" or
            // "word != 3" holds for a text without it.
            const bool may = texts[i].MayContain(step.word);
            found = step.count == 1 && step.comparison == 3
                        ? may && text.find(step.word) != std::string::npos
                        : Compare(may ? CountOccurrences(text, step.word) : 0, step.comparison, step.count);
        }
        stack.push_back(found);
    }
    return !stack.empty() && stack.back();
}

} // namespace mailfilter
