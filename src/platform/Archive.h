// The framework-compatible binary archive, run-time classes and serialisable objects.
#pragma once

#include "platform/File.h"

#include <concepts>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class CArchive;
class CObject;

class CArchiveException : public CException {
public:
    enum Cause {
        none = 0,
        generic = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, std::string fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}
    const char* what() const noexcept override;

    int m_cause;
    std::string m_strFileName;
};

// The schema bit that lets a class read older schemas itself (GetObjectSchema).
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                      // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();     // null for abstract classes
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;       // null when the class cannot be created
    bool IsDerivedFrom(const CRuntimeClass* base) const;

    // Registry of the serialisable classes, filled by KV_IMPLEMENT_SERIAL at start-up.
    static void Register(const CRuntimeClass* cls);
    static const CRuntimeClass* FromName(std::string_view name);
    static CObject* CreateObject(std::string_view name);  // null when unknown or abstract
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    bool IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }
};

#define KV_RUNTIME_CLASS(name) (&name::class##name)

#define KV_DECLARE_SERIAL(name)                                 \
public:                                                         \
    static const CRuntimeClass class##name;                     \
    static const CRuntimeClass* GetThisClass() { return &class##name; } \
    const CRuntimeClass* GetRuntimeClass() const override;      \
    static CObject* CreateObject();

#define KV_IMPLEMENT_SERIAL_IMPL(name, base, schema, creator)                                  \
    const CRuntimeClass name::class##name = {#name, static_cast<int>(sizeof(name)), schema,   \
                                             creator, KV_RUNTIME_CLASS(base)};                \
    const CRuntimeClass* name::GetRuntimeClass() const { return KV_RUNTIME_CLASS(name); }      \
    static const bool kv_registered_##name = (CRuntimeClass::Register(KV_RUNTIME_CLASS(name)), true);

// A creatable serialisable class.
#define KV_IMPLEMENT_SERIAL(name, base, schema)                 \
    CObject* name::CreateObject() { return new name; }          \
    KV_IMPLEMENT_SERIAL_IMPL(name, base, schema, &name::CreateObject)

// A serialisable class that cannot be created by name (abstract base).
#define KV_IMPLEMENT_SERIAL_ABSTRACT(name, base, schema)        \
    CObject* name::CreateObject() { return nullptr; }           \
    KV_IMPLEMENT_SERIAL_IMPL(name, base, schema, &name::CreateObject)

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The archive buffers through its own buffer (or the given one) and never owns the file.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    virtual ~CArchive();  // closes (flushing when storing) unless closed; never throws

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }

    // Raw bytes. Read answers the bytes read, fewer only at the end of the data.
    UINT Read(void* buffer, UINT count);
    void ReadExact(void* buffer, size_t count);  // throws endOfFile when short
    void Write(const void* buffer, size_t count);

    // Storing: writes out the buffer. Loading: gives the unread buffered bytes back to the file.
    void Flush();
    void Close();
    void Abort();  // drops the archive from its file without writing

    // Loading: bytes not yet read from the archive's source.
    ULONGLONG GetBytesLeft() const;
    // Loading: throws endOfFile when fewer than count bytes are left (check before allocating).
    void EnsureAvailable(ULONGLONG count) const;

    // Fixed-width little-endian values. bool is one byte 0 or 1.
    template <class T>
        requires std::is_arithmetic_v<T>
    CArchive& operator<<(T value) {
        static_assert(sizeof(T) != 4 || !std::is_same_v<T, wchar_t>, "wchar_t is not portable");
        CheckStoring();
        if constexpr (std::is_same_v<T, bool>) {
            BYTE b = value ? 1 : 0;
            PutBytes(&b, 1);
        } else {
            PutBytes(&value, sizeof(T));
        }
        return *this;
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    CArchive& operator>>(T& value) {
        static_assert(sizeof(T) != 4 || !std::is_same_v<T, wchar_t>, "wchar_t is not portable");
        CheckLoading();
        if constexpr (std::is_same_v<T, bool>) {
            BYTE b;
            GetBytes(&b, 1);
            value = b != 0;
        } else {
            GetBytes(&value, sizeof(T));
        }
        return *this;
    }

    // Strings: length as BYTE (< 0xFF), 0xFF + WORD (< 0xFFFE), or 0xFF 0xFFFF + DWORD; then the
    // bytes. Reading also takes the wide form (0xFF 0xFFFE, length, UTF-16LE) into the code page.
    void WriteString(std::string_view text);
    void ReadString(std::string& text);
    std::string ReadString();
    CArchive& operator<<(std::string_view text) { WriteString(text); return *this; }
    CArchive& operator<<(const std::string& text) { WriteString(text); return *this; }
    CArchive& operator>>(std::string& text) { ReadString(text); return *this; }

    // Counts: WORD below 0xFFFF, else 0xFFFF + DWORD.
    void WriteCount(DWORD count);
    DWORD ReadCount();

    // Object records: null, new class (0xFFFF, schema, name), class reference (0x8000 | index),
    // object reference (index), and the big-index forms behind 0x7FFF.
    void WriteObject(const CObject* object);
    // The caller owns a newly created object; a repeated reference answers the same pointer.
    // An object whose Serialize throws is destroyed before the exception goes on.
    CObject* ReadObject(const CRuntimeClass* requested = nullptr);
    // For slots that own their object: a reference to an object already read throws badIndex,
    // so that no object gets two owners and no owner holds its own ancestor; a class derived from
    // excluded throws badClass before anything is made. Null passes.
    CObject* ReadNewObject(const CRuntimeClass* requested = nullptr, const CRuntimeClass* excluded = nullptr);
    // The writing side: an object already written throws badIndex instead of becoming a reference.
    void WriteNewObject(const CObject* object);
    void WriteClass(const CRuntimeClass* cls);
    const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                                   DWORD* objectTag = nullptr);
    CArchive& operator<<(const CObject* object) { WriteObject(object); return *this; }
    template <class T>
        requires std::derived_from<T, CObject>
    CArchive& operator>>(T*& object) {
        object = static_cast<T*>(ReadObject(T::GetThisClass()));
        return *this;
    }

    // Schema of the object being read (for VERSIONABLE_SCHEMA classes); answers it once, then -1.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_objectSchema = schema; }

    [[noreturn]] void ThrowArchive(int cause) const;

private:
    void CheckStoring() const {
        if (m_loading) ThrowArchive(CArchiveException::readOnly);
    }
    void CheckLoading() const {
        if (!m_loading) ThrowArchive(CArchiveException::writeOnly);
    }
    void PutBytes(const void* data, size_t count) {
        if (count <= static_cast<size_t>(m_bufEnd - m_cur)) {
            std::memcpy(m_cur, data, count);
            m_cur += count;
        } else {
            PutBytesSlow(data, count);
        }
    }
    void GetBytes(void* data, size_t count) {
        if (count <= static_cast<size_t>(m_bufEnd - m_cur)) {
            std::memcpy(data, m_cur, count);
            m_cur += count;
        } else {
            GetBytesSlow(data, count);
        }
    }
    void PutBytesSlow(const void* data, size_t count);
    void GetBytesSlow(void* data, size_t count);
    size_t FillBuffer();
    void FlushBuffer();
    void ReadWideString(std::string& text);
    DWORD ReadStringLength();
    void CheckMapCount() const;
    CObject* ReadObjectRecord(const CRuntimeClass* requested, bool mayReference, const CRuntimeClass* excluded);

    struct LoadEntry {
        const CRuntimeClass* cls = nullptr;  // set for class entries
        CObject* object = nullptr;           // set for object entries
        UINT schema = 0;
        bool isClass = false;
    };

    CFile* m_file;
    bool m_loading;
    bool m_noFlushOnDelete;
    bool m_closed = false;
    std::vector<BYTE> m_ownBuffer;
    BYTE* m_buf;
    size_t m_bufSize;
    BYTE* m_cur;
    BYTE* m_bufEnd;  // storing: end of the buffer; loading: end of the valid bytes
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    DWORD m_mapCount = 1;
    UINT m_objectSchema = static_cast<UINT>(-1);
};
