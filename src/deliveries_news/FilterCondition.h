#pragma once
// The condition language of e-mail filters: a text such as "invoice AND NOT (reminder > 2)" split
// into tokens, parsed into a postfix program and evaluated over the searched texts. Nothing is
// kept between evaluations. The namespace keeps these apart from the search filters' condition.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mailfilter {

struct FilterToken {
    std::string text;
    int kind = 0; // 0 word, 1 AND, 2 OR, 3 NOT, 4 "(", 5 ")", 6 "=", 7 "!=", 8 "<=", 9 ">=", 10 "<", 11 ">"
    size_t start = 0; // where the token begins in the condition
};

struct FilterStep {
    int op = 0;         // 0 term, 1 AND, 2 OR, 3 NOT
    std::string word;   // a term's word
    int comparison = 3; // 1 <, 2 >, 3 =, 4 !=, 5 <=, 6 >=
    int count = 1;
};

class CFilterCondition
{
public:
    CFilterCondition(std::string condition, std::vector<std::string> texts);

    // The condition's value over the texts: tokenize, parse, evaluate.
    bool Evaluate();

    static int ClassifyToken(const std::string& text);
    void Tokenize();
    void ParseExpression();
    bool EvaluateTerm(const std::string& word, int comparison, int count) const;
    void ApplyOperator(int op);

    const std::vector<FilterToken>& GetTokens() const { return m_tokens; }
    const std::vector<FilterStep>& GetSteps() const { return m_steps; }
    // After Tokenize and ParseExpression: where the first text lies that the program leaves
    // unused, std::string::npos when all of it was read.
    size_t GetFirstNotUnderstood() const;

private:
    void AddToken(std::string text, size_t start);
    const FilterToken* Peek() const;
    void ParseAndOperands();
    void ParseFirstOperand();
    void ParseAndChain();
    void ParsePrimary();
    void NoteNotUnderstood(size_t at);

    std::string m_condition;
    size_t m_scan = 0;
    std::vector<FilterToken> m_tokens;
    size_t m_read = 0;
    size_t m_notUnderstood = std::string::npos;
    std::vector<FilterStep> m_steps;
    std::vector<bool> m_stack;
    std::vector<std::string> m_texts;
};

// The filter's test over its searched texts: empty texts add nothing; with none left, false.
// Unless case-sensitive, the texts and the condition are upper-cased first.
bool EvaluateFilterCondition(const std::string& condition, const std::vector<std::string>& texts, bool caseSensitive);

// The line shown under a condition that is read only in part: "not understood after " and the
// text before the first unused part; empty when the condition is read whole.
std::string DescribeNotUnderstood(const std::string& condition);

// Whether the condition parses to at least one word to look for.
bool HasFilterTerms(const std::string& condition);

// A searched text with the hashed set of its byte pairs, which tells at once that most words
// are not in it.
struct CSearchedText {
    const std::string* text = nullptr;
    uint64_t pairs[16] = {};

    void Prepare(const std::string& searched);
    // False only when the word cannot occur in the text.
    bool MayContain(const std::string& word) const;
};

// A condition parsed once (upper-cased unless case-sensitive) for evaluation over many messages.
class CParsedFilterCondition
{
public:
    CParsedFilterCondition(const std::string& condition, bool caseSensitive);

    const std::string& GetCondition() const { return m_condition; }
    bool IsCaseSensitive() const { return m_caseSensitive; }
    bool HasTerms() const { return m_hasTerms; }
    // Over texts prepared as the condition was (upper-cased unless case-sensitive); empty texts
    // add nothing, and with none left the answer is false.
    bool Evaluate(const CSearchedText* texts, size_t count) const;

private:
    std::string m_condition;
    bool m_caseSensitive;
    bool m_hasTerms = false;
    std::vector<FilterStep> m_steps;
};

// A stack of values kept in place up to its first 64, then on the heap.
class CBoolStack
{
public:
    bool empty() const { return m_size == 0; }
    bool back() const { return m_size <= kInPlace ? m_inPlace[m_size - 1] : m_more.back(); }
    void pop_back()
    {
        if (m_size > kInPlace)
            m_more.pop_back();
        --m_size;
    }
    void push_back(bool value)
    {
        if (m_size < kInPlace)
            m_inPlace[m_size] = value;
        else
            m_more.push_back(value);
        ++m_size;
    }

private:
    static constexpr size_t kInPlace = 64;
    bool m_inPlace[kInPlace] = {};
    std::vector<bool> m_more;
    size_t m_size = 0;
};

// One operator of a postfix program on its stack of values.
void ApplyFilterOperator(std::vector<bool>& stack, int op);
void ApplyFilterOperator(CBoolStack& stack, int op);

} // namespace mailfilter
