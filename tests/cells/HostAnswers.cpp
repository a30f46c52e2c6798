// The answers the cell tests need of the databases above them, for every test of the binary:
// no column has a lookup list unless a test installs one.
#include <gtest/gtest.h>

#include "cells/CellsHost.h"

namespace {

class CNoColumnLookups final : public ICellLookups
{
public:
    CCellProperty* FindLookupProperty(std::uint32_t, std::uint32_t) override { return nullptr; }
    std::uint32_t GetLookupCellId(std::uint32_t, int) override { return 0; }
};

class CHostAnswers final : public testing::Environment
{
public:
    void SetUp() override { CellsHost().lookups.Install(&m_lookups); }

private:
    CNoColumnLookups m_lookups;
};

[[maybe_unused]] testing::Environment* const g_hostAnswers = testing::AddGlobalTestEnvironment(new CHostAnswers);

} // namespace
