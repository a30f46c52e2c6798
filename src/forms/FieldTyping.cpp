/*
 * Works out what one typed character does to a masked time text, and whether a number has too many
 * decimals, using nothing but strings and a caret index. ApplyTimeChar either edits the text
 * itself or returns a code for the step left to the document; the caret index moves only with an
 * edit.
 */
#include "forms/FieldTyping.h"
#include "platform/AsciiText.h"

#include <cctype>

namespace {

constexpr int kBackspace = 8;

bool IsPrintable(int c) { return c >= 32 && c != 127; }

// The range a digit may take over an existing one at pos.
bool DigitFits(const std::string& text, int pos, char digit)
{
    // Positions 2 and 5 of "##:##:##" are literals. The second hour digit depends on the first:
    // after a 2, a 3 fits and a 4 does not.
    switch (pos) {
    case 0: return digit <= '2';
    case 1: return text[0] != '2' || digit <= '3';
    case 3:
    case 6: return digit <= '5';
    default: return true;
    }
}

} // namespace

bool ExceedsDecimals(const std::string& text, char separator, int decimals)
{
    size_t at = text.rfind('.');
    if (at == std::string::npos)
        at = text.rfind(separator);
    // For "12.345" the point is at 2, so 6 - 2 - 1 = 3 characters follow: too many for two
    // decimals.
    return at != std::string::npos && int(text.size() - at - 1) > decimals;
}

bool TimeDeleteAllowed(int caret, int length) { return caret == length || caret == length - 1; }

TimeKey ApplyTimeChar(std::string& text, int& caret, int character, const std::string& mask, bool& changed)
{
    const int p = caret;
    const int e = int(text.size());
    const int m = int(mask.size());
    if (character == kBackspace) {
        if (p >= e)
            return TimeKey::Backspace;
        return TimeKey::MoveLeft;
    }
    if (p >= m)
        return TimeKey::Ignored;
    if (!IsPrintable(character))
        return TimeKey::PassOn;
    const char c = char(character);
    const bool digit = character < 0x80 && IsAsciiDigit(c);
    const char slot = mask[size_t(p)];
    if (slot != '#') {
        if (c == slot) {
            if (p >= e)
                return TimeKey::TypeNormally;
            text[size_t(p)] = c;
            changed = true;
            caret = p + 1;
            return TimeKey::Written;
        }
        if (digit && mask.find('#', size_t(p)) != std::string::npos) {
            // A digit typed on a literal slot puts the literal in first: "12" with the caret at 2
            // and a typed 3 becomes "12:" with the caret at 3.
            if (p >= e)
                text += slot;
            else
                text[size_t(p)] = slot;
            changed = true;
            caret = p + 1;
            // The digit is then tried on the next slot. Ignored turns into Written here because
            // the literal has already changed the text.
            const TimeKey again = ApplyTimeChar(text, caret, character, mask, changed);
            return again == TimeKey::Ignored ? TimeKey::Written : again;
        }
        return TimeKey::Ignored;
    }
    if (!digit)
        return TimeKey::Ignored;
    if (p >= e)
        return TimeKey::TypeNormally;
    if (!DigitFits(text, p, c))
        return TimeKey::Ignored;
    text[size_t(p)] = c;
    changed = true;
    caret = p + 1;
    return TimeKey::Written;
}
