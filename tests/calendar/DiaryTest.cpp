/*
 * Checks the diary array and its one-day entries: editing by date, joining and deleting, the
 * stored bytes, and the change to and from a tickler task. The array tests fill a CDiaryArray
 * through SetText, act on it and compare its whole content as one string made by Dump. The storage
 * tests pass a version number to Store and Load, because the record's layout depends on it. Table
 * cases start from a fresh array, so none sees the entries of another.
 */
#include "calendar/CalDataTask.h"
#include "calendar/DiaryData.h"

#include "CalendarFixture.h"

namespace {

// Each entry is followed by a space, so the expected strings end in one too, and an empty diary
// gives an empty string. Entries appear by index, so one comparison checks order, dates and texts
// together.
std::string Dump(const CDiaryArray& diary)
{
    std::string out;
    for (int i = 0; i < diary.GetSize(); ++i)
        out += diary.GetAt(i)->GetDate().Format("%D.%m") + "=" + diary.GetAt(i)->GetText() + " ";
    return out;
}

class DiaryTest : public CalendarTest
{
};

TEST_F(DiaryTest, TextsStayInDateOrderOnePerDay)
{
    struct Step { int day; const char* text; };
    struct Case { const char* name; std::vector<Step> steps; const char* expected; };
    const Case cases[] = {
        {"later day first", {{3, "c"}, {1, "a"}}, "1.05=a 3.05=c "},
        {"a day's text replaced", {{3, "c"}, {3, "C"}}, "3.05=C "},
        {"an empty text removes the day", {{3, "c"}, {1, "a"}, {3, ""}}, "1.05=a "},
        {"an empty text on a day without one", {{2, ""}}, ""},
        {"between two days", {{1, "a"}, {9, "i"}, {5, "e"}}, "1.05=a 5.05=e 9.05=i "},
    };
    for (const Case& c : cases) {
        CDiaryArray diary;
        for (const Step& step : c.steps) diary.SetText(CCalDate(step.day, 5, 2026), step.text);
        EXPECT_EQ(Dump(diary), c.expected) << c.name;
    }
}

TEST_F(DiaryTest, JoiningTextsOfOneDayUsesASingleCr)
{
    CDiaryArray diary, other;
    diary.SetText(CCalDate(4, 5, 2026), "A");
    other.SetText(CCalDate(4, 5, 2026), "B");
    other.SetText(CCalDate(6, 5, 2026), "C");

    CDiaryArray merged(diary);
    // merged is a copy: diary must still hold a plain "A" after this, or the AddFrom below would
    // join a second B to it.
    merged.Merge(new COneDayDiaryEntry(CCalDate(4, 5, 2026), "B"));
    EXPECT_EQ(merged.FindEntry(CCalDate(4, 5, 2026))->GetText(), "A\rB");

    diary.AddFrom(other);
    EXPECT_EQ(Dump(diary), "4.05=A\rB 6.05=C ");
    // The other array keeps its own entries.
    EXPECT_EQ(Dump(other), "4.05=B 6.05=C ");
}

TEST_F(DiaryTest, RangeDeletionAndIndexRange)
{
    struct Case { const char* name; CCalDate from, to; const char* left; };
    const Case cases[] = {
        {"exactly one day", CCalDate(5, 5, 2026), CCalDate(), "1.05=a 9.05=i "},
        {"a day without entry", CCalDate(6, 5, 2026), CCalDate(), "1.05=a 5.05=e 9.05=i "},
        {"a range", CCalDate(2, 5, 2026), CCalDate(9, 5, 2026), "1.05=a "},
        {"empty from deletes nothing", CCalDate(), CCalDate(9, 5, 2026), "1.05=a 5.05=e 9.05=i "},
    };
    for (const Case& c : cases) {
        CDiaryArray diary;
        for (auto [day, text] : {std::pair{1, "a"}, {5, "e"}, {9, "i"}}) diary.SetText(CCalDate(day, 5, 2026), text);
        // An empty end date means the start day alone. Otherwise both ends belong to the range, so
        // 2 to 9 May removes the 5th and the 9th.
        diary.DeleteRange(c.from, c.to);
        EXPECT_EQ(Dump(diary), c.left) << c.name;
    }
    CDiaryArray diary;
    for (int day : {1, 5, 9}) diary.SetText(CCalDate(day, 5, 2026), "x");
    int first = -1, last = -1;
    // The bounds need no entry of their own: 2 to 9 May holds the entries of the 5th and the 9th,
    // at indexes 1 and 2.
    EXPECT_TRUE(diary.GetIndexRange(CCalDate(2, 5, 2026), CCalDate(9, 5, 2026), first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(diary.GetIndexRange(CCalDate(6, 5, 2026), CCalDate(8, 5, 2026), first, last));
}

TEST_F(DiaryTest, EntryRecordBytes)
{
    COneDayDiaryEntry entry(CCalDate(29, 2, 2008), "Hi");
    // Day, month, year with the low byte first (216 + 7 * 256 = 2008), the text's length, then its
    // letters without a closing zero.
    const std::vector<BYTE> v85 = {29, 2, 216, 7, 2, 'H', 'i'};
    EXPECT_EQ(Store(entry, 85), v85);
    std::vector<BYTE> v86 = {0, 0, 0, 0};
    v86.insert(v86.end(), v85.begin(), v85.end());
    EXPECT_EQ(Store(entry, 86), v86);
}

TEST_F(DiaryTest, RecordsRoundTripInEveryVersionTheyAreRead)
{
    CDiaryArray diary;
    diary.SetText(CCalDate(2, 6, 2026), "x\ry");
    diary.SetText(CCalDate(1, 6, 2026), "first");
    diary.FindEntry(CCalDate(2, 6, 2026))->GetTask(); // the tickler made for the handheld

    for (int version : {67, 69, 78, 83, 85, 86, 93}) {
        CDiaryArray back;
        // Starts at a wrong value, so the 0 expected below has to come from Load and shows that
        // the whole record was read.
        ULONGLONG left = 99;
        Load(back, Store(diary, version), version, &left);
        EXPECT_EQ(left, 0u) << version;
        EXPECT_EQ(Dump(back), Dump(diary)) << version;
        EXPECT_EQ(back.FindEntry(CCalDate(2, 6, 2026))->HasTask(), version >= 86) << version;
    }
    // Before 67 a calendar has no diary: nothing is read.
    CDiaryArray old;
    ULONGLONG left = 0;
    Load(old, std::vector<BYTE>{1, 2, 3}, 66, &left);
    EXPECT_EQ(old.GetSize(), 0);
    EXPECT_EQ(left, 3u);
}

TEST_F(DiaryTest, ADamagedRecordKeepsTheEntriesReadBeforeIt)
{
    CDiaryArray diary;
    diary.SetText(CCalDate(1, 6, 2026), "one");
    diary.SetText(CCalDate(2, 6, 2026), "two");
    std::vector<BYTE> bytes = Store(diary, 93);
    bytes.resize(bytes.size() - 11); // the end marker (9 bytes) and two letters of "two" lost
    CDiaryArray back;
    EXPECT_THROW(Load(back, bytes, 93), CArchiveException);
    EXPECT_EQ(Dump(back), "1.06=one ");
}

TEST_F(DiaryTest, TheHandheldTicklerOfADay)
{
    COneDayDiaryEntry entry(CCalDate(2, 6, 2026), "x");
    CTask* task = entry.GetTask();
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->IsTickler());
    EXPECT_FALSE(task->IsEmpty());
    EXPECT_EQ(task->GetStartDate(), CCalDate(2, 6, 2026));
    EXPECT_EQ(task->GetStart(), LocalMidnight(CCalDate(2, 6, 2026)));
    EXPECT_EQ(task->GetText(), std::string("Diary:\r--\rx"));

    COneDayDiaryEntry back;
    // The text comes back without the header lines that GetTask put before it.
    ASSERT_TRUE(back.SetFromTask(*task));
    EXPECT_EQ(back.GetDate(), CCalDate(2, 6, 2026));
    EXPECT_EQ(back.GetText(), "x");

    CTask plain(LocalMidnight(CCalDate(3, 6, 2026)), LocalMidnight(CCalDate(3, 6, 2026)));
    plain.SetFlags(plain.GetFlags() | TF_TICKLER);
    plain.SetText("no marker");
    // The tickler flag alone does not make a diary task: without the marker text the task is
    // refused and the entry keeps the text it had.
    EXPECT_FALSE(back.SetFromTask(plain));
    EXPECT_EQ(back.GetText(), "x");
}

} // namespace
