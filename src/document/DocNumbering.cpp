// Number labels.
#include "document/DocNumbering.h"

#include "document/DocCmd.h"
#include "platform/AsciiText.h"

namespace {

std::string Roman(int number, bool upper)
{
    // Values stand in falling order with the subtractive pairs in between, so greedy subtraction
    // yields the usual form: 1994 takes m, cm, xc, iv and gives "mcmxciv".
    static constexpr struct { int value; const char* digits; } kRoman[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"},
    };
    std::string text;
    for (const auto& entry : kRoman)
        for (; number >= entry.value; number -= entry.value)
            text += entry.digits;
    return upper ? UpperAscii(std::move(text)) : text;
}

// 1 "a", 26 "z", 27 "aa", ...
std::string Letters(int number, bool upper)
{
    std::string text;
    // There is no zero digit, hence the number - 1 in both places. For 28, 27 % 26 gives 'b', 27 /
    // 26 leaves 1, which puts 'a' in front: "ab".
    for (; number > 0; number = (number - 1) / 26)
        text.insert(text.begin(), static_cast<char>((upper ? 'A' : 'a') + (number - 1) % 26));
    return text;
}

} // namespace

void FormatNumberLabel(std::string& text, int number, int style)
{
    // Bullets ignore the number.
    if (style >= 17 && style <= 23) {
        text += static_cast<char>(BulletOfStyle(style).character);
        return;
    }
    const bool positive = number > 0;
    const std::string decimal = std::to_string(number);
    // Roman numerals cover 1 to 3999; zero, negative and larger numbers fall back to decimal.
    // Styles 7 and 9 use the lower-case form.
    const std::string roman = positive && number < 4000 ? Roman(number, style == 3) : decimal;
    switch (style) {
    case 1: text += decimal + "."; break;
    case 2: text += decimal + ")"; break;
    case 3: text += roman + "."; break;
    // Letters yields an empty string for zero and below, so those show the decimal number.
    case 4: text += (positive ? Letters(number, true) : decimal) + "."; break;
    case 5: text += (positive ? Letters(number, false) : decimal) + ")"; break;
    case 6: text += "(" + (positive ? Letters(number, false) : decimal) + ")"; break;
    case 7: text += roman + "."; break;
    case 8: text += "(" + decimal + ")"; break;
    case 9: text += "(" + roman + ")"; break;
    default: break;
    }
}
