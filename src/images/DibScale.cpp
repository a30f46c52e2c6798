// Scaling to a new size; the result is always 24-bit.

#include "images/Dib.h"

#include "foundation/AppUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Resizes a bitmap by first bringing it to 24 bits and then building the scaled picture in a
// separate bitmap, which replaces the old one only at the end. Each direction gets a table from
// target index to source: single indexes where it does not shrink, runs of indexes where it does.
// Which tables are paired decides whether pixels are repeated, averaged over a run or picked from
// a block's middle. A failure on the way leaves the bitmap as it was.
struct Run {
    LONG first = 0;
    LONG end = 0; // one past the last index
};

// Consecutive runs of source indexes, one per target index, for a direction that does not grow.
std::vector<Run> RunsOf(LONG oldSize, LONG newSize, double factor)
{
    // With oldSize 5, newSize 2 and factor 0.4, indexes 0 to 2 map to target 0 and 3 to 4 to
    // target 1: runs [0, 3) and [3, 5).
    std::vector<Run> runs(static_cast<size_t>(newSize));
    LONG j = 0;
    for (LONG t = 0; t < newSize; ++t) {
        // Rounding of the factor may leave the last targets without a source: they repeat the last one.
        if (j >= oldSize) {
            runs[static_cast<size_t>(t)] = {oldSize - 1, oldSize};
            continue;
        }
        Run& run = runs[static_cast<size_t>(t)];
        // The first index is taken without testing it, so no run is empty and the averages can
        // divide by its length.
        run.first = j++;
        while (j < oldSize && static_cast<LONG>(j * factor) == t) ++j;
        run.end = j;
    }
    return runs;
}

// Source index for each target index of a direction that does not shrink.
std::vector<LONG> NearestOf(LONG oldSize, LONG newSize, double factor)
{
    std::vector<LONG> nearest(static_cast<size_t>(newSize));
    // With oldSize 2, newSize 5 and factor 2.5, the targets read 0, 0, 0, 1, 1. The minimum keeps
    // a quotient rounded upwards inside the source.
    for (LONG t = 0; t < newSize; ++t)
        nearest[static_cast<size_t>(t)] = std::min(oldSize - 1, static_cast<LONG>(t / factor));
    return nearest;
}

inline void CopyPixel(BYTE* to, const BYTE* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

} // namespace

bool CDIBitmap::Resize(LONG width, LONG height)
{
    if (width < 1 || height < 1 || !IsAcceptableDibSize(width, height)) {
        ReportAssertFailure("new picture size out of range", __FILE__, __LINE__);
        return false;
    }
    if (!HasPixels()) return false;
    CDIBitmap converted;
    const CDIBitmap* source = this;
    if (GetDepth() != 24) {
        if (!converted.ConvertTo24Bit(*this)) return false;
        source = &converted;
    }
    CDIBitmap scaled;
    if (!scaled.Create(width, height, 24)) return false;

    const CSize old = source->GetDimensions();
    // Target pixels per source pixel: above 1 the direction grows, below 1 it shrinks.
    const double u = static_cast<double>(width) / old.cx;
    const double v = static_cast<double>(height) / old.cy;
    const bool narrower = width < old.cx, lower = height < old.cy;
    const size_t stride = scaled.GetStride();
    const size_t rowBytes = 3 * static_cast<size_t>(width);

    if (!narrower && !lower) {
        const std::vector<LONG> columns = NearestOf(old.cx, width, u);
        const std::vector<LONG> rows = NearestOf(old.cy, height, v);
        for (LONG r = 0; r < height; ++r) {
            const BYTE* from = source->GetRow(rows[static_cast<size_t>(r)]);
            BYTE* to = scaled.GetRow(r);
            for (LONG x = 0; x < width; ++x, to += 3) CopyPixel(to, from + 3 * static_cast<size_t>(columns[static_cast<size_t>(x)]));
        }
    } else if (narrower && height > old.cy) {
        const std::vector<Run> columns = RunsOf(old.cx, width, u);
        const std::vector<LONG> rows = NearestOf(old.cy, height, v);
        for (LONG r = 0; r < height; ++r) {
            const BYTE* from = source->GetRow(rows[static_cast<size_t>(r)]);
            BYTE* to = scaled.GetRow(r);
            for (const Run& run : columns) {
                unsigned sum[3] = {0, 0, 0};
                for (LONG j = run.first; j < run.end; ++j)
                    for (int c = 0; c < 3; ++c) sum[c] += from[3 * static_cast<size_t>(j) + static_cast<size_t>(c)];
                // The division drops the fraction: 10 and 11 average to 10. One step of three
                // bytes per run keeps the target in line with the columns.
                for (int c = 0; c < 3; ++c) *to++ = static_cast<BYTE>(sum[c] / static_cast<unsigned>(run.end - run.first));
            }
        }
    } else if (width > old.cx && lower) {
        const std::vector<LONG> columns = NearestOf(old.cx, width, u);
        const std::vector<Run> rows = RunsOf(old.cy, height, v);
        for (LONG r = 0; r < height; ++r) {
            const Run& run = rows[static_cast<size_t>(r)];
            BYTE* to = scaled.GetRow(r);
            for (LONG x = 0; x < width; ++x) {
                // A byte offset that holds for each row of the run, since only the row changes
                // while summing.
                const size_t offset = 3 * static_cast<size_t>(columns[static_cast<size_t>(x)]);
                unsigned sum[3] = {0, 0, 0};
                for (LONG j = run.first; j < run.end; ++j) {
                    const BYTE* p = source->GetRow(j) + offset;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
                for (int c = 0; c < 3; ++c) *to++ = static_cast<BYTE>(sum[c] / static_cast<unsigned>(run.end - run.first));
            }
        }
    } else {
        // Neither direction grows: the middle pixel of each block, no averaging.
        const std::vector<Run> columnRuns = RunsOf(old.cx, width, u);
        const std::vector<Run> rowRuns = RunsOf(old.cy, height, v);
        std::vector<size_t> offsets(static_cast<size_t>(width));
        for (LONG x = 0; x < width; ++x) {
            const Run& run = columnRuns[static_cast<size_t>(x)];
            // Run [3, 5) gives column 4 and [7, 8) gives 7; the middle stays below end because
            // runs are not empty.
            offsets[static_cast<size_t>(x)] = 3 * static_cast<size_t>((run.first + run.end) / 2);
        }
        for (LONG r = 0; r < height; ++r) {
            const Run& run = rowRuns[static_cast<size_t>(r)];
            const BYTE* from = source->GetRow((run.first + run.end) / 2);
            BYTE* to = scaled.GetRow(r);
            for (LONG x = 0; x < width; ++x, to += 3) CopyPixel(to, from + offsets[static_cast<size_t>(x)]);
        }
    }
    // The loops above fill only the pixels: at width 5 that is 15 bytes of a 16-byte stride, and
    // the last byte is zeroed here.
    for (LONG r = 0; r < height; ++r) std::memset(scaled.GetRow(r) + rowBytes, 0, stride - rowBytes);
    // Only now, as source may be this very bitmap and its rows are read until the loops end.
    Clear();
    Swap(scaled);
    return true;
}
