/*
 * Reads and writes a calendar task as a versioned binary record, and works out when the task
 * occurs, what its alarm state is, whether it is done and whether it clashes with another task.
 * Store and Load mirror each other: a packed flag word tells which optional fields follow, so a
 * change of order on one side needs the same change on the other. Date questions go to the
 * recurrence object when there is one, otherwise to the start and end times. The alarm logic walks
 * the occurrences with a cursor and starts from the done-through date that MarkDone moves.
 */
#include "calendar/CalDataTask.h"

#include "calendar/CalAlarmState.h"

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "foundation/UtilNumbers.h"
#include "platform/CompactInt.h"

KV_IMPLEMENT_SERIAL(CTask, CObject, 0)

namespace {

// File flag word bits.
constexpr std::uint32_t FF_DONE = 1u << 0;
constexpr std::uint32_t FF_TICKLER = 1u << 1;
constexpr std::uint32_t FF_RECURRENCE = 1u << 2;
constexpr std::uint32_t FF_NO_WARNING = 1u << 3;
constexpr std::uint32_t FF_ALARM = 1u << 15;
constexpr std::uint32_t FF_WARNING_SET = 1u << 16;
constexpr std::uint32_t FF_MONTHLY = 1u << 22;
constexpr std::uint32_t FF_LINK = 1u << 23;
constexpr std::uint32_t FF_EXEC = 1u << 24;
constexpr std::uint32_t FF_HANDHELD = 1u << 25;
constexpr std::uint32_t FF_SYNC_STAMP = 1u << 26;
constexpr std::uint32_t FF_SNOOZE = 1u << 29;
// The flag word also holds plain numbers: the warning unit in bits 4 to 6, the warning count in
// bits 7 to 14, the colour from bit 17, two m_flags2 bits from 27 and two mark bits from 30.
constexpr int FF_COLOR_SHIFT = 17;
constexpr int FF_FLAGS2_SHIFT = 27;
constexpr int FF_MARKS_SHIFT = 30;

// Format versions by letter.
constexpr int V_OLD_UNTIL_TIME = 43;  // '+'
constexpr int V_ZONE_SHIFT = 48;      // '0'
constexpr int V_OLD_LINK = 52;        // '4'
constexpr int V_53 = 53;              // '5'
constexpr int V_RECORD = 57;          // '9'
// This constant and V_OLD_MASKS are compared with <=, so they name the last version treated the
// old way. The others are compared with < or >= and name the first version with the newer
// behaviour.
constexpr int V_OLD_WARNINGS = 62;    // '>'
constexpr int V_EXEC = 72;            // 'H'
constexpr int V_HANDHELD = 74;        // 'J'
constexpr int V_NO_HANDHELD_PAD = 76; // 'L'
constexpr int V_SYNC_STAMP = 80;      // 'P'
constexpr int V_OLD_MASKS = 80;       // 'P'
constexpr int V_FLAGS2 = 83;          // 'S'
constexpr int V_POSITION = 86;        // 'V'
constexpr int V_FOLDERS = 93;         // ']'

// Indexed by warning unit from WU_MINUTES to WU_WEEKS, so the order has to follow those values;
// the 0 fills the slot below minutes.
constexpr long kUnitSeconds[] = {0, 60, 3600, 86400, 604800};

// Hour, minute and second of a time placed on 13 July 1994.
CTime TimeOfDay(CTime time)
{
    struct tm local {};
    if (!time.GetLocalTm(local)) return CTime();
    // The fixed date makes results comparable by clock time alone: 09:30 on two different days
    // gives the same value. FindConflict relies on this.
    return CTime(1994, 7, 13, local.tm_hour, local.tm_min, local.tm_sec);
}

// Drops the seconds, so a time of 14:30:45 lands on the date as 14:30:00. An empty date or a time
// without a local form gives the empty time.
CTime DateAtTime(const CCalDate& date, CTime time)
{
    struct tm local {};
    if (date.IsEmpty() || !time.GetLocalTm(local)) return CTime();
    return CTime(date.Year(), date.Month(), date.Day(), local.tm_hour, local.tm_min, 0);
}

std::uint32_t ReadWord(CArchive& ar)
{
    std::uint32_t value = 0;
    ar >> value;
    return value;
}

CTime ReadTime(CArchive& ar) { return CTime(ReadWord(ar)); }

// True, with the cursor standing on the date, when the task occurs on it.
bool StandOnOccurrence(const CTask& task, const CCalDate& date, CRecurrenceCursor& cursor)
{
    // The cursor is written on a hit alone; after a false result the caller has to begin the walk
    // itself.
    if (!task.OccursOn(date)) return false;
    cursor.start = task.GetStartDate();
    cursor.date = date;
    return true;
}

} // namespace

// The limit is the largest signed 32-bit time, which falls in January 2038. IsValid and Repair use
// this as the test for a usable time.
bool ConvertsToLocalTime(CTime time)
{
    // With a 64-bit time_t every such value has a local time; the conversion is only asked for
    // where it could fail.
    if (time.GetTime() > 0x7FFFFFFFu) return false;
    if constexpr (sizeof(time_t) >= 8) return true;
    struct tm local {};
    return time.GetLocalTm(local);
}

CTime LocalMidnight(const CCalDate& date)
{
    if (date.IsEmpty()) return CTime();
    const CTime midnight(date.Year(), date.Month(), date.Day(), 0, 0, 0);
    if (midnight.GetTime() != 0) return midnight;
    // Time 0 means no time, and in zones east of UTC 1 January 1970 begins before it: that day's
    // earliest time is the first second after 0.
    CCalDate first;
    // The first second's local date shows which day needs the substitute. In UTC itself 1 January
    // 1970 begins exactly at 0, which would read as no time, so it becomes 1 as well.
    first.SetFromTime(1);
    return first == date ? CTime(DWORD(1)) : midnight;
}

void CustomSpanToUnitAndCount(long seconds, int& unit, int& count)
{
    seconds = std::max(0L, seconds);
    // Larger units are tried first, so 7200 seconds becomes 2 hours and not 120 minutes. The limit
    // of 255 is what the 8-bit count can hold. A span of 0 divides evenly at once and gives 0
    // weeks.
    for (int u = WU_WEEKS; u >= WU_MINUTES; --u) {
        if (seconds % kUnitSeconds[u] == 0 && seconds / kUnitSeconds[u] <= 255) {
            unit = u;
            count = static_cast<int>(seconds / kUnitSeconds[u]);
            return;
        }
    }
    // No exact form: the smallest span not shorter than the custom one.
    for (int u = WU_MINUTES; u <= WU_WEEKS; ++u) {
        // Rounds up, so the warning comes early rather than late. 100000 seconds would be 1667
        // minutes, which is too many, and then becomes 28 hours. An exact fit with too high a
        // count ends here too: 300 hours turns into 13 days.
        const long units = (seconds + kUnitSeconds[u] - 1) / kUnitSeconds[u];
        if (units <= 255) {
            unit = u;
            count = static_cast<int>(units);
            return;
        }
    }
    // Spans beyond 255 weeks are cut to the longest one the two fields can express.
    unit = WU_WEEKS;
    count = 255;
}

CTask::CTask(const CTask& other) : CObject()
{
    CopyFrom(other);
    // CopyFrom has just copied the fired dates; a newly constructed copy starts as not fired,
    // while assignment keeps them.
    m_firedFrom = CCalDate();
    m_firedTo = CCalDate();
}

CTask& CTask::operator=(const CTask& other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

// Copies member by member, so a new member has to be added here or both the copy constructor and
// assignment will lose it.
void CTask::CopyFrom(const CTask& other)
{
    m_handheldId = other.m_handheldId;
    m_start = other.m_start;
    m_end = other.m_end;
    m_text = other.m_text;
    m_folderText = other.m_folderText;
    // The owned parts are duplicated rather than shared, so changing the copy's rule leaves the
    // source alone.
    m_recurrence = other.m_recurrence ? std::make_unique<CTaskRecurrence>(*other.m_recurrence) : nullptr;
    m_exec = other.m_exec ? std::make_unique<CExec>(*other.m_exec) : nullptr;
    m_syncStamp = other.m_syncStamp ? std::make_unique<CSyncStamp>(*other.m_syncStamp) : nullptr;
    m_flags = other.m_flags;
    m_flags2 = other.m_flags2;
    m_linkId = other.m_linkId;
    m_customWarningSpan = other.m_customWarningSpan;
    m_firedFrom = other.m_firedFrom;
    m_firedTo = other.m_firedTo;
    m_snoozeDelay = other.m_snoozeDelay;
    m_handheldPosition = other.m_handheldPosition;
    m_runtimeMarks = other.m_runtimeMarks;
    // The empty mark is derived from the text again instead of being taken from the source's
    // flags.
    if (m_text.empty()) m_flags |= TF_EMPTY; else m_flags &= ~TF_EMPTY;
}

void CTask::SetText(const std::string& text)
{
    m_text = text;
    if (m_text.empty()) m_flags |= TF_EMPTY; else m_flags &= ~TF_EMPTY;
}

void CTask::SetWarning(int unit, int count)
{
    // Both fields are cleared first because the new values are merged in with OR. The masks keep 3
    // bits of unit and 8 of count, so a count of 256 would be stored as 0. The alarm flag is left
    // as it was.
    m_flags &= ~((7u << TF_WARNING_UNIT_SHIFT) | (0xFFu << TF_WARNING_COUNT_SHIFT));
    m_flags |= (static_cast<std::uint32_t>(unit & 7) << TF_WARNING_UNIT_SHIFT) |
               (static_cast<std::uint32_t>(count & 0xFF) << TF_WARNING_COUNT_SHIFT);
}

void CTask::SetLinkId() { m_linkId = RandomNumber(); }

void CTask::SetSyncStamp(const CSyncStamp* stamp)
{
    // Keeps its own copy of the stamp; null removes the stamp.
    m_syncStamp = stamp ? std::make_unique<CSyncStamp>(*stamp) : nullptr;
}

bool CTask::IsSameSyncStamp(const CSyncStamp* stamp) const
{
    if (!stamp || !m_syncStamp) {
        ASSERT_FAILED();
        return false;
    }
    // Words 3 and 4 alone decide: stamps that differ elsewhere still count as the same. Both
    // stamps have to exist, otherwise the answer is false.
    return (*stamp)[3] == (*m_syncStamp)[3] && (*stamp)[4] == (*m_syncStamp)[4];
}

// ---- Record ---------------------------------------------------------------------------------

std::uint32_t CTask::FileFlags(int version, int unit, int count) const
{
    // Unit and count come in as parameters because Store may have converted a custom span. A bit
    // for a versioned field is set just when that version has the field, and Store tests these
    // bits before writing, so flags and fields agree.
    std::uint32_t f = 0;
    if (m_flags & TF_DONE) f |= FF_DONE;
    if (IsTickler()) f |= FF_TICKLER;
    if (m_recurrence) f |= FF_RECURRENCE;
    f |= static_cast<std::uint32_t>(unit & 7) << 4;
    f |= static_cast<std::uint32_t>(count & 0xFF) << 7;
    if (m_flags & TF_ALARM) f |= FF_ALARM;
    f |= (m_flags & TF_COLOR_MASK) << FF_COLOR_SHIFT;
    if (m_flags & TF_MONTHLY) f |= FF_MONTHLY;
    if (m_linkId) f |= FF_LINK;
    if (m_exec && version >= V_EXEC) f |= FF_EXEC;
    if (version >= V_HANDHELD) f |= FF_HANDHELD;
    if (m_syncStamp && version >= V_SYNC_STAMP) f |= FF_SYNC_STAMP;
    if (version >= V_FLAGS2) {
        f |= (m_flags2 & 3u) << FF_FLAGS2_SHIFT;
        if (m_snoozeDelay > 0) f |= FF_SNOOZE;
    }
    // Moves bits 24 and 25 of m_flags to bits 30 and 31 of the file word; SetFlagsFromFile moves
    // them back.
    if (version >= V_FOLDERS) f |= ((m_flags >> 24) & 3u) << FF_MARKS_SHIFT;
    return f;
}

CTask::~CTask() { ForgetAlarmTask(this); }

void CTask::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar, GetWriteVersion());
    else
        Load(ar, GetReadVersion());
}

// Can change the task itself: an empty text may become a single space before it is written.
void CTask::Store(CArchive& ar, int version)
{
    // An empty text without a link id ends a task list.
    if (!(m_flags & TF_EMPTY) && m_linkId == 0 && m_text.empty()) m_text = " ";
    int unit = GetWarningUnit();
    int count = GetWarningCount();
    // The exact custom span is not written. A span of 5430 seconds is stored as 91 minutes and
    // comes back as that ordinary warning, while the task in memory keeps its custom one.
    if (unit == WU_CUSTOM) CustomSpanToUnitAndCount(m_customWarningSpan, unit, count);
    const std::uint32_t f = FileFlags(version, unit, count);
    ar << m_text << f;
    if (f & FF_HANDHELD) {
        ar << m_handheldId;
        // Versions 74 and 75 carry an extra word after the id, which Load reads and discards.
        if (version < V_NO_HANDHELD_PAD) ar << std::uint32_t(0);
        if (version >= V_POSITION) ar << m_handheldPosition;
    }
    // A tickler takes one word, its date value or 0 for none; other tasks take two, start and end.
    // The reader chooses by the tickler bit in the flag word already written.
    if (IsTickler())
        ar << (m_start.GetTime() ? GetStartDate().Value() : 0u);
    else
        ar << m_start.GetTime() << m_end.GetTime();
    if (m_recurrence) m_recurrence->Serialize(ar);
    if (f & FF_LINK) ar << m_linkId;
    if (f & FF_EXEC) ar.WriteObject(m_exec.get());
    if (f & FF_SYNC_STAMP)
        for (DWORD word : *m_syncStamp) ar << word;
    // The delay is in minutes, as GetAlarmState multiplies it by 60. A delay of 0 or less sets no
    // bit and writes nothing.
    if (f & FF_SNOOZE) ar << static_cast<std::int32_t>(m_snoozeDelay);
    // Written without a flag bit of its own, even when empty, so the reader can depend on the
    // version alone.
    if (version >= V_FOLDERS) ar << m_folderText;
}

// Needs m_text to be loaded already, because the empty mark at the end depends on it.
void CTask::SetFlagsFromFile(std::uint32_t f, int version)
{
    std::uint32_t flags = 0;
    if (f & FF_DONE) flags |= TF_DONE;
    if (f & FF_TICKLER) flags |= TF_TICKLER;
    if (f & FF_ALARM) flags |= TF_ALARM;
    // Version 53 moved the bits: before it the colour has four bits, bit 21 is the monthly mark
    // and bit 22 the link. From 53 on bit 22 is the monthly mark and bit 23 the link.
    if (version >= V_53) {
        flags |= (f >> FF_COLOR_SHIFT) & TF_COLOR_MASK;
        if (f & FF_MONTHLY) flags |= TF_MONTHLY;
    } else {
        flags |= (f >> FF_COLOR_SHIFT) & 0x0F;
        if (f & (1u << 21)) flags |= TF_MONTHLY;
    }
    if (version >= V_FOLDERS) flags |= ((f >> FF_MARKS_SHIFT) & 3u) << 24;
    int unit = static_cast<int>((f >> 4) & 7);
    const int count = static_cast<int>((f >> 7) & 0xFF);
    if (version <= V_OLD_WARNINGS) {
        // Has to come before the next test changes the unit. A unit of none in the file switches
        // the alarm off, whereas a unit dropped for lack of the FF_WARNING_SET bit leaves the
        // alarm flag on.
        if (unit == WU_NONE) flags &= ~TF_ALARM;
        if (unit != WU_NONE && !(f & FF_WARNING_SET)) unit = WU_NONE;
        if (f & FF_NO_WARNING) {
            unit = WU_NONE;
            flags &= ~TF_ALARM;
        }
    }
    // The flags are assigned before SetWarning, which merges unit and count into m_flags; the
    // other way round the warning would be overwritten.
    m_flags = flags;
    SetWarning(unit, count);
    const std::uint32_t linkBit = version >= V_53 ? FF_LINK : (1u << 22);
    // An empty text with a link is a real record, so the empty mark is set just when both are
    // missing.
    if (m_text.empty() && !(f & linkBit)) m_flags |= TF_EMPTY;
}

void CTask::Load(CArchive& ar, int version)
{
    // The optional fields are reset first, because a record without them would otherwise leave an
    // earlier load's values in a reused object.
    m_recurrence.reset();
    m_exec.reset();
    m_syncStamp.reset();
    m_linkId = 0;
    m_handheldId = 0;
    m_handheldPosition = 0;
    m_snoozeDelay = 0;
    m_flags2 = 0;
    m_folderText.clear();
    if (version < V_RECORD) {
        LoadBefore57(ar, version);
    } else {
        ar >> m_text;
        const std::uint32_t f = ReadWord(ar);
        // Flags come before the rest because IsTickler, which picks the layout of the times below,
        // reads them.
        SetFlagsFromFile(f, version);
        if (version >= V_HANDHELD && (f & FF_HANDHELD)) {
            m_handheldId = ReadWord(ar);
            if (version < V_NO_HANDHELD_PAD) ReadWord(ar);
            if (version >= V_POSITION) m_handheldPosition = ReadWord(ar);
        }
        if (IsTickler()) {
            const std::uint32_t day = ReadWord(ar);
            // A tickler has no times of its own: start and end both become the local midnight of
            // its date, or the empty time for a stored 0.
            m_start = m_end = day ? LocalMidnight(CCalDate::FromValue(day)) : CTime();
        } else {
            m_start = ReadTime(ar);
            m_end = ReadTime(ar);
        }
        if (f & FF_RECURRENCE) {
            m_recurrence = std::make_unique<CTaskRecurrence>();
            m_recurrence->Serialize(ar);
        }
        if (f & FF_LINK) m_linkId = ReadWord(ar);
        if (version >= V_EXEC && (f & FF_EXEC))
            m_exec.reset(static_cast<CExec*>(ar.ReadNewObject(KV_RUNTIME_CLASS(CExec))));
        if (version >= V_SYNC_STAMP && (f & FF_SYNC_STAMP)) {
            m_syncStamp = std::make_unique<CSyncStamp>();
            for (DWORD& word : *m_syncStamp) ar >> word;
        }
        m_flags2 = (f >> FF_FLAGS2_SHIFT) & 3u;
        if (f & FF_SNOOZE) m_snoozeDelay = static_cast<std::int32_t>(ReadWord(ar));
    }
    // For files up to version 80, weekly rules lose the first-week and last-week bits and
    // month-by-week rules lose the first-day and last-day bits. Kind and interval pass through
    // unchanged.
    if (m_recurrence && version <= V_OLD_MASKS) {
        std::uint16_t mask = m_recurrence->Mask();
        if (m_recurrence->Kind() == RK_WEEKS) mask &= static_cast<std::uint16_t>(~(kRecurFirstWeek | kRecurLastWeek));
        if (m_recurrence->Kind() == RK_MONTHS_BY_WEEK)
            mask &= static_cast<std::uint16_t>(~(kRecurFirstDay | kRecurLastDay));
        m_recurrence->SetRule(m_recurrence->Kind(), m_recurrence->Interval(), mask);
    }
    // Gives older done tasks the state MarkDone leaves now: no warning unit and no alarm, with the
    // count kept. Repeating tasks are left out.
    if (!m_recurrence && version <= V_OLD_WARNINGS && (m_flags & TF_DONE)) {
        SetWarning(WU_NONE, GetWarningCount());
        m_flags &= ~TF_ALARM;
    }
    if (version >= V_FOLDERS) ar >> m_folderText;
}

// Records of files before 57: times first, then text and flags; a shorter recurrence.
void CTask::LoadBefore57(CArchive& ar, int version)
{
    m_start = ReadTime(ar);
    m_end = ReadTime(ar);
    if (version < V_ZONE_SHIFT) {
        tzset();
        // The C library's timezone is the number of seconds west of UTC, filled in by tzset. The
        // shift keeps the clock time a zone eight hours west of UTC would show: with 18000 for New
        // York it is -10800, so 09:00 there is 09:00 here. Zero times stay zero, since they mean
        // no time.
        const long shift = timezone - 28800;
        if (m_start.GetTime()) m_start = m_start + shift;
        if (m_end.GetTime()) m_end = m_end + shift;
    }
    ar >> m_text;
    const std::uint32_t f = ReadWord(ar);
    SetFlagsFromFile(f, version);
    if (IsTickler()) {
        // In these older files a tickler gets the alarm whatever its flag says, and from version
        // 53 on also a five-minute warning if it has none.
        m_flags |= TF_ALARM;
        if (version >= V_53 && GetWarningUnit() == WU_NONE) SetWarning(WU_MINUTES, 5);
        // A tickler is its date, as later records keep it: a time that began no day of its own
        // (before the first local midnight) is none.
        const CTime midnight = m_start.GetTime() ? LocalMidnight(GetStartDate()) : CTime();
        m_start = m_end = midnight;
    }
    if (f & FF_RECURRENCE) LoadOldRecurrence(ar, version);
    // The same bit 22 means different things by version, so it counts as a link just for version
    // 52. Testing it wrongly would read or skip a word and put the following records out of step.
    const bool link = version >= V_53 ? (f & FF_LINK) != 0 : version >= V_OLD_LINK && (f & (1u << 22));
    if (link) m_linkId = ReadWord(ar);
}

void CTask::LoadOldRecurrence(CArchive& ar, int version)
{
    std::uint16_t kind = 0, mask = 0;
    ar >> kind;
    const std::uint32_t untilWord = ReadWord(ar);
    ar >> mask;
    auto recurrence = std::make_unique<CTaskRecurrence>();
    // The kind has to be set before Kind() is asked below, since the conversion of the mask
    // depends on it.
    recurrence->SetKindByte(static_cast<std::uint8_t>(kind & 0xFF));
    if (recurrence->Kind() == RK_MONTHS_BY_WEEK) mask = CTaskRecurrence::MaskFromOldMonthsByWeek(mask);
    recurrence->SetRule(recurrence->Kind(), recurrence->Interval(), mask);
    CCalDate until;
    // Before version 43 the end of the recurrence is a time in seconds; later it is a date value.
    if (version < V_OLD_UNTIL_TIME)
        until.SetFromTime(static_cast<std::time_t>(untilWord));
    else
        until = CCalDate::FromValue(untilWord);
    recurrence->SetUntil(until);
    // These files have a single done flag for the whole series. It becomes done through yesterday,
    // so an occurrence today is still open.
    if (m_flags & TF_DONE) recurrence->SetDoneThrough(GetToday() - 1);
    m_recurrence = std::move(recurrence);
}

int CTask::GetArchiveSize() const
{
    size_t size = ArchiveStringSize(m_text) + ArchiveStringSize(m_folderText) + 8 + (IsTickler() ? 4 : 8);
    if (m_recurrence) {
        const auto& exceptions = m_recurrence->Exceptions();
        size += 12;
        if (exceptions.empty()) {
            size += 2;
        } else {
            // The class name is counted by its letters, without the terminating zero:
            // "CDWordArray" adds 11 and "CExec" below adds 5.
            size += 6 + sizeof("CDWordArray") - 1;
            size += static_cast<size_t>(ArchiveCountSize(static_cast<DWORD>(exceptions.size()))) + 4 * exceptions.size();
        }
    }
    if (m_linkId) size += 4;
    if (m_exec) size += static_cast<size_t>(m_exec->GetArchiveSize()) + 6 + sizeof("CExec") - 1;
    if (m_syncStamp) size += 28;
    if (m_snoozeDelay > 0) size += 4;
    return static_cast<int>(size);
}

// ---- Times ----------------------------------------------------------------------------------

CCalDate CTask::GetStartDate() const
{
    CCalDate date;
    // A zero time leaves the date empty instead of giving a day around 1 January 1970.
    if (m_start.GetTime()) date.SetFromTime(static_cast<std::time_t>(m_start.GetTime()));
    return date;
}

CCalDate CTask::GetEndDate() const
{
    CCalDate date;
    if (m_end.GetTime()) date.SetFromTime(static_cast<std::time_t>(m_end.GetTime()));
    return date;
}

void CTask::Shift(long seconds)
{
    m_start = m_start + seconds;
    m_end = m_end + seconds;
}

// Without a recurrence the date is ignored. With one, the start's clock time is placed on the
// date, with no check that the task occurs there.
CTime CTask::GetStartTimeOn(const CCalDate& date) const
{
    if (!m_recurrence) return m_start;
    return DateAtTime(date, TimeOfDay(m_start));
}

long CTask::GetDuration() const
{
    if (IsTickler()) {
        ASSERT_FAILED();
        return 86400;
    }
    return static_cast<long>(m_end - m_start);
}

bool CTask::SpansDays() const { return !IsTickler() && GetStartDate() != GetEndDate(); }

// ---- Occurrences ----------------------------------------------------------------------------

bool CTask::OccursOn(const CCalDate& date) const
{
    // A one-off task occurs on each day from start to end, both included; a repeating one just
    // where its rule says.
    if (m_recurrence) return m_recurrence->OccursOn(GetStartDate(), date);
    if (IsTickler()) return date == GetStartDate();
    return GetStartDate() <= date && date <= GetEndDate();
}

CCalDate CTask::BeginOccurrences(CRecurrenceCursor& cursor) const
{
    const CCalDate start = GetStartDate();
    // The walk begins on the start date itself, which is returned without asking the rule.
    cursor.start = start;
    cursor.date = start;
    return start;
}

CCalDate CTask::NextOccurrence(CRecurrenceCursor& cursor) const
{
    if (!m_recurrence) {
        cursor.date = CCalDate();
        return cursor.date;
    }
    return m_recurrence->Next(cursor);
}

// If no occurrence is left on or after the date, the last one before it is returned, so callers
// must compare the result. With occurrences on the 1st, 8th and 15th, the 10th gives the 15th, and
// so does the 20th.
CCalDate CTask::FirstOccurrenceOnOrAfter(const CCalDate& date, CRecurrenceCursor* cursor) const
{
    CRecurrenceCursor own;
    CRecurrenceCursor& walk = cursor ? *cursor : own;
    if (StandOnOccurrence(*this, date, walk)) return date;
    CCalDate last = BeginOccurrences(walk);
    if (last > date) return last;
    for (;;) {
        // Kept so that the cursor can be put back on the returned occurrence once a step finds
        // nothing further.
        const CRecurrenceCursor before = walk;
        const CCalDate next = NextOccurrence(walk);
        if (next.IsEmpty()) {
            walk = before;
            return last;
        }
        if (next > date) return next;
        last = next;
    }
}

// Mirrors the search above: if the task starts after the date, its start is returned although it
// is later, so callers have to check for that.
CCalDate CTask::LastOccurrenceOnOrBefore(const CCalDate& date, CRecurrenceCursor* cursor) const
{
    CRecurrenceCursor own;
    CRecurrenceCursor& walk = cursor ? *cursor : own;
    if (StandOnOccurrence(*this, date, walk)) return date;
    CCalDate last = BeginOccurrences(walk);
    if (last >= date) return last;
    for (;;) {
        const CRecurrenceCursor before = walk;
        const CCalDate next = NextOccurrence(walk);
        // The step that passes the date is undone, leaving the cursor on the returned occurrence
        // and not one beyond it.
        if (next.IsEmpty() || next > date) {
            walk = before;
            return last;
        }
        last = next;
    }
}

CCalDate CTask::GetOccurrenceFor(const CCalDate& date) const
{
    return m_recurrence ? FirstOccurrenceOnOrAfter(date) : GetStartDate();
}

void CTask::SetExceptionDate(const CCalDate& date, bool add)
{
    if (m_recurrence) m_recurrence->SetExceptionDate(GetStartDate(), date, add);
}

std::string CTask::GetHandheldCompatibilityText() const
{
    return m_recurrence ? m_recurrence->HandheldCompatibilityText(GetStartDate()) : std::string();
}

// ---- Firing, warnings, done -----------------------------------------------------------------

CCalDate CTask::GetDisplayDate() const
{
    // Fired dates win over the rule. For a repeating task that has not begun yet, the search gives
    // its start date.
    if (!m_firedFrom.IsEmpty()) return m_firedFrom;
    if (m_recurrence) return LastOccurrenceOnOrBefore(GetToday());
    return GetStartDate();
}

bool CTask::IsShownOn(const CCalDate& date) const
{
    if (m_firedFrom.IsEmpty()) return false;
    // An empty date asks whether the task has fired at all; an empty m_firedTo below means it
    // fired for a single day.
    if (date.IsEmpty()) return true;
    if (m_firedTo.IsEmpty()) return date == m_firedFrom;
    return m_firedFrom <= date && date <= m_firedTo;
}

bool CTask::GetFiredDates(CCalDate& from, CCalDate& to) const
{
    from = m_firedFrom;
    to = m_firedTo;
    return !m_firedFrom.IsEmpty();
}

CTime CTask::GetWarningTime(CTime time) const
{
    const int unit = GetWarningUnit();
    long span = 0;
    // Two hours before 10:00 gives 08:00. With no warning unit the span stays 0 and the time comes
    // back unchanged.
    if (unit >= WU_MINUTES && unit <= WU_WEEKS) span = GetWarningCount() * kUnitSeconds[unit];
    if (unit == WU_CUSTOM) span = m_customWarningSpan;
    return time + (-span);
}

CAlarmClock::CAlarmClock(CTime time) : now(time)
{
    today.SetFromTime(now.GetTime());
    // Two weeks ahead; GetAlarmState gives 0 for tasks that start later than this without looking
    // further.
    horizon = LocalMidnight(today + 14);
}

CTime CAlarmClock::AtTimeOfDay(const CCalDate& date, int hour, int minute) const
{
    // Local midnights are kept by date, so tasks checked against the same clock share the costly
    // conversion.
    auto found = m_midnights.find(date.Value());
    if (found == m_midnights.end()) found = m_midnights.emplace(date.Value(), LocalMidnight(date)).first;
    const CTime sum = found->second + (hour * 3600L + minute * 60L);
    // On a day the clock changes the sum is off by the change: convert exactly then.
    struct tm local {};
    // If the clock goes forward an hour at 02:00, midnight plus nine hours shows 10:00 rather than
    // 09:00; the test notices and the full conversion is used.
    if (sum.GetLocalTm(local) && local.tm_hour == hour && local.tm_min == minute) return sum;
    return CTime(date.Year(), date.Month(), date.Day(), hour, minute, 0);
}

// Builds a clock for one call; a caller with many tasks gains by making one clock and passing it
// to the other overload.
int CTask::GetAlarmState(CCalDate& date, CTime now) const { return GetAlarmState(date, CAlarmClock(now)); }

// Returns 2 once the start plus snooze is reached, 1 within the warning period before it, and 0
// otherwise. The date is set as soon as an occurrence is chosen, even if the result is then 0;
// earlier exits leave it alone.
int CTask::GetAlarmState(CCalDate& date, const CAlarmClock& clock) const
{
    if (!IsValid()) {
        ASSERT_FAILED();
        return 0;
    }
    // A repeating task records what is done in its done-through date, so the flag alone does not
    // silence it.
    if ((m_flags & TF_DONE) && !m_recurrence) return 0;
    if (GetWarningUnit() == WU_NONE && !(m_flags & TF_ALARM)) return 0;
    const CTime now = clock.now;
    const CCalDate& today = clock.today;
    if (m_start > clock.horizon || IsEmpty()) return 0;

    CTime base = m_start;
    const long snooze = long(m_snoozeDelay) * 60;
    if (m_recurrence) {
        // With nothing done yet, an early fixed date takes the place of the done-through date, so
        // the search below starts near the beginning.
        const CCalDate through = m_recurrence->DoneThrough().IsEmpty() ? CCalDate(1, 1, 1971) : m_recurrence->DoneThrough();
        // Done through an occurrence (as marking one done leaves it): the pending one is its next.
        CCalDate pending;
        if (!m_recurrence->DoneThrough().IsEmpty() && OccursOn(through)) {
            // Starting the cursor on the done occurrence saves walking the whole series from its
            // start.
            CRecurrenceCursor cursor{through, GetStartDate()};
            pending = NextOccurrence(cursor);
        } else {
            pending = FirstOccurrenceOnOrAfter(through + 1);
        }
        // The search falls back to an earlier occurrence when none is left, so a result not after
        // the done-through date means all are done.
        if (pending.IsEmpty() || pending <= through) return 0;
        if (pending < today) {
            // A later missed occurrence whose time has passed goes first, then today's.
            const CCalDate before = LastOccurrenceOnOrBefore(today - 1);
            auto passed = [&](const CCalDate& day) { return GetStartTimeOn(day) + snooze < now; };
            // Take a daily 09:00 task done through Monday. On Friday at 10:00 pending moves from
            // Tuesday to Thursday and then to Friday; at 08:00 it stops at Thursday, as Friday's
            // time has not passed.
            if (!before.IsEmpty() && before < today && before > pending && passed(before)) {
                pending = before;
                const CCalDate onToday = LastOccurrenceOnOrBefore(today);
                if (!onToday.IsEmpty() && onToday <= today && onToday > pending && passed(onToday)) pending = onToday;
            }
        }
        struct tm startLocal {};
        if (!m_start.GetLocalTm(startLocal)) return 0;
        base = clock.AtTimeOfDay(pending, startLocal.tm_hour, startLocal.tm_min);
        date = pending;
    } else {
        date.SetFromTime(base.GetTime());
    }
    // Snoozing moves the warning along with the alarm, since the warning time is counted back from
    // this shifted base.
    base = base + snooze;
    if (now >= base) return 2;
    if (GetWarningUnit() != WU_NONE && now >= GetWarningTime(base)) return 1;
    return 0;
}

long CTask::GetCustomWarningSpan() const
{
    ASSERT(GetWarningUnit() == WU_CUSTOM && GetWarningCount() == 0);
    return m_customWarningSpan;
}

void CTask::SetCustomWarningSpan(long seconds)
{
    // A negative span means no warning. Otherwise the count is set to 0, which the assertion in
    // the getter expects.
    if (seconds < 0) {
        SetWarning(WU_NONE, GetWarningCount());
        return;
    }
    SetWarning(WU_CUSTOM, 0);
    m_customWarningSpan = seconds;
}

bool CTask::IsDoneOn(const CCalDate& date) const
{
    if (!m_recurrence) return m_flags & TF_DONE;
    const CCalDate done = m_recurrence->DoneThrough();
    if (done.IsEmpty()) return false;
    const CCalDate until = m_recurrence->Until();
    // Done through the end of the series, or through this date or later, covers it.
    if ((!until.IsEmpty() && done >= until) || done >= date) return true;
    if (OccursOn(date)) return false;
    // Days between occurrences belong to the one before. With occurrences on the 3rd and 10th and
    // done through the 3rd, the 5th counts as done, because the next open one is the 10th.
    return date < FirstOccurrenceOnOrAfter(done + 1);
}

void CTask::MarkDone(bool done, const CCalDate& date, bool ask)
{
    if (IsEmpty() || IsDoneOn(date) == done) return;
    if (!m_recurrence) {
        if (done) m_flags |= TF_DONE; else m_flags &= ~TF_DONE;
        // Changing a one-off task either way removes its warning and alarm, so undoing done does
        // not bring them back.
        SetWarning(WU_NONE, GetWarningCount());
        m_flags &= ~TF_ALARM;
        return;
    }
    const CCalDate through = m_recurrence->DoneThrough();
    const CCalDate today = GetToday();
    if (!done) {
        if (through.IsEmpty() || through < date) return;
        // The latest done occurrence can be undone without a question, as no later one is
        // affected.
        if (through == date) {
            m_recurrence->SetDoneThrough(through - 1);
            return;
        }
        if (ask) {
            const std::string question =
                m_text + "\n\nThis task has later occurrences which will be also marked as done.\n\nClick OK to continue.";
            if (SafeMessageBox(question, Msg::OkCancel | Msg::DefButton2) != Msg::IdOk) return;
        }
        // Stepping back to the day before reopens this date and those after it. With the 10th
        // unmarked and today the 15th, done runs through the 9th; with today the 8th, through the
        // 7th.
        m_recurrence->SetDoneThrough(std::min(date, today) - 1);
        return;
    }
    const CCalDate start = GetStartDate();
    const CCalDate previous = start >= date ? start : LastOccurrenceOnOrBefore(date - 1);
    // The question appears just when the occurrence before this one lies after today; missed
    // occurrences up to today are marked without asking.
    if (ask && previous != date && previous > today) {
        const std::string question = m_text +
                                     "\n\nThis task has occurrences which were not marked done yet.\nMarking this task "
                                     "done will also mark all previous event occurences as done.\n\nClick OK to continue.";
        if (SafeMessageBox(question, Msg::OkCancel) != Msg::IdOk) return;
    }
    // The done state is one date, so setting it also marks the earlier occurrences as done.
    m_recurrence->SetDoneThrough(date);
}

void CTask::MoveToDate(const CCalDate& date)
{
    const CCalDate start = GetStartDate();
    if (m_recurrence) {
        CTaskRecurrence& rule = *m_recurrence;
        std::uint16_t mask = rule.Mask();
        // The low five bits hold the day of the month. They follow the move if they matched the
        // old start; a rule set to a different day is kept.
        if (rule.Kind() == RK_MONTHS_ON_DAY && (mask & 0x1F) == start.Day())
            mask = static_cast<std::uint16_t>((mask & ~0x1Fu) | date.Day());
        // Yearly rules keep the month in the low four bits and the day in the five above. 25
        // December is 12 + 25 * 16 = 412, and moving it to 3 January gives 1 + 3 * 16 = 49.
        if (rule.Kind() == RK_YEARS_ON_DATE && (mask & 0x0F) == start.Month() && ((mask >> 4) & 0x1F) == start.Day())
            mask = static_cast<std::uint16_t>((mask & ~0x1FFu) | date.Month() | (date.Day() << 4));
        rule.SetRule(rule.Kind(), rule.Interval(), mask);
        // Keeps the series from ending before its new start.
        if (rule.Until() < date) rule.SetUntil(date);
    }
    if (IsTickler()) {
        m_start = LocalMidnight(date);
        return;
    }
    // The end moves by whole days and keeps its clock time, so a clock change in between does not
    // alter the hours as adding seconds would.
    const int days = DayNumber(date) - DayNumber(start);
    const CCalDate endDate = GetEndDate() + days;
    m_end = DateAtTime(endDate, m_end);
    m_start = DateAtTime(date, m_start);
}

// ---- Checks ---------------------------------------------------------------------------------

bool CTask::HasControlCharacters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Plain char may be signed; without the cast bytes from 128 up would be negative and count
        // as control characters. Tab, line feed and carriage return are allowed.
        const auto b = static_cast<unsigned char>(c);
        return b < 32 && b != 9 && b != 10 && b != 13;
    });
}

bool CTask::IsValid() const
{
    if (!ConvertsToLocalTime(m_start)) return false;
    // A tickler's end is not looked at; for other tasks an end equal to the start is valid.
    if (!IsTickler() && (!ConvertsToLocalTime(m_end) || m_end < m_start)) return false;
    if (m_recurrence && !m_recurrence->IsValid()) return false;
    return !HasControlCharacters(m_text);
}

bool CTask::Repair()
{
    if (IsValid()) return true;
    // A time that cannot be converted has nothing to be rebuilt from, so the repair gives up
    // before changing anything.
    if (!ConvertsToLocalTime(m_start) || (!IsTickler() && !ConvertsToLocalTime(m_end))) return false;
    if (!IsTickler() && m_end < m_start) {
        // Five minutes, or none where they would pass the last time a task can have.
        m_end = m_start + 300;
        // The first test catches a sum that wraps round, the second one beyond the convertible
        // range.
        if (m_end < m_start || !ConvertsToLocalTime(m_end)) m_end = m_start;
    }
    // Dropping a broken rule turns the task into a one-off at its start time instead of losing it.
    if (m_recurrence && !m_recurrence->IsValid()) m_recurrence.reset();
    if (HasControlCharacters(m_text)) StripFormattingToLine(m_text);
    return true;
}

bool CTask::Equals(const CTask& other) const
{
    // The presence checks come first because the later lines dereference the other task's
    // recurrence and exec. Snooze, sync stamp, handheld fields and fired dates do not take part.
    if (m_flags != other.m_flags || m_flags2 != other.m_flags2 || IsRepeating() != other.IsRepeating() ||
        (m_exec != nullptr) != (other.m_exec != nullptr) || m_start != other.m_start || m_end != other.m_end ||
        m_text != other.m_text || m_linkId != other.m_linkId || m_folderText != other.m_folderText)
        return false;
    if (m_recurrence && !m_recurrence->IsSameRule(*other.m_recurrence)) return false;
    if (m_exec && !m_exec->Equals(*other.m_exec)) return false;
    // A custom span left over from an earlier setting is ignored unless the unit is still custom.
    return GetWarningUnit() != WU_CUSTOM || m_customWarningSpan == other.m_customWarningSpan;
}

bool CTask::MentionsDateIn(const CCalDate& from, const CCalDate& to) const
{
    return FindDateInRange(m_text.c_str(), from, to) >= 0;
}

bool CTask::FindConflict(const CTask& other, CCalDate& date) const
{
    if (IsTickler() || other.IsTickler() || other.IsEmpty()) return false;
    // Compares clock times alone, which rules out most pairs before any dates are walked. The
    // comparison is strict, so 09:00 to 10:00 and 10:00 to 11:00 count as touching and go on.
    if (TimeOfDay(m_start) > TimeOfDay(other.m_end) || TimeOfDay(m_end) < TimeOfDay(other.m_start)) return false;
    if (!m_recurrence && !other.m_recurrence) {
        if (m_start > other.m_end || m_end < other.m_start) return false;
        date = other.GetStartDate();
        return true;
    }
    if (!m_recurrence) {
        // A one-off task is tested against the series by its start date alone, even if it spans
        // several days.
        if (!other.OccursOn(GetStartDate())) return false;
        date = GetStartDate();
        return true;
    }
    if (!other.m_recurrence) {
        if (!OccursOn(other.GetStartDate())) return false;
        date = other.GetStartDate();
        return true;
    }
    const CCalDate today = GetToday();
    const CCalDate limit = std::min(m_recurrence->Until(), other.m_recurrence->Until());
    CRecurrenceCursor mine, theirs;
    CCalDate a = BeginOccurrences(mine);
    CCalDate b = other.BeginOccurrences(theirs);
    // Both series ascend, so the one behind is advanced until they meet. With 2, 9, 16 against 5,
    // 16 and today the 10th, the pair goes 2/5, 9/5, 9/16, 16/16 and reports the 16th. The walk
    // ends before the earlier of the two end dates, and meetings before today are stepped over.
    while (!a.IsEmpty() && !b.IsEmpty() && a < limit && b < limit) {
        if (a == b) {
            if (a >= today) {
                date = a;
                return true;
            }
            a = NextOccurrence(mine);
            b = other.NextOccurrence(theirs);
        } else if (a < b) {
            a = NextOccurrence(mine);
        } else {
            b = other.NextOccurrence(theirs);
        }
    }
    return false;
}
