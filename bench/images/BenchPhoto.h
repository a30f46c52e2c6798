#pragma once
// The photo the image benchmarks work on: smooth shading with the fine (brightness) grain of a
// camera's picture, encoded at quality 85, about as many bytes as a photo of its size.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "images/Dib.h"
#include "images/ImageCodecs.h"

inline std::vector<BYTE> BenchPhotoJpeg(LONG width, LONG height, uint32_t seed, double phase = 0)
{
    CDIBitmap bitmap;
    bitmap.Create(width, height, 24);
    for (LONG row = 0; row < height; ++row) {
        BYTE* p = bitmap.GetRow(row);
        for (LONG x = 0; x < width; ++x, p += 3) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 29) - 4;
            const double shade = 0.5 + 0.25 * std::sin(x * 0.004 + phase) + 0.25 * std::cos(row * 0.003);
            p[0] = BYTE(std::clamp(int(shade * 200) + grain, 0, 255));
            p[1] = BYTE(std::clamp(int((1 - shade) * 180) + grain + int(x * 60 / width), 0, 255));
            p[2] = BYTE(std::clamp(int(row * 255 / height) + grain, 0, 255));
        }
    }
    std::vector<BYTE> jpeg;
    CompressJpeg(bitmap, 85, false, jpeg);
    return jpeg;
}
