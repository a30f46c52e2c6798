// The answers the e-mail tests need of other folders, for every test of the binary: the notes'
// conversions into fields; no column has a lookup list.
#include <gtest/gtest.h>

#include "cells/CellsHost.h"
#include "document/DocumentHost.h"
#include "forms/CellFields.h"
#include "support/NoColumnLookups.h"

namespace {

class CHostAnswers final : public testing::Environment
{
public:
    void SetUp() override
    {
        DocumentHost().conversions.Install(&GetNoteCellFieldConversions());
        CellsHost().lookups.Install(&m_lookups);
    }

private:
    CNoColumnLookups m_lookups;
};

[[maybe_unused]] testing::Environment* const g_hostAnswers = testing::AddGlobalTestEnvironment(new CHostAnswers);

} // namespace
