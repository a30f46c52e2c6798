// A database's share of synchronisation: its records are items of their own beside the
// columns, and the database itself compares by its settings and columns.

#include "cells/CellProperty.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/SyncItem.h"

namespace {

// The view (records or fields) is a passing state and no setting.
constexpr uint32_t kComparedFlags = CDatabaseData::DF_GRID | CDatabaseData::DF_PRINT_WITHOUT_FIRST_COLUMN;

// Two elements are the same only if both have a sync record. When either has none the answer is
// false, even for an element compared with itself.
bool SameIdentity(const CElementData* a, const CElementData* b)
{
    const CSyncItem* x = SyncRecordOf(const_cast<CElementData*>(a));
    const CSyncItem* y = SyncRecordOf(const_cast<CElementData*>(b));
    return x && y && x->IsSameRecord(*y);
}

// The column of the database with the identity of the column, or null.
CColumnData* ColumnLike(const CDatabaseData& database, const CColumnData* column)
{
    // The match goes by identity and not by place or caption, so a column that was moved or
    // renamed is still found.
    for (int i = 0; i < database.GetColumnCount(); ++i)
        if (CColumnData* own = database.GetColumn(i); own && SameIdentity(own, column)) return own;
    return nullptr;
}

// Goes from the highest index down and leaves out empty places. There is no early end: whatever f
// returns is dropped.
template <class F>
void ForEachRecord(const CDatabaseData& database, F&& f)
{
    for (int i = database.GetRecordCount() - 1; i >= 0; --i)
        if (CRecordData* record = database.GetRecord(i)) f(record);
}

} // namespace

// Gives 0 for equal and 1 for different. Cell contents are left to the records, which compare as
// items of their own, so an edited cell does not make the database differ.
int CDatabaseData::CompareForSync(CElementData* other)
{
    // An external data source moves whole, its records with it.
    if (GetTypeCode() != ET_DATABASE) return CFormData::CompareForSync(other);
    CDatabaseData* database = other ? other->AsDatabase() : nullptr;
    if (!database || !IsSyncEqual(other) || !CCollectionData::IsSameAs(other, true)) return 1;
    // Only the masked flags count. Two databases that differ merely in showing records or fields
    // are equal.
    if ((m_dwFlags & kComparedFlags) != (database->m_dwFlags & kComparedFlags)) return 1;
    if (database->GetColumnCount() != GetColumnCount()) return 1;
    for (int i = 0; i < GetColumnCount(); ++i) {
        CColumnData* mine = GetColumn(i);
        CColumnData* theirs = database->GetColumn(i);
        // Columns are compared place by place, so the same columns in another order make a
        // difference. The base version of IsSameAs is named outright, which passes by any
        // comparison of the column's own.
        if (!mine || !theirs || mine->GetKind() != theirs->GetKind() || !mine->CElementData::IsSameAs(theirs)) return 1;
    }
    return 0;
}

// Each record gets an item as well, but only the database's own item is returned.
CObject* CDatabaseData::CreateSyncItem()
{
    CObject* own = CFormData::CreateSyncItem();
    ForEachRecord(*this, [](CRecordData* record) { record->CreateSyncItem(); });
    return own;
}

void CDatabaseData::SyncTouchSubtree()
{
    CFormData::SyncTouchSubtree();
    ForEachRecord(*this, [](CRecordData* record) { record->SyncItemTouch(); });
}

void CDatabaseData::DeleteSyncItem()
{
    CFormData::DeleteSyncItem();
    ForEachRecord(*this, [](CRecordData* record) { record->DeleteSyncItem(); });
}

void CDatabaseData::AssignNewSyncId()
{
    CFormData::AssignNewSyncId();
    ForEachRecord(*this, [](CRecordData* record) { record->AssignNewSyncId(); });
}

void CDatabaseData::RegisterSyncIndex()
{
    // A database without a sync record keeps its records out of the index too, whatever they hold
    // themselves. UnregisterSyncIndex and LowerSyncCounters begin with the same test.
    if (!SyncRecordOf(this)) return;
    CFormData::RegisterSyncIndex();
    ForEachRecord(*this, [](CRecordData* record) { record->RegisterSyncIndex(); });
}

void CDatabaseData::UnregisterSyncIndex()
{
    if (!SyncRecordOf(this)) return;
    CFormData::UnregisterSyncIndex();
    ForEachRecord(*this, [](CRecordData* record) { record->UnregisterSyncIndex(); });
}

void CDatabaseData::ClearSyncApproval()
{
    CFormData::ClearSyncApproval();
    ForEachRecord(*this, [](CRecordData* record) { record->ClearSyncApproval(); });
}

void CDatabaseData::ResetSyncApproval()
{
    CFormData::ResetSyncApproval();
    ForEachRecord(*this, [](CRecordData* record) { record->ResetSyncApproval(); });
}

void CDatabaseData::LowerSyncCounters(uint32_t limit)
{
    if (!SyncRecordOf(this)) return;
    CFormData::LowerSyncCounters(limit);
    ForEachRecord(*this, [limit](CRecordData* record) { record->LowerSyncCounters(limit); });
}

bool CDatabaseData::GetMaxSyncCounter(uint32_t& value)
{
    if (!CFormData::GetMaxSyncCounter(value)) return false;
    // The records work on the same value the form has filled in. Those without a sync record are
    // skipped, and what the others return does not change the result.
    ForEachRecord(*this, [&value](CRecordData* record) {
        if (SyncRecordOf(record)) record->GetMaxSyncCounter(value);
    });
    return true;
}

CElementData* CDatabaseData::FindBySyncId(uint32_t itemId, uint32_t baseId)
{
    // The form's elements are searched before the records, so with equal numbers the form's
    // element is the one found.
    if (CElementData* found = CFormData::FindBySyncId(itemId, baseId)) return found;
    for (int i = 0; i < GetRecordCount(); ++i)
        if (CRecordData* record = GetRecord(i))
            if (CElementData* found = record->FindBySyncId(itemId, baseId)) return found;
    return nullptr;
}

bool CDatabaseData::SumSyncIds(uint32_t& value)
{
    // When the form part fails, the records are not added and value stays as the form left it.
    if (!CFormData::SumSyncIds(value)) return false;
    ForEachRecord(*this, [&value](CRecordData* record) {
        if (SyncRecordOf(record)) record->SumSyncIds(value);
    });
    return true;
}

bool CDatabaseData::VisitSync(const std::function<bool(CElementData*)>& visit)
{
    // The result is the form's alone. The records are visited afterwards even if it is false.
    const bool own = CFormData::VisitSync(visit);
    ForEachRecord(*this, [&visit](CRecordData* record) {
        if (SyncRecordOf(record)) record->VisitSync(visit);
    });
    return own;
}

// Compares two records cell by cell, with the columns paired by identity. The order of the columns
// therefore does not matter here, unlike in the comparison of the databases.
int CRecordData::CompareForSync(CElementData* other)
{
    CRecordData* record = other ? other->AsRecord() : nullptr;
    if (!record || !CElementData::IsSameAs(other)) return 1;
    CDatabaseData* mine = GetDatabase();
    CDatabaseData* theirs = record->GetDatabase();
    if (!mine || !theirs || mine->GetColumnCount() != theirs->GetColumnCount()) return 1;
    const int own = GetCellIndex();
    const int their = record->GetCellIndex();
    // A record that has no cell index cannot be compared and counts as different.
    if (own < 0 || their < 0) return 1;
    for (int i = 0; i < mine->GetColumnCount(); ++i) {
        CColumnData* column = mine->GetColumn(i);
        CColumnData* match = column ? ColumnLike(*theirs, column) : nullptr;
        if (!match) return 1;
        // A column may hold fewer cells than there are records: with 5 cells, index 5 lies
        // outside. A cell missing on both sides is equal, one missing on a single side is a
        // difference.
        const bool inMine = own < column->GetCellCount();
        const bool inTheirs = their < match->GetCellCount();
        if (inMine != inTheirs) return 1;
        if (inMine && !(column->GetCellConst(own) == match->GetCellConst(their))) return 1;
    }
    return 0;
}
