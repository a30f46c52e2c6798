#pragma once
// COleData: the OLE Object item (type 23). It holds one embedded object's storage image, which
// loads and saves byte for byte; the item shows as an icon with its caption, and activation,
// verbs, the object's clipboard formats and object printing are disabled.

#include <string>

#include "attachments/OleObj.h"
#include "elements/ElemData.h"

class COleData : public CElementData, public COleInPlaceObject
{
    KV_DECLARE_SERIAL(COleData)

public:
    COleData();
    COleData(const COleData& source);
    ~COleData() override = default;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new COleData; }
    COleData* AsOleData() override { return this; }
    std::string GetTypeName() const override { return "OLE Object"; }
    int GetTypeCode() const override { return ET_OLE_OBJECT; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSettingsType() const override { return ET_OLE_OBJECT; }
    int GetSearchType() const override { return 0x1000; }
    int GetKindIcon() override { return m_nObjectType == linkType ? 30 : 27; }
    void SetCaption(const std::string& text) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;

    // The object client's hooks.
    std::string GetItemName() override;
    void SetSize(const CSize& pixels) override;
    void OnModified() override { SetChanged(true, true); }
    void OnChange(int code, DWORD value) override;
    void SetStorageSize(DWORD bytes) override { m_dwStorageSize = bytes; }
    DWORD GetStorageSize() override { return m_dwStorageSize; }
    bool DoVerb(LONG verb) override;
    bool Activate(LONG verb, const void* message) override;

    bool IsUserSized() const { return m_bUserSized; }
    void SetUserSized(bool on) { m_bUserSized = on; }
    // The name the view shows under the icon: the caption, else the object's name.
    std::string GetIconLabel();

private:
    bool m_bUserSized = false;
    DWORD m_dwStorageSize = 0;
    RECT m_rectInPlace{0, 0, 0, 0};
};

// Registers the item with the element factory and the OLE attachment with the attachment lists.
void RegisterOleObjects();
