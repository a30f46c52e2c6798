/*
 * Holds the single host object, made on first use, and answers column id 0 with null or 0 without
 * asking the lookups.
 */
#include "cells/CellsHost.h"

CCellsHost& CellsHost()
{
    static CCellsHost host;
    return host;
}

CCellProperty* LookupColumnProperty(std::uint32_t columnId, std::uint32_t sourceCellId)
{
    return columnId ? CellsHost().lookups.Get().FindLookupProperty(columnId, sourceCellId) : nullptr;
}

std::uint32_t LookupRecordId(std::uint32_t columnId, int entry)
{
    return columnId ? CellsHost().lookups.Get().GetLookupCellId(columnId, entry) : 0;
}
