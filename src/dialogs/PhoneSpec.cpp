/*
 * Finds phone numbers in text by a list of formats, brings them to canonical or tel: form, and
 * keeps the formats, recent numbers and location. Text and formats are both reduced to coarse
 * patterns and compared there; the real characters are then read from the text at the matching
 * positions. CPhoneSpecList holds prefix formats first and, within each group, longer ones before
 * shorter ones, and RecognizePhoneNumber tries them in that order. ExchangeDialerSettings loads or
 * saves the shared objects.
 */
#include "dialogs/PhoneSpec.h"

#include <algorithm>
#include <cstring>

#include "foundation/IniFile.h"
#include "platform/AsciiText.h"

namespace {

bool IsLetter(unsigned char c)
{
    // Code-page letters above 0x7F count as letters, so digits glued to them never match.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c != 0xA0);
}
bool IsPrintable(unsigned char c) { return c >= 0x20 && c != 0x7F; }
bool IsTrimmed(unsigned char c) { return c == ' ' || !IsPrintable(c); }

// A name and a format, split at the first bar. C and A stand for digits of the country and area
// code, # for other digits. A leading letter other than A or C makes a prefix format, in which +
// takes the rest of the number.
constexpr const char* kDefaultFormats[] = {
    "Local|###-####",
    "Long Distance|C (AAA) ###-####",
    "Long Distance|(AAA) ###-####",
    "Long Distance|(AAA)###-####",
    "Long Distance|AAA ###-####",
    "Special Number|p##+",
};

// Gives one pattern character per text character, so an index means the same place in both. With
// prefix letter p, "call p555-1234" becomes "AAAA p000 0000". Prefix letters are tested before
// other letters, or they would turn into A. A control character becomes '!', which FormatToPattern
// never produces, so no match crosses it.
std::string TextPattern(const std::string& text, const std::string& prefixLetters)
{
    std::string pattern(text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != ' ' && prefixLetters.find(static_cast<char>(c)) != std::string::npos)
            pattern[i] = static_cast<char>(c);
        else if (IsLetter(c))
            pattern[i] = 'A';
        else if (IsAsciiDigit(static_cast<char>(c)))
            pattern[i] = '0';
        else if (IsPrintable(c) || c == '\t')
            pattern[i] = ' ';
        else
            pattern[i] = '!';
    }
    return pattern;
}

bool IsPatternLetter(char c) { return c != '0' && c != ' ' && c != '!'; }

// The length of the match of pattern at start, or 0.
size_t FindPattern(const std::string& text, size_t start, const std::string& pattern)
{
    size_t at = start;
    for (char p : pattern) {
        // A + ends the match: it runs over digits and blanks up to a letter or '!', then falls
        // back to just after the last digit. Pattern " p00+ " on " p000 0000 " gives length 10,
        // without the closing blank.
        if (p == '+') {
            size_t end = at;
            size_t lastDigit = std::string::npos;
            while (end < text.size() && !IsPatternLetter(text[end]) && text[end] != '!') {
                if (text[end] == '0')
                    lastDigit = end;
                ++end;
            }
            if (lastDigit != std::string::npos)
                at = lastDigit + 1;
            return at - start;
        }
        if (at >= text.size() || text[at] != p)
            return 0;
        ++at;
    }
    return at - start;
}

// Copies the number that starts at text[start] by format; consumed counts the characters walked.
std::string ExtractPhoneNumber(const std::string& text, size_t start, const std::string& format, bool prefix,
                               size_t& consumed)
{
    std::string number;
    size_t at = start;
    for (size_t f = 0; f < format.size() && at < text.size(); ++f) {
        if (prefix && format[f] == '+') {
            // The run is cut after its last digit, so trailing punctuation is dropped from the
            // number, yet consumed still counts it.
            std::string run;
            size_t kept = 0;
            while (at < text.size() && IsPrintable(static_cast<unsigned char>(text[at])) &&
                   !IsLetter(static_cast<unsigned char>(text[at]))) {
                run += text[at];
                if (IsAsciiDigit(text[at]))
                    kept = run.size();
                ++at;
            }
            number += run.substr(0, kept);
            break;
        }
        number += text[at++];
    }
    consumed = at - start;
    size_t first = 0;
    while (first < number.size() && IsTrimmed(static_cast<unsigned char>(number[first])))
        ++first;
    size_t last = number.size();
    while (last > first && IsTrimmed(static_cast<unsigned char>(number[last - 1])))
        --last;
    return number.substr(first, last - first);
}

// Wraps the second-to-last group in parentheses; false when there is no such group.
bool ParenthesizeAreaCode(std::string& number)
{
    if (number.size() <= 3)
        return false;
    // Starting three from the end leaves at least two characters after the blank. In "1 555
    // 123-4567" it is the blank at 5, and the group 555 starts at 2.
    const size_t blank = number.rfind(' ', number.size() - 3);
    if (blank == std::string::npos || blank == 0)
        return false;
    const size_t before = number.rfind(' ', blank - 1);
    const size_t groupStart = before == std::string::npos ? 0 : before + 1;
    if (blank - groupStart < 2)
        return false;
    // The closing parenthesis goes in first; inserting the opening one first would shift the
    // position in blank.
    number.insert(blank, ")");
    number.insert(groupStart, "(");
    return true;
}

std::string ExpandNumber(const std::string& number, const CPhoneSpec& spec, bool expand,
                         const CPhoneLocation& location)
{
    if (!expand) {
        // A blank among the first four characters is taken as the end of a country code: "1 (555)
        // 123-4567" gets a +, while "(555) 123-4567" stays as it is.
        const size_t blank = number.find(' ');
        if ((number.empty() || number[0] != '+') && blank != std::string::npos && blank <= 3)
            return "+" + number;
        return number;
    }
    if (!location.IsKnown())
        return number;
    // The extracted number no longer has the prefix letter, so the format loses it too and their
    // positions line up.
    const std::string format = spec.IsPrefix() ? spec.format.substr(1) : spec.format;
    const bool byFormat = !format.empty() && !(IsLetter(static_cast<unsigned char>(format[0])) &&
                                                 format[0] != 'A' && format[0] != 'C');
    return byFormat ? CanonicalFromFormat(number, format, location) : CanonicalFromLocation(number, location);
}

} // namespace

CPhoneSpec CPhoneSpec::FromSetting(const std::string& value)
{
    // Only the first bar separates, so the second part may itself contain bars.
    const size_t bar = value.find('|');
    if (bar == std::string::npos)
        return CPhoneSpec(value, "");
    return CPhoneSpec(value.substr(0, bar), value.substr(bar + 1));
}

bool CPhoneSpec::IsPrefix() const
{
    if (format.empty())
        return false;
    const auto c = static_cast<unsigned char>(format[0]);
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && c != 'A' && c != 'C';
}

int CPhoneSpecList::InsertSorted(const CPhoneSpec& spec, IPhoneSpecLines* lines, bool afterEquals)
{
    // Prefix formats fill positions 0 to m_prefixCount - 1 and the others follow, each part
    // running from long to short. afterEquals puts the new format behind those of its own length
    // instead of in front of them.
    const bool prefix = spec.IsPrefix();
    const int begin = prefix ? 0 : m_prefixCount;
    const int end = prefix ? m_prefixCount : GetSize();
    int index = begin;
    while (index < end) {
        const size_t length = At(index).format.size();
        if (afterEquals ? length < spec.format.size() : length <= spec.format.size())
            break;
        ++index;
    }
    m_specs.insert(m_specs.begin() + index, spec);
    // m_prefixLetters holds one character per format, its letter or a blank. The blanks are all
    // alike, so one appended at the end keeps the string in step wherever the format went.
    if (prefix) {
        m_prefixLetters.insert(static_cast<size_t>(index), 1, spec.format[0]);
        ++m_prefixCount;
    } else {
        m_prefixLetters += ' ';
    }
    if (lines)
        lines->InsertLine(index, spec.DisplayLine());
    return index;
}

void CPhoneSpecList::RemoveAt(int index, IPhoneSpecLines* lines)
{
    if (index < 0 || index >= GetSize())
        return;
    // Both containers lose the same index; otherwise later removals would take the wrong letter.
    m_specs.erase(m_specs.begin() + index);
    m_prefixLetters.erase(static_cast<size_t>(index), 1);
    if (index < m_prefixCount)
        --m_prefixCount;
    if (lines)
        lines->RemoveLine(index);
}

void CPhoneSpecList::RemoveAll()
{
    m_specs.clear();
    m_prefixLetters.clear();
    m_prefixCount = 0;
}

void CPhoneSpecList::CopyFrom(const CPhoneSpecList& other)
{
    if (&other == this)
        return;
    m_specs = other.m_specs;
    m_prefixLetters = other.m_prefixLetters;
    m_prefixCount = other.m_prefixCount;
}

void CPhoneSpecList::FillListBox(IPhoneSpecLines& lines) const
{
    // Line numbers equal list indexes, and InsertSorted and RemoveAt count on that when they
    // update the lines.
    lines.Clear();
    for (int i = 0; i < GetSize(); ++i)
        lines.InsertLine(i, At(i).DisplayLine());
}

void CPhoneSpecList::InstallDefaults()
{
    for (const char* value : kDefaultFormats)
        InsertSorted(CPhoneSpec::FromSetting(value));
}

void CPhoneSpecList::Load(CSettingsIniFile& file)
{
    RemoveAll();
    for (int i = 0;; ++i) {
        std::string value;
        file.ExchangeString(("Format" + std::to_string(i)).c_str(), value, "");
        // The first empty value ends the list, so entries after a gap in the numbering are not
        // read. Inserting behind equal lengths keeps the saved order.
        if (value.empty())
            break;
        InsertSorted(CPhoneSpec::FromSetting(value), nullptr, true);
    }
    if (IsEmpty())
        InstallDefaults();
}

void CPhoneSpecList::Save(CSettingsIniFile& file) const
{
    for (int i = 0; i < GetSize(); ++i) {
        std::string value = At(i).ToSetting();
        file.ExchangeString(("Format" + std::to_string(i)).c_str(), value, "");
    }
}

void CRecentPhoneNumbers::Add(const std::string& number)
{
    // Removing the number first moves a known one to the front instead of listing it twice.
    m_numbers.erase(std::remove(m_numbers.begin(), m_numbers.end(), number), m_numbers.end());
    m_numbers.insert(m_numbers.begin(), number);
    if (m_numbers.size() > kMaxNumbers)
        m_numbers.resize(kMaxNumbers);
}

// Converts a format in place to the alphabet of TextPattern: "(AAA) ###-####" becomes " 000  000
// 0000". Punctuation turns into blanks on both sides, so "###-####" also finds "555.1234". A
// control character gives false and leaves text partly converted.
bool FormatToPattern(std::string& text, const char* keep)
{
    for (char& ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // strchr also finds the terminating zero, so a zero character must be excluded here to
        // reach the test for control characters.
        if (keep && c != 0 && std::strchr(keep, ch))
            continue;
        if (c == '\t')
            ch = ' ';
        else if (!IsPrintable(c))
            return false;
        else if (IsAsciiDigit(static_cast<char>(c)) || ch == '#' || ch == 'A' || ch == 'C' || ch == '!')
            ch = '0';
        else if (IsLetter(c))
            ch = 'A';
        else
            ch = ' ';
    }
    return true;
}

bool RecognizePhoneNumber(const CPhoneSpecList& list, const std::string& text, int caret, bool expand,
                          const CPhoneLocation& location, CPhoneMatch& match)
{
    if (list.IsEmpty() || text.empty())
        return false;
    std::string working;
    long relativeCaret = -1;
    if (caret >= 0) {
        // With a caret only its own line is searched, and a caret past the end counts as the end.
        // The blank put in front shifts positions by one, hence the + 1 below.
        const size_t at = std::min(static_cast<size_t>(caret), text.size());
        const size_t lineStart = at == 0 ? 0 : (text.rfind('\r', at - 1) == std::string::npos ? 0 : text.rfind('\r', at - 1) + 1);
        size_t lineEnd = text.find('\r', at);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        working = " " + text.substr(lineStart, lineEnd - lineStart) + " ";
        relativeCaret = static_cast<long>(at - lineStart) + 1;
    } else {
        working.reserve(text.size() + 2);
        working += ' ';
        // Blanks around each line break let a number at the start or end of a line match the
        // blanks that surround a pattern.
        for (char c : text) {
            if (c == '\r')
                working += " \r ";
            else
                working += c;
        }
        working += ' ';
    }

    std::string marked = TextPattern(working, list.GetPrefixLetters());
    for (int i = 0; i < list.GetSize(); ++i) {
        const CPhoneSpec& spec = list.At(i);
        // The added blanks keep a number glued to letters or further digits from matching; behind
        // a + the closing one is not checked.
        std::string pattern = " " + spec.format + " ";
        std::string keep;
        if (spec.IsPrefix())
            keep = std::string(1, spec.format[0]) + "+";
        if (!FormatToPattern(pattern, keep.empty() ? nullptr : keep.c_str()))
            continue;
        // The marker puts '@' on the first character of the number and the format's index behind
        // it, and blanks cover the rest. A longer format thus claims its digits before a shorter
        // one could match part of them.
        std::string marker = " @" + std::to_string(i);
        for (size_t pos = 0; pos < marked.size();) {
            const size_t length = FindPattern(marked, pos, pattern);
            if (length == 0) {
                ++pos;
                continue;
            }
            for (size_t k = 0; k < length; ++k)
                marked[pos + k] = k < marker.size() ? marker[k] : ' ';
            // The last matched position is looked at again, since its blank may also open the next
            // match.
            pos += length - 1;
        }
    }

    bool found = false;
    bool startBeforeCaret = false;
    size_t pos = 0;
    while (pos < marked.size()) {
        // An '@' of the text itself became a blank in TextPattern, so one found here comes from a
        // marker.
        if (marked[pos] != '@' || pos + 1 >= marked.size() || !IsAsciiDigit(marked[pos + 1])) {
            ++pos;
            continue;
        }
        size_t digitsEnd = pos + 1;
        int index = 0;
        while (digitsEnd < marked.size() && IsAsciiDigit(marked[digitsEnd]) && index < 100000)
            index = index * 10 + (marked[digitsEnd++] - '0');
        if (index >= list.GetSize()) {
            ++pos;
            continue;
        }
        const CPhoneSpec& spec = list.At(index);
        startBeforeCaret = relativeCaret < 0 || static_cast<long>(pos) <= relativeCaret;
        size_t start = pos;
        std::string format = spec.format;
        if (spec.IsPrefix()) {
            // The marker sits on the prefix letter, which is not part of the number.
            ++start;
            format.erase(0, 1);
        }
        size_t consumed = 0;
        match.number = ExtractPhoneNumber(working, start, format, spec.IsPrefix(), consumed);
        match.spec = spec;
        pos = start + std::max<size_t>(consumed, 1);
        // Takes the first number that ends at or after the caret. In "Call 555-1234 now" with
        // caret 7, relativeCaret is 8 and the number spans 6 to 14, so it is found; a caret at
        // either edge counts too.
        if (relativeCaret < 0 || static_cast<long>(pos) >= relativeCaret) {
            found = true;
            break;
        }
    }
    // With caret 0 in that example the number starts after the caret and is refused. match has
    // been written by then, so it has meaning only when the result is true.
    if (!found || !startBeforeCaret || match.number.empty())
        return false;
    match.number = ExpandNumber(match.number, match.spec, expand, location);
    return true;
}

// Reads the parts of the number at the positions of C, A and # in the format. "(555) 123-4567" by
// "(AAA) ###-####" with country code 1 gives "+1 (555) 123-4567"; codes the format lacks come from
// location.
std::string CanonicalFromFormat(const std::string& number, const std::string& format, const CPhoneLocation& location)
{
    auto run = [&](char letter) {
        std::string part;
        const size_t first = format.find(letter);
        if (first == std::string::npos)
            return part;
        for (size_t i = first; i < format.size() && format[i] == letter && i < number.size(); ++i)
            part += number[i];
        return part;
    };
    std::string country = run('C');
    std::string area = run('A');
    const size_t localStart = format.find('#');
    const std::string local = localStart == std::string::npos || localStart >= number.size() ? "" : number.substr(localStart);
    if (country.empty())
        country = location.countryCode;
    if (area.empty())
        area = location.cityCode;
    return "+" + country + " (" + area + ") " + local;
}

std::string CanonicalFromLocation(const std::string& original, const CPhoneLocation& location)
{
    if (location.countryCode.empty() || location.cityCode.empty())
        return original;
    std::string number = original;
    size_t open = number.find('(');
    size_t close = number.find(')');
    // A single parenthesis or a reversed pair gives no area code to rely on, so the number is
    // returned unchanged.
    if ((open != std::string::npos) != (close != std::string::npos) || (open != std::string::npos && close < open))
        return original;
    // With country code 1 and city code 206, "555-1234" has no group to wrap and becomes
    // "(206)555-1234"; the steps below turn that into "+1 (206) 555-1234".
    if (open == std::string::npos && !ParenthesizeAreaCode(number))
        number = "(" + location.cityCode + ")" + number;
    open = number.find('(');
    close = number.find(')');
    if (close + 1 >= number.size())
        return original;
    size_t after = close + 1;
    while (after < number.size() && number[after] == ' ')
        ++after;
    // The part behind the parentheses is changed first, so open still points at the right place
    // afterwards.
    number.replace(close + 1, after - close - 1, " ");
    size_t before = open;
    while (before > 0 && number[before - 1] == ' ')
        --before;
    number.replace(before, open - before, " ");
    open = number.find('(');
    // One blank now stands before the parenthesis; at position 1 nothing else does, so the country
    // code is missing.
    if (open == 1)
        number.insert(0, location.countryCode);
    const size_t first = number.find_first_not_of(' ');
    number.erase(0, first == std::string::npos ? number.size() : first);
    if (number.empty() || number[0] != '+')
        number.insert(0, "+");
    return number;
}

// "+1 (206) 555-1234" becomes "tel:+12065551234". Without a digit the result is empty, not a bare
// scheme.
std::string PhoneNumberUri(const std::string& number)
{
    std::string digits;
    for (char c : number)
        if (IsAsciiDigit(c))
            digits += c;
    if (digits.empty())
        return "";
    const size_t first = number.find_first_not_of(' ');
    const bool international = first != std::string::npos && number[first] == '+';
    return std::string("tel:") + (international ? "+" : "") + digits;
}

// Created on first use and shared by all callers, like the two objects below; the list stays empty
// until it is loaded or filled.
CPhoneSpecList& ThePhoneSpecList()
{
    static CPhoneSpecList list;
    return list;
}

CRecentPhoneNumbers& TheRecentPhoneNumbers()
{
    static CRecentPhoneNumbers numbers;
    return numbers;
}

CPhoneLocation& ThePhoneLocation()
{
    static CPhoneLocation location;
    return location;
}

void ExchangeDialerSettings(CSettingsIniFile& file)
{
    file.ExchangeStringList("PhoneNumbers", TheRecentPhoneNumbers().Numbers());
    // A file may list more numbers than the limit. Only reading needs the cut, since Add keeps to
    // the limit itself.
    if (!file.IsWriteMode() && TheRecentPhoneNumbers().Numbers().size() > CRecentPhoneNumbers::kMaxNumbers)
        TheRecentPhoneNumbers().Numbers().resize(CRecentPhoneNumbers::kMaxNumbers);
    file.ExchangeString("CountryCode", ThePhoneLocation().countryCode, "");
    file.ExchangeString("CityCode", ThePhoneLocation().cityCode, "");
    if (file.IsWriteMode())
        ThePhoneSpecList().Save(file);
    else
        ThePhoneSpecList().Load(file);
}
