#pragma once
// The handheld data storage file: the tree of a handheld data-file topic flattened into a list of
// item records (CPPItem), each a topic or a note with its depth, written and read in the storage
// versions 0 to 4. The file is a 32-bit version, a 32-bit record count, the records and a 32-bit
// approval switch; every number little-endian.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "elements/SyncItem.h"
#include "sync/OleDateTime.h"

class CArchive;
class CPPSBDataStorage;

class CPPItem
{
public:
    // Six words: word 0 bit 0 the root flag (the rest written as zero), then the sync record's
    // state marks, Sync Base ID, ID, modification counter and move counter.
    struct CSyncBlock {
        static constexpr uint32_t kRootFlag = 0x1;
        uint32_t words[6] = {};
        bool IsRoot() const { return (words[0] & kRootFlag) != 0; }
        bool operator==(const CSyncBlock&) const = default;
    };
    // The due time in seconds since 1970 plus kTicklerEpoch, then a zero word.
    struct CTicklerBlock {
        uint32_t due = 0;
        uint32_t reserved = 0;
        bool operator==(const CTicklerBlock&) const = default;
    };
    static constexpr uint32_t kTicklerEpoch = 2082852000u;
    using CHistory = std::vector<CSyncItem::CHistoryEntry>;

    explicit CPPItem(CPPSBDataStorage* owner = nullptr);
    ~CPPItem();
    CPPItem(const CPPItem&) = delete;
    CPPItem& operator=(const CPPItem&) = delete;

    // One record in the storage version of the process (GetPPStorageVersion); throws
    // CArchiveException on a damaged or short record.
    void Serialize(CArchive& ar);

    void SetCaption(const std::string& caption) { m_strCaption = caption; }
    void SetText(const std::string& text) { m_strText = text; }
    const std::string& GetCaption() const { return m_strCaption; }
    const std::string& GetText() const { return m_strText; }

    // Makes the sync block when absent, takes the root flag and the five words of record, then
    // the modification time (seconds since 1970, local time).
    void SetSyncData(const CSyncItem& record, time_t modified);
    void SetModificationTime(const COleDateTime& time) { m_timeModified = time; }
    // Seconds since 1970 of the local date and time (0 when the time is not valid).
    time_t GetModificationTime() const;
    const COleDateTime& GetModificationDateTime() const { return m_timeModified; }

    const CSyncBlock* GetSyncBlock() const { return m_pSyncBlock.get(); }
    void SetSyncBlock(const CSyncBlock& block) { m_pSyncBlock = std::make_unique<CSyncBlock>(block); }
    void ClearSyncBlock() { m_pSyncBlock.reset(); }
    const CHistory* GetHistory() const { return m_pHistory.get(); }
    void SetHistory(const CHistory& history) { m_pHistory = std::make_unique<CHistory>(history); }
    const CTicklerBlock* GetTicklerBlock() const { return m_pTickler.get(); }
    void SetTicklerBlock(const CTicklerBlock& block) { m_pTickler = std::make_unique<CTicklerBlock>(block); }
    void ClearTicklerBlock() { m_pTickler.reset(); }

    uint16_t GetLevel() const { return m_nLevel; }
    void SetLevel(uint16_t level) { m_nLevel = level; }
    bool IsExpanded() const { return m_bExpanded != 0; }
    void SetExpanded(bool on) { m_bExpanded = on; }
    bool IsTemplate() const { return m_bTemplate != 0; }
    void SetTemplate(bool on) { m_bTemplate = on; }
    bool IsTodo() const { return m_bTodo != 0; }
    void SetTodo(bool on) { m_bTodo = on; }
    bool IsReadOnly() const { return m_bReadOnly != 0; }
    void SetReadOnly(bool on) { m_bReadOnly = on; }
    CPPSBDataStorage* GetStorage() const { return m_pStorage; }

private:
    std::string m_strCaption;
    std::string m_strText;
    uint16_t m_nLevel = 0;
    uint8_t m_bExpanded = 0;
    uint8_t m_bTemplate = 0;
    uint8_t m_bTodo = 0;
    uint8_t m_bReadOnly = 0;
    COleDateTime m_timeModified{0.0, COleDateTime::invalid};
    std::unique_ptr<CSyncBlock> m_pSyncBlock;
    std::unique_ptr<CHistory> m_pHistory;
    std::unique_ptr<CTicklerBlock> m_pTickler;
    CPPSBDataStorage* m_pStorage; // not owned
};

class CPPSBDataStorage
{
public:
    static constexpr int32_t kNewestVersion = 4;

    CPPSBDataStorage() = default;
    virtual ~CPPSBDataStorage();
    CPPSBDataStorage(const CPPSBDataStorage&) = delete;
    CPPSBDataStorage& operator=(const CPPSBDataStorage&) = delete;

    // Writes the whole file, or reads it and appends one record per stored item. A version above
    // 4 shows "Can not read newer format ..." and reads nothing more; a short or damaged file
    // throws CArchiveException (the records read so far stay).
    void Serialize(CArchive& ar);

    CPPItem* GetItem(int index) const;
    int GetCount() const { return int(m_items.size()); }
    // Appends a new empty record owned by the storage.
    CPPItem* AddNew();
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<CPPItem>> m_items;
};

// The storage version of the process: 4 at start, set by every read of a version that can be
// read, used by every write, so a file goes back in the version it came in.
int32_t GetPPStorageVersion();
void SetPPStorageVersion(int32_t version);
// The approval switch of the process: set by reading, written by writing; the handheld run's
// approval of the handheld side.
bool GetPPStorageApproval();
void SetPPStorageApproval(bool on);
