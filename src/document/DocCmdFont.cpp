// Font commands: the text functions, CFontCmd and the conversions to and from a logical font.
#include "document/DocCmd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/CommandIds.h"
#include "foundation/FontUtil.h"
#include "foundation/LogFont.h"
#include "platform/AsciiText.h"

namespace {

// Character sets of the codes 0xC0..0xD2, in code order.
constexpr int kCharsetOfCode[kCharsetCodeCount] = {
    0, 186, 136, 1, 238, 134, 161, 129, 77, 255, 204, 128, 2, 162, 163, 130, 178, 177, 222};

constexpr unsigned char kFirstCharsetCode = 0xC0;
constexpr unsigned char kLastCharsetCode = 0xD2;
constexpr int kDefaultCharset = 1;
constexpr size_t kMaxFaceLength = 31;

// Letters of the on/off attributes by attribute index (2..7).
constexpr char kOnOffLetter[FA_COUNT] = {0, 0, 'B', 'I', 'U', 'X', 'S', 's', 0, 0, 0};

int g_markupInserted = 9;
int g_markupDeleted = 8;


bool IsCharsetCode(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= kFirstCharsetCode && u <= kLastCharsetCode;
}

bool IsBackgroundLetter(char c) { return c >= 'a' && c <= 'p'; }

bool IsAttributeChar(char c)
{
    return c == 'B' || c == 'I' || c == 'S' || c == 'U' || c == 'X' || c == 's' ||
           IsBackgroundLetter(c) || IsCharsetCode(c);
}

bool IsColorChar(char c) { return (c >= 'A' && c <= 'P') || c == '-' || c == 'Y' || c == 'Z'; }

// Position of the ':' that ends the attribute part; only for valid texts.
size_t ColonOf(const std::string& text) { return text.find(':', 5); }

// Text functions work on valid commands only; anything else is asserted and left alone.
bool CheckFontText(const std::string& text)
{
    const bool valid = IsValidFontCommand(text);
    ASSERT(valid);
    return valid;
}

std::string_view AttributePart(const std::string& text)
{
    return std::string_view(text).substr(5, ColonOf(text) - 5);
}

std::string_view FacePart(const std::string& text)
{
    const size_t colon = ColonOf(text);
    return std::string_view(text).substr(colon + 1, text.size() - 1 - (colon + 1));
}

bool IsDefaultFace(std::string_view face) { return face.empty() || face[0] == '-'; }

// Writes the attribute part; an empty one beside an empty face would leave 7 bytes, one short
// of a valid command, so the face becomes "-", which means the same default.
void ReplaceAttributes(std::string& text, const std::string& attributes)
{
    const size_t colon = ColonOf(text);
    text.replace(5, colon - 5, attributes);
    if (text.size() == 7)
        text.insert(6, 1, '-');
}

void RemoveFromAttributes(std::string& text, bool (*match)(char))
{
    const size_t colon = ColonOf(text);
    std::string kept;
    for (size_t i = 5; i < colon; ++i)
        if (!match(text[i]))
            kept += text[i];
    ReplaceAttributes(text, kept);
}

void AppendAttribute(std::string& text, char c) { text.insert(ColonOf(text), 1, c); }

std::string TwoDigits(int value)
{
    value = std::abs(value) % 100;
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

} // namespace

namespace {

LOGFONT DefaultLogFont()
{
    LOGFONT font{};
    font.lfHeight = -13; // 10 points at 96 pixels per inch
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

} // namespace

LOGFONT theDefaultFont = DefaultLogFont();
COLORREF theDefaultTextColor = RGB(0, 0, 0);
COLORREF theDefaultBackground = RGB(255, 255, 255);

void SetMarkupColorIndexes(int inserted, int deleted)
{
    g_markupInserted = std::clamp(inserted, 0, kDefaultColorIndex);
    g_markupDeleted = std::clamp(deleted, 0, kDefaultColorIndex);
}

int GetMarkupInsertedIndex() { return g_markupInserted; }
int GetMarkupDeletedIndex() { return g_markupDeleted; }

int CharsetFromCode(unsigned char code)
{
    if (code < kFirstCharsetCode || code > kLastCharsetCode)
        return kDefaultCharset;
    return kCharsetOfCode[code - kFirstCharsetCode];
}

unsigned char CharsetCodeFromCharset(int charset)
{
    for (int row = 0; row < kCharsetCodeCount; ++row)
        if (kCharsetOfCode[row] == charset)
            return static_cast<unsigned char>(kFirstCharsetCode + row);
    return 0;
}

int CharsetOfRow(int row)
{
    return row >= 0 && row < kCharsetCodeCount ? kCharsetOfCode[row] : -1;
}

// ---- text functions ---------------------------------------------------------------------

bool IsValidFontCommand(std::string_view text)
{
    if (text.size() < 8 || text[0] != kCmdStart || text.back() != kCmdEnd || text[1] != 'F')
        return false;
    const bool sizeOk = (text[2] == '-' && text[3] == '-') || (IsAsciiDigit(text[2]) && IsAsciiDigit(text[3]));
    if (!sizeOk || !IsColorChar(text[4]))
        return false;
    size_t i = 5;
    for (; i + 1 < text.size() && text[i] != ':'; ++i)
        if (!IsAttributeChar(text[i]))
            return false;
    if (i + 1 >= text.size())
        return false; // no ':' before the closing 0x02
    for (++i; i + 1 < text.size(); ++i)
        if (!IsFontFaceChar(text[i]))
            return false;
    return true;
}

bool IsFontFaceChar(char c) { return static_cast<unsigned char>(c) >= 0x20; }

bool FontCmdHasAttribute(const std::string& text, char letter)
{
    return FontCmdFindAttribute(text, letter) != 0;
}

int FontCmdGetSize(const std::string& text)
{
    if (!CheckFontText(text) || text[2] == '-')
        return HeightToPoints(theDefaultFont.lfHeight);
    return (text[2] - '0') * 10 + (text[3] - '0');
}

void FontCmdSetSize(std::string& text, int points, bool toDefault)
{
    if (!CheckFontText(text))
        return;
    text.replace(2, 2, toDefault ? std::string("--") : TwoDigits(points));
}

char FontCmdGetColorLetter(const std::string& text)
{
    return CheckFontText(text) ? text[4] : '-';
}

void FontCmdSetColorLetter(std::string& text, char letter, bool toDefault)
{
    if (!CheckFontText(text))
        return;
    if (toDefault)
        letter = '-';
    else if (letter != 'Y' && letter != 'Z')
        letter = std::clamp(letter, 'A', 'P');
    text[4] = letter;
}

int FontColorIndexFromLetter(char letter)
{
    if (letter == 'Y')
        return g_markupInserted;
    if (letter == 'Z')
        return g_markupDeleted;
    if (letter == '-')
        return kDefaultColorIndex;
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'P')
        return 0;
    return letter - 'A';
}

COLORREF FontColorFromLetter(char letter)
{
    const int index = FontColorIndexFromLetter(letter);
    return index >= kPaletteSize ? theDefaultTextColor : GetPaletteColor(index);
}

COLORREF FontCmdGetColor(const std::string& text)
{
    return FontColorFromLetter(FontCmdGetColorLetter(text));
}

char ColorLetterFromColor(COLORREF color)
{
    for (int i = 0; i < kPaletteSize; ++i)
        if (GetPaletteColor(i) == color)
            return static_cast<char>('A' + i);
    return '-';
}

char FontCmdFindAttribute(const std::string& text, char letter)
{
    if (!CheckFontText(text))
        return 0;
    return AttributePart(text).find(letter) != std::string_view::npos ? letter : 0;
}

void FontCmdToggleAttribute(std::string& text, char letter)
{
    if (!CheckFontText(text))
        return;
    if (AttributePart(text).find(letter) == std::string_view::npos) {
        AppendAttribute(text, letter);
        return;
    }
    const size_t colon = ColonOf(text);
    std::string kept;
    for (size_t i = 5; i < colon; ++i)
        if (text[i] != letter)
            kept += text[i];
    ReplaceAttributes(text, kept);
}

void FontCmdSetAttribute(std::string& text, char letter, bool on)
{
    if (!CheckFontText(text))
        return;
    if (FontCmdFindAttribute(text, letter))
        FontCmdToggleAttribute(text, letter);
    if (on)
        AppendAttribute(text, letter);
}

char FontCmdGetBackgroundLetter(const std::string& text)
{
    if (!CheckFontText(text))
        return 0;
    for (char c : AttributePart(text))
        if (IsBackgroundLetter(c))
            return c;
    return 0;
}

COLORREF BackColorFromLetter(char letter)
{
    if (!IsBackgroundLetter(letter))
        return theDefaultBackground;
    return GetPaletteColor(letter - 'a');
}

void FontCmdSetBackground(std::string& text, char letter, bool removeOnly)
{
    if (!CheckFontText(text))
        return;
    RemoveFromAttributes(text, IsBackgroundLetter);
    if (!removeOnly && IsBackgroundLetter(letter))
        AppendAttribute(text, letter);
}

unsigned char FontCmdGetCharsetCode(const std::string& text)
{
    if (!CheckFontText(text))
        return 0;
    for (char c : AttributePart(text))
        if (IsCharsetCode(c))
            return static_cast<unsigned char>(c);
    return 0;
}

int FontCmdGetCharset(const std::string& text)
{
    const unsigned char code = FontCmdGetCharsetCode(text);
    return code ? CharsetFromCode(code) : kDefaultCharset;
}

void FontCmdSetCharset(std::string& text, int charset)
{
    if (!CheckFontText(text))
        return;
    RemoveFromAttributes(text, IsCharsetCode);
    if (charset == kDefaultCharset)
        return;
    if (unsigned char code = CharsetCodeFromCharset(charset))
        AppendAttribute(text, static_cast<char>(code));
}

std::string FontCmdGetFaceName(const std::string& text)
{
    if (!CheckFontText(text))
        return theDefaultFont.lfFaceName;
    std::string_view face = FacePart(text);
    if (IsDefaultFace(face))
        return theDefaultFont.lfFaceName;
    return std::string(face);
}

void FontCmdSetFaceName(std::string& text, const std::string& face)
{
    if (!CheckFontText(text))
        return;
    std::string clean;
    for (char c : face)
        if (IsFontFaceChar(c) && clean.size() < kMaxFaceLength)
            clean += c;
    if (clean.empty())
        clean = "-";
    const size_t colon = ColonOf(text);
    text.replace(colon + 1, std::string::npos, clean + kCmdEnd);
}

// ---- CFontCmd ---------------------------------------------------------------------------

CFontCmd::CFontCmd() { StoreText(kDefaultFontCommand); }

CFontCmd::CFontCmd(const std::string& text) { SetText(text); }

CFontCmd::CFontCmd(const CFontCmd& other) : CDocCmd(other)
{
    std::copy(std::begin(other.m_states), std::end(other.m_states), m_states);
}

CFontCmd& CFontCmd::operator=(const CFontCmd& other)
{
    ASSERT(other.IsValid());
    CDocCmd::operator=(other);
    std::copy(std::begin(other.m_states), std::end(other.m_states), m_states);
    return *this;
}

bool CFontCmd::IsValid() const { return CDocCmd::IsValid() && IsValidFontCommand(m_text); }

void CFontCmd::SetText(const std::string& text)
{
    StoreText(text);
    UpdateStates(kAllFontAttributes);
}

int32_t CFontCmd::GetState(int index) const
{
    ASSERT(index >= 0 && index < FA_COUNT);
    return index >= 0 && index < FA_COUNT ? m_states[index] : 0;
}

int32_t& CFontCmd::StateAt(int index)
{
    ASSERT(index >= 0 && index < FA_COUNT);
    static int32_t ignored;
    if (index < 0 || index >= FA_COUNT) {
        ignored = 0;
        return ignored;
    }
    return m_states[index];
}

void CFontCmd::UpdateStates(uint32_t mask)
{
    const bool valid = IsValidFontCommand(m_text);
    for (int i = 0; i < FA_COUNT; ++i) {
        if (!(mask & kFontAttributeMask[i]))
            continue;
        if (!valid) {
            m_states[i] = FS_NOT_COMPUTED;
            continue;
        }
        int32_t state = FS_SET;
        switch (i) {
        case FA_SIZE: state = (m_text[2] == '-' && m_text[3] == '-') ? FS_DEFAULT : FS_SET; break;
        case FA_COLOR: state = m_text[4] == '-' ? FS_DEFAULT : FS_SET; break;
        case FA_BACKGROUND: state = FontCmdGetBackgroundLetter(m_text) ? FS_SET : FS_DEFAULT; break;
        case FA_FACE: state = IsDefaultFace(FacePart(m_text)) ? FS_DEFAULT : FS_SET; break;
        case FA_CHARSET: {
            const unsigned char code = FontCmdGetCharsetCode(m_text);
            state = (code && CharsetFromCode(code) != kDefaultCharset) ? FS_SET : FS_DEFAULT;
            break;
        }
        default: break; // the six on/off attributes
        }
        m_states[i] = state;
    }
}

void CFontCmd::ResetAttributes(uint32_t mask)
{
    m_state = 1;
    if ((mask & kAllFontAttributes) == kAllFontAttributes) {
        // A command reset already (the typing font at each new note) keeps its text.
        static const CFontCmd reset = [] {
            CFontCmd cmd;
            cmd.StoreText(kDefaultFontCommand);
            return cmd;
        }();
        if (m_text == reset.m_text) {
            m_kind = reset.m_kind;
            m_state = reset.m_state;
        } else {
            StoreText(reset.m_text);
        }
        for (int i = 0; i < FA_COUNT; ++i)
            m_states[i] = kOnOffLetter[i] ? FS_SET : FS_DEFAULT;
        return;
    }
    if (!IsValidFontCommand(m_text))
        StoreText(kDefaultFontCommand);
    for (int i = 0; i < FA_COUNT; ++i) {
        if (!(mask & kFontAttributeMask[i]))
            continue;
        switch (i) {
        case FA_SIZE: FontCmdSetSize(m_text, 0, true); break;
        case FA_COLOR: FontCmdSetColorLetter(m_text, '-', true); break;
        case FA_BACKGROUND: FontCmdSetBackground(m_text, 0, true); break;
        case FA_CHARSET: FontCmdSetCharset(m_text, kDefaultCharset); break;
        case FA_FACE: FontCmdSetFaceName(m_text, "-"); break;
        default: FontCmdSetAttribute(m_text, kOnOffLetter[i], false); break;
        }
    }
    m_state = 1;
    UpdateStates(mask);
}

void CFontCmd::SetAttribute(int index, long value)
{
    ASSERT(index >= 0 && index < FA_COUNT && index != FA_FACE);
    if (index < 0 || index >= FA_COUNT || index == FA_FACE || !CheckFontText(m_text))
        return;
    switch (index) {
    case FA_SIZE:
        if (value == -1 || PointsToHeight(static_cast<int>(std::clamp(value, -1000L, 1000L))) ==
                               theDefaultFont.lfHeight)
            FontCmdSetSize(m_text, 0, true);
        else // two digits hold 3..99 points
            FontCmdSetSize(m_text, static_cast<int>(std::clamp(value, 3L, 99L)), false);
        break;
    case FA_COLOR:
        if (value < 0 || value >= kPaletteSize)
            FontCmdSetColorLetter(m_text, '-', true);
        else if (GetPaletteColor(static_cast<int>(value)) == theDefaultTextColor)
            FontCmdSetColorLetter(m_text, '-', true);
        else
            FontCmdSetColorLetter(m_text, static_cast<char>('A' + value), false);
        break;
    case FA_CHARSET: FontCmdSetCharset(m_text, static_cast<int>(value)); break;
    case FA_BACKGROUND: break; // only through the change word
    default: FontCmdSetAttribute(m_text, kOnOffLetter[index], value != 0); break;
    }
    UpdateStates(kFontAttributeMask[index]);
}

void CFontCmd::SetAttribute(int index, const std::string& value)
{
    if (index != FA_FACE && index != FA_SIZE) {
        SetAttribute(index, std::strtol(value.c_str(), nullptr, 10));
        return;
    }
    if (!CheckFontText(m_text))
        return;
    if (index == FA_SIZE) {
        const char* p = value.c_str();
        while (*p == ' ')
            ++p;
        char* end = nullptr;
        const long points = std::strtol(p, &end, 10);
        ASSERT(end != p);
        if (end != p)
            SetAttribute(FA_SIZE, points);
        return;
    }
    if (strcasecmp(value.c_str(), theDefaultFont.lfFaceName) == 0)
        FontCmdSetFaceName(m_text, "-");
    else
        FontCmdSetFaceName(m_text, value);
    UpdateStates(kFontAttributeMask[FA_FACE]);
}

void CFontCmd::SetAttributeMixed(int index)
{
    ASSERT(index >= 0 && index < FA_COUNT);
    if (index >= 0 && index < FA_COUNT)
        m_states[index] = FS_MIXED;
}

bool CFontCmd::AttributeEquals(int index, const CFontCmd& other) const
{
    if (index < 0 || index >= FA_COUNT || m_states[index] != other.m_states[index])
        return false;
    const std::string& a = m_text;
    const std::string& b = other.m_text;
    if (!IsValidFontCommand(a) || !IsValidFontCommand(b))
        return false;
    switch (index) {
    case FA_SIZE: return FontCmdGetSize(a) == FontCmdGetSize(b);
    case FA_COLOR: return a[4] == b[4];
    case FA_CHARSET: return FontCmdGetCharset(a) == FontCmdGetCharset(b);
    case FA_BACKGROUND: return FontCmdGetBackgroundLetter(a) == FontCmdGetBackgroundLetter(b);
    case FA_FACE: return FontCmdGetFaceName(a) == FontCmdGetFaceName(b);
    default:
        return FontCmdHasAttribute(a, kOnOffLetter[index]) ==
               FontCmdHasAttribute(b, kOnOffLetter[index]);
    }
}

void CFontCmd::CombineWith(const CFontCmd& other)
{
    ASSERT(IsCombined() && IsValid() && other.IsValid());
    if (!IsValid() || !other.IsValid())
        return;
    for (int i = 0; i < FA_COUNT; ++i)
        if (!AttributeEquals(i, other))
            m_states[i] = FS_MIXED;
}

void CFontCmd::CopyAttribute(int index, const CFontCmd& other)
{
    const std::string& src = other.m_text;
    switch (index) {
    case FA_SIZE:
        if (src[2] == '-')
            FontCmdSetSize(m_text, 0, true);
        else
            m_text.replace(2, 2, src.substr(2, 2));
        break;
    case FA_COLOR: m_text[4] = src[4]; break;
    case FA_CHARSET: FontCmdSetCharset(m_text, FontCmdGetCharset(src)); break;
    case FA_BACKGROUND: FontCmdSetBackground(m_text, FontCmdGetBackgroundLetter(src), false); break;
    case FA_FACE: {
        std::string_view face = FacePart(src);
        FontCmdSetFaceName(m_text, IsDefaultFace(face) ? std::string("-") : std::string(face));
        break;
    }
    default:
        FontCmdSetAttribute(m_text, kOnOffLetter[index], FontCmdHasAttribute(src, kOnOffLetter[index]));
        break;
    }
}

void CFontCmd::TakeDeterminedFrom(const CFontCmd& other)
{
    ASSERT(IsValid() && other.IsValid());
    if (!IsValidFontCommand(m_text) || !IsValidFontCommand(other.m_text))
        return;
    for (int i = 0; i < FA_COUNT; ++i) {
        if (other.m_states[i] == FS_MIXED)
            continue;
        CopyAttribute(i, other);
        UpdateStates(kFontAttributeMask[i]);
    }
}

bool CFontCmd::ToggleOn(int index, const CFontCmd& rangeFont) const
{
    return rangeFont.GetState(index) == FS_MIXED || !FontCmdHasAttribute(m_text, kOnOffLetter[index]);
}

void CFontCmd::ApplyChange(uint32_t change, const CFontCmd& rangeFont, int sizeStep,
                           const std::string& face)
{
    if (change & FC_RESET) {
        ResetAttributes(change & 0x5FF);
        return;
    }
    if (!CheckFontText(m_text))
        return;
    const int paletteIndex = static_cast<int>(change >> 28);
    if (change & FC_MARK_INSERTED) {
        FontCmdSetColorLetter(m_text, 'Y', false);
        FontCmdSetAttribute(m_text, 'X', false);
        UpdateStates(FC_COLOR | FC_STRIKEOUT);
    } else if (change & FC_TOGGLE_DELETED) {
        const bool deleted = FontCmdHasAttribute(m_text, 'X');
        FontCmdSetColorLetter(m_text, deleted ? '-' : 'Z', deleted);
        FontCmdSetAttribute(m_text, 'X', !deleted);
        UpdateStates(FC_COLOR | FC_STRIKEOUT);
    } else if (change & FC_COLOR) {
        const char letter = static_cast<char>('A' + paletteIndex);
        const bool same = rangeFont.GetState(FA_COLOR) != FS_MIXED && m_text[4] == letter;
        FontCmdSetColorLetter(m_text, letter, same);
        UpdateStates(FC_COLOR);
    } else if (change & FC_BACKGROUND) {
        const char letter = static_cast<char>('a' + paletteIndex);
        const bool same = rangeFont.GetState(FA_BACKGROUND) != FS_MIXED &&
                          FontCmdGetBackgroundLetter(m_text) == letter;
        FontCmdSetBackground(m_text, letter, same);
        UpdateStates(FC_BACKGROUND);
    }
    for (int index : {FA_BOLD, FA_ITALIC, FA_UNDERLINE, FA_STRIKEOUT}) {
        if (change & kFontAttributeMask[index]) {
            FontCmdSetAttribute(m_text, kOnOffLetter[index], ToggleOn(index, rangeFont));
            UpdateStates(kFontAttributeMask[index]);
        }
    }
    if (change & FC_SUPERSCRIPT) {
        FontCmdSetAttribute(m_text, 's', false);
        FontCmdSetAttribute(m_text, 'S', ToggleOn(FA_SUPERSCRIPT, rangeFont));
        UpdateStates(FC_SUPERSCRIPT | FC_SUBSCRIPT);
    }
    if (change & FC_SUBSCRIPT) {
        FontCmdSetAttribute(m_text, 'S', false);
        FontCmdSetAttribute(m_text, 's', ToggleOn(FA_SUBSCRIPT, rangeFont));
        UpdateStates(FC_SUPERSCRIPT | FC_SUBSCRIPT);
    }
    if ((change & FC_SIZE) && sizeStep != 0) {
        if (std::abs(sizeStep) > 2) {
            FontCmdSetSize(m_text, std::clamp(sizeStep, 3, 99), false);
        } else {
            const int size = FontCmdGetSize(m_text) + sizeStep;
            if (size >= 3 && size <= 99)
                FontCmdSetSize(m_text, size, false);
        }
        UpdateStates(FC_SIZE);
    }
    if (change & FC_FACE) {
        FontCmdSetFaceName(m_text, face);
        UpdateStates(FC_FACE);
    }
    if (change & FC_CHARSET) {
        const int charset = CharsetOfRow(static_cast<int>((change >> 17) & 0x1F));
        if (charset < 0)
            RemoveFromAttributes(m_text, IsCharsetCode);
        else
            FontCmdSetCharset(m_text, charset);
        UpdateStates(kFontAttributeMask[FA_CHARSET]);
    }
}

bool CFontCmd::IsCommandChecked(int command) const
{
    if (!IsValidFontCommand(m_text))
        return false;
    struct LetterCommand { int command; int index; };
    static constexpr LetterCommand kLetterCommands[] = {
        {702, FA_BOLD}, {698, FA_ITALIC}, {701, FA_UNDERLINE}, {699, FA_STRIKEOUT},
        {1443, FA_SUPERSCRIPT}, {1444, FA_SUBSCRIPT},
    };
    for (const auto& entry : kLetterCommands)
        if (entry.command == command)
            return m_states[entry.index] != FS_MIXED &&
                   FontCmdHasAttribute(m_text, kOnOffLetter[entry.index]);
    if (command >= ID_COLOR_FIRST && command < ID_COLOR_LAST)
        return m_states[FA_COLOR] != FS_MIXED && FontCmdGetColor(m_text) == GetPaletteColor(command - ID_COLOR_FIRST);
    if (command == ID_COLOR_LAST)
        return m_states[FA_COLOR] == FS_DEFAULT;
    if (command == ID_MIXED_COLOR)
        return m_states[FA_COLOR] == FS_MIXED;
    if (command >= ID_TEXT_BACKGROUND_FIRST && command < ID_TEXT_BACKGROUND_LAST)
        return m_states[FA_BACKGROUND] != FS_MIXED &&
               BackColorFromLetter(FontCmdGetBackgroundLetter(m_text)) == GetPaletteColor(command - ID_TEXT_BACKGROUND_FIRST);
    if (command == ID_TEXT_BACKGROUND_LAST)
        return m_states[FA_BACKGROUND] == FS_DEFAULT;
    if (command == ID_MIXED_TEXT_BACKGROUND)
        return m_states[FA_BACKGROUND] == FS_MIXED;
    return false;
}

int CFontCmd::GetColorIndex() const
{
    switch (m_states[FA_COLOR]) {
    case FS_SET: return FontColorIndexFromLetter(FontCmdGetColorLetter(m_text));
    case FS_MIXED: return 17;
    default: return kDefaultColorIndex;
    }
}

// ---- logical fonts ----------------------------------------------------------------------

void FontCmdToLogFont(const std::string& text, LOGFONT& font)
{
    font = LOGFONT{};
    if (!CheckFontText(text))
        return;
    font.lfHeight = PointsToHeight(FontCmdGetSize(text));
    font.lfWeight = FontCmdHasAttribute(text, 'B') ? 700 : 400;
    font.lfItalic = FontCmdHasAttribute(text, 'I') ? 1 : 0;
    font.lfUnderline = FontCmdHasAttribute(text, 'U') ? 1 : 0;
    font.lfStrikeOut = FontCmdHasAttribute(text, 'X') ? 1 : 0;
    const std::string face = FontCmdGetFaceName(text);
    const size_t length = std::min(face.size(), sizeof font.lfFaceName - 1);
    std::memcpy(font.lfFaceName, face.data(), length);
    font.lfFaceName[length] = '\0';
    font.lfOutPrecision = 0; // the default precisions and quality
    font.lfClipPrecision = 0;
    font.lfQuality = 0;
    PrepareLogFont(font, false);
    font.lfCharSet = static_cast<BYTE>(FontCmdGetCharset(text));
}

void FontCmdFromLogFont(std::string& text, const LOGFONT& font)
{
    text = kDefaultFontCommand;
    FontCmdSetSize(text, std::clamp(HeightToPoints(font.lfHeight), 3, 99), false);
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    FontCmdSetFaceName(text, face);
    if (IsBoldWeight(font.lfWeight))
        FontCmdSetAttribute(text, 'B', true);
    if (font.lfItalic)
        FontCmdSetAttribute(text, 'I', true);
    if (font.lfUnderline)
        FontCmdSetAttribute(text, 'U', true);
    if (font.lfStrikeOut)
        FontCmdSetAttribute(text, 'X', true);
}
