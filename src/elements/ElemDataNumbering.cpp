// The number or bullet an item shows before its caption when its topic numbers its children.

#include <string>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "platform/AsciiText.h"

namespace {

// Letters repeat instead of counting on: 1 is A, 26 is Z, 27 is AA, 28 is BB. Above 260 the text
// would need more than ten letters and becomes an asterisk. The value must be at least 1.
std::string Letters(int value, bool upper)
{
    const int repeat = (value - 1) / 26 + 1;
    if (repeat > 10) return "*";
    return std::string(size_t(repeat), char((upper ? 'A' : 'a') + (value - 1) % 26));
}

std::string Roman(int value, bool upper)
{
    if (value >= 10000) return "*";
    static const struct {
        int value;
        const char* text;
    } kParts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                  {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    // Works only because the table descends and holds the subtractive pairs: 1994 takes M, CM, XC
    // and IV.
    for (const auto& part : kParts)
        for (; value >= part.value; value -= part.value) out += part.text;
    return upper ? out : LowerAscii(std::move(out));
}

// The number of a value in a numbering style; empty for a style without one.
std::string NumberText(int style, int value)
{
    switch (style) {
    case 1: return std::to_string(value) + ".";
    case 2: return std::to_string(value) + ")";
    case 8: return "(" + std::to_string(value) + ")";
    case 4: return Letters(value, true) + ".";
    case 5: return Letters(value, false) + ")";
    case 6: return "(" + Letters(value, false) + ")";
    case 3: return Roman(value, true) + ".";
    case 7: return Roman(value, false) + ".";
    case 9: return "(" + Roman(value, false) + ")";
    default: return std::string();
    }
}

// Indexed by style minus 17, so the order must match styles 17 to 23.
constexpr unsigned char kBulletGlyphs[] = {0xB7, 0x57, 0x9F, 0x71, 0x76, 0xD8, 0xFC};

} // namespace

// With outline numbering the parent's prefix comes first, fetched by recursion with nested set so
// that only the outermost call adds the tab: "2." and "3." give "2.3." and a tab.
std::string CElementData::GetLineNumberPrefix(bool nested, bool withFont)
{
    std::string out;
    CElementData* parent = m_pParent;
    const int style = parent ? parent->GetChildNumbering() : 0;
    if (style == 0) return out;
    if (parent->HasOutlineNumbering()) out = parent->GetLineNumberPrefix(true, withFont);
    // Numbers run against the index: of five children, index 4 gets 1 and index 0 gets 5.
    const int value = parent->GetChildCount() - parent->IndexOfChild(this);
    if (style >= 17 && style <= 23) {
        if (withFont) DisplayLine::AppendFont(out, style == 17 ? DLF_SYMBOL : DLF_WINGDINGS);
        out += char(kBulletGlyphs[style - 17]);
    } else if (std::string number = NumberText(style, value); !number.empty()) {
        out += number;
    } else {
        ASSERT_FAILED();
    }
    if (!nested) out += '\t';
    return out;
}

// Plain text for places without fonts or tabs: the closing tab becomes a space and the result is
// cut to 255 bytes.
std::string CElemSelectorOps::GetOutlinePrefix()
{
    std::string prefix = Self()->GetLineNumberPrefix(false, false);
    if (!prefix.empty() && prefix.back() == '\t') prefix.back() = ' ';
    return prefix.size() > 255 ? prefix.substr(0, 255) : prefix;
}
