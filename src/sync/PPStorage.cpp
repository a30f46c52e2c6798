/*
 * Moves the flattened handheld tree between memory and a storage file, one record at a time.
 * CPPSBDataStorage::Serialize handles the frame (version, count, approval) and calls
 * CPPItem::Serialize for the records between. The version is not passed along: both sides take it
 * from a process-wide variable, so it has to be set before the first record is read or written.
 * Reading a file therefore also decides the layout of later writes, until another read or
 * SetPPStorageVersion changes it.
 */
#include "sync/PPStorage.h"

#include "foundation/Messages.h"
#include "platform/Archive.h"

namespace {

// User-interface thread only: the storage file is written and read by the synchronisation.
int32_t g_storageVersion = CPPSBDataStorage::kNewestVersion;
bool g_storageApproval = false;

// The fewest bytes a record of the version takes: empty strings, no optional block.
ULONGLONG SmallestRecord(int32_t version)
{
    // An empty string costs 1 byte, the level 2 and a flag 4. That makes 15 bytes plus the date
    // for version 0 and 28 plus the date for version 4. A field added to CPPItem::Serialize must
    // be counted here too, but never overcounted, or Serialize would refuse good files.
    ULONGLONG size = 1 + 2 + 4 + 4 + COleDateTime::kArchiveSize + 4;
    if (version >= 3) size += 8;
    if (version >= 4) size += 4;
    if (version >= 1) size += 1;
    return size;
}

// A flag takes a full 32-bit word in the file, although the item keeps it in a byte.
void WriteFlag(CArchive& ar, bool on) { ar << int32_t(on ? 1 : 0); }

bool ReadFlag(CArchive& ar)
{
    int32_t value = 0;
    ar >> value;
    return value != 0;
}

} // namespace

int32_t GetPPStorageVersion() { return g_storageVersion; }
void SetPPStorageVersion(int32_t version) { g_storageVersion = version; }
bool GetPPStorageApproval() { return g_storageApproval; }
void SetPPStorageApproval(bool on) { g_storageApproval = on; }

CPPItem::CPPItem(CPPSBDataStorage* owner) : m_pStorage(owner) {}

CPPItem::~CPPItem() = default;

void CPPItem::SetSyncData(const CSyncItem& record, time_t modified)
{
    // An existing block is overwritten in place. The history is left alone, so a root record
    // without one is later written with a count of zero.
    if (!m_pSyncBlock) m_pSyncBlock = std::make_unique<CSyncBlock>();
    uint32_t* words = m_pSyncBlock->words;
    words[0] = record.IsRoot() ? CSyncBlock::kRootFlag : 0;
    words[1] = record.marks;
    words[2] = record.syncBaseId;
    words[3] = record.id;
    words[4] = record.modCounter;
    words[5] = record.moveCounter;
    m_timeModified = COleDateTime::FromTime(modified);
}

time_t CPPItem::GetModificationTime() const { return m_timeModified.ToTime(); }

void CPPItem::Serialize(CArchive& ar)
{
    const int32_t version = g_storageVersion;
    if (ar.IsStoring()) {
        ar << m_strCaption << m_nLevel;
        WriteFlag(ar, m_bExpanded);
        WriteFlag(ar, m_bTemplate);
        if (version >= 3) {
            // Only the presence of the tickler is noted here; its two words come after the sync
            // block and the history. The reader keeps the same split in hasTickler.
            WriteFlag(ar, m_pTickler != nullptr);
            WriteFlag(ar, m_bTodo);
        }
        if (version >= 4) WriteFlag(ar, m_bReadOnly);
        m_timeModified.Write(ar);
        WriteFlag(ar, m_pSyncBlock != nullptr);
        if (m_pSyncBlock) {
            // Only the root flag of the first word is carried.
            ar << (m_pSyncBlock->words[0] & CSyncBlock::kRootFlag);
            for (int i = 1; i < 6; ++i) ar << m_pSyncBlock->words[i];
            if (m_pSyncBlock->IsRoot()) {
                const CHistory none;
                const CHistory& history = m_pHistory ? *m_pHistory : none;
                ar.WriteCount(DWORD(history.size()));
                for (const CSyncItem::CHistoryEntry& entry : history) ar << entry.syncBaseId << entry.counter;
            }
        }
        if (version >= 3 && m_pTickler) ar << m_pTickler->due << m_pTickler->reserved;
        if (version >= 1) ar << m_strText;
        return;
    }

    ar >> m_strCaption >> m_nLevel;
    m_bExpanded = ReadFlag(ar);
    m_bTemplate = ReadFlag(ar);
    bool hasTickler = false;
    m_bTodo = 0;
    if (version >= 3) {
        hasTickler = ReadFlag(ar);
        m_bTodo = ReadFlag(ar);
    }
    m_bReadOnly = version >= 4 ? ReadFlag(ar) : 0;
    m_timeModified.Read(ar);
    // Optional parts are dropped before reading, so an item that is read into twice keeps nothing
    // from the first time.
    m_pSyncBlock.reset();
    m_pHistory.reset();
    if (ReadFlag(ar)) {
        m_pSyncBlock = std::make_unique<CSyncBlock>();
        for (uint32_t& word : m_pSyncBlock->words) ar >> word;
        if (m_pSyncBlock->IsRoot()) {
            const DWORD count = ar.ReadCount();
            // The cast keeps the product in 64 bits: a count of 0x20000000 times 8 would wrap to 0
            // in 32 bits and pass the test.
            ar.EnsureAvailable(ULONGLONG(count) * 8); // a damaged count ends the read, not the memory
            m_pHistory = std::make_unique<CHistory>(count);
            for (CSyncItem::CHistoryEntry& entry : *m_pHistory) ar >> entry.syncBaseId >> entry.counter;
        }
    }
    m_pTickler.reset();
    if (hasTickler) {
        m_pTickler = std::make_unique<CTicklerBlock>();
        ar >> m_pTickler->due >> m_pTickler->reserved;
    }
    // Version 0 stores no text, so the old one has to be emptied here rather than by the read.
    m_strText.clear();
    if (version >= 1) ar >> m_strText;
}

CPPSBDataStorage::~CPPSBDataStorage() = default;

// The list holds pointers, so a returned item stays where it is when AddNew grows the list. It
// dies with Clear or with the storage.
CPPItem* CPPSBDataStorage::GetItem(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[size_t(index)].get();
}

CPPItem* CPPSBDataStorage::AddNew()
{
    m_items.push_back(std::make_unique<CPPItem>(this));
    return m_items.back().get();
}

void CPPSBDataStorage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << g_storageVersion << int32_t(m_items.size());
        for (const auto& item : m_items) item->Serialize(ar);
        ar << int32_t(g_storageApproval ? 1 : 0);
        return;
    }

    int32_t version = 0;
    ar >> version;
    if (version < 0) ar.ThrowArchive(CArchiveException::badSchema);
    if (version > kNewestVersion) {
        // The version written back stays the one of the last file that could be read.
        SafeMessageBox("Can not read newer format of Palm Organizer data. Please install a newer version of "
                       "Korvane for Windows.",
                       Msg::IconStop);
        return;
    }
    // Must come before the loop, since each record picks its fields by this variable. It stays
    // changed even if a later record throws.
    g_storageVersion = version;
    int32_t count = 0;
    ar >> count;
    // Tested while still signed; the cast below would turn a negative count into a huge one.
    if (count < 0) ar.ThrowArchive(CArchiveException::badIndex);
    // A count the rest of the file cannot hold ends the read before anything is made.
    ar.EnsureAvailable(ULONGLONG(count) * SmallestRecord(version) + 4);
    for (int32_t i = 0; i < count; ++i) {
        // Only whole records join the list.
        auto item = std::make_unique<CPPItem>(this);
        item->Serialize(ar);
        m_items.push_back(std::move(item));
    }
    // The approval is replaced only after the last record was read, so a file that breaks off
    // earlier leaves the previous setting.
    int32_t approval = 0;
    ar >> approval;
    g_storageApproval = approval != 0;
}
