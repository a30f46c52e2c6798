#pragma once
// The answers that tests of forms and the folders above them need of other folders, for every test
// of the binary: the notes' conversions into fields; no column has a lookup list unless a test
// installs one. A test binary includes this once, from its HostAnswers.cpp.
#include <gtest/gtest.h>

#include "cells/CellsHost.h"
#include "document/DocumentHost.h"
#include "forms/CellFields.h"
#include "support/NoColumnLookups.h"

class CFieldHostAnswers final : public testing::Environment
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

[[maybe_unused]] inline testing::Environment* const g_fieldHostAnswers =
    testing::AddGlobalTestEnvironment(new CFieldHostAnswers);
