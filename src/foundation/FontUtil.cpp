/*
 * Converts between points and logical heights at one shared screen resolution, builds and compares
 * font records, and writes and reads a font as a short string. Positive point sizes become
 * negative heights, so the conversions negate what MulDiv returns. The two compact-form functions
 * mirror each other: size, colour letter, styles and character-set code, then a colon and the
 * face. Installed fonts and character-set codes come from slots of FoundationHost(), while the
 * glyph functions at the end work from fixed tables alone.
 */
#include "foundation/FontUtil.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <strings.h>

#include "foundation/FoundationHost.h"
#include "foundation/LogFont.h"

namespace {

std::atomic<int> g_pixelsPerInch{96};
std::vector<CInstalledFont> InstalledFonts(const char* face)
{
    // A null face gives an empty list here, because ListFamily takes a std::string, which cannot
    // be built from null.
    return face ? FoundationHost().fonts.Get().ListFamily(face) : std::vector<CInstalledFont>();
}

} // namespace

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits, since two large int factors can exceed 32 bits before the
    // division.
    long long product = static_cast<long long>(number) * numerator;
    long long divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Half the divisor is added to the magnitude, so both signs round alike: 10 * 96 / 72 is
    // computed as 996 / 72 = 13, and -7 / 2 gives -4.
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

int PointsToHeight(int points) { return -MulDiv(points, GetScreenPixelsPerInch(), 72); }
int HeightToPoints(int height) { return -MulDiv(height, 72, GetScreenPixelsPerInch()); }

void MakeLogFont(LOGFONT& font, const char* face, int points, int pixelsPerInch)
{
    font = LOGFONT{};
    font.lfHeight = -MulDiv(points, pixelsPerInch, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    // The record was zeroed above, so copying at most LF_FACESIZE - 1 bytes leaves a terminating
    // NUL.
    if (face)
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
}

void SetLogFontDefaults(LOGFONT& font)
{
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
}

void PrepareLogFont(LOGFONT& font, bool complete)
{
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    if (!complete)
        return;
    // The extra zero byte ends the name even if lfFaceName fills its whole array.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    const std::vector<CInstalledFont> fonts = InstalledFonts(face);
    if (!fonts.empty())
        font.lfPitchAndFamily = fonts.front().pitchAndFamily;
}

bool SameLogFont(const LOGFONT& a, const LOGFONT& b)
{
    // The fields before the name are compared as raw bytes; the names only up to their NUL, so
    // leftover bytes behind it do not matter.
    return std::memcmp(&a, &b, offsetof(LOGFONT, lfFaceName)) == 0 &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

bool IsBuiltInFont(const LOGFONT& font, const char* face, int points)
{
    if (font.lfFaceName[0] == 0)
        return true;
    // A default made at 96 still matches after the resolution changes: 10 points give -13 at 96
    // but -17 at 120.
    for (int ppi : {GetScreenPixelsPerInch(), 96}) {
        LOGFONT builtIn;
        MakeLogFont(builtIn, face, points, ppi);
        if (SameLogFont(font, builtIn))
            return true;
    }
    return false;
}

bool IsTrueTypeFamily(const char* face)
{
    // Stays false when no font of the family is listed.
    bool trueType = false;
    for (const CInstalledFont& font : InstalledFonts(face)) {
        trueType = font.trueType;
        if (!trueType)
            break;
    }
    return trueType;
}

void SetScreenPixelsPerInch(int ppi)
{
    // Zero and negative values are ignored, as the resolution is the divisor in HeightToPoints.
    if (ppi > 0) g_pixelsPerInch.store(ppi);
}

int GetScreenPixelsPerInch() { return g_pixelsPerInch.load(); }

void FontToCompactForm(const LOGFONT& font, KvColor color, std::string& out)
{
    char size[16];
    if (font.lfHeight < 0)
        std::snprintf(size, sizeof size, "%02d", MulDiv(-font.lfHeight, 72, GetScreenPixelsPerInch()));
    else
        std::strcpy(size, "00");
    out = size;
    out += StandardColorLetter(NearestStandardColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    if (font.lfWeight == FW_BOLD) out += 'B';
    if (font.lfItalic) out += 'I';
    if (font.lfUnderline) out += 'U';
    if (font.lfStrikeOut) out += 'X';
    if (font.lfCharSet != DEFAULT_CHARSET) {
        // Codes outside 0xC0 to 0xD2 are left out; the reader accepts the same range, which cannot
        // collide with the style letters.
        int code = FoundationHost().documentText.Get().CodeOfCharset(font.lfCharSet);
        if (code >= 0xC0 && code <= 0xD2) out += static_cast<char>(code);
    }
    out += ':';
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    out += face;
}

// Changes only what the text names, so the caller's font and colour serve as defaults. Style
// letters switch a style on; their absence does not switch it off.
void CompactFormToFont(const std::string& input, LOGFONT& font, KvColor& color)
{
    std::string text = input;
    // A leading \x01 marks a wrapped form: two bytes go from the front and one from the end, so 13
    // bytes leave the 10 of "10JB:Arial".
    if (!text.empty() && text[0] == '\x01') text = text.size() > 3 ? text.substr(2, text.size() - 3) : std::string();
    if (text.size() < 3) return;
    // The size runs over all leading digits, so sizes of 100 points and more come back whole.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    std::size_t sizeLength = digits >= 2 ? digits : 2;
    // "--" in place of the size keeps the current height.
    if (text[0] != '-' || text[1] != '-') {
        int points = std::atoi(text.substr(0, sizeLength).c_str());
        font.lfHeight = -MulDiv(points, GetScreenPixelsPerInch(), 72);
    }
    if (sizeLength >= text.size()) return;
    const char colorLetter = text[sizeLength];
    // The search starts behind the colour letter, so that position is never taken for the
    // separator.
    std::size_t colon = text.find(':', sizeLength + 1);
    std::size_t stylesEnd = colon == std::string::npos ? text.size() : colon;
    bool charSetGiven = false;
    for (std::size_t i = sizeLength + 1; i < stylesEnd; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 'B') font.lfWeight = FW_BOLD;
        else if (c == 'I') font.lfItalic = 1;
        else if (c == 'U') font.lfUnderline = 1;
        else if (c == 'X') font.lfStrikeOut = 1;
        else if (c >= 0xC0 && c <= 0xD2) {
            const int charset = FoundationHost().documentText.Get().CharsetOfCode(static_cast<unsigned char>(c));
            if (charset >= 0) {
                font.lfCharSet = static_cast<BYTE>(charset);
                charSetGiven = true;
            }
        }
    }
    if (colon != std::string::npos) {
        std::string face = text.substr(colon + 1);
        // A face of "-" keeps both the current face and its character set.
        if (face != "-") {
            if (face.size() > LF_FACESIZE - 1) face.resize(LF_FACESIZE - 1);
            std::memset(font.lfFaceName, 0, LF_FACESIZE);
            std::memcpy(font.lfFaceName, face.data(), face.size());
            // A new face without a code of its own must not inherit the previous face's character
            // set.
            if (!charSetGiven) font.lfCharSet = DEFAULT_CHARSET;
        }
    }
    // A letter outside A to P keeps the caller's colour; J selects standard colour 9.
    if (colorLetter >= 'A' && colorLetter <= 'P') color = GetStandardColor(colorLetter - 'A');
}

namespace {

// Glyphs of the symbol faces for the bytes the program uses.
char32_t SymbolGlyph(unsigned char c)
{
    // Both tables are indexed by distance from the letter A, so their order must stay: C is index
    // 2 and gives chi.
    static const char32_t greekUpper[] = U"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
    static const char32_t greekLower[] = U"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
    if (c >= 'A' && c <= 'Z')
        return greekUpper[c - 'A'];
    if (c >= 'a' && c <= 'z')
        return greekLower[c - 'a'];
    switch (c) {
    case 0xB7: return U'\u2022';
    case 0xB0: return U'\u00B0';
    case 0xAE: return U'\u2192';
    case 0xAC: return U'\u2190';
    case 0xD7: return U'\u22C5';
    case 0xA5: return U'\u221E';
    default: return c;
    }
}

char32_t WingDingsGlyph(unsigned char c)
{
    switch (c) {
    case 0x57: return U'\u271E';
    case 0x6C: return U'\u25CF';
    case 0x6E: return U'\u25A0';
    case 0x71: return U'\u2751';
    case 0x76: return U'\u2756';
    case 0x9F: return U'\u2022';
    case 0xA7: return U'\u25AA';
    case 0xA8: return U'\u2610'; // empty check box
    case 0xD8: return U'\u27A2';
    case 0xFC: return U'\u2714';
    case 0xFE: return U'\u2611'; // checked box
    // Unlike the Symbol table, which passes unlisted bytes through, this one shows them as a round
    // bullet.
    default: return U'\u25CF';
    }
}

} // namespace

bool IsSymbolFace(const char* face) { return strcasecmp(face, "Symbol") == 0 || strcasecmp(face, "WingDings") == 0; }

char32_t SymbolFaceGlyph(const char* face, unsigned char c)
{
    if (strcasecmp(face, "Symbol") == 0)
        return SymbolGlyph(c);
    if (strcasecmp(face, "WingDings") == 0)
        return WingDingsGlyph(c);
    return c;
}
