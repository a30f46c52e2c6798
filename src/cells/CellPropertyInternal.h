#pragma once
// What the units of the cell property share among themselves.

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "cells/CellProperty.h"
#include "foundation/CompressedImage.h"
#include "foundation/LogFont.h"

// The parts few cells have, kept out of line.
struct CCellProperty::CRareParts {
    std::uint32_t attrWord = 0;
    std::int32_t attrWord2 = -1;
    std::int32_t zoom = -1;
    std::string font;
    CCompressedImage image;

    bool IsDefault() const
    {
        return attrWord == 0 && attrWord2 == -1 && zoom == -1 && font.empty() && image.GetSize() == 0 &&
               image.GetKind() == CCompressedImage::CI_NONE;
    }
};

// Local midnight of a date (0 for the empty date or a date without a local time).
std::time_t LocalMidnight(CCalDate date);
CCalDate LocalDateOf(std::time_t time);

// Toward zero, held inside the int range.
inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

inline long long TruncateToLongLong(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (t <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(t);
}

// The property-word bits that an attribute switch bit announces; 0 for other bits.
inline std::uint32_t AttributeMaskOf(std::uint32_t switchBit)
{
    switch (switchBit) {
    case PS_ALIGNMENT: return 0x3;
    case PS_ATTR_A: return 0xC;
    case PS_ATTR_B: return 0x10;
    case PS_ATTR_C: return 0x20;
    case PS_ATTR_D: return 0x40;
    case PS_ATTR_E: return 0x100;
    default: return 0;
    }
}

// Font commands of a font and colour, and back (leaving what the command does not give).
std::string FormatFontCommand(const LOGFONT& font, COLORREF color);
void ParseFontCommand(const std::string& command, LOGFONT& font, COLORREF& color);
