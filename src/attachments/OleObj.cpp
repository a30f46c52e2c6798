/*
 * Holds an embedded object's storage image and its state, and reads and writes the record around
 * it. Loading and cloning both put an image in place first and then call FinishCreate, which turns
 * the empty state into the loaded one. Holders learn the byte count through the virtual
 * SetStorageSize. The last OLE status is one value shared by all objects, so it must be read right
 * after the call it concerns.
 */
#include "attachments/OleObj.h"

#include <atomic>

#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"

namespace {

constexpr DWORD kObjectHeader = 0x100;

// Atomic because it is shared across the program; another object's call may overwrite it at any
// moment.
std::atomic<HRESULT> g_lastOleStatus{S_OK};

} // namespace

HRESULT COleObject::GetLastOleStatus() { return g_lastOleStatus.load(); }
void COleObject::SetLastOleStatus(HRESULT status) { g_lastOleStatus.store(status); }

COleObject::~COleObject()
{
    COleObject::Release(OLECLOSE_NOSAVE);
    COleObject::ReleaseStorage();
}

// The status is stored before the throw, so it can be read as well as caught.
void COleObject::CheckResult(HRESULT status)
{
    g_lastOleStatus.store(status);
    if (status < 0)
        throw COleException(status);
}

// Needs m_image set beforehand. Failures do not leave as exceptions: the object is emptied again
// and false returned, so callers must test the result.
bool COleObject::FinishCreate(HRESULT status)
{
    try {
        CheckResult(status);
        if (!m_image)
            throw COleException(E_OUTOFMEMORY);
        // Without a server the object offers no interfaces: it is kept embedded, with no view
        // advise, no client site and no host names.
        m_nObjectType = embeddedType;
    } catch (const CException&) {
        ReleaseAll(OLECLOSE_NOSAVE);
        return false;
    }
    m_nItemState = loadedState;
    m_strUserType = m_image->ReadUserType();
    return true;
}

HRESULT COleObject::SaveToStorage(bool)
{
    // Nothing runs the object, so its storage image never changes.
    if (m_image)
        SetStorageSize(m_image->GetSize());
    return S_OK;
}

// Ten bytes: 4 for the mark, 2 for the moniker and 4 for the aspect. With the 4-byte zero written
// for an empty storage they make up the 14 in GetArchiveSize.
void COleObject::WriteObjectHeader(CArchive& ar) const { ar << kObjectHeader << WORD(0) << m_nDrawAspect; }

void COleObject::ReadObjectHeader(CArchive& ar)
{
    DWORD header = 0;
    WORD moniker = 0;
    ar >> header;
    // Checked before the rest is read, so a wrong record is refused before its bytes are taken as
    // an aspect or storage.
    if (header != kObjectHeader)
        ar.ThrowArchive(CArchiveException::generic);
    ar >> moniker >> m_nDrawAspect;
}

void COleObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteObjectHeader(ar);
        WriteStorage(ar);
        return;
    }
    ReadObjectHeader(ar);
    // A moniker would be asked of this client site, which never has one.
    ReadStorage(ar);
    // The state stays empty here, which is a valid result and not a load error.
    if (!m_image)
        return; // an item that never held an object
    if (!FinishCreate(S_OK))
        ar.ThrowArchive(CArchiveException::generic);
}

void COleObject::CreateStorage() { CreateMemoryStorage(m_image); }

void COleObject::ReleaseStorage()
{
    m_image.reset();
    m_strUserType.clear();
}

void COleObject::ReadStorage(CArchive& ar)
{
    // Loading goes into an empty object only; one already loaded must be released first.
    ASSERT(m_nItemState == emptyState);
    std::unique_ptr<CMemoryStorage> storage;
    const DWORD n = ReadStorageBytesOrNone(ar, storage);
    m_image = std::move(storage);
    CheckResult(S_OK);
    SetStorageSize(n);
}

void COleObject::WriteStorage(CArchive& ar)
{
    SaveToStorage(false);
    if (!m_image) {
        ar << DWORD(0); // an item that never held an object
        SetStorageSize(0);
        return;
    }
    SetStorageSize(WriteStorageBytes(ar, m_image.get()));
}

int32_t COleObject::GetMemorySize(bool countSelf)
{
    return int32_t(GetStorageSize()) + (countSelf ? int32_t(sizeof(COleObject)) : 0);
}

void COleObject::SetDrawAspect(DWORD aspect)
{
    m_nDrawAspect = aspect;
    OnModified();
}

// Release empties the state and ReleaseStorage drops the bytes; after Release alone the image is
// still there, though HasObject already answers false.
void COleObject::ReleaseAll(DWORD closeOption)
{
    Release(closeOption);
    ReleaseStorage();
}

void COleObject::Release(DWORD)
{
    SetLastOleStatus(S_OK);
    m_dwConnection = 0;
    m_nItemState = emptyState;
}

bool COleObject::DoVerb(LONG)
{
    SetLastOleStatus(REGDB_E_CLASSNOTREG);
    return false;
}

void COleObject::OnDataChanged() { TraceOut("oleobj data changed\n"); }

void COleObject::OnChange(int code, DWORD)
{
    if (code == renamed || code > aspectChanged)
        ASSERT_FAILED();
}

bool COleObject::CreateCloneFrom(const COleObject& other)
{
    ASSERT(m_nItemState == emptyState);
    if (!other.m_image) {
        SetLastOleStatus(E_FAIL);
        return false;
    }
    return CreateFromStorage(*other.m_image);
}

bool COleObject::CreateFromStorage(const CMemoryStorage& storage)
{
    std::unique_ptr<CMemoryStorage> copy;
    // The bytes are opened into a local first, so a failure leaves the current image untouched.
    const HRESULT status = CMemoryStorage::Open(storage.GetBytes(), copy);
    if (status < 0) {
        SetLastOleStatus(status);
        return false;
    }
    m_image = std::move(copy);
    // The holder's size must be set here, because FinishCreate does not report it.
    SetStorageSize(m_image->GetSize());
    return FinishCreate(S_OK);
}

bool COleObject::GetExtent(CSize& himetric, DWORD)
{
    (void)himetric;
    SetLastOleStatus(REGDB_E_CLASSNOTREG);
    return false;
}

// Always throws COleException, since the status passed is a failure code.
void COleObject::SetExtent(const CSize&, DWORD) { CheckResult(REGDB_E_CLASSNOTREG); }

HRESULT COleObject::Run() { return REGDB_E_CLASSNOTREG; }

// GetExtent answers false here, so the holder's size stays as it is and only a trace is written.
void COleObject::ResetSize()
{
    CSize extent;
    if (!GetExtent(extent)) {
        TraceOut("failed to get object extent: %#x\n", unsigned(GetLastOleStatus()));
        return;
    }
    const int dpi = GetScreenPixelsPerInch();
    SetSize(CSize(HimetricToPixels(extent.cx, dpi), HimetricToPixels(extent.cy, dpi)));
}

void COleObject::SetHostNames(const std::string&) {}

std::string COleObject::GetDisplayName() const
{
    std::string name = GetUserType();
    return name.empty() ? std::string(kEmbeddedObjectName) : name;
}

LONG COleObject::HimetricToPixels(LONG himetric, int dpi)
{
    // Widened so that the product cannot overflow. Example: 1000 at 96 dpi gives 96000, which is
    // 37 with remainder 2020; as 2020 is at least 1270, the result is 38.
    const long long product = static_cast<long long>(dpi) * himetric;
    return static_cast<LONG>(product / 2540 + (product % 2540 >= 1270 ? 1 : 0));
}

LONG COleObject::PixelsToHimetric(LONG pixels, int dpi)
{
    // Guards the division below; a resolution of zero or less gives 0.
    if (dpi <= 0)
        return 0;
    const long long product = static_cast<long long>(pixels) * 2540;
    // Doubling the remainder avoids halving an odd dpi. Example: 10 pixels at 96 dpi give 25400,
    // which is 264 with remainder 56; 112 is at least 96, so the result is 265.
    return static_cast<LONG>(product / dpi + (2 * (product % dpi) >= dpi ? 1 : 0));
}
