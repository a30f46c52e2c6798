/*
 * Applies the ASCII character helpers to whole texts: case is changed or ignored byte by byte,
 * percent escapes become bytes, and a text is cut into lines by a cursor that each call of Next
 * moves forward.
 */
#include "platform/AsciiText.h"

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = LowerAscii(c);
    return text;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        c = UpperAscii(c);
    return text;
}

bool EqualsNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

int CompareNoCaseAscii(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, because a signed char would sort bytes above 0x7F before the
        // letters.
        const int x = static_cast<unsigned char>(LowerAscii(a[i]));
        const int y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x - y;
    }
    // With equal common parts the shorter text comes first, so "ab" sorts before "ABC".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound keeps both digits inside the text: "%4" at the end is copied as it stands,
        // while "%41" gives 4 * 16 + 1 = 65, 'A'.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool CTextLines::Next(std::string& line)
{
    if (m_at >= m_text.size())
        return false;
    std::size_t end = m_text.find('\n', m_at);
    if (end == std::string_view::npos)
        end = m_text.size();
    line.assign(m_text.substr(m_at, end - m_at));
    // After a last line without LF this lies one past the end, which the test at the top allows
    // for.
    m_at = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
