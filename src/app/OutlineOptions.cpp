/*
 * Moves the Outline page's values between the application's settings and a plain struct, and
 * converts its text fields both ways. Indentation is kept in inches throughout; centimetres exist
 * only in the text shown and typed. The two text readers write their result only on success and
 * their message only on failure, so a rejected entry leaves the earlier value in place.
 */
#include "app/OutlineOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/AppSettings.h"
#include "views/DocDialogValues.h"

namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kMostInches = 5;
constexpr double kMostCentimetres = 12.7; // 5 inches

std::string Shortest(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

COutlinePageValues ReadOutlinePageValues()
{
    const CAppSettings& s = theAppSettings;
    COutlinePageValues values;
    values.byPointSize = s.summaryByPointSize;
    values.captionsOnly = s.summaryCaptionsOnly != 0;
    values.pageBreakLevel = s.summaryPageBreakIncr;
    values.tabCharacters = s.summaryDefaultTabs != 0;
    values.indentInches = s.summaryTabInches;
    values.bullets = s.summaryBullets;
    return values;
}

void StoreOutlinePageValues(const COutlinePageValues& values)
{
    CAppSettings& s = theAppSettings;
    s.summaryByPointSize = values.byPointSize;
    s.summaryCaptionsOnly = values.captionsOnly ? 1 : 0;
    s.summaryPageBreakIncr = values.pageBreakLevel;
    s.summaryDefaultTabs = values.tabCharacters ? 1 : 0;
    s.summaryTabInches = static_cast<float>(values.indentInches);
    s.summaryBullets = values.bullets;
}

std::string OutlineIndentText(double inches, bool centimetres)
{
    // Shown rounded to what the stored single-precision value means.
    const double shown = centimetres ? inches * kCmPerInch : inches;
    // Rounding to five decimals drops the noise of single precision: a stored 0.2 comes back as
    // about 0.200000003 and shows as 0.2, or as 0.508 in centimetres.
    return Shortest(std::round(shown * 1e5) / 1e5);
}

bool ReadOutlineIndentText(const std::string& text, bool centimetres, double& inches, std::string& message)
{
    const double most = centimetres ? kMostCentimetres : kMostInches;
    double value = 0;
    if (!ParseMeasurement(text, value)) {
        message = "Please enter a number.";
        return false;
    }
    // The limit is checked in the unit typed, so the message can name it in that unit. Both ends
    // are allowed: 12.7 centimetres passes and becomes 5 inches.
    if (value < 0 || value > most) {
        message = "Please enter a number between 0 and " + Shortest(most) + ".";
        return false;
    }
    inches = centimetres ? value / kCmPerInch : value;
    return true;
}

bool ReadPageBreakLevelText(const std::string& text, int& level, std::string& message)
{
    const char* start = text.c_str();
    while (*start == ' ')
        ++start;
    char* end = nullptr;
    const long value = std::strtol(start, &end, 10);
    while (end != start && *end == ' ')
        ++end;
    // No digits, or something other than spaces after them, is refused: " 7 " gives 7, while an
    // empty text and "7a" fail.
    if (end == start || *end != '\0') {
        message = "Please enter an integer.";
        return false;
    }
    // Tested while still a long, before the cast to int could change it; strtol returns its
    // extreme values for numbers too large, and these fail here as well.
    if (value < 0 || value > kMostPageBreakLevel) {
        message = "Please enter an integer between 0 and " + std::to_string(kMostPageBreakLevel) + ".";
        return false;
    }
    level = static_cast<int>(value);
    return true;
}

// Resets only the fields of the mode in force; the mode itself and the other mode's fields stay as
// they are.
void UseOutlineDefaults(COutlinePageValues& values)
{
    if (values.byPointSize) {
        values.pageBreakLevel = 10;
        values.captionsOnly = false;
    } else {
        values.tabCharacters = false;
        values.bullets = 0;
        values.indentInches = 0.2;
    }
}
