#pragma once
// Stand-ins of item kinds from higher folders that the topics know by their type code alone.

#include <string>

#include "topics/CollData.h"

class CStandInRecycleBin : public CCollectionData
{
public:
    std::string GetTypeName() const override { return "Recycle Bin"; }
    int GetTypeCode() const override { return ET_RECYCLE_BIN; }
    // The topics only ask whether there is one.
    CRecycleBin* AsRecycleBin() override { return reinterpret_cast<CRecycleBin*>(this); }
};

class CStandInWorkgroupSyncbase : public CCollectionData
{
public:
    std::string GetTypeName() const override { return "Workgroup SyncBase"; }
    int GetTypeCode() const override { return ET_WORKGROUP_SYNCBASE; }
    bool IsSyncbase() const override { return true; }
};

// A kind that the topics' factory never makes: a record of it cannot be read back.
class CStandInHandheldFile : public CCollectionData
{
public:
    std::string GetTypeName() const override { return "Topic"; }
    int GetTypeCode() const override { return ET_PALM_FILE; }
};

class CStandInGridHeader : public CCollectionData
{
public:
    std::string GetTypeName() const override { return "E-mail Grid Header"; }
    int GetTypeCode() const override { return ET_EMAIL_GRID_HEADER; }
};

class CStandInDelivery : public CCollectionData
{
public:
    std::string GetTypeName() const override { return "Delivery"; }
    int GetTypeCode() const override { return ET_DELIVERY; }
};

// The folder links answer the kind cast, the type code and whether it is a file manager.
class CTestFolderLink : public CCollectionData
{
public:
    CTestFolderLink() = default;
    CTestFolderLink(const CTestFolderLink& source) : CCollectionData(source) {}
    CElementData* Clone() const override { return new CTestFolderLink(*this); }
    CElementData* CreateSameType() const override { return new CTestFolderLink; }
    CFolderLinkData* AsFolderLink() override { return reinterpret_cast<CFolderLinkData*>(this); }
    std::string GetTypeName() const override { return "Folder Link"; }
    int GetTypeCode() const override { return ET_FILE_LINK; }
};

class CTestFileManager : public CTestFolderLink
{
public:
    CTestFileManager() = default;
    CTestFileManager(const CTestFileManager& source) : CTestFolderLink(source) {}
    CElementData* Clone() const override { return new CTestFileManager(*this); }
    CElementData* CreateSameType() const override { return new CTestFileManager; }
    bool IsFileManager() const override { return true; }
    std::string GetTypeName() const override { return "File Manager"; }
};
