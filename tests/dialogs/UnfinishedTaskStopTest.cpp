// Stop and Stop All of the unfinished-task window: the occurrence marked done on the calendar's
// task and its entry gone; each task present at the press asked once, a declined one kept.
#include <memory>
#include <string>
#include <vector>

#include "calendar/CalAlarmState.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalendarFixture.h"
#include "dialogs/UnfinishedTasks.h"
#include "support/TestMessageHost.h"

namespace {

class UnfinishedTaskStopTest : public CalendarTest
{
protected:
    void TearDown() override
    {
        for (const CUnfinishedTask& entry : std::vector<CUnfinishedTask>(g_UnfinishedTasks.Entries()))
            g_UnfinishedTasks.Remove(entry.task);
        CalendarTest::TearDown();
    }
    // A task in the calendar whose alarm fired on its day and was listed.
    CTask* Listed(const char* text, CTime start, bool daily = false, CTime due = CTime())
    {
        auto* task = new CTask(start, start + 1800);
        task->SetText(text);
        if (daily) {
            auto recurrence = std::make_unique<CTaskRecurrence>();
            recurrence->SetRule(RK_DAYS, 1, 0);
            recurrence->SetUntil(CCalDate(31, 12, 2035));
            task->SetRecurrence(std::move(recurrence));
        }
        EXPECT_TRUE(m_calendar.AddTask(task, false));
        CCalDate day;
        day.SetFromTime(std::time_t(start.GetTime()));
        task->SetFiredDates(day, day);
        g_UnfinishedTasks.Add(CUnfinishedTask{task, &m_calendar, due.GetTime() ? due : start});
        return task;
    }
    std::vector<std::string> ListedTexts() const
    {
        std::vector<std::string> out;
        for (const CUnfinishedTask& entry : g_UnfinishedTasks.Entries()) out.push_back(entry.task->GetText());
        return out;
    }
    static std::vector<int> AllRows()
    {
        std::vector<int> rows;
        for (int i = 0; i < int(g_UnfinishedTasks.Entries().size()); ++i) rows.push_back(i);
        return rows;
    }

    CCalendarData m_calendar;
    CTestMessageHost m_messages;
    std::vector<std::string> m_questions;
};

TEST_F(UnfinishedTaskStopTest, StopMarksTheOccurrenceDoneAndTheEntryGoes)
{
    CTask* report = Listed("report", CTime(2026, 6, 14, 10, 0, 0));
    Listed("call", CTime(2026, 6, 14, 11, 0, 0));
    EXPECT_EQ(StopUnfinishedTasks({report}), 1);
    EXPECT_TRUE(report->IsDoneOn(CCalDate(14, 6, 2026)));
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"call"}));
    // A task no longer listed is skipped.
    EXPECT_EQ(StopUnfinishedTasks({report}), 0);
}

TEST_F(UnfinishedTaskStopTest, StopAllAsksEachTaskOnceAndADeclinedOneStays)
{
    // An occurrence after today with earlier ones not done asks before marking.
    m_messages.showMessage = [this](const std::string& text, unsigned) {
        m_questions.push_back(text.substr(0, text.find('\n')));
        return Msg::IdCancel;
    };
    Listed("first", CTime(2026, 6, 10, 9, 0, 0), true, CTime(2026, 6, 20, 9, 0, 0));
    Listed("second", CTime(2026, 6, 14, 9, 0, 0));
    Listed("third", CTime(2026, 6, 13, 9, 0, 0));
    const std::vector<CTask*> tasks = TasksOfRows(AllRows());
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(StopUnfinishedTasks(tasks), 2);
    EXPECT_EQ(m_questions, (std::vector<std::string>{"first"})) << "the declined task is asked once";
    EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"first"}));
}

} // namespace
