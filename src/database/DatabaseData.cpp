/*
 * Keeps a table as columns, which are child elements and hold the cells, and records, which live
 * in an array of their own. A record's place in that array is its record index, and the record map
 * turns it into the cell index used in the columns, so a record can move while its cells stay put.
 * Adding or removing records must change the array, the count, the map and the columns' cells
 * together; the views, change marks and clones follow afterwards. Loading and copying rebuild
 * these parts and then check that they agree. Grid rows and grid columns count from the highest
 * index down, so the last record is the top row.
 */
#include "database/DatabaseData.h"

#include "elements/PrintContext.h"

#include <algorithm>
#include <memory>

#include "database/ColumnData.h"
#include "database/OdbcDatabase.h"
#include "database/RecordData.h"
#include "elements/SyncItem.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CDatabaseData, CFormData, 0)

std::atomic<CDatabaseData*> g_pHandheldAddressBook{nullptr};
// A borrowed pointer, like the one above: loading sets it only while it is null, so the first
// flagged database keeps the role, and the destructor clears it.
std::atomic<CDatabaseData*> g_pAddressBookDatabase{nullptr};
const char* const kNullEmptyCell = "NULL(EMPTY)CELL";

namespace {

// File flags of the database part.
constexpr uint32_t kFileRecordView = 0x01, kFileGrid = 0x02, kFileCurrentColumn = 0x04, kFileHandheld = 0x08,
                   kFileHandheldTable = 0x10, kFileRowHeader = 0x20, kFilePrintNoFirst = 0x40, kFileDword = 0x80,
                   kFileHeaderRow = 0x100, kFileAddressBook = 0x200, kFileCharts = 0x400, kFileGridCell = 0x800;

// Format versions at which parts of the stream begin to exist. A read version of 0 or less is
// handled as the newest layout.
constexpr int kVersionAttributes = 75, kVersionDword = 80, kVersionCharts = 82, kVersionFormPart = 48,
              kVersionRecordHeaders = 52, kVersionHandheldTable = 76;

std::vector<CDatabaseData*>& DatabaseList()
{
    // A function-local static exists from its first use, so databases may register during the
    // start of the program.
    static std::vector<CDatabaseData*> list;
    return list;
}

std::string& LimitMessage()
{
    static std::string message;
    return message;
}

bool FilterModeOn() { return ElementsHost().application.Get().IsFilterModeOn(); }

// Only the filter-marked records are written or copied (the duplicate command, or the main
// window's copy in filter mode).
bool VisibleRecordsOnly()
{
    return IsDuplicating() != 0 || (IsFrameCopying() != 0 && FilterModeOn());
}

void SetBit(uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

} // namespace

// ---- construction ----------------------------------------------------------------------------

CDatabaseData::CDatabaseData() = default;

namespace {
} // namespace


CDatabaseData::CDatabaseData(const CDatabaseData& source) : CFormData(source)
{
    // Only the three display flags come from the source; a copy does not inherit DF_NOT_LISTED and
    // gets wrapping for new columns.
    m_dwFlags = DF_WRAP_NEW_COLUMNS | (source.m_dwFlags & (DF_RECORD_VIEW | DF_GRID | DF_PRINT_WITHOUT_FIRST_COLUMN));
    m_nRowHeaderWidth = source.m_nRowHeaderWidth;
    m_nHeaderRowHeight = source.m_nHeaderRowHeight;
    m_nHeaderLine = source.m_nHeaderLine;
    m_nDelimiter = source.m_nDelimiter;
    m_nGridColumn = source.m_nGridColumn;
    m_nGridRow = source.m_nGridRow;
    if (source.m_pChartList && DatabaseHost().chartLists.IsAnswered())
        m_pChartList = DatabaseHost().chartLists.Get().CopyChartList(*source.m_pChartList);
    // Runs after the base class has copied the columns, whose cells must already be in the order
    // of the written records.
    CopyRecordsFrom(source);
    const int columns = GetColumnCount();
    if (columns > 0) {
        m_pCurrentColumn = GetColumn(columns - 1);
        const int sourceColumns = source.GetColumnCount();
        // Limited twice, because the two databases may differ in columns: field 7 of a source with
        // 3 columns becomes 2, and 1 in a copy that has 2 columns.
        int field = std::clamp(source.m_nCurrentField, 0, std::max(0, sourceColumns - 1));
        m_nCurrentField = std::clamp(field, 0, columns - 1);
    }
    ValidateCounts();
}

CDatabaseData::~CDatabaseData()
{
    if (!(m_dwFlags & DF_NOT_LISTED))
        UnregisterDatabase();
    // Records are not in the child list, so the database deletes them itself.
    DeleteAllRecords();
    if (g_pHandheldAddressBook == this)
        g_pHandheldAddressBook = nullptr;
    if (g_pAddressBookDatabase == this)
        g_pAddressBookDatabase = nullptr;
    delete m_pChartList;
}

CElementData* CDatabaseData::Clone() const { return new CDatabaseData(*this); }

CElementData* CDatabaseData::CreateSameType() const
{
    auto* copy = static_cast<CDatabaseData*>(CreateStructureCopy());
    copy->CopyFields(*this);
    if (copy->GetColumnCount() > 0)
        copy->m_pCurrentColumn = copy->GetColumn(copy->GetColumnCount() - 1);
    return copy;
}

// Carries over the display flags and the current field but adds no records. CreateSameType then
// fills in the fields.
CDatabaseData* CDatabaseData::CreateStructureCopy() const
{
    auto* copy = new CDatabaseData;
    copy->CopyFrom(*this, false);
    copy->m_dwFlags = (copy->m_dwFlags & ~(DF_RECORD_VIEW | DF_GRID)) | (m_dwFlags & (DF_RECORD_VIEW | DF_GRID));
    copy->m_nCurrentField = m_nCurrentField;
    return copy;
}

void CDatabaseData::ReplaceContentFrom(const CDatabaseData& other) { ReplaceContent(other, nullptr); }

// Passes the same database twice: as the source to read, and as the one whose columns may be
// changed while their cells are taken over.
void CDatabaseData::TakeContentFrom(CDatabaseData& other) { ReplaceContent(other, &other); }

void CDatabaseData::ReplaceContent(const CDatabaseData& other, CDatabaseData* taken)
{
    // Without this test the database would delete its own content before reading it.
    if (&other == this)
        return;
    DeleteAllRecords();
    ForgetFormulaCells();
    // The qualified call passes by this class's RemoveChild, which would switch the view and treat
    // the last column specially.
    while (GetChildCount() > 0)
        CCollectionData::RemoveChildAt(GetChildCount() - 1, true, 0);
    m_pCurrentColumn = nullptr;
    m_nRowHeaderWidth = other.m_nRowHeaderWidth;
    m_nHeaderRowHeight = other.m_nHeaderRowHeight;
    m_nHeaderLine = other.m_nHeaderLine;
    m_nDelimiter = other.m_nDelimiter;
    m_nGridColumn = other.m_nGridColumn;
    m_nGridRow = other.m_nGridRow;
    // Flags outside the display, such as DF_NOT_LISTED, belong to this object and stay.
    m_dwFlags = (m_dwFlags & ~(DF_RECORD_VIEW | DF_GRID | DF_PRINT_WITHOUT_FIRST_COLUMN)) |
                (other.m_dwFlags & (DF_RECORD_VIEW | DF_GRID | DF_PRINT_WITHOUT_FIRST_COLUMN));
    // Each clone takes its cells in the order of the other database's written records.
    for (int i = 0; i < other.GetColumnCount(); ++i)
        CCollectionData::InsertChild(GetChildCount(),
                                     taken ? taken->GetColumn(i)->CloneTakingCells() : other.GetColumn(i)->Clone(),
                                     false, 0, 0);
    // Comes after the columns: the records get the identity map, which fits the order in which the
    // clones took their cells.
    CopyRecordsFrom(other);
    const int columns = GetColumnCount();
    m_pCurrentColumn = columns > 0 ? GetColumn(columns - 1) : nullptr;
    m_nCurrentField = std::clamp(m_nCurrentField, 0, std::max(0, columns - 1));
    ValidateCounts();
    SetChanged(true, false);
}

// The records of the source that are written (all, or the filter-marked ones), as records
// 0 .. n-1 of this database with the identity map.
void CDatabaseData::CopyRecordsFrom(const CDatabaseData& source)
{
    DeleteAllRecords();
    std::vector<int> order;
    source.GetCellOrder(order);
    // With the source map {2, 0, 1} the order is 2, 0, 1. New record 0 copies the record of cell
    // 2, and its own cell is 0.
    BuildWrittenMap(order, m_RecordMap);
    source.m_RecordMap.GetPositionOfCell(0); // builds the inverse once
    m_Records.reserve(order.size());
    for (int cell : order) {
        const CRecordData* from = source.GetRecord(source.GetRecordIndexOfCell(cell));
        auto* record = from ? new CRecordData(*from) : new CRecordData;
        if (from)
            record->CopyAttributes(const_cast<CRecordData*>(from));
        record->SetParentElement(this);
        record->SetIndexInParent(int(m_Records.size()));
        m_Records.push_back(record);
    }
    m_nRecordCount = int(m_Records.size());
    // Each record was given its index on the way in, so nothing is left to renumber.
    m_nFirstStale = -1;
}

void CDatabaseData::DeleteAllRecords()
{
    // A record leaves the array before it is deleted, so code run by its destructor cannot reach
    // it through GetRecord. The columns' cells are not touched here; the caller has to bring them
    // in line.
    while (!m_Records.empty()) {
        CRecordData* record = m_Records.back();
        m_Records.pop_back();
        delete record;
    }
    m_nRecordCount = 0;
    m_RecordMap.RemoveAll();
    m_nFirstStale = -1;
}

// The map of the written records: the identity, the current record translated (0 when it is not
// written), the sort state copied.
void CDatabaseData::BuildWrittenMap(const std::vector<int>& order, CRecordMap& map) const
{
    map.SetIdentity(int(order.size()));
    map.SetSortState(m_RecordMap.IsSortAscending(), m_RecordMap.GetSortColumn());
    const int currentCell = m_RecordMap.GetCurrentCellIndex();
    int current = 0;
    // The current record is followed by its cell: with order {2, 0, 1} and current cell 0 the
    // written index is 1.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == currentCell) {
            current = int(i);
            break;
        }
    map.SetCurrent(current);
}

void CDatabaseData::GetCellOrder(std::vector<int>& order) const
{
    order.clear();
    order.reserve(m_Records.size());
    const bool visibleOnly = VisibleRecordsOnly();
    for (size_t i = 0; i < m_Records.size(); ++i) {
        if (visibleOnly && !m_Records[i]->IsFilterMarked())
            continue;
        // Lists cell indexes in record order. With the map {2, 0, 1} and record 1 filtered out,
        // the result is {2, 1}.
        order.push_back(m_RecordMap.GetAt(int(i)));
    }
}

bool CDatabaseData::IsArchivingVisibleOnly() const { return IsDuplicating() != 0; }

void CDatabaseData::RemoveChild(CElementData* element, bool deleteIt)
{
    if (!element || element->GetParentElement() != this) {
        ASSERT_FAILED();
        return;
    }
    if (CRecordData* record = element->AsRecord()) {
        SetRecordView(true);
        // Moved to the database first, so the global pointer does not keep pointing at a record
        // that is about to be deleted.
        if (CElementData::CurrentElement == record)
            CElementData::CurrentElement = this;
        if (RemoveRecordByCell(record->GetCellIndex(), true, true) != record)
            return;
        if (deleteIt)
            delete record;
        else
            record->SetParentElement(nullptr);
        return;
    }
    CColumnData* column = element->AsColumn();
    // The last column takes the records with it, which needs its own steps for undo.
    if (column && GetColumnCount() == 1 && m_nRecordCount > 0) {
        RemoveLastColumn(column, deleteIt);
        return;
    }
    SetRecordView(false);
    // Called while the column is still a child, because its grid column is computed from its
    // index.
    if (column)
        AdjustForColumnRemoved(GridColumnFromColumnIndex(IndexOfChild(column)), column);
    CColumnData* next = nullptr;
    if (column && column == m_pCurrentColumn) {
        const int index = IndexOfChild(column);
        // The neighbour at the lower index becomes current, or the one at index 1 when index 0
        // goes. It is chosen before the removal shifts the indexes; GetColumn gives null for a
        // lone column.
        next = index > 0 ? GetColumn(index - 1) : GetColumn(index + 1);
    }
    CFormData::RemoveChild(element, deleteIt);
    if (column && m_pCurrentColumn == column)
        SetCurrentColumnElement(next);
}

// A database never keeps records without columns: the records go with the last column, each
// recorded for undo as its record form. The column's cells are put in record order first, so
// that the records undo brings back (in that order) meet their cells again.
void CDatabaseData::RemoveLastColumn(CColumnData* column, bool deleteIt)
{
    const bool undoOn = UndoSuspendCount == 0;
    // A redo of the removal takes the records out by the records that follow in its step.
    const bool replaying = IsUndoReplaying();
    // Pairs of record form and record index, from the highest record down. The forms are owned
    // here until an undo record accepts them.
    std::vector<std::pair<CFormData*, int>> forms;
    if (undoOn || replaying) {
        CUndoSuspender suspend(true);
        RenumberRecords();
        for (int r = m_nRecordCount - 1; r >= 0 && undoOn; --r) {
            CRecordData* record = m_Records[size_t(r)];
            if (CFormData* form = BuildRecordForm(record, false)) {
                CopyRecordIdentity(*record, *form);
                forms.emplace_back(form, r);
            }
        }
        std::vector<CCellProperty> ordered(static_cast<size_t>(m_nRecordCount));
        // With the map {2, 0, 1} and cells a, b, c the new cells are c, a, b. All are copied out
        // first, since writing in place would overwrite cells still to be read.
        for (int r = 0; r < m_nRecordCount; ++r)
            column->GetCellCopy(GetRecordCellIndex(r), ordered[size_t(r)]);
        for (int r = 0; r < m_nRecordCount; ++r)
            column->GetCell(r) = ordered[size_t(r)];
    }
    SetRecordView(false);
    CFormData::RemoveChild(column, deleteIt);
    SetCurrentColumnElement(nullptr);
    if (replaying)
        return;
    // A form that undo did not accept is deleted here.
    for (auto& [form, index] : forms)
        if (!CreateUndoRecord(form, this, index, 1, false, nullptr))
            delete form;
    // The forms above already stand for the records in undo, so their removal must not be recorded
    // a second time.
    CUndoSuspender suspend(true);
    LockRedraw();
    // The clones lose their own last column, and with it their records.
    while (m_nRecordCount > 0) {
        delete RemoveRecordByCell(m_RecordMap.GetAt(m_nRecordCount - 1), false, false);
    }
    UnlockRedraw();
}

// ---- serialisation ---------------------------------------------------------------------------

bool CDatabaseData::HoldsCurrentElement() const
{
    const CElementData* current = CElementData::CurrentElement;
    // A record is asked for its database directly; other elements are followed up through their
    // parents, and the database itself counts as holding.
    if (CRecordData* record = current ? const_cast<CElementData*>(current)->AsRecord() : nullptr)
        return record->GetDatabase() == this;
    for (; current; current = current->GetParentElement())
        if (current == this)
            return true;
    return false;
}

void CDatabaseData::ShowRecordValues(int recordIndex)
{
    // Moves the shown record without committing an edit or redrawing the grid, unlike
    // SetCurrentRecord. Printing uses it to step through the records.
    m_RecordMap.SetCurrent(recordIndex);
    const int cell = m_RecordMap.GetCurrentCellIndex();
    for (int i = 0; i < GetColumnCount(); ++i)
        GetColumn(i)->RefreshView(cell);
}

int CDatabaseData::PrintRecordsAsForms(CPrintContext& context)
{
    // Each shown record in grid order as the form; the user's record comes back, nothing is
    // marked changed.
    const int saved = GetCurrentRecordIndex();
    const bool wasModified = IsModified(false);
    int result = 1;
    // From the highest index down, which is top to bottom in the grid.
    for (int i = GetLastVisibleChild(MODE_RECORDS); i >= 0; i = GetPrevVisibleChild(i, MODE_RECORDS)) {
        ShowRecordValues(i);
        if (!CFormData::PrintItem(context)) {
            result = 0;
            // Leaves the loop instead of returning, so the user's record is restored after a
            // failure too.
            break;
        }
    }
    if (saved >= 0)
        ShowRecordValues(saved);
    // Moving the shown record is no change of the database's.
    if (!wasModified)
        ClearModified(true);
    return result;
}

int CDatabaseData::PrintItem(CPrintContext& context)
{
    // With the current element inside the database, the shown records are printed one after
    // another as forms; otherwise the form is printed once, with the values it shows.
    if (!IsGrid())
        return m_nRecordCount > 0 && HoldsCurrentElement() ? PrintRecordsAsForms(context) : CFormData::PrintItem(context);
    if (!DatabaseHost().gridTables.IsAnswered())
        return CFormData::PrintItem(context);
    if (!context.EnsureSpace() || !PrintHeading(context, nullptr))
        return 0;
    return DatabaseHost().gridTables.Get().PrintGridTable(context, this);
}

CObject* CDatabaseData::EnsureChartList()
{
    // Made on first demand and owned by the database, whose destructor deletes it.
    if (!m_pChartList)
        m_pChartList = CRuntimeClass::CreateObject("CDiagramList");
    return m_pChartList;
}

void CDatabaseData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CFormData::Serialize(ar);
        SerializeStore(ar);
        return;
    }
    const int version = GetReadVersion();
    // Streams of versions 1 to 47 have no form part and are read by a loader of their own.
    if (version > 0 && version < kVersionFormPart) {
        SerializeLoadAsTopic(ar, version);
        return;
    }
    CFormData::Serialize(ar);
    // Registering twice does no harm, as the list takes a database once.
    RegisterDatabase();
    // A database holds columns only; any other child is damage.
    for (int i = 0; i < GetChildCount(); ++i)
        if (!GetColumn(i))
            throw CArchiveException(CArchiveException::badClass);
    SerializeLoad(ar);
}

void CDatabaseData::SerializeStore(CArchive& ar)
{
    const int v = GetWriteVersion();
    // A database bound to an external file stores how to read that file instead of its records.
    // Below version 80 it is written with its records like any other.
    const bool external = (GetRecordFlags() & RecFlag::ExternalBound) != 0 && v >= kVersionDword;
    std::vector<int> order;
    GetCellOrder(order);
    // Checked before anything of this part is written, because the count goes out in 16 bits and a
    // larger one would be cut off.
    if (order.size() > size_t(kMaxDatabaseRecords))
        throw CArchiveException(CArchiveException::generic);
    if (external) {
        ar << m_nHeaderLine << m_nDelimiter;
    } else {
        // The map is rebuilt for the written records, since a filter may leave some out and cell
        // indexes must run from 0 without gaps.
        CRecordMap written;
        BuildWrittenMap(order, written);
        written.Serialize(ar);
        ar << uint16_t(order.size());
    }
    uint32_t flags = 0;
    SetBit(flags, kFileRecordView, IsRecordView());
    SetBit(flags, kFileGrid, IsGrid());
    if (v >= kVersionAttributes) {
        SetBit(flags, kFileCurrentColumn, !external);
        SetBit(flags, kFileHandheld, g_pHandheldAddressBook == this);
    }
    if (v >= kVersionDword) {
        flags |= kFileRowHeader | kFileDword | kFileHeaderRow;
        SetBit(flags, kFilePrintNoFirst, GetPrintWithoutFirstColumn());
        SetBit(flags, kFileAddressBook, g_pAddressBookDatabase == this);
    }
    if (v >= kVersionCharts)
        SetBit(flags, kFileCharts, m_pChartList != nullptr);
    // kFileDword sits in the lowest byte, so the reader can tell from the first byte whether three
    // more follow.
    if (flags & kFileDword)
        ar << DWORD(flags);
    else
        ar << BYTE(flags);
    ar << uint16_t(m_nCurrentField);
    if (!external) {
        const bool visibleOnly = VisibleRecordsOnly();
        const bool savingFile = IsSavingDataFile() != 0;
        // Headers go from the last record to the first, and SerializeLoad fills its array in the
        // same direction; changing one side alone would swap the records' attributes.
        for (int i = int(m_Records.size()) - 1; i >= 0; --i) {
            CRecordData* record = m_Records[size_t(i)];
            if (!visibleOnly || record->IsFilterMarked())
                record->WriteRecordHeader(ar);
            if (savingFile)
                record->ClearModified();
        }
    }
    if (flags & kFileCurrentColumn) {
        CColumnData* current = GetCurrentColumn();
        // Stored as an index, with -1 for no column; the reader then falls back to the highest
        // column.
        ar << int32_t(current ? IndexOfChild(current) : -1);
    }
    if (flags & kFileRowHeader)
        ar << m_nRowHeaderWidth;
    if (flags & kFileHeaderRow)
        ar << m_nHeaderRowHeight;
    if (flags & kFileCharts)
        ar.WriteObject(m_pChartList);
}

void CDatabaseData::SerializeLoad(CArchive& ar)
{
    const int v = GetReadVersion();
    const bool external = (GetRecordFlags() & RecFlag::ExternalBound) != 0;
    // The columns with their cells were read by the base class already; only the old records and
    // the map are dropped.
    DeleteAllRecords();
    ForgetFormulaCells();
    int count = 0;
    if (external) {
        ar >> m_nHeaderLine >> m_nDelimiter;
    } else {
        m_RecordMap.Serialize(ar);
        uint16_t records = 0;
        ar >> records;
        count = records;
    }
    BYTE low = 0;
    ar >> low;
    uint32_t flags = low;
    if (low & kFileDword) {
        BYTE rest[3];
        ar.ReadExact(rest, sizeof rest);
        // The low byte comes first: the bytes A3 01 00 00 give 0x1A3, which means record view,
        // grid, row header width, wide flags and header row height.
        flags |= uint32_t(rest[0]) << 8 | uint32_t(rest[1]) << 16 | uint32_t(rest[2]) << 24;
    }
    // Only the bits that the file knows are replaced; other flags of this object stay.
    SetBit(m_dwFlags, DF_RECORD_VIEW, (flags & kFileRecordView) != 0);
    SetBit(m_dwFlags, DF_GRID, (flags & kFileGrid) != 0);
    SetBit(m_dwFlags, DF_PRINT_WITHOUT_FIRST_COLUMN, (flags & kFilePrintNoFirst) != 0);
    uint16_t field = 0;
    ar >> field;
    m_nCurrentField = field;
    if (!external) {
        // Each header takes at least 14 bytes (9 below 59, 13 below 69): a count beyond the
        // stream is damage.
        if (v <= 0 || v >= kVersionRecordHeaders)
            ar.EnsureAvailable(ULONGLONG(count) * (v > 0 && v < 59 ? 9 : v > 0 && v < 69 ? 13 : 14));
        // The array has its full size before the loop, and each record enters it before its header
        // is read. If reading throws, the records made so far still belong to the database and are
        // deleted with it.
        m_Records.assign(size_t(count), nullptr);
        m_nRecordCount = count;
        for (int i = count - 1; i >= 0; --i) {
            auto* record = new CRecordData(this);
            record->SetIndexInParent(i);
            m_Records[size_t(i)] = record;
            // Versions 1 to 51 have no record headers; a folder column is read after the loop
            // instead.
            if (v <= 0 || v >= kVersionRecordHeaders)
                record->ReadRecordHeader(ar);
            // Marks and delete locks of the records are passed on to the database, which has to
            // account for what lies below it.
            if (record->GetAttributes() & Attr::Todo)
                SetContainsMarked(true);
            if (record->GetDeleteLockCount() > 0)
                AddDeleteLockCount(record->GetDeleteLockCount());
        }
    }
    if (!external && v > 0 && v < kVersionRecordHeaders)
        ReadFolderColumn(ar);
    int currentColumn = -1;
    if (flags & kFileCurrentColumn)
        ar >> currentColumn;
    if ((flags & kFileHandheld) && !g_pHandheldAddressBook)
        g_pHandheldAddressBook = this;
    if ((flags & kFileAddressBook) && !g_pAddressBookDatabase)
        g_pAddressBookDatabase = this;
    if ((flags & kFileHandheldTable) && (v <= 0 || v >= kVersionHandheldTable)) {
        // The obsolete handheld table image: a byte array (count, then the bytes of a desktop
        // file), read and dropped.
        const DWORD count = ar.ReadCount();
        ar.EnsureAvailable(count);
        BYTE skipped[512];
        // Skipped in pieces of at most 512 bytes, so a large count needs no large buffer.
        for (DWORD left = count; left > 0;) {
            const UINT part = UINT(std::min<DWORD>(left, sizeof skipped));
            ar.ReadExact(skipped, part);
            left -= part;
        }
    }
    if (flags & kFileRowHeader)
        ar >> m_nRowHeaderWidth;
    if (flags & kFileHeaderRow)
        ar >> m_nHeaderRowHeight;
    delete m_pChartList;
    // Set to null before reading, so that an exception in the read cannot leave a pointer to the
    // deleted list.
    m_pChartList = nullptr;
    if (flags & kFileCharts)
        m_pChartList = ar.ReadNewObject(nullptr, KV_RUNTIME_CLASS(CElementData));
    if (flags & kFileGridCell)
        ar >> m_nGridColumn >> m_nGridRow;
    else
        m_nGridColumn = m_nGridRow = 0;

    const int columns = GetColumnCount();
    // A bound database has no records yet, so no current column is chosen and the counts are not
    // validated at the end.
    if (external)
        m_pCurrentColumn = nullptr;
    else if (currentColumn >= 0 && currentColumn < columns)
        m_pCurrentColumn = GetColumn(currentColumn);
    else
        m_pCurrentColumn = columns > 0 ? GetColumn(columns - 1) : nullptr;
    for (int i = 0; i < columns; ++i) {
        CColumnData* column = GetColumn(i);
        column->RegisterUniqueId();
        // A column whose number of cells differs from the record count is cut or extended, as cell
        // access relies on both being equal.
        if (column->GetCellCount() != m_nRecordCount)
            column->SetCellCount(m_nRecordCount);
    }
    if (!external)
        ValidateCounts();
}

// ---- sizes and lookups -----------------------------------------------------------------------

int32_t CDatabaseData::GetArchiveSize()
{
    if (m_nArchiveSize > 0)
        return m_nArchiveSize;
    const int32_t form = CFormData::GetArchiveSize();
    // A base size of 0 is passed on and not cached, so the next call computes again.
    if (form == 0)
        return 0;
    int32_t size = form + 20 + m_RecordMap.GetArchiveSize();
    for (CRecordData* record : m_Records)
        size += record->GetHeaderArchiveSize();
    m_nArchiveSize = size;
    return size;
}

int32_t CDatabaseData::GetMemorySize(bool countSelf)
{
    if (m_nMemorySize > 0)
        return m_nMemorySize;
    // Summed in 64 bits and limited to INT32_MAX at the end, so a very large database does not
    // turn up with a negative size.
    int64_t size = CFormData::GetMemorySize(false) + (countSelf ? int64_t(sizeof(*this)) : 0) +
                   int64_t(m_Records.capacity() * sizeof(CRecordData*)) + m_RecordMap.GetMemorySize(false);
    const bool visibleOnly = IsArchivingVisibleOnly();
    for (CRecordData* record : m_Records)
        if (!visibleOnly || record->IsFilterMarked())
            size += record->CElementData::GetMemorySize(true);
    // Tells ClearSizeCache that the records hold cached sizes too.
    m_bRecordSizesCached = true;
    m_nMemorySize = int32_t(std::min<int64_t>(size, INT32_MAX));
    return m_nMemorySize;
}

void CDatabaseData::ClearSizeCache()
{
    CFormData::ClearSizeCache();
    // Frequent changes clear the caches again and again; the walk over the records is made only if
    // GetMemorySize has run since the last one.
    if (!m_bRecordSizesCached)
        return;
    for (CRecordData* record : m_Records)
        record->ClearSizeCache();
    m_bRecordSizesCached = false;
}

CElementData* CDatabaseData::FindByStamp(uint32_t stamp, bool findRecycleBin)
{
    // Stamp 0 never matches the database itself. After it, records are searched before columns,
    // both from the highest index down.
    if (GetStampRaw() == stamp && stamp != 0)
        return this;
    for (auto it = m_Records.rbegin(); it != m_Records.rend(); ++it)
        if (CElementData* hit = (*it)->FindByStamp(stamp, findRecycleBin))
            return hit;
    for (int i = GetChildCount() - 1; i >= 0; --i)
        if (CElementData* hit = GetChildAt(i)->FindByStamp(stamp, findRecycleBin))
            return hit;
    return nullptr;
}

int32_t CDatabaseData::GetRecordCellsArchiveSize(CRecordData* record)
{
    if (!record) {
        ASSERT_FAILED();
        return 0;
    }
    // The record's cells lie at the same cell index in each column, so one index serves for the
    // whole sum.
    const int cell = record->GetCellIndex();
    int32_t size = 0;
    for (int i = 0; i < GetColumnCount(); ++i)
        size += GetColumn(i)->GetCellArchiveSize(cell);
    return size;
}

void CDatabaseData::SetRecordCaption(CRecordData* record, const std::string& text)
{
    const int columns = GetColumnCount();
    if (!record || columns == 0)
        return;
    // A record's caption is its cell in the column of the highest index, the first column of the
    // grid.
    GetColumn(columns - 1)->SetCellText(record->GetCellIndex(), text);
}

// ---- index spaces ----------------------------------------------------------------------------
// A database bound to a delimited file reads its records from it before any of these answers.

CElementData* CDatabaseData::GetChild(int index, int mode)
{
    EnsureExternalBodyLoaded();
    if (index < 0)
        return nullptr;
    switch (mode) {
    case MODE_COLUMNS:
    case MODE_COLUMNS_TOO:
        return GetChildAt(index);
    case MODE_RECORDS:
        // Indexes are brought up to date before a record is handed out, because callers may ask it
        // for its index.
        RenumberRecords();
        return GetRecord(index);
    case MODE_SELECTOR:
        return IsRecordView() ? GetChild(index, MODE_RECORDS) : GetChildAt(index);
    case MODE_BOTH:
        // Columns come first, then records: with 3 columns, index 4 is record 1.
        return index < GetChildCount() ? GetChildAt(index) : GetChild(index - GetChildCount(), MODE_RECORDS);
    default:
        ASSERT_FAILED();
        return nullptr;
    }
}

int CDatabaseData::GetChildCount(int mode)
{
    EnsureExternalBodyLoaded();
    switch (mode) {
    case MODE_COLUMNS:
    case MODE_COLUMNS_TOO:
        return GetChildCount();
    case MODE_RECORDS:
        return m_nRecordCount;
    case MODE_SELECTOR:
        return IsRecordView() ? m_nRecordCount : GetChildCount();
    case MODE_BOTH:
        return GetChildCount() + m_nRecordCount;
    default:
        ASSERT_FAILED();
        return 0;
    }
}

int CDatabaseData::IndexOf(CElementData* element, int mode)
{
    EnsureExternalBodyLoaded();
    if (!element)
        return -1;
    // The Selector lists records in record view and columns otherwise.
    if (mode == MODE_SELECTOR && (element->AsRecord() != nullptr) != IsRecordView())
        return -1;
    if (element->AsRecord()) {
        RenumberRecords();
        const int index = element->GetIndexInParent();
        // The index a record holds is checked against the array, so a record of another database
        // gives -1.
        if (GetRecord(index) != element)
            return -1;
        // The reverse of GetChild in this mode: record 1 behind 3 columns is index 4.
        return mode == MODE_BOTH ? index + GetChildCount() : index;
    }
    return CFormData::IndexOf(element, mode);
}

CElementData* CDatabaseData::GetCurrentChild(int mode)
{
    EnsureExternalBodyLoaded();
    const bool records = mode == MODE_RECORDS || (mode == MODE_SELECTOR && IsRecordView());
    if (records) {
        CRecordData* record = GetCurrentRecord();
        // In filter mode a hidden current record or column is reported as none.
        if (record && FilterModeOn() && !record->IsFilterMarked())
            return nullptr;
        return record;
    }
    CColumnData* column = GetCurrentColumn();
    if (column && FilterModeOn() && !column->IsFilterMarked())
        return nullptr;
    return column;
}

int CDatabaseData::GetCurrentChildIndex(int mode)
{
    EnsureExternalBodyLoaded();
    const bool records = mode == MODE_RECORDS || (mode == MODE_SELECTOR && IsRecordView());
    if (records)
        return GetCurrentRecordIndex();
    CColumnData* column = GetCurrentColumn();
    return column ? IndexOfChild(column) : -1;
}

void CDatabaseData::RenumberRecords()
{
    if (m_nFirstStale < 0)
        return;
    // Inserting and removing only note the lowest place whose index may be wrong. The renumbering
    // waits until an index is needed, so a run of changes does not pay for it each time; -1 means
    // that the indexes are right.
    for (size_t i = size_t(m_nFirstStale); i < m_Records.size(); ++i)
        m_Records[i]->SetIndexInParent(int(i));
    m_nFirstStale = -1;
}

const std::vector<CRecordData*>& CDatabaseData::GetRecordArray()
{
    EnsureExternalBodyLoaded();
    RenumberRecords();
    return m_Records;
}

CRecordMap& CDatabaseData::GetRecordMap()
{
    // The caller gets the live map. Whatever it changes must leave each cell index from 0 to the
    // record count less one in the map exactly once.
    EnsureExternalBodyLoaded();
    return m_RecordMap;
}

CRecordData* CDatabaseData::GetRecord(int index) const
{
    // Neither loads an external file nor renumbers, so the record's own index may still be stale;
    // outside the range it gives null.
    return index >= 0 && index < int(m_Records.size()) ? m_Records[size_t(index)] : nullptr;
}

int CDatabaseData::GetRecordCellIndex(int recordIndex) const { return m_RecordMap.GetAt(recordIndex); }

// The inverse of GetRecordCellIndex: with the map {2, 0, 1}, record 0 has cell 2 and cell 2
// belongs to record 0.
int CDatabaseData::GetRecordIndexOfCell(int cellIndex) const { return m_RecordMap.GetPositionOfCell(cellIndex); }

// ---- columns ---------------------------------------------------------------------------------

int CDatabaseData::GetColumnCount() const { return CCollectionData::GetChildCount(); }

CColumnData* CDatabaseData::GetColumn(int columnIndex) const
{
    CElementData* child = GetChildAt(columnIndex);
    return child ? child->AsColumn() : nullptr;
}

CColumnData* CDatabaseData::GetCurrentColumn()
{
    const int columns = GetColumnCount();
    if (columns == 0) {
        m_pCurrentColumn = nullptr;
        return nullptr;
    }
    // The remembered column may have been removed meanwhile, so it is checked against the children
    // and replaced by the highest column if it is gone.
    if (!m_pCurrentColumn || IndexOfChild(m_pCurrentColumn) < 0)
        m_pCurrentColumn = GetColumn(columns - 1);
    return m_pCurrentColumn;
}

void CDatabaseData::SetCurrentColumnElement(CColumnData* column)
{
    m_pCurrentColumn = column;
    // The field index follows only in fields view; in record view both are kept apart. Null clears
    // the current column and leaves the field index.
    if (column && !IsRecordView())
        SetCurrentFieldIndex(IndexOfChild(column), false);
}

void CDatabaseData::SetCurrentColumn(int index) { SetCurrentColumnElement(GetColumn(index)); }

int CDatabaseData::GetCurrentFieldIndex()
{
    const int columns = GetColumnCount();
    // An index out of range is answered with the highest column, or 0 without columns; the stored
    // value is left as it is.
    if (m_nCurrentField < 0 || m_nCurrentField >= columns)
        return std::max(0, columns - 1);
    return m_nCurrentField;
}

void CDatabaseData::SetCurrentFieldIndex(int index, bool activate)
{
    // Returns before any redraw or activation: asking for the index already stored does not make
    // its column current.
    if (index == m_nCurrentField)
        return;
    const int columns = GetColumnCount();
    if (index < 0 || index >= columns)
        index = std::max(0, columns - 1);
    m_nCurrentField = index;
    if (IsRecordView())
        ResetLayoutArrays();
    if (activate && columns > 0)
        GetColumn(index)->MakeCurrent(false, false, 0);
}

std::string CDatabaseData::GetCurrentColumnCaption()
{
    CColumnData* column = GetCurrentColumn();
    return column ? column->GetCaption() : std::string();
}

CColumnData* CDatabaseData::FindColumnByCaption(const std::string& caption) const
{
    // Searches from index 0 up, so the lowest index wins among equal captions.
    for (int i = 0; i < GetColumnCount(); ++i)
        if (CColumnData* column = GetColumn(i); column && column->GetCaption() == caption)
            return column;
    return nullptr;
}

CColumnData* CDatabaseData::MakeColumn(int kind, const std::string& caption)
{
    // Created with a cell for each present record, so the counts agree as soon as the column is
    // inserted.
    auto* column = new CColumnData(m_nRecordCount);
    column->SetKind(kind);
    column->PlaceColumn(caption);
    if (m_dwFlags & DF_WRAP_NEW_COLUMNS)
        column->SetWrapMode(1);
    return column;
}

CColumnData* CDatabaseData::AddColumn(int kind, const std::string& caption, bool show)
{
    CColumnData* column = MakeColumn(kind, caption);
    LockRedraw();
    if (show) {
        // Record view lists no columns in the Selector, so it is left before a new column can be
        // shown there.
        if (IsRecordView()) {
            SetRecordViewFlag(false);
        }
        SetExpanded(true);
    }
    // A column added without showing goes to index 0, the last grid column. A shown one takes the
    // index of the current column and pushes that one up: with 4 columns and index 2 current, the
    // new column becomes grid column 3, right after it. If the database itself is the current
    // element, the new column becomes the first in the grid.
    int at = 0;
    if (show && GetColumnCount() > 0 && m_pCurrentColumn && CElementData::CurrentElement != this)
        at = IndexOfChild(m_pCurrentColumn);
    else if (show)
        at = GetColumnCount();
    if (InsertChildWithClones(at, column, false, 1, 1) < INSERT_NO_SELECTOR_ROOM) {
        // The lock must be released on this way out as well, or the database would never redraw
        // again.
        UnlockRedraw();
        return nullptr;
    }
    if (show)
        SetCurrentColumnElement(column);
    else if (!m_pCurrentColumn)
        m_pCurrentColumn = GetColumn(GetColumnCount() - 1);
    UnlockRedraw();
    SetChanged(true, true);
    return column;
}

CElementData* CDatabaseData::NewStringField(bool show, const std::string& caption)
{
    // The field functions of the form add a column of the matching kind here, and give null when
    // the column could not be inserted.
    return AddColumn(FK_TEXT, caption, show);
}

CElementData* CDatabaseData::NewNumericField(bool show, const std::string& caption)
{
    return AddColumn(FK_NUMERIC, caption, show);
}

CElementData* CDatabaseData::NewDateField(bool show, const std::string& caption)
{
    return AddColumn(FK_DATE, caption, show);
}

CElementData* CDatabaseData::NewCurrencyField(bool show, const std::string& caption)
{
    return AddColumn(FK_CURRENCY, caption, show);
}

CElementData* CDatabaseData::NewComboBoxField(bool show, const std::string& caption)
{
    return AddColumn(FK_LIST, caption, show);
}

CElementData* CDatabaseData::NewCheckBoxField(bool show, const std::string& caption)
{
    return AddColumn(FK_CHECK, caption, show);
}

void CDatabaseData::NotifyColumnChanged(CColumnData* column)
{
    (void)column;
    ClearSizeCacheUp();
    SetChanged(true, false);
}

void CDatabaseData::NotifyCellChanged(CColumnData* column, int cellIndex)
{
    NoteCellFormula(column, cellIndex);
    // The change is marked on the record that owns the cell; the cell index is translated through
    // the map.
    MarkRecordModified(cellIndex);
    ClearSizeCacheUp();
}

bool CDatabaseData::MoveCellBlock(const std::vector<CColumnData*>& columns, const std::vector<int>& cellIndexes,
                                  const std::vector<int>& from)
{
    // In each column, cell cellIndexes[k] receives the former value of cell cellIndexes[from[k]].
    // With cells {5, 7, 9} and from {2, 0, 1}, cell 5 gets the value of 9, cell 7 that of 5 and
    // cell 9 that of 7. The lists are checked in full before anything is changed.
    if (from.size() != cellIndexes.size()) {
        ASSERT_FAILED();
        return false;
    }
    for (const int k : from)
        if (k < 0 || size_t(k) >= cellIndexes.size()) {
            ASSERT_FAILED();
            return false;
        }
    // The records whose cells change, each marked once.
    std::vector<char> touched;
    std::vector<int> valid;
    std::vector<CCellProperty> before;
    const CCellProperty empty;
    bool stored = false;
    for (CColumnData* column : columns) {
        if (!column || column->GetDatabase() != this) {
            ASSERT_FAILED();
            continue;
        }
        // Cells of a numbered column keep their place, since their values are not for moving.
        if (column->HasNumberedCells())
            continue;
        const int count = column->GetCellCount();
        auto inRange = [count](int i) { return i >= 0 && i < count; };
        // The cells as they are: the values to move, then the undo record.
        valid.clear();
        before.clear();
        // Leads from a place in the block to its copy in before; -1 marks a cell index outside
        // this column.
        std::vector<int> slot(cellIndexes.size(), -1);
        for (size_t k = 0; k < cellIndexes.size(); ++k)
            if (inRange(cellIndexes[k])) {
                slot[k] = int(valid.size());
                valid.push_back(cellIndexes[k]);
                // Old values are copied before the first store, because the same cells serve as
                // source and as target.
                before.push_back(column->GetCellConst(cellIndexes[k]));
            }
        if (valid.empty())
            continue;
        NotifyColumnChanged(column);
        bool amongThemselves = true;
        for (size_t k = 0; k < cellIndexes.size(); ++k) {
            const int i = cellIndexes[k];
            if (!inRange(i))
                continue;
            const int source = slot[size_t(from[k])];
            amongThemselves = amongThemselves && source >= 0;
            // A source outside the column stores an empty cell, and amongThemselves then tells the
            // formula update that this was no pure exchange.
            column->StoreCell(i, source >= 0 ? before[size_t(source)] : empty, MERGE_ASSIGN);
            column->RefreshCurrentCellText(i);
            if (touched.size() <= size_t(i))
                touched.resize(size_t(count), 0);
            touched[size_t(i)] = 1;
        }
        NoteCellFormulas(column, valid, amongThemselves);
        column->SetChanged(true, true);
        column->MarkLookupsStale();
        if (m_pGridObserver)
            m_pGridObserver->RecordCellsBefore(column, valid, std::move(before));
        // A vector that was moved from has no certain content, so it is made new before the next
        // column uses it.
        before = std::vector<CCellProperty>();
        stored = true;
    }
    // False when no column took part, so the caller can tell that nothing needs undo or a redraw.
    if (!stored)
        return false;
    for (size_t i = 0; i < touched.size(); ++i)
        if (touched[i])
            MarkRecordModified(int(i));
    ClearSizeCacheUp();
    // Called once after the last column, while RecordCellsBefore is called for each column.
    if (m_pGridObserver)
        m_pGridObserver->OnCellBlockChanged();
    return true;
}

// ---- grid positions --------------------------------------------------------------------------

int CDatabaseData::ColumnIndexFromGridColumn(int gridColumn) const
{
    const int columns = GetColumnCount();
    // Grid columns start at 1 and run against the column index: with 4 columns, grid column 1 is
    // index 3 and grid column 4 is index 0. Anything else gives -1.
    return gridColumn >= 1 && gridColumn <= columns ? columns - gridColumn : -1;
}

int CDatabaseData::GridColumnFromColumnIndex(int index) const
{
    const int columns = GetColumnCount();
    return index >= 0 && index < columns ? columns - index : -1;
}

int CDatabaseData::RecordIndexFromGridRow(int row, bool all) const
{
    if (row <= 0)
        return -1;
    // Without a filter, row 1 of 5 records is index 4 and row 5 is index 0.
    if (all || !FilterModeOn())
        return row <= m_nRecordCount ? m_nRecordCount - row : -1;
    // In filter mode only marked records have rows. If 4, 2 and 0 are marked, row 2 is record 2,
    // found by counting from the top.
    int seen = 0;
    for (int i = m_nRecordCount - 1; i >= 0; --i)
        if (m_Records[size_t(i)]->IsFilterMarked() && ++seen == row)
            return i;
    return -1;
}

int CDatabaseData::GridRowFromRecordIndex(int index, bool all) const
{
    if (index < 0 || index >= m_nRecordCount)
        return -1;
    if (all || !FilterModeOn())
        return m_nRecordCount - index;
    // A filtered-out record has no row. For the others the marked records from the top down to
    // this one are counted, which undoes RecordIndexFromGridRow.
    if (!m_Records[size_t(index)]->IsFilterMarked())
        return -1;
    int row = 0;
    for (int i = m_nRecordCount - 1; i >= index; --i)
        if (m_Records[size_t(i)]->IsFilterMarked())
            ++row;
    return row;
}

bool CDatabaseData::ResolveGridCell(int row, int gridColumn, bool all, CColumnData*& column, int& cellIndex) const
{
    // Both results are reset first, so a position outside the grid leaves null and -1.
    column = nullptr;
    cellIndex = -1;
    const int record = RecordIndexFromGridRow(row, all);
    const int columnIndex = ColumnIndexFromGridColumn(gridColumn);
    if (record < 0 || columnIndex < 0)
        return false;
    column = GetColumn(columnIndex);
    cellIndex = GetRecordCellIndex(record);
    return column && cellIndex >= 0;
}

// ---- current record and view -----------------------------------------------------------------

void CDatabaseData::SetCurrentRecord(int index)
{
    // An open edit belongs to the record still shown, so it is stored before the map points to
    // another one.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    // Any index is accepted: too high becomes the last record, and a negative index or an empty
    // database gives 0.
    index = std::max(0, std::min(index, m_nRecordCount - 1));
    m_RecordMap.SetCurrent(index);
    Refresh();
}

void CDatabaseData::SetCurrentRecordElement(CRecordData* record)
{
    if (!record)
        return;
    // The record's index is used next and could be stale after an insertion or removal.
    RenumberRecords();
    SetCurrentRecord(record->GetIndexInParent());
}

CRecordData* CDatabaseData::GetCurrentRecord() { return GetRecord(GetCurrentRecordIndex()); }

void CDatabaseData::SetRecordViewFlag(bool on)
{
    // What the Selector listed so far loses its lines.
    for (int i = GetChildCount(MODE_SELECTOR) - 1; i >= 0; --i)
        if (CElementData* listed = GetChild(i, MODE_SELECTOR))
            listed->ForgetSelectorLine();
    // Must follow the loop above: the mode decides what GetChild lists, and after the switch the
    // old lines could no longer be reached.
    SetBit(m_dwFlags, DF_RECORD_VIEW, on);
    InvalidateCurrentChild();
    ResetLayoutArrays();
    // The Selector lists the records or the columns under the database from now on.
    if (IsExpandedInCurrentMode())
        ElementsHost().selector.Get().RefreshOutline();
}

void CDatabaseData::SetRecordView(bool on)
{
    // An unchanged mode costs nothing, so callers may set it without asking first.
    if (IsRecordView() == on)
        return;
    SetRecordViewFlag(on);
}

// Changes the bit alone; closing the old view and marking the change is up to the caller, as in
// SwitchGridDisplay.
void CDatabaseData::SetGridFlag(bool on) { SetBit(m_dwFlags, DF_GRID, on); }

void CDatabaseData::SetPrintWithoutFirstColumn(bool on) { SetBit(m_dwFlags, DF_PRINT_WITHOUT_FIRST_COLUMN, on); }

// ---- records ---------------------------------------------------------------------------------

const std::string& CDatabaseData::GetRecordLimitMessage() { return LimitMessage(); }

// Every path that adds records stops at the most a database can hold in its file.
bool CDatabaseData::CheckRecordRoom(int count)
{
    LimitMessage().clear();
    // Added in 64 bits, so a huge count cannot wrap around into the allowed range. A count of 0 or
    // less is refused without a message.
    if (count > 0 && m_nRecordCount + int64_t(count) <= kMaxDatabaseRecords)
        return true;
    if (count <= 0)
        return false;
    LimitMessage() = "A database holds at most 65535 records.\nThe records were not added.";
    SafeMessageBox(LimitMessage(), Msg::Ok | Msg::IconStop);
    return false;
}

namespace {

// New records of a database inside a Syncbase take their identities at once, as new items.
void StampNewRecords(CDatabaseData& database, int from, int count)
{
    const CSyncItem* own = SyncRecordOf(&database);
    // Nothing is done unless tracking is on and the database belongs to a root record. A record
    // that already has a sync item keeps it.
    if (!g_SyncTracking || !own || !own->FindRootRecord())
        return;
    for (int i = from; i < from + count; ++i)
        if (CRecordData* record = database.GetRecord(i); record && !SyncRecordOf(record))
            record->CreateSyncItem();
}

} // namespace

void CDatabaseData::GrowRecordArray(size_t required)
{
    if (required <= m_Records.capacity())
        return;
    // Spare room is an eighth of the need, between 4 and 1024 places: 10 records reserve 14 and
    // 1000 reserve 1125. This keeps repeated single additions from moving the array each time.
    const size_t step = std::max<size_t>(4, std::min<size_t>(1024, required / 8));
    m_Records.reserve(required + step);
}

bool CDatabaseData::AddRecords(int count, bool select)
{
    // Refused before anything changes, so false means that the database is as before.
    if (!CheckRecordRoom(count))
        return false;
    // Called while the old record count still holds. New records go to the highest indexes, which
    // puts them at the top of the grid.
    AdjustForRowsInserted(m_nRecordCount, count);
    LockRedraw();
    {
        // Within this block cells, map, array and count are briefly out of step, so the lock is
        // held until they agree again.
        CElementAutoLock hold(this);
        for (int i = 0; i < GetColumnCount(); ++i)
            GetColumn(i)->AddCells(count);
        m_RecordMap.Append(count);
        GrowRecordArray(m_Records.size() + size_t(count));
        for (int i = 0; i < count; ++i) {
            auto* record = new CRecordData(this);
            record->SetIndexInParent(int(m_Records.size()));
            m_Records.push_back(record);
        }
        m_nRecordCount += count;
    }
    StampNewRecords(*this, m_nRecordCount - count, count);
    if (select && m_nRecordCount > 0)
        SetCurrentRecord(m_nRecordCount - 1);
    // Counter columns depend on the records' order and number, so they are numbered anew after the
    // change.
    RenumberCounterColumns();
    UnlockRedraw();
    ShowNewRecordLines(m_nRecordCount - count, count);
    ClearSizeCacheUp();
    SetChanged(true, true);
    SyncItemTouch();
    // Repeats the insertion in the clones, once this database is complete.
    ReplayRecordInsertion(m_nRecordCount - count, count);
    return true;
}

bool CDatabaseData::InsertRecords(int position, int count, bool select, bool notifyClones)
{
    if (!CheckRecordRoom(count))
        return false;
    // New records take the indexes from position on, and those from there up move higher. In the
    // grid the new rows thus lie below the record that was at position.
    position = std::clamp(position, 0, m_nRecordCount);
    if (!IsGrid() && CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    AdjustForRowsInserted(position, count);
    LockRedraw();
    const bool filterMode = FilterModeOn();
    std::vector<CRecordData*> made(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* record = new CRecordData(this);
        // Without the mark, new records would be hidden by the filter that is on.
        if (filterMode)
            record->SetFilterMark(true);
        record->SetIndexInParent(position + count - 1 - i);
        made[size_t(count - 1 - i)] = record;
    }
    {
        CElementAutoLock hold(this);
        for (int i = 0; i < GetColumnCount(); ++i)
            GetColumn(i)->AddCells(count);
        m_nRecordCount += count;
        m_RecordMap.InsertAt(position, count);
        GrowRecordArray(m_Records.size() + size_t(count));
        m_Records.insert(m_Records.begin() + position, made.begin(), made.end());
        // The records above keep their old indexes until someone asks for them.
        if (m_nFirstStale < 0 || m_nFirstStale > position + count)
            m_nFirstStale = position + count;
        m_RecordMap.SetCurrent(position);
    }
    StampNewRecords(*this, position, count);
    (void)select;
    RenumberCounterColumns();
    UnlockRedraw();
    ShowNewRecordLines(position, count);
    ClearSizeCacheUp();
    SetChanged(true, true);
    SyncItemTouch();
    if (notifyClones)
        ReplayRecordInsertion(position, count);
    return true;
}

bool CDatabaseData::InsertRecordsAboveCurrent(int count, bool select)
{
    int position = 0;
    if (CElementData::CurrentElement == this)
        position = m_nRecordCount;
    else if (m_nRecordCount > 0)
        position = GetCurrentRecordIndex() + 1;
    return InsertRecords(position, count, select, true);
}

// Index 0 is the bottom row, so the end of the grid is the beginning of the array.
bool CDatabaseData::InsertRecordsAtEnd(int count, bool select) { return InsertRecords(0, count, select, true); }

// Returns the record, which then belongs to the caller, or null when no record has that cell.
CRecordData* CDatabaseData::RemoveRecordByCell(int cellIndex, bool selectNext, bool notifyClones)
{
    const int position = m_RecordMap.GetPositionOfCell(cellIndex);
    if (position < 0)
        return nullptr;
    // Takes the grid row, the count less the position, and so has to run before either changes.
    AdjustForRowRemoved(m_nRecordCount - position, cellIndex);
    CRecordData* record = nullptr;
    {
        CElementAutoLock hold(this);
        record = m_Records[size_t(position)];
        m_Records.erase(m_Records.begin() + position);
        if (m_nFirstStale < 0 || m_nFirstStale > position)
            m_nFirstStale = position;
        for (int i = 0; i < GetColumnCount(); ++i)
            GetColumn(i)->RemoveCell(cellIndex);
        // The map drops the same cell index as the columns, so that it still numbers the remaining
        // cells from 0 without gaps.
        m_RecordMap.RemoveCell(cellIndex);
        --m_nRecordCount;
    }
    if (m_pGridObserver)
        m_pGridObserver->OnCellRemoved(cellIndex);
    RenumberCounterColumns();
    Refresh();
    // Outside the grid the record below the removed one becomes current, or record 0 at the
    // bottom.
    if (selectNext && m_nRecordCount > 0 && !IsGrid())
        SetCurrentRecord(std::max(0, position - 1));
    ClearSizeCacheUp();
    SetChanged(true, true);
    SyncItemTouch();
    if (notifyClones)
        ReplayRecordRemoval(position);
    return record;
}

// The positions must be ascending and without duplicates, since the first is taken as the lowest
// and the list is walked once. The returned records belong to the caller.
std::vector<CRecordData*> CDatabaseData::RemoveRecordsAt(const std::vector<int>& positions, bool selectNext)
{
    std::vector<CRecordData*> records;
    if (positions.empty())
        return records;
    std::vector<int> cells;
    cells.reserve(positions.size());
    records.reserve(positions.size());
    for (int position : positions) {
        if (position < 0 || position >= m_nRecordCount) {
            // The positions are checked before anything is removed; one outside the range leaves
            // the database untouched.
            ASSERT_FAILED();
            return {};
        }
        cells.push_back(m_RecordMap.GetAt(position));
    }
    // Ascending positions may have cells in any order, so the cells are sorted separately.
    std::sort(cells.begin(), cells.end());
    AdjustFormulaCellsForRemoved(cells);
    {
        CElementAutoLock hold(this);
        size_t kept = size_t(positions.front());
        size_t next = 0;
        // Closes the gaps in a single pass. Removing {1, 3} from a, b, c, d, e keeps a, c, e and
        // returns b, d, where removing one by one would shift the rest each time.
        for (size_t i = kept; i < m_Records.size(); ++i) {
            if (next < positions.size() && size_t(positions[next]) == i) {
                records.push_back(m_Records[i]);
                ++next;
            } else {
                m_Records[kept++] = m_Records[i];
            }
        }
        m_Records.resize(kept);
        if (m_nFirstStale < 0 || m_nFirstStale > positions.front())
            m_nFirstStale = positions.front();
        for (int i = 0; i < GetColumnCount(); ++i)
            GetColumn(i)->RemoveCells(cells);
        m_RecordMap.RemoveCells(cells);
        m_nRecordCount -= int(positions.size());
    }
    // The observer hears the cells from the highest down, as each was then numbered.
    if (m_pGridObserver)
        for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
            m_pGridObserver->OnCellRemoved(*cell);
    RenumberCounterColumns();
    Refresh();
    // Taken out one by one from the lowest up, the last would be at its place less the others.
    if (selectNext && m_nRecordCount > 0 && !IsGrid())
        SetCurrentRecord(std::max(0, positions.back() - int(positions.size())));
    ClearSizeCacheUp();
    SetChanged(true, true);
    SyncItemTouch();
    return records;
}

void CDatabaseData::RemoveAllRecords(bool notifyClones)
{
    // Each removal asks for a refresh; under the lock they are put off until a single one at the
    // end.
    LockRedraw();
    while (m_nRecordCount > 0)
        delete RemoveRecordByCell(m_RecordMap.GetAt(m_nRecordCount - 1), false, notifyClones);
    UnlockRedraw();
}

bool CDatabaseData::MoveRecord(int from, int to)
{
    if (IsReadOnly(false) || from < 0 || to < 0 || from >= m_nRecordCount || to >= m_nRecordCount)
        return false;
    // Counts as done, without marking the database changed.
    if (from == to)
        return true;
    {
        CElementAutoLock hold(this);
        CRecordData* record = m_Records[size_t(from)];
        const int cell = m_RecordMap.GetAt(from);
        m_Records.erase(m_Records.begin() + from);
        // After the erase, index to is the final place for moves in both directions.
        m_Records.insert(m_Records.begin() + to, record);
        // Cells stay where they are; the map entries between the two places shift by one. Moving
        // record 0 to 2 in {2, 0, 1} gives {0, 1, 2}, so cell 2 now belongs to record 2.
        if (from < to)
            for (int p = from; p < to; ++p)
                m_RecordMap.SetAt(p, m_RecordMap.GetAt(p + 1));
        else
            for (int p = from; p > to; --p)
                m_RecordMap.SetAt(p, m_RecordMap.GetAt(p - 1));
        m_RecordMap.SetAt(to, cell);
        // Indexes below the lower of the two places are unaffected, so renumbering can start
        // there.
        const int low = std::min(from, to);
        if (m_nFirstStale < 0 || m_nFirstStale > low)
            m_nFirstStale = low;
    }
    // Lookups built for the former order of the records must be made again.
    for (int c = 0; c < GetColumnCount(); ++c)
        GetColumn(c)->MarkLookupsStale();
    SetChanged(true, true);
    // A synchronisation carries the new place to the other side.
    if (CRecordData* moved = m_Records[size_t(to)]) moved->MarkSyncMoved();
    return true;
}

void CDatabaseData::MarkRecordModified(int cellIndex)
{
    // A cell index without a record is ignored.
    if (CRecordData* record = GetRecord(GetRecordIndexOfCell(cellIndex)))
        record->SetChanged(true, false);
}

// ---- redraw ----------------------------------------------------------------------------------

void CDatabaseData::LockRedraw() { ++m_nRedrawLock; }

void CDatabaseData::UnlockRedraw()
{
    // Each unlock needs its own lock before it. Locks nest, and only the last unlock refreshes.
    if (m_nRedrawLock <= 0) {
        ASSERT_FAILED();
        return;
    }
    if (--m_nRedrawLock == 0)
        Refresh();
}

void CDatabaseData::Refresh()
{
    // Nothing is lost by returning, because the last UnlockRedraw calls Refresh again.
    if (m_nRedrawLock > 0)
        return;
    if (m_pGridObserver)
        m_pGridObserver->OnDatabaseRefresh();
    // Without records the columns get -1, as there is no cell to show.
    const int cell = m_nRecordCount > 0 ? m_RecordMap.GetCurrentCellIndex() : -1;
    for (int i = 0; i < GetColumnCount(); ++i)
        GetColumn(i)->RefreshView(cell);
}

// ---- repair ----------------------------------------------------------------------------------

bool CDatabaseData::ValidateCounts()
{
    // Brings the count, map, current record, columns and field back into agreement after loading
    // or copying, in an order where each step relies on the ones before. The result tells whether
    // something had to be repaired.
    bool repaired = false;
    if (m_nRecordCount < 0 || m_nRecordCount != int(m_Records.size())) {
        ASSERT_FAILED();
        repaired = true;
        if (m_nRecordCount < 0) {
            DeleteAllRecords();
        } else {
            // The array holds the real records, so the count follows it.
            m_nRecordCount = int(m_Records.size());
        }
    }
    // The map must be a permutation of the records' cell indexes.
    bool mapValid = m_RecordMap.GetSize() == m_nRecordCount;
    if (mapValid) {
        std::vector<bool> seen(size_t(m_nRecordCount), false);
        for (int p = 0; p < m_nRecordCount && mapValid; ++p) {
            const int cell = m_RecordMap.GetAt(p);
            // Fails on a cell outside the range and on one met twice: {2, 0, 1} passes for three
            // records, {2, 0, 2} does not.
            mapValid = cell >= 0 && cell < m_nRecordCount && !seen[size_t(cell)];
            if (mapValid)
                seen[size_t(cell)] = true;
        }
    }
    if (!mapValid) {
        ASSERT_FAILED();
        repaired = true;
        const int current = m_RecordMap.GetCurrent();
        // The lost order cannot be recovered, so the records start in cell order and are sorted by
        // the current column, if there is one.
        m_RecordMap.SetIdentity(m_nRecordCount);
        m_RecordMap.SetCurrent(std::clamp(current, 0, std::max(0, m_nRecordCount - 1)));
        if (m_nRecordCount > 0 && GetCurrentColumn())
            m_RecordMap.Sort(this, GetCurrentColumnCaption(), true);
        // The former index is put back even if it is out of range; the next test then sets it to
        // 0.
        m_RecordMap.SetCurrent(current);
    }
    const int current = m_RecordMap.GetCurrent();
    if (current < 0 || (m_nRecordCount > 0 && current >= m_nRecordCount)) {
        ASSERT_FAILED();
        repaired = true;
        m_RecordMap.SetCurrent(0);
    }
    for (int i = 0; i < GetColumnCount(); ++i) {
        CColumnData* column = GetColumn(i);
        if (column && column->GetCellCount() != m_nRecordCount) {
            ASSERT_FAILED();
            repaired = true;
            column->SetCellCount(m_nRecordCount);
        }
    }
    const int columns = GetColumnCount();
    if (m_nCurrentField < 0 || (columns > 0 && m_nCurrentField >= columns)) {
        ASSERT_FAILED();
        repaired = true;
        m_nCurrentField = std::clamp(m_nCurrentField, 0, std::max(0, columns - 1));
    }
    return repaired;
}

// ---- the list of databases -------------------------------------------------------------------

void CDatabaseData::RegisterDatabase()
{
    auto& list = DatabaseList();
    // A database enters the list once, so it may be registered both on creation and on loading.
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void CDatabaseData::UnregisterDatabase()
{
    auto& list = DatabaseList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int CDatabaseData::GetListIndex() const
{
    const auto& list = DatabaseList();
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (list[size_t(i)] == this)
            return i;
    // -1 means that the database was never registered or has left the list.
    return -1;
}

int CountDatabases()
{
    const auto& list = DatabaseList();
    if (!FilterModeOn())
        return int(list.size());
    return int(std::count_if(list.begin(), list.end(), [](CDatabaseData* d) { return d->IsFilterMarked(); }));
}

CDatabaseData* GetDatabaseAt(int index)
{
    const auto& list = DatabaseList();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

void RegisterDatabases()
{
    RegisterElementCreator(ET_DATABASE, [] {
        auto* database = new CDatabaseData;
        // Databases made through the creator join the list at once; one made with plain new has to
        // be registered separately.
        database->RegisterDatabase();
        return static_cast<CElementData*>(database);
    });
    RegisterElementCreator(ET_RECORD, [] { return static_cast<CElementData*>(new CRecordData); });
    RegisterElementCreator(ET_COLUMN, [] { return static_cast<CElementData*>(new CColumnData); });
    RegisterDataSourceElements();
}
