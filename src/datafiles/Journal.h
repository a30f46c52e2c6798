#pragma once
// The power-loss journal: every change of an item is serialised at once into a queue of its data
// file; a background writer appends the queue every 5 seconds to a ".wlg" file beside the data
// file. A successful save empties it; loading a file with a journal of the same save counter
// replays it onto the loaded tree.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Threads.h"
#include "platform/Guid.h"

class CCompanionInUse;
class CElementData;
class CFile;
class CFileData;

// Change kinds as callers pass them.
enum JournalKind : int {
    JK_CHANGED = 0,
    JK_EDIT_DONE = 1,
    JK_REMOVED = 2,
    JK_INSERTED = 3,
    JK_MOVED = 4, // written only: an insertion of the item removed just before
    JK_IDLE_FLUSH = 5,
    JK_TYPED = 6, // written only: a change recorded as what changed since the item's last record
};

constexpr uint32_t kJournalNewMode = 0x1011;    // write, create, exclusive
constexpr uint32_t kJournalAppendMode = 0x3011; // the same without truncation
constexpr uint32_t kJournalReadMode = 0x10;     // read, exclusive

struct JournalOptions
{
    bool autoFileRecovery = false;    // "AutoFileRecovery"
    bool autoSaveActive = true;       // "AutoSaveActive"
    bool askIfQueueTooLarge = true;   // "AskSavingIfBackupQueueIsTooLarge"
    bool saveIfQueueTooLarge = true;  // "UseSavingIfBackupQueueIsTooLarge"
    uint32_t writerIntervalMs = 5000; // the writer's wake-up interval
};
JournalOptions GetJournalOptions();
void SetJournalOptions(const JournalOptions& options);

// Allows the next size warning; the application's idle routine calls it.
void AllowJournalSizeWarning();
// Allows or holds back the size warning; answers the previous state.
bool SetJournalSizeWarningAllowed(bool allowed);

// The journal path of a data-file item: its temporary save name with ".wlg" for its last four
// characters, or a free name in its place (CFileData::GetCompanionPath).
std::string GetJournalPath(const CFileData* owner);

class CImmediateBackupFile
{
public:
    explicit CImmediateBackupFile(CFileData* owner);
    ~CImmediateBackupFile();
    CImmediateBackupFile(const CImmediateBackupFile&) = delete;
    CImmediateBackupFile& operator=(const CImmediateBackupFile&) = delete;

    bool Open();
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    // Where the file was opened last.
    const std::string& GetOpenedPath() const { return m_strPath; }
    // record: the kind byte, the payload's size, the payload and 4 bytes that take its CRC here.
    bool WriteRecord(std::vector<uint8_t>& record);
    // False on a short read or a CRC mismatch.
    bool ReadRecord(uint8_t& kind, std::vector<uint8_t>& payload);
    uint64_t GetPosition() const;

    uint32_t m_nOpenMode = kJournalNewMode;
    uint64_t m_nAppendPosition = 0;
    int32_t m_nVersion = KvbCurrentVersion;
    int32_t m_nRecordsWritten = 0;

private:
    CFileData* m_pOwner;
    std::unique_ptr<CFile> m_pFile;
    std::unique_ptr<CCompanionInUse> m_inUse; // while open for writing: a live program's journal
    std::string m_strPath;
};

class CImmediateBackupQueue
{
public:
    explicit CImmediateBackupQueue(CFileData* owner);
    ~CImmediateBackupQueue();
    CImmediateBackupQueue(const CImmediateBackupQueue&) = delete;
    CImmediateBackupQueue& operator=(const CImmediateBackupQueue&) = delete;

    // Drops every queued entry; closes and deletes the journal file when it is open or removeFile.
    bool Purge(bool removeFile);
    // Replays the journal onto the owner's loaded tree; true when a journal was read.
    bool Restore();

    // The save of the owner: changes made while it runs stay queued for the next journal, the
    // entries queued before it are dropped with the journal file once it succeeded.
    void BeginSave();
    void EndSave(bool succeeded);
    bool IsSaving();

    // Writes the queued entries to the journal file (the writer's pass); stops at a failed write.
    void WritePending();
    size_t GetQueuedCount();

    bool Record(CElementData* item, int kind); // under the rules of JournalRecordChange
    void FlushIdle(uint32_t nowMs);            // the pending item after 3 s without a change
    // The item is recorded with the next record or at the next idle time, once the change under
    // way is complete.
    void MarkChangedLater(CElementData* item);

    void SetCollectGuids(bool on) { m_bCollectGuids = on; }

private:
    struct CRestorePass;
    struct Entry
    {
        std::vector<uint8_t> record; // as CImmediateBackupFile::WriteRecord takes it
        GUID changed{};              // the item of a record written as "changed", else nil
    };
    bool MakeRecord(CElementData* item, int& kind, std::vector<uint8_t>& record);
    void Encipher(std::vector<uint8_t>& payload, bool encrypt);
    void EncipherInPlace(uint8_t* bytes, size_t size, bool encrypt); // size a multiple of 8
    void MapTree(CElementData* item);
    void UnmapTree(CElementData* item);
    // Takes a mapped item out of its topic (and its copies out of the topic's clone members).
    void RemoveMapped(CElementData* item, bool deleteIt);
    bool QueueLocked(CElementData* item, int kind);

    CFileData* m_pOwner;
    // The journal file is written under m_writeLock alone, so that typing, which queues under
    // m_lock, never waits for a write; m_writeLock is always taken before m_lock.
    std::mutex m_writeLock;
    CImmediateBackupFile m_journal;
    std::recursive_mutex m_lock;
    std::deque<Entry> m_entries;
    std::vector<std::vector<uint8_t>> m_spare; // written records' buffers, for the next ones
    std::vector<uint8_t> m_archiveBuffer;      // the buffer of the archive a record is made with
    size_t m_nLastRecordSize = 0;              // payload of the record made last
    size_t m_nSavedEntries = 0; // entries queued before the running save
    int m_nSaving = 0;
    bool m_bCollectGuids = false;
    CElementData* m_pPending = nullptr;
    uint64_t m_nPendingSerial = 0; // guards the pending item against its deletion
    int m_nPendingCount = 0;
    uint32_t m_nPendingTime = 0;
    bool m_bMakingRecord = false;
    CElementData* m_pStale = nullptr; // recorded later (MarkChangedLater)
    uint64_t m_nStaleSerial = 0;
    GUID m_lastRemoved{};
    bool m_bHaveLastRemoved = false;
    std::map<GUID, CElementData*> m_guidMap;
    int64_t m_nAccumulated = 0; // -1 once the size warning was given
    // The generation that items recorded now count their next changes from; a new one after
    // every save and purge, so that changes are only recorded against a state this journal holds.
    uint64_t m_nChangesBase = 0;
};

// Records a change of item into its data file's queue (main thread only); true when queued.
bool JournalRecordChange(CElementData* item, int kind);
// The idle flush of pending typing.
void JournalIdle();
// Writes every queue's entries now (the writer's pass, also for tests and shut-down).
void JournalWriteAll();
// Stops the writer thread (it starts again with the next queue); for the end of the program.
void StopJournalWriter();
