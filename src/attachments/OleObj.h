#pragma once
// COleObject: the container side of one embedded object. The object's storage image is kept as
// its bytes and written back unchanged; no object server exists here, so the object is never
// loaded or run: everything that would run it answers failure, with REGDB_E_CLASSNOTREG as the
// last OLE status. Holders (the OLE Object item, the OLE attachment) answer the hooks.

#include <memory>
#include <string>

#include "attachments/OleUtil.h"

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;

// The name shown for an object whose storage names no user type.
constexpr const char* kEmbeddedObjectName = "Embedded object";

class COleObject
{
public:
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2 };
    enum ObjectType { linkType = 1, embeddedType = 2, staticType = 3 };
    enum Change { changed = 0, saved = 1, closed = 2, renamed = 3, stateChanged = 4, aspectChanged = 5 };

    COleObject() = default;
    COleObject(const COleObject&) = delete;
    COleObject& operator=(const COleObject&) = delete;
    virtual ~COleObject();

    virtual bool FinishCreate(HRESULT status);
    // Stores the status as the last OLE status; a failure is thrown as COleException.
    static void CheckResult(HRESULT status);
    virtual HRESULT SaveToStorage(bool force);
    virtual void Serialize(CArchive& ar);
    virtual void CreateStorage();
    virtual void ReleaseStorage();
    virtual void ReadStorage(CArchive& ar);
    virtual void WriteStorage(CArchive& ar);
    virtual void SetStorageSize(DWORD) {}
    virtual int32_t GetArchiveSize() { return int32_t(GetStorageSize()) + 14; }
    virtual int32_t GetMemorySize(bool countSelf);
    virtual void SetDrawAspect(DWORD aspect);
    virtual void OnModified() {}
    virtual DWORD GetStorageSize() { return 0; }
    virtual void ReleaseAll(DWORD closeOption);
    virtual void Release(DWORD closeOption);
    virtual bool DoVerb(LONG verb);
    virtual std::string GetItemName() { return {}; }
    virtual std::string GetSourcePath() { return {}; }
    virtual void SetSize(const CSize&) {}
    virtual void OnShowItem() {}
    virtual void OnDataChanged();
    virtual void OnChange(int code, DWORD value);

    // Copies the other object's storage image; false when the other has none.
    bool CreateCloneFrom(const COleObject& other);
    // Takes a copy of the storage image; false when the bytes are no compound file.
    bool CreateFromStorage(const CMemoryStorage& storage);

    bool GetExtent(CSize& himetric, DWORD aspect = DWORD(-1));
    void SetExtent(const CSize& himetric, DWORD aspect);
    HRESULT Run();
    void ResetSize();
    void SetHostNames(const std::string& itemName);

    // Whether an object is held (a storage image that was loaded or created).
    bool HasObject() const { return m_nItemState != emptyState && m_image != nullptr; }
    const CMemoryStorage* GetStorageImage() const { return m_image.get(); }
    DWORD GetDrawAspect() const { return m_nDrawAspect; }
    int GetItemState() const { return m_nItemState; }
    int GetObjectType() const { return m_nObjectType; }
    bool HasNoView() const { return m_bNoView; }
    // The user type that the storage's CompObj stream names; empty when none.
    const std::string& GetUserType() const { return m_strUserType; }
    // The user type, else "Embedded object".
    std::string GetDisplayName() const;

    static HRESULT GetLastOleStatus();
    // HIMETRIC (0.01 mm) and pixels at dpi, rounding half up.
    static LONG HimetricToPixels(LONG himetric, int dpi);
    static LONG PixelsToHimetric(LONG pixels, int dpi);

protected:
    // The object record's head: its mark, an empty moniker and the drawing aspect; a record
    // without the mark is refused.
    void WriteObjectHeader(CArchive& ar) const;
    void ReadObjectHeader(CArchive& ar);
    void SetLastOleStatus(HRESULT status);

    DWORD m_nDrawAspect = DVASPECT_CONTENT;
    std::unique_ptr<CMemoryStorage> m_image;
    DWORD m_dwConnection = 0;
    int m_nItemState = emptyState;
    int m_nObjectType = embeddedType;
    bool m_bViewChanged = false;
    bool m_bNoView = false;
    std::string m_strUserType; // read from the image once it is loaded
};

// Adds in-place activation, which each holder answers; without an object server it never starts.
class COleInPlaceObject : public COleObject
{
public:
    virtual bool Activate(LONG verb, const void* message) = 0;
};
