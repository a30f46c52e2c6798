// The system code page and conversions between code pages, UTF-8 and UTF-16 (through iconv).
//
// Model text holds bytes of the system code page. Bytes that the code page leaves undefined decode
// to the control character of the same value (0x81 -> U+0081) and encode back, so that text survives
// a round trip; characters a code page cannot hold become '?'.
#pragma once

#include "platform/Types.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;       // the system code page
constexpr UINT CP_UTF8 = 65001;

// Derived once from the locale's language (LC_ALL, LC_CTYPE, LANG); KORVANE_CODEPAGE overrides it.
UINT GetSystemCodePage();
// The code page Windows uses for a locale name such as "ru_RU.UTF-8" ("C" and unknown: 1252).
UINT CodePageForLocale(std::string_view localeName);
// True when iconv can convert the code page.
bool IsCodePageSupported(UINT codePage);

std::string CodePageToUtf8(std::string_view text, UINT codePage = CP_ACP);
// One code point appended in UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// lossy, when given, is set when some character had no byte in the code page.
std::string Utf8ToCodePage(std::string_view utf8, UINT codePage = CP_ACP, bool* lossy = nullptr);
std::u16string CodePageToUtf16(std::string_view text, UINT codePage = CP_ACP);
std::string Utf16ToCodePage(std::u16string_view text, UINT codePage = CP_ACP, bool* lossy = nullptr);
std::string ConvertCodePage(std::string_view text, UINT fromCodePage, UINT toCodePage, bool* lossy = nullptr);

// The font character set of the script of a Windows code page, as note fonts carry it (1, the
// default set, for one without its own set), and the code page of a font character set (0, the
// system code page, for the default set, the symbol set and a set without one).
int FontCharsetOfCodePage(int codePage);
int CodePageOfFontCharset(int charset);
// Code pages whose characters take one or two bytes (932, 936, 949, 950), and whether a byte
// opens a character of two bytes in one of them.
bool IsDoubleByteCodePage(UINT codePage);
bool IsLeadByte(char c, UINT codePage);

// Case and letters by the code page's own table (code pages 1250 to 1258; any other has the ASCII
// letters only), never by the C library's locale. A letter whose counterpart the code page lacks
// keeps its case (the sharp s of 1252).
char UpperCaseByte(char c, UINT codePage = CP_ACP);
char LowerCaseByte(char c, UINT codePage = CP_ACP);
std::string UpperCaseText(std::string_view text, UINT codePage = CP_ACP);
std::string LowerCaseText(std::string_view text, UINT codePage = CP_ACP);
// Texts ordered by their upper-case bytes: -1, 0 or 1.
int CompareNoCase(std::string_view a, std::string_view b, UINT codePage = CP_ACP);
// A letter, or a combining mark, which belongs to the word it follows.
bool IsLetterByte(char c, UINT codePage = CP_ACP);
