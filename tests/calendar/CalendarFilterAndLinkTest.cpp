// The calendar's Find with its dialog, the filter's go-to date that a new view opens on, the
// "show only" view filter, and links held by tasks walked with the link cursor.
#include "CalendarItemFixture.h"

#include "calendar/CalendarHost.h"
#include "elements/SearchKey.h"
#include "elements/SearchQuery.h"
#include "support/ScopedHost.h"
#include "topics/TopicFilter.h"

namespace {

struct CTextQuery : CSearchQuery {
    explicit CTextQuery(const char* key)
    {
        m_strSearch = key;
        m_key.SetKey(key);
    }
};

// "Find Task" answered as a person would: the text shown, then the text typed or Cancel.
class CFindDialogs : public ICalendarDialogs
{
public:
    bool AskFindText(CCalendarData*, std::string& text) override
    {
        shown.push_back(text);
        if (!ok) return false;
        text = typed;
        return true;
    }
    std::vector<std::string> shown;
    std::string typed;
    bool ok = true;
};

class CalendarFilterAndLinkTest : public CalendarItemTest
{
protected:
    static CTask* Weekly(const char* text, int day, int month, int year)
    {
        CTask* task = Task(text, day, month, year);
        auto rule = std::make_unique<CTaskRecurrence>();
        rule->SetRule(RK_DAYS, 7, 0);
        rule->SetUntil(CCalDate(1, 1, 2036));
        task->SetRecurrence(std::move(rule));
        return task;
    }
};

TEST_F(CalendarFilterAndLinkTest, FindAsksForTheTextClearsTheFindMarksAndNextGoesToTheHit)
{
    CCalendarData* calendar = NewCalendar();
    CTask* marked = Task("budget review", 5, 5, 2026);
    marked->SetRuntimeMarks(1);
    calendar->AddTask(marked, false);
    CFindDialogs dialogs;
    CScopedHost installed(CalendarHost().dialogs, &dialogs);
    g_findKey.SetKey("old text");

    dialogs.ok = false;
    EXPECT_FALSE(calendar->ShowFindDialog());
    EXPECT_EQ(g_findKey.GetKey(), "old text");
    EXPECT_EQ(calendar->GetTaskList().Tasks().front()->GetRuntimeMarks() & 1u, 1u) << "Cancel keeps the marks";

    dialogs.ok = true;
    dialogs.typed = "review";
    EXPECT_TRUE(calendar->ShowFindDialog());
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"old text", "old text"}));
    EXPECT_EQ(g_findKey.GetKey(), "review");
    EXPECT_EQ(calendar->GetTaskList().Tasks().front()->GetRuntimeMarks() & 1u, 0u);

    // Find Next from outside the calendar searches from the start and makes it current.
    calendar->SetCurrentDate(CCalDate(1, 6, 2026));
    EXPECT_TRUE(calendar->FindNextInText(g_findKey));
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(5, 5, 2026));
    EXPECT_EQ(CElementData::CurrentElement, calendar);
    EXPECT_TRUE(IsEnterEditModeRequested());
    CarryOutEditModeRequest();
}

TEST_F(CalendarFilterAndLinkTest, TheFilterNotesItsEarliestHitAndANewViewOpensThere)
{
    // No task items: the calendar's mark is its own hit alone.
    CalendarSettings().showTasksInSelector = 0;
    ApplyShowTasksInSelector();
    CCalendarData* calendar = NewCalendar();
    calendar->AddTask(Task("budget", 5, 5, 2026), false);
    calendar->GetDiary().SetText(CCalDate(2, 5, 2026), "budget draft");
    calendar->GetDiary().SetText(CCalDate(9, 5, 2026), "budget again");
    CTextQuery query("budget");

    // Not marked by the filter (no hit of the search): no date.
    calendar->SetStateBits(State::SearchHit1 | State::SearchHit2, false);
    calendar->ApplyFilter(true, &query);
    ASSERT_FALSE(calendar->IsFilterMarked());
    EXPECT_TRUE(calendar->GetFilterGoToDate().IsEmpty());

    calendar->SetStateBits(State::SearchHit1, true);
    calendar->ApplyFilter(true, &query);
    ASSERT_TRUE(calendar->IsFilterMarked());
    EXPECT_EQ(calendar->GetFilterGoToDate(), CCalDate(2, 5, 2026)) << "the diary's earlier day wins";

    // In filter mode the next view opens on it; the date is used once.
    calendar->SetCurrentDate(CCalDate(1, 6, 2026));
    m_host.filterMode = true;
    calendar->CreateView();
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(2, 5, 2026));
    EXPECT_TRUE(calendar->GetFilterGoToDate().IsEmpty());
    // Back in normal mode the next view returns to the day before the filter.
    m_host.filterMode = false;
    calendar->CreateView();
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(1, 6, 2026));

    // Removing the filter clears the date.
    calendar->ApplyFilter(true, &query);
    calendar->ApplyFilter(false, nullptr);
    EXPECT_TRUE(calendar->GetFilterGoToDate().IsEmpty());
}

TEST_F(CalendarFilterAndLinkTest, ARepeatingHitCountsOnItsNextOccurrenceFromToday)
{
    CCalendarData* calendar = NewCalendar();
    // Weekly from Monday 4 May 2026; today is Monday 15 June.
    calendar->AddTask(Weekly("budget call", 4, 5, 2026), false);
    CTextQuery query("budget");
    calendar->SetStateBits(State::SearchHit1, true);
    calendar->ApplyFilter(true, &query);
    ASSERT_TRUE(calendar->IsFilterMarked());
    EXPECT_EQ(calendar->GetFilterGoToDate(), CCalDate(15, 6, 2026));
}

TEST_F(CalendarFilterAndLinkTest, TheCalendarsViewFilterMarksItAlone)
{
    CCalendarData* calendar = NewCalendar();
    struct Case {
        int command;
        bool invert;
        bool marked;
    } const cases[] = {
        {ID_VIEW_CALENDARS, false, true},
        {ID_VIEW_CALENDARS, true, false},
        {ID_VIEW_DATABASES, false, false},
        {ID_VIEW_DATABASES, true, true},
    };
    for (const Case& c : cases) {
        calendar->SetFilterMark(false);
        EXPECT_EQ(ApplyViewFilter(calendar, c.command, false, c.invert, false), c.marked) << c.command << c.invert;
        EXPECT_EQ(calendar->IsFilterMarked(), c.marked) << c.command << c.invert;
    }
    // Only the search's hits: an unmarked calendar stays out.
    calendar->SetFilterMark(false);
    EXPECT_FALSE(ApplyViewFilter(calendar, ID_VIEW_CALENDARS, true, false, false));
    EXPECT_FALSE(calendar->IsFilterMarked());
    // The search's hits kept: a marked calendar stays in whatever the command.
    calendar->SetFilterMark(true);
    EXPECT_TRUE(ApplyViewFilter(calendar, ID_VIEW_DATABASES, false, false, true));
    // A hit of the topic's rule below it answers too: its task item is no calendar.
    calendar->AddTask(Task("lunch", 3, 6, 2026), false);
    calendar->SetFilterMark(false);
    EXPECT_TRUE(ApplyViewFilter(calendar, ID_VIEW_CALENDARS, false, true, false));
}

TEST_F(CalendarFilterAndLinkTest, TheLinkCursorWalksTheLinkedTasksInDateAndListOrder)
{
    CalendarSettings().showTasksInSelector = 0;
    ApplyShowTasksInSelector();
    CCalendarData* calendar = NewCalendar();
    const char* texts[] = {"first", "second", "other", "third", "later"};
    const int days[] = {9, 9, 9, 9, 12};
    // Tasks of one time are ordered by their objects' addresses: each of one day has its own hour.
    const int hours[] = {8, 9, 10, 11, 10};
    for (int i = 0; i < 5; ++i) {
        CTask* task = Task(texts[i], days[i], 6, 2026, hours[i]);
        task->SetLinkIdValue(i == 2 ? 8u : 5u);
        calendar->AddTask(task, false);
    }
    std::vector<std::string> walked;
    EXPECT_EQ(calendar->FindNextByLinkId(5, calendar, nullptr), calendar);
    walked.push_back(calendar->GetLinkCursor()->GetText());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calendar->FindNextByLinkId(5, nullptr, nullptr), calendar);
        walked.push_back(calendar->GetLinkCursor()->GetText());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"first", "second", "third", "later"}));
    EXPECT_NE(calendar->FindNextByLinkId(5, nullptr, nullptr), calendar) << "past the last one";

    // Asked on the calendar itself, the walk starts again; following the link shows its day.
    EXPECT_EQ(calendar->FindNextByLinkId(5, calendar, nullptr), calendar);
    EXPECT_EQ(calendar->GetLinkCursor()->GetText(), "first");
    calendar->FindNextByLinkId(5, nullptr, nullptr);
    calendar->FindNextByLinkId(5, nullptr, nullptr);
    calendar->FindNextByLinkId(5, nullptr, nullptr);
    calendar->SetCurrentDate(CCalDate(1, 6, 2026));
    EXPECT_TRUE(calendar->GoToLinkedTask());
    EXPECT_EQ(calendar->GetCurrentDate(), CCalDate(12, 6, 2026));
    // The cursor's task deleted: the cursor is forgotten and the walk starts from the beginning.
    calendar->ReplaceTask(calendar->GetLinkCursor(), nullptr, false, true);
    EXPECT_EQ(calendar->GetLinkCursor(), nullptr);
    EXPECT_EQ(calendar->FindNextByLinkId(5, nullptr, nullptr), calendar);
    EXPECT_EQ(calendar->GetLinkCursor()->GetText(), "first");
}

} // namespace
