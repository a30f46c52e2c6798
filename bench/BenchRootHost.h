#pragma once
// The element host of the benchmarks' trees: it answers the tree's root as the root file.

#include "elements/ElementsHost.h"

class CBenchHost : public IElementHost
{
public:
    CElementData* GetRootFile() override { return root; }
    CElementData* root = nullptr;
};
