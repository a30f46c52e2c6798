#pragma once
// What the cell values ask of the folders above them, one slot a concern, installed by the
// databases' install entry. The lookups are MUST: a lookup cell without its column's list would
// show nothing.

#include <cstdint>

#include "platform/HostSlot.h"

class CCellProperty;

// The process-wide map from a column's unique id to its cached list property.
class ICellLookups
{
public:
    virtual ~ICellLookups() = default;
    // MUST: the cached list property of the column with that id, its list index set to the
    // entry of the cell whose unique id is sourceCellId (-1 for none); null when no column has
    // the id.
    virtual CCellProperty* FindLookupProperty(std::uint32_t columnId, std::uint32_t sourceCellId) = 0;
    // MUST: the unique id of the cell behind entry i of that column's list; 0 when the column is
    // unknown or i is out of range.
    virtual std::uint32_t GetLookupCellId(std::uint32_t columnId, int entry) = 0;
};

// The global options the cell values read.
class ICellSettings
{
public:
    virtual ~ICellSettings() = default;
    // MAY: the option "Get number format from system settings"; off by default.
    virtual bool NumberFormatFromSystem() { return false; }
};

struct CCellsHost {
    CHostSlot<ICellLookups> lookups{"cells: lookups"};
    CHostSlot<ICellSettings> settings{"cells: settings"};
};

CCellsHost& CellsHost();

// The lookups as the cell operations call them.
CCellProperty* LookupColumnProperty(std::uint32_t columnId, std::uint32_t sourceCellId);
std::uint32_t LookupRecordId(std::uint32_t columnId, int entry);
