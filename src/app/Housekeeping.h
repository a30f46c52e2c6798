#pragma once
// The main window's one-second housekeeping tick: the date change and the periodic tasks of
// many subsystems, each with its own interval and guards. The tick takes the clock readings
// and the input state from its caller, so it runs the same under a fake clock.

#include <cstdint>
#include <ctime>

#include "foundation/CalDate.h"

// What the tasks ask of the program; the defaults do what this program has (the rest nothing).
class IHousekeepingHost
{
public:
    virtual ~IHousekeepingHost() = default;

    // The date changed: every item of the tree reacts to the new day, the workspace repaints.
    virtual void OnNewDay() {}

    virtual void EndClipboardCaptureWait(time_t /*now*/) {}
    // Note upkeep after a typing pause: false when its guards stop it (no run counted). Typed
    // addresses in the note being edited become links.
    virtual bool UpkeepCurrentNote();

    // Automatic saving.
    virtual bool IsAutoSaveActive();
    virtual bool IsSavingThreadRunning();
    virtual bool IsSearchRunning();
    virtual bool IsConduitCommandRunning() { return false; }
    virtual time_t GetLastConduitCommandTime() { return 0; }
    virtual void PurgeExpiredRecycledItems();
    virtual void SaveAllDataFiles();
    virtual bool HasSeriesBackupPath();
    virtual void StartSecondaryBackup();
    // Releases idle data files; true when the pass ran.
    virtual bool AutoCloseInactiveFiles(time_t now);

    virtual void CheckLocalMail() {}
    virtual void BlinkAlarmDisplays() {}
    virtual bool IsShowCalendarOnAlarm() { return false; }
    virtual void CheckAlarms() {}
    virtual bool IsClockShown() { return false; }
    virtual void UpdateClock() {}
    virtual bool IsMainWindowActive() { return false; }
    // Free share of virtual memory in percent.
    virtual int GetFreeMemoryPercent();
    virtual void ShowLowMemoryWarning() {}
    // The temporary copies of opened attachments: changed ones are written back.
    virtual void CheckTemporaryFiles();
    // The due workgroup synchronisations: by default those of AppHost().workgroups.
    virtual void SyncDueWorkgroups();
    // True when the refresh ran (it gives up at once when the open-file list is locked).
    virtual bool RefreshRemoteLocks();
    virtual bool IsConduitExitOptionOn() { return false; }
    virtual void PostExitCommand() {}
    // The handheld conduit's state that lapses with time (its read-only marks).
    virtual void CheckConduitRequests(time_t /*now*/) {}
    virtual void ShowDuePopupWarnings() {}
    // Once an hour: the Deliveries and filters count their wait down (AppHost().newsAtExit).
    virtual void HourlyDeliveryCountdown();
};

// One reading of the clock and the input state, taken at the start of a tick.
struct CTickInput
{
    time_t now = 0;             // local calendar time, seconds
    uint32_t tickCount = 0;     // milliseconds, wrapping
    uint32_t lastKeyTick = 0;   // the tick count of the last key message
    bool mouseButtonHeld = false;
};

// The low-memory warning's state: warns at or below the threshold, and again when the share fell
// by a tenth of the share last warned about; a share above the threshold clears the warning.
struct CLowMemoryWarning
{
    bool active = false;
    int lastWarned = 0;
    // True when the warning is to be shown now.
    bool Check(int freePercent, int threshold);
};

// The tick count of the last key message, recorded by the key pre-translation.
void NoteKeyPressed(uint32_t tickCount);
uint32_t GetLastKeyTick();

// The handheld conduit's exit request.
void SetConduitExitRequest(time_t when);
void ClearConduitExitRequest();
time_t GetConduitExitRequest();
// A request is set, `now` lies more than 8 seconds after it and the exit option is on.
bool IsConduitExitDue(time_t now, bool exitOptionOn);

// While above 0, or while a question is open (GetOpenPromptCount), the timer does nothing at
// all (modal loops, printing).
void RaiseHousekeepingPause();
void LowerHousekeepingPause();
int GetHousekeepingPause();

class CHousekeeping
{
public:
    explicit CHousekeeping(IHousekeepingHost& host) : m_host(host) {}

    // The tick of timer 48. Answers false when it did nothing (paused or re-entered).
    bool Tick(const CTickInput& input);

    // The application's date; a tick on another date is a date change.
    void SetToday(const CCalDate& today) { m_today = today; }
    const CCalDate& GetToday() const { return m_today; }
    time_t GetLastTickTime() const { return m_lastTickTime; }
    time_t GetLastAutoSaveTime() const { return m_lastAutoSave; }

private:
    // An interval counted from the task's last run; the first call only starts the count.
    struct CLastRun
    {
        time_t last = 0;
        bool Due(time_t now, time_t seconds)
        {
            if (last == 0)
                last = now;
            return now - last >= seconds;
        }
    };

    void CheckDate(time_t now);
    void NoteUpkeep(const CTickInput& input);
    void CheckAutoSave(const CTickInput& input);
    void CheckAlarms(const CTickInput& input);
    void CheckLowMemory(time_t now);

    IHousekeepingHost& m_host;
    bool m_inTick = false;
    CCalDate m_today;
    time_t m_lastTickTime = 0;
    uint32_t m_lastTickCount = 0;
    time_t m_lastAutoSave = 0;
    time_t m_lastSecondaryBackup = 0;
    time_t m_lastCapture = 0;
    time_t m_lastHourlyCountdown = 0;  // the first tick runs it
    CLastRun m_upkeep, m_autoSave, m_localMail, m_alarms, m_clock, m_memory, m_tempFiles, m_remoteLocks, m_autoClose;
    CLowMemoryWarning m_lowMemory;
};
