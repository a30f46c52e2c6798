#pragma once
// The answer of a program without databases to the cells' lookups: no column has a lookup list.

#include "cells/CellsHost.h"

class CNoColumnLookups final : public ICellLookups
{
public:
    CCellProperty* FindLookupProperty(std::uint32_t, std::uint32_t) override { return nullptr; }
    std::uint32_t GetLookupCellId(std::uint32_t, int) override { return 0; }
};
