// A calendar's print range, the tasks of a printed day, its conversion into notes and its split
// at a date.
#include "calendar/CalendarItemFixture.h"

#include "calendar/CalendarHost.h"
#include "calendar_views/DailyModel.h"
#include "document/DocData.h"
#include "elements/PrintContext.h"

namespace {

// A hex escape takes in every hex digit after it, so "\x01F" in one literal would be the single
// character 0x1F. Breaking the literal after \x01 keeps the F as a letter of the command.
const std::string kUnderline = "\x01" "F---U:-" "\x02";
const std::string kBold = "\x01" "F---B:-" "\x02";
const std::string kReset = "\x01" "F---:-" "\x02";

// The daily list's order, ticklers on top as the program's default has it.
class CDailyOrder : public ICalendarViews
{
public:
    int CompareOnDay(const CTask& a, const CTask& b, const CCalDate& day) override
    {
        // The order on the day decides first, with true asking for ticklers on top. The general
        // task order is used as a tie-break when the first comparison gives 0.
        if (const int order = CompareTasksOnDate(a, b, day, true)) return order;
        return CTaskList::CompareTasks(a, b);
    }
};

// Fixture for calendars that are printed or converted. It shares two global things with the code
// under test, the host's installed views and the flag g_CalendarConvertUsesAllData, and puts both
// back after each test.
class CalendarPrintTest : public CalendarItemTest
{
protected:
    void SetUp() override
    {
        CalendarItemTest::SetUp();
        RegisterDocumentModel();
        g_CalendarConvertUsesAllData = true;
        // Install hands back the views that were there before. They are kept so that TearDown can
        // restore them.
        m_previousViews = CalendarHost().views.Install(&m_order);
    }
    void TearDown() override
    {
        // The installed object is a member of this fixture, so it has to be taken out of the host
        // before the fixture is destroyed. Otherwise the host would keep a pointer to a dead
        // object.
        CalendarHost().views.Install(m_previousViews);
        // One test turns this global off. Setting it here keeps that from reaching tests of other
        // fixtures in the same program.
        g_CalendarConvertUsesAllData = true;
        CalendarItemTest::TearDown();
    }
    CDailyOrder m_order;
    ICalendarViews* m_previousViews = nullptr;
    // Gives the text of a note for comparison. A null item or one that is no document yields "(no
    // note)", so a failed conversion shows up as a readable mismatch and not as a crash.
    static std::string NoteText(CElementData* item)
    {
        CDocData* note = item ? item->AsDocument() : nullptr;
        if (!note) return "(no note)";
        std::string text = note->GetText();
        // Drops one closing \x17, if there is one, so that the expected texts can be written
        // without it.
        if (!text.empty() && text.back() == '\x17') text.pop_back();
        return text;
    }
    static CTask* Tickler(const char* text, int day, int month, int year)
    {
        // The last two arguments are the start hour and the length in minutes: Task("Red", ...,
        // 14, 30) prints as 14:00 - 14:30 further down. Left out, they give 10:00 - 11:00. A
        // tickler gets zero for both.
        CTask* task = Task(text, day, month, year, 0, 0);
        task->SetFlags(task->GetFlags() | TF_TICKLER);
        return task;
    }
    // Makes the task repeat every given number of days and hands it the rule. The end in 2036 lies
    // far beyond the dates used here; a test that needs an earlier end calls SetUntil on the
    // task's rule afterwards.
    static void Repeat(CTask* task, int days)
    {
        auto rule = std::make_unique<CTaskRecurrence>();
        rule->SetRule(RK_DAYS, days, 0);
        rule->SetUntil(CCalDate(1, 1, 2036));
        task->SetRecurrence(std::move(rule));
    }
};

// One row of the range table. The range is half open: from is the first printed day, to is the day
// after the last one.
struct RangeCase {
    int kind;
    CCalDate current, selectionFirst, selectionLast;
    bool useSelection;
    CCalDate from, to;
};

TEST_F(CalendarPrintTest, PrintRangesByKind)
{
    // The rows show what each kind yields: 0 the year, 1 the month, 2 the week from Sunday, 3 the
    // day, 4 everything. A selection of 2 to 9 May becomes 2 to 10 May for kind 3, as the end is
    // exclusive. For kind 1 a selection from 28 April to 2 May widens to whole months, 1 April to
    // 1 June. The December rows check the step into the next year.
    const RangeCase cases[] = {
        // Week: Wednesday 2007-05-16 prints Sunday 13 up to Saturday 19.
        {2, {16, 5, 2007}, {}, {}, false, {13, 5, 2007}, {20, 5, 2007}},
        {2, {13, 5, 2007}, {}, {}, false, {13, 5, 2007}, {20, 5, 2007}},
        {2, {19, 5, 2007}, {}, {}, false, {13, 5, 2007}, {20, 5, 2007}},
        {1, {16, 5, 2007}, {}, {}, false, {1, 5, 2007}, {1, 6, 2007}},
        {1, {16, 12, 2007}, {}, {}, false, {1, 12, 2007}, {1, 1, 2008}},
        {0, {16, 5, 2007}, {}, {}, false, {1, 1, 2007}, {1, 1, 2008}},
        {3, {16, 5, 2007}, {}, {}, false, {16, 5, 2007}, {17, 5, 2007}},
        {3, {31, 12, 2007}, {}, {}, false, {31, 12, 2007}, {1, 1, 2008}},
        // The selection, when asked for.
        {3, {16, 5, 2007}, {2, 5, 2007}, {9, 5, 2007}, true, {2, 5, 2007}, {10, 5, 2007}},
        {1, {16, 5, 2007}, {28, 4, 2007}, {2, 5, 2007}, true, {1, 4, 2007}, {1, 6, 2007}},
        // All, in an empty calendar: the current day's month.
        {4, {16, 5, 2007}, {}, {}, false, {1, 5, 2007}, {1, 6, 2007}},
    };
    CCalendarData* calendar = NewCalendar();
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.current.Format("%d.%m.%Y"));
        calendar->SetCurrentDate(c.current);
        // The same calendar serves all rows, so the selection is set for each one. Rows without a
        // selection pass empty dates, which keeps an earlier row's days from carrying over.
        calendar->SetSelection(c.selectionFirst, c.selectionLast);
        CCalDate from, to;
        calendar->GetPrintRange(from, to, c.kind, c.useSelection);
        // Comparing formatted dates makes a failure show day, month and year. EXPECT lets the
        // remaining rows run after a mismatch, and the two traces tell which row it was.
        EXPECT_EQ(from.Format("%d.%m.%Y"), c.from.Format("%d.%m.%Y"));
        EXPECT_EQ(to.Format("%d.%m.%Y"), c.to.Format("%d.%m.%Y"));
    }
}

TEST_F(CalendarPrintTest, ThePrintDialogOffersTheSelectionAndChecksItForSeveralDays)
{
    CCalendarData* calendar = NewCalendar();
    // A fresh scope for each case, so that no check mark set by an earlier InitPrintScope can pass
    // for the result of a later one.
    CPrintScope oneDay;
    calendar->SetSelection(CCalDate(3, 6, 2026), CCalDate(3, 6, 2026));
    calendar->InitPrintScope(oneDay);
    EXPECT_TRUE(oneDay.selectionEnabled);
    EXPECT_FALSE(oneDay.selectionChecked);
    EXPECT_TRUE(oneDay.selectedItemsChecked);
    CPrintScope days;
    calendar->SetSelection(CCalDate(3, 6, 2026), CCalDate(5, 6, 2026));
    calendar->InitPrintScope(days);
    // Three selected days switch the default: the selection is checked and the selected items are
    // not, the reverse of the single day above.
    EXPECT_TRUE(days.selectionEnabled && days.selectionChecked);
    EXPECT_FALSE(days.selectedItemsChecked);
    CPrintScope none;
    calendar->SetSelection(CCalDate(), CCalDate());
    calendar->InitPrintScope(none);
    EXPECT_FALSE(none.selectionEnabled);
}

TEST_F(CalendarPrintTest, AllSpansTheTasksAndTheDiaryInWholeMonths)
{
    CCalendarData* calendar = NewCalendar();
    calendar->AddTask(Task("Early", 20, 3, 2026), false);
    calendar->AddTask(Task("Late", 2, 5, 2026), false);
    // The diary entry lies after the last task. Tasks alone would end the range at 1 June; the
    // entry of 9 July moves the end to 1 August, the day after its month.
    calendar->GetDiary().SetText(CCalDate(9, 7, 2026), "summer");
    CCalDate from, to;
    calendar->GetPrintRange(from, to, 4, false);
    EXPECT_EQ(from, CCalDate(1, 3, 2026));
    EXPECT_EQ(to, CCalDate(1, 8, 2026));
}

TEST_F(CalendarPrintTest, ADayShowsAnEarlierTicklerOnlyWhenItIsToday)
{
    CalendarSettings().printTicklerSummary = true;
    CCalendarData* calendar = NewCalendar();
    CTask* tickler = Tickler("Call back", 10, 6, 2026);
    calendar->AddTask(tickler, false);
    CTask* meeting = Task("Meeting", 15, 6, 2026, 9);
    calendar->AddTask(meeting, false);
    CTask* done = Task("Done already", 15, 6, 2026, 8);
    done->SetFlags(done->GetFlags() | TF_DONE);
    calendar->AddTask(done, false);

    // The day list is emptied before it is filled again, while the tickler list is left to gather
    // over the calls. The tickler is shown on the 10th and on the 15th, yet must stand in the
    // second list once.
    std::vector<CTask*> day, ticklers;
    calendar->CollectDayTasks(CCalDate(12, 6, 2026), day, ticklers);
    EXPECT_TRUE(day.empty());
    calendar->CollectDayTasks(CCalDate(10, 6, 2026), day, ticklers);
    EXPECT_EQ(day, std::vector<CTask*>{tickler});
    day.clear();
    calendar->CollectDayTasks(CCalDate(15, 6, 2026), day, ticklers); // today
    EXPECT_EQ(day, (std::vector<CTask*>{tickler, meeting}));
    EXPECT_EQ(ticklers, std::vector<CTask*>{tickler}) << "the summary lists each tickler once";
    CalendarSettings().printDoneItems = true;
    day.clear();
    calendar->CollectDayTasks(CCalDate(15, 6, 2026), day, ticklers);
    // With done items on, the finished task of 8:00 takes its place by time before the meeting of
    // 9:00. The tickler stays on top although it dates from the 10th.
    EXPECT_EQ(day, (std::vector<CTask*>{tickler, done, meeting}));
}

TEST_F(CalendarPrintTest, TheNoteHoldsMonthsDaysTimesMarksAndTheTicklerSummary)
{
    CalendarSettings().printDoneItems = true;
    CalendarSettings().printTicklerSummary = true;
    CCalendarData* calendar = NewCalendar("Office");
    // The line break inside the text has to come out as a blank, since a task takes one line of
    // the note.
    CTask* meeting = Task("Meeting\rwith notes", 15, 6, 2026, 10);
    calendar->AddTask(meeting, false);
    CTask* red = Task("Red", 15, 6, 2026, 14, 30);
    // The colour bits are cleared before 2 is put in, so that no bit of a former colour mixes with
    // it. In the note this task's text opens with a font command of its own where the others have
    // the plain reset.
    red->SetFlags((red->GetFlags() & ~TF_COLOR_MASK) | 2);
    calendar->AddTask(red, false);
    CTask* standUp = Task("Stand-up", 30, 6, 2026, 9, 15);
    Repeat(standUp, 1);
    // The last day counts as an occurrence: a daily task from 30 June until 1 July gives two
    // lines, one under each month's heading.
    standUp->GetRecurrence()->SetUntil(CCalDate(1, 7, 2026));
    calendar->AddTask(standUp, false);
    CTask* done = Task("Filed", 1, 7, 2026, 8);
    done->SetFlags(done->GetFlags() | TF_DONE);
    calendar->AddTask(done, false);
    calendar->AddTask(Tickler("Renew pass", 16, 6, 2026), false);
    // The caller owns the converted element, so it goes straight into a unique_ptr.
    std::unique_ptr<CElementData> note(calendar->ConvertToNote());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetCaption(), "Office");
    // The columns are fixed: seven characters for the day, blank from the day's second line on,
    // then fourteen for the times. "Tklr" and short times such as "9:00 - 9:15" are padded to that
    // width. Days without tasks give no line, and the summary follows the last month.
    const std::string expected =
        "\r" + kUnderline + "June, '26" + kReset + "\r\r"
        "15 Mon 10:00 - 11:00 " + kReset + "Meeting with notes" + kReset + "\r"
        "       14:00 - 14:30 \x01" "F--C:-\x02" "Red" + kReset + "\r"
        "16 Tue Tklr          " + kReset + "Renew pass" + kReset + "\r"
        "30 Tue 9:00 - 9:15   " + kReset + "(recur) Stand-up" + kReset + "\r"
        "\r" + kUnderline + "July, '26" + kReset + "\r\r"
        "01 Wed 8:00 - 9:00   " + kReset + "(done) Filed" + kReset + "\r"
        "       9:00 - 9:15   " + kReset + "(recur) Stand-up" + kReset + "\r"
        "\r" + kUnderline + "Tickler Summary" + kReset + "\r\r" +
        kBold + "16.6.2026" + kReset + " Renew pass\r";
    EXPECT_EQ(NoteText(note.get()), expected);
}

TEST_F(CalendarPrintTest, TheSelectionOrPrintWhatLimitsTheNoteWhenNotAllDataIsUsed)
{
    g_CalendarConvertUsesAllData = false;
    CalendarSettings().printWhat = 3;
    CCalendarData* calendar = NewCalendar();
    calendar->AddTask(Task("Monday", 15, 6, 2026), false);
    calendar->AddTask(Task("Tuesday", 16, 6, 2026), false);
    calendar->AddTask(Task("Wednesday", 17, 6, 2026), false);
    calendar->SetCurrentDate(CCalDate(16, 6, 2026));
    calendar->SetSelection(CCalDate(16, 6, 2026), CCalDate(16, 6, 2026));
    std::unique_ptr<CElementData> day(calendar->ConvertToNote());
    // An absent note would also lack "Monday". The check for "Tuesday" after it makes sure that
    // there is a note with the right day in it.
    EXPECT_EQ(NoteText(day.get()).find("Monday"), std::string::npos);
    EXPECT_NE(NoteText(day.get()).find("Tuesday"), std::string::npos);
    // The current date stays on the 16th, so "Monday" can enter the note through the selection
    // alone. The selection's last day, the 16th, is included and the 17th is not.
    calendar->SetSelection(CCalDate(15, 6, 2026), CCalDate(16, 6, 2026));
    std::unique_ptr<CElementData> selection(calendar->ConvertToNote());
    EXPECT_NE(NoteText(selection.get()).find("Monday"), std::string::npos);
    EXPECT_NE(NoteText(selection.get()).find("Tuesday"), std::string::npos);
    EXPECT_EQ(NoteText(selection.get()).find("Wednesday"), std::string::npos);
}

TEST_F(CalendarPrintTest, ALongCalendarBecomesATopicOfNumberedNotesLastFirst)
{
    CalendarSettings().printTicklerSummary = true;
    CCalendarData* calendar = NewCalendar("Year");
    const std::string words(200, 'w');
    for (int i = 0; i < 700; ++i) {
        CTask* task = Task(words.c_str(), 1, 1, 2026, 0, 10);
        // One task an hour, the last one 699 hours after the first, which is 30 January at 3:00.
        // All lines therefore fall under one month's heading.
        task->Shift(long(i) * 3600);
        calendar->AddTask(task, false);
    }
    calendar->AddTask(Tickler("Last tickler", 1, 1, 2026), false);
    std::unique_ptr<CElementData> result(calendar->ConvertToNote());
    ASSERT_NE(result, nullptr);
    CCollectionData* topic = result->AsCollection();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetCaption(), "Year");
    // About 700 lines of 232 bytes: two notes of tasks and the summary's note, the last first.
    ASSERT_EQ(topic->GetChildCount(1), 3);
    EXPECT_EQ(topic->GetChild(0, 1)->GetCaption(), "Tickler Summary");
    EXPECT_EQ(topic->GetChild(1, 1)->GetCaption(), "2");
    EXPECT_EQ(topic->GetChild(2, 1)->GetCaption(), "1");
    const std::string first = NoteText(topic->GetChild(2, 1));
    EXPECT_GT(first.size(), 101376u);
    EXPECT_LT(first.size(), 101376u + 400) << "cut before the line that passed the mark";
    EXPECT_NE(NoteText(topic->GetChild(0, 1)).find("Last tickler"), std::string::npos);
    EXPECT_EQ(NoteText(topic->GetChild(0, 1)).find(words), std::string::npos);
}

TEST_F(CalendarPrintTest, TheTextExportWritesTheNotesText)
{
    CCalendarData* calendar = NewCalendar("Plans");
    calendar->AddTask(Task("Dentist", 15, 6, 2026), false);
    std::string out;
    ASSERT_TRUE(calendar->ExportAsText(out, 0));
    // The same line as in the note, but with the font commands between times and text taken out.
    EXPECT_NE(out.find("15 Mon 10:00 - 11:00 Dentist"), std::string::npos) << out;
    EXPECT_EQ(out.find('\x01'), std::string::npos) << "the commands stay out of the text";
    EXPECT_EQ(root->GetChildCount(1), 1) << "the note made for the export is gone";
}

TEST_F(CalendarPrintTest, TheConvertCommandPutsTheNoteInTheCalendarsPlace)
{
    // An element ahead of the calendar gives the calendar an index other than 0, so the test can
    // tell its own place from the front of the list.
    auto* before = new CCollectionData;
    EXPECT_GE(root->AppendChild(before), 0);
    CCalendarData* calendar = NewCalendar("Plans");
    calendar->AddTask(Task("Dentist", 15, 6, 2026), false);
    // Stamp and index are read before the conversion, because the calendar is no longer in the
    // tree afterwards. The note has to take over both, along with the caption.
    const uint32_t stamp = calendar->GetStamp();
    const int index = root->IndexOfChild(calendar);
    ASSERT_NE(calendar->ConvertInto(ET_NOTE, 0), 0);
    CElementData* note = root->GetChild(index, 1);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->AsDocument(), nullptr);
    EXPECT_EQ(note->GetCaption(), "Plans");
    EXPECT_EQ(note->GetStamp(), stamp);
    EXPECT_NE(NoteText(note).find("Dentist"), std::string::npos);
    EXPECT_EQ(root->GetChildCount(1), 2);
    EXPECT_EQ(root->IndexOfChild(calendar), -1) << "the calendar left the tree";
}

TEST_F(CalendarPrintTest, SplitMovesTheEarlierTasksAndCopiesRepeatingOnesThatGoOn)
{
    CCalendarData* calendar = NewCalendar("Work");
    calendar->AddTask(Task("May", 20, 5, 2026), false);
    calendar->AddTask(Task("July", 2, 7, 2026), false);
    CTask* weekly = Task("Weekly", 4, 5, 2026);
    Repeat(weekly, 7);
    calendar->AddTask(weekly, false);
    CTask* ended = Task("Ended", 5, 5, 2026);
    Repeat(ended, 7);
    // This series starts on 5 May and has its last occurrence on 26 May, before the split date, so
    // it moves as a whole and leaves no copy behind.
    ended->GetRecurrence()->SetUntil(CCalDate(26, 5, 2026));
    calendar->AddTask(ended, false);

    calendar->SplitBefore(CCalDate(1, 6, 2026));
    ASSERT_EQ(root->GetChildCount(1), 2);
    // The new calendar is expected directly after the one that was split.
    CCalendarData* earlier = root->GetChild(root->IndexOfChild(calendar) + 1, 1)->AsCalendar();
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->GetCaption(), "Work - before 1.6.2026");
    EXPECT_EQ(Texts(earlier), "Weekly@4.05 Ended@5.05 May@20.05 ");
    // The series that goes on past 1 June is in both calendars. The one that stays here keeps its
    // first date of 4 May and is not moved up to the split.
    EXPECT_EQ(Texts(calendar), "Weekly@4.05 July@2.07 ");
}

} // namespace
