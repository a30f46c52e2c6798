#include "foundation/FontUtil.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/DocumentTextHost.h"
#include "foundation/LogFont.h"

namespace {

std::atomic<int> g_pixelsPerInch{96};

int MulDiv(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }

} // namespace

void SetScreenPixelsPerInch(int ppi)
{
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
        int code = GetDocumentTextHost().CodeOfCharset(font.lfCharSet);
        if (code >= 0xC0 && code <= 0xD2) out += static_cast<char>(code);
    }
    out += ':';
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    out += face;
}

void CompactFormToFont(const std::string& input, LOGFONT& font, KvColor& color)
{
    std::string text = input;
    if (!text.empty() && text[0] == '\x01') text = text.size() > 3 ? text.substr(2, text.size() - 3) : std::string();
    if (text.size() < 3) return;
    // The size runs over all leading digits, so sizes of 100 points and more come back whole.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    std::size_t sizeLength = digits >= 2 ? digits : 2;
    if (text[0] != '-' || text[1] != '-') {
        int points = std::atoi(text.substr(0, sizeLength).c_str());
        font.lfHeight = -MulDiv(points, GetScreenPixelsPerInch(), 72);
    }
    if (sizeLength >= text.size()) return;
    const char colorLetter = text[sizeLength];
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
            const int charset = GetDocumentTextHost().CharsetOfCode(static_cast<unsigned char>(c));
            if (charset >= 0) {
                font.lfCharSet = static_cast<BYTE>(charset);
                charSetGiven = true;
            }
        }
    }
    if (colon != std::string::npos) {
        std::string face = text.substr(colon + 1);
        if (face != "-") {
            if (face.size() > LF_FACESIZE - 1) face.resize(LF_FACESIZE - 1);
            std::memset(font.lfFaceName, 0, LF_FACESIZE);
            std::memcpy(font.lfFaceName, face.data(), face.size());
            if (!charSetGiven) font.lfCharSet = DEFAULT_CHARSET;
        }
    }
    if (colorLetter >= 'A' && colorLetter <= 'P') color = GetStandardColor(colorLetter - 'A');
}
