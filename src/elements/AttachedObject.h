#pragma once
// The archive-size estimate that an item's extra object (CElementData::GetAttachedObject) adds
// to the estimate of the item's record.

#include <cstdint>

class CArchiveSizeEstimate
{
public:
    virtual int32_t GetArchiveSize() const = 0;

protected:
    ~CArchiveSizeEstimate() = default;
};
