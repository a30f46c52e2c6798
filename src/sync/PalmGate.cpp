/*
 * Runs the two conduit steps over a working table that lives only as long as the step.
 * WritePalmFile settles the sync flag and the files first, then lets the derived gate fill the
 * table, gives the rows unique IDs, marks them against the backup and saves. ReadPalmFile opens
 * the file, lets the derived gate import it and sets the flag. That flag on the target, together
 * with the presence of the backup file, decides whether a run counts as the first one, in which
 * case nothing is exported and both files are removed.
 */
#include "sync/PalmGate.h"

#include <filesystem>
#include <unordered_set>
#include <vector>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "sync/ConduitCommands.h"

using namespace TableLib;

namespace {

// The error_code overload does not throw, and a file that is already absent counts as no error.
void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

CPalmGate::~CPalmGate() = default;

std::string CPalmGate::GetBackupFileName() const
{
    // "/x/date.dat" gives "/x/date.BAK", while "/x.y/date" gives "/x.y/date.BAK", because its last
    // dot lies before the last slash and belongs to the folder.
    std::string name = m_fileName;
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name + ".BAK";
}

bool CPalmGate::HasTarget()
{
    return GetTarget() != nullptr;
}

void CPalmGate::ClearSyncFlag()
{
    if (CElementData* target = GetTarget(); target && target->GetSyncFlag())
        target->ClearSyncFlag();
}

int CPalmGate::DeleteAllCategories()
{
    CCategoryMgr* categories = GetCategoryManager();
    if (!categories) {
        ASSERT_FAILED();
        return 1;
    }
    return categories->DeleteAllCategories(true) == kOk ? 0 : 1;
}

// The purge runs only after a successful open, so what remains is the file's table without its
// records.
int CPalmGate::OpenAndPurge(const std::string& fileName)
{
    if (!m_table) {
        ASSERT_FAILED();
        return 1;
    }
    return m_table->OpenFrom(fileName) == kOk && m_table->PurgeAllRecords() == kOk ? 0 : 1;
}

int CPalmGate::CopyCategoriesFromBackup()
{
    CCategoryMgr* working = GetCategoryManager();
    CCategoryMgr* backup = GetBackupCategoryManager();
    if (!working || !backup)
        return 1;
    // Both managers are fetched before anything is deleted, so an unreadable backup leaves the
    // working categories untouched. A failure further down leaves a partial list.
    if (working->DeleteAllCategories(true) != kOk)
        return 1;
    CCategory category;
    for (int found = backup->FindFirst(category); found == kOk; found = backup->FindNext(category)) {
        CCategory copy;
        copy.SetID(category.GetID());
        copy.SetIndex(category.GetIndex());
        copy.SetName(category.GetName());
        copy.SetNameDirty(category.GetNameDirty());
        if (working->Add(copy) != 0)
            return 1;
    }
    return 0;
}

// Each call replaces m_backup, so a category manager or a bound record taken from an earlier call
// must not be used afterwards.
CBaseTable* CPalmGate::OpenBackupTable()
{
    m_backup = CreateTable();
    if (!m_backup) {
        ASSERT_FAILED();
        return nullptr;
    }
    if (m_backup->OpenFrom(GetBackupFileName()) != kOk)
        m_backup.reset();
    return m_backup.get();
}

CCategoryMgr* CPalmGate::GetBackupCategoryManager()
{
    CBaseTable* backup = OpenBackupTable();
    return backup ? backup->GetCategoryManager() : nullptr;
}

CCategoryMgr* CPalmGate::GetCategoryManager()
{
    return m_table ? m_table->GetCategoryManager() : nullptr;
}

// A missing target counts as a first run too, so callers that need one must also ask HasTarget.
bool CPalmGate::IsFirstSync()
{
    CElementData* target = GetTarget();
    return !target || !target->GetSyncFlag();
}

void CPalmGate::MarkSynced()
{
    // The flag promises a backup to compare with, so it is not set while that file is missing.
    if (CElementData* target = GetTarget(); target && BackupExists())
        target->SetSyncFlag(true);
}

// True only when the flag and the backup are both there. A flag without a backup is cleared, which
// makes IsFirstSync answer true from then on. A target without the flag has leftover files
// removed, so that a stale backup is not compared with new data.
bool CPalmGate::CheckSyncState()
{
    CElementData* target = GetTarget();
    if (!target)
        return false;
    if (target->GetSyncFlag()) {
        if (BackupExists())
            return true;
        ClearSyncFlag();
        return false;
    }
    RemoveFiles();
    return false;
}

void CPalmGate::RemoveFiles()
{
    RemoveQuietly(m_fileName);
    RemoveQuietly(GetBackupFileName());
}

bool CPalmGate::BackupExists()
{
    std::error_code error;
    return std::filesystem::is_regular_file(GetBackupFileName(), error);
}

int CPalmGate::AppendRecordCopy(CBaseTable* table, const CBaseRecord* record)
{
    if (!table || !record) {
        ASSERT_FAILED();
        return 1;
    }
    std::unique_ptr<CBaseRecord> copy = CreateRecord(*table);
    if (!copy) {
        ASSERT_FAILED();
        return 1;
    }
    // The order matters: appending binds copy to the new row, and CopyFrom refuses an unbound
    // record.
    return table->AppendBlankRecord(*copy) == kOk && copy->CopyFrom(*record) == kOk ? 0 : 1;
}

// The first row with an ID keeps it; later duplicates, zero and values with the top bit set get a
// random one. With 7, 0, 7 the first row stays and the other two change. The walk goes by row
// number, so changing IDs does not disturb it.
int CPalmGate::MakeRecordIdsUnique()
{
    if (!m_table) {
        ASSERT_FAILED();
        return 1;
    }
    std::unique_ptr<CBaseRecord> record = CreateRecord(*m_table);
    if (!record) {
        ASSERT_FAILED();
        return 1;
    }
    CBaseIterator rows(*m_table);
    std::unordered_set<uint32_t> seen;
    seen.reserve(size_t(m_table->GetRecordCount()));
    for (int found = rows.FindFirst(*record); found == kOk; found = rows.FindNext(*record)) {
        uint32_t id = record->GetRecordId();
        if (int32_t(id) <= 0 || seen.count(id)) {
            do
                id = RandomNumber();
            while (int32_t(id) <= 0 || seen.count(id));
            record->SetRecordId(id);
        }
        seen.insert(id);
    }
    return 0;
}

// With working IDs 1 and 2 and backup IDs 2 and 3, row 2 is compared and marked, row 3 is appended
// as deleted, and row 1 keeps the status it was filled with. Without a readable backup nothing is
// marked and m_targetNew is set.
int CPalmGate::MarkChanges()
{
    CBaseTable* backup = OpenBackupTable();
    if (!backup) {
        m_targetNew = true;
        return 0;
    }
    if (!m_table) {
        ASSERT_FAILED();
        return 1;
    }
    std::unique_ptr<CBaseRecord> working = CreateRecord(*m_table);
    std::unique_ptr<CBaseRecord> old = CreateRecord(*backup);
    if (!working || !old) {
        ASSERT_FAILED();
        return 1;
    }
    CBaseIterator workingRows(*m_table);
    CBaseIterator backupRows(*backup);
    int found = backupRows.FindFirst(*old);
    if (found != kOk)
        return found == kNotFound ? 0 : 1;
    const int count = m_table->GetRecordCount();
    // Records appended below have IDs of the backup alone: the index of the table as it was
    // filled is all the walk looks up.
    if (count > 0 && workingRows.SortByRecordId() != kOk)
        return 1;
    for (; found == kOk; found = backupRows.FindNext(*old)) {
        const uint32_t id = old->GetRecordId();
        // For a table that began empty the lookup is skipped: no index was built, and a plain scan
        // would run over the rows appended here.
        if (count == 0 || workingRows.FindByRecordId(id, *working) != kOk) {
            // The deleted mark is put on the backup's row in memory before that row is copied; the
            // backup file is not written.
            if (old->SetStatus(kStatusDeleted) != kOk || AppendRecordCopy(m_table.get(), old.get()) != 0)
                return 1;
        } else if (working->SetStatus(*working == *old ? 0u : uint32_t(kStatusChanged)) != kOk) {
            return 1;
        }
    }
    return found == kNotFound ? 0 : 1;
}

std::uint32_t CPalmGate::WritePalmFile(const std::string& fileName)
{
    m_table = CreateTable();
    if (!m_table)
        return ConduitReply::Failed;
    SetFileName(fileName);
    // The answer is not needed here: the call works through the flag, which IsFirstSync reads
    // next.
    CheckSyncState();
    const auto fail = [this] {
        m_table.reset();
        return ConduitReply::Failed;
    };
    if (!IsFirstSync()) {
        if (FillTable() != 0)
            return fail();
        if (!m_targetNew) {
            if (MakeRecordIdsUnique() != 0)
                return fail();
            MarkChanges();
        }
    }
    if (HasTarget() && !IsFirstSync()) {
        // A desktop file that could not be written is not left for the conduit to take.
        if (m_table->SaveTo(fileName) != kOk)
            return fail();
    } else {
        // A first run, or one without a target, hands over no desktop file and still answers Done.
        RemoveFiles();
        m_targetNew = false;
    }
    m_table.reset();
    return ConduitReply::Done;
}

std::uint32_t CPalmGate::ReadPalmFile(const std::string& fileName)
{
    m_table = CreateTable();
    if (!m_table)
        return ConduitReply::Failed;
    SetFileName(fileName);
    std::uint32_t reply = ConduitReply::Failed;
    // A failed open or import skips MarkSynced, so this step does not record a completed run.
    if (m_table->OpenFrom(fileName) == kOk && ImportTable() == 0) {
        MarkSynced();
        reply = ConduitReply::Done;
    }
    m_table.reset();
    return reply;
}

int ArchivePalmTable(CBaseTable** table, CArchive& ar)
{
    const DWORD count = ar.ReadCount();
    // Checked before the vector is made, so a damaged count cannot cause a huge allocation.
    ar.EnsureAvailable(count);
    std::vector<uint8_t> bytes(count);
    if (count > 0)
        ar.ReadExact(bytes.data(), count);
    // Tested only after the bytes were read, so that the archive stands at the next field even
    // when this fails.
    if (!table || !*table) {
        ASSERT_FAILED();
        return 1;
    }
    // A private file of a name of its own, gone again once the table is read.
    const std::string path = MakeTempFileName();
    if (path.empty()) {
        ASSERT_FAILED();
        return 1;
    }
    int result = 0;
    try {
        CFile file(path.c_str(), CFile::modeWrite | CFile::shareExclusive);
        if (!bytes.empty())
            file.Write(bytes.data(), UINT(bytes.size()));
        // Closed inside the try block so that a late write error is caught, and before OpenFrom
        // because the file is held exclusively.
        file.Close();
    } catch (const CFileException&) {
        result = 1;
    }
    if (result == 0 && (*table)->OpenFrom(path) != kOk)
        result = 1;
    RemoveQuietly(path);
    if (result != 0)
        ASSERT_FAILED();
    return result;
}
