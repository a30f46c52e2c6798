#pragma once
// COleAttachment: an embedded object inside a note's text. Its storage image loads and saves
// byte for byte; the note shows it as an icon with the object's user type ("Embedded object"
// when the storage names none). Activation and verbs are disabled: no object server runs here.

#include <string>

#include "attachments/Attachment.h"
#include "attachments/AttachmentShow.h"
#include "attachments/OleObj.h"

class COleAttachment : public CAttachment, public COleInPlaceObject
{
    KV_DECLARE_SERIAL(COleAttachment)

public:
    explicit COleAttachment(CContainer* container = nullptr);
    ~COleAttachment() override;

    // The id, the object's record, then width, height, position and (from '8') the flags.
    void Serialize(CArchive& ar) override;
    int GetKind() const override { return CK_OLE_ATTACHMENT; }
    int GetClassIndex() const override { return 36; }
    uint32_t WriteToArchive(CArchive& ar) override;
    uint32_t ReadFromArchive(CArchive& ar) override;
    HRESULT Save(bool sameAsLoad) override;
    HRESULT SaveToStorage(CItemStorage* storage, bool sameAsLoad) override;

    CAttachment* CreateEmptyCopy() const override { return new COleAttachment; }
    bool CopyFrom(const CAttachment& other) override;
    bool IsSameAs(const CAttachment& other) const override;
    bool IsValid() const override { return HasObject(); }
    bool HasData() const override { return GetStorageImage() != nullptr; }
    COleAttachment* AsOleAttachment() override { return this; }
    bool IsShownAsImage() const override { return true; }
    bool IsLargerThanThumbnail() const override { return true; }
    void SetSize(int32_t width, int32_t height) override;
    void Open() override;
    std::string GetDescription() const override { return GetDisplayName(); }
    int32_t GetArchiveSize() const override { return GetStoredSize() + 34; }
    int32_t GetMemorySize(bool countObject) const override { return GetStoredSize() + (countObject ? 136 : 0); }
    int32_t GetArchiveSize() override { return GetStoredSize() + 34; }
    int32_t GetMemorySize(bool countObject) override { return GetStoredSize() + (countObject ? 136 : 0); }

    // The object client's hooks, answered from the attachment.
    void SetStorageSize(DWORD bytes) override { SetStoredSize(int32_t(bytes)); }
    DWORD GetStorageSize() override { return DWORD(GetStoredSize()); }
    std::string GetSourcePath() override { return GetOwnerFilePath(); }
    void SetSize(const CSize& pixels) override;
    void OnChange(int code, DWORD value) override;
    bool DoVerb(LONG verb) override;
    bool Activate(LONG verb, const void* message) override;

    // The displayed size on the device: the icon with the object's name, as file attachments
    // shown as icons (no server can draw the object's own picture here).
    CAttachmentSize Measure(IMeasureContext& dc) override;
    // The object's own formats need its server: nothing is offered.
    bool RenderData(COleDataSource&) override { return false; }

    // The object's size in screen pixels, as the user or the object last set it.
    void GetObjectSize(int32_t& width, int32_t& height) const { width = m_objectWidth, height = m_objectHeight; }

private:
    int32_t m_objectWidth = 20, m_objectHeight = 20;
};
