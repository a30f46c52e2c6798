/*
 * Converts colours between packed values, the standard table and whole-number HSL, and judges
 * lightness and contrast in integer arithmetic. The text functions collect e-mail addresses
 * through the document text host and look up keyword values in the item that the application
 * services host supplies. ForEachKeywordValue takes the result of FindKeywordValue and splits it
 * at the bars. Nothing is remembered between calls.
 */
#include "foundation/ColorUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/DocumentTextHost.h"
#include "foundation/FoundationHost.h"
#include "foundation/UtilText.h"

namespace {

struct Rgb {
    int r, g, b;
};

const Rgb kStandardColors[16] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                 {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};


int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// Gives one colour component between p and q for the place t on the hue circle, where 1 is a full
// turn. The caller passes the hue shifted by up to a third, so a single wrap in either direction
// is enough.
double HueToComponent(double p, double q, double t)
{
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

std::string ToUpper(std::string text)
{
    for (char& c : text) c = UpperChar(c);
    return text;
}

} // namespace

KvColor GetStandardColor(int index)
{
    if (index < 0 || index > 15) return 0;
    const Rgb& c = kStandardColors[index];
    // Red goes into the lowest byte: entry 1, {128, 0, 0}, becomes 0x000080.
    return static_cast<KvColor>(c.r | (c.g << 8) | (c.b << 16));
}

char StandardColorLetter(int index) { return index >= 0 && index <= 15 ? static_cast<char>('A' + index) : '-'; }

int NearestStandardColor(int red, int green, int blue)
{
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = kStandardColors[i];
        int distance = std::abs(red - c.r) + std::abs(green - c.g) + std::abs(blue - c.b);
        // The strict comparison keeps the lower index on a tie: (64, 0, 0) is 64 away from both
        // entry 0 and entry 1, and 0 is returned.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void ColorToHsl(KvColor color, HSLColor& out)
{
    double r = (color & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = ((color >> 16) & 0xFF) / 255.0;
    double max = std::fmax(r, std::fmax(g, b)), min = std::fmin(r, std::fmin(g, b));
    double l = (max + min) / 2, h = 0, s = 0;
    // Greys skip this block, which would divide by a zero delta; their hue and saturation stay 0.
    if (max != min) {
        double delta = max - min;
        s = l < 0.5 ? delta / (max + min) : delta / (2 - max - min);
        // These are not else-branches because a tie does no harm: with red and green both largest,
        // the first two lines each give 1. With red and blue both largest, -1 is replaced by 5,
        // the same hue one turn on.
        if (r == max) h = (g - b) / delta;
        if (g == max) h = 2 + (b - r) / delta;
        if (b == max) h = 4 + (r - g) / delta;
        if (h < 0) h += 6;
    }
    out.hue = RoundHalfUp(h * 60);
    out.saturation = RoundHalfUp(s * 100);
    out.lightness = RoundHalfUp(l * 100);
    if (out.hue > 360 || out.saturation > 100 || out.lightness > 100) ReportAssertFailure(__FILE__, __LINE__);
}

// Expects the ranges stated for HSLColor, since a component above 255 would spill into the
// neighbouring byte. Hue 120, saturation 100, lightness 50 gives q = 1 and p = 0, hence pure
// green, 0x00FF00.
void HslToColor(const HSLColor& hsl, KvColor& out)
{
    double h = hsl.hue / 360.0, s = hsl.saturation / 100.0, l = hsl.lightness / 100.0;
    double r = l, g = l, b = l;
    if (s != 0) {
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        double p = 2 * l - q;
        r = HueToComponent(p, q, h + 1.0 / 3);
        g = HueToComponent(p, q, h);
        b = HueToComponent(p, q, h - 1.0 / 3);
    }
    out = static_cast<KvColor>(RoundHalfUp(r * 255) | (RoundHalfUp(g * 255) << 8) | (RoundHalfUp(b * 255) << 16));
}

// Checks the shape only: one '@', no space, no dot at the end and a dot somewhere after the first
// character. That dot may stand before the '@', so "a.b@c" passes while "joe@host" does not.
bool IsEmailAddressSyntax(const std::string& text)
{
    if (text.empty()) return false;
    std::size_t dot = text.find('.', 1);
    if (dot == std::string::npos) return false;
    if (text.back() == '.') return false;
    std::size_t at = text.find('@');
    if (at == std::string::npos || text.find('@', at + 1) != std::string::npos) return false;
    return text.find(' ') == std::string::npos;
}

// Adds to whatever the set already holds, and repeated addresses merge there. The result is 0
// whatever was found, so callers must look at the set.
int ExtractEmailAddresses(const std::string& text, std::set<std::string>& addresses)
{
    static const char kSeparators[] = " ,.'()\"?!\t\r:;$-+=&`/\\_|[]{}<>~#%^*";
    // strchr also matches the terminating zero of the list, so a zero character in the text has to
    // be excluded first.
    auto isSeparator = [](char c) { return c != '\0' && std::strchr(kSeparators, c) != nullptr; };
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        if (i >= text.size()) break;
        // The recogniser is asked only at the start of a word. When it declines, the rest of the
        // word is skipped; text[i] is no separator here, so the loop moves on by at least one
        // character.
        int length = FoundationHost().documentText.Get().EmailAddressLength(text.c_str() + i);
        if (length > 0 && i + static_cast<std::size_t>(length) <= text.size()) {
            addresses.insert(text.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
            continue;
        }
        while (i < text.size() && !isSeparator(text[i])) ++i;
    }
    return 0;
}

// Both sides are compared in upper case and the value is returned that way: keyword "to:" with
// caption "To: Bob" gives "BOB". The first occurrence counts, even inside a longer word. The value
// is cleared first, so it is empty whenever the result is false.
bool FindKeywordValue(const char* keyword, std::string& value)
{
    value.clear();
    KeywordSource source;
    if (!keyword || !*keyword || !FoundationHost().appServices.Get().GetKeywordSource(source)) return false;
    const std::string key = ToUpper(keyword);
    std::string caption = ToUpper(source.caption);
    std::size_t at = caption.find(key);
    if (at != std::string::npos) {
        std::size_t start = caption.find_first_not_of(' ', at + key.size());
        if (start != std::string::npos) value = caption.substr(start);
    }
    // The body is consulted only if the caption gave no value. A caption value runs to the end of
    // the caption, while one in the body stops at a carriage return or character 0x17.
    if (value.empty() && source.isNoteLike) {
        std::string body = ToUpper(source.plainText);
        at = body.find(key);
        if (at != std::string::npos) {
            std::size_t start = body.find_first_not_of(' ', at + key.size());
            if (start != std::string::npos) {
                std::size_t end = body.find_first_of("\r\x17", start);
                value = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
            }
        }
    }
    return !value.empty();
}

// Passes the parts from last to first, with more true while earlier ones remain: "A| B |C" gives
// "C", "B", then "A" with more false. An empty part between two bars is passed as an empty string.
// A false answer from func ends the loop, yet the result stays true because the keyword had a
// value.
bool ForEachKeywordValue(const char* keyword, const std::function<bool(const std::string&, bool more)>& func)
{
    std::string value;
    if (!FindKeywordValue(keyword, value)) return false;
    std::size_t first = value.find_first_not_of(" |");
    std::size_t last = value.find_last_not_of(" |");
    // A value of nothing but blanks and bars counts as found, though func is not called.
    if (first == std::string::npos) return true;
    value = value.substr(first, last - first + 1);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = value.find('|', start);
        parts.push_back(value.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    for (std::size_t i = parts.size(); i-- > 0;) {
        std::string part = parts[i];
        std::size_t a = part.find_first_not_of(" |"), b = part.find_last_not_of(" |");
        part = a == std::string::npos ? std::string() : part.substr(a, b - a + 1);
        if (!func(part, i > 0)) break;
    }
    return true;
}

// The mask leaves green above red, so red cannot tip the comparison: 0xBFFF, green 191 with full
// red, is still below 0xC000.
KvColor AutoTextColor(KvColor background) { return (background & 0xFFFF) < 0xC000 ? 0xFFFFFF : 0; }

int GetColorLightness(KvColor color)
{
    const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    const int largest = std::max({red, green, blue}), smallest = std::min({red, green, blue});
    // Scales the sum 0..510 to 0..240, as 240/510 equals 16/34; the 17 rounds to nearest. White
    // gives (510 * 16 + 17) / 34 = 240.
    return ((largest + smallest) * 16 + 17) / 34;
}

bool ColorsContrast(KvColor first, KvColor second)
{
    // The cast to int lets the differences go negative. They are summed with their signs, so
    // opposite changes cancel: pure red against pure blue gives 510 - 255 = 255, which is not a
    // contrast.
    auto part = [](KvColor c, int shift) { return int((c >> shift) & 0xFF); };
    const int difference = 3 * (part(first, 8) - part(second, 8)) + 2 * (part(first, 0) - part(second, 0)) +
                           (part(first, 16) - part(second, 16));
    return std::abs(difference) > 300;
}
