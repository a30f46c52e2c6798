#include "app/Housekeeping.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AppHost.h"
#include "datafiles/AutoClose.h"
#include "datafiles/Backup.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/Journal.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/SavingThreads.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/Messages.h"
#include "foundation/TempFiles.h"

namespace {

std::atomic<int> g_pause{0};
std::atomic<time_t> g_conduitExitRequest{0};
std::atomic<uint32_t> g_lastKeyTick{0};

constexpr int kLowMemoryThreshold = 20;

// Milliseconds from `from` to `to` on the wrapping tick counter.
uint32_t TicksSince(uint32_t from, uint32_t to) { return to - from; }

} // namespace

bool IHousekeepingHost::UpkeepCurrentNote()
{
    CElementData* current = GetCurrentElement();
    CDocData* doc = current ? current->AsDocument() : nullptr;
    if (!doc || IsSavingThreadRunning())
        return false;
    // Only the note being edited in its editor, when nothing else holds it.
    if (doc == GetDocumentInEditMode() && DocumentHost().viewLink.Get().IsEditorView(doc) &&
        !doc->GetReadOnlySource()) {
        CElementLocker locker(doc);
        if (locker.Lock(0))
            doc->ConvertUrlsToLinks(false);
    }
    return true;
}

void IHousekeepingHost::SyncDueWorkgroups() { AppHost().workgroups.Get().SyncDue(); }

void IHousekeepingHost::HourlyDeliveryCountdown() { AppHost().newsAtExit.Get().HourlyDeliveryCountdown(false); }

void IHousekeepingHost::CheckTemporaryFiles() { GetTempList().CheckAll(); }

void IHousekeepingHost::PurgeExpiredRecycledItems() { ElementsHost().recycleBin.Get().PurgeExpiredRecycleBinItems(); }

bool IHousekeepingHost::IsAutoSaveActive() { return GetJournalOptions().autoSaveActive; }
bool IHousekeepingHost::IsSavingThreadRunning() { return ::IsSavingThreadRunning(); }
bool IHousekeepingHost::IsSearchRunning() { return DataFilesHost().application.Get().IsSearchRunning(); }
bool IHousekeepingHost::HasSeriesBackupPath() { return !GetSeriesBackupFolder().empty(); }
void IHousekeepingHost::StartSecondaryBackup() { ::StartSecondaryBackup(); }
bool IHousekeepingHost::AutoCloseInactiveFiles(time_t now) { return ::AutoCloseInactiveFiles(now); }
bool IHousekeepingHost::RefreshRemoteLocks() { return ::RefreshRemoteLocks(); }

void IHousekeepingHost::SaveAllDataFiles()
{
    if (auto* root = dynamic_cast<CRootFileData*>(CElementModel::GetRootFile()))
        root->SaveAll();
}

int IHousekeepingHost::GetFreeMemoryPercent()
{
    std::ifstream meminfo("/proc/meminfo");
    long long total = 0, available = 0;
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string key;
        long long value = 0;
        fields >> key >> value;
        if (key == "MemTotal:")
            total = value;
        else if (key == "MemAvailable:")
            available = value;
    }
    return total > 0 ? static_cast<int>(available * 100 / total) : 100;
}

bool CLowMemoryWarning::Check(int freePercent, int threshold)
{
    if (freePercent > threshold) {
        active = false;
        lastWarned = 0;
        return false;
    }
    const bool fell = active && lastWarned - freePercent >= lastWarned / 10 && freePercent < lastWarned;
    if (active && !fell)
        return false;
    active = true;
    lastWarned = freePercent;
    return true;
}

void NoteKeyPressed(uint32_t tickCount) { g_lastKeyTick = tickCount; }
uint32_t GetLastKeyTick() { return g_lastKeyTick; }

void SetConduitExitRequest(time_t when) { g_conduitExitRequest = when; }
void ClearConduitExitRequest() { g_conduitExitRequest = 0; }
time_t GetConduitExitRequest() { return g_conduitExitRequest; }

bool IsConduitExitDue(time_t now, bool exitOptionOn)
{
    const time_t request = g_conduitExitRequest;
    return request != 0 && now - request > 8 && exitOptionOn;
}

void RaiseHousekeepingPause() { ++g_pause; }
void LowerHousekeepingPause() { --g_pause; }
int GetHousekeepingPause() { return g_pause; }

bool CHousekeeping::Tick(const CTickInput& input)
{
    if (g_pause > 0 || GetOpenPromptCount() > 0 || m_inTick)
        return false;
    m_inTick = true;
    const time_t now = input.now;

    CheckDate(now);
    m_lastTickTime = now;
    m_lastTickCount = input.tickCount;

    if (m_lastCapture != now) {  // once per second of the clock
        m_lastCapture = now;
        m_host.EndClipboardCaptureWait(now);
    }
    NoteUpkeep(input);
    CheckAutoSave(input);
    if (!input.mouseButtonHeld && m_autoClose.Due(now, 60) && m_host.AutoCloseInactiveFiles(now))
        m_autoClose.last = now;
    if (m_localMail.Due(now, 30)) {
        m_host.CheckLocalMail();
        m_localMail.last = now;
    }
    CheckAlarms(input);
    if (m_clock.Due(now, 60)) {
        m_clock.last = now;
        if (m_host.IsClockShown())
            m_host.UpdateClock();
    }
    CheckLowMemory(now);
    if (m_tempFiles.Due(now, 60)) {
        m_tempFiles.last = now;
        m_host.CheckTemporaryFiles();
    }
    m_host.SyncDueWorkgroups();
    if (m_remoteLocks.Due(now, 60) && m_host.RefreshRemoteLocks())
        m_remoteLocks.last = now;
    m_host.CheckConduitRequests(now);
    if (IsConduitExitDue(now, m_host.IsConduitExitOptionOn())) {
        ClearConduitExitRequest();
        m_host.PostExitCommand();
    }
    m_host.ShowDuePopupWarnings();
    if (m_lastHourlyCountdown == 0 || now - m_lastHourlyCountdown >= 3600 || now < m_lastHourlyCountdown) {
        m_lastHourlyCountdown = now;
        m_host.HourlyDeliveryCountdown();
    }

    m_inTick = false;
    return true;
}

void CHousekeeping::CheckDate(time_t now)
{
    CCalDate date;
    date.SetFromTime(now);
    if (date == m_today)
        return;
    m_today = date;
    m_host.OnNewDay();
}

void CHousekeeping::NoteUpkeep(const CTickInput& input)
{
    if (!m_upkeep.Due(input.now, 2) || TicksSince(input.lastKeyTick, input.tickCount) <= 1500)
        return;
    if (m_host.UpkeepCurrentNote())
        m_upkeep.last = input.now;
}

void CHousekeeping::CheckAutoSave(const CTickInput& input)
{
    const time_t now = input.now;
    if (m_autoSave.Due(now, 60) && m_host.IsAutoSaveActive()) {
        const time_t conduit = m_host.GetLastConduitCommandTime();
        const bool blocked = input.mouseButtonHeld || m_host.IsSavingThreadRunning() || m_host.IsSearchRunning() ||
                             m_host.IsConduitCommandRunning() || (conduit != 0 && now - conduit < 120);
        if (!blocked) {
            if (m_lastAutoSave != 0) {
                const bool pause = TicksSince(input.lastKeyTick, input.tickCount) > 4999;
                if ((pause || now - m_lastAutoSave >= 120) && !m_host.IsSavingThreadRunning()) {
                    m_host.PurgeExpiredRecycledItems();
                    m_host.SaveAllDataFiles();
                    m_lastAutoSave = now;
                }
            } else {
                m_lastAutoSave = now;
            }
            m_autoSave.last = now;
        }
    }
    if (m_host.HasSeriesBackupPath() && (m_lastSecondaryBackup == 0 || now - m_lastSecondaryBackup >= 300)) {
        m_host.StartSecondaryBackup();
        m_lastSecondaryBackup = now;
    }
}

void CHousekeeping::CheckAlarms(const CTickInput& input)
{
    m_host.BlinkAlarmDisplays();
    // Counted from the start of the clock's minute, so that the pass runs once in every minute
    // and an alarm set for a minute fires at its start, not up to a minute later.
    const time_t minute = input.now - input.now % 60;
    if (m_alarms.last == 0)
        m_alarms.last = minute;
    if (input.now - m_alarms.last < 60)
        return;
    const bool typing = TicksSince(input.lastKeyTick, input.tickCount) < 1100;
    if (m_host.IsShowCalendarOnAlarm() && typing && input.now - m_alarms.last <= 180)
        return;
    m_host.CheckAlarms();
    m_alarms.last = minute;
}

void CHousekeeping::CheckLowMemory(time_t now)
{
    if (!m_memory.Due(now, 60))
        return;
    m_memory.last = now;
    if (m_host.IsMainWindowActive() && m_lowMemory.Check(m_host.GetFreeMemoryPercent(), kLowMemoryThreshold))
        m_host.ShowLowMemoryWarning();
}
