// The check of the fuzz targets: a failed one keeps the input as "check-failure.bin" in the
// working folder and traps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace fuzz {

// The input being run, kept by a failed check as "check-failure.bin" in the working folder.
inline const uint8_t* g_input = nullptr;
inline size_t g_inputSize = 0;

inline void Check(bool condition)
{
    if (condition)
        return;
    if (std::FILE* out = std::fopen("check-failure.bin", "wb")) {
        std::fwrite(g_input, 1, g_inputSize, out);
        std::fclose(out);
    }
    __builtin_trap();
}

// Marks the input that a failed check keeps.
inline void Begin(const uint8_t* data, size_t size)
{
    g_input = data;
    g_inputSize = size;
}

} // namespace fuzz
