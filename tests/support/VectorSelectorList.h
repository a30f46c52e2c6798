/*
 * Keeps the lines as element pointers it never frees, and plain public fields in place of window
 * state, so a test can set up cur, top and page and read the counters afterwards. Inserting or
 * deleting single lines leaves cur and top untouched.
 */
#pragma once
// The selector's list as a plain vector, for tests and benchmarks without a window; it records
// what the selector asks of the window.

#include <vector>

#include "selector/SelectorLines.h"

class CVectorSelectorList : public ISelectorList
{
public:
    int GetLineCount() const override { return int(lines.size()); }
    CElementData* GetLineElement(int line) const override
    {
        // Counts every lookup, even one out of range that yields null; probes is mutable because
        // this method is const.
        ++probes;
        return line >= 0 && line < GetLineCount() ? lines[size_t(line)] : nullptr;
    }
    bool InsertLines(int index, const std::vector<CElementData*>& elements) override
    {
        lines.insert(lines.begin() + index, elements.begin(), elements.end());
        return true;
    }
    void DeleteLines(int first, int count) override { lines.erase(lines.begin() + first, lines.begin() + first + count); }
    void DeleteAllLines() override
    {
        lines.clear();
        cur = -1;
    }
    int GetCurLine() const override { return cur; }
    void SetCurLineDirect(int line) override { cur = line; }
    int GetTopLine() const override { return top; }
    void SetTopLine(int line) override { top = line; }
    int GetVisibleLineCount() const override { return page; }
    bool ScrollCurrentLineTo(int offset, int extent) override
    {
        const int line = ScrollTopForCurrentLine(cur, page, offset, extent);
        // A negative result means no scrolling: top stays and the caller gets false.
        if (line >= 0)
            top = line;
        return line >= 0;
    }
    void InvalidateLine(int line) override { invalidated.push_back(line); }
    void InvalidateAll() override { ++fullRepaints; }
    bool LockRedraw(bool unlock) override
    {
        // Locks nest: two locks and two unlocks take the count through 1, 2, 1, 0, and only the
        // last unlock returns true and counts a full repaint.
        locks += unlock ? -1 : 1;
        if (unlock && locks == 0)
            ++fullRepaints;
        return locks == 0;
    }

    std::vector<CElementData*> lines;
    int cur = -1;
    int top = 0;
    int page = 50;
    int locks = 0;
    int fullRepaints = 0;
    std::vector<int> invalidated;
    mutable int probes = 0;
};
