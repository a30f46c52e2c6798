// The answers the cell tests need of the databases above them, for every test of the binary:
// no column has a lookup list unless a test installs one.
#include <gtest/gtest.h>

#include "cells/CellsHost.h"
#include "support/NoColumnLookups.h"

namespace {

class CHostAnswers final : public testing::Environment
{
public:
    void SetUp() override { CellsHost().lookups.Install(&m_lookups); }

private:
    CNoColumnLookups m_lookups;
};

[[maybe_unused]] testing::Environment* const g_hostAnswers = testing::AddGlobalTestEnvironment(new CHostAnswers);

} // namespace
