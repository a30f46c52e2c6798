/*
 * Checks how a CTask is written and read across archive versions, and how it behaves in memory:
 * done state, moves, conflicts, repair, copies, occurrence searches and the clipboard. For
 * storage, a task is built in memory or laid out byte by byte, passed through the fixture's Store
 * and Load, and compared through its getters. The version number has to travel with the bytes,
 * because field order and flag bits differ between versions. The done-through and conflict dates
 * expected in June 2026 depend on the day the tests run under as today, and the time checks rely
 * on a zone one hour east of UTC with summer time.
 */
#include "calendar/CalDataTask.h"

#include <cstring>

#include "CalendarFixture.h"
#include "foundation/ClipFormats.h"
#include "platform/PlatformHost.h"

namespace {

// Takes the day first, as CCalDate does, and reorders for CTime, which wants the year first. The
// result is local time with zero seconds, so expected values follow the wall clock on both sides
// of a summer-time change.
CTime At(int day, int month, int year, int hour = 0, int minute = 0)
{
    return CTime(year, month, day, hour, minute, 0);
}

// Little-endian record bytes for hand-made old records.
struct Bytes {
    // The appenders return the same object, so a record can be written as one chain ending in
    // .data. That copies the vector out before the temporary goes away at the end of the
    // statement.
    std::vector<BYTE> data;
    Bytes& Word(std::uint32_t v) { for (int i = 0; i < 4; ++i) data.push_back(static_cast<BYTE>(v >> (8 * i))); return *this; }
    Bytes& Short(std::uint16_t v) { data.push_back(static_cast<BYTE>(v)); data.push_back(static_cast<BYTE>(v >> 8)); return *this; }
    // One length byte precedes the characters and no zero follows them. The cast keeps only the
    // low eight bits of the size, so this helper suits texts of up to 255 bytes.
    Bytes& Text(const std::string& t) { data.push_back(static_cast<BYTE>(t.size())); data.insert(data.end(), t.begin(), t.end()); return *this; }
};

class TaskTest : public CalendarTest
{
protected:
    // Writes and reads with the same version. The counter starts at 1, so the check for 0 fails
    // both when bytes remain unread and when Load never sets it. A reader that skips a field at
    // the end of a record is caught here even if every getter looks right.
    CTask RoundTrip(CTask& task, int version)
    {
        CTask read;
        ULONGLONG left = 1;
        Load(read, Store(task, version), version, &left);
        EXPECT_EQ(left, 0u) << version;
        return read;
    }
    static CTask Appointment(const char* text, CTime start, CTime end)
    {
        CTask task(start, end);
        task.SetText(text);
        return task;
    }
    // What the mask means depends on the kind: weekday bits for RK_WEEKS (0x02 is Monday), the day
    // of the month for RK_MONTHS_ON_DAY, and the month plus the day shifted left by four for
    // RK_YEARS_ON_DATE. The default end in 2036 keeps a rule running past the tests' present day
    // in 2026.
    static std::unique_ptr<CTaskRecurrence> Rule(int kind, int interval, std::uint16_t mask,
                                                 CCalDate until = CCalDate(1, 1, 2036))
    {
        auto rule = std::make_unique<CTaskRecurrence>();
        rule->SetRule(kind, interval, mask);
        rule->SetUntil(until);
        return rule;
    }
};

TEST_F(TaskTest, NewAndEmptyTasksRoundTrip)
{
    CTask fresh;
    CTask read = RoundTrip(fresh, 93);
    // Compares the whole flags word, not one bit, so a flag that the reader adds or loses on an
    // untouched task fails here.
    EXPECT_EQ(read.GetFlags(), TF_NEW_TASK);
    EXPECT_EQ(read.GetText(), "");
    EXPECT_EQ(read.GetFolderText(), "");

    CTask linked;
    linked.SetLinkIdValue(77);
    // With TF_EMPTY cleared, the link id alone has to keep the task from reading back as empty,
    // although its text is still "".
    linked.SetFlags(linked.GetFlags() & ~TF_EMPTY);
    EXPECT_FALSE(RoundTrip(linked, 93).IsEmpty());
    EXPECT_EQ(RoundTrip(linked, 93).GetLinkId(), 77u);

    // An empty text without a link id would end a list: it is written as a blank.
    CTask blank;
    blank.SetFlags(blank.GetFlags() & ~TF_EMPTY);
    read = RoundTrip(blank, 93);
    EXPECT_EQ(read.GetText(), " ");
    EXPECT_FALSE(read.IsEmpty());
}

TEST_F(TaskTest, TicklerGoldenBytes)
{
    // A tickler's record keeps a date where an appointment keeps two times. Here the text takes 4
    // bytes, three words take 12, the date 4 and the folder text 1, which makes 21.
    CTask tickler(At(29, 2, 2008), At(29, 2, 2008));
    tickler.SetFlags(tickler.GetFlags() | TF_TICKLER);
    tickler.SetText("Pay");
    const std::vector<BYTE> bytes = Store(tickler, 93);
    const std::uint32_t f = 0x02 | (16u << 17) | (1u << 22) | (1u << 25);
    const std::vector<BYTE> golden = Bytes().Text("Pay").Word(f).Word(0).Word(0).data;
    std::vector<BYTE> expected = golden;
    // Day, month, then the year with its low byte first: 216 + 7 * 256 = 2008. The leap day also
    // shows that 29 February survives the trip.
    const BYTE day[] = {29, 2, 216, 7};
    expected.insert(expected.end(), day, day + 4);
    expected.push_back(0);                 // empty folder text
    EXPECT_EQ(bytes, expected);
    CTask read;
    Load(read, bytes, 93);
    EXPECT_EQ(read.GetStart(), At(29, 2, 2008));
    EXPECT_EQ(read.GetEnd(), At(29, 2, 2008));
    EXPECT_TRUE(read.IsTickler());
}

// One task with nearly every field set goes through many versions. A version that has no place for
// a field must give its default back, while the fields it does have must survive unchanged.
TEST_F(TaskTest, EveryWrittenVersionReadsBack)
{
    CTask task = Appointment("Dentist\rRoom 4", At(3, 3, 2007, 10), At(3, 3, 2007, 11, 30));
    task.SetRecurrence(Rule(RK_WEEKS, 2, 0x0A));
    task.SetExceptionDate(CCalDate(17, 3, 2007), true);
    task.SetWarning(WU_HOURS, 2);
    task.SetFlags(task.GetFlags() | TF_ALARM | TF_FILTER);
    task.SetFlags2(3);
    task.SetLinkIdValue(0x1234);
    task.SetHandheldId(99);
    task.SetHandheldPosition(5);
    task.SetSnoozeDelay(10);
    task.SetFolderText("Work\x01");
    auto exec = std::make_unique<CExec>();
    exec->m_program = "/usr/bin/true";
    exec->m_useProgramFolder = false;
    exec->m_startFolder = "/tmp";
    task.SetExec(std::move(exec));
    CSyncStamp stamp{1, 2, 3, 4, 5, 6, 0};
    task.SetSyncStamp(&stamp);
    // Neighbouring entries sit on both sides of each limit tested below, such as 93 and 92 for the
    // folder text, 83 and 82 for the snooze delay, or 58 and 57 for exceptions. A new limit in the
    // format needs its own pair here.
    for (int version : {93, 92, 88, 87, 86, 83, 82, 80, 78, 76, 75, 74, 73, 72, 71, 69, 63, 58, 57}) {
        CTask read = RoundTrip(task, version);
        EXPECT_EQ(read.GetText(), task.GetText()) << version;
        EXPECT_EQ(read.GetStart(), task.GetStart()) << version;
        EXPECT_EQ(read.GetEnd(), task.GetEnd()) << version;
        EXPECT_EQ(read.GetLinkId(), 0x1234u) << version;
        EXPECT_EQ(read.GetFolderText(), version >= 93 ? "Work\x01" : "") << version;
        EXPECT_EQ(read.GetFlags() & TF_FILTER, version >= 93 ? TF_FILTER : 0u) << version;
        EXPECT_EQ(read.GetExec() != nullptr, version >= 72) << version;
        if (read.GetExec()) {
            EXPECT_TRUE(read.GetExec()->Equals(*task.GetExec()));
        }
        EXPECT_EQ(read.GetHandheldId(), version >= 74 ? 99u : 0u) << version;
        EXPECT_EQ(read.GetHandheldPosition(), version >= 86 ? 5u : 0u) << version;
        EXPECT_EQ(read.GetSyncStamp() != nullptr, version >= 80) << version;
        EXPECT_EQ(read.GetFlags2(), version >= 83 ? 3u : 0u) << version;
        EXPECT_EQ(read.GetSnoozeDelay(), version >= 83 ? 10 : 0) << version;
        // An ASSERT and not an EXPECT, because the next two checks go through GetRecurrence().
        ASSERT_TRUE(read.IsRepeating()) << version;
        // IsSameRule leaves exceptions out: a version 57 record loses the exception date, yet its
        // rule must still count as the same. The exceptions are therefore counted separately.
        EXPECT_TRUE(read.GetRecurrence()->IsSameRule(*task.GetRecurrence())) << version;
        EXPECT_EQ(read.GetRecurrence()->Exceptions().size(), version >= 58 ? 1u : 0u) << version;
        // Files up to 62 keep a warning only with bit 16, which is written 0.
        EXPECT_EQ(read.GetWarningUnit(), version > 62 ? WU_HOURS : WU_NONE) << version;
        EXPECT_TRUE(read.GetFlags() & TF_ALARM) << version;    // the unit check comes after the alarm check
    }
}

// In memory a custom span is held in seconds, but the record knows only a unit and a count.
// Rounding goes up, so the warning that is read back comes no later than the one that was set, as
// long as the count fits.
TEST_F(TaskTest, CustomWarningSpanIsWrittenAsTheNearestEarlierUnit)
{
    struct Case { long seconds; int unit; int count; };
    // Even spans take the largest unit that divides them: 7200 is 2 hours, not 120 minutes, and 0
    // counts as 0 weeks. Uneven ones round up: 90 seconds become 2 minutes, while 16000 would need
    // 267 minutes, more than 255, and so become 5 hours. 300 weeks stop at 255.
    const Case cases[] = {
        {7200, WU_HOURS, 2},    {1209600, WU_WEEKS, 2}, {90, WU_MINUTES, 2},   {300, WU_MINUTES, 5},
        {16000, WU_HOURS, 5},   {86400 * 8, WU_DAYS, 8}, {0, WU_WEEKS, 0},      {604800L * 300, WU_WEEKS, 255},
    };
    for (const Case& c : cases) {
        CTask task = Appointment("Call", At(1, 6, 2026, 9), At(1, 6, 2026, 10));
        task.SetCustomWarningSpan(c.seconds);
        EXPECT_EQ(task.GetWarningUnit(), WU_CUSTOM);
        CTask read = RoundTrip(task, 93);
        EXPECT_EQ(read.GetWarningUnit(), c.unit) << c.seconds;
        EXPECT_EQ(read.GetWarningCount(), c.count) << c.seconds;
        // Beyond 255 weeks the count is cut off, so the warning read back falls later than the
        // original and the comparison cannot hold. The 300-week case is left out for that reason.
        if (c.seconds <= 604800L * 255) {
            EXPECT_LE(read.GetWarningTime(task.GetStart()), task.GetWarningTime(task.GetStart()));
        }
    }
    CTask task;
    // A negative span is taken as no warning at all instead of being kept as a custom one.
    task.SetCustomWarningSpan(-1);
    EXPECT_EQ(task.GetWarningUnit(), WU_NONE);
}

TEST_F(TaskTest, RecordsOfVersions53To56)
{
    // Weekly Monday rule, done, with a link id; a tickler without warning.
    const std::uint32_t f = 0x01 | 0x04 | (1u << 23) | (3u << 17);
    // In these versions the two times come before the text and the flags, whereas the version 60
    // and 93 records in this file begin with the text. The rule follows as a short, the until word
    // and the mask, and the link id comes last.
    const std::vector<BYTE> repeating = Bytes()
                                            .Word(At(5, 3, 2007, 9).GetTime()).Word(At(5, 3, 2007, 10).GetTime())
                                            .Text("Gym").Word(f)
                                            .Short(0x09).Word(CCalDate(1, 1, 2036).Value()).Short(0x182)
                                            .Word(42).data;
    CTask read;
    ULONGLONG left = 1;
    Load(read, repeating, 55, &left);
    EXPECT_EQ(left, 0u);
    ASSERT_TRUE(read.IsRepeating());
    EXPECT_EQ(read.GetRecurrence()->Kind(), RK_WEEKS);
    EXPECT_EQ(read.GetRecurrence()->Mask(), 0x02);          // the last-week bit goes (file <= 80)
    // The record holds a done bit but no date, so the reader has to supply the day through which
    // the repeating task is done. The value moves with the tests' present day.
    EXPECT_EQ(read.GetRecurrence()->DoneThrough(), CCalDate(14, 6, 2026));
    EXPECT_EQ(read.GetLinkId(), 42u);
    // Colour sits in bits 17 and up in the record but in the lowest bits of the flags in memory,
    // so 3 << 17 must come back as plain 3.
    EXPECT_EQ(read.GetFlags() & TF_COLOR_MASK, 3u);

    const std::vector<BYTE> tickler =
        Bytes().Word(At(1, 4, 2007).GetTime()).Word(At(1, 4, 2007).GetTime()).Text("Tax").Word(0x02).data;
    // The object still holds the weekly rule from the record above. The last check of this block
    // therefore also shows that loading a plain record drops an earlier rule.
    Load(read, tickler, 54);
    EXPECT_TRUE(read.IsTickler());
    // The record's flags word is only 0x02. The alarm bit and the five minutes are added by the
    // reader.
    EXPECT_TRUE(read.GetFlags() & TF_ALARM);
    EXPECT_EQ(read.GetWarningUnit(), WU_MINUTES);
    EXPECT_EQ(read.GetWarningCount(), 5);
    EXPECT_FALSE(read.IsRepeating());

    // A tickler is its date, as the current record keeps it, so that it reads back the same from
    // a copy; one on the day of the clock's start (found by fuzzing) keeps that day.
    struct Case {
        std::uint32_t start, end;
        CTime expected;
    };
    // Half an hour after the clock's zero in UTC. In a zone east of UTC, local midnight of that
    // day lies before zero, so the expected time is negative and must not be mistaken for a
    // missing or very late one.
    const CTime clockStart(1800);
    const Case times[] = {
        {std::uint32_t(At(1, 4, 2007, 14, 30).GetTime()), std::uint32_t(At(2, 4, 2007, 9).GetTime()), At(1, 4, 2007)},
        {1800, 3926068864u,
         LocalMidnight(CCalDate(clockStart.GetDay(), clockStart.GetMonth(), clockStart.GetYear()))},
    };
    for (const Case& c : times) {
        Load(read, Bytes().Word(c.start).Word(c.end).Text("Tax").Word(0x02).data, 56);
        ASSERT_TRUE(read.IsTickler()) << c.start;
        EXPECT_EQ(read.GetStart(), c.expected) << c.start;
        EXPECT_EQ(read.GetEnd(), c.expected) << c.start;
        // The current record stores only a tickler's date. An hour left over from the old record
        // would vanish in this second trip, and copy and original would differ.
        const CTask copy = RoundTrip(read, 93);
        EXPECT_EQ(copy.GetStart(), read.GetStart()) << c.start;
        EXPECT_EQ(copy.GetEnd(), read.GetEnd()) << c.start;
    }
}

TEST_F(TaskTest, RecordsBefore53)
{
    // Colour in bits 17-20, monthly in 21, link id behind bit 22 from 52; before 48 the zone shift.
    const std::uint32_t f = (0x1Fu << 17) | (1u << 21) | (1u << 22);
    const CTime start = At(5, 3, 2007, 9), end = At(5, 3, 2007, 10);
    const std::vector<BYTE> v52 = Bytes().Word(start.GetTime()).Word(end.GetTime()).Text("").Word(f).Word(7).data;
    CTask read;
    Load(read, v52, 52);
    // The five set bits 17 to 21 split into a four-bit colour, 0x0F, and the monthly flag in bit
    // 21. A wider colour mask would take the monthly bit as colour.
    EXPECT_EQ(read.GetFlags() & TF_COLOR_MASK, 0x0Fu);
    EXPECT_TRUE(read.GetFlags() & TF_MONTHLY);
    // The text is empty, so only the link id keeps this from being an empty task.
    EXPECT_FALSE(read.IsEmpty());
    EXPECT_EQ(read.GetLinkId(), 7u);
    EXPECT_EQ(read.GetStart(), start);

    const std::vector<BYTE> v47 = Bytes().Word(start.GetTime()).Word(end.GetTime()).Text("Old").Word(0).data;
    Load(read, v47, 47);
    // The two shifts add up to nine hours, so the stored 9:00 reads back as 0:00 of the same day.
    // The version 52 record above holds the same start and must come back unshifted.
    EXPECT_EQ(read.GetStart() - start, -3600 - 28800);      // CET is one hour east
    EXPECT_TRUE(read.IsEmpty() == false);

    // Before 43 the until word of a rule is a time.
    const std::vector<BYTE> v42 = Bytes().Word(start.GetTime()).Word(end.GetTime()).Text("R").Word(0x04)
                                      .Short(0x08).Word(At(1, 1, 2010, 12).GetTime()).Short(0).data;
    ULONGLONG left = 1;
    Load(read, v42, 42, &left);
    EXPECT_EQ(left, 0u);
    ASSERT_TRUE(read.IsRepeating());
    // The noon in the stored time must be dropped, leaving the bare date. From 43 on the same four
    // bytes hold a CCalDate value, so reading them with the wrong version gives a wrong end date
    // and no error about length.
    EXPECT_EQ(read.GetRecurrence()->Until(), CCalDate(1, 1, 2010));
}

TEST_F(TaskTest, OldWarningCorrections)
{
    // The expected alarm is listed apart from the unit because one does not follow from the other.
    // Cases two and three both end with WU_NONE, but the second had a unit when the alarm was
    // checked and keeps its alarm, while the third had none and loses it.
    struct Case { std::uint32_t f; int unit; bool alarm; };
    const Case cases[] = {
        {(2u << 4) | (1u << 16) | (1u << 15), WU_HOURS, true},
        {(2u << 4) | (1u << 15), WU_NONE, true},              // no bit 16: unit dropped
        {(1u << 15), WU_NONE, false},                          // no unit: no alarm
        {(2u << 4) | (1u << 16) | (1u << 15) | 0x08, WU_NONE, false},
        {(2u << 4) | (1u << 16) | (1u << 15) | 0x01, WU_NONE, false},   // done
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> bytes =
            Bytes().Text("W").Word(c.f).Word(At(1, 1, 2007, 9).GetTime()).Word(At(1, 1, 2007, 10).GetTime()).data;
        CTask read;
        Load(read, bytes, 60);
        EXPECT_EQ(read.GetWarningUnit(), c.unit) << c.f;
        EXPECT_EQ((read.GetFlags() & TF_ALARM) != 0, c.alarm) << c.f;
    }
}

TEST_F(TaskTest, DamagedRecordsThrow)
{
    CTask task = Appointment("Dentist", At(3, 3, 2007, 10), At(3, 3, 2007, 11));
    task.SetRecurrence(Rule(RK_DAYS, 1, 0));
    const std::vector<BYTE> good = Store(task, 93);
    // Each proper prefix of a good record has to throw, wherever the cut falls, so no field may be
    // read as optional at the end of the data. A new CTask per round keeps a half-read state from
    // reaching the next one.
    for (size_t cut = 1; cut < good.size(); ++cut) {
        CTask read;
        EXPECT_THROW(Load(read, std::vector<BYTE>(good.begin(), good.begin() + cut), 93), CArchiveException) << cut;
    }
    std::vector<BYTE> longText = good;
    longText[0] = 0xFE;                                     // a text longer than the record
    CTask read;
    EXPECT_THROW(Load(read, longText, 93), CArchiveException);
}

// A repeating task keeps no done mark per day, only one date through which everything is done.
// Marking a day therefore also covers the earlier ones, and clearing a day reopens it together
// with all later ones.
TEST_F(TaskTest, DoneStateOfARepeatingTask)
{
    CTask task = Appointment("Pills", At(1, 3, 2007, 8), At(1, 3, 2007, 8, 5));
    task.SetRecurrence(Rule(RK_DAYS, 1, 0));
    task.GetRecurrence()->SetDoneThrough(CCalDate(5, 3, 2007));
    EXPECT_TRUE(task.IsDoneOn(CCalDate(4, 3, 2007)));
    EXPECT_FALSE(task.IsDoneOn(CCalDate(6, 3, 2007)));
    // Moves the date from the 5th to the 8th, which makes the 6th and 7th done as well.
    task.MarkDone(true, CCalDate(8, 3, 2007), false);
    EXPECT_EQ(task.GetRecurrence()->DoneThrough(), CCalDate(8, 3, 2007));
    // Clearing the 6th sets the date back to the day before it, the 5th, so the 7th and 8th are
    // open again too.
    task.MarkDone(false, CCalDate(6, 3, 2007), false);
    EXPECT_EQ(task.GetRecurrence()->DoneThrough(), CCalDate(5, 3, 2007));
    task.MarkDone(false, CCalDate(5, 3, 2007), false);
    EXPECT_EQ(task.GetRecurrence()->DoneThrough(), CCalDate(4, 3, 2007));

    // Every other day: a day between occurrences is done when the next one is.
    CTask other = Appointment("Water", At(1, 3, 2007, 8), At(1, 3, 2007, 9));
    other.SetRecurrence(Rule(RK_DAYS, 2, 0));
    // Occurrences fall on 1, 3 and 5 March. With the 3rd done, the 4th counts as done although
    // nothing occurs on it, and the 5th stays open.
    other.GetRecurrence()->SetDoneThrough(CCalDate(3, 3, 2007));
    EXPECT_TRUE(other.IsDoneOn(CCalDate(4, 3, 2007)));
    EXPECT_FALSE(other.IsDoneOn(CCalDate(5, 3, 2007)));

    CTask single = Appointment("Once", At(1, 3, 2007, 8), At(1, 3, 2007, 9));
    single.SetWarning(WU_MINUTES, 10);
    // Without a rule the done state belongs to the task itself, and marking it also removes the
    // warning, so a finished task cannot remind any more.
    single.MarkDone(true, CCalDate(1, 3, 2007), false);
    EXPECT_TRUE(single.IsDoneOn(CCalDate(1, 3, 2007)));
    EXPECT_EQ(single.GetWarningUnit(), WU_NONE);
    CTask empty;
    // An empty task ignores the mark.
    empty.MarkDone(true, CCalDate(1, 3, 2007), false);
    EXPECT_FALSE(empty.IsDoneOn(CCalDate(1, 3, 2007)));
}

TEST_F(TaskTest, MoveToDate)
{
    CTask weekly = Appointment("Team", At(5, 3, 2007, 9, 30), At(5, 3, 2007, 10, 45));
    weekly.SetRecurrence(Rule(RK_WEEKS, 1, 0x22));
    // Moves to a Wednesday, which the mask does not contain. Weekday bits stay as they are, and
    // only the start and end dates change while the times of day are kept.
    weekly.MoveToDate(CCalDate(7, 3, 2007));
    EXPECT_EQ(weekly.GetRecurrence()->Mask(), 0x22);
    EXPECT_EQ(weekly.GetStart(), At(7, 3, 2007, 9, 30));
    EXPECT_EQ(weekly.GetEnd(), At(7, 3, 2007, 10, 45));

    CTask monthly = Appointment("Rent", At(15, 3, 2007, 9), At(16, 3, 2007, 8));
    monthly.SetRecurrence(Rule(RK_MONTHS_ON_DAY, 1, 15, CCalDate(1, 4, 2007)));
    // The day of the month in the mask follows the move, and an until date that would now lie
    // before the start is pulled up to the new date. Adding 66 days as seconds would put the start
    // at 10:00 and the end at 9:00, so the times must be rebuilt from the local clock.
    monthly.MoveToDate(CCalDate(20, 5, 2007));
    EXPECT_EQ(monthly.GetRecurrence()->Mask(), 20);
    EXPECT_EQ(monthly.GetRecurrence()->Until(), CCalDate(20, 5, 2007));
    EXPECT_EQ(monthly.GetEnd(), At(21, 5, 2007, 8));        // across a summer-time change

    CTask yearly = Appointment("Birthday", At(4, 7, 2007, 9), At(4, 7, 2007, 10));
    // The low four bits hold the month and the day stands above them: 4 July is 7 | (4 << 4) = 71,
    // and 9 August becomes 8 | (9 << 4) = 152.
    yearly.SetRecurrence(Rule(RK_YEARS_ON_DATE, 1, 7 | (4 << 4)));
    yearly.MoveToDate(CCalDate(9, 8, 2007));
    EXPECT_EQ(yearly.GetRecurrence()->Mask(), 8 | (9 << 4));

    CTask tickler(At(1, 3, 2007), At(1, 3, 2007));
    tickler.SetFlags(tickler.GetFlags() | TF_TICKLER);
    tickler.MoveToDate(CCalDate(2, 4, 2007));
    EXPECT_EQ(tickler.GetStart(), At(2, 4, 2007));
}

TEST_F(TaskTest, Conflicts)
{
    struct Case { int fromHour, fromMinute, toHour, toMinute; bool conflict; };
    // The end minute belongs to the task: one that ends at 11:00 collides with one that starts at
    // 11:00, but not with one starting at 11:01.
    const Case cases[] = {{11, 0, 12, 0, true}, {10, 30, 10, 40, true}, {11, 1, 12, 0, false}};
    for (const Case& c : cases) {
        CTask first = Appointment("A", At(5, 3, 2007, 10), At(5, 3, 2007, 11));
        first.SetRecurrence(Rule(RK_WEEKS, 1, 0x02));
        CTask second = Appointment("B", At(12, 3, 2007, c.fromHour, c.fromMinute), At(12, 3, 2007, c.toHour, c.toMinute));
        second.SetRecurrence(Rule(RK_WEEKS, 1, 0x02));
        CCalDate date;
        EXPECT_EQ(first.FindConflict(second, date), c.conflict) << c.fromHour << ":" << c.fromMinute;
        if (c.conflict) {
            EXPECT_EQ(date, CCalDate(15, 6, 2026));   // the first common Monday from today
        }
    }
    CTask first = Appointment("A", At(5, 3, 2007, 10), At(5, 3, 2007, 10, 59));
    CTask second = Appointment("B", At(5, 3, 2007, 11), At(5, 3, 2007, 12));
    CCalDate date;
    EXPECT_FALSE(first.FindConflict(second, date));
    CTask third = Appointment("C", At(5, 3, 2007, 10, 30), At(5, 3, 2007, 12));
    // For two tasks without rules the reported day is their own, even when it is long past. The
    // repeating pairs above report the first common day from today on.
    EXPECT_TRUE(first.FindConflict(third, date));
    EXPECT_EQ(date, CCalDate(5, 3, 2007));
}

TEST_F(TaskTest, RepairAndValidity)
{
    CTask backwards = Appointment("Late", At(5, 3, 2007, 10), At(5, 3, 2007, 9));
    EXPECT_FALSE(backwards.IsValid());
    EXPECT_TRUE(backwards.Repair());
    // Only the end is moved, to five minutes after the start.
    EXPECT_EQ(backwards.GetEnd() - backwards.GetStart(), 300);

    // The literal is split because a hex escape takes every hex digit after it, and "\x07b" would
    // be one character.
    CTask controls = Appointment("a\x07" "b", At(5, 3, 2007, 10), At(5, 3, 2007, 11));
    EXPECT_TRUE(CTask::HasControlCharacters(controls.GetText()));
    // Tab, carriage return and line feed are allowed. The byte 0xE4 is negative where char is
    // signed, so a plain comparison with the blank would wrongly report it.
    EXPECT_FALSE(CTask::HasControlCharacters("tab\tcr\rlf\n\xe4"));
    EXPECT_TRUE(controls.Repair());
    EXPECT_FALSE(CTask::HasControlCharacters(controls.GetText()));

    CTask badRule = Appointment("R", At(5, 3, 2007, 10), At(5, 3, 2007, 11));
    badRule.SetRecurrence(Rule(6, 1, 0));
    // Repair removes the bad rule and still returns true: the appointment survives as a single
    // one.
    EXPECT_TRUE(badRule.Repair());
    EXPECT_FALSE(badRule.IsRepeating());

    // 0x80000000 is the first second that no longer fits a signed 32-bit time, in January 2038.
    // Repair changes nothing into a usable date here and reports failure, so callers must drop the
    // task.
    CTask far(CTime(0x80000000u), CTime(0x80000010u));
    EXPECT_FALSE(far.Repair());
}

TEST_F(TaskTest, CopiesAreDeepAndEqual)
{
    CTask task = Appointment("Copy", At(5, 3, 2007, 10), At(5, 3, 2007, 11));
    task.SetRecurrence(Rule(RK_DAYS, 1, 0));
    task.SetExec(std::make_unique<CExec>());
    task.SetFiredDates(CCalDate(5, 3, 2007), CCalDate());
    CTask copy(task);
    EXPECT_TRUE(copy.Equals(task));
    EXPECT_NE(copy.GetRecurrence(), task.GetRecurrence());
    CCalDate from, to;
    // The copy constructor leaves the fired dates behind, while the assignment below takes them
    // along. Equals still called the two equal above, so it does not compare these dates.
    EXPECT_FALSE(copy.GetFiredDates(from, to));
    copy = task;
    EXPECT_TRUE(copy.GetFiredDates(from, to));
    // If the two tasks shared one CExec, this change would reach both and they would still be
    // equal.
    copy.GetExec()->m_program = "x";
    EXPECT_FALSE(copy.Equals(task));
    EXPECT_TRUE(task.IsShownOn(CCalDate(5, 3, 2007)));
    // The daily rule does occur on the 6th, so being shown is a different question from occurring.
    EXPECT_FALSE(task.IsShownOn(CCalDate(6, 3, 2007)));
}

TEST_F(TaskTest, OccurrenceSearches)
{
    CTask task = Appointment("Sport", At(5, 3, 2007, 18), At(5, 3, 2007, 19));   // a Monday
    task.SetRecurrence(Rule(RK_WEEKS, 1, 0x02, CCalDate(26, 3, 2007)));
    EXPECT_EQ(task.FirstOccurrenceOnOrAfter(CCalDate(6, 3, 2007)), CCalDate(12, 3, 2007));
    // The rule ends on 26 March, and a search past the end gives that last Monday. A search before
    // the start likewise gives the first one, so callers must compare the result with the date
    // they asked for.
    EXPECT_EQ(task.FirstOccurrenceOnOrAfter(CCalDate(1, 4, 2007)), CCalDate(26, 3, 2007));
    EXPECT_EQ(task.LastOccurrenceOnOrBefore(CCalDate(18, 3, 2007)), CCalDate(12, 3, 2007));
    EXPECT_EQ(task.LastOccurrenceOnOrBefore(CCalDate(1, 3, 2007)), CCalDate(5, 3, 2007));
    // This Monday lies after the rule's end: the function only joins the date with the task's hour
    // and does not check for an occurrence.
    EXPECT_EQ(task.GetStartTimeOn(CCalDate(2, 4, 2007)), At(2, 4, 2007, 18));    // summer time
    CTask plain = Appointment("Trip", At(5, 3, 2007, 18), At(7, 3, 2007, 9));
    EXPECT_TRUE(plain.SpansDays());
    EXPECT_TRUE(plain.OccursOn(CCalDate(6, 3, 2007)));
    EXPECT_FALSE(plain.OccursOn(CCalDate(8, 3, 2007)));
    // Without a rule there is one occurrence, so its start date is returned however far away the
    // question is.
    EXPECT_EQ(plain.GetOccurrenceFor(CCalDate(1, 1, 2020)), CCalDate(5, 3, 2007));
}

} // namespace

namespace {

class TaskClipboardTest : public TaskTest
{
};

TEST_F(TaskClipboardTest, CopyAndPaste)
{
    CTask task = Appointment("Line one\r\nLine two", At(3, 3, 2007, 10), At(3, 3, 2007, 11));
    task.SetRecurrence(Rule(RK_DAYS, 3, 0));
    ASSERT_TRUE(task.CopyToClipboard());
    std::vector<BYTE> text;
    ASSERT_TRUE(PlatformHost().clipboard.Get().GetClipboardData(CF_TEXT, text));
    EXPECT_EQ(TextUpToZero(text), "Line one\r\nLine two");
    // The plain text could not bring back the rule or the times, so equality shows that the paste
    // used the event record and not CF_TEXT.
    CTask pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard());
    EXPECT_TRUE(pasted.Equals(task));
}

TEST_F(TaskClipboardTest, RefusesForeignVersionsAndDamage)
{
    CTask task = Appointment("Keep", At(3, 3, 2007, 10), At(3, 3, 2007, 11));
    CTask source = Appointment("Other", At(4, 3, 2007, 10), At(4, 3, 2007, 11));
    const std::vector<BYTE> record = Store(source, 93);
    // Offers an event as another program instance would: the record in one format and the archive
    // version beside it. The bytes are taken by value because they are moved into the source,
    // while record is needed again.
    auto data = [&](std::vector<BYTE> bytes, std::int32_t version) {
        COleDataSource d;
        d.CacheGlobalData(ClipFormats().event, std::move(bytes));
        PutArchiveVersionOnSource(d, version);
        return d;
    };
    EXPECT_FALSE(task.PasteFromDataObject(data(record, 94)));
    EXPECT_FALSE(task.PasteFromDataObject(data(record, 30)));
    EXPECT_FALSE(task.PasteFromDataObject(data(std::vector<BYTE>(record.begin(), record.end() - 3), 93)));
    EXPECT_FALSE(task.PasteFromDataObject(COleDataSource()));
    // All four refusals must leave the target as it was, including the cut record, which fails
    // only after reading has begun.
    EXPECT_EQ(task.GetText(), "Keep");
    EXPECT_TRUE(task.PasteFromDataObject(data(record, 93)));
    EXPECT_EQ(task.GetText(), "Other");
}

// A pasted event is judged as a task read from a file: repaired where it can be, else refused.
TEST_F(TaskClipboardTest, PastedEventsAreRepairedOrRefusedAsTheListReaderDoes)
{
    struct Case { const char* name; std::string text; CTime start, end; bool pasted; const char* textAfter; };
    // The texts with NUL bytes need an explicit length, since a string built from the bare literal
    // would end at the first one. Each NUL becomes a blank, which keeps the length.
    const Case cases[] = {
        {"end before start", "Late", At(5, 3, 2007, 10), At(5, 3, 2007, 9), true, "Late"},
        {"NUL bytes in the text", std::string("a\0b\0", 4), At(5, 3, 2007, 10), At(5, 3, 2007, 11), true, "a b "},
        {"both", std::string("x\0", 2), At(5, 3, 2007, 10), At(4, 3, 2007, 10), true, "x "},
        {"a start past 2038", "Far", CTime(0x80000000u), CTime(0x80000010u), false, "Keep"},
    };
    for (const Case& c : cases) {
        CTask source(c.start, c.end);
        source.SetText(c.text);
        COleDataSource data;
        data.CacheGlobalData(ClipFormats().event, Store(source, 93));
        PutArchiveVersionOnSource(data, 93);
        CTask task = Appointment("Keep", At(3, 3, 2007, 10), At(3, 3, 2007, 11));
        EXPECT_EQ(task.PasteFromDataObject(data), c.pasted) << c.name;
        EXPECT_EQ(task.GetText(), c.textAfter) << c.name;
        // Holds for the refused case too, because the task then still has its old contents.
        EXPECT_TRUE(task.IsValid()) << c.name;
        if (c.pasted) {
            EXPECT_EQ(task.GetStart(), c.start) << c.name;
        }
    }
}

} // namespace
