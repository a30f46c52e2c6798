#pragma once
// The rows of the unfinished-task window: each row the index of an entry of the program's list of
// tasks whose alarm fired and that were not dealt with, kept in the order of the chosen column as
// entries come and go.

#include <array>
#include <string>
#include <vector>

class CUnfinishedTaskRows
{
public:
    static constexpr int kColumns = 3; // "Task Note", "Date/Time", "Calendar"

    // Every entry of the list, in index order.
    void Fill();
    // The entry's row at its sorted place; answers the row.
    int AddLine(int entry);
    // An entry was inserted at index: the rows of later entries move up one, then its row is
    // added. Answers the row.
    int InsertEntry(int index);
    // The entry at index was removed: its row goes, the rows of later entries move down one.
    // Answers the row removed, -1 when none showed it.
    int RemoveEntry(int index);
    // A click on a column header: it becomes the sort column, its direction flips, rows resort.
    void SortBy(int column);
    // Negative, zero or positive as entry a sorts before, with or after b.
    int CompareEntries(int a, int b) const;

    const std::vector<int>& Rows() const { return m_rows; }
    int GetSortColumn() const { return m_sortColumn; }
    // The text of the entry's cell in the column.
    static std::string CellText(int entry, int column);

private:
    std::vector<int> m_rows;
    int m_sortColumn = 0;
    // True: the column sorts reversed.
    std::array<bool, kColumns> m_reversed{false, true, true};
};

class CTask;

// The tasks of the rows, in row order, each once.
std::vector<CTask*> TasksOfRows(const std::vector<int>& rows);
// Stop: each task's entry is looked up again, the occurrence it is listed for is marked done on a
// copy and the calendar takes the copy, which ends the entry. A task no longer listed is skipped;
// one whose marking the user declined stays listed. Answers how many were stopped.
int StopUnfinishedTasks(const std::vector<CTask*>& tasks);

// The program's start-up look at the calendars: every open calendar records its unfinished tasks;
// true when any calendar has one.
bool CollectUnfinishedTasks();
