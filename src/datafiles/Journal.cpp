#include "datafiles/Journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <thread>

#include "datafiles/Crc32.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FileList.h"
#include "datafiles/FileSaving.h"
#include "datafiles/SavingThreads.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/KorvaneArchive.h"
#include "topics/Undo.h"
#include "platform/UiBridge.h"

namespace {

std::mutex g_optionsLock;
JournalOptions g_options;
// The switch of g_options, read by every keystroke without the options' lock.
std::atomic<bool> g_recording{false};
std::atomic<bool> g_warningAllowed{true};
std::atomic<uint64_t> g_lastChangesBase{0};

uint64_t NewChangesBase() { return ++g_lastChangesBase; }

// The list of all queues and the writer thread.
std::recursive_mutex g_listLock;
std::vector<CImmediateBackupQueue*> g_queues;
// The queue the writer's pass writes, which it does without the list's lock so that the idle
// flush never waits for a write; a queue leaving the list waits until its write is done.
std::mutex g_passLock; // taken after g_listLock when both are held
std::condition_variable g_passDone;
const CImmediateBackupQueue* g_writing = nullptr;
std::mutex g_threadLock; // starts and stops the writer; never held while the list's lock is awaited
std::mutex g_writerLock;
std::condition_variable g_writerWake;
bool g_writerStop = false;
std::thread g_writer;

constexpr int kTypingBatch = 50;
constexpr uint32_t kIdleFlushMs = 3000;
constexpr size_t kRecordHead = JournalRecord::PayloadOffset; // kind byte and payload size
constexpr size_t kSpareRecords = 2;
constexpr size_t kArchiveBuffer = 16384;
constexpr uint32_t kMaxPayload = 256u * 1024 * 1024; // a damaged length never drives a larger allocation

void WriterLoop()
{
    std::unique_lock<std::mutex> lock(g_writerLock);
    while (!g_writerStop) {
        const uint32_t interval = GetJournalOptions().writerIntervalMs;
        if (g_writerWake.wait_for(lock, std::chrono::milliseconds(interval), [] { return g_writerStop; }))
            break;
        lock.unlock();
        try {
            JournalWriteAll();
        } catch (const std::exception& e) {
            TraceOut("journal writer: %s\n", e.what());
            return;
        }
        lock.lock();
    }
}

void StartWriter()
{
    std::lock_guard<std::mutex> manage(g_threadLock);
    if (g_writer.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(g_writerLock);
        g_writerStop = false;
    }
    g_writer = std::thread([] {
        nice(5); // below normal
        WriterLoop();
    });
}

void StopWriter()
{
    std::lock_guard<std::mutex> manage(g_threadLock);
    if (!g_writer.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(g_writerLock);
        g_writerStop = true;
    }
    g_writerWake.notify_all();
    if (g_writer.get_id() == std::this_thread::get_id())
        g_writer.detach();
    else
        g_writer.join();
}

// The writer ends with the program even when some data-file item is never destroyed.
struct CWriterStopper
{
    ~CWriterStopper() { StopWriter(); }
} g_writerStopper;

// Items recorded whole, with what they hold: a calendar makes its children of its tasks and a
// database keeps its cells in its columns, so neither takes a record of a child nor another
// copy's children.
bool IsRecordedWhole(CElementData* item) { return item->AsCalendar() || item->AsDatabase(); }

// The database that item lies in (below the item's own data file), or null.
CElementData* EnclosingDatabase(CElementData* item)
{
    CElementData* found = nullptr;
    for (CElementData* e = item->GetParentElement(); e && !e->AsFile(); e = e->GetParentElement())
        if (e->AsDatabase())
            found = e;
    return found;
}

// Items whose changes are never journalled.
bool IsExcluded(CElementData* item)
{
    // A folder link shows the disk, which keeps what it holds.
    if (item->GetTypeCode() == ET_FILE_LINK || item->IsInsideFolderLink() || item->IsFolderLinkContent())
        return true;
    for (CElementData* e = item->GetParentElement(); e; e = e->GetParentElement()) {
        // A calendar's children are made of its tasks, which its own record holds.
        if (e->AsCalendar() || e->GetTypeCode() == ET_CALENDAR_TOPIC)
            return true;
        // The hidden topic of items embedded in notes.
        if (e->GetTypeCode() == ET_ATTACHMENT)
            return true;
    }
    return false;
}

void DeleteDetached(CElementData* item)
{
    if (!item)
        return;
    CUndoSuspender suspend(true);
    delete item;
}

// The archive's file while a record is made: appends to the record's bytes.
class CRecordFile : public CFile
{
public:
    explicit CRecordFile(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    void Write(const void* buffer, UINT count) override
    {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    }
    ULONGLONG GetPosition() const override { return m_bytes.size(); }
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    void Flush() override {}

private:
    std::vector<uint8_t>& m_bytes;
};

uint32_t ReadLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The item read from the journal takes the place of the old one; a topic takes over the old
// topic's children. The old item is deleted; forget is called on whatever is deleted first.
bool ReplaceInTree(CElementData* old, CElementData* item, const std::function<void(CElementData*)>& forget)
{
    CCollectionData* parent = old->GetParent();
    if (!parent)
        return false;
    const int index = parent->IndexOfChild(old);
    if (index < 0)
        return false;
    CElementLocker lock(parent);
    lock.Lock();
    CCollectionData* oldTopic = old->AsCollection();
    CCollectionData* newTopic = item->AsCollection();
    if (oldTopic && newTopic) {
        newTopic->DeleteAllChildren();
        while (oldTopic->GetChildCount() > 0) {
            CElementData* child = oldTopic->GetChildDirect(0);
            oldTopic->RemoveChildAt(0, false, 0);
            if (newTopic->InsertChild(newTopic->GetChildCount(), child, false, 0, 0) != 0 && !child->GetParentElement()) {
                forget(child);
                DeleteDetached(child);
            }
        }
    }
    parent->RemoveChildAt(index, false, 0);
    if (parent->InsertChild(index, item, false, 0, 1) != 0 && item->GetParentElement() != parent) {
        parent->InsertChild(index, old, false, 0, 0);
        return false;
    }
    forget(old);
    DeleteDetached(old);
    return true;
}

} // namespace

JournalOptions GetJournalOptions()
{
    std::lock_guard<std::mutex> lock(g_optionsLock);
    return g_options;
}

void SetJournalOptions(const JournalOptions& options)
{
    std::lock_guard<std::mutex> lock(g_optionsLock);
    g_options = options;
    g_recording = options.autoFileRecovery;
}

void AllowJournalSizeWarning() { g_warningAllowed = true; }
bool SetJournalSizeWarningAllowed(bool allowed) { return g_warningAllowed.exchange(allowed); }

std::string GetJournalPath(const CFileData* owner)
{
    return owner->GetCompanionPath(CFileData::Companion::Journal);
}

// ---- The journal file -------------------------------------------------------------------------

CImmediateBackupFile::CImmediateBackupFile(CFileData* owner) : m_pOwner(owner) {}

CImmediateBackupFile::~CImmediateBackupFile() { Close(); }

void CImmediateBackupFile::Close()
{
    if (m_pFile)
        m_pFile->Abort();
    m_pFile.reset();
    m_inUse.reset();
    m_nRecordsWritten = 0;
}

uint64_t CImmediateBackupFile::GetPosition() const { return m_pFile ? m_pFile->GetPosition() : 0; }

bool CImmediateBackupFile::Open()
{
    Close();
    m_strPath = GetJournalPath(m_pOwner);
    try {
        auto file = std::make_unique<CFile>();
        UINT flags = m_nOpenMode;
        if (flags & CFile::modeWrite)
            flags = (flags & ~UINT(CFile::modeWrite)) | CFile::modeReadWrite;
        if (!file->Open(m_strPath.c_str(), flags))
            return false;
        std::unique_ptr<CCompanionInUse> inUse;
        if (m_nOpenMode & CFile::modeWrite) {
            inUse = std::make_unique<CCompanionInUse>(m_strPath);
            if (m_nOpenMode & CFile::modeNoTruncate) {
                file->SetLength(m_nAppendPosition);
                file->Seek(LONGLONG(m_nAppendPosition), CFile::begin);
            } else {
                // The journal holds the file's changes: it is as private as the file.
                struct stat st {};
                if (stat(m_pOwner->GetFullPath().c_str(), &st) == 0)
                    (void)fchmod(file->GetHandle(), st.st_mode & 0777);
                m_pOwner->TagCompanion(CFileData::Companion::Journal, m_strPath);
                uint8_t header[JournalHeader::Size];
                const int32_t counter = m_pOwner->GetSaveCounter();
                std::memcpy(header + JournalHeader::SaveCounter.offset, &counter, JournalHeader::SaveCounter.size);
                std::memcpy(header + JournalHeader::Version.offset, &m_nVersion, JournalHeader::Version.size);
                file->Write(header, sizeof header);
                file->Flush();
            }
        } else {
            uint8_t header[JournalHeader::Size];
            if (file->Read(header, sizeof header) != sizeof header)
                return false;
            const int32_t counter = int32_t(ReadLe32(header + JournalHeader::SaveCounter.offset));
            const int32_t version = int32_t(ReadLe32(header + JournalHeader::Version.offset));
            if (counter != m_pOwner->GetSaveCounter() || version < 31 || version > KvbCurrentVersion)
                return false;
        }
        m_pFile = std::move(file);
        m_inUse = std::move(inUse);
        return true;
    } catch (const std::exception&) {
        TraceOut("catch in CImmediateBackupFile::Open\n");
        return false;
    }
}

bool CImmediateBackupFile::WriteRecord(std::vector<uint8_t>& record)
{
    if (!m_pFile && !Open())
        return false;
    const size_t payload = record.size() - JournalRecord::Size(0);
    const uint32_t crc = Crc32(0, record.data() + kRecordHead, payload);
    for (int i = 0; i < 4; ++i)
        record[kRecordHead + payload + size_t(i)] = uint8_t(crc >> (8 * i));
    const uint64_t start = m_pFile->GetPosition();
    try {
        // One write per record: a record is cut at worst, never interleaved.
        m_pFile->Write(record.data(), UINT(record.size()));
        m_pFile->Flush();
    } catch (const std::exception&) {
        // Leave no partial record behind the ones that are whole.
        try {
            m_pFile->SetLength(start);
            m_pFile->Seek(LONGLONG(start), CFile::begin);
        } catch (const std::exception&) {
            Close();
        }
        return false;
    }
    ++m_nRecordsWritten;
    return true;
}

bool CImmediateBackupFile::ReadRecord(uint8_t& kind, std::vector<uint8_t>& payload)
{
    if (!m_pFile)
        return false;
    try {
        uint8_t head[kRecordHead];
        if (m_pFile->Read(head, kRecordHead) != kRecordHead)
            return false;
        const uint32_t size = ReadLe32(head + JournalRecord::PayloadSize.offset);
        const uint64_t left = m_pFile->GetLength() - m_pFile->GetPosition();
        if (size > kMaxPayload || uint64_t(size) + JournalRecord::CrcSize > left)
            return false;
        payload.assign(size, 0);
        if (m_pFile->Read(payload.data(), size) != size)
            return false;
        uint8_t crc[JournalRecord::CrcSize];
        if (m_pFile->Read(crc, sizeof crc) != sizeof crc || ReadLe32(crc) != Crc32(0, payload.data(), size)) {
            payload.clear();
            return false;
        }
        kind = head[JournalRecord::Kind.offset];
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- The queue --------------------------------------------------------------------------------

namespace {

// The item of an insertion record's payload, read with the journal's read version; null when
// it cannot be read.
CElementData* ReadInsertedItem(std::vector<uint8_t>& payload)
{
    try {
        CMemFile memory(payload.data(), payload.size());
        CKorvaneArchive ar(&memory, CArchive::load, 16384);
        CThreadContextScope<int32_t> version(GetReadVersion, SetReadVersion, KvbCurrentVersion);
        CThreadContextScope<int32_t> children(GetSerializeChildren, SetSerializeChildren);
        SetSerializeChildren(1);
        CObject* object = ar.ReadObject(KV_RUNTIME_CLASS(CElementData));
        auto* item = dynamic_cast<CElementData*>(object);
        if (!item)
            delete object;
        ar.Close();
        return item;
    } catch (const CException&) {
        return nullptr;
    }
}

} // namespace

CImmediateBackupQueue::CImmediateBackupQueue(CFileData* owner)
    : m_pOwner(owner), m_journal(owner), m_nChangesBase(NewChangesBase())
{
    {
        std::lock_guard<std::recursive_mutex> list(g_listLock);
        g_queues.push_back(this);
    }
    StartWriter();
}

CImmediateBackupQueue::~CImmediateBackupQueue()
{
    try {
        bool last = false;
        {
            std::lock_guard<std::recursive_mutex> list(g_listLock);
            g_queues.erase(std::remove(g_queues.begin(), g_queues.end(), this), g_queues.end());
            last = g_queues.empty();
        }
        {
            std::unique_lock<std::mutex> pass(g_passLock);
            g_passDone.wait(pass, [this] { return g_writing != this; });
        }
        if (last)
            StopWriter();
    } catch (const std::exception&) {
        TraceOut("\ncatch in ~CImmediateBackupQueue");
    }
    Purge(false);
}

bool CImmediateBackupQueue::Purge(bool removeFile)
{
    std::lock_guard<std::mutex> writing(m_writeLock);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_entries.clear();
    m_nSavedEntries = 0;
    m_nAccumulated = 0;
    if (m_journal.IsOpen() || removeFile) {
        // The file open is the one to go, whatever name the rules would give now.
        const std::string path = m_journal.IsOpen() ? m_journal.GetOpenedPath() : GetJournalPath(m_pOwner);
        m_journal.Close();
        (void)CFile::TryRemove(path); // there may be none
        m_journal.m_nOpenMode = kJournalNewMode;
        m_journal.m_nAppendPosition = 0;
    }
    m_pPending = nullptr;
    m_pStale = nullptr;
    m_bHaveLastRemoved = false;
    m_nChangesBase = NewChangesBase();
    return true;
}

size_t CImmediateBackupQueue::GetQueuedCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries.size();
}

void CImmediateBackupQueue::BeginSave()
{
    // A pass under way finishes first: the save then has the file to itself.
    std::lock_guard<std::mutex> writing(m_writeLock);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_nSaving++ == 0)
        m_nSavedEntries = m_entries.size();
}

void CImmediateBackupQueue::EndSave(bool succeeded)
{
    std::lock_guard<std::mutex> writing(m_writeLock);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_nSaving == 0 || --m_nSaving > 0)
        return;
    if (!succeeded)
        return;
    // What the journal held and what was queued before the save is now in the file; changes made
    // while it ran may be missing from it and start the journal of the new save counter.
    const std::string path = m_journal.IsOpen() ? m_journal.GetOpenedPath() : GetJournalPath(m_pOwner);
    m_journal.Close();
    (void)CFile::TryRemove(path); // there may be none
    m_journal.m_nOpenMode = kJournalNewMode;
    m_journal.m_nAppendPosition = 0;
    const size_t drop = std::min(m_nSavedEntries, m_entries.size());
    m_entries.erase(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(drop));
    m_nSavedEntries = 0;
    m_nAccumulated = 0;
    m_nChangesBase = NewChangesBase();
}

bool CImmediateBackupQueue::IsSaving()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_nSaving > 0;
}

void CImmediateBackupQueue::WritePending()
{
    std::lock_guard<std::mutex> writing(m_writeLock);
    std::deque<Entry> batch;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_nSaving > 0)
            return;
        batch.swap(m_entries);
    }
    size_t written = 0;
    while (written < batch.size() && m_journal.WriteRecord(batch[written].record))
        ++written;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (written < batch.size()) {
        // Kept for the next pass, before what was queued meanwhile; a save begun meanwhile
        // covers them too.
        if (m_nSaving > 0)
            m_nSavedEntries += batch.size() - written;
        m_entries.insert(m_entries.begin(), std::make_move_iterator(batch.begin() + std::ptrdiff_t(written)),
                         std::make_move_iterator(batch.end()));
    }
    for (size_t i = 0; i < written && m_spare.size() < kSpareRecords; ++i)
        m_spare.push_back(std::move(batch[i].record));
}

void CImmediateBackupQueue::Encipher(std::vector<uint8_t>& payload, bool encrypt)
{
    payload.resize((payload.size() + 7) / 8 * 8, 0);
    EncipherInPlace(payload.data(), payload.size(), encrypt);
}

void CImmediateBackupQueue::EncipherInPlace(uint8_t* bytes, size_t size, bool encrypt)
{
    const char* password = m_pOwner->GetKeptPassword();
    std::unique_ptr<IBodyCipher> cipher =
        password ? DataFilesHost().bodyCipher.Get().MakeBodyCipher(password, encrypt) : nullptr;
    if (!cipher)
        throw CArchiveException(CArchiveException::generic);
    for (size_t i = 0; i < size; i += 8)
        cipher->TransformInPlace(bytes + i);
}

// The record is made where it is written from: the archive writes behind the record's head
// into a buffer that held an earlier record, so a large note is copied once.
bool CImmediateBackupQueue::MakeRecord(CElementData* item, int& kind, std::vector<uint8_t>& record)
{
    try {
        // A change of an item recorded whole is its insertion in its place, which the replay
        // puts in place of the item it finds there.
        const bool whole = (kind == JK_CHANGED || kind == JK_IDLE_FLUSH) && IsRecordedWhole(item);
        if (whole)
            kind = JK_INSERTED;
        else if (kind == JK_INSERTED && m_bHaveLastRemoved && m_lastRemoved == item->GetGuidRaw())
            kind = JK_MOVED;
        if (!m_spare.empty()) {
            record = std::move(m_spare.back());
            m_spare.pop_back();
        }
        // Room for a record like the last one and some growth, so that a large note is not
        // copied again by the buffer's growth.
        record.clear();
        const size_t room = JournalRecord::Size(m_nLastRecordSize);
        if (record.capacity() < room)
            record.reserve(room + room / 16);
        record.assign(kRecordHead, 0);
        {
            CRecordFile memory(record);
            // The archive's buffer is the queue's own: no fresh 16 KB to clear for every record.
            m_archiveBuffer.resize(kArchiveBuffer);
            CKorvaneArchive ar(&memory, CArchive::store, int(kArchiveBuffer), m_archiveBuffer.data());
            CThreadContextScope<int32_t> version(GetWriteVersion, SetWriteVersion, KvbCurrentVersion);
            CThreadContextScope<int32_t> children(GetSerializeChildren, SetSerializeChildren);
            if (kind == JK_REMOVED) {
                ar << item->GetGuidRaw();
            } else if (kind == JK_CHANGED && m_nSaving == 0 && DataFilesHost().journalChanges.Get().Write(item, ar, m_nChangesBase)) {
                // While a save runs, whole items: its file may already hold some of the changes.
                kind = JK_TYPED;
            } else {
                if (kind != JK_MOVED) {
                    SetSerializeChildren(kind == JK_INSERTED ? 1 : 0);
                    ar.WriteObject(item);
                }
                if (kind == JK_INSERTED || kind == JK_MOVED) {
                    CElementData* parent = item->GetParentElement();
                    GUID parentGuid = parent ? parent->GetUuid() : GUID_NULL;
                    const int32_t index = parent ? parent->IndexOfChild(item) : -1;
                    ar << parentGuid << index;
                }
            }
            ar.Close();
        }
        if (record.size() == kRecordHead)
            return false;
        if (m_pOwner->HasFileFlag(FDF_ENCRYPTED)) {
            record.resize(kRecordHead + (record.size() - kRecordHead + 7) / 8 * 8, 0);
            EncipherInPlace(record.data() + kRecordHead, record.size() - kRecordHead, true);
        }
        const uint32_t size = uint32_t(record.size() - kRecordHead);
        record[JournalRecord::Kind.offset] = uint8_t(kind == JK_TYPED ? 6 : kind == JK_MOVED ? 4 : kind == JK_INSERTED ? 3 : kind == JK_REMOVED ? 2 : 0);
        for (size_t i = 0; i < JournalRecord::PayloadSize.size; ++i)
            record[JournalRecord::PayloadSize.offset + i] = uint8_t(size >> (8 * i));
        record.resize(record.size() + JournalRecord::CrcSize, 0); // the CRC, filled in when written
        m_nLastRecordSize = size;
        return true;
    } catch (const std::exception& e) {
        TraceOut("journal payload: %s\n", e.what());
        ASSERT(false);
        return false;
    }
}

bool CImmediateBackupQueue::QueueLocked(CElementData* item, int kind)
{
    // A change that making a record causes (an attachment taking back its opened copy) is in
    // the record being made.
    if (m_bMakingRecord)
        return false;
    // What waits for its record goes first, in the order it was made, unless this record is its
    // own (a removal is no record of what the item holds).
    const bool ownRecord = kind != JK_REMOVED;
    if (CElementData* pending = m_pPending) {
        m_pPending = nullptr;
        if ((pending != item || !ownRecord) && IsLiveElement(pending, m_nPendingSerial))
            QueueLocked(pending, JK_CHANGED);
    }
    if (CElementData* stale = m_pStale) {
        m_pStale = nullptr;
        if ((stale != item || !ownRecord) && IsLiveElement(stale, m_nStaleSerial))
            QueueLocked(stale, JK_CHANGED);
    }
    std::vector<uint8_t> record;
    const bool whole = (kind == JK_CHANGED || kind == JK_IDLE_FLUSH) && IsRecordedWhole(item);
    bool made = false;
    {
        struct CMaking {
            bool& flag;
            ~CMaking() { flag = false; }
        } making{m_bMakingRecord = true};
        made = MakeRecord(item, kind, record);
    }
    if (!made)
        return false;
    if (kind == JK_REMOVED) {
        m_lastRemoved = item->GetGuidRaw();
        m_bHaveLastRemoved = true;
    } else {
        m_bHaveLastRemoved = false;
    }
    if (kind == JK_CHANGED || kind == JK_TYPED || kind == JK_INSERTED)
        DataFilesHost().journalChanges.Get().SetBase(item, m_nChangesBase);
    const size_t size = record.size() - JournalRecord::Size(0);
    const uint8_t written = record[JournalRecord::Kind.offset];
    const GUID changed = written == 0 || whole ? item->GetGuidRaw() : GUID{};
    // A change of the item whose last change is still the last unwritten entry takes its place:
    // the replay gives the same tree, and typing faster than the writer writes neither piles
    // up whole copies of the note nor makes each in fresh memory. Entries that a running save
    // covers stay as they are.
    const bool afterSaved = m_nSaving == 0 || m_entries.size() > m_nSavedEntries;
    if (!IsNullGuid(changed) && afterSaved && !m_entries.empty() && m_entries.back().changed == changed &&
        m_entries.back().record[JournalRecord::Kind.offset] == written) {
        Entry& last = m_entries.back();
        const size_t lastSize = last.record.size() - JournalRecord::Size(0);
        std::swap(last.record, record);
        if (m_spare.size() < kSpareRecords)
            m_spare.push_back(std::move(record));
        if (m_nAccumulated != -1)
            m_nAccumulated += int64_t(size) - int64_t(lastSize);
        return true;
    }
    m_entries.push_back(Entry{std::move(record), changed});
    if (m_nAccumulated != -1)
        m_nAccumulated += int64_t(size);
    return true;
}

bool CImmediateBackupQueue::Record(CElementData* item, int kind)
{
    bool warn = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (kind == JK_EDIT_DONE) {
            if (item != m_pPending || !IsLiveElement(m_pPending, m_nPendingSerial))
                return false;
            m_pPending = nullptr;
            kind = JK_CHANGED;
        } else if (kind == JK_IDLE_FLUSH) {
            kind = JK_CHANGED;
        } else if (kind == JK_INSERTED) {
            item->GetElementUuid();
        } else if (kind == JK_CHANGED && DataFilesHost().application.Get().GetTypingItem() == item) {
            // The item changing now is alive: its serial tells whether it is the pending one or
            // a new item at a freed one's address.
            if (item == m_pPending && item->GetSerial() == m_nPendingSerial) {
                ++m_nPendingCount;
            } else {
                // Typing goes on in another item: the earlier item's pending typing is queued, not lost.
                if (m_pPending && IsLiveElement(m_pPending, m_nPendingSerial))
                    QueueLocked(m_pPending, JK_CHANGED);
                m_pPending = item;
                m_nPendingSerial = item->GetSerial();
                m_nPendingCount = 1;
            }
            if (m_nPendingCount < kTypingBatch) {
                m_nPendingTime = GetTickCount();
                return false;
            }
        }
        if (!QueueLocked(item, kind))
            return false;
        const JournalOptions options = GetJournalOptions();
        const SavingOptions saving = GetSavingOptions();
        const int64_t measure = saving.maxFileLengthMeasure > 0 ? saving.maxFileLengthMeasure : 1048576;
        const int64_t units = saving.maxFileLengthMeasure > 0 ? saving.maxFileLength : saving.maxFileLength / 1024;
        if (m_nAccumulated != -1 && !options.autoSaveActive && m_nAccumulated > units * measure &&
            !IsSavingThreadRunning() && g_warningAllowed) {
            m_nAccumulated = -1;
            warn = true;
        }
    }
    if (warn) {
        g_warningAllowed = false;
        const SavingOptions saving = GetSavingOptions();
        const long limit = saving.maxFileLengthMeasure > 0 ? saving.maxFileLength : saving.maxFileLength / 1024;
        char text[1024];
        snprintf(text, sizeof text,
                 "The size of the temporary power-loss protection file for\n%s\nexceeds the recommended file size "
                 "%ld MB.\nIt is recommended to save your data now to prevent the file from growing too "
                 "large.\n\nWould you like to save now?",
                 m_pOwner->GetPathString().c_str(), limit);
        // The answer kept under the key is the journal's own option pair.
        const int answer = Ask(CQuestion::FromStyle(text, Msg::YesNo | Msg::IconQuestion)
                                   .Key("AskSavingIfBackupQueueIsTooLarge"));
        const bool save = answer == 0 ? GetJournalOptions().saveIfQueueTooLarge : answer == Msg::IdYes;
        if (save && !IsSavingThreadRunning())
            ElementsHost().application.Get().PostCommand(ID_FILE_SAVE);
    }
    return true;
}

void CImmediateBackupQueue::MarkChangedLater(CElementData* item)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_pStale && m_pStale != item && IsLiveElement(m_pStale, m_nStaleSerial))
        QueueLocked(m_pStale, JK_CHANGED);
    m_pStale = item;
    m_nStaleSerial = item->GetSerial();
}

void CImmediateBackupQueue::FlushIdle(uint32_t nowMs)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (CElementData* stale = m_pStale) {
        if (IsLiveElement(stale, m_nStaleSerial))
            QueueLocked(stale, JK_CHANGED);
        m_pStale = nullptr;
    }
    if (!m_pPending || nowMs - m_nPendingTime < kIdleFlushMs)
        return;
    CElementData* item = m_pPending;
    const bool live = IsLiveElement(item, m_nPendingSerial);
    m_pPending = nullptr;
    if (live)
        QueueLocked(item, JK_IDLE_FLUSH);
}

void CImmediateBackupQueue::UnmapTree(CElementData* item)
{
    if (auto it = m_guidMap.find(item->GetUuid()); it != m_guidMap.end() && it->second == item)
        m_guidMap.erase(it);
    if (item != m_pOwner && item->AsFile())
        return;
    if (CCollectionData* topic = item->AsCollection())
        for (int i = topic->GetChildCount() - 1; i >= 0; --i)
            UnmapTree(topic->GetChildDirect(i));
}

void CImmediateBackupQueue::RemoveMapped(CElementData* item, bool deleteIt)
{
    CCollectionData* parent = item->GetParent();
    const bool cloned = parent->IsClone();
    parent->RemoveChildWithClones(item, deleteIt);
    if (cloned) { // copies of it went from other places of the tree
        m_guidMap.clear();
        MapTree(m_pOwner);
    }
}

void CImmediateBackupQueue::MapTree(CElementData* item)
{
    m_guidMap[item->GetUuid()] = item;
    // A nested data file's children belong to its own journal.
    if (item != m_pOwner && item->AsFile())
        return;
    if (CCollectionData* topic = item->AsCollection())
        for (int i = topic->GetChildCount() - 1; i >= 0; --i)
            MapTree(topic->GetChildDirect(i));
}

// One replay of the journal's records onto the owner's mapped tree.
struct CImmediateBackupQueue::CRestorePass
{
    enum class Step
    {
        Apply, // the record was read: put its item in place
        Skip,  // the record was read and has nothing to put
        Stop,  // the rest cannot be trusted
    };

    explicit CRestorePass(CImmediateBackupQueue& owner) : queue(owner) {}

    CElementData* Lookup(const GUID& guid) const
    {
        auto it = queue.m_guidMap.find(guid);
        return it == queue.m_guidMap.end() ? nullptr : it->second;
    }
    // Reads the rest of the records from goodEnd on, leaving goodEnd after the last whole one.
    void Replay(uint64_t& goodEnd);
    Step ReadRecord(uint8_t kind, CKorvaneArchive& ar, CElementData*& item, GUID& parentGuid, int32_t& index);
    void TakeOutRemoved(CKorvaneArchive& ar);
    void PutChanged(CElementData* item);
    void PutInserted(uint8_t kind, CElementData* item, const GUID& parentGuid, int32_t index,
                     std::vector<uint8_t>& payload);

    CImmediateBackupQueue& queue;
    CElementData* detached = nullptr; // taken out by the last "removed" record, for a move's insert
    bool changed = false;
};

void CImmediateBackupQueue::CRestorePass::Replay(uint64_t& goodEnd)
{
    uint8_t kind = 0;
    std::vector<uint8_t> payload;
    while (queue.m_journal.ReadRecord(kind, payload)) {
        if (queue.m_pOwner->HasFileFlag(FDF_ENCRYPTED))
            queue.Encipher(payload, false);
        CMemFile memory(payload.data(), payload.size());
        CKorvaneArchive ar(&memory, CArchive::load, 16384);
        CThreadContextScope<int32_t> version(GetReadVersion, SetReadVersion, KvbCurrentVersion);
        CThreadContextScope<int32_t> children(GetSerializeChildren, SetSerializeChildren);
        CElementData* item = nullptr;
        GUID parentGuid{};
        int32_t index = -1;
        Step step = Step::Stop;
        try {
            step = ReadRecord(kind, ar, item, parentGuid, index);
        } catch (const CException&) {
            DeleteDetached(item);
            break;
        }
        if (step == Step::Stop)
            break;
        ar.Close();
        goodEnd = queue.m_journal.GetPosition();
        if (step == Step::Skip)
            continue;
        if (kind == JK_CHANGED || kind == JK_TYPED)
            PutChanged(item);
        else if (kind == JK_INSERTED || kind == 4)
            PutInserted(kind, item, parentGuid, index, payload);
    }
}

CImmediateBackupQueue::CRestorePass::Step CImmediateBackupQueue::CRestorePass::ReadRecord(
    uint8_t kind, CKorvaneArchive& ar, CElementData*& item, GUID& parentGuid, int32_t& index)
{
    if (kind == JK_REMOVED) {
        TakeOutRemoved(ar);
    } else if (kind == JK_CHANGED || kind == JK_INSERTED || kind == 4) {
        if (kind != 4) {
            SetSerializeChildren(kind == JK_INSERTED ? 1 : 0);
            CObject* object = ar.ReadObject(KV_RUNTIME_CLASS(CElementData));
            item = dynamic_cast<CElementData*>(object);
            if (!item) {
                delete object;
                return Step::Stop;
            }
        }
        if (kind != JK_CHANGED)
            ar >> parentGuid >> index;
    } else if (kind == JK_TYPED) {
        // The changes fit the item as the records before left it; one that does
        // not fit is dropped, like a change of an item the tree does not hold.
        GUID guid{};
        ar >> guid;
        CElementData* mapped = Lookup(guid);
        item = mapped && mapped != queue.m_pOwner ? DataFilesHost().journalChanges.Get().Read(mapped, ar) : nullptr;
        if (!item)
            return Step::Skip;
    } else {
        return Step::Stop; // an unknown kind: the rest cannot be trusted
    }
    return Step::Apply;
}

void CImmediateBackupQueue::CRestorePass::TakeOutRemoved(CKorvaneArchive& ar)
{
    GUID guid{};
    ar >> guid;
    CElementData* mapped = Lookup(guid);
    if (mapped && mapped->GetParentElement()) {
        queue.UnmapTree(mapped);
        if (mapped != queue.m_pOwner)
            queue.RemoveMapped(mapped, false);
        DeleteDetached(detached);
        detached = mapped == queue.m_pOwner ? nullptr : mapped;
        changed = true;
    }
}

void CImmediateBackupQueue::CRestorePass::PutChanged(CElementData* item)
{
    if (IsNullGuid(item->GetGuidRaw()))
        item->SetGuidRaw(CreateGuid());
    CElementData* mapped = Lookup(item->GetGuidRaw());
    if (mapped && mapped != queue.m_pOwner &&
        ReplaceInTree(mapped, item, [this](CElementData* gone) { queue.UnmapTree(gone); })) {
        queue.m_guidMap[item->GetGuidRaw()] = item;
        changed = true;
    } else {
        DeleteDetached(item);
    }
}

void CImmediateBackupQueue::CRestorePass::PutInserted(uint8_t kind, CElementData* item, const GUID& parentGuid,
                                                      int32_t index, std::vector<uint8_t>& payload)
{
    CElementData* moving = kind == 4 ? detached : item;
    CElementData* parent = Lookup(parentGuid);
    CCollectionData* topic = parent ? parent->AsCollection() : nullptr;
    // An item that is already in the tree (a change made while its save ran) is
    // taken out first, so that it never appears twice.
    if (moving && kind == JK_INSERTED && topic && index != -1) {
        if (CElementData* present = Lookup(moving->GetGuidRaw()); present && present->GetParent()) {
            queue.UnmapTree(present);
            queue.RemoveMapped(present, true);
            // Read again once the item it replaces is gone, so that it takes over
            // what only one item can be (the main calendar, the address book).
            if (CElementData* again = ReadInsertedItem(payload)) {
                DeleteDetached(moving);
                moving = again;
            }
        }
    }
    if (moving && index != -1 && topic) {
        const int at = std::clamp(int(index), 0, topic->GetChildCount());
        const int r = topic->InsertChildWithClones(at, moving);
        if (moving->GetParentElement() == topic) {
            queue.MapTree(moving);
            changed = true;
            if (kind == 4)
                detached = nullptr;
            moving = nullptr;
        }
        (void)r;
    }
    if (kind == JK_INSERTED)
        DeleteDetached(moving);
}

bool CImmediateBackupQueue::Restore()
{
    std::lock_guard<std::mutex> writing(m_writeLock);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_bCollectGuids = false;
    if (!GetJournalOptions().autoFileRecovery) {
        LogUserAction("WLG is not used");
        return false;
    }
    m_journal.m_nOpenMode = kJournalReadMode;
    const bool opened = m_journal.Open();
    m_journal.m_nOpenMode = kJournalNewMode;
    if (!opened) {
        m_journal.Close();
        return false;
    }
    const bool wasArchiving = m_pOwner->HasFileFlag(FDF_ARCHIVING);
    m_pOwner->SetFileFlag(FDF_ARCHIVING, true);
    // The records hold the sync records as the edits left them: putting items back in place is
    // no move or change of a Syncbase's members.
    struct CSyncTrackingHold {
        const bool tracking = g_SyncTracking;
        CSyncTrackingHold() { g_SyncTracking = false; }
        ~CSyncTrackingHold() { g_SyncTracking = tracking; }
    } holdSyncTracking;
    uint64_t goodEnd = m_journal.GetPosition();
    m_guidMap.clear();
    MapTree(m_pOwner);
    CRestorePass pass(*this);
    try {
        pass.Replay(goodEnd);
    } catch (const std::exception&) {
        TraceOut("catch in CImmediateBackupQueue::Restore\n");
        m_pOwner->SetFileFlag(FDF_ARCHIVING, wasArchiving);
        m_journal.Close();
        m_guidMap.clear();
        return false;
    }
    DeleteDetached(pass.detached);
    m_pOwner->SetFileFlag(FDF_ARCHIVING, wasArchiving);
    m_guidMap.clear();
    m_journal.Close();
    if (pass.changed) {
        m_pOwner->SetFileFlag(FDF_CONTENT_CHANGED, true);
        m_pOwner->SetStateBits(State::ContentChanged, true);
    }
    // Later records are appended after the last whole one.
    m_journal.m_nOpenMode = kJournalAppendMode;
    m_journal.m_nAppendPosition = goodEnd;
    return true;
}

// ---- Recording --------------------------------------------------------------------------------

bool JournalRecordChange(CElementData* item, int kind)
{
    if (!item || !g_recording.load(std::memory_order_relaxed) || !IsUiThread())
        return false;
    if (IsExcluded(item))
        return false;
    // A change inside a database is a change of the database.
    bool removedInside = false;
    if (CElementData* database = EnclosingDatabase(item)) {
        removedInside = kind == JK_REMOVED;
        item = database;
        if (kind != JK_EDIT_DONE) // which records only pending typing
            kind = JK_CHANGED;
    }
    CElementData* start = item->GetParentElement() ? item->GetParentElement() : item;
    CFileData* file = start->GetFileData();
    if (!file || !file->IsLoaded() || file->GetFormatGeneration() <= 7 || file->HasFileFlag(FDF_ARCHIVING))
        return false;
    CImmediateBackupQueue* queue = file->GetJournal();
    if (queue && removedInside) {
        // The child being removed is still in the database: it is recorded once it is out.
        queue->MarkChangedLater(item);
        return false;
    }
    return queue && queue->Record(item, kind);
}

void JournalIdle()
{
    if (!g_recording.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::recursive_mutex> list(g_listLock);
    const uint32_t now = GetTickCount();
    for (CImmediateBackupQueue* queue : g_queues)
        queue->FlushIdle(now);
}

void JournalWriteAll()
{
    std::unique_lock<std::recursive_mutex> list(g_listLock);
    const std::vector<CImmediateBackupQueue*> queues = g_queues;
    for (CImmediateBackupQueue* queue : queues) {
        if (std::find(g_queues.begin(), g_queues.end(), queue) == g_queues.end())
            continue; // gone while an earlier one was written
        {
            std::lock_guard<std::mutex> pass(g_passLock);
            g_writing = queue;
        }
        list.unlock();
        const auto endPass = [] {
            {
                std::lock_guard<std::mutex> pass(g_passLock);
                g_writing = nullptr;
            }
            g_passDone.notify_all();
        };
        try {
            queue->WritePending();
        } catch (...) {
            endPass();
            throw;
        }
        endPass(); // before the list's lock, which a leaving queue's thread may hold
        list.lock();
    }
}

void StopJournalWriter() { StopWriter(); }

CImmediateBackupQueue* CFileData::GetJournal()
{
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    if (!m_pJournal)
        m_pJournal = std::make_unique<CImmediateBackupQueue>(this);
    return m_pJournal.get();
}
