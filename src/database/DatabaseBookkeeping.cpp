// The database's bookkeeping: selecting a record with its first column, visible counts, the
// comparison, the clone group kept in step on record insertions and removals, the web address
// of a grid's current cell, and leaving and re-entering the tree.
#include <algorithm>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/BrowseHistory.h"
#include "elements/ElementsHost.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "topics/CollData.h"

namespace {

// Selecting a column selects its record again: the column selection runs once at a time.
bool g_selectingColumn = false;
// A replay in progress: the clones it changes do not replay in turn.
bool g_replayingRecords = false;

// An index without a column counts as not shown; outside filter mode every existing column is
// shown.
bool IsShownColumn(CDatabaseData& database, int index)
{
    CColumnData* column = database.GetColumn(index);
    return column && (!ElementsHost().application.Get().IsFilterModeOn() || column->IsFilterMarked());
}

// The other databases of the clone group, when a replay may run now.
std::vector<CDatabaseData*> ReplayTargets(CDatabaseData& source)
{
    std::vector<CDatabaseData*> targets;
    if (g_replayingRecords || !source.IsClone() || IsCloneReplaySuppressed())
        return targets;
    for (CElementData* member : GetCloneList(&source))
        if (CDatabaseData* other = member ? member->AsDatabase() : nullptr; other && other != &source)
            targets.push_back(other);
    return targets;
}

// Restores the value it found, not false, so a nested scope cannot end the outer one's replay, and
// does so on every way out.
class CRecordReplay
{
public:
    CRecordReplay() : m_was(g_replayingRecords) { g_replayingRecords = true; }
    ~CRecordReplay() { g_replayingRecords = m_was; }
    CRecordReplay(const CRecordReplay&) = delete;
    CRecordReplay& operator=(const CRecordReplay&) = delete;

private:
    bool m_was;
};

} // namespace

// An index past the end selects the last record. The column count as the limit starts the search
// at the highest child index, which is the first column in display order.
bool CDatabaseData::SelectRecord(int recordIndex)
{
    if (m_nRecordCount <= 0)
        return false;
    SetCurrentRecord(std::min(recordIndex, m_nRecordCount - 1));
    return SelectColumnBefore(GetColumnCount());
}

// Searches downwards from the child before childIndex and takes the first shown column: with 3 it
// tries 2, 1 and 0. It returns false when none is shown or when a column selection is already
// running.
bool CDatabaseData::SelectColumnBefore(int childIndex)
{
    if (g_selectingColumn)
        return false;
    g_selectingColumn = true;
    bool selected = false;
    for (int i = std::min(childIndex, GetColumnCount()) - 1; i >= 0 && !selected; --i) {
        if (!IsShownColumn(*this, i))
            continue;
        SetCurrentColumnElement(GetColumn(i));
        selected = true;
    }
    g_selectingColumn = false;
    if (selected)
        Refresh();
    return selected;
}

int CDatabaseData::GetVisibleCount(int mode) const
{
    if (mode == MODE_COLUMNS || mode == MODE_COLUMNS_TOO || (mode == MODE_SELECTOR && !IsRecordView()))
        return CFormData::GetVisibleCount(mode);
    // The smaller of array size and record count bounds the range, so the end iterator cannot pass
    // the array.
    return int(std::count_if(m_Records.begin(), m_Records.begin() + std::min<size_t>(m_Records.size(), size_t(m_nRecordCount)),
                             [](const CRecordData* record) { return record && record->IsFilterMarked(); }));
}

// Columns are compared in pairs by child index, so the same columns in another order are not the
// same. Records are not walked here.
bool CDatabaseData::IsSameAs(CElementData* other)
{
    if (!CCollectionData::IsSameAs(other, true))
        return false;
    CDatabaseData* database = other->AsDatabase();
    if (!database)
        return true;
    if (database->GetColumnCount() != GetColumnCount())
        return false;
    for (int i = 0; i < GetColumnCount(); ++i) {
        CColumnData* mine = GetColumn(i);
        CColumnData* theirs = database->GetColumn(i);
        if (!mine || !theirs || !mine->IsSameAs(theirs))
            return false;
    }
    return true;
}

// Only the part both sides have is copied: with 5 columns against 3, the first 3. In filter mode a
// record that is not marked in the source leaves its counterpart's attributes alone.
void CDatabaseData::CopyLayoutFrom(const CDatabaseData& other)
{
    if (!IsClone() || &other == this)
        return;
    const int columns = std::min(GetColumnCount(), other.GetColumnCount());
    for (int i = 0; i < columns; ++i)
        GetColumn(i)->SetAttributesRaw(other.GetColumn(i)->GetAttributes());
    const bool filterMode = ElementsHost().application.Get().IsFilterModeOn();
    const int records = std::min(m_nRecordCount, other.m_nRecordCount);
    for (int i = 0; i < records; ++i) {
        const CRecordData* theirs = other.GetRecord(i);
        CRecordData* mine = GetRecord(i);
        if (mine && theirs && (!filterMode || theirs->IsFilterMarked()))
            mine->SetAttributesRaw(theirs->GetAttributes());
    }
    SetGridFlag(other.IsGrid());
    if (IsRecordView() != other.IsRecordView())
        SetRecordViewFlag(other.IsRecordView());
}

void CDatabaseData::ReplayRecordInsertion(int position, int count)
{
    // Must come before the guard below: once the flag is set, ReplayTargets returns an empty list.
    const std::vector<CDatabaseData*> targets = ReplayTargets(*this);
    if (targets.empty())
        return;
    CRecordReplay replay;
    for (CDatabaseData* other : targets) {
        // A clone may be shorter than the source: position 10 in a clone of 4 records becomes 4,
        // its end. The layout is copied only after the records went in, so that the new ones get
        // their attributes too.
        if (other->InsertRecords(std::min(position, other->GetRecordCount()), count, false, false))
            other->CopyLayoutFrom(*this);
    }
}

void CDatabaseData::ReplayRecordRemoval(int position)
{
    const std::vector<CDatabaseData*> targets = ReplayTargets(*this);
    if (targets.empty())
        return;
    CRecordReplay replay;
    for (CDatabaseData* other : targets) {
        // The position is translated for each clone by itself, as its cell order may differ; a
        // negative index means it has no such record, and it is passed over.
        const int cellIndex = other->GetRecordCellIndex(position);
        if (cellIndex < 0)
            continue;
        CRecordData* removed = other->RemoveRecordByCell(cellIndex, false, false);
        // The removed record is deleted here, so the current element must move to its database
        // first or it would point to freed memory.
        if (removed && CElementData::CurrentElement == removed)
            CElementData::CurrentElement = other;
        delete removed;
        other->CopyLayoutFrom(*this);
    }
}

bool CDatabaseData::DetectWebAddress()
{
    if (!IsGrid())
        return false;
    // Commits the edit in progress first, so that the text read below is the one just typed.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    CColumnData* column = GetCurrentColumn();
    const int cellIndex = GetRecordCellIndex(GetCurrentRecordIndex());
    std::string text;
    if (column && cellIndex >= 0)
        column->GetCellDisplayText(cellIndex, text, 8);
    StripFormatting(text);
    StripCommandRuns(text);
    // The end marker goes before the blanks are trimmed; behind it, trailing blanks would not be
    // at the end of the text.
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    TrimBlanks(text);
    // The program's one rule for addresses that open unasked.
    if (!IsPlainWebAddress(text)) {
        ElementsHost().application.Get().Beep();
        return false;
    }
    return ElementsHost().desktop.Get().OpenAddress(text);
}

// Serves both directions: on re-entering, the database is registered again unless it is flagged as
// not listed; on leaving, the global address book pointers that refer to it are cleared, so that
// none outlives it.
bool CDatabaseData::PrepareForDeletion(bool reentering)
{
    if (reentering) {
        if (!(m_dwFlags & DF_NOT_LISTED))
            RegisterDatabase();
    } else {
        if (g_pHandheldAddressBook == this)
            g_pHandheldAddressBook = nullptr;
        if (g_pAddressBookDatabase == this)
            g_pAddressBookDatabase = nullptr;
        UnregisterDatabase();
    }
    return CFormData::PrepareForDeletion(reentering);
}

void CDatabaseData::OnMovedToRecycleBin()
{
    CFormData::OnMovedToRecycleBin();
    for (int i = m_nRecordCount - 1; i >= 0; --i)
        if (CRecordData* record = GetRecord(i))
            record->OnMovedToRecycleBin();
    // Only the registration ends here; the address book pointers are cleared in
    // PrepareForDeletion.
    UnregisterDatabase();
}
