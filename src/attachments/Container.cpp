/*
 * Keeps numbered objects in an owning container and moves them to and from an archive. An object
 * joins through Add, gets its number from NextId or from the archive, and takes itself out when
 * destroyed. While a container loads, a thread-local pointer names it, so that objects being read
 * can join before their own data arrives. Objects with a sub-storage also hold a pointer into the
 * compound file of a CStgContainer, where the storage is named after the object's number. Number,
 * storage and container link therefore have to be set up and taken down in a fixed order.
 */
#include "attachments/Container.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/AppUtil.h"
#include "topics/KorvaneArchive.h"

KV_IMPLEMENT_SERIAL(CContained, CObject, 0)
KV_IMPLEMENT_SERIAL(CContainedInStg, CContained, 0)

namespace {

// One per thread, so that loads running on different threads cannot put objects into each other's
// container.
thread_local CContainer* tReadingContainer = nullptr;

constexpr unsigned char kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// A compound file is at least its 512-byte header.
constexpr size_t kCompoundFileHeaderSize = 512;

// Where NextId goes back to 1 for its search; numbers themselves can go higher.
constexpr int kMaxSmallId = 99;

} // namespace

bool IsCompoundFileImage(const std::string& bytes)
{
    // The size test comes first because the comparison reads eight bytes unchecked. The cast
    // matters where char is signed: 0xD0 would otherwise compare as a negative number.
    return bytes.size() >= kCompoundFileHeaderSize &&
           std::equal(std::begin(kCompoundFileSignature), std::end(kCompoundFileSignature), bytes.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

// ---- the compound file ------------------------------------------------------------------------

CItemStorage* CCompoundFile::CreateStorage(const std::string& name)
{
    if (Contains(name))
        return nullptr;
    // The file owns the storage. Each is allocated separately, so the pointer handed out stays
    // valid when the vector grows, until DestroyElement or the end of the file.
    m_storages.push_back(std::make_unique<CItemStorage>());
    m_storages.back()->name = name;
    return m_storages.back().get();
}

bool CCompoundFile::DestroyElement(const std::string& name)
{
    auto it = std::find_if(m_storages.begin(), m_storages.end(), [&](const auto& s) { return s->name == name; });
    if (it == m_storages.end())
        return false;
    m_storages.erase(it);
    return true;
}

bool CCompoundFile::Contains(const std::string& name) const
{
    return std::any_of(m_storages.begin(), m_storages.end(), [&](const auto& s) { return s->name == name; });
}

// ---- contained objects ------------------------------------------------------------------------

CContained::CContained(CContainer* container)
{
    if (container)
        container->Add(this);
}

CContained::~CContained()
{
    // Null after Remove, so an object taken out earlier is not unregistered twice.
    if (m_container)
        m_container->Unregister(this);
}

void CContained::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ASSERT(m_id != -1 && m_container);
        ar << static_cast<int32_t>(m_id);
        return;
    }
    // Joining comes before the number is read, because a derived class creates its storage right
    // after this method and needs the container for it. If reading fails later, the destructor
    // takes the object out.
    if (!m_container && tReadingContainer)
        tReadingContainer->Add(this);
    int32_t id = -1;
    ar >> id;
    ASSERT(id != -1);
    m_id = id;
}

void CContained::Detach() { m_container = nullptr; }

int CContained::GetKind() const
{
    ASSERT_FAILED();
    return 0;
}

bool CContained::AssignId()
{
    ASSERT(m_id == -1 && m_container);
    if (!m_container)
        return false;
    m_id = m_container->NextId();
    return m_id > 0;
}

std::string CContained::GetStorageName() const
{
    // Number 7 gives "Item 7". As an unsigned 32-bit value the number has at most ten digits, so
    // the name never exceeds 15 characters.
    ASSERT(m_id != -1);
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "Item %lu", static_cast<unsigned long>(static_cast<uint32_t>(m_id)));
    ASSERT(length <= 20);
    return std::string(buffer, static_cast<size_t>(std::max(length, 0)));
}

CContainedInStg::~CContainedInStg()
{
    // The storage has to go here: when ~CContained runs, its call of Detach no longer reaches the
    // version of this class.
    if (m_storage)
        DestroyStorage();
}

void CContainedInStg::Serialize(CArchive& ar)
{
    CContained::Serialize(ar);
    const uint32_t n = ar.IsStoring() ? WriteToArchive(ar) : ReadFromArchive(ar);
    // Counts the image alone, without the length before it, and is capped: 3,000,000,000 is kept
    // as 2,147,483,647.
    SetStoredSize(static_cast<int32_t>(std::min<uint32_t>(n, INT32_MAX)));
}

void CContainedInStg::Detach()
{
    // Must come first, since giving back the storage needs the container link that the base
    // version clears.
    DestroyStorage();
    CContained::Detach();
}

void CContainedInStg::CreateStorage()
{
    ASSERT(m_container && !*GetStorage());
    auto* container = dynamic_cast<CStgContainer*>(m_container);
    if (!container || *GetStorage())
        return;
    // An object being read keeps the number from the archive; only a new one gets the next free
    // number. The storage's name is made from it, so it must be set before the storage is created.
    if (m_id == -1)
        AssignId();
    container->CreateItemStorage(this);
}

void CContainedInStg::DestroyStorage()
{
    if (!*GetStorage())
        return;
    // The cast works only while the container's derived part is alive, which is why ~CStgContainer
    // deletes the objects itself instead of leaving them to ~CContainer.
    if (auto* container = dynamic_cast<CStgContainer*>(m_container))
        container->DestroyItemStorage(this);
    else
        *GetStorage() = nullptr;
    // The number goes with the storage it named; a later CreateStorage assigns a new one.
    m_id = -1;
}

uint32_t CContainedInStg::WriteToArchive(CArchive& ar)
{
    // The sub-storage's image goes out as it came in; nothing is rebuilt from it.
    CItemStorage* storage = *GetStorage();
    // Runs before the length is taken, because a derived class can change the image here.
    SaveToStorage(storage, true);
    const uint32_t n = storage ? static_cast<uint32_t>(storage->image.size()) : 0;
    ar << n;
    if (n)
        ar.Write(storage->image.data(), n);
    return n;
}

uint32_t CContainedInStg::ReadFromArchive(CArchive& ar)
{
    // Relies on CContained::Serialize having set the container and the number already.
    CreateStorage();
    uint32_t n = 0;
    ar >> n;
    std::string image;
    if (n) {
        ar.EnsureAvailable(n);
        image.resize(n);
        ar.ReadExact(image.data(), n);
    }
    // An empty image is refused too, as it is shorter than the header. Inside
    // CContainer::Serialize this exception becomes a generic archive error.
    if (!IsCompoundFileImage(image))
        throw COleException(STG_E_INVALIDHEADER);
    if (CItemStorage* storage = *GetStorage())
        storage->image = std::move(image);
    else
        ASSERT_FAILED();
    return n;
}

HRESULT CContainedInStg::Save(bool sameAsLoad) { return SaveToStorage(*GetStorage(), sameAsLoad); }

HRESULT CContainedInStg::SaveToStorage(CItemStorage*, bool)
{
    ASSERT_FAILED();
    return E_FAIL;
}

// ---- containers -------------------------------------------------------------------------------

CContainer::~CContainer()
{
    // Each object takes itself out as it is destroyed.
    while (!m_objects.empty())
        delete m_objects.back();
}

void CContainer::RemoveAll()
{
    while (!m_objects.empty())
        delete m_objects.back();
    // An emptied container numbers from 1 again, whatever its last deletion left in m_nextId.
    m_nextId = 1;
}

void CContainer::Add(CContained* object)
{
    ASSERT(object && !object->m_container);
    if (!object || object->m_container)
        return;
    m_objects.push_back(object);
    object->m_container = this;
}

CContained* CContainer::Find(int id) const
{
    ASSERT(id != -1);
    for (CContained* object : m_objects)
        if (object->m_id == id)
            return object;
    return nullptr;
}

CContained* CContainer::Remove(int id)
{
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](CContained* o) { return o->m_id == id; });
    if (it == m_objects.end()) {
        ASSERT_FAILED();
        return nullptr;
    }
    CContained* object = *it;
    // The freed number is offered next: after number 5 is removed, NextId tries 5 first.
    m_nextId = id;
    object->Detach();
    object->m_container = nullptr;
    // Searched by address, because Detach may have reset the object's number to -1. The caller
    // owns the returned object from here on.
    m_objects.erase(std::find(m_objects.begin(), m_objects.end(), object));
    return object;
}

void CContainer::Unregister(CContained* object)
{
    // An object without a number, or whose number finds another object first, must not go through
    // Remove, which could take out the wrong one. It is erased by address below, and m_nextId
    // stays as it was.
    if (object->m_id != -1 && Find(object->m_id) == object) {
        Remove(object->m_id);
        return;
    }
    object->Detach();
    object->m_container = nullptr;
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
}

int CContainer::NextId()
{
    if (m_nextId > kMaxSmallId)
        m_nextId = 1;
    // With m_nextId at 100 and numbers 1 and 2 in use, the search restarts at 1, returns 3 and
    // leaves 4 for next time. If 1 to 99 are all taken, it goes on to 100.
    int id = m_nextId;
    while (std::any_of(m_objects.begin(), m_objects.end(), [&](CContained* o) { return o->m_id == id; }))
        ++id;
    m_nextId = id + 1;
    ASSERT(id != 0);
    return id;
}

CContained* CContainer::CreateContained(int)
{
    ASSERT_FAILED();
    return nullptr;
}

CContainer* CContainer::GetReadingContainer() { return tReadingContainer; }

CReadingContainerScope::CReadingContainerScope(CContainer* container) : m_previous(tReadingContainer)
{
    tReadingContainer = container;
}

CReadingContainerScope::~CReadingContainerScope() { tReadingContainer = m_previous; }

void CContainer::OnObjectRead(CContained* object)
{
    // Fails for a number read twice, as Find returns the first object that has it.
    if (AssertEnabled && Find(object->GetId()) != object)
        ASSERT_FAILED();
}

void CContainer::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_objects.size());
        for (CContained* object : m_objects)
            ar.WriteObject(object);
        return;
    }
    // Objects read so far stay; any failure inside the record is a generic archive error.
    CContainer* previous = tReadingContainer;
    // The former value is put back on each exit below, so a container read inside another one does
    // not cut off the outer load.
    tReadingContainer = this;
    try {
        uint32_t count = 0;
        ar >> count;
        for (uint32_t i = 0; i < count; ++i) {
            // Only contained objects are accepted; one that fails takes itself out again.
            CObject* read = ar.ReadNewObject(KV_RUNTIME_CLASS(CContained));
            auto* object = dynamic_cast<CContained*>(read);
            if (!object) {
                delete read;
                ar.ThrowArchive(CArchiveException::generic);
            }
            // Objects normally joined in their own Serialize; a second Add would fail its
            // assertion.
            if (!object->m_container)
                Add(object);
            OnObjectRead(object);
        }
    } catch (const CException&) {
        tReadingContainer = previous;
        ar.ThrowArchive(CArchiveException::generic);
    } catch (const std::bad_alloc&) {
        tReadingContainer = previous;
        throw;
    }
    tReadingContainer = previous;
}

std::unique_ptr<CMemFile> CContainer::SaveToStream()
{
    auto stream = std::make_unique<CMemFile>();
    try {
        CKorvaneArchive ar(stream.get(), CArchive::store, 4096);
        try {
            Serialize(ar);
            ar.Close();
        } catch (const CException&) {
            // Abort gives up the archive before its destructor runs, so the half-written data is
            // not flushed as if complete. The outer handler covers failures in opening the
            // archive.
            ar.Abort();
            return nullptr;
        }
    } catch (const CException&) {
        return nullptr;
    }
    return stream;
}

bool CContainer::LoadFromStream(CFile& stream)
{
    CArchive ar(&stream, CArchive::load, 4096);
    try {
        Serialize(ar);
        ar.Close();
        return true;
    } catch (const CException&) {
        ar.Abort();
        // False does not mean empty: objects read before the failure are still in the container.
        return false;
    }
}

// Adds 4 bytes for the count, 2 for each object, and the class name plus 4 the first time a class
// occurs. Two objects of one class with a 10-letter name give 4 + 2 + 14 + 2 = 22, plus their own
// sizes.
int32_t CContainer::GetArchiveSize() const
{
    // Each class name is written once per archive: counted once per estimate.
    constexpr int kClassIndexLimit = 63;
    bool counted[kClassIndexLimit] = {};
    int64_t size = 4;
    for (const CContained* object : m_objects) {
        size += 2;
        const int index = object->GetClassIndex();
        ASSERT(index >= 0 && index < kClassIndexLimit);
        if (index < 0 || index >= kClassIndexLimit)
            continue;
        if (!counted[index]) {
            counted[index] = true;
            size += static_cast<int64_t>(std::strlen(object->GetRuntimeClass()->m_lpszClassName)) + 4;
        }
        size += object->GetArchiveSize();
    }
    return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

// ---- containers with sub-storages -------------------------------------------------------------

CStgContainer::~CStgContainer()
{
    // The objects leave first, each giving back its sub-storage.
    while (!m_objects.empty())
        delete m_objects.back();
}

void CStgContainer::RemoveAll()
{
    // The objects go first, while the compound file their storages live in still exists.
    CContainer::RemoveAll();
    ReleaseCompoundFile();
    ASSERT(!m_compoundFile);
}

std::unique_ptr<CMemFile> CStgContainer::SaveToStream()
{
    ASSERT(m_compoundFile);
    return CContainer::SaveToStream();
}

bool CStgContainer::LoadFromStream(CFile& stream)
{
    ASSERT(!m_compoundFile);
    // Made even if no object needs a storage, so an empty container can be saved again under the
    // assertion in SaveToStream.
    CreateCompoundFile();
    const bool loaded = CContainer::LoadFromStream(stream);
    if (!loaded)
        ReleaseCompoundFile();
    return loaded;
}

void CStgContainer::CreateCompoundFile()
{
    if (!m_compoundFile)
        m_compoundFile = std::make_unique<CCompoundFile>();
}

void CStgContainer::ReleaseCompoundFile()
{
    // Storages still open in it are forgotten by their objects.
    for (CContained* object : m_objects)
        if (auto* inStg = dynamic_cast<CContainedInStg*>(object))
            *inStg->GetStorage() = nullptr;
    // The objects keep their numbers; only their storage pointers were cleared, as they would now
    // point to freed memory.
    m_compoundFile.reset();
}

void CStgContainer::CreateItemStorage(CContainedInStg* object)
{
    if (!m_compoundFile)
        CreateCompoundFile();
    if (!m_compoundFile)
        return;
    // If the name is already taken, no storage is made and the object's pointer stays null.
    if (CItemStorage* storage = m_compoundFile->CreateStorage(object->GetStorageName()))
        *object->GetStorage() = storage;
}

void CStgContainer::DestroyItemStorage(CContainedInStg* object)
{
    CItemStorage** slot = object->GetStorage();
    ASSERT(*slot && m_compoundFile);
    if (!*slot)
        return;
    // Copied, because the name belongs to the storage that is about to be destroyed.
    const std::string name = (*slot)->name;
    *slot = nullptr;
    if (m_compoundFile)
        m_compoundFile->DestroyElement(name);
}
