// The 16 standard colours, RGB/HSL conversion, e-mail address checks and the keyword values
// that import and export read from the active item.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

using KvColor = std::uint32_t;                     // 0x00BBGGRR, as COLORREF

struct HSLColor {
    int hue = 0;                                   // degrees 0..360
    int saturation = 0;                            // percent 0..100
    int lightness = 0;                             // percent 0..100
};

KvColor GetStandardColor(int index);               // 0..15
char StandardColorLetter(int index);               // "A".."P"
int NearestStandardColor(int red, int green, int blue);
void ColorToHsl(KvColor color, HSLColor& out);
void HslToColor(const HSLColor& hsl, KvColor& out);

// White on backgrounds whose green part is below 192, else black: the "automatic" text colour.
KvColor AutoTextColor(KvColor background);
// Lightness on the scale 0 to 240.
int GetColorLightness(KvColor color);
// True when 3 x green + 2 x red + blue differences exceed 300 in size.
bool ColorsContrast(KvColor first, KvColor second);

bool IsEmailAddressSyntax(const std::string& text);
// The addresses that the document model's recogniser finds in text.
int ExtractEmailAddresses(const std::string& text, std::set<std::string>& addresses);

// The active item's caption and plain text, from the application services host.
struct KeywordSource {
    std::string caption;
    bool isNoteLike = false;
    std::string plainText;
};
bool FindKeywordValue(const char* keyword, std::string& value);
bool ForEachKeywordValue(const char* keyword, const std::function<bool(const std::string&, bool more)>& func);
