/*
 * Reads or writes a binary archive through a buffer over a CFile, and saves object graphs in it.
 * Small transfers go through m_buf, while large ones bypass it. Classes and objects share one
 * sequence of indexes, given in the order they are met; a repeated one is stored as its index
 * alone, so the loading side must add its entries in exactly the order the storing side did.
 * Classes are found by name in a registry guarded by a mutex. Code that stores should call Close
 * itself, because the destructor swallows write errors.
 */
#include "platform/Archive.h"

#include "platform/CodePage.h"
#include "platform/ProcessHeap.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

namespace {

// A record opens with a 16-bit tag: 0 for null, 0xFFFF for a class described in full, the top bit
// plus an index for a known class, otherwise the index of a known object. 0x7FFF announces a
// 32-bit tag, whose own top bit marks a class.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr WORD kBigObjectTag = 0x7FFF;
// Keeps the indexes clear of the top bit, which marks classes in 32-bit tags.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr WORD kMaxClassNameLength = 63;
// File calls take a UINT count, so longer blocks are split into pieces of this size.
constexpr UINT kChunk = 1u << 30;

// Indexed by the cause code, so the order must be that of the cause constants, with badSchema
// last.
const char* const kArchiveCauseNames[] = {
    "none", "generic", "read only", "end of file", "write only", "bad index", "bad class", "bad schema",
};

struct ClassRegistry {
    std::mutex mutex;
    // std::less<> lets FromName search with a string_view without building a string. The class
    // pointers are not owned and must stay valid.
    std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

ClassRegistry& Registry() {
    // Built on first use, so classes can register during static initialisation whatever the order
    // of the source files.
    static ClassRegistry registry;
    return registry;
}

}  // namespace

const char* CArchiveException::what() const noexcept {
    if (m_cause >= 0 && m_cause <= badSchema) return kArchiveCauseNames[m_cause];
    return "archive error";
}

// Schema 0xFFFF makes WriteClass refuse this class, and without a create function CreateObject
// returns null.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

// A class counts as derived from itself; a null base gives false.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass)
        if (cls == base) return true;
    return false;
}

// emplace keeps the first class under a name; a later one with the same name is ignored.
void CRuntimeClass::Register(const CRuntimeClass* cls) {
    auto& reg = Registry();
    std::lock_guard lock(reg.mutex);
    reg.byName.emplace(cls->m_lpszClassName, cls);
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    auto& reg = Registry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.byName.find(name);
    return it == reg.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(std::string_view name) {
    const CRuntimeClass* cls = FromName(name);
    return cls ? cls->CreateObject() : nullptr;
}

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void* buffer)
    : m_file(file), m_loading((mode & load) != 0), m_noFlushOnDelete((mode & bNoFlushOnDelete) != 0) {
    m_bufSize = static_cast<size_t>(std::max(bufferSize, 128));
    // A buffer from the caller is used in place and must outlive the archive. One below 128 bytes
    // is passed over: given 64, the archive allocates 128 of its own.
    if (buffer && bufferSize >= 128) {
        m_buf = static_cast<BYTE*>(buffer);
    } else {
        m_ownBuffer.resize(m_bufSize);
        m_buf = m_ownBuffer.data();
    }
    m_cur = m_buf;
    // When loading, m_bufEnd marks the end of the unread data, so the empty buffer forces a first
    // fill; when storing, it marks the end of the free room.
    m_bufEnd = m_loading ? m_buf : m_buf + m_bufSize;
    if (m_loading) m_loadArray.push_back({});  // index 0: the null object
}

CArchive::~CArchive() {
    if (m_closed || !m_file) return;
    if (m_noFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; callers that care call Close themselves.
    }
}

void CArchive::ThrowArchive(int cause) const {
    throw CArchiveException(cause, m_file ? m_file->GetFilePath() : std::string());
}

void CArchive::FlushBuffer() {
    if (!m_file) ThrowArchive(CArchiveException::generic);
    size_t pending = static_cast<size_t>(m_cur - m_buf);
    const BYTE* p = m_buf;
    // Reset before writing: if Write throws, the Close in the destructor finds nothing pending and
    // does not send the same bytes twice.
    m_cur = m_buf;
    while (pending) {
        UINT n = static_cast<UINT>(std::min<size_t>(pending, kChunk));
        m_file->Write(p, n);
        p += n;
        pending -= n;
    }
}

// Expects count to be at least the free room, or the subtraction would wrap. With a 128-byte
// buffer and 40 bytes free, 100 bytes become 40 copied, 128 flushed and 60 left in the buffer. A
// rest of 128 or more would go directly to the file.
void CArchive::PutBytesSlow(const void* data, size_t count) {
    if (!m_file || m_closed) ThrowArchive(CArchiveException::generic);
    const BYTE* p = static_cast<const BYTE*>(data);
    size_t room = static_cast<size_t>(m_bufEnd - m_cur);
    std::memcpy(m_cur, p, room);
    m_cur += room;
    p += room;
    count -= room;
    FlushBuffer();
    while (count >= m_bufSize) {
        UINT n = static_cast<UINT>(std::min<size_t>(count, kChunk));
        m_file->Write(p, n);
        p += n;
        count -= n;
    }
    std::memcpy(m_cur, p, count);
    m_cur += count;
}

// Overwrites the buffer, so callers must have used it up before. Returns 0 when the file has no
// more to give.
size_t CArchive::FillBuffer() {
    if (!m_file || m_closed) ThrowArchive(CArchiveException::generic);
    NoteHeapGrowth();
    UINT n = m_file->Read(m_buf, static_cast<UINT>(m_bufSize));
    m_cur = m_buf;
    m_bufEnd = m_buf + n;
    return n;
}

// Expects count to be at least what is buffered. Where Read returns a short count, this throws
// endOfFile, and by then part of the target may already be filled.
void CArchive::GetBytesSlow(void* data, size_t count) {
    BYTE* p = static_cast<BYTE*>(data);
    size_t have = static_cast<size_t>(m_bufEnd - m_cur);
    std::memcpy(p, m_cur, have);
    m_cur += have;
    p += have;
    count -= have;
    if (!m_file || m_closed) ThrowArchive(CArchiveException::generic);
    while (count >= m_bufSize) {
        UINT want = static_cast<UINT>(std::min<size_t>(count, kChunk));
        UINT n = m_file->Read(p, want);
        if (n != want) ThrowArchive(CArchiveException::endOfFile);
        p += n;
        count -= n;
    }
    // A request that ended exactly here needs no read ahead.
    if (count == 0) return;
    if (FillBuffer() < count) ThrowArchive(CArchiveException::endOfFile);
    std::memcpy(p, m_cur, count);
    m_cur += count;
}

UINT CArchive::Read(void* buffer, UINT count) {
    CheckLoading();
    BYTE* p = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        size_t have = static_cast<size_t>(m_bufEnd - m_cur);
        if (have == 0) {
            // The buffer is empty at this point, so a big request is read straight into the
            // target. Its result ends the call even when it is short.
            if (count - done >= m_bufSize) {
                if (!m_file || m_closed) ThrowArchive(CArchiveException::generic);
                UINT n = m_file->Read(p + done, count - done);
                done += n;
                break;
            }
            if (FillBuffer() == 0) break;
            continue;
        }
        size_t n = std::min<size_t>(have, count - done);
        std::memcpy(p + done, m_cur, n);
        m_cur += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* buffer, size_t count) {
    CheckLoading();
    GetBytes(buffer, count);
}

void CArchive::Write(const void* buffer, size_t count) {
    CheckStoring();
    PutBytes(buffer, count);
}

void CArchive::Flush() {
    if (!m_file || m_closed) return;
    // Moves the file back over what was buffered but not used: with 128 bytes read and 100 taken,
    // by 28. The file position then matches what the caller has consumed.
    if (m_loading) {
        size_t unread = static_cast<size_t>(m_bufEnd - m_cur);
        m_cur = m_bufEnd = m_buf;
        if (unread) m_file->Seek(-static_cast<LONGLONG>(unread), CFile::current);
    } else {
        FlushBuffer();
    }
}

void CArchive::Close() {
    if (m_closed) return;
    // Must come before m_closed is set, which would make Flush return early. If it throws, the
    // archive stays open.
    Flush();
    m_closed = true;
    m_cur = m_bufEnd = m_buf;  // every later access takes the slow path and fails there
}

// Bytes still in the buffer are dropped, not written.
void CArchive::Abort() {
    m_closed = true;
    m_cur = m_bufEnd = m_buf;
}

ULONGLONG CArchive::GetBytesLeft() const {
    CheckLoading();
    ULONGLONG buffered = static_cast<ULONGLONG>(m_bufEnd - m_cur);
    if (!m_file || m_closed) return buffered;
    ULONGLONG length = m_file->GetLength(), position = m_file->GetPosition();
    // A position beyond the end counts as nothing left, where a plain subtraction would wrap to a
    // huge number.
    return buffered + (length > position ? length - position : 0);
}

void CArchive::EnsureAvailable(ULONGLONG count) const {
    // The buffer alone may be enough, which spares asking the file for its length and position.
    if (count <= static_cast<ULONGLONG>(m_bufEnd - m_cur) && m_loading) return;
    if (GetBytesLeft() < count) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::WriteString(std::string_view text) {
    CheckStoring();
    size_t length = text.size();
    // Length 254 takes one byte; 255 takes 0xFF and a word. 65533 is the last to fit the word,
    // because 0xFFFE there marks wide strings, so 65534 is written as 0xFF, 0xFFFF and a 32-bit
    // length.
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else if (length < 0xFFFFFFFFu) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
    } else {
        ThrowArchive(CArchiveException::generic);
    }
    PutBytes(text.data(), length);
}

// The length of the next string; wide strings come behind the marker 0xFF 0xFFFE.
static ULONGLONG ReadStringLengthParts(CArchive& ar, bool& wide) {
    wide = false;
    BYTE b;
    ar >> b;
    if (b < 0xFF) return b;
    WORD w;
    ar >> w;
    // Behind the marker the length starts over in the same form, now counting 16-bit units; 0xFFFE
    // is then an ordinary length.
    if (w == 0xFFFE) {
        wide = true;
        ar >> b;
        if (b < 0xFF) return b;
        ar >> w;
    }
    if (w < 0xFFFF) return w;
    DWORD d;
    ar >> d;
    if (d < 0xFFFFFFFFu) return d;
    // Accepted when reading only: WriteString throws for lengths that would need 64 bits.
    ULONGLONG q;
    ar >> q;
    return q;
}

// Strings are read in pieces of this size, so that a stated length beyond what the source
// really holds fails before much is allocated.
constexpr size_t kStringPiece = 64 * 1024;

void CArchive::ReadString(std::string& text) {
    CheckLoading();
    bool wide = false;
    ULONGLONG length = ReadStringLengthParts(*this, wide);
    // With at most half the range left, length * 2 below cannot wrap.
    if (length > (ULLONG_MAX >> 1)) ThrowArchive(CArchiveException::endOfFile);
    EnsureAvailable(wide ? length * 2 : length);
    if (!wide) {
        // Usually the whole string is buffered: one copy into its own allocation.
        if (length <= static_cast<ULONGLONG>(m_bufEnd - m_cur)) {
            text.assign(reinterpret_cast<const char*>(m_cur), static_cast<size_t>(length));
            m_cur += length;
            return;
        }
        // Collected in a local string, so text keeps its old value if a read fails midway.
        std::string read;
        while (read.size() < length) {
            const size_t piece = static_cast<size_t>(std::min<ULONGLONG>(length - read.size(), kStringPiece));
            const size_t at = read.size();
            read.resize(at + piece);
            GetBytes(read.data() + at, piece);
        }
        text = std::move(read);
        return;
    }
    std::u16string wideText;
    while (wideText.size() < length) {
        const size_t piece = static_cast<size_t>(std::min<ULONGLONG>(length - wideText.size(), kStringPiece / 2));
        // Each unit is read as a WORD, and conversion waits for the whole string, so a surrogate
        // pair is not split between two pieces.
        for (size_t i = 0; i < piece; ++i) {
            WORD w;
            *this >> w;
            wideText.push_back(static_cast<char16_t>(w));
        }
    }
    text = Utf16ToCodePage(wideText);
}

std::string CArchive::ReadString() {
    std::string text;
    ReadString(text);
    return text;
}

void CArchive::WriteCount(DWORD count) {
    // 65534 still fits one word; 65535 is the escape value, so it is written as 0xFFFF followed by
    // the 32-bit count.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF) << count;
    }
}

DWORD CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    return d;
}

// Gives the schema of the object being loaded once: the value is reset, so a second call in the
// same Serialize returns the largest UINT.
UINT CArchive::GetObjectSchema() {
    UINT schema = m_objectSchema;
    m_objectSchema = static_cast<UINT>(-1);
    return schema;
}

void CArchive::CheckMapCount() const {
    DWORD next = m_loading ? static_cast<DWORD>(m_loadArray.size()) : m_mapCount;
    if (next >= kMaxMapCount) ThrowArchive(CArchiveException::badIndex);
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
    CheckStoring();
    if (!cls || cls->m_wSchema == 0xFFFF) ThrowArchive(CArchiveException::badClass);
    auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        DWORD index = it->second;
        // Index 3 is written as 0x8003. Index 0x7FFF must take the long form, as 0x8000 | 0x7FFF
        // would read as the new-class tag 0xFFFF.
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(kClassTag | index);
        } else {
            *this << kBigObjectTag << (kBigClassTag | index);
        }
        return;
    }
    std::string_view name(cls->m_lpszClassName);
    if (name.size() > kMaxClassNameLength) ThrowArchive(CArchiveException::badClass);
    *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(name.size());
    PutBytes(name.data(), name.size());
    CheckMapCount();
    m_storeMap.emplace(cls, m_mapCount++);
}

// Objects are recognised by address, so a stored object has to stay alive while the archive is in
// use; another one at the same address would be written as a reference to it. Null goes to
// WriteNewObject, which writes the null tag.
void CArchive::WriteObject(const CObject* object) {
    CheckStoring();
    auto it = object ? m_storeMap.find(object) : m_storeMap.end();
    if (it == m_storeMap.end()) {
        WriteNewObject(object);
        return;
    }
    DWORD index = it->second;
    if (index < kBigObjectTag) {
        *this << static_cast<WORD>(index);
    } else {
        *this << kBigObjectTag << index;
    }
}

void CArchive::WriteNewObject(const CObject* object) {
    CheckStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    // Item trees recurse through here once per level: no call into WriteObject.
    if (m_storeMap.count(object)) ThrowArchive(CArchiveException::badIndex);
    WriteClass(object->GetRuntimeClass());
    CheckMapCount();
    // Entered after its class and before Serialize, so that references back to this object from
    // its own contents are written as its index.
    m_storeMap.emplace(object, m_mapCount++);
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag) {
    CheckLoading();
    WORD tag;
    *this >> tag;
    DWORD obTag;
    if (tag == kBigObjectTag) {
        *this >> obTag;
    } else {
        // Widens a short tag to the 32-bit form: 0x8003 becomes 0x80000003 and 5 stays 5, so one
        // test of the top bit serves both.
        obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }
    if (objectTag) *objectTag = obTag;
    if (!(obTag & kBigClassTag)) return nullptr;  // an object reference or null

    const CRuntimeClass* cls = nullptr;
    UINT storedSchema = 0;
    if (tag == kNewClassTag) {
        WORD wSchema, nameLength;
        *this >> wSchema >> nameLength;
        // Checked before the bytes are read, because the name goes into a fixed array. It gets no
        // terminating zero, so the lookup passes its length along.
        if (nameLength > kMaxClassNameLength) ThrowArchive(CArchiveException::badClass);
        char name[kMaxClassNameLength + 1];
        GetBytes(name, nameLength);
        cls = CRuntimeClass::FromName(std::string_view(name, nameLength));
        if (!cls) ThrowArchive(CArchiveException::badClass);
        // A different schema is accepted only for versionable classes, which can ask for the
        // stored one with GetObjectSchema.
        if ((cls->m_wSchema & ~VERSIONABLE_SCHEMA) != wSchema && !(cls->m_wSchema & VERSIONABLE_SCHEMA))
            ThrowArchive(CArchiveException::badSchema);
        storedSchema = wSchema;
        CheckMapCount();
        m_loadArray.push_back({cls, nullptr, storedSchema, true});
    } else {
        DWORD index = obTag & ~kBigClassTag;
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass)
            ThrowArchive(CArchiveException::badIndex);
        cls = m_loadArray[index].cls;
        storedSchema = m_loadArray[index].schema;
    }
    if (requested && !cls->IsDerivedFrom(requested)) ThrowArchive(CArchiveException::badClass);
    if (schema) *schema = storedSchema;
    return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) { return ReadObjectRecord(requested, true, nullptr); }

// For places where an object must be stored in full: a reference to an earlier object is refused,
// and so is a class derived from excluded. Null is still allowed.
CObject* CArchive::ReadNewObject(const CRuntimeClass* requested, const CRuntimeClass* excluded) {
    return ReadObjectRecord(requested, false, excluded);
}

CObject* CArchive::ReadObjectRecord(const CRuntimeClass* requested, bool mayReference, const CRuntimeClass* excluded) {
    UINT schema = 0;
    DWORD obTag = 0;
    const CRuntimeClass* cls = ReadClass(requested, &schema, &obTag);
    if (!cls) {
        // Tag 0 leads to the null object in slot 0. Another tag must name an object, and returns
        // the same pointer as before, so a caller that deletes its results must not treat it as a
        // second object.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass) ThrowArchive(CArchiveException::badIndex);
        if (obTag != 0 && !mayReference) ThrowArchive(CArchiveException::badIndex);
        CObject* object = m_loadArray[obTag].object;
        if (object && requested && !object->IsKindOf(requested)) ThrowArchive(CArchiveException::badClass);
        return object;
    }
    if (excluded && cls->IsDerivedFrom(excluded)) ThrowArchive(CArchiveException::badClass);
    CObject* object = cls->CreateObject();
    if (!object) ThrowArchive(CArchiveException::badClass);
    CheckMapCount();
    size_t slot = m_loadArray.size();
    // Takes its slot before Serialize, as when storing, so that nested records get matching
    // indexes and can refer back to this object.
    m_loadArray.push_back({nullptr, object, 0, false});
    // Objects read inside Serialize set m_objectSchema for themselves, so the outer value is put
    // back afterwards, on failure too.
    UINT savedSchema = m_objectSchema;
    m_objectSchema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        m_objectSchema = savedSchema;
        // Cleared before the delete, so a later reference to this slot yields null and not a
        // dangling pointer.
        m_loadArray[slot].object = nullptr;
        delete object;
        throw;
    }
    m_objectSchema = savedSchema;
    return object;
}
