// A column of 1,000,000 cells holding typed values of every value type and number format: each
// cell is typed through SetText, read back through GetText and fitted to 60 pixels through
// GetRichText (fixed metrics: every byte 7 pixels). Reports the time of each step and of all,
// and the bytes a cell takes: the object, and the heap it holds as malloc counts it.
// Run it under taskset to fix one core: taskset -c 0 ./cells_bench

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cells/CellProperty.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilNumbers.h"

namespace {

constexpr int kCells = 1000000;
constexpr int kWidth = 60;

struct CKind {
    int type;
    int numberFormat;
    const char* texts[4];
};

// Every value type and every number format, with texts of its kind.
const CKind kKinds[] = {
    {CVT_NONE, 0, {"Some words", "12.5", "3/4/2020", "9:30"}},
    {CVT_TEXT, 0, {"Hello", "A longer text that does not fit", "x", ""}},
    {CVT_DATE, 0, {"3/4/2020", "12/31/1999", "2/29/2008", "7/1/21"}},
    {CVT_TIME, 0, {"9:30", "3:30 pm", "23:59:59", "12:00 AM"}},
    {CVT_NUMBER, 0, {"12.5", "-3.75", "1e20", "100"}},
    {CVT_NUMBER, NF_NUMERICAL, {"3.14159", "1234567.891", "-0.5", "42"}},
    {CVT_NUMBER, NF_INTEGER, {"12.7", "-99", "1234567", "0"}},
    {CVT_NUMBER, NF_PERCENTAGE, {"50%", "12.5", "0.1", "200%"}},
    {CVT_NUMBER, NF_FRACTIONAL, {"0.125", "2.5", "1234.5678", "-7"}},
    {CVT_NUMBER, NF_EXPONENTIAL, {"1234.5", "0.000123", "-6e30", "1"}},
    {CVT_NUMBER, NF_CURRENCY, {"$ 12.50", "1234.5 $", "-0.99", "99999999.99"}},
    {CVT_LIST, 0, {"Apple", "Pear", "Plum", "Kiwi"}},
    {CVT_CHECK, 0, {"1", "0", "yes", "0"}},
    {CVT_IMAGE, 0, {"", "", "", ""}},
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

using Clock = std::chrono::steady_clock;
// Bytes malloc has handed out, the mapped blocks of large requests included.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

} // namespace

int main()
{
    AssertEnabled = false;
    SetDecimalSeparatorOverride('.');
    const size_t heapBefore = HeapInUse();

    std::vector<CCellProperty> column(kCells);
    for (int i = 0; i < kCells; ++i) {
        const CKind& kind = kKinds[i % kKindCount];
        column[size_t(i)].SetValueType(kind.type, true);
        if (kind.numberFormat)
            column[size_t(i)].GetValueTypeObject().SetNumberFormat(kind.numberFormat);
        if (kind.type == CVT_LIST)
            column[size_t(i)].SetListValues({"Apple", "Pear", "Plum"}, false);
    }

    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCells; ++i)
        column[size_t(i)].SetText(kKinds[i % kKindCount].texts[(i / kKindCount) % 4], false);
    const double setText = Seconds(start);

    Clock::time_point step = Clock::now();
    size_t textBytes = 0;
    std::string text;
    for (const CCellProperty& cell : column) {
        cell.GetTextInto(text, 0);
        textBytes += text.size();
    }
    const double getText = Seconds(step);

    step = Clock::now();
    int fitted = 0;
    for (const CCellProperty& cell : column)
        fitted += cell.GetRichText(text, kWidth) ? 1 : 0;
    const double getRichText = Seconds(step);
    const double all = Seconds(start);

    const size_t heap = HeapInUse() - heapBefore;
    size_t counted = 0;
    for (const CCellProperty& cell : column)
        counted += cell.GetMemorySize(true);

    std::printf("cells: %d of %d kinds (every value type and number format)\n", kCells, kKindCount);
    std::printf("SetText      %.3f s\n", setText);
    std::printf("GetText      %.3f s (%zu bytes of text)\n", getText, textBytes);
    std::printf("GetRichText  %.3f s at %d pixels (%d fitted)\n", getRichText, kWidth, fitted);
    std::printf("all          %.3f s %s\n", all, all < 1.0 ? "(under 1 s)" : "(1 s or more)");
    std::printf("bytes a cell %.1f as malloc counts them (the object %zu and the heap it holds), %.1f by GetMemorySize\n",
                double(heap) / kCells, sizeof(CCellProperty), double(counted) / kCells);
    return all < 1.0 ? 0 : 1;
}
