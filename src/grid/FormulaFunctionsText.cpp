// String and logic worksheet functions. Texts are bytes of the system code page; positions count
// bytes from 1.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "grid/FormulaFunctionsCommon.h"
#include "platform/CodePage.h"
#include "platform/AsciiText.h"

namespace formula {
namespace {

V Char(Args args, Ctx)
{
    KV_NUMBER_ARG(n, 0);
    n = std::trunc(n);
    // Limits the code to one byte and excludes 0. The test runs on the truncated number, so 255.9
    // is accepted as 255 and 0.9 is refused.
    if (n < 1 || n > 255)
        return Err(EFormulaError::Value);
    return V::Text(std::string(1, char(static_cast<unsigned char>(n))));
}

V Clean(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 32)
            out += c;
    return V::Text(out);
}

V Code(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    if (s.empty())
        return Err(EFormulaError::Value);
    // The cast gives codes from 0 to 255 where char is signed too, so the result fits what Char
    // accepts, apart from 0.
    return Num(static_cast<unsigned char>(s[0]));
}

V Exact(Args args, Ctx)
{
    KV_TEXT_ARG(a, 0);
    KV_TEXT_ARG(b, 1);
    return V::Boolean(a == b);
}

// FIND(S1, S2, N): the position of S1 in S2, searching from position N (1 when left out).
V Find(Args args, Ctx)
{
    KV_TEXT_ARG(needle, 0);
    KV_TEXT_ARG(haystack, 1);
    KV_OPT_NUMBER_ARG(start, 2, 1);
    start = std::trunc(start);
    // The start may lie one past the last byte, where only an empty text can be found: in "abc" an
    // empty S1 from position 4 gives 4. The test must precede the conversion below, as a start of
    // 0 would wrap around when 1 is subtracted.
    if (start < 1 || start > double(haystack.size()) + 1)
        return Err(EFormulaError::Value);
    const std::size_t at = haystack.find(needle, std::size_t(start) - 1);
    return at == std::string::npos ? Err(EFormulaError::Value) : Num(double(at + 1));
}

V HexToNum(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    // Thirteen hexadecimal digits are 52 bits, which a double holds exactly; the limit keeps the
    // sum below free of rounding.
    if (s.empty() || s.size() > 13)
        return Err(EFormulaError::Value);
    double value = 0;
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return Err(EFormulaError::Value);
        // Each digit shifts the value by one hexadecimal place: "1F" gives 1, then 1 * 16 + 15 =
        // 31. The isxdigit test above ensures that any character that isn't a decimal digit is a
        // letter from A to F in either case.
        value = value * 16 + (IsAsciiDigit(c) ? c - '0' : UpperAscii(c) - 'A' + 10);
    }
    return Num(value);
}

V NumToHex(Args args, Ctx)
{
    KV_NUMBER_ARG(x, 0);
    x = std::trunc(x);
    // The upper limit is 16^13 - 1, thirteen digits F, so HexToNum can read back whatever is
    // written here. Negative numbers are refused rather than written in two's complement.
    if (x < 0 || x > 4503599627370495.0)
        return Err(EFormulaError::Num);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(x));
    return V::Text(buffer);
}

// Reads a byte count for Left, Right, Mid and Replace. A negative number is an error, a fraction
// is dropped, and anything above limit becomes limit.
bool Count(const V& value, std::size_t limit, std::size_t& count, V& error)
{
    double n = 0;
    if (!ToNumber(value, n, error))
        return false;
    if (n < 0) {
        error = Err(EFormulaError::Value);
        return false;
    }
    // The comparison is made on doubles before the cast, because converting a double too large for
    // size_t is undefined behaviour.
    count = n > double(limit) ? limit : std::size_t(n);
    return true;
}

V Left(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    std::size_t n = 1;
    V error;
    // Without a second argument n stays 1, so one byte is returned. In an empty text substr(0, 1)
    // is simply empty.
    if (args.size() > 1 && !Count(args[1], s.size(), n, error))
        return error;
    return V::Text(s.substr(0, n));
}

V Right(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    std::size_t n = 1;
    V error;
    if (args.size() > 1 && !Count(args[1], s.size(), n, error))
        return error;
    // The inner minimum matters when the count is left out and the text is empty: 0 - 1 would wrap
    // and make substr throw.
    return V::Text(s.substr(s.size() - std::min(n, s.size())));
}

V Mid(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    KV_NUMBER_ARG(start, 1);
    std::size_t n = 0;
    V error;
    // The count is read before the start is tested, so an error in the count is returned first
    // when both are bad.
    if (!Count(args[2], s.size(), n, error))
        return error;
    if (start < 1)
        return Err(EFormulaError::Value);
    // A start beyond the end gives an empty text rather than an error. The test also keeps the
    // offset below within the text, since substr throws when it lies past the end.
    if (start > double(s.size()))
        return V::Text("");
    return V::Text(s.substr(std::size_t(start) - 1, n));
}

V Length(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    return Num(double(s.size()));
}

// Case by the system code page's letters.
template <std::string (*Convert)(std::string_view, UINT)>
V MapCase(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    return V::Text(Convert(s, CP_ACP));
}

// The first letter of each word in upper case, the others in lower case; a word is a run of letters.
V Proper(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    bool wordStart = true;
    for (char& c : s) {
        // The byte is classified before it is converted, and the next byte starts a word whenever
        // this one is no letter. Digits and apostrophes thus split words: "o'neil 2nd" becomes
        // "O'Neil 2Nd".
        const bool letter = IsLetterByte(c);
        c = wordStart ? UpperCaseByte(c) : LowerCaseByte(c);
        wordStart = !letter;
    }
    return V::Text(s);
}

// REGEX(S1, S2): whether the pattern S2 matches somewhere in S1, under bounded match and depth
// limits so that a hostile pattern cannot stall the sheet.
V Regex(Args args, Ctx)
{
    KV_TEXT_ARG(subject, 0);
    KV_TEXT_ARG(pattern, 1);
    // PCRE2 requires places for the error code and offset, even though the result here is the same
    // value error for any pattern that doesn't compile.
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // The smart pointers release the PCRE2 objects on each return path. Pattern and subject are
    // passed with their lengths, so a zero byte doesn't end them, and without the UTF option each
    // byte is one character.
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &errorCode, &errorOffset, nullptr),
        pcre2_code_free);
    if (!code)
        return Err(EFormulaError::Value);
    std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(pcre2_match_context_create(nullptr),
                                                                                        pcre2_match_context_free);
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), pcre2_match_data_free);
    if (!context || !match)
        return Err(EFormulaError::Value);
    // The limits belong to the match context, so they take effect only because that context is
    // passed to pcre2_match below.
    pcre2_set_match_limit(context.get(), 100000);
    pcre2_set_depth_limit(context.get(), 1000);
    pcre2_set_heap_limit(context.get(), 4096); // kibibytes
    const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                               match.get(), context.get());
    // A successful match returns a number that isn't negative, so 0 counts as a match as well;
    // failures and a plain mismatch are negative codes.
    if (rc >= 0)
        return V::Boolean(true);
    if (rc == PCRE2_ERROR_NOMATCH)
        return V::Boolean(false);
    return Err(EFormulaError::Num); // a limit was reached
}

V Repeat(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    KV_NUMBER_ARG(n, 1);
    n = std::trunc(n);
    // The length of the result is tested before anything is built, and as a double, so the product
    // can't wrap around as an integer would.
    if (n < 0 || double(s.size()) * n > 65535)
        return Err(EFormulaError::Value);
    std::string out;
    // An empty text passes the length test with any n, however large. Returning here keeps such an
    // n away from the conversion to int; for other texts n is at most 65535.
    if (s.empty())
        return V::Text(out);
    for (int i = 0; i < int(n); ++i)
        out += s;
    return V::Text(out);
}

// REPLACE(S1, N1, N2, S2): S1 with N2 bytes from position N1 replaced by S2.
V Replace(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    KV_NUMBER_ARG(start, 1);
    std::size_t n = 0;
    V error;
    if (!Count(args[2], s.size(), n, error))
        return error;
    KV_TEXT_ARG(with, 3);
    if (start < 1)
        return Err(EFormulaError::Value);
    // A start past the end is moved to just behind the last byte, so S2 is appended: with "abc"
    // and position 10, at is 3.
    const std::size_t at = std::size_t(std::min(start, double(s.size()) + 1)) - 1;
    // For "abcdef", position 3, count 2 and "X", at is 2, and the result is "ab" + "X" + "ef". The
    // minimum keeps the tail's offset inside the text when the count reaches past the end.
    return V::Text(s.substr(0, at) + with + s.substr(std::min(s.size(), at + n)));
}

// The texts of every argument joined; ranges give their cells in reading order.
bool JoinTexts(Args args, std::string& out, V& error)
{
    for (const V& arg : args) {
        if (arg.IsMatrix()) {
            for (const V& cell : arg.GetMatrix().cells) {
                std::string text;
                if (!ToText(cell, text, error))
                    return false;
                out += text;
            }
            continue;
        }
        std::string text;
        if (!ToText(arg, text, error))
            return false;
        out += text;
    }
    return true;
}

V StrCat(Args args, Ctx)
{
    std::string out;
    V error;
    return JoinTexts(args, out, error) ? V::Text(out) : error;
}

V StrLen(Args args, Ctx)
{
    std::string out;
    V error;
    // Builds the joined text only to measure it, so the length agrees with what StrCat returns for
    // the same arguments.
    return JoinTexts(args, out, error) ? Num(double(out.size())) : error;
}

// STRING(X, N): X written with N decimals.
V String(Args args, Ctx)
{
    KV_NUMBER_ARGS(x, n);
    n = std::trunc(n);
    if (n < 0 || n > 15)
        return Err(EFormulaError::Value);
    // The largest double has 309 digits before the point; with a sign, the point, 15 decimals and
    // the final zero that makes 327 characters, which fit.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", int(n), x);
    return V::Text(buffer);
}

V Trim(Args args, Ctx)
{
    KV_TEXT_ARG(s, 0);
    std::string out;
    for (char c : s) {
        // Skips a blank at the start or after another blank, so inner runs shrink to one: "  a   b
        // " becomes "a b " here.
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    // The loop leaves at most one blank at the end, so removing a single character is enough.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return V::Text(out);
}

bool ReadPlainNumber(const std::string& text, double& x)
{
    V error;
    return ToNumber(V::Text(text), x, error);
}

// "1 1/2", "-2 3/4": a whole number, blanks, then digits over digits.
bool ReadMixedFraction(const std::string& text, double& x)
{
    const std::size_t blank = text.find(' ');
    const std::size_t slash = text.find('/');
    // The first blank must come before the slash. This also ensures that find_first_not_of below
    // finds something, at the latest the slash itself.
    if (blank == std::string::npos || slash == std::string::npos || slash < blank)
        return false;
    const std::string whole = text.substr(0, blank);
    const std::size_t first = text.find_first_not_of(' ', blank);
    const std::string numerator = text.substr(first, slash - first), denominator = text.substr(slash + 1);
    const auto digits = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), IsAsciiDigit);
    };
    double w = 0, n = 0, d = 0;
    // The digit tests run before the conversions, so only the whole part may have a sign, and
    // signs, points or blanks within the fraction are refused. An empty whole part fails here too.
    if (!digits(whole.substr(whole[0] == '-' || whole[0] == '+' ? 1 : 0)) || !digits(numerator) ||
        !digits(denominator) || !ReadPlainNumber(whole, w) || !ReadPlainNumber(numerator, n) ||
        !ReadPlainNumber(denominator, d) || d == 0)
        return false;
    // The fraction moves away from zero with the sign: "-2 3/4" is -2 - 0.75 = -2.75. The sign is
    // taken from the text and not from w, because "-0 1/2" has a whole part that doesn't compare
    // as negative.
    x = whole[0] == '-' ? w - n / d : w + n / d;
    return true;
}

// VALUE(S): a number, a percentage ("50%"), a mixed fraction ("1 1/2"), a time ("18:30") or a
// date ("2024-03-15"), as text converts to a number in OpenFormula.
V Value(Args args, Ctx)
{
    const V& s = Scalar(args[0]);
    if (s.IsNumber())
        return s;
    if (!s.IsText())
        return s.IsError() ? s : Err(EFormulaError::Value);
    std::string text = s.GetText();
    // Strips blanks at both ends. If the text is all blanks, the first erase empties it, and the
    // second then starts at npos + 1, which is 0, and does nothing.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    double x = 0;
    if (ReadPlainNumber(text, x))
        return Num(x);
    // The plain reading comes first, so the percent sign is looked at only in texts that aren't
    // numbers as they stand. The size test refuses a lone "%".
    if (text.size() > 1 && text.back() == '%' && ReadPlainNumber(text.substr(0, text.size() - 1), x))
        return Num(x / 100);
    // The readers are tried from left to right and the first that accepts the text decides the
    // result.
    if (ReadMixedFraction(text, x) || ReadTimeText(text, x) || ReadDateText(text, x))
        return Num(x);
    return Err(EFormulaError::Value);
}

// Logic.
V False(Args, Ctx) { return V::Boolean(false); }
V True(Args, Ctx) { return V::Boolean(true); }

// Formulas travel in shared files: a formula learns nothing of the file system.
V FileExists(Args, Ctx) { return V::Boolean(false); }

// The arguments arrive as values, so If only selects one of them. An error in the branch not taken
// doesn't affect the result, while an error in the condition does. Without a third argument a
// false condition gives FALSE.
V If(Args args, Ctx)
{
    bool condition = false;
    V error;
    if (!ToBool(args[0], condition, error))
        return error;
    if (condition)
        return args[1];
    return args.size() > 2 ? args[2] : V::Boolean(false);
}

// The three tests look at the kind of value without converting it, so an error given as the
// argument yields TRUE or FALSE here and isn't passed on.
V IsError(Args args, Ctx) { return V::Boolean(Scalar(args[0]).IsError()); }
V IsNumber(Args args, Ctx) { return V::Boolean(Scalar(args[0]).IsNumber()); }
V IsString(Args args, Ctx) { return V::Boolean(Scalar(args[0]).IsText()); }

// The truth values of all arguments: booleans and numbers, and those inside ranges.
bool CollectTruths(Args args, int& trueCount, int& count, V& error)
{
    trueCount = count = 0;
    for (const V& arg : args) {
        if (arg.IsMatrix()) {
            for (const V& cell : arg.GetMatrix().cells) {
                if (cell.IsError()) {
                    error = cell;
                    return false;
                }
                // Texts and empty cells inside a range are skipped without being counted, unlike a
                // direct argument, which must convert through ToBool or ends the collection with
                // an error.
                if (cell.IsNumber() || cell.IsBoolean()) {
                    ++count;
                    trueCount += cell.GetNumber() != 0;
                }
            }
            continue;
        }
        bool flag = false;
        if (!ToBool(arg, flag, error))
            return false;
        ++count;
        trueCount += flag;
    }
    // Without this test a range holding only texts would make AND true, because 0 of 0 values
    // would count as all true.
    if (count == 0) {
        error = Err(EFormulaError::Value);
        return false;
    }
    return true;
}

enum class ELogic { And, Nand, Nor, Or, Xor };

template <ELogic kind>
V Logic(Args args, Ctx)
{
    int trueCount = 0, count = 0;
    V error;
    if (!CollectTruths(args, trueCount, count, error))
        return error;
    // Each operation needs only the counts, so the order of the values doesn't matter. Xor is true
    // for an odd number of true values, so three true arguments give TRUE.
    switch (kind) {
    case ELogic::And: return V::Boolean(trueCount == count);
    case ELogic::Nand: return V::Boolean(trueCount != count);
    case ELogic::Or: return V::Boolean(trueCount > 0);
    case ELogic::Nor: return V::Boolean(trueCount == 0);
    case ELogic::Xor: return V::Boolean(trueCount % 2 == 1);
    }
    return error;
}

V Not(Args args, Ctx)
{
    bool flag = false;
    V error;
    if (!ToBool(args[0], flag, error))
        return error;
    return V::Boolean(!flag);
}

// Each entry gives a name, the smallest and largest argument count, and the function. Left and
// Right test the size before reading their optional argument, while Mid and Replace read theirs
// unconditionally and depend on the exact counts here.
const CFormulaFunction kTextFunctions[] = {
    {"CHAR", 1, 1, Char},
    {"CLEAN", 1, 1, Clean},
    {"CODE", 1, 1, Code},
    {"EXACT", 2, 2, Exact},
    {"FIND", 2, 3, Find},
    {"HEXTONUM", 1, 1, HexToNum},
    {"LEFT", 1, 2, Left},
    {"LENGTH", 1, 1, Length},
    {"LOWER", 1, 1, MapCase<LowerCaseText>},
    {"MID", 3, 3, Mid},
    {"NUMTOHEX", 1, 1, NumToHex},
    {"PROPER", 1, 1, Proper},
    {"REGEX", 2, 2, Regex},
    {"REPEAT", 2, 2, Repeat},
    {"REPLACE", 4, 4, Replace},
    {"RIGHT", 1, 2, Right},
    {"STRCAT", 1, -1, StrCat},
    {"STRING", 2, 2, String},
    {"STRLEN", 1, -1, StrLen},
    {"TRIM", 1, 1, Trim},
    {"UPPER", 1, 1, MapCase<UpperCaseText>},
    {"VALUE", 1, 1, Value},
};

// FALSE and TRUE take no arguments, and IF may omit its third. The functions above are local to
// this file, so a new one can be reached only through an entry in one of the two tables.
const CFormulaFunction kLogicFunctions[] = {
    {"FALSE", 0, 0, False},
    {"FILEEXISTS", 1, 1, FileExists},
    {"IF", 2, 3, If},
    {"ISERROR", 1, 1, IsError},
    {"ISNUMBER", 1, 1, IsNumber},
    {"ISSTRING", 1, 1, IsString},
    {"TRUE", 0, 0, True},
    {"AND", 1, -1, Logic<ELogic::And>},
    {"NAND", 1, -1, Logic<ELogic::Nand>},
    {"NOR", 1, -1, Logic<ELogic::Nor>},
    {"NOT", 1, 1, Not},
    {"OR", 1, -1, Logic<ELogic::Or>},
    {"XOR", 1, -1, Logic<ELogic::Xor>},
};

} // namespace

std::span<const CFormulaFunction> TextFunctions() { return kTextFunctions; }
std::span<const CFormulaFunction> LogicFunctions() { return kLogicFunctions; }

} // namespace formula
