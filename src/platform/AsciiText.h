// The ASCII letters, digits and case of names that formats and protocols spell in ASCII (tags,
// schemes, charset names, extensions, keys). Every byte above 0x7F is left as it is, whatever the
// locale; the case of the system code page's own letters is CodePage.h's LowerCaseByte. Also the
// lines of a text file, ended by LF or CRLF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
// The value of a hexadecimal digit in either case; -1 for any other byte.
constexpr int HexDigitValue(char c)
{
    return IsAsciiDigit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

constexpr char LowerAscii(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

std::string LowerAscii(std::string text);
// The text with each "%" and two hexadecimal digits turned into that byte; other "%" stay.
std::string PercentDecoded(std::string_view text);
std::string UpperAscii(std::string text);

// Texts equal when their ASCII letters are compared without case.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);
// Texts ordered by their lowered bytes, as unsigned: negative, 0 or positive.
int CompareNoCaseAscii(std::string_view a, std::string_view b);

// The lines of a text one by one, each without its LF or CRLF; a last line without one counts.
class CTextLines
{
public:
    explicit CTextLines(std::string_view text) : m_text(text) {}
    // The next line into line; false after the last.
    bool Next(std::string& line);

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};
