#pragma once
// Small serialisable objects known inside their container by a small id, and the containers
// that own them. An object that needs structured storage of its own keeps a sub-storage: here
// the bytes of a compound file, carried through unchanged.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"

class CContainer;
class CStgContainer;
class CAttachmentList;

// Kinds of contained objects (GetKind, CreateContained).
enum : int { CK_FILE_ATTACHMENT = 1, CK_OLE_ATTACHMENT = 2, CK_ELEMENT_ATTACHMENT = 3 };

// Status codes of the storage operations.
constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050);
constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FB);

// A failed storage operation, with its status.
class COleException : public CException
{
public:
    explicit COleException(HRESULT status) : m_sc(status) {}
    const char* what() const noexcept override { return "storage exception"; }
    HRESULT m_sc;
};

// A sub-storage: a complete compound file's bytes (empty while nothing was put in), named after
// its object in the container's compound file.
struct CItemStorage
{
    std::string name;
    std::string image;
};

// The compound file of a container: the names of the sub-storages made in it.
class CCompoundFile
{
public:
    // A new storage of that name; null when one of that name exists.
    CItemStorage* CreateStorage(const std::string& name);
    // Forgets the storage of that name; false when there is none.
    bool DestroyElement(const std::string& name);
    bool Contains(const std::string& name) const;
    size_t GetCount() const { return m_storages.size(); }

private:
    std::vector<std::unique_ptr<CItemStorage>> m_storages;
    friend class CStgContainer;
};

// An object kept in one container.
class CContained : public CObject
{
    KV_DECLARE_SERIAL(CContained)
public:
    explicit CContained(CContainer* container = nullptr);
    ~CContained() override;
    CContained(const CContained&) = delete;
    CContained& operator=(const CContained&) = delete;

    void Serialize(CArchive& ar) override;
    // Forgets the container.
    virtual void Detach();
    virtual int32_t GetArchiveSize() const { return 4; }
    virtual int GetId() const { return m_id; }
    virtual int GetKind() const;
    virtual int GetClassIndex() const { return 32; }
    // Takes the container's next id; true when it is positive. The object must have a
    // container and no id.
    virtual bool AssignId();
    // "Item %lu" with the id.
    virtual std::string GetStorageName() const;

    CContainer* GetContainer() const { return m_container; }

protected:
    int m_id = -1;
    CContainer* m_container = nullptr;

private:
    friend class CContainer;
    friend class CAttachmentList;
};

// A contained object that may own a sub-storage in its container's compound file.
class CContainedInStg : public CContained
{
    KV_DECLARE_SERIAL(CContainedInStg)
public:
    explicit CContainedInStg(CContainer* container = nullptr) : CContained(container) {}
    ~CContainedInStg() override;

    void Serialize(CArchive& ar) override;
    void Detach() override;
    int GetClassIndex() const override { return 33; }

    // The slot of the sub-storage (callers read and set it there).
    virtual CItemStorage** GetStorage() { return &m_storage; }
    virtual int32_t GetStoredSize() const { return 0; }
    virtual void SetStoredSize(int32_t) {}
    // Gives the object an id when it has none and asks the container for an empty sub-storage;
    // callers look at GetStorage afterwards.
    virtual void CreateStorage();
    virtual void DestroyStorage();
    // The content as a storage image (uint32 n, n bytes); answers n.
    virtual uint32_t WriteToArchive(CArchive& ar);
    virtual uint32_t ReadFromArchive(CArchive& ar);
    virtual HRESULT Save(bool sameAsLoad);
    virtual HRESULT SaveToStorage(CItemStorage* storage, bool sameAsLoad);

    CItemStorage* GetStorageIfAny() { return *GetStorage(); }

protected:
    CItemStorage* m_storage = nullptr;
};

// The owner of a list of contained objects, in the order they were added, with the counter of
// the next id.
class CContainer
{
public:
    CContainer() = default;
    virtual ~CContainer();
    CContainer(const CContainer&) = delete;
    CContainer& operator=(const CContainer&) = delete;

    // Deletes every object and sets the counter back to 1.
    virtual void RemoveAll();
    // The container record: count, then each object's record.
    virtual void Serialize(CArchive& ar);
    // 4, then for each object 2, its class name once (+4), and its own estimate.
    virtual int32_t GetArchiveSize() const;
    // The container record in a new memory stream positioned after it; null on failure.
    virtual std::unique_ptr<CMemFile> SaveToStream();
    // Reads a container record from the stream's position on; false on failure.
    virtual bool LoadFromStream(CFile& stream);
    // A new empty object of that kind, added here without an id; null for an unknown kind.
    virtual CContained* CreateContained(int kind);
    // The first free id from the counter up (back to 1 above 99; the search does not wrap).
    virtual int NextId();

    // The object joins the tail of the list, keeping its id.
    void Add(CContained* object);
    CContained* Find(int id) const;
    // Takes the object out without deleting it; its id is handed out next.
    CContained* Remove(int id);
    // A contained object that is being destroyed leaves the list.
    void Unregister(CContained* object);

    const std::vector<CContained*>& Objects() const { return m_objects; }
    size_t GetObjectCount() const { return m_objects.size(); }
    int GetNextIdCounter() const { return m_nextId; }
    void SetNextIdCounter(int counter) { m_nextId = counter; }

    // The container being read on this thread (objects without one join it).
    static CContainer* GetReadingContainer();

protected:
    // After an object's record is read: the object is checked, and may be renumbered.
    virtual void OnObjectRead(CContained* object);

    std::vector<CContained*> m_objects;
    int m_nextId = 1;
};

// While it lives, contained objects read on this thread without a container join the given one
// (none for null): records nested inside an object's record (an item, a topic) read their own
// contained objects apart from the container being read.
class CReadingContainerScope
{
public:
    explicit CReadingContainerScope(CContainer* container);
    ~CReadingContainerScope();
    CReadingContainerScope(const CReadingContainerScope&) = delete;
    CReadingContainerScope& operator=(const CReadingContainerScope&) = delete;

private:
    CContainer* m_previous;
};

// A container whose objects may keep sub-storages in its compound file.
class CStgContainer : public CContainer
{
public:
    CStgContainer() = default;
    ~CStgContainer() override;

    void RemoveAll() override;
    std::unique_ptr<CMemFile> SaveToStream() override;
    bool LoadFromStream(CFile& stream) override;

    virtual void CreateCompoundFile();
    virtual void ReleaseCompoundFile();
    virtual void CreateItemStorage(CContainedInStg* object);
    virtual void DestroyItemStorage(CContainedInStg* object);

    CCompoundFile* GetCompoundFile() const { return m_compoundFile.get(); }

protected:
    std::unique_ptr<CCompoundFile> m_compoundFile;
};

// The bytes of a compound file start with this signature.
bool IsCompoundFileImage(const std::string& bytes);
