#pragma once
// The element factory: a new, default-constructed element from its one-byte creation code, and
// the two small kinds made together with it.

#include <string>

#include "elements/ElemData.h"

// A new element of the class the creation code names (only its low 8 bits count), owned by the
// caller and not yet in any topic; null for a code without a class.
CElementData* CreateElementOfType(int code);

// Whether the factory makes an element for the code (what a topic may write and read back).
bool IsCreatableCode(int code);

// Whether the code names a class in the factory's table at all (1-62 without the gaps).
bool IsKnownCreationCode(int code);

// Kinds of higher folders (notes, data files, fields, ...) register the creation of their class
// at start-up; a code outside the table is refused. Answers whether it was registered.
using ElementCreator = CElementData* (*)();
bool RegisterElementCreator(int code, ElementCreator creator);

// The creation code an element is stored under: its type code, except 61 for a file manager and
// 60 for any other folder link.
int GetCreationCode(CElementData* element);

class CFileLinkData;


// A link to one file on disk by its path.
class CFileLinkData : public CElementData
{
    KV_DECLARE_SERIAL(CFileLinkData)

public:
    CFileLinkData() = default;
    CFileLinkData(const CFileLinkData& source);
    ~CFileLinkData() override = default;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new CFileLinkData; }
    std::string GetTypeName() const override { return "File Link"; }
    int GetTypeCode() const override { return ET_FILE_LINK; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSettingsType() const override { return ET_FILE_LINK; }
    int GetSearchType() const override { return 0x4000; }
    int GetKindIcon() override { return 66; }
    std::string GetExternalFileName() override { return m_strPath; }
    int32_t GetArchiveSize() override;
    int64_t GetExternalFileSize() override;
    bool CanJoinWith(CElementData* other) override { (void)other; return false; }
    bool CanBecomeAttachment() override { return true; }
    bool OnSelectorKey(int key) override;
    // With the paths shown and outside folder links, the path comes first in the selector's
    // colour for paths.
    int BuildSelectorLine(char* buffer, int room) override;
    std::string GetSelectorLineCodes() override;
    void GetCaptionWithPath(std::string& out, int maxLength) override;
    void SetCaption(const std::string& text) override;
    std::string GetIconTip(int icon) override;
    bool IsSameAs(CElementData* other) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    // Inside a folder link the file itself goes to the Trash, and the link with it.
    int DeleteWithConfirm(bool silent) override;
    // Starts the file with the desktop (through the installed actions).
    bool OpenItem() override;

    virtual void SetPath(const std::string& text) { m_strPath = text; }
    // The linked file's path; the item path of every element stays reachable beside it.
    const std::string& GetPath() const { return m_strPath; }
    using CElementData::GetPath;
    // Set when the linked file was not found the last time its icon was asked for.
    bool IsBroken() const { return m_bBroken; }
    void SetBroken(bool on) { m_bBroken = on; }

private:
    std::string m_strPath;
    bool m_bBroken = false;
};
