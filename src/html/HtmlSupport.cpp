/*
 * Turns parsed HTML into the program's own note text, where carriage returns and in-text commands
 * carry breaks, fonts, layout, links and pictures. CreateHtmlElement looks a node's tag up in a
 * sorted table and wraps the node in a short-lived element object, whose Convert appends to one
 * output string and recurses into the children. The elements share a CHTMLConvertContext holding
 * the font and layout stacks, the pending line break and the body, anchor and preformatted depths.
 * A CHTMLParsedDocument must be given its text before Convert and its addresses and note before
 * pictures or "#" links are met; FindHtmlCharset walks the same elements just to read META tags.
 */
#include "html/HtmlSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "document/DocAttachments.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/ColorUtil.h"
#include "foundation/UtilText.h"
#include "foundation/AppUtil.h"
#include "html/HtmlFetch.h"
#include "platform/CodePage.h"
#include "platform/AsciiText.h"

namespace {

// Chooses the element class in CreateHtmlElement. A TC_NONE tag still has an effect: the base
// element applies its row's break columns, so P or DIV start a line without a class of their own.
enum TagClass {
    TC_NONE, TC_ANCHOR, TC_BOLD, TC_ITALIC, TC_UNDERLINE, TC_STRIKEOUT, TC_MONOSPACED, TC_FONT, TC_HN,
    TC_BODY, TC_TITLE, TC_CENTER, TC_LI, TC_IMG, TC_SCRIPT, TC_FRAME, TC_TD, TC_META
};

// Sorted by name: the lookup is a binary search.
constexpr CHtmlTagRow kHtmlTagTable[] = {
    {"A", TC_ANCHOR, 0, 0, 0},       {"ACRONYM", TC_NONE, 0, 0, 0},    {"ADDRESS", TC_ITALIC, 1, 1, 0},
    {"APPLET", TC_NONE, 0, 0, 0},    {"AREA", TC_NONE, 0, 0, 0},       {"B", TC_BOLD, 0, 0, 0},
    {"BASE", TC_NONE, 0, 0, 0},      {"BASEFONT", TC_NONE, 0, 0, 0},   {"BDO", TC_NONE, 0, 0, 0},
    {"BIG", TC_NONE, 0, 0, 0},       {"BLOCKQUOTE", TC_MONOSPACED, 1, 1, 0}, {"BODY", TC_BODY, 0, 0, 0},
    {"BR", TC_NONE, -1, 0, 0},       {"BUTTON", TC_NONE, 0, 0, 0},     {"CAPTION", TC_NONE, 1, 0, 0},
    {"CENTER", TC_CENTER, 1, 0, 0},  {"CITE", TC_ITALIC, 0, 0, 0},     {"CODE", TC_MONOSPACED, 0, 0, 0},
    {"COL", TC_NONE, 0, 0, 0},       {"COLGROUP", TC_NONE, 0, 0, 0},   {"DD", TC_NONE, 1, 0, 0},
    {"DEL", TC_STRIKEOUT, 0, 0, 0},  {"DFN", TC_ITALIC, 0, 0, 0},      {"DIR", TC_NONE, 1, 0, 0},
    {"DIV", TC_NONE, 1, 0, 0},       {"DL", TC_NONE, 1, 0, 0},         {"DT", TC_NONE, 1, 0, 0},
    {"EM", TC_ITALIC, 0, 0, 0},      {"FIELDSET", TC_NONE, 0, 0, 0},   {"FONT", TC_FONT, 0, 0, 0},
    {"FORM", TC_NONE, 0, 0, 0},      {"FRAME", TC_FRAME, 0, 0, 0},     {"FRAMESET", TC_NONE, 0, 0, 0},
    {"H1", TC_HN, 1, 0, 0},          {"H2", TC_HN, 1, 0, 0},           {"H3", TC_HN, 1, 0, 0},
    {"H4", TC_HN, 1, 0, 0},          {"H5", TC_HN, 1, 0, 0},           {"H6", TC_HN, 1, 0, 0},
    {"HEAD", TC_NONE, 0, 0, 0},      {"HR", TC_NONE, -1, 0, 0},        {"HTML", TC_NONE, 0, 0, 0},
    {"I", TC_ITALIC, 0, 0, 0},       {"IFRAME", TC_FRAME, 0, 0, 0},    {"IMG", TC_IMG, 0, 0, 0},
    {"INPUT", TC_NONE, 0, 0, 0},     {"INS", TC_UNDERLINE, 0, 0, 0},   {"ISINDEX", TC_NONE, 0, 0, 0},
    {"KBD", TC_MONOSPACED, 0, 0, 0}, {"LABEL", TC_NONE, 0, 0, 0},      {"LEGEND", TC_NONE, 0, 0, 0},
    {"LI", TC_LI, 1, 0, 0},          {"LINK", TC_NONE, 0, 0, 0},       {"MAP", TC_NONE, 0, 0, 0},
    {"MENU", TC_NONE, 1, 0, 0},      {"META", TC_META, 0, 0, 0},       {"NOBR", TC_NONE, 0, 0, 0},
    {"NOFRAMES", TC_NONE, 0, 0, 0},  {"NOSCRIPT", TC_NONE, 0, 0, 0},   {"OBJECT", TC_NONE, 0, 0, 0},
    {"OL", TC_NONE, 1, 1, 0},        {"OPTION", TC_NONE, 0, 0, 0},     {"P", TC_NONE, 1, 0, 0},
    {"PARAM", TC_NONE, 0, 0, 0},     {"PRE", TC_MONOSPACED, 2, 1, 1},  {"Q", TC_ITALIC, 0, 0, 0},
    {"S", TC_STRIKEOUT, 0, 0, 0},    {"SAMP", TC_MONOSPACED, 0, 0, 0}, {"SCRIPT", TC_SCRIPT, 0, 0, 0},
    {"SELECT", TC_NONE, 0, 0, 0},    {"SMALL", TC_NONE, 0, 0, 0},      {"SPAN", TC_NONE, 0, 0, 0},
    {"STRIKE", TC_STRIKEOUT, 0, 0, 0}, {"STRONG", TC_BOLD, 0, 0, 0},   {"STYLE", TC_NONE, 0, 0, 0},
    {"SUB", TC_NONE, 0, 0, 0},       {"SUP", TC_NONE, 0, 0, 0},        {"TABLE", TC_NONE, 0, 1, 0},
    {"TBODY", TC_NONE, 0, 0, 0},     {"TD", TC_TD, -2, 0, 0},          {"TEXTAREA", TC_NONE, 0, 0, 0},
    {"TFOOT", TC_NONE, 0, 0, 0},     {"TH", TC_NONE, 0, 0, 0},         {"THEAD", TC_NONE, 0, 0, 0},
    {"TITLE", TC_TITLE, 0, 0, 0},    {"TR", TC_NONE, 1, 1, 0},         {"TT", TC_MONOSPACED, 0, 0, 0},
    {"U", TC_UNDERLINE, 0, 0, 0},    {"UL", TC_NONE, 1, 1, 0},         {"VAR", TC_ITALIC, 0, 0, 0},
};

// The colour is 0xRRGGBB, red in the high byte, which is the order HtmlColorLetter takes apart.
struct CHtmlColorRow {
    const char* name;
    uint32_t rgb;
};

// The extended colour keywords in their "gray" forms; sorted by name.
constexpr CHtmlColorRow kHtmlColorTable[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflower", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8B}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700}, {"goldenrod", 0xDAA520},
    {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3}, {"lightgreen", 0x90EE90},
    {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD}, {"navy", 0x000080},
    {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500},
    {"orangered", 0xFF4500}, {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D}, {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD}, {"slategray", 0x708090}, {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080},
    {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

// Point sizes of the FONT levels 1 to 7, so level 3 is entry 2, 12 points. LevelOfPoints needs
// them in ascending order.
constexpr int kHtmlFontSizes[7] = {8, 10, 12, 14, 18, 24, 36};
// Compared with the source's image count, which rises after a picture was attached; a picture that
// fails to load does not use up the allowance.
constexpr int kMaxImagesPerConversion = 99;
// The window and its text as the desktop's light theme draws them (0xRRGGBB).
constexpr uint32_t kWindowColor = 0xFFFFFF;
// Takes the place of kWindowColor in colour attributes, see AttributeColorLetter.
constexpr uint32_t kWindowTextColor = 0x000000;

// The bytes of in-text commands and the end marker cannot come from outside text.
void BlankCommandBytes(std::string& text)
{
    // Bytes 1 to 3 and 0x17 become blanks in place, so the length stays the same and a page cannot
    // forge a command or end the text early.
    for (char& c : text)
        if ((c >= '\x01' && c <= '\x03') || c == '\x17')
            c = ' ';
}

// UTF-8 of the tree as system code page text, with command bytes blanked.
std::string TreeTextToCodePage(const std::string& utf8)
{
    // Blanking comes after the conversion so that it sees the bytes that really go into the note,
    // including any the conversion itself produced.
    std::string text = Utf8ToCodePage(utf8);
    BlankCommandBytes(text);
    return text;
}

// The value of one property of a style text (see the rules of the style attribute); false when
// the style does not set it.
bool FindStyleProperty(const std::string& style, const char* name, std::string& value)
{
    // The search runs on a lowered copy but the value is cut from the original text, so a face
    // name keeps its case. This needs LowerAscii to keep every offset. The first declaration that
    // passes both checks below is the one used.
    const size_t length = std::strlen(name);
    const std::string lower = LowerAscii(style);
    for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        size_t before = at;
        while (before > 0 && IsBlankOrLineBreak(lower[before - 1]))
            --before;
        // The name must open a declaration. In "background-color:red;color:blue" the first "color"
        // follows a '-' and is passed over; the second follows ';' and gives "blue".
        if (before > 0 && lower[before - 1] != ';')
            continue;
        size_t colon = at + length;
        while (colon < lower.size() && IsBlankOrLineBreak(lower[colon]))
            ++colon;
        // Rejects a longer property that begins with the same name: looking for "font" in
        // "font-size:12pt" finds a '-' where the colon should be.
        if (colon >= lower.size() || lower[colon] != ':')
            continue;
        size_t start = colon + 1;
        while (start < style.size() && IsBlankOrLineBreak(style[start]))
            ++start;
        const size_t end = style.find(';', start);
        // The value runs to the next ';' or the end of the text. Blanks before it are gone, blanks
        // after it stay.
        value = style.substr(start, end == std::string::npos ? std::string::npos : end - start);
        return true;
    }
    return false;
}

// Text after the number is accepted, so "12pt" reads as 12. False means there was no number at
// all, and value is then 0.
bool ReadInteger(const std::string& text, long& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtol(begin, &end, 10);
    return end != begin;
}

// Splits at white space and yields no empty words, which is why ApplyStyle can look at word[0]
// unchecked. A blank text gives an empty list.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Applies the style attribute to a copy of the top font; false when no property took effect.
bool ApplyStyle(const std::string& style, const std::string& topFont, std::string& font)
{
    // The properties are applied in the fixed order below, not in the order they are written, so
    // the "font" shorthand at the end overrides what the single properties set. The result is
    // false when none was found, and the caller then pushes no font.
    font = topFont;
    bool changed = false;
    std::string value;
    if (FindStyleProperty(style, "color", value)) {
        FontCmdSetColorLetter(font, HtmlColorLetter(ParseHtmlColor(value)), false);
        changed = true;
    }
    if (FindStyleProperty(style, "font-weight", value)) {
        long weight = 0;
        const std::string lower = LowerAscii(value);
        // Bold comes from a word starting with "bold" or a number above 400: "700" is bold, "400"
        // is not.
        if (lower.rfind("bold", 0) == 0 || lower.rfind("bolder", 0) == 0 || (ReadInteger(value, weight) && weight > 400))
            FontCmdSetAttribute(font, 'B', true);
        changed = true;
    }
    if (FindStyleProperty(style, "font-style", value)) {
        // Anything that does not begin with "normal", such as "italic" or "oblique", turns italics
        // on.
        FontCmdSetAttribute(font, 'I', LowerAscii(value).rfind("normal", 0) != 0);
        changed = true;
    }
    // Small capitals are imitated by a font one point smaller, but not below 1.
    if (FindStyleProperty(style, "font-variant", value) && LowerAscii(value).rfind("normal", 0) != 0) {
        FontCmdSetSize(font, std::max(1, FontCmdGetSize(font) - 1), false);
        changed = true;
    }
    if (FindStyleProperty(style, "font-family", value)) {
        // Takes the first face of a list: "Arial, sans-serif" gives "Arial".
        FontCmdSetFaceName(font, value.substr(0, value.find(',')));
        changed = true;
    }
    if (FindStyleProperty(style, "font-size", value)) {
        const std::vector<std::string> words = SplitWords(value);
        long size = 0;
        // A size word without a leading number, such as "large", or a size of 0 leaves the font
        // alone and does not count as a change.
        if (!words.empty() && ReadInteger(words[0], size) && size != 0) {
            int points = 0;
            if (size < 0)
                points = int(std::min(-size, 99L));
            else if (words[0].size() >= 2 && LowerAscii(words[0].substr(words[0].size() - 2)) == "px")
                points = size < 16 ? 8 : size < 20 ? 10 : 12;
            else
                points = int(std::min(size, 99L));
            FontCmdSetSize(font, points, false);
            changed = true;
        }
    }
    // Reads the shorthand word by word until the first one that is neither a known keyword nor a
    // size; the face name starts there. "bold 12pt Courier New" sets bold, passes over "12pt",
    // then takes "courier" and the remaining "New" as the face.
    if (FindStyleProperty(style, "font", value)) {
        const std::vector<std::string> words = SplitWords(value);
        size_t offset = 0;
        for (const std::string& written : words) {
            // Moves offset just past the current word. Searching from the previous offset finds
            // the right occurrence when the same word or letters appear earlier in the value.
            offset = value.find(written, offset) + written.size();
            const std::string word = LowerAscii(written);
            if (word == "bold" || word == "bolder") {
                FontCmdSetAttribute(font, 'B', true);
            } else if (word == "italic" || word == "oblique") {
                FontCmdSetAttribute(font, 'I', true);
            } else if (word == "normal" || word == "lighter") {
                FontCmdSetAttribute(font, 'B', false);
            } else if (std::isdigit(static_cast<unsigned char>(word[0])) || word == "pt") {
                continue;
            } else {
                std::string rest = value.substr(offset);
                FontCmdSetFaceName(font, rest.empty() || rest.find_first_not_of(" \t") == std::string::npos
                                             ? word
                                             : word + " " + rest.substr(rest.find_first_not_of(" \t")));
                // The face name has taken the rest of the value, so its later words must not be
                // read as keywords.
                break;
            }
        }
        changed = true;
    }
    return changed;
}

// The letter of a colour attribute, the window-text colour standing in for the window's.
char AttributeColorLetter(const std::string& value)
{
    // White text meant for a dark page would vanish on the white window, so 0xFFFFFF is turned
    // into 0x000000 before the letter is chosen.
    const uint32_t rgb = ParseHtmlColor(value);
    return HtmlColorLetter(rgb == kWindowColor ? kWindowTextColor : rgb);
}

// The FONT level whose size is nearest to points, with a tie going to the larger level: 9 lies
// midway between 8 and 10 and gives level 2, while 20 is nearer to 18 than to 24 and gives level
// 5. Sizes outside the table give 1 or 7.
int LevelOfPoints(int points)
{
    if (points <= kHtmlFontSizes[0])
        return 1;
    if (points >= kHtmlFontSizes[6])
        return 7;
    for (int level = 1; level < 7; ++level) {
        const int low = kHtmlFontSizes[level - 1], high = kHtmlFontSizes[level];
        if (points == low)
            return level;
        if (points > low && points < high)
            return points - low < high - points ? level : level + 1;
    }
    return 7;
}

} // namespace

// The comparison is exact, so the name must already be in lower case, as RecordCharset passes it.
// An unlisted name gives -1, which callers have to tell from a real code page.
int32_t CharsetToCodePage(const std::string& name)
{
    static const std::pair<const char*, int32_t> kCharsets[] = {
        {"utf-8", 65001},        {"utf8", 65001},         {"us-ascii", 20127},     {"iso-8859-1", 28591},
        {"iso-8859-2", 28592},   {"iso-8859-5", 28595},   {"iso-8859-7", 28597},   {"iso-8859-9", 28599},
        {"iso-8859-15", 28605},  {"koi8-r", 20866},       {"koi8-u", 21866},       {"windows-1250", 1250},
        {"windows-1251", 1251},  {"windows-1252", 1252},  {"windows-1253", 1253},  {"windows-1254", 1254},
        {"windows-1255", 1255},  {"windows-1256", 1256},  {"windows-1257", 1257},  {"windows-1258", 1258},
        {"shift_jis", 932},      {"gb2312", 936},         {"big5", 950},           {"euc-kr", 949},
    };
    for (const auto& [charset, codePage] : kCharsets)
        if (name == charset)
            return codePage;
    return -1;
}

namespace {

// ---- Tag classes ---------------------------------------------------------------------------

class CHTMLBodyElement final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    // Text counts only while bodyDepth is above 0, which keeps the head's text out of the note.
    bool OnStartTag(std::string& out, CHTMLConvertContext& context) override
    {
        // Raised before the base call returns to Convert, which then finds a depth above 0 and
        // keeps what BODY's own start tag wrote, such as its style font.
        ++context.bodyDepth;
        return CHTMLElement::OnStartTag(out, context);
    }
    bool OnEndTag(std::string& out, CHTMLConvertContext& context) override
    {
        // Lowered before Convert tests it, so the outermost BODY writes nothing at its end. The
        // floor of 0 keeps a surplus end from making later bodies look closed.
        context.bodyDepth = std::max(0, context.bodyDepth - 1);
        return CHTMLElement::OnEndTag(out, context);
    }
};

// Adds nothing to the base element. A title in the head leaves no text in the note because
// bodyDepth is still 0 there.
class CHTMLTitleElement final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
};

// An element that changes the font: the top font as the element changes it is pushed (and
// written) when it differs; text-only conversion changes no font.
class CHTMLFontElementBase : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool OnStartTag(std::string& out, CHTMLConvertContext& context) final
    {
        // The base call comes first as it may push a font from the style attribute; ChangeFont
        // then works on top of that font. This method is final, so a derived class decides just
        // the font and not the stack handling.
        const bool result = CHTMLElement::OnStartTag(out, context);
        if (m_textOnly)
            return result;
        std::string font = context.TopFont();
        ChangeFont(font);
        // Without a change nothing is pushed, and OnEndTag, finding no entry of this node,
        // restores nothing.
        if (font == context.TopFont())
            return result;
        // Replaces the entry the style attribute may have pushed for the same node, so a node
        // holds at most one font and one pop at its end is enough.
        context.PushFont(&m_node, font);
        out += font;
        return true;
    }

protected:
    virtual void ChangeFont(std::string& font) = 0;
    // The element's "color" attribute as the font's colour, or the colour marked unset.
    void ApplyColorAttribute(std::string& font)
    {
        std::string color;
        if (GetAttribute("color", color))
            FontCmdSetColorLetter(font, AttributeColorLetter(color), false);
        else
            FontCmdSetColorLetter(font, '-', true);
    }
};

// One class for bold, italic, underline and strikeout, told apart by the attribute letter that
// CreateHtmlElement passes.
class CHTMLAttributeFont final : public CHTMLFontElementBase
{
public:
    CHTMLAttributeFont(const CHtmlNode& node, const CHtmlTagRow* row, bool textOnly, CHTMLParsedDocument* source,
                       char letter)
        : CHTMLFontElementBase(node, row, textOnly, source), m_letter(letter)
    {
    }
    void ChangeFont(std::string& font) override
    {
        // Inside a font that already has the attribute the font stays equal, so the base class
        // pushes nothing: in "<B>a<B>b</B>c</B>" the inner end tag does not end the bold for "c".
        if (!FontCmdHasAttribute(font, m_letter))
            FontCmdSetAttribute(font, m_letter, true);
    }

private:
    char m_letter;
};

// Gives the face for tags such as CODE, BLOCKQUOTE and PRE. That PRE keeps its line feeds comes
// from its table row, not from this class.
class CHTMLMonospaced final : public CHTMLFontElementBase
{
public:
    using CHTMLFontElementBase::CHTMLFontElementBase;
    void ChangeFont(std::string& font) override { FontCmdSetFaceName(font, "Courier New"); }
};

class CHTMLFont final : public CHTMLFontElementBase
{
public:
    using CHTMLFontElementBase::CHTMLFontElementBase;
    void ChangeFont(std::string& font) override
    {
        std::string face;
        GetAttribute("face", face);
        face = face.substr(0, face.find(','));
        // Removes blanks and double quotes around the first face of the list. A value made of
        // nothing else becomes an empty name, which also avoids a substr from npos.
        const size_t first = face.find_first_not_of(" \"");
        face = first == std::string::npos ? std::string() : face.substr(first, face.find_last_not_of(" \"") - first + 1);
        FontCmdSetFaceName(font, TreeTextToCodePage(face));
        std::string size;
        long number = 0;
        if (GetAttribute("size", size) && !size.empty() && ReadInteger(size, number)) {
            // Clamped before the current level is added, so that a huge number in the page cannot
            // overflow the sum.
            long level = std::clamp(number, -7L, 7L);
            // A sign makes the size relative to the present font: "+1" at 12 points is level 3 + 1
            // = 4, which is 14 points. A plain "5" is level 5, 18 points.
            if (size.find_first_of("+-") != std::string::npos)
                level += LevelOfPoints(FontCmdGetSize(font));
            level = std::clamp(level, 1L, 7L);
            FontCmdSetSize(font, kHtmlFontSizes[level - 1], false);
        }
        ApplyColorAttribute(font);
    }
};

class CHTMLHn final : public CHTMLFontElementBase
{
public:
    using CHTMLFontElementBase::CHTMLFontElementBase;
    void ChangeFont(std::string& font) override
    {
        static constexpr int kSizes[6] = {20, 16, 14, 12, 10, 8};
        // The level is the digit in the table row's name: "H3" gives 3 and 14 points. The row
        // cannot be null here, because CreateHtmlElement picks this class from a row.
        const int level = std::clamp(m_row->name[1] - '0', 1, 6);
        FontCmdSetFaceName(font, "Times New Roman");
        FontCmdSetSize(font, kSizes[level - 1], false);
        FontCmdSetAttribute(font, 'B', true);
        ApplyColorAttribute(font);
    }
};

// Pushes a layout but writes none. The tag's row also asks for a line break, and WritePendingBreak
// writes the new layout behind that break, as a layout belongs to a whole paragraph.
class CHTMLCenter final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool OnStartTag(std::string& out, CHTMLConvertContext& context) override
    {
        CLayoutCmd layout(kDefaultLayoutCommand);
        layout.SetCentered();
        // Owned by this node, so the base class's OnEndTag takes it off again. The return to the
        // outer layout is written with the next pending break.
        context.layoutStack.push_back({&m_node, layout.GetText()});
        return CHTMLElement::OnStartTag(out, context);
    }
};

class CHTMLli final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool OnStartTag(std::string& out, CHTMLConvertContext& context) override
    {
        const bool result = CHTMLElement::OnStartTag(out, context);
        if (m_textOnly)
            return result;
        // The base call has usually just asked for a break. It must be written here, ahead of the
        // dash; left pending, it would come out with the item's text and part the two.
        if (context.pendingBreak) {
            out += '\r';
            context.pendingBreak = context.suppressBreak = false;
        }
        out += " - ";
        return true;
    }
};

// A blank on each side keeps the texts of neighbouring cells apart, as the cells of a row share
// one line.
class CHTMLTdElement final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool OnStartTag(std::string& out, CHTMLConvertContext& context) override
    {
        CHTMLElement::OnStartTag(out, context);
        out += ' ';
        return true;
    }
    bool OnEndTag(std::string& out, CHTMLConvertContext& context) override
    {
        // Written before the base call, so the blank still has the cell's font and any command
        // restoring the outer font follows it.
        out += ' ';
        CHTMLElement::OnEndTag(out, context);
        return true;
    }
};

// Convert is overridden to skip the children, so a script's source does not land in the note. It
// returns true because false would stop the whole conversion.
class CHTMLNonVisualElement final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool OnStartTag(std::string&, CHTMLConvertContext&) override { return false; }
    bool OnEndTag(std::string&, CHTMLConvertContext&) override { return false; }
    bool Convert(std::string&, CHTMLConvertContext&) override { return true; }
};

// The children, such as the fallback text inside an IFRAME, are left out while the conversion goes
// on.
class CHTMLFrameElement final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool Convert(std::string&, CHTMLConvertContext&) override { return true; }
};

// Records the charset in both kinds of walk: ForEach serves FindHtmlCharset, Convert serves a
// normal conversion.
class CHTMLMetaElement final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool ForEach(IHTMLForEach& visitor) override
    {
        RecordCharset();
        return CHTMLElement::ForEach(visitor);
    }
    bool Convert(std::string& out, CHTMLConvertContext& context) override
    {
        RecordCharset();
        return CHTMLElement::Convert(out, context);
    }

private:
    // Takes the name out of the content attribute: "text/html; charset=KOI8-R" gives "koi8-r".
    // Without a source, a "charset" word or an '=' after it, nothing is recorded; of several META
    // tags that have one, the last stays.
    void RecordCharset()
    {
        std::string content;
        if (!m_source || !GetAttribute("content", content))
            return;
        // Lowered once for both the search below and CharsetToCodePage, whose names are in lower
        // case.
        content = LowerAscii(content);
        size_t at = content.find("charset");
        if (at == std::string::npos)
            return;
        // Steps over the seven letters of "charset".
        at += 7;
        while (at < content.size() && IsBlankOrLineBreak(content[at]))
            ++at;
        if (at >= content.size() || content[at] != '=')
            return;
        ++at;
        auto isStop = [](char c) { return IsBlankOrLineBreak(c) || c == '\'' || c == '"'; };
        while (at < content.size() && isStop(content[at]))
            ++at;
        size_t end = at;
        while (end < content.size() && !isStop(content[end]))
            ++end;
        // An empty name is not stored, so it cannot replace a charset found earlier.
        if (end > at)
            m_source->SetCharset(content.substr(at, end - at));
    }
};

// A link command holds its text and address together, so nothing can be written until the end tag.
// Meanwhile Convert gathers the text in context.anchorText. Neither handler calls the base class,
// so a style attribute on the anchor is not applied.
class CHTMLAnchor final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool OnStartTag(std::string&, CHTMLConvertContext& context) override
    {
        // The outermost anchor starts with an empty text. The text of anchors nested in it is
        // dropped by Convert, which collects at depth 1.
        if (context.anchorDepth++ == 0)
            context.anchorText.clear();
        return true;
    }
    bool OnEndTag(std::string& out, CHTMLConvertContext& context) override
    {
        // Tested before the depth is lowered, so an inner anchor's end tag writes no link and the
        // outer one does.
        if (context.anchorDepth == 1)
            WriteLink(out, context);
        context.anchorDepth = std::max(0, context.anchorDepth - 1);
        return true;
    }

private:
    void WriteLink(std::string& out, CHTMLConvertContext& context)
    {
        std::string href;
        GetAttribute("href", href);
        std::string address = TreeTextToCodePage(href);
        // A "#part" reference means the page itself, so the page's own address is put in front to
        // make it work from the note.
        if (!address.empty() && address[0] == '#' && m_source)
            address = m_source->GetSourceAddress() + address;
        std::string link;
        const std::string& text = context.anchorText;
        // Text-only output, and an anchor without an address such as a named target, keep just the
        // text. An anchor with no text, or one that runs a script, writes nothing in the normal
        // conversion.
        if (m_textOnly || (address.empty() && !text.empty())) {
            link = text;
        } else if (text.empty() || StartsWithNoCase(address, "javascript:")) {
            return;
        } else {
            const bool mail = StartsWithNoCase(address, "mailto:");
            // The literal is split because "\x01C" would be read as the single byte 0x1C. Behind
            // the 'C', 'R' marks a mail link and 'H' any other. The mail address goes in without
            // its 7 characters "mailto:".
            link = std::string("\x01" "C") + (mail ? 'R' : 'H') + ':' + text + kFieldSeparator +
                   (mail ? address.substr(7) : address) + '\x02';
        }
        if (link.empty())
            return;
        // Text inside an anchor bypasses WritePendingBreak, so the break asked for before the link
        // is still open and is written now.
        if (context.pendingBreak) {
            out += '\r';
            context.pendingBreak = context.suppressBreak = false;
        }
        out += link;
    }
};

// Attaches the picture to the note and writes a command with the attachment's number. Returning
// false leaves the picture out and lets the conversion go on.
class CHTMLImg final : public CHTMLElement
{
public:
    using CHTMLElement::CHTMLElement;
    bool OnStartTag(std::string& out, CHTMLConvertContext&) override
    {
        IDocAttachmentList* attachments = m_source ? m_source->GetAttachmentList() : nullptr;
        std::string src;
        // The test of attachments also covers a null m_source, which the code below uses freely;
        // the test of src protects LocalImagePath, which reads src[0].
        if (m_textOnly || !attachments || m_source->GetImageCount() >= kMaxImagesPerConversion ||
            !GetAttribute("src", src) || src.empty())
            return false;
        src = Utf8ToCodePage(src);
        int number = 0;
        // A file beside the page is tried first and works offline too. An empty path means there
        // is none, and the reference is fetched instead.
        const std::string local = LocalImagePath(src);
        if (!local.empty()) {
            number = attachments->AddFile(local, true);
        } else {
            if (m_source->IsOffline())
                return false;
            std::string bytes;
            if (!m_source->Fetch(m_source->MakeAbsoluteAddress(src), bytes) || bytes.empty())
                return false;
            number = attachments->AddVirtualFile(NameOfReference(src), bytes, true);
        }
        // Numbers outside 1 to kMaxNoteAttachments are taken as a failed add; no command may refer
        // to them.
        if (number < 1 || number > kMaxNoteAttachments)
            return false;
        attachments->SetShowAsImage(number, true);
        // Counted after the picture is attached, so failed fetches leave the limit of 99
        // untouched.
        m_source->CountImage();
        out += FormatAttachmentCommand(number);
        return true;
    }

private:
    // A file beside the local page the user opened; never an absolute or ".." path.
    std::string LocalImagePath(std::string src) const
    {
        // The folder must end in a separator, as src is appended to it directly. With no folder
        // set, no local file is used.
        const std::string& folder = m_source->GetLocalFolder();
        // Must come before the checks: with one kind of separator, "a\..\b" splits into "a", "..",
        // "b" and is refused like "a/../b".
        std::replace(src.begin(), src.end(), '\\', '/');
        if (folder.empty() || src.find("://") != std::string::npos || src[0] == '/' ||
            (src.size() > 1 && src[1] == ':'))
            return {};
        std::istringstream parts(src);
        for (std::string part; std::getline(parts, part, '/');)
            if (part == "..")
                return {};
        const std::string path = folder + src;
        return IsLocalFile(path) ? path : std::string();
    }

    static std::string NameOfReference(const std::string& src)
    {
        // The query and fragment go first, since they may contain slashes: "pics/a.png?from=x/y"
        // gives "a.png", not "y".
        std::string path = src.substr(0, src.find_first_of("?#"));
        const size_t slash = path.find_last_of("/\\");
        return SafeAttachmentFileName(slash == std::string::npos ? path : path.substr(slash + 1));
    }
};

} // namespace

// ---- Tables ---------------------------------------------------------------------------------

const CHtmlTagRow* FindHtmlTag(const std::string& name)
{
    // A binary search that ignores case, so "td" finds "TD". A new row must go in at its sorted
    // place, or it and its neighbours may not be found. Unknown tags give nullptr.
    const auto* end = std::end(kHtmlTagTable);
    const auto* row = std::lower_bound(std::begin(kHtmlTagTable), end, name.c_str(),
                                       [](const CHtmlTagRow& r, const char* n) { return CompareNoCaseAscii(r.name, n) < 0; });
    return row != end && CompareNoCaseAscii(row->name, name.c_str()) == 0 ? row : nullptr;
}

// Text starting with '#' is read as hexadecimal, up to six digits and ending at the first other
// character: "#FF8000" gives 0xFF8000. Other text is looked up as a colour name without regard to
// case; an unknown name gives 0, the same as black.
uint32_t ParseHtmlColor(const std::string& text)
{
    if (!text.empty() && text[0] == '#') {
        uint32_t rgb = 0;
        for (size_t i = 1; i < text.size() && i <= 6 && std::isxdigit(static_cast<unsigned char>(text[i])); ++i)
            rgb = rgb * 16 + uint32_t(std::stoul(text.substr(i, 1), nullptr, 16));
        return rgb;
    }
    const auto* end = std::end(kHtmlColorTable);
    const auto* row = std::lower_bound(std::begin(kHtmlColorTable), end, text.c_str(),
                                       [](const CHtmlColorRow& r, const char* n) { return CompareNoCaseAscii(r.name, n) < 0; });
    return row != end && CompareNoCaseAscii(row->name, text.c_str()) == 0 ? row->rgb : 0;
}

char HtmlColorLetter(uint32_t rgb)
{
    // Splits the value into its three bytes, 0xFF8000 into 255, 128 and 0, since a font command
    // holds the letter of a standard colour and not the colour itself.
    return StandardColorLetter(NearestStandardColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF));
}

// ---- The walk state -------------------------------------------------------------------------

CHTMLConvertContext::CHTMLConvertContext() : currentLayout(kDefaultLayoutCommand) {}

// With an empty stack this is the default font, kept static so that a reference can be returned. A
// reference to a stack entry is good only until the next push or pop.
const std::string& CHTMLConvertContext::TopFont() const
{
    static const std::string kDefault = kDefaultFontCommand;
    return fontStack.empty() ? kDefault : fontStack.back().font;
}

const std::string& CHTMLConvertContext::TopLayout() const
{
    static const std::string kDefault = kDefaultLayoutCommand;
    return layoutStack.empty() ? kDefault : layoutStack.back().layout;
}

// A second font for the same owner replaces the first, as OnEndTag pops once per node. The pop
// destroys the old entry, so font must not be a reference obtained from TopFont.
void CHTMLConvertContext::PushFont(const CHtmlNode* owner, const std::string& font)
{
    if (!fontStack.empty() && fontStack.back().owner == owner)
        fontStack.pop_back();
    fontStack.push_back({owner, font});
}

// Called just before text is written, so that several block tags in a row, such as "</P><DIV><P>",
// make one break and not three. A changed layout is written behind the break, at the start of the
// new paragraph.
void CHTMLConvertContext::WritePendingBreak(std::string& out, bool textOnly)
{
    if (pendingBreak) {
        out += '\r';
        if (TopLayout() != currentLayout) {
            if (!textOnly)
                out += TopLayout();
            // Updated in text-only mode as well, where the layout is tracked but not written.
            currentLayout = TopLayout();
        }
    }
    // Both flags are cleared even without a break: text now stands on the line, so the next block
    // tag may break again.
    pendingBreak = suppressBreak = false;
}

// ---- Elements -------------------------------------------------------------------------------

CHTMLElement::CHTMLElement(const CHtmlNode& node, const CHtmlTagRow* row, bool textOnly, CHTMLParsedDocument* source)
    : m_node(node), m_row(row), m_textOnly(textOnly), m_source(source)
{
}

// The value is left as it was when the attribute is missing, so callers that ignore the result
// rely on passing an empty string.
bool CHTMLElement::GetAttribute(const char* name, std::string& value) const
{
    const std::string* found = m_node.FindAttribute(LowerAscii(name));
    if (!found)
        return false;
    value = *found;
    return true;
}

// Visits a node before its children, in document order. One false from the visitor ends the whole
// walk. The child's element object lasts for this one call, so a visitor must not keep a reference
// to it.
bool CHTMLElement::ForEach(IHTMLForEach& visitor)
{
    if (!visitor.Visit(*this))
        return false;
    if (m_node.kind == CHtmlNode::Kind::Text)
        return true;
    for (const CHtmlNode& child : m_node.children)
        if (!CreateHtmlElement(child, m_textOnly, m_source)->ForEach(visitor))
            return false;
    return true;
}

// Here out is the tag's own buffer, not the note; Convert appends it when the result is true and
// the body is open. The context is changed in either case.
bool CHTMLElement::OnStartTag(std::string& out, CHTMLConvertContext& context)
{
    std::string font;
    bool styled = false;
    std::string style;
    if (!m_textOnly && GetAttribute("style", style) && ApplyStyle(style, context.TopFont(), font)) {
        context.PushFont(&m_node, font);
        styled = true;
    }
    bool result = false;
    const int breakAtStart = m_row ? m_row->breakAtStart : 0;
    // BR and HR break at once, and a break still pending is merged into this one.
    if (breakAtStart == -1) {
        out += '\r';
        context.pendingBreak = context.suppressBreak = false;
        result = true;
    } else if (breakAtStart == -2) {
        // For a table cell: when no break is pending, the cell continues its row's line, and the
        // first block tag inside it must not start a new one. After a TR a break is pending, so
        // the first cell keeps it.
        context.suppressBreak = !context.pendingBreak;
    } else if (breakAtStart >= 1) {
        // Of n breaks, n - 1 are written now: PRE with 2 writes one and leaves none pending, P
        // with 1 writes none here.
        out.append(size_t(breakAtStart - 1), '\r');
        if (breakAtStart == 1) {
            // The one break that the cell suppressed is swallowed here; suppressBreak is cleared
            // below, so the following block tag breaks as usual.
            if (context.suppressBreak)
                context.pendingBreak = false;
            else
                context.pendingBreak = true;
        } else {
            context.pendingBreak = false;
        }
        context.suppressBreak = false;
        result = true;
    }
    if (styled) {
        // The font goes ahead of the carriage returns already in the buffer.
        out.insert(0, font);
        result = true;
    }
    return result;
}

bool CHTMLElement::OnEndTag(std::string& out, CHTMLConvertContext& context)
{
    bool fontRemoved = false;
    // Children have taken their own entries off by now, so the top belongs to this node exactly
    // when its start tag pushed one.
    if (!context.fontStack.empty() && context.fontStack.back().owner == &m_node) {
        context.fontStack.pop_back();
        fontRemoved = true;
    }
    // Nothing is written for the layout here; WritePendingBreak notices the difference from
    // currentLayout at the next break.
    if (!context.layoutStack.empty() && context.layoutStack.back().owner == &m_node)
        context.layoutStack.pop_back();
    bool result = false;
    if (m_row && m_row->breakAtEnd == 1) {
        // A break still suppressed at this point means no text or block tag came since the cell
        // began, so the closing break is swallowed as well.
        if (context.suppressBreak)
            context.pendingBreak = context.suppressBreak = false;
        else
            context.pendingBreak = true;
        result = true;
    }
    if (fontRemoved && !m_textOnly) {
        // There is no command that undoes a font, so the outer font is written out in full again.
        out += context.TopFont();
        result = true;
    }
    return result;
}

// False from a child passes straight up and ends the conversion.
bool CHTMLElement::ConvertChildren(std::string& out, CHTMLConvertContext& context)
{
    for (const CHtmlNode& child : m_node.children)
        if (!CreateHtmlElement(child, m_textOnly, m_source)->Convert(out, context))
            return false;
    return true;
}

bool CHTMLElement::Convert(std::string& out, CHTMLConvertContext& context)
{
    if (m_node.kind == CHtmlNode::Kind::Text) {
        // Drops text outside the body and text of anchors nested in another anchor.
        if (context.bodyDepth == 0 || context.anchorDepth > 1)
            return true;
        std::string text = TreeTextToCodePage(m_node.text);
        if (context.preformattedDepth == 0) {
            // Runs of white space are one blank outside preformatted text.
            std::string collapsed;
            collapsed.reserve(text.size());
            // Blanks, tabs and line breaks in a run give one blank: "a \n b" becomes "a b". This
            // works within a single text node.
            for (char c : text)
                if (!IsBlankOrLineBreak(c))
                    collapsed += c;
                else if (collapsed.empty() || collapsed.back() != ' ')
                    collapsed += ' ';
            text.swap(collapsed);
        }
        if (context.anchorDepth == 1) {
            // Held back for the link command. A pending break is left alone too, and WriteLink
            // writes it.
            context.anchorText += text;
        } else {
            context.WritePendingBreak(out, m_textOnly);
            out += text;
        }
        return true;
    }
    // Marks where this element's output begins, so that the line feed replacement at the end
    // leaves earlier text alone.
    const size_t start = out.size();
    std::string tag;
    // OnStartTag must run even outside the body, because it is what opens the body; just its
    // output is held back.
    if (OnStartTag(tag, context) && context.bodyDepth > 0)
        out += tag;
    const bool keepsLineFeeds = m_row && m_row->lineFeeds;
    // A counter and not a flag, so that the end of an inner PRE does not end the outer one.
    context.preformattedDepth += keepsLineFeeds ? 1 : 0;
    const bool completed = ConvertChildren(out, context);
    context.preformattedDepth -= keepsLineFeeds ? 1 : 0;
    if (!completed)
        return false;
    tag.clear();
    if (OnEndTag(tag, context) && context.bodyDepth > 0)
        out += tag;
    // Preformatted text kept its line feeds, while a line in the note ends with a carriage return.
    if (keepsLineFeeds)
        std::replace(out.begin() + std::ptrdiff_t(start), out.end(), '\n', '\r');
    return true;
}

// Text nodes, nameless nodes and unknown tags get a null row and the plain base element, so the
// content of an unknown tag is still converted. The other classes are made from a found row and
// may use m_row unchecked.
std::unique_ptr<CHTMLElement> CreateHtmlElement(const CHtmlNode& node, bool textOnly, CHTMLParsedDocument* source)
{
    const CHtmlTagRow* row = node.kind == CHtmlNode::Kind::Element && !node.name.empty() ? FindHtmlTag(node.name) : nullptr;
    switch (row ? row->tagClass : TC_NONE) {
    case TC_ANCHOR: return std::make_unique<CHTMLAnchor>(node, row, textOnly, source);
    case TC_BOLD: return std::make_unique<CHTMLAttributeFont>(node, row, textOnly, source, 'B');
    case TC_ITALIC: return std::make_unique<CHTMLAttributeFont>(node, row, textOnly, source, 'I');
    case TC_UNDERLINE: return std::make_unique<CHTMLAttributeFont>(node, row, textOnly, source, 'U');
    case TC_STRIKEOUT: return std::make_unique<CHTMLAttributeFont>(node, row, textOnly, source, 'X');
    case TC_MONOSPACED: return std::make_unique<CHTMLMonospaced>(node, row, textOnly, source);
    case TC_FONT: return std::make_unique<CHTMLFont>(node, row, textOnly, source);
    case TC_HN: return std::make_unique<CHTMLHn>(node, row, textOnly, source);
    case TC_BODY: return std::make_unique<CHTMLBodyElement>(node, row, textOnly, source);
    case TC_TITLE: return std::make_unique<CHTMLTitleElement>(node, row, textOnly, source);
    case TC_CENTER: return std::make_unique<CHTMLCenter>(node, row, textOnly, source);
    case TC_LI: return std::make_unique<CHTMLli>(node, row, textOnly, source);
    case TC_IMG: return std::make_unique<CHTMLImg>(node, row, textOnly, source);
    case TC_SCRIPT: return std::make_unique<CHTMLNonVisualElement>(node, row, textOnly, source);
    case TC_FRAME: return std::make_unique<CHTMLFrameElement>(node, row, textOnly, source);
    case TC_TD: return std::make_unique<CHTMLTdElement>(node, row, textOnly, source);
    case TC_META: return std::make_unique<CHTMLMetaElement>(node, row, textOnly, source);
    default: return std::make_unique<CHTMLElement>(node, row, textOnly, source);
    }
}

// ---- The source ------------------------------------------------------------------------------

CHTMLParsedDocument::CHTMLParsedDocument(bool textOnly, bool offline)
    : m_textOnly(textOnly), m_offline(offline), m_charsetCodePage(CharsetToCodePage("utf-8"))
{
}

CHTMLParsedDocument::~CHTMLParsedDocument() = default;

// Returns true whatever the parser says. Its result is kept in m_parsed, and Convert gives an
// empty text when that is false.
bool CHTMLParsedDocument::ParseText(const std::string& utf8)
{
    m_parsed = ParseHtmlUtf8(utf8, m_root);
    return true;
}

// Sets the page's address and m_siteBase, its part up to the first separator after the scheme. An
// address without such a separator is its own base.
void CHTMLParsedDocument::SetSourceAddress(const std::string& address)
{
    m_sourceAddress = m_siteBase = address;
    if (address.empty())
        return;
    const size_t scheme = address.find("://");
    const size_t from = scheme == std::string::npos ? 0 : scheme + 4;
    if (from >= address.size())
        return;
    const size_t slash = address.find('/', from);
    const size_t backslash = address.find('\\', from);
    // Cut before the later of the two separators found, as the site's part ends there.
    size_t cut = std::string::npos;
    if (slash != std::string::npos && backslash != std::string::npos)
        cut = std::max(slash, backslash);
    else
        cut = slash != std::string::npos ? slash : backslash;
    if (cut != std::string::npos)
        m_siteBase = address.substr(0, cut);
}

// Without a note there is no attachment list, and CHTMLImg then leaves all pictures out.
void CHTMLParsedDocument::SetDocument(CDocData* note)
{
    m_attachments = note ? note->EnsureAttachments() : nullptr;
}

// Called by META elements during a walk. The name is kept even if it is unknown, and the code page
// is then -1.
void CHTMLParsedDocument::SetCharset(const std::string& name)
{
    m_charsetName = name;
    m_charsetCodePage = CharsetToCodePage(name);
}

// Each call starts with a fresh context, so no font, layout or depth carries over from an earlier
// one. An unparsed source gives an empty text and still counts as success.
bool CHTMLParsedDocument::Convert(std::string& out)
{
    out.clear();
    if (!m_parsed)
        return true;
    CHTMLConvertContext context;
    return CreateHtmlElement(m_root, m_textOnly, this)->Convert(out, context);
}

// ---- Charsets -------------------------------------------------------------------------------

namespace {

// Does nothing but keep the walk going: the META elements record the charset themselves in their
// ForEach.
class CCodePageParser final : public IHTMLForEach
{
public:
    bool Visit(CHTMLElement&) override { return true; }
};

} // namespace

// The charset is not known yet, so the page is read in the system code page; that is enough to
// find tags and charset names, which are plain ASCII.
std::string FindHtmlCharset(const std::string& html)
{
    if (html.empty())
        return {};
    CHTMLParsedDocument source;
    source.ParseText(CodePageToUtf8(html));
    if (!source.GetRoot())
        return {};
    CCodePageParser parser;
    CreateHtmlElement(*source.GetRoot(), false, &source)->ForEach(parser);
    return source.GetCharsetName();
}
