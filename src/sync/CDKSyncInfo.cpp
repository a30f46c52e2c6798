/*
 * Keeps a list of key and table pairs that owns its tables, and moves that list to and from an
 * archive. One table may stand under several keys, so replacing an entry and emptying the list
 * both compare pointers before anything is freed. Loading empties the list first, then names this
 * object as the loading owner for the thread, so that a table read for it can be told from one
 * read for another owner.
 */
#include "sync/CDKSyncInfo.h"

#include <algorithm>
#include <set>

#include "foundation/AppUtil.h"

#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"
#include "sync/CDKTable.h"

KV_IMPLEMENT_SERIAL(CCDKSyncInfo, CObject, 0)

namespace {

// Marks the tables read on this thread as this map's while it reads.
class CLoadingOwner
{
public:
    // The owner found here is put back by the destructor, so a nested load or an exception leaves
    // the thread's owner as it was.
    explicit CLoadingOwner(const void* owner) : m_previous(CCDKTable::LoadingOwner())
    {
        CCDKTable::SetLoadingOwner(owner);
    }
    ~CLoadingOwner() { CCDKTable::SetLoadingOwner(m_previous); }
    CLoadingOwner(const CLoadingOwner&) = delete;
    CLoadingOwner& operator=(const CLoadingOwner&) = delete;

private:
    const void* m_previous;
};

} // namespace

CCDKSyncInfo::~CCDKSyncInfo()
{
    DeleteAll();
}

void CCDKSyncInfo::DeleteAll()
{
    // Two keys that share a table put one pointer in the set, so the loop at the end deletes it
    // once, not twice.
    std::set<CCDKTable*> distinct;
    for (auto& [key, table] : m_tables) {
        if (table) distinct.insert(table);
        table = nullptr;
    }
    m_tables.clear();
    for (CCDKTable* table : distinct) delete table;
}

CCDKTable* CCDKSyncInfo::Lookup(uint32_t key) const
{
    // Loading appends entries without comparing keys; should a key occur twice, the first entry
    // answers.
    for (const auto& [k, table] : m_tables)
        if (k == key) return table;
    return nullptr;
}

void CCDKSyncInfo::SetAt(uint32_t key, CCDKTable* table)
{
    auto it = std::find_if(m_tables.begin(), m_tables.end(), [key](const CEntry& e) { return e.first == key; });
    if (it == m_tables.end()) {
        m_tables.emplace_back(key, table);
        return;
    }
    CCDKTable* previous = it->second;
    it->second = table;
    // Looked up after the overwrite, so setting the same table again finds it still held and keeps
    // it.
    const bool stillHeld = std::any_of(m_tables.begin(), m_tables.end(),
                                       [previous](const CEntry& e) { return e.second == previous; });
    if (previous && !stillHeld) delete previous;
}

int32_t CCDKSyncInfo::GetArchiveSize() const
{
    // Computed in 64 bits and capped: three entries give 8 + 24 = 32.
    return int32_t(std::min<int64_t>(8 + 8 * int64_t(m_tables.size()), INT32_MAX));
}

void CCDKSyncInfo::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << DWORD(0) << DWORD(m_tables.size());
        // A table that several keys share is written once and referenced after.
        for (const auto& [key, table] : m_tables) {
            ar << DWORD(key) << DWORD(table ? 1 : 0);
            if (table) ar.WriteObject(table);
        }
        return;
    }
    DeleteAll();
    DWORD reserved = 0, count = 0;
    ar >> reserved >> count;
    // Each entry takes at least eight bytes, its key and its flag, so the space is asked for
    // before the loop trusts the count.
    ar.EnsureAvailable(ULONGLONG(count) * 8);
    const CLoadingOwner owner(this);
    for (DWORD i = 0; i < count; ++i) {
        DWORD key = 0, present = 0;
        ar >> key >> present;
        CCDKTable* table = nullptr;
        if (present) {
            table = static_cast<CCDKTable*>(ar.ReadObject(KV_RUNTIME_CLASS(CCDKTable)));
            // Only a table of this map may be shared: one read for another owner would get two.
            const bool ours = std::any_of(m_tables.begin(), m_tables.end(),
                                          [table](const CEntry& e) { return e.second == table; });
            if (table && !ours && table->GetLoadedBy() != this) ar.ThrowArchive(CArchiveException::badIndex);
        }
        m_tables.emplace_back(key, table);
    }
}

void RegisterHandheldTables()
{
    static const CRuntimeClass* const classes[] = {KV_RUNTIME_CLASS(CCDKSyncInfo),   KV_RUNTIME_CLASS(CCDKAddrTable),
                                                   KV_RUNTIME_CLASS(CCDKAddrRecord), KV_RUNTIME_CLASS(CCDKDateTable),
                                                   KV_RUNTIME_CLASS(CCDKDateRecord)};
    for (const CRuntimeClass* cls : classes) ASSERT(CRuntimeClass::FromName(cls->m_lpszClassName) == cls);
}
