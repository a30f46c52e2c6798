#pragma once
// Record bytes built by hand, little-endian, as the older data-file layouts hold them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

struct CRecord {
    std::vector<BYTE> bytes;
    CRecord& Raw(const std::vector<BYTE>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    CRecord& Byte(int b)
    {
        bytes.push_back(BYTE(b));
        return *this;
    }
    CRecord& Zeros(size_t n) { return Raw(std::vector<BYTE>(n, 0)); }
    CRecord& Word(int w) { return Byte(w & 0xFF).Byte(w >> 8 & 0xFF); }
    CRecord& Dword(uint32_t d) { return Word(int(d & 0xFFFF)).Word(int(d >> 16)); }
    CRecord& Double(double d)
    {
        const auto* p = reinterpret_cast<const BYTE*>(&d);
        return Raw(std::vector<BYTE>(p, p + 8));
    }
    // A byte length, then the characters.
    CRecord& String(const std::string& s)
    {
        Byte(int(s.size()));
        return Raw(std::vector<BYTE>(s.begin(), s.end()));
    }
    // A word count, then each string.
    CRecord& Strings(const std::vector<std::string>& list)
    {
        Word(int(list.size()));
        for (const std::string& s : list)
            String(s);
        return *this;
    }
    // A word count, then each double word.
    CRecord& Dwords(const std::vector<uint32_t>& list)
    {
        Word(int(list.size()));
        for (uint32_t d : list)
            Dword(d);
        return *this;
    }
};
