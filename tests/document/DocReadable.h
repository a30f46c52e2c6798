#pragma once
// Readable document texts for tests and the edit fuzzer.

#include <string>

// '{' stands for 0x01, '}' for 0x02, '|' for 0x03 and '$' for the end marker 0x17.
inline std::string D(const std::string& readable)
{
    std::string text;
    for (char c : readable) {
        switch (c) {
        case '{': text += '\x01'; break;
        case '}': text += '\x02'; break;
        case '|': text += '\x03'; break;
        case '$': text += '\x17'; break;
        default: text += c; break;
        }
    }
    return text;
}

// The inverse of D, for readable failure messages.
inline std::string R(const std::string& text)
{
    std::string readable;
    for (char c : text) {
        switch (c) {
        case '\x01': readable += '{'; break;
        case '\x02': readable += '}'; break;
        case '\x03': readable += '|'; break;
        case '\x17': readable += '$'; break;
        default: readable += c; break;
        }
    }
    return readable;
}
