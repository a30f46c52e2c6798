#pragma once
// Stand-ins of item kinds from higher folders that the topics know by their type code alone.

#include "topics/CollData.h"

class CStandInRecycleBin : public CCollectionData
{
public:
    std::string GetTypeName() const override { return "Recycle Bin"; }
    int GetTypeCode() const override { return ET_RECYCLE_BIN; }
    // The topics only ask whether there is one.
    CRecycleBin* AsRecycleBin() override { return reinterpret_cast<CRecycleBin*>(this); }
};

class CStandInGridHeader : public CCollectionData
{
public:
    std::string GetTypeName() const override { return "E-mail Grid Header"; }
    int GetTypeCode() const override { return ET_EMAIL_GRID_HEADER; }
};
