#pragma once
// The folder-link kinds live in a higher folder; these topics answer the questions the lower
// folders ask of them (the kind cast, the type code, whether it is a file manager).

#include <string>

#include "topics/CollData.h"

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
