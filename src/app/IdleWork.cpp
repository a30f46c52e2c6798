#include "app/IdleWork.h"

#include "datafiles/Backup.h"
#include "datafiles/Journal.h"
#include "foundation/BusyMark.h"

void IIdleWork::RunDeferredWork()
{
    AllowJournalSizeWarning();
    JournalIdle();
    StartSecondaryBackup();
}

bool CIdleScheduler::OnIdle(long count)
{
    if (!m_work.HasActiveItem())
        return m_work.FrameworkIdle(count);
    if (count == 0) {
        m_work.UpdateIdleView();
        if (!m_work.IsSelectorChangePending())
            m_work.SyncSelection();
        m_skipped = 0;
        return true;
    }
    // Unsigned difference: the tick count may wrap.
    if (IsBusyMarked() && GetBusyClockTick() - GetBusyTick() < kBusyWaitMs) {
        ++m_skipped;
        return true;
    }
    ClearBusyMark();
    const long stage = count - m_skipped;
    RunStage(stage);
    if (stage == 1)
        return true;
    if (m_work.IsIncubatorOn())
        m_work.RunIncubator();
    const bool more = m_work.FrameworkIdle(stage);
    return stage <= 4 ? true : more;
}

void CIdleScheduler::RunStage(long stage)
{
    switch (stage) {
    case 1:
        if (m_work.RefreshSelector())
            m_filterCheckPending = true;
        m_work.SyncSelection();
        break;
    case 2:
        m_work.ShowPendingStatus(m_filterCheckPending);
        m_filterCheckPending = false;
        m_work.FrameworkIdle(0);
        m_work.FrameworkIdle(1);
        break;
    case 3:
        m_work.RecordNavigation();
        break;
    case 4:
        m_work.SendQueuedMail();
        m_work.CheckWatchedFolders();
        break;
    default:
        if (m_startupItemsPending) {
            m_startupItemsPending = false;
            m_work.RunStartupItems();
        }
        m_work.RunDeferredWork();
        m_work.RunLaterStageWork();
        break;
    }
}

bool IsBackupReminderDue(int mode, int timeoutDays, std::int64_t lastBackup, std::int64_t now)
{
    if (mode >= 2)
        return false;
    const std::int64_t days = (now - lastBackup) / 86400;
    return days >= 30 || (mode == 1 && days >= timeoutDays);
}
