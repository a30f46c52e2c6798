// The unfinished-task window's rows: sorted by the chosen column, "<No name>" for a blank note,
// and kept in step as entries are added and removed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calendar/CalAlarmState.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "dialogs/UnfinishedTasks.h"

namespace {

// What the window does with the list's notices.
struct CRowsListener : IUnfinishedTaskListener {
    explicit CRowsListener(CUnfinishedTaskRows& rows) : rows(rows) {}
    void OnUnfinishedTaskAdded(int index) override { rows.InsertEntry(index); }
    void OnUnfinishedTaskRemoved(int index) override { rows.RemoveEntry(index); }
    CUnfinishedTaskRows& rows;
};

class UnfinishedTaskRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_work.SetCaption("Work");
        m_home.SetCaption("home");
        Add("beta", 2000, m_work);
        Add("Alpha", 3000, m_home);
        Add("  ", 1000, m_work);
    }
    void TearDown() override
    {
        g_UnfinishedTasks.SetListener(nullptr);
        for (auto& task : m_tasks) g_UnfinishedTasks.Remove(task.get());
    }
    CTask* Add(const char* note, DWORD start, CCalendarData& calendar)
    {
        m_tasks.push_back(std::make_unique<CTask>(CTime(start), CTime(start + 600)));
        m_tasks.back()->SetText(note);
        g_UnfinishedTasks.Add(CUnfinishedTask{m_tasks.back().get(), &calendar, CTime(start)});
        return m_tasks.back().get();
    }
    // The notes of the rows, top first.
    std::vector<std::string> Notes(int column = 0) const
    {
        std::vector<std::string> notes;
        for (int entry : m_rows.Rows()) notes.push_back(CUnfinishedTaskRows::CellText(entry, column));
        return notes;
    }

    CCalendarData m_work, m_home;
    std::vector<std::unique_ptr<CTask>> m_tasks;
    CUnfinishedTaskRows m_rows;
};

TEST_F(UnfinishedTaskRowsTest, RowsSortByTheClickedColumnAndABlankNoteHasNoName)
{
    m_rows.Fill();
    EXPECT_EQ(Notes(), (std::vector<std::string>{"<No name>", "Alpha", "beta"}));
    EXPECT_EQ(Notes(2), (std::vector<std::string>{"Work", "home", "Work"}));
    // Date/Time: the first click sorts by due time ascending, the second descending.
    m_rows.SortBy(1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"<No name>", "beta", "Alpha"}));
    m_rows.SortBy(1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"Alpha", "beta", "<No name>"}));
    // Calendar names without regard to case.
    m_rows.SortBy(2);
    EXPECT_EQ(Notes(2), (std::vector<std::string>{"home", "Work", "Work"}));
    m_rows.SortBy(0);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"beta", "Alpha", "<No name>"})) << "the note column reversed";
}

// Each header clicked twice: the first click sorts one way, the second the other (the note column
// starts ascending, so its first click sorts descending; the other two start reversed).
TEST_F(UnfinishedTaskRowsTest, EachColumnSortsBothWaysByTwoClicks)
{
    CCalendarData zeta;
    zeta.SetCaption("Zeta");
    Add("gamma", 1500, zeta);
    struct Case {
        int column;
        std::vector<std::string> first, second; // the column's texts after each click
    };
    const Case cases[] = {
        {0, {"gamma", "beta", "Alpha", "<No name>"}, {"<No name>", "Alpha", "beta", "gamma"}},
        {1, {"1000", "1500", "2000", "3000"}, {"3000", "2000", "1500", "1000"}},
        {2, {"home", "Work", "Work", "Zeta"}, {"Zeta", "Work", "Work", "home"}},
    };
    // The due times as their seconds, so that the order reads plainly.
    const auto starts = [this] {
        std::vector<std::string> seconds;
        for (int entry : m_rows.Rows())
            seconds.push_back(std::to_string(g_UnfinishedTasks.Entries()[std::size_t(entry)].start.GetTime()));
        return seconds;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        m_rows = CUnfinishedTaskRows();
        m_rows.Fill();
        m_rows.SortBy(c.column);
        EXPECT_EQ(m_rows.GetSortColumn(), c.column);
        EXPECT_EQ(c.column == 1 ? starts() : Notes(c.column), c.first);
        m_rows.SortBy(c.column);
        EXPECT_EQ(c.column == 1 ? starts() : Notes(c.column), c.second);
    }
}

TEST_F(UnfinishedTaskRowsTest, EntriesComingAndGoingKeepTheOtherRows)
{
    m_rows.Fill();
    m_rows.SortBy(1);
    CRowsListener listener(m_rows);
    g_UnfinishedTasks.SetListener(&listener);
    // An alarm while the window is open: its row at its sorted place.
    Add("gamma", 2500, m_home);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"<No name>", "beta", "gamma", "Alpha"}));
    // The first entry goes: the others keep their rows and texts with their new indexes.
    g_UnfinishedTasks.Remove(m_tasks[0].get());
    EXPECT_EQ(Notes(), (std::vector<std::string>{"<No name>", "gamma", "Alpha"}));
    EXPECT_EQ(m_rows.Rows(), (std::vector<int>{1, 2, 0}));
    for (int i = 1; i < 4; ++i) g_UnfinishedTasks.Remove(m_tasks[std::size_t(i)].get());
    EXPECT_TRUE(m_rows.Rows().empty());
}

} // namespace
