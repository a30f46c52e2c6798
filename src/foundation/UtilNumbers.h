// Number helpers: parsing and printing numbers in the user's conventions, sizes, rounding, random
// numbers. Missing values are marks (kNoInteger, -1, kNoNumber), never exceptions.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kNoInteger = static_cast<std::int32_t>(0x80000000u);
constexpr double kNoNumber = 2.2250738585072014e-308;

bool IsInRange(long value, long low, long high);
double RoundToDecimals(double value, int decimals);
// A positive 31-bit random number (1 to 0x7FFFFFFF).
std::uint32_t RandomNumber();
char GetDecimalSeparator();
char SetDecimalSeparatorOverride(char separator);  // 0 for none; returns the previous one
int GetFractionDigits(int kind);                   // 0 numbers, 1 currency
// Blanks, sign, digits with single commas passed over; kNoInteger when no digit or out of range.
std::int32_t ParseInteger(const char*& cursor);
int ParseSmallNumber(const char*& cursor);         // below 65,535, else -1
long DecimalStringToInt(const char* text);
bool IsNumberText(const char* text, int maxChars, int maxDecimals);
// A currency sign ("$" or the euro of GetEuroSign) at either end of the text is passed over.
double ParseNumber(const std::string& text, int& decimals);
// The euro sign in the system code page: one byte (0x80 in 1250 and 1252-1258, 0x88 in 1251), or
// "EUR" in a code page without one. EuroSignOfCodePage answers for any code page.
const std::string& GetEuroSign();
std::string EuroSignOfCodePage(unsigned codePage);
std::string FormatWithThousands(std::int64_t value);
char* FormatIntFixed(long value, char* buffer, int width);
char* FormatHexFixed(unsigned long value, char* buffer, int width);
std::string FormatGeneral(double value, int significantDigits);
void FormatFixed(double value, std::string& out, int decimals);
std::string FormatByteSize(double count);
std::string FormatByteSize64(std::uint64_t count);
const char* OrdinalSuffix(int value);
// Resets the lazily read locale values (fraction digits); for tests and locale changes.
void ResetNumberLocaleCache();
