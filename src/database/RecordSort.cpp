// The record map's sort and copy: they read the database's columns and records.
#include <algorithm>
#include <memory>

#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElemTickler.h"
#include "foundation/Threads.h"
#include "foundation/UtilText.h"

namespace {

// What travels with a record's values when the map is permuted.
struct CSortEntry {
    CRecordSortKey key;
    std::unique_ptr<CCellProperty> shown; // a copy when the grid shows something else than the cell
    int cellIndex = 0;
    std::string folders;
    uint32_t linkId = 0;
    uint32_t attributes = 0;
    bool filterMark = false;
    int32_t recordTag = -1;
    std::unique_ptr<CElemTickler> tickler;
    CTime created;
    CObject* syncItem = nullptr;
};

constexpr uint32_t kTravellingAttributes = Attr::Linked | Attr::CaptionColorMask | Attr::Todo | Attr::CheckmarkShown |
                                           Attr::CheckmarkChecked | Attr::Bookmark | Attr::DeleteLocked;

int CompareEntries(const void* a, const void* b)
{
    const auto* x = *static_cast<CSortEntry* const*>(a);
    const auto* y = *static_cast<CSortEntry* const*>(b);
    return CompareRecordEntries(x->key, y->key);
}

// The record's values and marks that travel with its cell when the sort moves it.
void TakeTravellingValues(CSortEntry& e, CRecordData* record)
{
    e.folders = record->GetFolders();
    e.linkId = record->GetLinkId();
    e.attributes = record->GetAttributes() & kTravellingAttributes;
    e.filterMark = record->IsFilterMarked();
    e.recordTag = record->GetRecordTag();
    if (auto* tickler = dynamic_cast<CElemTickler*>(record->GetTickler()))
        e.tickler = std::make_unique<CElemTickler>(*tickler);
    e.created = record->GetCreatedTime();
    e.syncItem = record->ReleaseSyncItem();
}

// The entry's key: the column's cell, or the text a formula, list or check cell shows.
void MakeSortKey(CSortEntry& e, CDatabaseData* database, CColumnData* column)
{
    if (column) {
        const CCellProperty& own = column->GetCellConst(e.cellIndex);
        const int type = own.GetValueType();
        if (column->IsCellFormula(e.cellIndex) || type == CVT_LIST || type == CVT_CHECK) {
            CCellLocator locator;
            locator.BindToColumnCell(database, column, e.cellIndex, 1);
            e.shown = std::make_unique<CCellProperty>(locator.GetShownProperty());
            const int shownType = e.shown->GetValueType();
            if (shownType == CVT_LIST || shownType == CVT_CHECK) {
                const std::string text = e.shown->GetText(0);
                e.shown->SetValueType(CVT_NONE, false);
                e.shown->SetText(text, true);
            }
            e.key.cell = e.shown.get();
        } else {
            e.key.cell = &own;
        }
        PrepareRecordSortKey(e.key);
        // Only the types compared by text need it.
        const int keyType = e.key.type;
        if (e.key.hasValue && keyType != CVT_DATE && keyType != CVT_TIME && keyType != CVT_NUMBER &&
            keyType != CVT_IMAGE && keyType != CVT_LIST && keyType != CVT_CHECK)
            e.key.text = e.key.cell->GetText(0);
    } else {
        PrepareRecordSortKey(e.key);
    }
}

// The values and marks of the record whose cell comes to this place.
void GiveTravellingValues(CRecordData* record, CSortEntry& e)
{
    if (record->GetFolders() != e.folders)
        record->SetFoldersRaw(e.folders);
    if (record->GetLinkId() != e.linkId)
        record->SetLinkId(e.linkId);
    const bool todo = (e.attributes & Attr::Todo) != 0;
    record->SetAttributesRaw((record->GetAttributes() & ~(kTravellingAttributes & ~Attr::Todo)) |
                             (e.attributes & ~Attr::Todo));
    if (((record->GetAttributes() & Attr::Todo) != 0) != todo)
        record->SetTodo(todo);
    record->SetFilterMarkRaw(e.filterMark);
    record->SetRecordTag(e.recordTag);
    if (e.tickler || record->GetTickler())
        record->SetTickler(e.tickler.get());
    record->SetCreatedTimeRaw(e.created);
    record->SetChanged(true, false);
    // The identity comes back after the values: a sort changes the record's place, not its
    // content, and a synchronisation carries the new place to the other side.
    record->SetSyncItem(e.syncItem);
    record->MarkSyncMoved();
}

} // namespace

int CRecordMap::Sort(CDatabaseData* database, const std::string& columnCaption, bool ascending)
{
    SetSortState(ascending, columnCaption);
    CColumnData* column = database->FindColumnByCaption(columnCaption);
    if (!column && database->GetColumnCount() > 0) {
        column = database->GetCurrentColumn();
        m_strSortColumn = column ? column->GetCaption() : std::string();
    }
    const int n = database->GetRecordCount();
    if (n == 0 || database->GetCurrentRecordIndex() < 0)
        return -1;
    database->RenumberRecords();
    const int rememberedCell = GetCurrentCellIndex();

    std::vector<CSortEntry> entries(static_cast<size_t>(n));
    std::vector<CSortEntry*> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const int position = n - 1 - k;
        CRecordData* record = database->GetRecord(position);
        CSortEntry& e = entries[size_t(k)];
        e.cellIndex = GetAt(position);
        TakeTravellingValues(e, record);
        MakeSortKey(e, database, column);
        order[size_t(k)] = &e;
    }
    MergeSortRecords(order.data(), n, sizeof(CSortEntry*), &CompareEntries, ascending);

    for (int k = 0; k < n; ++k) {
        const int position = n - 1 - k;
        CSortEntry& e = *order[size_t(k)];
        m_entries[size_t(position)] = uint16_t(e.cellIndex);
        CRecordData* record = database->GetRecord(position);
        if (&e == &entries[size_t(k)]) {
            record->SetSyncItem(e.syncItem);
            continue; // the record keeps its own values and marks
        }
        GiveTravellingValues(record, e);
    }
    Invalidate();
    // The lookup lists of the columns follow the grid order.
    for (int c = 0; c < database->GetColumnCount(); ++c)
        database->GetColumn(c)->MarkLookupsStale();
    if (CElementData::CurrentElement != database) {
        const int position = GetPositionOfCell(rememberedCell);
        if (position >= 0)
            m_nCurrent = position;
    }
    database->SetChanged(true, true);
    return 1;
}

void CRecordMap::CopyFrom(const CRecordMap& other, const CDatabaseData* source)
{
    m_bAscending = other.m_bAscending;
    m_strSortColumn = other.m_strSortColumn;
    m_entries.clear();
    const bool skipHidden = IsDuplicating() != 0 || IsFrameCopying() != 0;
    int current = 0;
    for (int p = 0; p < other.GetSize(); ++p) {
        CRecordData* record = source ? source->GetRecord(p) : nullptr;
        if (skipHidden && record && !record->IsFilterMarked())
            continue;
        if (p == other.m_nCurrent)
            current = GetSize();
        m_entries.push_back(uint16_t(m_entries.size()));
    }
    m_nCurrent = current;
    Invalidate();
}
