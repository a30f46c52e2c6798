// Rows and columns of a database as the grid handles them: bulk deletion and moving of listed
// grid positions, with one formula adjustment for the whole list.

#include <algorithm>

#include "database/CellLink.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "topics/Undo.h"

namespace {

// The undo record that keeps a copy of a changed item.
constexpr int kDatabaseSnapshotUndoCode = 30;
// What a deleted item's last link partner records, as a single delete gives it.
constexpr int kReleaseLink = 145;
constexpr int kReleaseLinkCut = 146;

// Accepts only strictly ascending 1-based positions up to count. With a count of 5, {2, 4} passes,
// while {2, 2}, {4, 2} and {0, 1} fail. An empty list passes, so callers test for that themselves.
bool IsSortedWithin(const std::vector<int>& positions, int count)
{
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i] < 1 || positions[i] > count || (i > 0 && positions[i] <= positions[i - 1]))
            return false;
    return true;
}

// Resumes formula upkeep however the deletion ends.
class CLinkUpkeepPause
{
public:
    // Keeps the earlier flag instead of assuming it was off, so a pause inside another pause
    // leaves upkeep suspended when it ends.
    CLinkUpkeepPause() : m_was(CDatabaseData::IsLinkUpkeepSuspended()) { CDatabaseData::SetLinkUpkeepSuspended(true); }
    ~CLinkUpkeepPause() { CDatabaseData::SetLinkUpkeepSuspended(m_was); }
    // A copy would have a destructor of its own and restore the flag a second time, so copying is
    // barred.
    CLinkUpkeepPause(const CLinkUpkeepPause&) = delete;
    CLinkUpkeepPause& operator=(const CLinkUpkeepPause&) = delete;

private:
    bool m_was;
};

} // namespace

// Turns elements into ascending, duplicate-free grid positions, the form DeleteRecords and
// MoveRowsOrColumns insist on. The first element decides both the database and whether rows or
// columns are meant. One element of another parent or of the other sort refuses the whole list,
// and the result is then null with empty positions.
CDatabaseData* GetGridPositionsOf(const std::vector<CElementData*>& elements, std::vector<int>& positions, bool& rows)
{
    positions.clear();
    rows = false;
    if (elements.empty() || !elements.front())
        return nullptr;
    CElementData* parent = elements.front()->GetParentElement();
    CDatabaseData* database = parent ? parent->AsDatabase() : nullptr;
    if (!database)
        return nullptr;
    rows = elements.front()->AsRecord() != nullptr;
    for (CElementData* element : elements) {
        if (!element || element->GetParentElement() != database || (element->AsRecord() != nullptr) != rows)
            return positions.clear(), nullptr;
        // A position below 1 means the element has no place in the grid, and the list is refused
        // rather than shortened.
        const int position = rows ? database->GridRowFromRecordIndex(database->IndexOf(element, 1), true)
                                  : database->GridColumnFromColumnIndex(database->IndexOfChild(element));
        if (position < 1)
            return positions.clear(), nullptr;
        positions.push_back(position);
    }
    // The same element may be listed twice. Without this step the strict order test in
    // IsSortedWithin would reject such a list.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return database;
}

// Stops at the first locked element. Positions that lead to no element are passed over, so this is
// no test of whether the positions are valid.
bool CDatabaseData::AnyDeleteLocked(const std::vector<int>& positions, bool rows)
{
    for (int position : positions) {
        CElementData* element = rows ? static_cast<CElementData*>(GetRecord(RecordIndexFromGridRow(position, true)))
                                     : GetColumn(ColumnIndexFromGridColumn(position));
        if (element && element->HasDeleteLocks())
            return true;
    }
    return false;
}

// Lists the positions that are not in the given list, in ascending order. With 5 lines, {2, 4}
// gives {1, 3, 5}. The input must be sorted for the binary search, and out must be a different
// vector because it is cleared first.
void CDatabaseData::ComplementPositions(const std::vector<int>& positions, bool rows, std::vector<int>& out)
{
    out.clear();
    const int count = rows ? m_nRecordCount : GetColumnCount();
    for (int j = 1; j <= count; ++j)
        if (!std::binary_search(positions.begin(), positions.end(), j))
            out.push_back(j);
}

// Deletes the listed lines with one formula adjustment, by batch where DeleteRecordBatch agrees
// and line by line otherwise. False comes back only for an empty or malformed list, before
// anything has changed.
bool CDatabaseData::DeleteRecords(const std::vector<int>& positions, bool rows)
{
    if (positions.empty())
        return false;
    if (!IsSortedWithin(positions, rows ? m_nRecordCount : GetColumnCount())) {
        ASSERT_FAILED();
        return false;
    }
    LockRedraw();
    CCellLink link;
    link.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1;
    link.m_nOutput = CCellLink::SYNTAX_R1C1;
    if (rows)
        MakeRowDeletionMap(positions, link);
    else
        MakeColumnDeletionMap(positions, link);
    // The map is expressed in the old positions, so it is built and applied before the first line
    // goes.
    AdjustFormulaLinks(link);
    {
        // The pause ends with this block, so the earlier upkeep state is back before the current
        // cell is set and redraw is released.
        CLinkUpkeepPause pause;
        COurWaitCursor wait("Deleting...", 0, uint32_t(positions.size()));
        // Columns have no batch form. When the batch has run, the loop below is skipped through
        // its own condition.
        const bool batched = rows && DeleteRecordBatch(positions);
        for (auto it = positions.rbegin(); it != positions.rend() && !batched; ++it) {
            CElementData* element = rows ? static_cast<CElementData*>(GetRecord(RecordIndexFromGridRow(*it, true)))
                                         : GetColumn(ColumnIndexFromGridColumn(*it));
            if (!element) {
                ASSERT_FAILED();
                break;
            }
            element->DeleteWithConfirm(true);
            StepStatusProgress(1);
        }
    }
    // The current cell goes to the first listed line, limited to what is left.
    const int first = positions.front();
    // If rows 4 and 5 of 5 were deleted, first is 4 but only 3 rows are left, so the cell goes to
    // row 3. With no columns the column part is 0. With no rows left nothing is set here.
    if (rows && m_nRecordCount > 0)
        SetRememberedGridCell(GetColumnCount() > 0 ? 1 : 0, std::min(first, m_nRecordCount));
    else if (!rows && GetColumnCount() > 0)
        SetRememberedGridCell(std::min(first, GetColumnCount()), m_nRecordCount > 0 ? 1 : 0);
    UnlockRedraw();
    return true;
}

// Removes the records in one step instead of shifting the array for each of them. It returns false
// only before the first record is touched, so DeleteRecords can then start its own loop from the
// beginning.
bool CDatabaseData::DeleteRecordBatch(const std::vector<int>& rows)
{
    // With undo on each record keeps its own undo record, and clones and folder links delete
    // through their members and files: those go one by one.
    if (UndoSuspendCount == 0 || IsClone() || m_nRecordCount == 0 || IsInsideFolderLink() ||
        ElementsHost().dataFiles.Get().RaiseSavingPriority(this))
        return false;
    IElementHost& host = ElementsHost().application.Get();
    const int releaseKind = IsCutting() != 0 ? kReleaseLinkCut : kReleaseLink;
    std::vector<int> taken;
    taken.reserve(rows.size());
    for (int row : rows) {
        // Nothing is removed from the array inside this loop, so the indexes gathered in taken
        // stay valid until RemoveRecordsAt gets them all.
        const int index = RecordIndexFromGridRow(row, true);
        CRecordData* record = GetRecord(index);
        if (!record) {
            ASSERT_FAILED();
            break;
        }
        LogUserAction(("Delete " + record->GetTypeName()).c_str());
        // A locked record beeps and stays, and the others in the list still go.
        if (record->HasDeleteLocks()) {
            host.Beep();
            continue;
        }
        record->ReleaseLastLinkPartner(releaseKind);
        record->CloseView(1);
        record->ForgetUndoRecords();
        // The record is deleted further down, so pointers to it must go now. The header becomes
        // null and the current element falls back to the database.
        if (record == m_pGridHeader)
            m_pGridHeader = nullptr;
        if (CElementData::CurrentElement == record)
            CElementData::CurrentElement = this;
        taken.push_back(index);
    }
    // Ascending grid rows give descending storage indexes. With 5 records, rows {2, 4} are indexes
    // 3 and 1, sorted here to 1 and 3.
    std::sort(taken.begin(), taken.end());
    if (!taken.empty()) {
        SetRecordView(true);
        // RemoveRecordsAt hands back the records it took out, and this loop owns and deletes them.
        for (CRecordData* record : RemoveRecordsAt(taken, true))
            delete record;
    }
    // One step for the whole list, equal to the range DeleteRecords gave the wait cursor. Skipped
    // records count as done too.
    StepStatusProgress(uint32_t(rows.size()));
    return true;
}

// Works like GetGridPositionsOf, but for children of this database only and with a plain yes or
// no. After false, positions may hold the part worked out so far and must not be used.
bool CDatabaseData::SelectionToIndexes(const std::vector<CElementData*>& items, std::vector<int>& positions, bool& rows)
{
    positions.clear();
    if (items.empty() || !items.front())
        return false;
    rows = items.front()->AsRecord() != nullptr;
    // The loop relies on each record's own index, so the numbering is brought up to date first.
    RenumberRecords();
    for (CElementData* item : items) {
        if (!item || item->GetParent() != this || (item->AsRecord() != nullptr) != rows)
            return false;
        int position = -1;
        if (rows) {
            const int index = item->GetIndexInParent();
            // The index counts only if the record found there is this very item. Otherwise
            // position stays -1 and the selection is refused.
            if (GetRecord(index) == item)
                position = GridRowFromRecordIndex(index, true);
        } else if (CColumnData* column = item->AsColumn()) {
            for (int index = 0; index < GetColumnCount() && position < 0; ++index)
                if (GetColumn(index) == column)
                    position = GridColumnFromColumnIndex(index);
        }
        if (position <= 0)
            return false;
        positions.push_back(position);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return true;
}

// Returns -1 when the children are no usable selection, 0 when the reference check refuses or
// nothing was deleted, and 1 after a deletion.
int CDatabaseData::DeleteSelectedChildren(const std::vector<CElementData*>& children)
{
    std::vector<int> positions;
    bool rows = true;
    if (!SelectionToIndexes(children, positions, rows))
        return -1;
    if (!CheckFormulaReferences(positions, rows, true, true, false))
        return 0;
    // Records leave their cells in the columns and formulas are rewritten for the rest: one copy
    // of the database is what brings every record, cell and formula back.
    CUndo* snapshot = RecordUndoSnapshot(this, kDatabaseSnapshotUndoCode);
    bool deleted = false;
    {
        // The snapshot already covers the whole change, so the deletions inside this block are to
        // leave no undo records of their own.
        CUndoSuspender quiet(true);
        deleted = DeleteRecords(positions, rows);
    }
    // Nothing was deleted, so the snapshot is withdrawn; left in place, it would offer an undo
    // step that changes nothing.
    if (!deleted && snapshot)
        RemoveUndoRecord(snapshot, true);
    return deleted ? 1 : 0;
}

// Records keep their cells and only change their storage index, so a move is one permutation of
// the rows or columns, and references to the moved lines follow them.
bool CDatabaseData::MoveRowsOrColumns(const std::vector<int>& positions, int target, bool rows)
{
    if (IsReadOnly(false)) {
        ASSERT_FAILED();
        return false;
    }
    // Text still being edited is committed while its cell is at the old place.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    const int count = rows ? m_nRecordCount : GetColumnCount();
    if (positions.empty())
        return false;
    // The target counts among the lines that stay, from 1 to left + 1, where the last value means
    // after all of them. With 5 lines and 2 moved, targets 1 to 4 are valid.
    const int left = count - int(positions.size());
    if (!IsSortedWithin(positions, count) || target < 1 || target > left + 1) {
        ASSERT_FAILED();
        return false;
    }
    // The new order of the lines, by old position.
    std::vector<int> remaining;
    // With 5 lines, positions {4, 5} and target 1, remaining is {1, 2, 3} and order becomes {4, 5,
    // 1, 2, 3}.
    ComplementPositions(positions, rows, remaining);
    std::vector<int> order(remaining.begin(), remaining.begin() + (target - 1));
    order.insert(order.end(), positions.begin(), positions.end());
    order.insert(order.end(), remaining.begin() + (target - 1), remaining.end());
    std::vector<int32_t> map(static_cast<size_t>(count));
    for (size_t k = 0; k < order.size(); ++k)
        map[size_t(order[k] - 1)] = int32_t(k + 1);

    LockRedraw();
    CCellLink link;
    link.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1;
    link.m_nOutput = CCellLink::SYNTAX_R1C1;
    (rows ? link.m_RowMap : link.m_ColumnMap) = map;
    AdjustFormulaLinks(link);
    if (rows) {
        // Grid row r is storage index count - r; rebuild the array from the new order.
        RenumberRecords();
        std::vector<CRecordData*> records(static_cast<size_t>(count));
        std::vector<int> cells(static_cast<size_t>(count));
        // The current cell is remembered by its cell index, which travels with the record. Its new
        // record index is looked up after the move.
        const int currentCell = m_RecordMap.GetCurrentCellIndex();
        for (int k = 0; k < count; ++k) {
            // With 5 rows and order starting at 4, the first new row takes the record from index 1
            // and puts it at index 4. The cell mapping moves in step, so each record keeps its
            // cells.
            const int from = count - order[size_t(k)];
            const int to = count - (k + 1);
            records[size_t(to)] = m_Records[size_t(from)];
            cells[size_t(to)] = m_RecordMap.GetAt(from);
        }
        {
            CElementAutoLock hold(this);
            m_Records = std::move(records);
            for (int p = 0; p < count; ++p)
                m_RecordMap.SetAt(p, cells[size_t(p)]);
            // Any storage index may have changed, so the stale mark goes back to the start before
            // RenumberRecords runs below.
            m_nFirstStale = 0;
        }
        for (int p = 0; p < count; ++p)
            m_Records[size_t(p)]->SetChanged(true, false);
        RenumberRecords();
        // If the remembered cell no longer leads to a record, the first storage index is used
        // instead of a negative one.
        m_RecordMap.SetCurrent(std::max(0, GetRecordIndexOfCell(currentCell)));
        for (int c = 0; c < GetColumnCount(); ++c)
            GetColumn(c)->MarkLookupsStale();
    } else {
        // Grid column c is child index count - c.
        CElementArray children(static_cast<size_t>(count));
        // The children are gathered by their old indexes into a new array, and the element's own
        // array is replaced only when all are in place.
        for (int k = 0; k < count; ++k)
            children[size_t(count - (k + 1))] = GetChildAt(ColumnIndexFromGridColumn(order[size_t(k)]));
        SwapChildArray(children);
        MarkChildrenChanged(true);
        ForgetFormulaCells();
    }
    SetChanged(true, true);
    // The other databases of the clone group take the new content.
    if (IsClone())
        for (CElementData* clone : GetCloneGroup(GetCloneKey()))
            if (clone != this && clone->AsDatabase())
                clone->AsDatabase()->ReplaceContentFrom(*this);
    UnlockRedraw();
    return true;
}
