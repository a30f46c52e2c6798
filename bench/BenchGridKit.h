/*
 * Answers a grid's questions about its window with fixed sizes and a current cell of 1, 1, and
 * ignores requests to move, scroll, refresh or beep, so grid code can run without a display.
 */
#pragma once

#include "grid/GridViewModel.h"

// A grid kit that has no window.
class CBenchGridKit : public IGridKit
{
public:
    bool GetCurrentCell(int& r, int& c) override
    {
        r = c = 1;
        return true;
    }
    void SetCurrentCell(int, int) override {}
    void SetTopRow(int) override {}
    void SetLeftColumn(int) override {}
    void RefreshGrid() override {}
    int DefaultRowHeight() override { return 18; }
    int DefaultColumnWidth() override { return 80; }
    int BaseRowHeaderWidth() override { return 50; }
    int ClientWidth() override { return 1200; }
    int ClientHeight() override { return 800; }
    void Beep() override {}
};
