// The answers the database tests need, for every test of the binary: the notes' conversions of
// the forms below, and this folder's own column lookups.
#include <gtest/gtest.h>

#include "cells/CellsHost.h"
#include "database/ColumnIdMap.h"
#include "document/DocumentHost.h"
#include "forms/CellFields.h"

namespace {

class CHostAnswers final : public testing::Environment
{
public:
    void SetUp() override
    {
        DocumentHost().conversions.Install(&GetNoteCellFieldConversions());
        CellsHost().lookups.Install(&GetColumnLookups());
    }
};

[[maybe_unused]] testing::Environment* const g_hostAnswers = testing::AddGlobalTestEnvironment(new CHostAnswers);

} // namespace
