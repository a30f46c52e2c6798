// "Korvane Events": the block's bytes, reading it back in every version, damaged data refused,
// the paste offset and the text listing. TZ CET, the C locale's time form.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/DiaryData.h"
#include "calendar_views/DatesClipboard.h"
#include "foundation/ClipFormats.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"

namespace {

// The date settings and the thread context are shared state outside the tests, so SetUp installs
// them and TearDown puts the settings back and clears the context.
class DatesClipboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // tzset reads TZ, so the variable has to be set before it. Summer time runs from the last
        // Sunday in March to the last Sunday in October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        // Copied before the next call replaces the settings; otherwise TearDown would have nothing
        // to restore.
        m_dates = *GetDateTimeSettings();
        SetDateTimeSettings(BuildDateTimeSettings("d.M.yyyy", "dddd, d. MMMM yyyy", 1, ".", true, false, "", "", ":"));
        SetThreadContext(&m_context);
    }
    void TearDown() override
    {
        // The context is a member of this object, so the thread must let go of it before the
        // object is destroyed.
        SetThreadContext(nullptr);
        SetDateTimeSettings(m_dates);
    }
    // The list keeps the new task; the returned pointer is for setting flags or a recurrence
    // afterwards. The month comes last and is May unless given.
    CTask* Add(CTaskList& list, int day, int h1, int h2, const char* text, int month = 5)
    {
        auto* task = new CTask(CTime(2026, month, day, h1, 0, 0), CTime(2026, month, day, h2, 0, 0));
        task->SetText(text);
        list.InsertSorted(task);
        return task;
    }
    DateTimeSettings m_dates;
    CGlobalData m_context;
};

TEST_F(DatesClipboardTest, TheFormatIsRegisteredBesideTheSingleTask)
{
    const CClipFormats& formats = ClipFormats();
    // RegisterClipboardFormat returns 0 on failure and the same number again for a name already
    // registered.
    EXPECT_NE(formats.events, 0u);
    EXPECT_NE(formats.events, formats.event);
    EXPECT_EQ(formats.events, RegisterClipboardFormat("Korvane Events"));
}

TEST_F(DatesClipboardTest, AnEmptyRangeIsItsStartAndTwoMarkers)
{
    CTaskList tasks;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(WriteDatesBlock(CCalDate(3, 5, 2026), tasks, {}, bytes));
    // Day, month, year little-endian, then the marker task and the marker entry.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 5);
    // The year takes two bytes, low one first: 2026 is 0x07EA.
    EXPECT_EQ(bytes[2], 0xEA);
    EXPECT_EQ(bytes[3], 0x07);
    CMemFile file(4096);
    {
        // The archive buffers its output, so it is closed inside this block before the file's
        // length is read.
        CArchive ar(&file, CArchive::store);
        // A default task and a default entry are what the block uses to end each of its two lists.
        CTask().Serialize(ar);
        COneDayDiaryEntry().Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(bytes.size(), 4u + size_t(file.GetLength()));
}

TEST_F(DatesClipboardTest, RoundTripInEveryVersionAndDamageRefused)
{
    CTaskList tasks;
    Add(tasks, 3, 10, 11, "Meeting");
    Add(tasks, 5, 9, 12, "Review");
    CTask* tickler = Add(tasks, 4, 0, 0, "Call");
    tickler->SetFlags(tickler->GetFlags() | TF_TICKLER);
    COneDayDiaryEntry entry(CCalDate(4, 5, 2026), "Sunny");
    // Remembered because the reader must switch to the block's version while loading and then
    // restore this one.
    const std::int32_t readVersion = GetReadVersion();
    for (const std::int32_t version : {69, 88, 93}) {
        SetWriteVersion(version);
        std::vector<BYTE> bytes;
        ASSERT_TRUE(WriteDatesBlock(CCalDate(3, 5, 2026), tasks, {&entry}, bytes));
        // Set back before reading, so the reader has only its version argument to go by.
        SetWriteVersion(KvbCurrentVersion);
        CCalDate start;
        CTaskList read;
        CDiaryArray diary;
        ASSERT_TRUE(ReadDatesBlock(bytes, version, start, read, diary)) << version;
        EXPECT_EQ(start, CCalDate(3, 5, 2026));
        // Three tasks and one entry: the end markers must not be delivered as data. Asserted
        // because front() and back() need a task.
        ASSERT_EQ(read.GetCount(), 3u) << version;
        EXPECT_EQ(read.Tasks().front()->GetText(), "Meeting");
        EXPECT_EQ(read.Tasks().back()->GetStart(), CTime(2026, 5, 5, 9, 0, 0));
        ASSERT_EQ(diary.GetSize(), 1) << version;
        EXPECT_EQ(diary.GetAt(0)->GetText(), "Sunny");
        EXPECT_EQ(GetReadVersion(), readVersion) << "the thread's read version comes back";
    }

    std::vector<BYTE> bytes;
    ASSERT_TRUE(WriteDatesBlock(CCalDate(3, 5, 2026), tasks, {&entry}, bytes));
    CCalDate start;
    CTaskList read;
    CDiaryArray diary;
    EXPECT_FALSE(ReadDatesBlock(bytes, 30, start, read, diary)) << "a version before 31";
    EXPECT_FALSE(ReadDatesBlock(bytes, 94, start, read, diary)) << "a version after the current one";
    // Cuts at 0 and 3 break the start date, 4 leaves the date with nothing after it, and the
    // others end within the records.
    for (const size_t cut : {size_t(0), size_t(3), size_t(4), bytes.size() / 2, bytes.size() - 1}) {
        std::vector<BYTE> damaged(bytes.begin(), bytes.begin() + long(cut));
        EXPECT_FALSE(ReadDatesBlock(damaged, 93, start, read, diary)) << "cut at " << cut;
        // A refused block must not leave behind the tasks read before the damage; the same lists
        // serve for the next cut.
        EXPECT_EQ(read.GetCount(), 0u);
        EXPECT_EQ(diary.GetSize(), 0);
    }
    std::vector<BYTE> badStart = bytes;
    badStart[1] = 13; // month 13
    EXPECT_FALSE(ReadDatesBlock(badStart, 93, start, read, diary));
    EXPECT_EQ(read.GetCount(), 0u);
}

TEST_F(DatesClipboardTest, DataWithoutAVersionIsReadAs69)
{
    EXPECT_EQ(kDatesVersionWithoutEntry, 69);
    CTaskList tasks;
    Add(tasks, 3, 10, 11, "Meeting");
    // The block is written as 69 so that the constant used for reading matches its layout.
    SetWriteVersion(69);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(WriteDatesBlock(CCalDate(3, 5, 2026), tasks, {}, bytes));
    SetWriteVersion(KvbCurrentVersion);
    CCalDate start;
    CTaskList read;
    CDiaryArray diary;
    ASSERT_TRUE(ReadDatesBlock(bytes, kDatesVersionWithoutEntry, start, read, diary));
    ASSERT_EQ(read.GetCount(), 1u);
    EXPECT_EQ(read.Tasks().front()->GetText(), "Meeting");
}

TEST_F(DatesClipboardTest, PasteOffsetAcrossMonths)
{
    // 28 days remain in May after the 3rd, and 10 more lead to 10 June. The sign follows the
    // direction of the move.
    EXPECT_EQ(PasteOffsetDays(CCalDate(3, 5, 2026), CCalDate(10, 6, 2026)), 38);
    EXPECT_EQ(PasteOffsetDays(CCalDate(10, 6, 2026), CCalDate(3, 5, 2026)), -38);
    EXPECT_EQ(PasteOffsetDays(CCalDate(31, 12, 2026), CCalDate(1, 1, 2027)), 1);
    CTask task(CTime(2026, 5, 3, 10, 0, 0), CTime(2026, 5, 3, 11, 30, 0));
    // MoveToDate takes the new start date, so the offset is added to the old one and the end moves
    // along.
    task.MoveToDate(task.GetStartDate() + int(PasteOffsetDays(CCalDate(3, 5, 2026), CCalDate(10, 6, 2026))));
    EXPECT_EQ(task.GetStart(), CTime(2026, 6, 10, 10, 0, 0)) << "the time of day stays";
    EXPECT_EQ(task.GetEnd(), CTime(2026, 6, 10, 11, 30, 0)) << "and the length";
}

TEST_F(DatesClipboardTest, TheTextListing)
{
    CTaskList tasks;
    // The line break becomes a blank, which keeps each task on one line of the listing.
    Add(tasks, 3, 10, 11, "Meeting\nwith notes");
    Add(tasks, 3, 13, 14, "Lunch");
    CTask* tickler = Add(tasks, 4, 0, 0, "Call");
    tickler->SetFlags(tickler->GetFlags() | TF_TICKLER);
    CTask* done = Add(tasks, 5, 9, 10, "Filed");
    done->SetFlags(done->GetFlags() | TF_DONE);
    CTask* weekly = Add(tasks, 28, 8, 9, "Standup", 4);
    auto rule = std::make_unique<CTaskRecurrence>();
    // Every seven days from Tuesday 28 April, so the next occurrence is 5 May, inside the range.
    rule->SetRule(RK_DAYS, 7, 0);
    rule->SetUntil(CCalDate(1, 1, 2036));
    // Makes the occurrence on 5 May count as done, which the listing shows as "(done) (recur)".
    rule->SetDoneThrough(CCalDate(5, 5, 2026));
    weekly->SetRecurrence(std::move(rule));
    Add(tasks, 2, 8, 9, "Moved", 6);
    COneDayDiaryEntry entry(CCalDate(4, 5, 2026), "Sunny");
    // The last argument false leaves out done tasks. Both tasks of 5 May are done, so that day has
    // no line at all.
    const std::string text = DatesListingText(tasks, {&entry}, CCalDate(3, 5, 2026), CCalDate(5, 5, 2026), false);
    // The day is printed once and later lines of the same day are indented by its seven
    // characters. The time or "Tklr" is padded to 14 characters, so the texts line up.
    EXPECT_EQ(text, "\rMay, '26\r\r"
                    "03 Sun 10:00 - 11:00 Meeting with notes\r"
                    "       13:00 - 14:00 Lunch\r"
                    "04 Mon Tklr          Call\r"
                    "\rDiary Summary\r04 May 2026\r\rSunny\r\r");
    const std::string all = DatesListingText(tasks, {}, CCalDate(1, 5, 2026), CCalDate(5, 5, 2026), true);
    // Standup at 8:00 comes before Filed at 9:00 and therefore carries the day.
    EXPECT_NE(all.find("05 Tue 8:00 - 9:00   (done) (recur) Standup\r"), std::string::npos) << all;
    EXPECT_NE(all.find("       9:00 - 10:00  (done) Filed\r"), std::string::npos) << all;
    EXPECT_EQ(all.find("Moved"), std::string::npos) << "nothing after the range";
    // Without tasks the month heading is missing too, but the diary heading is still written.
    EXPECT_EQ(DatesListingText(CTaskList(), {}, CCalDate(1, 5, 2026), CCalDate(5, 5, 2026), false), "\rDiary Summary\r");
}

} // namespace
