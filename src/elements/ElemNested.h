#pragma once
// The classes nested in CElementData: an item's look in a context, the context-id records of a
// data file, Selector positions and the registry of weak element pointers.

#include "elements/ElemData.h"

// One item's look in one numbered context.
class CElementData::CElementContext
{
public:
    enum : uint32_t {
        WasCurrent = 1u << 16,
        CurrentForSave = 1u << 17,
        NamedBySelectorPos = 1u << 18,
        NamedBySelectorPosForSave = 1u << 19,
    };

    CElementContext() = default;
    virtual ~CElementContext() = default;
    virtual void CopyFrom(const CElementContext& other);
    virtual void Serialize(CArchive& ar, CElementData* item, int version);
    virtual int32_t GetArchiveSize() const;
    virtual int32_t GetMemorySize(bool countSelf) const;
    virtual void Restore(CElementData* item);
    virtual void Capture(CElementData* item);

    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t x = 0, y = 0;
    uint32_t flags = 0;
};

// A Selector position: the path of GUIDs from an item up to the root's child, with the top and
// bottom lines of the Selector.
class CElementData::CGuidPath
{
public:
    std::vector<GUID> guids;
    int16_t topLine = -1;
    int16_t bottomLine = -1;

    void RemoveAll();
    void CopyFrom(const CGuidPath& other) { *this = other; }
    void SetTo(CElementData* item, int top, int bottom);
    // The current item's place (the line that stands for it) with the Selector's top line and
    // bottom line; false when there is no current item or the stored place is the same.
    bool Capture();
    // Makes the item the path names current (in filter mode the nearest marked item on the way)
    // and hands the Selector the stored lines; false when the path is empty or names nothing.
    bool Restore() const;
    void Serialize(CArchive& ar);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize(bool countSelf) const;
    bool operator==(const CGuidPath& other) const;
};

// A context-id record: the name and identity of one context of a data file.
class CElementData::CContextID
{
public:
    enum : uint8_t { FilterMode = 1, NotCapturedAutomatically = 2, Kept = 4 };

    std::string name;
    std::string filterText;
    GUID guid{};
    uint8_t flags = 0;
    CGuidPath filterPosition;
    CGuidPath normalPosition;
    bool searchFilterActive = false;
    CRegularExpression searchFilter; // stored from version 93

    void Serialize(CArchive& ar, int version);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize() const;
    void EnsureGuid();
};

class CElementData::CContextIDs
{
public:
    static constexpr int MaxRecords = 32767;

    CContextIDs() = default;
    CContextIDs(const CContextIDs& other);
    CContextIDs& operator=(const CContextIDs&) = delete;
    ~CContextIDs() { RemoveAll(); }

    int GetCount() const { return int(m_records.size()); }
    CContextID* GetAt(int i) const { return m_records[size_t(i)]; }
    int Find(const GUID& guid) const;
    int Add(CContextID* record); // takes ownership; -1 beyond the limit
    // Takes ownership; an index outside the list appends. The record's index, -1 beyond the limit.
    int InsertAt(int index, CContextID* record);
    void RemoveAt(int index); // deletes the record
    // Moves the record at from before the one at before (before may be the count); false when
    // nothing moves.
    bool Move(int from, int before);
    void TakeOver(CContextIDs& other);
    void RemoveAll();
    void Serialize(CArchive& ar, int version);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize() const;

private:
    std::vector<CContextID*> m_records;
};

// The registry of weak element pointers.
class CElementData::CaElementReference
{
public:
    // Sets every registered reference to the element to null.
    void ElementDestroyed(CElementData* element);
    size_t GetCount() const;
};
extern CElementData::CaElementReference ElementReferenceRegistry;
