/*
 * Walks note text byte by byte, cuts it into words and returns the position of the first one the
 * speller does not answer Ok for. Each round of FindMisspelledWord skips separators and commands,
 * collects a word, drops the kinds that are not checked, and passes the rest to
 * CSpeller::CheckWord. Letter case comes from a table of the code page's 256 bytes, built once on
 * first use.
 */
#include "views/SpellScan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "platform/CodePage.h"
#include "views/Speller.h"
#include "foundation/UtilText.h"

namespace {

constexpr char kCommandStart = 0x01;
constexpr char kCommandEnd = 0x02;
constexpr char kSoftBreak = 0x17;

enum : uint8_t { kLetter = 1, kUpper = 2, kLower = 4 };

const std::array<uint8_t, 256>& LetterTable()
{
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        for (int b = 1; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            wint_t c = static_cast<unsigned char>(b);
            if (b >= 0x80) {
                // A byte that does not convert to exactly one UTF-16 unit by itself becomes 0 and
                // so counts as no letter.
                const std::u16string wide = CodePageToUtf16(std::string_view(&byte, 1));
                c = wide.size() == 1 ? wide[0] : 0;
            }
            // Without the UTF-8 locale only ASCII letters are recognised.
            const bool letter = utf8 ? iswalpha_l(c, utf8) : (c < 0x80 && std::isalpha(static_cast<int>(c)));
            if (!letter)
                continue;
            t[b] = kLetter;
            if (utf8 ? iswupper_l(c, utf8) : std::isupper(static_cast<int>(c)))
                t[b] |= kUpper;
            if (utf8 ? iswlower_l(c, utf8) : std::islower(static_cast<int>(c)))
                t[b] |= kLower;
        }
        if (utf8)
            freelocale(utf8);
        return t;
    }();
    return table;
}

bool IsSeparator(char c)
{
    static const char kSeparators[] = " ,.'()\"?!\t\r\n:;$-+=&`/\\_|[]{}<>~@#%^*";
    // strchr also finds the terminating NUL, so 0 is ruled out first.
    return c != 0 && std::strchr(kSeparators, c) != nullptr;
}

bool EndsWord(char c)
{
    // The apostrophe is missing here though it is a separator: it is skipped before a word but
    // kept inside one, as in "don't".
    static const char kEnders[] = ". ,)\"?!(:\n\r;$-+=&\t/\\_|][}{`<>~@#%^*";
    return c == kCommandStart || c == kCommandEnd || c == kSoftBreak || c == 0 || std::strchr(kEnders, c) != nullptr;
}

// The position after the command starting at pos (or end when it is not closed).
int32_t SkipCommand(const std::string& text, int32_t pos, int32_t end)
{
    while (pos < end && text[static_cast<size_t>(pos)] != kCommandEnd)
        ++pos;
    return pos < end ? pos + 1 : end;
}


} // namespace

bool IsCodePageLetter(unsigned char c) { return LetterTable()[c] & kLetter; }
bool IsCodePageUpper(unsigned char c) { return LetterTable()[c] & kUpper; }
bool IsCodePageLower(unsigned char c) { return LetterTable()[c] & kLower; }

int32_t FindMisspelledWord(const CSpeller& speller, const std::string& text, int32_t start, int32_t end,
                           uint32_t* code, int32_t* length, const SpellProgress* report)
{
    end = std::min<int32_t>(end, static_cast<int32_t>(text.size()));
    // Reads past the end give NUL, which EndsWord accepts, so a word at the end of the range needs
    // no case of its own.
    const auto at = [&text, end](int32_t p) { return p >= 0 && p < end ? text[static_cast<size_t>(p)] : '\0'; };
    int32_t pos = std::max<int32_t>(start, 0);
    int32_t reported = pos;
    std::string word;
    word.reserve(kScanWordMax + 1);
    while (true) {
        while (pos < end) {
            if (at(pos) == kCommandStart)
                pos = SkipCommand(text, pos, end);
            else if (IsSeparator(at(pos)))
                ++pos;
            else
                break;
        }
        if (pos >= end)
            return end;

        const int32_t wordStart = pos;
        word.clear();
        bool digit = false, letter = false, lower = false;
        while (pos < end && word.size() < kScanWordMax) {
            const char c = at(pos);
            if (c == kCommandStart) {
                // A command whose first character is F may stand inside a word: it is stepped over
                // and the letters on both sides join. Any other command ends the word.
                if (at(pos + 1) != 'F')
                    break;
                pos = SkipCommand(text, pos, end);
                continue;
            }
            // After a single character these signs belong to the word, so "R&D" is one word while
            // "black-white" is two.
            const bool joins = word.size() == 1 && (c == '-' || c == '&' || c == '_');
            if (EndsWord(c) && !joins)
                break;
            const unsigned char u = static_cast<unsigned char>(c);
            digit = digit || (c >= '0' && c <= '9');
            letter = letter || IsCodePageLetter(u);
            lower = lower || IsCodePageLower(u);
            word += c;
            ++pos;
        }
        // These bytes end a word but are no separators; without the step forward the loop would
        // stay here for ever.
        if (pos == wordStart) { // a stray command end or soft break
            ++pos;
            continue;
        }
        const char ending = at(pos);
        if (!digit && (ending == '@' || text.compare(static_cast<size_t>(pos), 3, "://") == 0)) {
            // An e-mail or web address: not checked up to the next white space.
            while (pos < end && !IsBlankOrLineBreak(at(pos)))
                pos = at(pos) == kCommandStart ? SkipCommand(text, pos, end) : pos + 1;
            continue;
        }
        // The stop is added for entries such as "etc."; pos does not move, so the reported length
        // leaves it out.
        if (ending == '.' && word.size() < kScanWordMax)
            word += '.';
        bool quoted = false;
        // At the start of the range the character before lies outside it and is not looked at.
        if (wordStart != start) {
            const char before = at(wordStart - 1);
            // A closing apostrophe has been collected into the word, a closing double quote has
            // not, hence the two tests.
            quoted = (before == '"' && ending == '"') || (before == '\'' && !word.empty() && word.back() == '\'');
        }
        const int32_t wordLength = pos - wordStart;
        // Words with a digit and words without a lower-case letter, such as "NATO", are passed
        // over, as is a single word in quotes.
        if (letter && !digit && lower && !quoted) {
            if (report && *report) {
                if (!(*report)(pos - reported))
                    return -1;
                reported = pos;
            }
            // DropFullStop asks for the same word without its stop. Any final code but Ok ends the
            // scan, AutoReplace included, so the caller must look at the code.
            uint32_t result = speller.CheckWord(word);
            while (CSpeller::RetryWithoutFullStop(word, result) && !word.empty())
                result = speller.CheckWord(word);
            if (result != SpellCode::Ok) {
                if (code)
                    *code = result;
                if (length)
                    *length = wordLength;
                return wordStart;
            }
        }
    }
}
