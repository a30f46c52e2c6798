/*
 * Keeps the list of live Workgroup Syncbases and gives each one its archive record, schedule,
 * failure list, selector line and change into a plain topic. Constructors and the destructor
 * maintain the list, and the timer and exit hooks walk it to find the items to start with
 * StartSync. The schedule closes the circle: Reschedule and RecordFailure move the next sync time,
 * and the timer compares that time with the clock. An attempt may replace or delete items, so the
 * hooks walk a copy of the list and check each pointer against the live list before using it.
 */
#include "sync/WorkgroupSyncBase.h"

#include <algorithm>
#include <cstring>

#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "elements/ContextMenu.h"
#include "elements/ElemOptions.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/ColorPalette.h"
#include "foundation/DisplayLine.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/CompactInt.h"
#include "sync/SyncManager.h"
#include "sync/WorkgroupLock.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CWorkgroupSyncBase, CCollectionData, 0)

namespace {

std::vector<CWorkgroupSyncBase*>& Registry()
{
    // Built on first use, so an item constructed during static initialisation still finds a ready
    // list.
    static std::vector<CWorkgroupSyncBase*> items;
    return items;
}

// The smallest stored failure: an empty message and a date-time.
constexpr uint64_t kMinFailureSize = 1 + COleDateTime::kArchiveSize;

constexpr int kSyncPropertiesCommand = 1250;
constexpr int kSynchronizeCommand = 1267;

} // namespace

void RegisterWorkgroupSyncBases()
{
    RegisterElementCreator(ET_WORKGROUP_SYNCBASE, []() -> CElementData* { return new CWorkgroupSyncBase; });
}

// This is the live vector: making or destroying an item while iterating over it invalidates the
// iterators. Loops that start attempts take a copy first.
const std::vector<CWorkgroupSyncBase*>& GetWorkgroupSyncBases() { return Registry(); }

// The next sync time starts at now, so a new item switched to automatic without another time is
// due as soon as the clock moves on.
CWorkgroupSyncBase::CWorkgroupSyncBase() : m_timeNextSync(WorkgroupNow()) { Registry().push_back(this); }

// The state of an attempt (lock, working path, open master) is not copied; the new item starts
// with the defaults of those members.
CWorkgroupSyncBase::CWorkgroupSyncBase(const CWorkgroupSyncBase& source) : CCollectionData(source)
{
    CopySettingsFrom(source);
    Registry().push_back(this);
}

CWorkgroupSyncBase::~CWorkgroupSyncBase()
{
    auto& items = Registry();
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

CElementData* CWorkgroupSyncBase::CreateSameType() const
{
    auto* item = new CWorkgroupSyncBase;
    item->CopySettingsFrom(*this);
    // A copy holds no children yet: its delete-lock count is its own lock only.
    item->AddDeleteLockCount((item->HasAttr(Attr::DeleteLocked) ? 1 : 0) - item->GetDeleteLockCount());
    return item;
}

void CWorkgroupSyncBase::CopySettingsFrom(const CWorkgroupSyncBase& source)
{
    // Copying onto itself would clear the failure list before the loop below reads it.
    if (&source == this)
        return;
    CopyStateFrom(source, false, false); // the sync record is the copy constructor's or the run's
    m_strMasterPath = source.m_strMasterPath;
    m_bAutomatic = source.m_bAutomatic;
    m_bSyncOnExit = source.m_bSyncOnExit;
    m_timeNextSync = source.m_timeNextSync;
    m_timeLastSync = source.m_timeLastSync;
    m_nInterval = source.m_nInterval;
    m_nUnit = source.m_nUnit;
    m_bLastAttemptFailed = source.m_bLastAttemptFailed;
    // Each item owns its description and failure records, so they are duplicated and not shared.
    m_pRemote = source.m_pRemote ? std::make_unique<CRemoteFile>(*source.m_pRemote) : nullptr;
    m_failures.clear();
    for (const auto& failure : source.m_failures)
        m_failures.push_back(std::make_unique<CNetCollisionInfo>(*failure));
    m_bTransferPending = false;
}

// Takes ownership; null removes the description. Pointers handed out earlier by
// GetRemoteDescription are dead after this.
void CWorkgroupSyncBase::SetRemoteDescription(std::unique_ptr<CRemoteFile> remote) { m_pRemote = std::move(remote); }

// ---- Record ----------------------------------------------------------------------------------

void CWorkgroupSyncBase::Serialize(CArchive& ar)
{
    // The order and widths of the fields written here are the format; the reading half below must
    // mirror them exactly.
    if (ar.IsStoring()) {
        CCollectionData::Serialize(ar);
        const int version = GetWriteVersion();
        uint8_t flags = 0;
        if (m_bAutomatic)
            flags |= kFlagAutomatic;
        if (m_bSyncOnExit)
            flags |= kFlagSyncOnExit;
        ar << m_strMasterPath << flags;
        m_timeNextSync.Write(ar);
        m_timeLastSync.Write(ar);
        ar << m_nInterval << m_nUnit << int32_t(m_failures.size());
        for (const auto& failure : m_failures) {
            ar << failure->m_strMessage;
            failure->m_time.Write(ar);
        }
        // Formats before 'J' have no place for the description, so it is left out when one of them
        // is written.
        if (version >= kRemoteDescriptionVersion) {
            ar << int32_t(m_pRemote ? 1 : 0);
            if (m_pRemote)
                m_pRemote->Serialize(ar);
        }
        return;
    }

    // The children's records change the read version: take it first.
    const int version = GetReadVersion();
    CCollectionData::Serialize(ar);
    uint8_t flags = 0;
    ar >> m_strMasterPath >> flags;
    m_bAutomatic = (flags & kFlagAutomatic) != 0;
    m_bSyncOnExit = (flags & kFlagSyncOnExit) != 0;
    m_timeNextSync.Read(ar);
    m_timeLastSync.Read(ar);
    int32_t count = 0;
    ar >> m_nInterval >> m_nUnit >> count;
    // The sign is tested before the cast to uint64_t, where -1 would become a huge number. The
    // size check then runs before reserve, so a damaged count is measured against the archive
    // before memory is set aside for it.
    if (count < 0)
        ar.ThrowArchive(CArchiveException::badIndex);
    ar.EnsureAvailable(uint64_t(count) * kMinFailureSize);
    m_failures.clear();
    m_failures.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto failure = std::make_unique<CNetCollisionInfo>();
        ar >> failure->m_strMessage;
        failure->m_time.Read(ar);
        m_failures.push_back(std::move(failure));
    }
    // A record older than 'J' says nothing about a description, so one held from before must not
    // survive the read.
    m_pRemote.reset();
    if (version >= kRemoteDescriptionVersion) {
        int32_t present = 0;
        ar >> present;
        if (present) {
            // Read into a local first: if Serialize throws, the half-read description is freed and
            // the member stays null.
            auto remote = std::make_unique<CRemoteFile>();
            remote->Serialize(ar);
            m_pRemote = std::move(remote);
        }
    }
}

int32_t CWorkgroupSyncBase::GetArchiveSize()
{
    size_t size = size_t(CCollectionData::GetArchiveSize()) + ArchiveStringSize(m_strMasterPath) + 1 +
                  2 * COleDateTime::kArchiveSize + 3 * 4 + 4;
    for (const auto& failure : m_failures)
        size += ArchiveStringSize(failure->m_strMessage) + COleDateTime::kArchiveSize;
    return int32_t(size);
}

// ---- Schedule and failures -------------------------------------------------------------------

double CWorkgroupSyncBase::GetIntervalSeconds() const
{
    if (m_nInterval <= 0)
        return 0.0;
    // A unit outside the enum counts as hours, as it does in GetInfoText. The factors are doubles,
    // so a large interval does not overflow int32_t; 2 days give 172800.0.
    switch (m_nUnit) {
    case UnitMinutes: return m_nInterval * 60.0;
    case UnitDays: return m_nInterval * 86400.0;
    default: return m_nInterval * 3600.0;
    }
}

void CWorkgroupSyncBase::Reschedule(bool force, bool schedule)
{
    const COleDateTime now = WorkgroupNow();
    m_timeLastSync = now;
    if (!schedule)
        return;
    const double span = GetIntervalSeconds();
    // Adding to the old time keeps the rhythm. With a one-hour interval and a next sync of 10:00,
    // a run at 10:05 gives 11:00, or 11:05 with force. A run at 13:20 finds 11:00 already past and
    // gives 14:20.
    m_timeNextSync += span;
    if (m_timeNextSync < now || force)
        m_timeNextSync = now + span;
}

void CWorkgroupSyncBase::RecordFailure(const std::string& message)
{
    const COleDateTime now = WorkgroupNow();
    // The short retry replaces whatever time was planned; an item that is not automatic keeps its
    // time.
    if (m_bAutomatic)
        m_timeNextSync = now + double(kRetrySeconds);
    // The list can reach 101 entries. The next failure then drops the 49 oldest, leaving 52, and
    // becomes the 53rd.
    if (m_failures.size() > kMaxFailures)
        m_failures.erase(m_failures.begin(), m_failures.begin() + kFailuresDropped);
    m_failures.push_back(std::make_unique<CNetCollisionInfo>(message, now));
}

uint32_t CWorkgroupSyncBase::GetRootSyncBaseID() const
{
    const auto* record = dynamic_cast<const CSyncItem*>(GetSyncItem());
    return record ? record->syncBaseId : 0;
}

bool CWorkgroupSyncBase::HasSyncBaseID(uint32_t syncBaseId) const
{
    // The record is tested by itself because GetRootSyncBaseID answers 0 without one, and an item
    // with no record would otherwise match an ID of 0.
    return !(GetSyncItem() && GetRootSyncBaseID() == syncBaseId);
}

// ---- Timer and exit --------------------------------------------------------------------------

bool IsWorkgroupStartable(CWorkgroupSyncBase* item)
{
    return item && item->IsBelowRoot() && !item->IsInOrIsRecycleBin();
}

namespace {

bool IsStillRegistered(CWorkgroupSyncBase* item)
{
    // Compares addresses only and never follows the pointer, so it may be asked about an item that
    // has been deleted. Callers must ask before they touch the item.
    const auto& items = Registry();
    return std::find(items.begin(), items.end(), item) != items.end();
}

// An attempt may replace the item and add or remove others: work on a copy of the registry and
// skip what went meanwhile.
template <class Filter>
void StartEach(Filter&& filter)
{
    const std::vector<CWorkgroupSyncBase*> items = Registry();
    for (CWorkgroupSyncBase* item : items)
        if (IsStillRegistered(item) && filter(item))
            item->StartSync(false);
}

} // namespace

namespace {

// The downloads whose runs waited for the synchronisation mutex.
void ContinueArrivedDownloads()
{
    const std::vector<CWorkgroupSyncBase*> items = Registry();
    // The first item that still waits ends the walk, since the others wait for the same mutex.
    for (CWorkgroupSyncBase* item : items)
        if (IsStillRegistered(item) && item->HasArrivedDownload() && !item->ContinueArrivedDownload())
            return;
}

} // namespace

void OnWorkgroupTimer()
{
    // Runs whose download is already here go before the due items, which would otherwise take the
    // mutex ahead of them.
    ContinueArrivedDownloads();
    const std::vector<CWorkgroupSyncBase*> items = Registry();
    for (CWorkgroupSyncBase* item : items) {
        // The clock is read anew for each item, so one that falls due during an earlier item's run
        // still starts in this tick. An item with a transfer under way is passed over, as its
        // attempt has not ended.
        if (!IsStillRegistered(item) || !IsWorkgroupStartable(item) || !item->IsAutomatic() ||
            item->IsTransferPending() || !(item->GetNextSync() < WorkgroupNow()))
            continue;
        // A run or a conduit request holds the mutex: the item waits for a later tick.
        CKVMutex& mutex = SyncMutex();
        // The owner test comes before Lock, so a tick on the thread that already holds the mutex
        // leaves too. It returns rather than continues because one mutex serves all items.
        if (IsSyncRunning() || mutex.IsLockedByCurrentThread() || !mutex.Lock(0))
            return;
        item->StartSync(false);
        mutex.Unlock();
    }
}

void SyncWorkgroupsOnExit(CElementData* file)
{
    if (!file)
        return;
    StartEach([file](CWorkgroupSyncBase* item) {
        return IsWorkgroupStartable(item) && item->IsSyncOnExit() && item->IsBelow(file);
    });
    // A remote master's attempt goes on after its transfers: the file waits for them. The run may
    // replace an item, so they are followed by their Sync Base IDs.
    std::vector<uint32_t> waiting;
    // Takes in every pending transfer below the file, including one that the timer started for an
    // item without sync on exit.
    for (CWorkgroupSyncBase* item : Registry())
        if (item->IsTransferPending() && item->IsBelow(file))
            waiting.push_back(item->GetRootSyncBaseID());
    if (waiting.empty())
        return;
    auto anyPending = [&waiting] {
        // An ID that no longer finds an item counts as finished, so a removed item cannot hold up
        // the exit.
        for (uint32_t id : waiting)
            if (CWorkgroupSyncBase* item = FindWorkgroupBySyncBaseID(id); item && item->IsTransferPending())
                return true;
        return false;
    };
    WorkgroupSyncUi().WaitForTransfers(
        [&] {
            // An arrived download needs its run before the attempt can end, so each poll pushes
            // those on before it asks what is pending.
            ContinueArrivedDownloads();
            return !anyPending();
        },
        kExitTransferWaitMs);
    for (uint32_t id : waiting) {
        CWorkgroupSyncBase* item = FindWorkgroupBySyncBaseID(id);
        if (!item)
            continue;
        // The reason is copied before GiveUpTransfer changes the item's state. An empty one means
        // the master was written or had no need to be, and the user is told nothing.
        std::string reason = item->GetUnwrittenReason();
        if (item->IsTransferPending()) {
            item->GiveUpTransfer();
            reason = "The transfer did not end in time.";
        }
        if (reason.empty())
            continue;
        const CRemoteFile* remote = item->GetRemoteDescription();
        SafeMessageBox("The Master Syncbase file \"" + (remote ? remote->m_strURL : item->GetMasterPath()) +
                           "\" was not written.\n" + reason,
                       Msg::Ok | Msg::IconExclamation);
    }
}

// ---- Display ---------------------------------------------------------------------------------

void CWorkgroupSyncBase::AppendKindStatusIcons(std::string& line)
{
    CCollectionData::AppendKindStatusIcons(line);
    DisplayLine::AppendIcon(line, m_bLastAttemptFailed ? 'F' : '9');
}

bool CWorkgroupSyncBase::OnSelectorKey(int key)
{
    if (key == '1' || key == '9' || key == 'F') {
        ElementsHost().selector.Get().CancelSelectorMouseMode();
        // The command is posted instead of calling StartSync here, because a run may replace the
        // item whose handler is still at work.
        ElementsHost().application.Get().PostCommand(kSynchronizeCommand);
        return true;
    }
    return CCollectionData::OnSelectorKey(key);
}

int CWorkgroupSyncBase::BuildSelectorLine(char* buffer, int room)
{
    if (!buffer || room <= 0)
        return 0;
    std::string line;
    const size_t limit = size_t(room - 1); // the end 0 always fits
    auto left = [&] { return line.size() < limit ? limit - line.size() : 0; };
    const ElementOptions& options = GetElementOptions();
    const uint32_t color = options.pathColor >= 0 && options.pathColor <= 15
                               ? GetPaletteColor(options.pathColor)
                               : ElementsHost().application.Get().GetSystemColor(options.pathColor);
    const std::string colorCommand{'\x08', char(color & 0xFF), char((color >> 8) & 0xFF), char((color >> 16) & 0xFF)};
    auto putCut = [&](const std::string& text) { line += text.substr(0, left()); };

    // The colour command takes 4 bytes, so 5 leaves room for it and one character; it is never cut
    // in half. The next sync text needs 8 because " - " may come with it.
    if (m_timeLastSync.IsValid() && left() >= 5)
        putCut(colorCommand + m_timeLastSync.Format("last sync: %m/%d/%Y %H:%M"));
    const bool wroteLast = !line.empty();
    if (m_bAutomatic && m_timeNextSync.IsValid() && left() >= 8)
        putCut(colorCommand + (wroteLast ? " - " : "") + m_timeNextSync.Format("next sync: %m/%d/%Y %H:%M"));
    const bool wroteTimes = !line.empty();
    if (left() > 0) {
        line += '\x02';
        // With room 81 the limit is 80. Both times take 31 and 34 bytes and the '\x02' one more,
        // which leaves 14, so this buffer has 15 with the end 0. After " - " only 11 characters of
        // the base text fit, and putCut trims the rest.
        std::string own(left() + 1, '\0');
        const int length = CCollectionData::BuildSelectorLine(own.data(), int(own.size()));
        if (length > 0) {
            if (wroteTimes && left() > 3)
                line += " - ";
            putCut(own.substr(0, size_t(length)));
        }
    }
    if (!m_strMasterPath.empty()) {
        const std::string path = colorCommand + (line.empty() ? "" : " - ") + m_strMasterPath;
        // The path and the local copy's path go in whole or not at all, unlike the texts above,
        // which are cut to fit.
        if (path.size() <= left())
            line += path;
        if (m_pRemote && !m_pRemote->m_strLocalPath.empty()) {
            const std::string local = " - locally stored in: " + m_pRemote->m_strLocalPath;
            if (local.size() <= left())
                line += local;
        }
    }
    line.resize(std::min(line.size(), limit));
    // Colour bytes may be 0, so the text is copied by length, and a caller must rely on the
    // returned length and not on the first 0.
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = 0;
    return int(line.size());
}

std::string CWorkgroupSyncBase::GetInfoText()
{
    static const char* const kUnits[] = {"minutes", "hours", "days"};
    std::string text = CCollectionData::GetInfoText();
    text += "\r\nWorkgroup Syncbase info:\r\n";
    text += "    Caption Name: " + GetCaption() + "\r\n";
    text += "    Master Syncbase Location: " + m_strMasterPath + "\r\n";
    text += "    Synchronization Schedule: ";
    if (m_bAutomatic)
        text += "Automatic every " + std::to_string(m_nInterval) + " " +
                kUnits[m_nUnit >= 0 && m_nUnit <= 2 ? m_nUnit : UnitHours];
    else
        text += "Manually";
    text += "\r\n";
    text += std::string("    Sync on Exit: ") + (m_bSyncOnExit ? "Yes" : "No") + "\r\n";
    text += "\r\n";
    return text;
}

bool CWorkgroupSyncBase::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu)
        return false;
    // A menu that already has entries is left as it is, so a second call adds nothing twice.
    if (!menu->IsEmpty())
        return true;
    // Calls CElementData's version directly, so CCollectionData's own is bypassed.
    CElementData::BuildContextMenu(menu);
    menu->AppendSeparator();
    menu->AppendItem("Sync P&roperties...", kSyncPropertiesCommand);
    return true;
}

int CWorkgroupSyncBase::ChangeIntoTopic()
{
    constexpr int kChangeIntoTopicUndo = 8;
    // Only the call that opens the undo step closes it; inside a caller's step the change becomes
    // part of that step.
    const bool ownStep = !IsUndoStepOpen();
    if (ownStep) BeginUndoStep();
    int result = CCollectionData::ChangeIntoTopic();
    CCollectionData* parent = GetParent();
    const int index = parent ? parent->IndexOf(this, 1) : -1;
    if (result == 1 && !IsSyncbase() && !IsReadOnly(true) && index >= 0) {
        CElementData* made = CreateElementOfType(ET_TOPIC);
        CCollectionData* topic = made ? made->AsCollection() : nullptr;
        if (topic) {
            {
                // Filling the new topic must leave no undo records, since the exchange is recorded
                // as a whole below.
                CUndoSuspender quiet;
                topic->CopyStateFrom(*this, true, false);
                topic->CopyChildrenFrom(*this);
            }
            topic->SetStamp(GetStamp());
        }
        if (!topic || parent->InsertChildWithClones(index, topic, false) < INSERT_NO_SELECTOR_ROOM) {
            // The topic never got its place, so it is deleted with undo suspended; made may also
            // be null or no collection here.
            ++UndoSuspendCount;
            delete made;
            --UndoSuspendCount;
            result = 0;
        } else {
            topic->SetChanged(true, true);
            // The current element moves to the topic before this item leaves the tree, and the
            // undo record is made while the item still has its parent and index.
            if (CElementData::CurrentElement == this) topic->MakeCurrent(false, false, 0);
            const bool recorded = CreateUndoRecord(this, parent, index, kChangeIntoTopicUndo, false, nullptr) != nullptr;
            ClearRedoList();
            // The undo record keeps this item once it is out of the tree; without one it is deleted.
            parent->RemoveChildWithClones(this, !recorded);
            // This item may already be deleted here, so only locals are used from now on.
            if (ownStep) EndUndoStep();
            return 1;
        }
    }
    if (ownStep) EndUndoStep();
    return result;
}
