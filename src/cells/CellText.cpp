// Cell values as text: parsing typed text into a value and formatting a value as text.

#include "cells/CellText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "cells/CellProperty.h"
#include "cells/CellPropertyInternal.h"
#include "document/DocCmd.h"
#include "foundation/DateUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

namespace {

// No command, end marker or line break: the text is its own plain text.
bool IsUnformattedLine(std::string_view text)
{
    // With all three marks below 0x18, and CR and LF as well, one comparison clears ordinary
    // characters and the five exact tests run just for low control bytes. The unsigned cast keeps
    // bytes from 0x80 up from turning negative and falling into that range.
    static_assert(kCmdStart < 0x18 && kCmdEnd < 0x18 && kEndMarker < 0x18, "the marks lie below 0x18");
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x18 &&
            (c == kCmdStart || c == kCmdEnd || c == kEndMarker || c == '\r' || c == '\n'))
            return false;
    return true;
}

// Blanks here are spaces and tabs. For text made up of blanks, first runs up to last, the second
// loop has nothing to do and the result is empty.
std::string Trimmed(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && IsSpaceOrTab(text[first]))
        ++first;
    while (last > first && IsSpaceOrTab(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Leading blanks, an optional sign, then digits up to the first other character; 0 without digits.
long ReadLeadingInteger(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsSpaceOrTab(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // The cap is applied after each digit, so the next step is at most 10000009 and a long run of
    // digits cannot overflow. A capped value is still far outside the limits that ParseTimeText
    // checks.
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min(value * 10 + (text[at] - '0'), 1000000L);
    return negative ? -value : value;
}

// Reads a decimal floating-point number at the start (blanks, sign, digits, point, exponent);
// the rest must be blanks. value holds what was read, 0 when nothing.
bool ReadWholeNumber(const std::string& text, double& value)
{
    value = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && IsSpaceOrTab(*p))
        ++p;
    // The sign is taken by hand because from_chars accepts a minus but no plus. The digits are
    // then read as a positive value and negated at the end.
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Only digits and a point start the number: no second sign, no "inf" or "nan".
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.'))
        return false;
    // from_chars ignores the locale and knows just '.' as the decimal point, which is why
    // ParseNumberText swaps the cell's separator for a point first.
    auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    // On this error from_chars leaves value unchanged but still sets stop past the number, so p to
    // stop is the piece to read again.
    if (error == std::errc::result_out_of_range) {
        // Beyond the double range the reader gives the largest value or 0, as strtod does.
        value = std::strtod(std::string(p, stop).c_str(), nullptr);
        error = std::errc();
    }
    // A lone "." gets past the first-character test and is rejected here.
    if (error != std::errc() || stop == p) {
        value = 0;
        return false;
    }
    if (negative)
        value = -value;
    // A false result from this loop leaves the number in value: "12abc" returns false with 12.
    // Callers must go by the result, not by the value.
    for (; stop < end; ++stop)
        if (!IsSpaceOrTab(*stop))
            return false;
    return true;
}

std::string LocalZoneName()
{
    const char* zone = std::getenv("TZ");
    return zone ? zone : "";
}

} // namespace

std::time_t TimeOfDayValue(int hours, int minutes, int seconds)
{
    // Local midnight of 1 January 2006, worked out once per time zone.
    thread_local std::string zone = "\x01";
    // Both cached values belong to the thread, so no lock is needed. The zone starts as a one-byte
    // control character that does not match a normal TZ setting, so the first call works out the
    // midnight.
    thread_local std::time_t dayStart = 0;
    const std::string current = LocalZoneName();
    if (current != zone) {
        zone = current;
        dayStart = LocalMidnight(CCalDate(1, 1, 2006));
    }
    // Plain addition is what lets the parts roll over: 13:05:09 adds 46800 + 300 + 9 = 47109
    // seconds, and hour 24 lands on the midnight that starts 2 January.
    return dayStart + std::time_t(hours) * 3600 + std::time_t(minutes) * 60 + seconds;
}

const std::string& CurrencySignText(int code)
{
    // Static strings, because the function returns a reference that must outlive the call.
    static const std::string dollar = "$", none;
    switch (code) {
    case CS_DOLLAR_BEFORE:
    case CS_DOLLAR_AFTER: return dollar;
    case CS_EURO_BEFORE:
    case CS_EURO_AFTER: return GetEuroSign();
    default: return none;
    }
}

// ---- parsers ----

bool ParseDateText(const std::string& text, CCalDate& date)
{
    // The empty date set here is the result both for blank text, which counts as read, and for
    // text that fails. A caller tells the two apart by the return value alone.
    date = CCalDate();
    if (IsBlankText(text))
        return true;
    const char* cursor = text.c_str();
    const CCalDate read = ParseDate(cursor);
    if (read.IsEmpty())
        return false;
    // The scan goes on from where ParseDate left the cursor. Blanks and end markers may follow the
    // date; another character makes the whole text no date.
    for (; *cursor; ++cursor)
        if (!IsSpaceOrTab(*cursor) && *cursor != kEndMarker)
            return false;
    // The loop above ends at the first zero byte, which is the terminator unless the string holds
    // one earlier. Comparing the lengths keeps text behind such a byte from being ignored.
    if (std::size_t(cursor - text.c_str()) != text.size()) // a zero byte inside
        return false;
    date = read;
    return true;
}

// Needs a colon after one or two characters, then minutes, optional seconds and an optional AM or
// PM in either case. "9:30 pm" gives hour 9 + 12 = 21. On failure time stays 0.
bool ParseTimeText(const std::string& text, std::time_t& time)
{
    time = 0;
    std::string upper = text;
    // Trailing blanks go first, since the AM and PM tests look at the very end of the text.
    while (!upper.empty() && IsSpaceOrTab(upper.back()))
        upper.pop_back();
    upper = UpperAscii(std::move(upper));
    const bool pm = upper.ends_with("PM");
    const bool am = !pm && upper.ends_with("AM");
    // The position counts a leading blank too: " 9:30" has its colon at 2 and passes, while two
    // blanks before the 9 put it at 3 and fail.
    const std::size_t colon = upper.find(':');
    if (colon != 1 && colon != 2)
        return false;
    long hours = ReadLeadingInteger(std::string_view(upper).substr(0, colon));
    // Twelve is the special hour: 12 PM stays 12 and 12 AM becomes 0. An hour already above 12 is
    // left alone, so "13:00 PM" is still 13.
    if (pm && hours < 12)
        hours += 12;
    else if (am && hours == 12)
        hours = 0;
    if (hours < 0 || hours > 24)
        return false;
    const std::string_view rest = std::string_view(upper).substr(colon + 1);
    const std::size_t second = rest.find(':');
    // Reading stops at the first character that is no digit, so a following colon, blank or PM
    // need not be cut off.
    long minutes = ReadLeadingInteger(rest);
    long seconds = 0;
    if (second != std::string_view::npos) {
        if (second != 1 && second != 2)
            return false;
        seconds = ReadLeadingInteger(rest.substr(second + 1));
    }
    // Hour 24, minute 60 and second 60 are let through and roll over in TimeOfDayValue.
    if (minutes < 0 || minutes > 60 || seconds < 0 || seconds > 60)
        return false;
    time = TimeOfDayValue(int(hours), int(minutes), int(seconds));
    return true;
}

bool ParseNumberText(const std::string& text, double& number, const CCellProperty& cell)
{
    // This marker survives just for empty text. Otherwise ReadWholeNumber sets number to 0 before
    // it reads, so failed text such as "abc" leaves 0.
    number = kCellNoNumber;
    if (text.empty())
        return false;
    std::string copy = text;
    const char separator = cell.GetDecimalSeparator();
    // With ',' as separator "1,5" becomes "1.5". A typed point is kept as well, so "1,5.2" turns
    // into "1.5.2" and is refused at the second point.
    if (separator != '.' && separator != 0)
        for (char& c : copy)
            if (c == separator)
                c = '.';
    return ReadWholeNumber(copy, number);
}

bool ParseIntegerText(const std::string& text, int& number, const CCellProperty& cell)
{
    double value = 0;
    const bool read = ParseNumberText(text, value, cell);
    // A failed read gives 0 and not the leading digits, so "12abc" yields 0 here although
    // ParseNumberText leaves 12.
    number = read ? TruncateToInt(value) : 0;
    return read;
}

bool ParseCheckText(const std::string& text, bool& checked)
{
    // Any text other than "0" counts as checked. Empty text also sets checked to true but returns
    // false, so the result must be tested first.
    checked = text != "0";
    return !text.empty();
}

bool ParseImageText(const std::string&, CCompressedImage& image)
{
    image.Clear();
    return false;
}

// ---- formatters ----

std::string FormatDateText(CCalDate date) { return date.IsEmpty() ? std::string() : FormatDate(date, false); }

std::string FormatTimeText(std::time_t time) { return FormatTimeOfDay(time); }

std::string FormatNumberText(double number, const CCellProperty& cell)
{
    if (number == kCellNoNumber)
        return {};
    // At most five decimals, with trailing zeros dropped and no grouping: 1234.5 stays "1234.5"
    // and 0.123456 becomes "0.12346".
    return FormatFixed(number, cell.GetDecimalSeparator(), 5, false, -1, 0);
}

std::string FormatIntegerText(long long number) { return FormatFixed(double(number), '.', 0, false, -1, 0); }

std::string CheckText(bool checked) { return checked ? "1" : "0"; }

std::string ImageText() { return {}; }

namespace {

// The digits of a non-negative finite value with `decimals` (0 to 15) decimals, as the
// runtime's fixed conversion writes them; 0 when they do not fit. A value that is a whole
// number of units of its last decimal is written from that number.
std::size_t FixedDigits(double value, int decimals, char* buffer, std::size_t size)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Power 0 marks a count outside the table and turns the exact branch off.
    const double power = decimals >= 0 && decimals <= 15 ? kPowers[decimals] : 0;
    const double units = value * power;
    // Below 2^53 a double holds each whole number exactly. The fma finds the rounding error of the
    // product, so 0 proves that units is exact: 2.5 with two decimals gives 250. For 0.1 with one
    // decimal the product rounds to 1, but the fma is not 0 and the general conversion takes over.
    if (power != 0 && units < 9007199254740992.0 && units == std::floor(units) && std::fma(value, power, -units) == 0) {
        const auto scale = static_cast<std::uint64_t>(power);
        const auto exact = static_cast<std::uint64_t>(units);
        const std::uint64_t whole = exact / scale;
        std::uint64_t fraction = exact % scale;
        // This branch does not check for room. Units below 2^53 and at most 15 decimals give no
        // more than 17 characters, so a caller's buffer must hold at least that many.
        char* at = std::to_chars(buffer, buffer + size, whole).ptr;
        if (decimals > 0) {
            *at++ = '.';
            // Filling from the right keeps the leading zeros of the fraction: 1.0625 with four
            // decimals has fraction 625 and is written as "0625".
            for (int k = decimals - 1; k >= 0; --k) {
                at[k] = char('0' + fraction % 10);
                fraction /= 10;
            }
            at += decimals;
        }
        return std::size_t(at - buffer);
    }
    const auto [end, error] = std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::size_t(end - buffer) : 0;
}

} // namespace

std::string FormatFixed(double value, char separator, int decimals, bool keepTrailingZeros, int groupSize,
                        char groupSymbol)
{
    if (separator == 0)
        separator = GetDecimalSeparator();
    if (decimals < 0) {
        CValueType defaults;
        defaults.SetType(CVT_NUMBER);
        decimals = defaults.GetDecimals();
    }
    // The cap keeps the count inside the table in FixedDigits and bounds the length of the digits.
    decimals = std::min(decimals, 15);
    if (groupSymbol == 0)
        groupSymbol = ',';
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // Exact digits, as the runtime's fixed conversion gives them.
    char buffer[400];
    // The largest double has 309 digits before the point. With the point and 15 decimals that
    // makes 325 characters, which fit in the buffer.
    const std::size_t length = FixedDigits(std::fabs(value), decimals, buffer, sizeof buffer);
    if (length == 0)
        return {};
    const std::string_view digits(buffer, length);
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // "2.50000" becomes "2.5". For "3.00000" the fraction ends up empty, and the separator is then
    // left out too.
    if (!keepTrailingZeros)
        while (!fraction.empty() && fraction.back() == '0')
            fraction.remove_suffix(1);
    // A value that rounds to zero shows no minus sign.
    const bool negative = value < 0 && digits.find_first_of("123456789") != std::string_view::npos;
    std::string text;
    text.reserve(digits.size() + (groupSize > 0 ? whole.size() / std::size_t(groupSize) : 0) + 2);
    if (negative)
        text += '-';
    if (groupSize > 0 && whole.size() > std::size_t(groupSize)) {
        // lead is the size of the short first group, 0 when the groups come out even. For
        // "1234567" in threes it is 1, so symbols go in before indexes 1 and 4: "1,234,567".
        // Adding groupSize before subtracting lead keeps the unsigned sum from dropping below
        // zero.
        const std::size_t lead = whole.size() % std::size_t(groupSize);
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (i && (i + std::size_t(groupSize) - lead) % std::size_t(groupSize) == 0)
                text += groupSymbol;
            text += whole[i];
        }
    } else {
        text += whole;
    }
    if (!fraction.empty()) {
        text += separator;
        text += fraction;
    }
    return text;
}

std::string FormatExponent(double value, int width)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6e", value);
    std::string text = buffer;
    // Three exponent digits: 1.234500e+03 becomes 1.234500e+003.
    const std::size_t e = text.find('e');
    // "inf" and "nan" contain no 'e' and pass through without padding. For a number, e + 2 skips
    // the letter and the sign of the exponent.
    if (e != std::string::npos && e + 2 < text.size()) {
        const std::size_t digits = text.size() - (e + 2);
        if (digits < 3)
            text.insert(e + 2, 3 - digits, '0');
    }
    if (int(text.size()) < width)
        text.insert(0, std::size_t(width) - text.size(), ' ');
    return text;
}

// ---- font commands ----

std::string FormatFontCommand(const LOGFONT& font, COLORREF color)
{
    std::string command;
    FontCmdFromLogFont(command, font);
    const char letter = ColorLetterFromColor(color);
    FontCmdSetColorLetter(command, letter, letter == '-');
    // The default and ANSI character sets are left out of the command, so ParseFontCommand may
    // leave the caller's character set as it is for them.
    if (font.lfCharSet != DEFAULT_CHARSET && font.lfCharSet != ANSI_CHARSET)
        FontCmdSetCharset(command, font.lfCharSet);
    return command;
}

void ParseFontCommand(const std::string& command, LOGFONT& font, COLORREF& color)
{
    // The fixed positions read below rely on this check. An invalid command leaves font and color
    // as the caller passed them.
    if (!IsValidFontCommand(command))
        return;
    // A '-' in the size or color position means not given and keeps the caller's value.
    if (command[2] != '-')
        font.lfHeight = PointsToHeight(FontCmdGetSize(command));
    if (command[4] != '-')
        color = FontCmdGetColor(command);
    // Attributes are only switched on. One missing from the command does not clear what font
    // already has, so the caller must pass in the wanted base font.
    if (FontCmdHasAttribute(command, 'B'))
        font.lfWeight = FW_BOLD;
    if (FontCmdHasAttribute(command, 'I'))
        font.lfItalic = 1;
    if (FontCmdHasAttribute(command, 'U'))
        font.lfUnderline = 1;
    if (FontCmdHasAttribute(command, 'X'))
        font.lfStrikeOut = 1;
    if (FontCmdGetCharsetCode(command))
        font.lfCharSet = static_cast<BYTE>(FontCmdGetCharset(command));
    const std::size_t colon = command.find(':', 5);
    // A '-' followed by the byte 2 stands in the face position when no face is given; the current
    // face name then stays.
    if (colon != std::string::npos && command.compare(colon + 1, 2, "-\x02") != 0) {
        const std::string face = FontCmdGetFaceName(command);
        // A long name is cut so that the terminating zero still fits.
        const std::size_t length = std::min(face.size(), sizeof font.lfFaceName - 1);
        std::memcpy(font.lfFaceName, face.data(), length);
        font.lfFaceName[length] = '\0';
    }
}

// ---- the cell's text ----

namespace {

// The text with its trailing formatting trimmed, and that without any formatting.
void MakeRichAndPlain(const std::string& text, std::string& rich, std::string& plain)
{
    rich = text;
    TrimTrailingFormatting(rich);
    plain = rich;
    StripFormatting(plain);
}

// Takes a currency sign before or after the number, or a percent sign after it, off the text;
// answers which currency sign it was (CS_NONE for none).
int TakeNumberSign(std::string& number)
{
    const std::string& euro = GetEuroSign();
    int code = CS_NONE;
    // One sign at most is taken. "$5%" loses its '$' but keeps the '%', so the number parser then
    // refuses it.
    if (number.starts_with('$') || number.starts_with(euro)) {
        code = number[0] == '$' ? CS_DOLLAR_BEFORE : CS_EURO_BEFORE;
        // The euro sign may take several bytes, depending on the code page, so its own length is
        // removed.
        number.erase(0, number[0] == '$' ? 1 : euro.size());
    } else if (number.ends_with('$') || number.ends_with(euro)) {
        code = number.back() == '$' ? CS_DOLLAR_AFTER : CS_EURO_AFTER;
        number.erase(number.size() - (number.back() == '$' ? 1 : euro.size()));
    } else if (number.ends_with('%')) {
        // The percent sign is not reported. Whether the number is divided by 100 depends on the
        // cell's format in SetText, not on this sign.
        number.pop_back();
    }
    return code;
}

} // namespace

void CCellProperty::SetText(const std::string& text, bool keepCellFont)
{
    // Text without commands, end markers or line breaks is its own rich and plain text.
    const bool simple = !keepCellFont && IsUnformattedLine(text);
    std::string richCopy, plainCopy;
    if (!simple)
        MakeRichAndPlain(text, richCopy, plainCopy);
    // References avoid copying simple text. When keepCellFont is set the text is not simple, so
    // rich refers to richCopy and sees the change FormatResult makes to it below.
    const std::string& rich = simple ? text : richCopy;
    const std::string& plain = simple ? text : plainCopy;

    if (!HasValueType())
        SetValueType(CVT_NONE, false);
    const int type = GetValueType();
    const bool textual = type == CVT_NONE || type == CVT_TEXT;
    if (textual)
        SetHasValue(true);

    // An alternative font turns the formula rule off, here and in GetTextInto alike, so such text
    // is stored as an ordinary value.
    const bool formula = IsFormulaText(plain) && !GetAltFont();
    const bool marker = plain == "@d";

    if (keepCellFont) {
        if (textual)
            richCopy = FormatResult(richCopy);
    } else {
        // Unchanged parts leave a shared format record shared.
        const std::string font = simple ? std::string() : GetFirstFontCommand(rich, formula);
        if (!(GetSwitch() & PS_FONT))
            Fmt().m_switch.word |= PS_FONT;
        const CRareParts* rare = RareOrNull();
        // Without a font and without rare parts there is nothing to write. If rare parts exist, an
        // empty font is written too, so that an earlier font does not stay behind.
        if (!font.empty() || rare) {
            if (!rare || rare->font != font)
                Rare().font = font;
        }
    }

    // Plain text in a text cell is shown as it is stored.
    const bool direct = simple && textual && !formula && !marker && HasValueType();
    std::string shown = direct ? std::string() : plain;
    // Text that is no date, time or number stays as typed; the cell has no value.
    bool typed = false;
    // Formulas and the "@d" marker are not parsed, whatever the cell's type. Their text is kept as
    // the shown text, from which GetTextInto takes it back.
    if (formula || marker) {
        SetHasValue(true);
        ClearValue(true);
    } else {
        switch (type) {
        case CVT_NONE:
        case CVT_TEXT: m_store.SetText(rich); break;
        case CVT_DATE: {
            CCalDate date;
            const bool read = ParseDateText(plain, date);
            SetHasValue(read);
            // The date is stored on failure as well, and is then empty, so the earlier date does
            // not remain.
            PutDate(date);
            typed = !read;
            break;
        }
        case CVT_TIME: {
            std::time_t time = 0;
            const bool read = ParseTimeText(plain, time);
            SetHasValue(read);
            PutTime(time);
            typed = !read;
            break;
        }
        case CVT_NUMBER: {
            // Blanks must go before the sign is looked for, since TakeNumberSign tests just the
            // two ends. In "5 $" the blank left behind the 5 is accepted by the number parser.
            std::string number = Trimmed(plain);
            const bool currency = GetNumberFormat() == NF_CURRENCY;
            const int code = TakeNumberSign(number);
            // A typed sign changes the cell's currency symbol just in currency format. In other
            // formats it is dropped.
            if (currency && code != CS_NONE)
                Fmt().m_valueType.SetCurrencySymbol(code);
            double value = 0;
            const bool read = ParseNumberText(number, value, *this);
            SetHasValue(read);
            // Percentages are stored as fractions: both "25" and "25%" become 0.25, and
            // GetEditText multiplies by 100 again. On failure the stored number is not
            // overwritten.
            if (read)
                PutNumber(GetNumberFormat() == NF_PERCENTAGE ? value * 0.01 : value);
            typed = !read;
            break;
        }
        case CVT_LIST: shown = ListSetText(plain) ? GetListItem(GetListIndex()) : std::string(); break;
        case CVT_CHECK: {
            bool checked = false;
            const bool read = ParseCheckText(plain, checked);
            SetHasValue(read);
            if (read) {
                Fmt().m_word = checked ? (Fmt().m_word | kCheckBit) : (Fmt().m_word & ~kCheckBit);
                // The shown text is normalized, so any typed text other than "0" appears as "1".
                shown = CheckText(checked);
            }
            break;
        }
        case CVT_IMAGE:
            if (Fmt().m_rare)
                Fmt().m_rare->image.Clear();
            SetHasValue(false);
            break;
        default: SetHasValue(false); break;
        }
    }
    if (direct) {
        // BuiltShown gives the stored text as it stands.
        m_store.DropShown();
        return;
    }
    // Without a value the display is empty, except for typed text that could not be read: "abc" in
    // a number cell stays visible.
    std::string display = HasValueResolved() || (typed && !IsBlankText(plain)) ? std::move(shown) : std::string();
    std::erase_if(display, [](char c) { return c == '\r' || c == '\n'; });
    StoreShown(std::move(display));
}

bool CCellProperty::IsPlainText(const std::string& text)
{
    // Much the same conditions as the direct path in SetText, judged from the text alone without
    // looking at the cell's type or alternative font.
    return IsUnformattedLine(text) && !IsFormulaText(text) && text != "@d";
}

bool CCellProperty::HoldsPlainText(std::string_view text) const
{
    // Beyond equal text, this asks for the state the direct path of SetText leaves: a text type
    // with a value and no separate shown text.
    const int type = GetValueType();
    return HasValueType() && (type == CVT_NONE || type == CVT_TEXT) && HasValueResolved() &&
           m_store.Kind() == VAL_NONE && !m_store.HasShown() && m_store.Uid() == 0 && m_store.Text() == text;
}

void CCellProperty::TakeFormatWithText(const CCellProperty& other, std::string_view text)
{
    // The text goes in as given: no formatting is trimmed, no font command is read and no value is
    // parsed, unlike in SetText.
    m_store.TakeShared(other.m_store);
    m_store.SetText(text);
}

// The entry equal to the text is chosen; an empty own list takes a new text as its only value.
bool CCellProperty::ListSetText(const std::string& plain)
{
    int choice = Fmt().m_valueType.FindListItem(plain);
    // Lookup lists and lists that already have entries are not extended; unknown text then leaves
    // choice negative.
    if (choice < 0 && !plain.empty() && !IsLookupList() && GetListCount() == 0) {
        Fmt().m_valueType.SetListValues(CStringList{plain}, false);
        choice = 0;
    }
    // Called for a negative choice too, so text that matches nothing replaces the earlier
    // selection.
    SetListIndex(choice, false);
    return HasValueResolved();
}

// The value's text by type, without the formula rule and the modes.
std::string CCellProperty::ValueText() const
{
    switch (GetValueType()) {
    case CVT_NONE:
    case CVT_TEXT: return std::string(m_store.Text());
    case CVT_DATE: return FormatDateText(RawDate());
    case CVT_TIME: return FormatTimeText(RawTime());
    case CVT_NUMBER:
        // Integer format cuts the decimals off instead of rounding, so 2.9 gives "2".
        return GetNumberFormat() == NF_INTEGER ? FormatIntegerText(TruncateToLongLong(RawNumber()))
                                               : FormatNumberText(RawNumber(), *this);
    case CVT_LIST: return GetListItem(GetListIndex());
    case CVT_CHECK: return CheckText((Fmt().m_word & kCheckBit) != 0);
    default: return {};
    }
}

// The result tells whether the cell has a value, not whether out has text: typed text that could
// not be read is returned in out along with false.
bool CCellProperty::GetTextInto(std::string& out, int mode) const
{
    const bool has = HasValueType() && HasValueResolved();
    bool formula = false;
    bool marker = false;
    std::string shown;
    if (has)
        ShownIsSpecial(formula, marker, &shown);
    formula = formula && !GetAltFont();
    const int type = GetValueType();
    const bool textual = type == CVT_NONE || type == CVT_TEXT;
    if (formula || marker)
        out = std::move(shown);
    else if (has)
        out = ValueText();
    else if (HasTypedText())
        out = GetDisplayText();
    else
        out.clear();
    // Mode 0 removes font commands, which just text cells can hold in their value. Other modes run
    // the text through FormatResult, except a plain text value, which carries its own formatting.
    if (mode == 0) {
        if (textual && !formula)
            RemoveFontCommands(out);
    } else if (!(textual && has && !formula && !marker)) {
        out = FormatResult(out);
    }
    return has;
}

std::string CCellProperty::GetText(int mode) const
{
    std::string text;
    GetTextInto(text, mode);
    return text;
}

std::string CCellProperty::GetEditText(int mode) const
{
    if (GetValueType() == CVT_NUMBER && GetNumberFormat() == NF_PERCENTAGE) {
        // A percentage cell without a value edits as "0", and the percent sign is not added. The
        // mode has no effect on this path.
        const double number = HasValueResolved() ? RawNumber() : 0.0;
        return FormatNumberText(number * 100, *this);
    }
    return GetText(mode);
}

int CCellProperty::GuessValueType() const
{
    if (HasValueType() && GetValueType() != CVT_NONE)
        return GetValueType();
    if (!HasValueType() || !HasValueResolved())
        return CVT_NONE;
    // StripFormatting works in place, so it gets a copy and the stored text keeps its commands.
    std::string plain(m_store.Text());
    StripFormatting(plain);
    // Blank text must be caught here, because ParseDateText accepts it as an empty date and the
    // guess would be CVT_DATE.
    if (IsBlankText(plain))
        return CVT_NONE;
    CCalDate date;
    std::time_t time = 0;
    double number = 0;
    // The first parser that accepts the text decides, in the order date, time, number. The number
    // test uses this cell's own decimal separator.
    if (!plain.empty() && ParseDateText(plain, date))
        return CVT_DATE;
    if (ParseTimeText(plain, time))
        return CVT_TIME;
    if (ParseNumberText(plain, number, *this))
        return CVT_NUMBER;
    return CVT_NONE;
}

bool CCellProperty::InferValueType()
{
    // Just an undecided type is replaced. A cell set to CVT_TEXT keeps its type even when its text
    // reads as a number.
    if (!HasValueType() || GetValueType() != CVT_NONE || !HasValueResolved())
        return false;
    const int guess = GuessValueType();
    if (guess == CVT_NONE)
        return false;
    SetValueType(guess, false);
    return true;
}
