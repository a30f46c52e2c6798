// One calendar task: an appointment with start and end, or a tickler on a day; its text, flags,
// warning and alarm, optional recurrence and program, handheld data and its record in every
// format version.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "calendar/CalDataRecurrence.h"
#include "calendar/Exec.h"
#include "foundation/CalDate.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "platform/Time.h"

// The task's flag word.
constexpr std::uint32_t TF_COLOR_MASK = 0x1F;     // 0-15 palette, 16 the calendar's default
constexpr std::uint32_t TF_TICKLER = 1u << 5;
constexpr std::uint32_t TF_EMPTY = 1u << 6;
constexpr std::uint32_t TF_DONE = 1u << 7;
constexpr std::uint32_t TF_MONTHLY = 1u << 8;
constexpr int TF_WARNING_UNIT_SHIFT = 9;          // 3 bits
constexpr int TF_WARNING_COUNT_SHIFT = 16;        // 8 bits
constexpr std::uint32_t TF_FILTER = 1u << 24;
constexpr std::uint32_t TF_FILTER_HIT = 1u << 25;
constexpr std::uint32_t TF_ALARM = 1u << 26;
constexpr std::uint32_t TF_NEW_TASK = 0x150;

enum WarningUnit : int { WU_NONE = 0, WU_MINUTES = 1, WU_HOURS = 2, WU_DAYS = 3, WU_WEEKS = 4, WU_CUSTOM = 5 };

using CSyncStamp = std::array<DWORD, 7>;

// One reading of the clock for the due tests of a pass: now, its local date and the local
// midnight 14 days ahead (nothing starting later is due).
struct CAlarmClock {
    explicit CAlarmClock(CTime time);
    CTime now;
    CCalDate today;
    CTime horizon;
    // The local time of the date at the hour and minute; the day's midnight is converted once.
    CTime AtTimeOfDay(const CCalDate& date, int hour, int minute) const;

private:
    mutable std::unordered_map<std::uint32_t, CTime> m_midnights;
};

class CTask : public CObject {
    KV_DECLARE_SERIAL(CTask)
public:
    CTask() = default;
    CTask(CTime start, CTime end) : m_start(start), m_end(end) {}
    CTask(const CTask& other);
    CTask& operator=(const CTask& other);
    // A task that goes stops being part of the alarm state.
    ~CTask() override;

    void Serialize(CArchive& ar) override;
    virtual int GetArchiveSize() const;

    // Fields.
    const std::string& GetText() const { return m_text; }
    // Sets the text and keeps the empty bit equal to whether it is empty.
    void SetText(const std::string& text);
    const std::string& GetFolderText() const { return m_folderText; }
    void SetFolderText(const std::string& text) { m_folderText = text; }
    CTime GetStart() const { return m_start; }
    CTime GetEnd() const { return m_end; }
    void SetTimes(CTime start, CTime end) { m_start = start; m_end = end; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t GetFlags2() const { return m_flags2; }
    void SetFlags2(std::uint32_t flags) { m_flags2 = flags; }
    bool IsTickler() const { return m_flags & TF_TICKLER; }
    bool IsEmpty() const { return m_flags & TF_EMPTY; }
    int GetWarningUnit() const { return (m_flags >> TF_WARNING_UNIT_SHIFT) & 7; }
    int GetWarningCount() const { return (m_flags >> TF_WARNING_COUNT_SHIFT) & 0xFF; }
    void SetWarning(int unit, int count);
    std::uint32_t GetLinkId() const { return m_linkId; }
    void SetLinkId();                        // a random id
    void SetLinkIdValue(std::uint32_t id) { m_linkId = id; }
    std::uint32_t GetHandheldId() const { return m_handheldId; }
    void SetHandheldId(std::uint32_t id) { m_handheldId = id; }
    std::uint32_t GetHandheldPosition() const { return m_handheldPosition; }
    void SetHandheldPosition(std::uint32_t position) { m_handheldPosition = position; }
    int GetSnoozeDelay() const { return m_snoozeDelay; }
    void SetSnoozeDelay(int minutes) { m_snoozeDelay = minutes; }
    std::uint32_t GetRuntimeMarks() const { return m_runtimeMarks; }
    void SetRuntimeMarks(std::uint32_t marks) { m_runtimeMarks = marks; }

    CTaskRecurrence* GetRecurrence() const { return m_recurrence.get(); }
    void SetRecurrence(std::unique_ptr<CTaskRecurrence> recurrence) { m_recurrence = std::move(recurrence); }
    bool IsRepeating() const { return m_recurrence != nullptr; }
    CExec* GetExec() const { return m_exec.get(); }
    void SetExec(std::unique_ptr<CExec> exec) { m_exec = std::move(exec); }
    const CSyncStamp* GetSyncStamp() const { return m_syncStamp.get(); }
    void SetSyncStamp(const CSyncStamp* stamp);
    bool IsSameSyncStamp(const CSyncStamp* stamp) const;

    // Times and dates.
    CCalDate GetStartDate() const;          // the local date of the start
    CCalDate GetEndDate() const;
    void Shift(long seconds);
    void Unshift(long seconds) { Shift(-seconds); }
    CTime GetStartTimeOn(const CCalDate& date) const;
    long GetDuration() const;
    CTime GetEndTimeOn(const CCalDate& date) const { return GetStartTimeOn(date) + GetDuration(); }
    bool SpansDays() const;

    // Occurrences.
    bool OccursOn(const CCalDate& date) const;
    CCalDate BeginOccurrences(CRecurrenceCursor& cursor) const;
    CCalDate NextOccurrence(CRecurrenceCursor& cursor) const;
    CCalDate FirstOccurrenceOnOrAfter(const CCalDate& date, CRecurrenceCursor* cursor = nullptr) const;
    CCalDate LastOccurrenceOnOrBefore(const CCalDate& date, CRecurrenceCursor* cursor = nullptr) const;
    CCalDate GetOccurrenceFor(const CCalDate& date) const;
    void SetExceptionDate(const CCalDate& date, bool add);
    std::string GetHandheldCompatibilityText() const;

    // Firing, warning and done state.
    CCalDate GetDisplayDate() const;
    bool IsShownOn(const CCalDate& date) const;
    bool GetFiredDates(CCalDate& from, CCalDate& to) const;
    void SetFiredDates(const CCalDate& from, const CCalDate& to) { m_firedFrom = from; m_firedTo = to; }
    CTime GetWarningTime(CTime time) const;
    // The due rule at now (today its local date): 0 nothing, 1 the warning, 2 the alarm; date
    // receives the local date of the occurrence once the rule reaches it.
    int GetAlarmState(CCalDate& date, CTime now) const;
    int GetAlarmState(CCalDate& date, const CAlarmClock& clock) const;
    long GetCustomWarningSpan() const;
    void SetCustomWarningSpan(long seconds);
    bool IsDoneOn(const CCalDate& date) const;
    void MarkDone(bool done, const CCalDate& date, bool ask);
    void MoveToDate(const CCalDate& date);

    // Checks.
    bool IsValid() const;
    static bool HasControlCharacters(const std::string& text);
    bool Repair();
    bool Equals(const CTask& other) const;
    bool FindConflict(const CTask& other, CCalDate& date) const;
    // Whether the text holds a date (user's short form) within [from, to].
    bool MentionsDateIn(const CCalDate& from, const CCalDate& to) const;

    // Clipboard: the task's record as "Korvane Event" beside its text; false when it failed.
    bool CopyToClipboard();
    // Offers the same formats on a data source (a drag's); false, leaving it unchanged, when the
    // record could not be made.
    bool PutOnDragSource(COleDataSource& source);
    bool PasteFromClipboard();
    // Reads the task from the data's "Korvane Event" in the version the data carries; false when
    // there is none, it claims a version outside 31..93, or the record is damaged (the task is
    // then unchanged).
    bool PasteFromDataObject(const COleDataSource& data);

private:
    void CopyFrom(const CTask& other);
    void Store(CArchive& ar, int version);
    void Load(CArchive& ar, int version);
    void LoadBefore57(CArchive& ar, int version);
    void LoadOldRecurrence(CArchive& ar, int version);
    void SetFlagsFromFile(std::uint32_t file, int version);
    std::uint32_t FileFlags(int version, int unit, int count) const;

    std::uint32_t m_handheldId = 0;
    CTime m_start;
    CTime m_end;
    std::string m_text;
    std::string m_folderText;
    std::unique_ptr<CTaskRecurrence> m_recurrence;
    std::unique_ptr<CExec> m_exec;
    std::unique_ptr<CSyncStamp> m_syncStamp;
    std::uint32_t m_flags = TF_NEW_TASK;
    std::uint32_t m_flags2 = 0;
    std::uint32_t m_linkId = 0;
    long m_customWarningSpan = 0;
    CCalDate m_firedFrom;
    CCalDate m_firedTo;
    int m_snoozeDelay = 0;
    std::uint32_t m_handheldPosition = 0;
    std::uint32_t m_runtimeMarks = 0;
};

// The unit and count that hold a custom warning span in the record: exact where one fits, else
// the nearest one that warns no later (the count at most 255).
void CustomSpanToUnitAndCount(long seconds, int& unit, int& count);
// Whether a time converts to a local time (32-bit, 0..0x7FFFFFFF).
bool ConvertsToLocalTime(CTime time);
// Local midnight of a date; 0 for the empty date. 1 January 1970 starts no earlier than time 1.
CTime LocalMidnight(const CCalDate& date);
