/*
 * Compiles the text of one cell formula into a postfix program, in which operands stand before the
 * operator that takes them: 1+2*3 becomes 1, 2, 3, Multiply, Add. CompileFormula hands the text
 * and an empty CFormulaCode to a CParser, which descends from the loosest operator level to single
 * operands, moving one shared read position and appending as it goes. When a grammar method
 * returns false the text is refused and its callers pass that straight up; the reference readers
 * are different, since they are tried and rolled back. Errors such as #REF! or #NAME? are
 * constants in a valid program, not refusals.
 */
#include "grid/FormulaParser.h"
#include "platform/AsciiText.h"
#include "foundation/UtilText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>
#include <span>

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 200;
// Columns past three letters ("ZZZ" = 18278) are no A1 reference.
constexpr int kMaxColumnLetters = 3;

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsWordChar(char c) { return IsLetter(c) || IsAsciiDigit(c) || c == '_'; }

// The binary operators by level, from the loosest; within a level a symbol stands before any
// shorter one it starts with.
struct CBinaryOperator
{
    std::string_view symbol;
    EFormulaOp op;
};
// With "<" ahead of "<=", the text 1<=2 would match "<" and then find "=" where an operand must
// stand.
constexpr CBinaryOperator kComparisons[] = {
    {"=", EFormulaOp::Equal},         {"<>", EFormulaOp::NotEqual}, {"<=", EFormulaOp::LessEqual},
    {">=", EFormulaOp::GreaterEqual}, {"<", EFormulaOp::Less},      {">", EFormulaOp::Greater},
};
constexpr CBinaryOperator kConcatenation[] = {{"&", EFormulaOp::Concat}};
constexpr CBinaryOperator kAdditive[] = {{"+", EFormulaOp::Add}, {"-", EFormulaOp::Subtract}};
constexpr CBinaryOperator kMultiplicative[] = {{"*", EFormulaOp::Multiply}, {"/", EFormulaOp::Divide}};
constexpr CBinaryOperator kPower[] = {{"^", EFormulaOp::Power}};
// The index is the level that Binary counts through, so the order of the entries is the
// precedence. A further level needs only its place in this list.
constexpr std::span<const CBinaryOperator> kBinaryLevels[] = {kComparisons, kConcatenation, kAdditive,
                                                              kMultiplicative, kPower};

struct CParsedRef
{
    // 64 bits leave room for a relative offset added to the current row or column before
    // EmitReference checks the range.
    std::int64_t row = 0, column = 0;
};

class CParser
{
public:
    // Row and column are the base of relative R1C1 parts. Text and code are not copied, so both
    // must outlive the parser.
    CParser(std::string_view text, int row, int column, CFormulaCode& code)
        : m_text(text), m_row(row), m_column(column), m_code(code)
    {
    }

    bool Run()
    {
        SkipBlanks();
        // One '=' is skipped at most. In "==1" the second one reaches Primary, which refuses it.
        if (m_pos < m_text.size() && m_text[m_pos] == '=')
            ++m_pos;
        if (!Expression(0))
            return false;
        // Expression stops at the first thing it cannot continue with, so "1 2" ends after the 1
        // and is refused here, not cut short.
        SkipBlanks();
        if (m_pos != m_text.size())
            return Fail("unexpected text");
        return true;
    }

private:
    bool Fail(const char* why)
    {
        // The first reason is kept. m_pos counts from 0 and the message from 1, so "1 2" gives
        // "unexpected text at 3".
        if (m_code.error.empty())
            m_code.error = std::string(why) + " at " + std::to_string(m_pos + 1);
        return false;
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlankOrLineBreak(m_text[m_pos]))
            ++m_pos;
    }
    // Past the end this gives '\0', which equals no character of the notation, so callers can
    // compare without a bounds check.
    char Peek(size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    void Emit(EFormulaOp op, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 0)
    {
        m_code.ops.push_back(CFormulaOp{op, a, b, c, d, nullptr});
    }
    void EmitConstant(CFormulaValue value)
    {
        // The push comes first because the op carries the index of the constant just added.
        m_code.constants.push_back(std::move(value));
        Emit(EFormulaOp::Constant, std::int32_t(m_code.constants.size() - 1));
    }

    // Levels from the loosest: comparison, '&', + -, * /, ^, then unary and postfix.
    bool Expression(int depth)
    {
        // Depth grows by one for each open parenthesis or call argument, not for each operator
        // level. The outermost expression has depth 0, so 200 nested parentheses pass and the
        // 201st is refused.
        if (depth > kMaxDepth)
            return Fail("nested too deeply");
        return Binary(0, depth);
    }

    // The operators of one level, left to right; past the last level the unary operand.
    bool Binary(size_t level, int depth)
    {
        if (level == std::size(kBinaryLevels))
            return Unary(depth);
        // Each operand is read one level tighter and the loop joins them from the left: 8-3-2
        // emits 8, 3, Subtract, 2, Subtract and gives 3. '^' follows the same path, so 2^3^2 is
        // 64.
        if (!Binary(level + 1, depth))
            return false;
        for (;;) {
            SkipBlanks();
            const CBinaryOperator* found = nullptr;
            for (const CBinaryOperator& candidate : kBinaryLevels[level])
                if (m_pos < m_text.size() && m_text.substr(m_pos).starts_with(candidate.symbol)) {
                    found = &candidate;
                    break;
                }
            // What stands here may belong to a looser level or close a parenthesis, so it is left
            // unread for the caller.
            if (!found)
                return true;
            m_pos += found->symbol.size();
            if (!Binary(level + 1, depth))
                return false;
            Emit(found->op);
        }
    }

    // Signs bind tighter than '^' (-2^2 is 4); '%' tighter still.
    bool Unary(int depth)
    {
        SkipBlanks();
        // Signs are counted in a loop, not by recursion, and have a cap of their own. An odd
        // number of minus signs emits one Negate and an even number none, so --3 compiles to the
        // constant 3 alone.
        int negations = 0, signs = 0;
        while (Peek() == '-' || Peek() == '+') {
            negations += Peek() == '-';
            if (++signs > kMaxDepth)
                return Fail("too many signs");
            ++m_pos;
            SkipBlanks();
        }
        if (!Postfix(depth))
            return false;
        // A plus sign leaves its operand as it is.
        if (negations % 2)
            Emit(EFormulaOp::Negate);
        return true;
    }

    bool Postfix(int depth)
    {
        if (!Primary(depth))
            return false;
        // Each '%' adds its own Percent, so 50%% divides twice. As this runs before Unary emits
        // Negate, -50% negates the finished percentage.
        for (;;) {
            SkipBlanks();
            if (Peek() != '%')
                return true;
            ++m_pos;
            Emit(EFormulaOp::Percent);
        }
    }

    bool Primary(int depth)
    {
        SkipBlanks();
        const char c = Peek();
        if (c == '\0')
            return Fail("missing operand");
        // A leading '.' needs a digit behind it: .5 is a number, a lone '.' falls through to the
        // refusal at the end.
        if (IsAsciiDigit(c) || (c == '.' && IsAsciiDigit(Peek(1))))
            return Number();
        if (c == '"')
            return String();
        if (c == '(') {
            ++m_pos;
            // Parentheses emit no op of their own; they only restart at the loosest level.
            if (!Expression(depth + 1))
                return false;
            SkipBlanks();
            if (Peek() != ')')
                return Fail("missing ')'");
            ++m_pos;
            return true;
        }
        if (IsLetter(c) || c == '$' || c == '_')
            return NameOrReference(depth);
        return Fail("unexpected character");
    }

    bool Number()
    {
        size_t end = m_pos;
        while (end < m_text.size() && IsAsciiDigit(m_text[end]))
            ++end;
        // "1..5" is no number: '.' is a decimal point only when no second one follows.
        if (end < m_text.size() && m_text[end] == '.' && !(end + 1 < m_text.size() && m_text[end + 1] == '.')) {
            ++end;
            while (end < m_text.size() && IsAsciiDigit(m_text[end]))
                ++end;
        }
        // The exponent is taken only when a digit follows it. In "2e" or "2e+" the number ends
        // before the 'e', and the letter check below then refuses the text.
        if (end < m_text.size() && (m_text[end] == 'e' || m_text[end] == 'E')) {
            size_t exponent = end + 1;
            if (exponent < m_text.size() && (m_text[exponent] == '+' || m_text[exponent] == '-'))
                ++exponent;
            if (exponent < m_text.size() && IsAsciiDigit(m_text[exponent])) {
                while (exponent < m_text.size() && IsAsciiDigit(m_text[exponent]))
                    ++exponent;
                end = exponent;
            }
        }
        double value = 0;
        const auto result = std::from_chars(m_text.data() + m_pos, m_text.data() + end, value);
        // A well-formed number that a double cannot hold, such as 1e999, becomes a #NUM! constant,
        // so the formula stays valid.
        if (result.ec == std::errc::result_out_of_range) {
            EmitConstant(CFormulaValue::Error(EFormulaError::Num));
            m_pos = end;
            return true;
        }
        if (result.ec != std::errc() || result.ptr != m_text.data() + end)
            return Fail("bad number");
        m_pos = end;
        // Without this check 12abc would be read as 12, and the error would point at what follows
        // instead of naming a bad number.
        if (IsLetter(Peek()) || Peek() == '_')
            return Fail("bad number");
        EmitConstant(CFormulaValue::Number(value));
        return true;
    }

    bool String()
    {
        std::string text;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                return Fail("missing '\"'");
            const char c = m_text[m_pos++];
            if (c == '"') {
                // A doubled quote stands for one quote inside the text: "a""b" yields a"b. A quote
                // with no second one behind it ends the text.
                if (Peek() != '"')
                    break;
                ++m_pos;
            }
            text.push_back(c);
        }
        // A reference the cell link could not rewrite.
        if (text == "ErrorLink")
            EmitConstant(CFormulaValue::Error(EFormulaError::Ref));
        else
            EmitConstant(CFormulaValue::Text(std::move(text)));
        return true;
    }

    bool NameOrReference(int depth)
    {
        const size_t start = m_pos;
        // The word is measured without moving m_pos, because Reference has to start again from its
        // first character.
        size_t end = m_pos;
        while (end < m_text.size() && IsWordChar(m_text[end]))
            ++end;
        size_t after = end;
        while (after < m_text.size() && IsBlankOrLineBreak(m_text[after]))
            ++after;
        // Calls are recognised before references, so LOG10(5) is a call although LOG10 alone is a
        // cell in row 10.
        if (end > start && after < m_text.size() && m_text[after] == '(' && m_text[start] != '$') {
            m_pos = after + 1;
            return Call(std::string_view(m_text.data() + start, end - start), depth);
        }
        CParsedRef first;
        if (Reference(first)) {
            // Blanks may stand before ':' or "..". If neither follows, the position returns to the
            // end of the cell.
            const size_t beforeSeparator = m_pos;
            SkipBlanks();
            size_t separator = 0;
            if (Peek() == ':')
                separator = 1;
            else if (Peek() == '.' && Peek(1) == '.')
                separator = 2;
            if (separator == 0) {
                m_pos = beforeSeparator;
                EmitReference(first, first, false);
                return true;
            }
            m_pos += separator;
            SkipBlanks();
            CParsedRef second;
            // Once a separator is read there is no way back: A1:foo is refused, while foo alone
            // would be #NAME?.
            if (!Reference(second))
                return Fail("a range needs two cells");
            EmitReference(first, second, true);
            return true;
        }
        // Only a '$' that starts no reference, as in $5, gets here with an empty word.
        if (end == start)
            return Fail("unexpected character");
        // Names are not defined in a grid.
        m_pos = end;
        EmitConstant(CFormulaValue::Error(EFormulaError::Name));
        return true;
    }

    bool Call(std::string_view name, int depth)
    {
        // A null result does not stop the parse. The arguments are still read, so a syntax error
        // inside an unknown function refuses the formula.
        const CFormulaFunction* function = FindFormulaFunction(name);
        int count = 0;
        SkipBlanks();
        // F() has no arguments, while F(,) has two empty ones, because a comma always promises
        // another argument.
        if (Peek() == ')') {
            ++m_pos;
        } else {
            for (;;) {
                SkipBlanks();
                // Remembers where this argument's ops begin, to tell afterwards whether it came to
                // a single op.
                const size_t first = m_code.ops.size();
                if (Peek() == ',' || Peek() == ')')
                    EmitConstant(CFormulaValue()); // an argument left out
                else if (!Expression(depth + 1))
                    return false;
                // A cell given by itself arrives as a one-cell range, which knows where it lies.
                if (m_code.ops.size() == first + 1 && m_code.ops[first].op == EFormulaOp::Cell) {
                    // For B3 the op Cell 3,2 becomes Range 3,2,3,2. (B3) is treated alike since
                    // parentheses emit nothing, but B3+0 has three ops and stays a value.
                    CFormulaOp& op = m_code.ops[first];
                    op = CFormulaOp{EFormulaOp::Range, op.a, op.b, op.a, op.b, nullptr};
                }
                ++count;
                SkipBlanks();
                if (Peek() == ',') {
                    ++m_pos;
                    continue;
                }
                if (Peek() == ')') {
                    ++m_pos;
                    break;
                }
                return Fail("missing ')'");
            }
        }
        if (!function) {
            // The arguments are dropped again: the call is #NAME?.
            m_code.ops.push_back(CFormulaOp{EFormulaOp::Call, count, 0, 0, 0, nullptr});
            return true;
        }
        // A negative maxArgs means no upper limit. Arguments left out count too.
        if (count < function->minArgs || (function->maxArgs >= 0 && count > function->maxArgs))
            return Fail("wrong number of arguments");
        if (function->isVolatile)
            m_code.isVolatile = true;
        m_code.ops.push_back(CFormulaOp{EFormulaOp::Call, count, 0, 0, 0, function});
        return true;
    }

    // R1C1 first, then A1; each must end where no letter or digit follows.
    bool Reference(CParsedRef& out)
    {
        // The order decides texts that fit both notations: RC5 is column 5 of the formula's own
        // row, not row 5 of column RC. R2 lacks the C part, so it is rolled back and read as
        // column R, row 2. A successful A1 read overwrites both fields, so a half-filled result of
        // the first try does not matter.
        const size_t start = m_pos;
        if (ReadR1C1(out) && !IsWordChar(Peek()))
            return true;
        m_pos = start;
        if (ReadA1(out) && !IsWordChar(Peek()) && Peek() != '(')
            return true;
        m_pos = start;
        return false;
    }

    bool ReadSignedNumber(std::int64_t& value)
    {
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') {
            negative = Peek() == '-';
            ++m_pos;
        }
        if (!IsAsciiDigit(Peek()))
            return false;
        value = 0;
        while (IsAsciiDigit(Peek())) {
            // Capping at every digit keeps the 64-bit product from overflowing while the remaining
            // digits are still consumed. R[99999999999]C in row 5 gives 2147483647 + 5, which
            // EmitReference turns into #REF!.
            value = std::min<std::int64_t>(value * 10 + (Peek() - '0'), std::numeric_limits<std::int32_t>::max());
            ++m_pos;
        }
        if (negative)
            value = -value;
        return true;
    }

    // One part after 'R' or 'C': "[n]" relative, "n" absolute, nothing relative 0.
    bool ReadR1C1Part(std::int64_t current, std::int64_t& out)
    {
        if (Peek() == '[') {
            ++m_pos;
            std::int64_t offset = 0;
            if (!ReadSignedNumber(offset) || Peek() != ']')
                return false;
            ++m_pos;
            out = current + offset;
            return true;
        }
        if (IsAsciiDigit(Peek())) {
            std::int64_t value = 0;
            ReadSignedNumber(value);
            // Absolute parts start at 1, so R0C1 is no reference and ends as #NAME?. A relative
            // part may fall below 1 and becomes #REF! later.
            if (value <= 0)
                return false;
            out = value;
            return true;
        }
        // Nothing is consumed here, so plain RC means the formula's own cell.
        out = current;
        return true;
    }

    bool ReadR1C1(CParsedRef& out)
    {
        if (Peek() != 'R' && Peek() != 'r')
            return false;
        ++m_pos;
        if (!ReadR1C1Part(m_row, out.row))
            return false;
        if (Peek() != 'C' && Peek() != 'c')
            return false;
        ++m_pos;
        return ReadR1C1Part(m_column, out.column);
    }

    bool ReadA1(CParsedRef& out)
    {
        if (Peek() == '$')
            ++m_pos;
        std::int64_t column = 0;
        int letters = 0;
        while (IsLetter(Peek())) {
            if (++letters > kMaxColumnLetters)
                return false;
            // Base 26 with A as 1 and no zero digit: AB is 1 * 26 + 2 = 28.
            column = column * 26 + (UpperAscii(Peek()) - 'A' + 1);
            ++m_pos;
        }
        if (letters == 0)
            return false;
        if (Peek() == '$')
            ++m_pos;
        // Checking for a digit first keeps ReadSignedNumber from accepting a sign. Row 0 passes
        // here and is caught in EmitReference.
        if (!IsAsciiDigit(Peek()))
            return false;
        std::int64_t row = 0;
        ReadSignedNumber(row);
        out.row = row;
        out.column = column;
        return true;
    }

    void EmitReference(const CParsedRef& a, const CParsedRef& b, bool range)
    {
        // Corners may come in any order: B5..A2 becomes rows 2 to 5, columns 1 to 2.
        const std::int64_t top = std::min(a.row, b.row), bottom = std::max(a.row, b.row);
        const std::int64_t left = std::min(a.column, b.column), right = std::max(a.column, b.column);
        constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
        // This must precede the narrowing to 32 bits. A position off the grid leaves a #REF!
        // constant and no entry in refs.
        if (top < 1 || left < 1 || bottom > kLimit || right > kLimit) {
            EmitConstant(CFormulaValue::Error(EFormulaError::Ref));
            return;
        }
        const CFormulaRef ref{std::int32_t(top), std::int32_t(left), std::int32_t(bottom), std::int32_t(right)};
        m_code.refs.push_back(ref);
        if (!range)
            Emit(EFormulaOp::Cell, ref.top, ref.left);
        else
            Emit(EFormulaOp::Range, ref.top, ref.left, ref.bottom, ref.right);
    }

    std::string_view m_text;
    // Index of the next unread character; the methods share it and leave it behind what they
    // accepted.
    size_t m_pos = 0;
    int m_row, m_column;
    CFormulaCode& m_code;
};

// "=NOW()" and "=TODAY()" (in any case, with blanks) show their results as dates.
EFormulaShow ShowOf(std::string_view text)
{
    std::string squeezed;
    for (char c : text)
        if (!IsBlankOrLineBreak(c))
            squeezed.push_back(UpperAscii(c));
    // The complete text has to match, so =NOW()+1 stays General.
    if (squeezed == "=NOW()" || squeezed == "NOW()")
        return EFormulaShow::DateTime;
    if (squeezed == "=TODAY()" || squeezed == "TODAY()")
        return EFormulaShow::Date;
    return EFormulaShow::General;
}

} // namespace

CFormulaCode CompileFormula(std::string_view text, int row, int column)
{
    CFormulaCode code;
    CParser parser(text, row, column, code);
    code.valid = parser.Run();
    // A refused text can leave half a program behind. It is emptied so that nothing can run it,
    // while error keeps the reason.
    if (!code.valid) {
        code.ops.clear();
        code.constants.clear();
        code.refs.clear();
        code.isVolatile = false;
        return code;
    }
    code.error.clear();
    code.show = ShowOf(text);
    return code;
}
