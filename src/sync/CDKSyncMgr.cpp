/*
 * Runs an export or import as a chain of small steps that share the chosen element and three
 * tables: the current one from the desktop file, the backup, and the local one built from the
 * element. Export reads the current table, fills the local one with its help, marks it against the
 * backup and writes it to the desktop file. Import reads the current table and applies it to the
 * element. The element has to be chosen first, because it decides both the table kind and the file
 * path.
 */
#include "sync/CDKSyncMgr.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"
#include "sync/ConduitCommands.h"
#include "sync/LinearTree.h"
#include "sync/SyncLog.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kDone = 2;
constexpr std::uint32_t kFailed = 4;

bool FileExists(const std::string& path)
{
    // The error_code form reports a file system error as no file instead of throwing.
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

} // namespace

std::unique_ptr<CCDKTable> NewPalmTableOfKind(const std::string& kind)
{
    if (kind == "date")
        return std::make_unique<CCDKDateTable>();
    if (kind == "addr")
        return std::make_unique<CCDKAddrTable>();
    ASSERT_FAILED();
    return nullptr;
}

std::string PalmTableKindOf(CElementData* element)
{
    if (element && element->AsDatabase())
        return "addr";
    if (element && element->AsCalendar())
        return "date";
    return {};
}

std::string BackupPathOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "a.b/file" becomes "a.b/file.BAK", while
    // "a.b/file.dat" also becomes "a.b/file.BAK".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + ".BAK";
    return path + ".BAK";
}

CCDKSyncMgr::CCDKSyncMgr(std::uint8_t flag) : m_flag(flag) {}

CCDKSyncMgr::~CCDKSyncMgr() = default;

void CCDKSyncMgr::SetLocalTable(std::unique_ptr<CCDKTable> table) { m_localTable = std::move(table); }
void CCDKSyncMgr::SetBackupTable(std::unique_ptr<CCDKTable> table) { m_backupTable = std::move(table); }
void CCDKSyncMgr::SetCurrentTable(std::unique_ptr<CCDKTable> table) { m_currentTable = std::move(table); }

void CCDKSyncMgr::ReleaseTables()
{
    m_localTable.reset();
    m_backupTable.reset();
    m_currentTable.reset();
}

std::optional<CPalmUser> CCDKSyncMgr::FindUser(const std::string& userName)
{
    CPalmUserList users;
    if (users.Load() != 0)
        return std::nullopt;
    const CPalmUser* user = users.FindByName(userName);
    if (!user)
        return std::nullopt;
    return *user;
}

CElementData* CCDKSyncMgr::FindElement(const std::string& kind, bool create)
{
    // The table is made just to ask for the element of its kind, and is dropped straight after.
    if (std::unique_ptr<CCDKTable> table = NewPalmTableOfKind(kind))
        m_element = table->GetSyncElement(create);
    return m_element;
}

std::string CCDKSyncMgr::DesktopPath(const CPalmUser& user) const
{
    // Without an element the kind is empty and so is the path, which the callers treat as no file.
    const std::string kind = PalmTableKindOf(m_element);
    return kind.empty() ? std::string() : GetConduitFilePath(user, kind);
}

bool CCDKSyncMgr::CurrentFileExists(const CPalmUser& user) { return FileExists(DesktopPath(user)); }

bool CCDKSyncMgr::BackupFileExists(const CPalmUser& user)
{
    const std::string path = DesktopPath(user);
    return !path.empty() && FileExists(BackupPathOf(path));
}

int CCDKSyncMgr::BuildLocalTable()
{
    if (!m_element)
        return 2;
    std::unique_ptr<CCDKTable> table = NewPalmTableOfKind(PalmTableKindOf(m_element));
    if (!table)
        return 3;
    // The current table may be null here. The new table replaces m_localTable after a successful
    // fill, so a failure keeps the earlier one.
    if (table->FillFromElement(m_element, m_currentTable.get(), IsAutoConvertToPP()) != 0)
        return 3;
    m_localTable = std::move(table);
    return 0;
}

// A table read in part is refused: applying it would drop the records after the damage, and
// marking against it would report them as added.
int CCDKSyncMgr::ReadTable(const std::string& path, std::unique_ptr<CCDKTable>& out)
{
    if (!FileExists(path))
        return 3;
    // From here on a failure leaves the caller's table empty: the old one goes before the read,
    // and the new one is handed over once the whole file has been read.
    out.reset();
    std::unique_ptr<CCDKTable> table = NewPalmTableOfKind(PalmTableKindOf(m_element));
    if (!table)
        return 3;
    if (const int error = table->ReadFromFile(path); error != 0) {
        AppendToSyncLog("The handheld desktop file \"" + path + "\" could not be read (error " +
                        std::to_string(error) + ").");
        return 3;
    }
    out = std::move(table);
    return 0;
}

int CCDKSyncMgr::ReadBackupTable(const CPalmUser& user)
{
    if (!m_element)
        return 2;
    const std::string path = DesktopPath(user);
    return path.empty() ? 3 : ReadTable(BackupPathOf(path), m_backupTable);
}

int CCDKSyncMgr::ReadCurrentTable(const CPalmUser& user)
{
    if (!m_element)
        return 2;
    const std::string path = DesktopPath(user);
    return path.empty() ? 3 : ReadTable(path, m_currentTable);
}

int CCDKSyncMgr::WriteLocalTable(const CPalmUser& user)
{
    if (!m_localTable)
        return 3;
    const std::string path = GetConduitFilePath(user, m_localTable->GetKindName());
    if (path.empty())
        return 3;
    // The conduit's folder below the user's folder may not exist yet.
    std::error_code error;
    // The result is not looked at, because a folder that is still absent makes the write below
    // fail and report it.
    fs::create_directory(fs::path(path).parent_path(), error);
    // A requested version takes precedence; otherwise the tag the local table already carries is
    // passed on.
    const std::uint32_t version = m_requestedVersion ? *m_requestedVersion : m_localTable->GetFileTag();
    return m_localTable->WriteToFile(path, version) == 0 ? 0 : 3;
}

int CCDKSyncMgr::ApplyCurrentTable()
{
    if (!m_currentTable)
        return 3;
    if (!m_element)
        return 2;
    return m_currentTable->ApplyToElement(m_element);
}

int CCDKSyncMgr::MarkChanges()
{
    if (!m_localTable)
        return 3;
    CCDKTable& local = *m_localTable;
    // Goes backwards because a removal moves the later records down by one index.
    for (int i = local.GetRecordCount() - 1; i >= 0; --i)
        if (CCDKRecord* record = local.GetRecord(i); record->GetStatus() & kCdkDeleted)
            local.RemoveRecord(record);
    // Every record starts as added; the pass over the backup then takes the mark off those it
    // finds there.
    for (int i = 0; i < local.GetRecordCount(); ++i) {
        CCDKRecord* record = local.GetRecord(i);
        record->ClearSyncMarks();
        record->ModifyStatus(kCdkAdded, true);
    }
    if (!m_backupTable)
        return 0;
    // The first record of each ID among the element's records (not the deleted copies appended
    // here); a record the handheld has not numbered (ID 0) stays added.
    std::unordered_map<std::uint32_t, CCDKRecord*> byId;
    byId.reserve(std::size_t(local.GetRecordCount()));
    for (int i = 0; i < local.GetRecordCount(); ++i)
        if (CCDKRecord* record = local.GetRecord(i); record->GetRecordId() != 0)
            byId.emplace(record->GetRecordId(), record);
    // With backup IDs 5, 6 and 7 and local records 5 (equal), 6 (edited) and 0, record 5 ends
    // unmarked, 6 changed and 0 added, and a copy of 7 is appended as deleted.
    for (int i = 0; i < m_backupTable->GetRecordCount(); ++i) {
        const CCDKRecord* backup = m_backupTable->GetRecord(i);
        const auto found = backup->GetRecordId() != 0 ? byId.find(backup->GetRecordId()) : byId.end();
        CCDKRecord* match = found != byId.end() ? found->second : nullptr;
        if (match) {
            match->ClearSyncMarks();
            if (!match->IsSameAs(*backup))
                match->ModifyStatus(kCdkChanged, true);
        } else if (CCDKRecord* copy = local.AddRecordCopy(*backup)) {
            copy->ClearSyncMarks();
            copy->ModifyStatus(kCdkDeleted, true);
        }
    }
    return 0;
}

std::uint32_t CCDKSyncMgr::Export(const std::string& kind, const std::string& userName)
{
    const std::optional<CPalmUser> user = FindUser(userName);
    if (!user)
        return kFailed;
    // No element means there is nothing to export, which counts as done.
    if (!FindElement(kind, false))
        return kDone;
    // Without a desktop file or backup the records go as they are, all of them added; a file
    // that is there but cannot be read whole fails the step: marks made against part of the
    // backup would send records the handheld has as new ones.
    if (ReadCurrentTable(*user) != 0 && CurrentFileExists(*user))
        return kFailed;
    // Comes after the read of the current table, which the fill is given as its second source.
    if (BuildLocalTable() != 0)
        return kFailed;
    if (ReadBackupTable(*user) != 0 && BackupFileExists(*user))
        return kFailed;
    // The marks are made before the write, and a failure to make them leaves the desktop file
    // untouched.
    if (MarkChanges() != 0 || WriteLocalTable(*user) != 0)
        return kFailed;
    return kDone;
}

std::uint32_t CCDKSyncMgr::Import(const std::string& kind, const std::string& userName)
{
    const std::optional<CPalmUser> user = FindUser(userName);
    if (!user)
        return kFailed;
    if (!FindElement(kind, true))
        return kFailed;
    // Unlike in an export, a missing desktop file is a failure here, since there is nothing to
    // apply.
    if (ReadCurrentTable(*user) != 0)
        return kFailed;
    return ApplyCurrentTable() == 0 ? kDone : kFailed;
}
