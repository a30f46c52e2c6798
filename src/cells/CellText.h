#pragma once
// Cell values as text: the parsers behind CCellProperty::SetText, the formatters behind GetText,
// and the fitting of a value's text into a width of pixels for GetRichText.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "foundation/CalDate.h"

class CCellProperty;
class CCompressedImage;
struct LOGFONT;

bool ParseDateText(const std::string& text, CCalDate& date);
bool ParseTimeText(const std::string& text, std::time_t& time);
bool ParseNumberText(const std::string& text, double& number, const CCellProperty& cell);
bool ParseIntegerText(const std::string& text, int& number, const CCellProperty& cell);
bool ParseCheckText(const std::string& text, bool& checked);
bool ParseImageText(const std::string& text, CCompressedImage& image);

std::string FormatDateText(CCalDate date);
std::string FormatTimeText(std::time_t time);
std::string FormatNumberText(double number, const CCellProperty& cell);
std::string FormatIntegerText(long long number);
std::string CheckText(bool checked);
std::string ImageText();

// Fixed-point text: separator 0 the user's default, negative decimals the default count, a
// negative group size no grouping, group symbol 0 ','.
std::string FormatFixed(double value, char separator, int decimals, bool keepTrailingZeros, int groupSize,
                        char groupSymbol);
// The "%e" form with three exponent digits (1.234500e+003); width is the minimum field width.
std::string FormatExponent(double value, int width);

// The time 1 January 2006 at a time of day in the local zone (hours, minutes and seconds may
// roll over).
std::time_t TimeOfDayValue(int hours, int minutes, int seconds);

// The currency sign of a code: "$", the euro of the system code page, or nothing.
const std::string& CurrencySignText(int code);

// Pixel widths of the 256 bytes in a font; an empty table makes every text 0 wide. The table
// reads the measuring context's own widths: it holds while the context keeps its font.
class CCharWidthTable
{
public:
    bool IsEmpty() const { return m_widths == nullptr; }
    void Assign(const int* widths) { m_widths = widths; }
    int Width(unsigned char c) const { return m_widths ? m_widths[c] : 0; }
    int TextWidth(std::string_view text) const;

private:
    const int* m_widths = nullptr;
};

// The widths measured with the font on the program's measuring context; false (and an empty
// table) when there is no context.
bool BuildCharWidths(const LOGFONT& font, CCharWidthTable& table);

bool FitDateText(CCalDate date, std::string& out, int width, const CCharWidthTable& widths);
bool FitTimeText(std::time_t time, std::string& out, int width, const CCharWidthTable& widths);
bool FitIntegerText(const CCellProperty& cell, long long value, std::string& out, int width,
                    const CCharWidthTable& widths);
bool FitNumberText(const CCellProperty& cell, double value, std::string& out, int width,
                   const CCharWidthTable& widths);
std::string FillWithMarks(const std::string& fill, int width, const CCharWidthTable& widths);
