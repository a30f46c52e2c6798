#pragma once
// printf-style formatting into a string, for the export's page texts.

#include <cstdio>
#include <string>

template <typename... Values>
std::string FormatPageText(const char* format, Values... values)
{
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string out(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        std::snprintf(out.data(), out.size() + 1, format, values...);
    return out;
}
