#include "foundation/TipLines.h"

#include <cstring>

namespace {

// Bytes from 128 up are letters of the code page and belong to the tip.
bool IsTipByte(unsigned char c) { return c >= 32; }
bool IsGapByte(unsigned char c) { return c >= 1 && c <= 32; }

} // namespace

std::string GetTipLine(const std::string& contents, int index)
{
    const char* text = contents.c_str();
    const std::size_t end = std::strlen(text);
    std::size_t i = 0;
    auto skip = [&](bool (*kind)(unsigned char)) {
        while (i < end && kind(static_cast<unsigned char>(text[i])))
            ++i;
    };
    skip(IsGapByte);
    for (int n = 0; n < index && i < end; ++n) {
        skip(IsTipByte);
        skip(IsGapByte);
    }
    const std::size_t start = i;
    skip(IsTipByte);
    return std::string(text + start, i - start);
}
