#pragma once
// Colours at the wx boundary: a colour reference (0x00BBGGRR) and wx's colour.

#include <wx/colour.h>

#include <cstdint>

inline wxColour ToWxColour(std::uint32_t color)
{
    return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline std::uint32_t FromWxColour(const wxColour& colour)
{
    return static_cast<std::uint32_t>(colour.Red() | (colour.Green() << 8) | (colour.Blue() << 16));
}
