#pragma once
// The idle stages of the user-interface thread. While the queue is empty the loop calls OnIdle
// with a count that starts at 0 after each message: count 0 updates the active item's view,
// then one stage per call (1 the selector, 2 status and command enabling, 3 the navigation path,
// 4 queued e-mail and folder links, 5 and later the periodic light work). No stage starts within
// 210 ms of the user's last busy moment; the view update of count 0 never waits.

#include <cstdint>

// What the stages do; the windows and other subsystems fill it in. Without them a stage does
// nothing but the data files' deferred work.
class IIdleWork
{
public:
    virtual ~IIdleWork() = default;

    // No active item yet (before the root data file is loaded): only the framework's idle work.
    virtual bool HasActiveItem() { return false; }
    // The framework's idle processing (command-enabling updates); true for more.
    virtual bool FrameworkIdle(long /*count*/) { return false; }

    // Count 0.
    virtual void UpdateIdleView() {}
    virtual bool IsSelectorChangePending() { return false; }
    virtual void SyncSelection() {}
    // Stage 1: the selector refreshes itself; answers whether it reported a change.
    virtual bool RefreshSelector() { return false; }
    // Stage 2: pending status text, smart folders; filterCheck tells that the selector changed.
    virtual void ShowPendingStatus(bool /*filterCheck*/) {}
    // Stage 3: the visit history and the navigation path.
    virtual void RecordNavigation() {}
    // Stage 4: queued e-mail, folder-link changes.
    virtual void SendQueuedMail() {}
    virtual void CheckWatchedFolders() {}
    // Once, at the first later stage after the start; then at every later stage.
    virtual void RunStartupItems() {}
    virtual void RunLaterStageWork() {}
    // The data files' deferred work: journal typing, the journal size warning, secondary backups.
    virtual void RunDeferredWork();
    // The incubator test mode: after stage 2 and every later stage while on.
    virtual bool IsIncubatorOn() { return false; }
    virtual void RunIncubator() {}
};

class CIdleScheduler
{
public:
    static constexpr std::uint32_t kBusyWaitMs = 210;

    explicit CIdleScheduler(IIdleWork& work) : m_work(work) {}

    // One idle call; true when more idle work is wanted.
    bool OnIdle(long count);

    int GetSkippedCalls() const { return m_skipped; }
    bool AreStartupItemsPending() const { return m_startupItemsPending; }

private:
    void RunStage(long stage);

    IIdleWork& m_work;
    int m_skipped = 0;
    bool m_filterCheckPending = false;
    bool m_startupItemsPending = true;
};

// Whether the backup reminder is due at a start: never with mode 2 or more; after 30 whole days
// since the last backup, or with mode 1 after timeout days (0: every start). Times in seconds.
bool IsBackupReminderDue(int mode, int timeoutDays, std::int64_t lastBackup, std::int64_t now);
