#include "foundation/UtilNumbers.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/AppUtil.h"
#include "foundation/LocaleInfo.h"
#include "platform/CodePage.h"
#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

namespace {

std::atomic<char> g_separatorOverride{0};
std::atomic<int> g_fractionDigits[2] = {-1, -1};

unsigned TickCount()
{
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}


} // namespace

bool IsInRange(long value, long low, long high) { return low <= value && value <= high; }

double RoundToDecimals(double value, int decimals)
{
    for (int i = 0; i < decimals; ++i) value *= 10;
    double whole = std::trunc(value);
    if (value - whole >= 0.5) whole += 1;
    for (int i = 0; i < decimals; ++i) whole *= 0.1;
    return whole;
}

std::uint32_t RandomNumber()
{
    static std::once_flag seeded;
    std::call_once(seeded, [] { std::srand(TickCount()); });
    // 23 random bits above 8 bits of the clock: a positive 31-bit number, never 0.
    for (;;) {
        const std::uint32_t high = static_cast<std::uint32_t>(std::rand()) & 0x7FFFFFu;
        const std::uint32_t result = high << 8 | TickCount() % 256u;
        if (result != 0) return result;
    }
}

char GetDecimalSeparator()
{
    if (char c = g_separatorOverride.load()) return c;
    std::string sep = UserLocaleString(RADIXCHAR);
    return sep.size() == 1 ? sep[0] : '.';
}

char SetDecimalSeparatorOverride(char separator) { return g_separatorOverride.exchange(separator); }

int GetFractionDigits(int kind)
{
    if (kind != 0 && kind != 1) {
        ReportAssertFailure(__FILE__, __LINE__);
        kind = 1;
    }
    int cached = g_fractionDigits[kind].load();
    if (cached >= 0) return cached;
    // glibc keeps fraction digits for money only; numbers take the same value.
    int digits = UserLocaleNumber(FRAC_DIGITS);
    if (digits < 0 || digits > 9) return 2;
    g_fractionDigits[kind].store(digits);
    return digits;
}

void ResetNumberLocaleCache()
{
    g_fractionDigits[0].store(-1);
    g_fractionDigits[1].store(-1);
}

std::int32_t ParseInteger(const char*& cursor)
{
    while (IsBlankOrLineBreak(*cursor)) ++cursor;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
    if (!IsAsciiDigit(*cursor)) return kNoInteger;
    std::int64_t value = 0;
    int digits = 0;
    bool tooLarge = false;
    for (;;) {
        if (IsAsciiDigit(*cursor)) {
            if (++digits > 10) tooLarge = true;
            if (!tooLarge) value = value * 10 + (*cursor - '0');
            ++cursor;
        } else if (*cursor == ',' && IsAsciiDigit(cursor[1])) {
            ++cursor;
        } else {
            break;
        }
    }
    // 10 digits can exceed 32 bits; the mark itself is no value.
    if (tooLarge || value > INT32_MAX) return kNoInteger;
    return static_cast<std::int32_t>(negative ? -value : value);
}

int ParseSmallNumber(const char*& cursor)
{
    if (!IsAsciiDigit(*cursor)) return -1;
    std::int32_t value = ParseInteger(cursor);
    return (value != kNoInteger && value < 65535) ? value : -1;
}

long DecimalStringToInt(const char* text)
{
    long value = 0;
    for (; text && *text; ++text) value = value * 10 + (*text - '0');
    return value;
}

bool IsNumberText(const char* text, int maxChars, int maxDecimals)
{
    if (!text) return false;
    const char separator = GetDecimalSeparator();
    int limit = maxChars;
    bool separatorSeen = false;
    const char* p = text;
    for (; *p; ++p) {
        char c = *p;
        if ((c == '+' || c == '-') && p == text) continue;
        if (limit == 0) break;
        if ((c == '.' || c == separator) && !separatorSeen && maxDecimals != 0) {
            separatorSeen = true;
            limit = maxDecimals;
            continue;
        }
        if (!IsAsciiDigit(c)) break;
        if (limit > 0) --limit;
    }
    return *p == '\0';
}

double ParseNumber(const std::string& text, int& decimals)
{
    decimals = 0;
    std::string copy = text;
    const char separator = GetDecimalSeparator();
    if (separator != '.')
        for (char& c : copy)
            if (c == separator) c = '.';
    std::size_t first = 0;
    while (first < copy.size() && IsBlankOrLineBreak(copy[first])) ++first;
    std::size_t last = copy.size();
    while (last > first && IsBlankOrLineBreak(copy[last - 1])) --last;
    copy = copy.substr(first, last - first);
    const std::string& euro = GetEuroSign();
    if (copy.starts_with('$'))
        copy.erase(0, 1);
    else if (copy.starts_with(euro))
        copy.erase(0, euro.size());
    else if (copy.ends_with('$'))
        copy.pop_back();
    else if (copy.ends_with(euro))
        copy.erase(copy.size() - euro.size());
    if (copy.empty()) return kNoNumber;
    const char* begin = copy.data();
    const char* end = begin + copy.size();
    bool negative = false;
    if (*begin == '+' || *begin == '-') negative = *begin++ == '-';
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr == begin) return kNoNumber;
    for (const char* p = ptr; p < end; ++p)
        if (!IsBlankOrLineBreak(*p)) return kNoNumber;
    std::size_t dot = copy.find('.');
    if (dot != std::string::npos) decimals = static_cast<int>(copy.size() - dot - 1);
    return negative ? -value : value;
}

std::string EuroSignOfCodePage(unsigned codePage)
{
    bool lossy = false;
    std::string euro = Utf8ToCodePage("\xE2\x82\xAC", codePage, &lossy);
    return !lossy && euro.size() == 1 ? euro : std::string("EUR");
}

const std::string& GetEuroSign()
{
    static const std::string euro = EuroSignOfCodePage(GetSystemCodePage());
    return euro;
}

std::string FormatWithThousands(std::int64_t value)
{
    std::string digits = std::to_string(value);
    if (value < 1000) return digits;
    std::string out;
    int lead = static_cast<int>(digits.size()) % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

char* FormatIntFixed(long value, char* buffer, int width)
{
    unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    if (value < 0) *buffer++ = '-';
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return buffer + width;
}

char* FormatHexFixed(unsigned long value, char* buffer, int width)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = kHex[value & 15];
        value >>= 4;
    }
    return buffer + width;
}

std::string FormatGeneral(double value, int significantDigits)
{
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                   significantDigits > 0 ? significantDigits : 1);
    if (ec != std::errc()) return {};
    return std::string(buffer, ptr);
}

void FormatFixed(double value, std::string& out, int decimals)
{
    if (decimals > 4) {
        ReportAssertFailure(__FILE__, __LINE__);
        decimals = 4;
    }
    if (decimals < 0) decimals = 0;
    if (value == 0) {
        out = "0";
        return;
    }
    out.clear();
    if (value < 0) out += '-';
    double magnitude = std::fabs(value);
    double whole = std::trunc(magnitude);
    double fraction = magnitude - whole;
    // The integer part keeps 64 bits; the fraction is truncated, with a little room for the
    // binary representation (2.3 keeps its 3).
    for (int i = 0; i < decimals; ++i) fraction *= 10;
    long long fractionDigits = static_cast<long long>(fraction + 1e-7);
    long long limit = 1;
    for (int i = 0; i < decimals; ++i) limit *= 10;
    if (fractionDigits >= limit) fractionDigits = limit - 1;
    if (whole >= 1) {
        if (whole >= 9.2e18)
            out += FormatGeneral(whole, 19);
        else
            out += std::to_string(static_cast<long long>(whole));
    }
    out += GetDecimalSeparator();
    if (decimals > 0) {
        std::string digits = std::to_string(fractionDigits);
        out.append(static_cast<std::size_t>(decimals) - digits.size(), '0');
        out += digits;
    }
}

namespace {

std::string ByteSizeText(double value, bool noUnitForZero)
{
    if (value <= 1024) return std::to_string(static_cast<long long>(value));
    int divisions = 0;
    while (value > 1024 && divisions < 3) {
        value /= 1024;
        ++divisions;
    }
    std::string text;
    FormatFixed(value, text, 1);
    if (noUnitForZero && !text.empty() && text[0] == '0') return text;
    return text + "KMG"[divisions - 1];
}

} // namespace

std::string FormatByteSize(double count) { return ByteSizeText(count, true); }

std::string FormatByteSize64(std::uint64_t count) { return ByteSizeText(static_cast<double>(count), false); }

const char* OrdinalSuffix(int value)
{
    long magnitude = std::labs(static_cast<long>(value));
    int lastTwo = static_cast<int>(magnitude % 100);
    if (lastTwo >= 10 && lastTwo <= 20) return "th";
    switch (magnitude % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}
