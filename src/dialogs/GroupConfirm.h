#pragma once
// Which boxes of the group confirmation show and which may be used, from the flags of the boxes
// offered (0x20 main item, 0x40 children, 0x01 all descendants) and the two states that decide.

#include <cstdint>

struct CGroupConfirmBoxes
{
    bool mainShown = false, childrenShown = false, allShown = false;
    bool mainEnabled = false, childrenEnabled = false, allEnabled = false;
    bool okEnabled = false;
};

constexpr uint32_t kGroupMainItem = 0x20;
constexpr uint32_t kGroupChildren = 0x40;
constexpr uint32_t kGroupAllDescendants = 0x01;

CGroupConfirmBoxes GroupConfirmBoxes(uint32_t flags, bool mainChecked, bool childrenChecked);
