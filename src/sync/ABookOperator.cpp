/*
 * Converts rows of the address-book database to CABookRecord values and back, finding the columns
 * by caption and kind through CAddressColumns. Reading commits open edits, then turns the rows
 * into records one by one; appending finds the columns once, checks for room, adds the rows in one
 * step and fills them through WriteRow. Phone labels, the private flag and the display phone are
 * read as list indexes but written as list text, so the columns' lists decide which text an index
 * becomes. The int results are 0 for success and 1 for failure.
 */
#include "sync/ABookOperator.h"

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "database/RecordMap.h"
#include "datafiles/SavingThreads.h"
#include "sync/CDKAddrColumns.h"
#include "sync/PalmGate.h"
#include "topics/CollData.h"

namespace {

constexpr int kPhones = CAddressColumns::kPhones;
constexpr int kCustoms = CAddressColumns::kCustoms;

// Null stands both for a missing column and for one of another kind, so callers need a single
// test.
CColumnData* ColumnOf(CDatabaseData& database, const std::string& caption, int kind)
{
    CColumnData* column = database.FindColumnByCaption(caption);
    return column && column->GetKind() == kind ? column : nullptr;
}

// The layout's columns, each of its kind; false when one is missing.
bool FindColumns(CAddressColumns& columns, CDatabaseData& database)
{
    bool found = true;
    // The callback answers 0 even for a missing column, so FindEach goes on through the whole
    // layout and the failure is kept in found alone. Slots without a fitting column are left null.
    columns.FindEach([&](CColumnData*& slot, const std::string& caption, bool isList, int) {
        slot = ColumnOf(database, caption, isList ? FK_LIST : FK_TEXT);
        found = found && slot;
        return 0;
    });
    return found;
}

// Expects columns that FindColumns has found whole, since put uses the pointers unchecked. Vectors
// shorter than the layout are allowed: the cells beyond their end are written empty.
void WriteRow(const CABookRecord& in, CAddressColumns& columns, CRecordData& record)
{
    const int cell = record.GetCellIndex();
    auto put = [cell](CColumnData* column, const std::string& text) { column->SetCellTextValue(cell, text); };
    put(columns.lastName, in.lastName);
    put(columns.firstName, in.firstName);
    put(columns.title, in.title);
    put(columns.company, in.company);
    for (size_t n = 0; n < size_t(kPhones); ++n) {
        // 65535 is turned back into -1, for which ListText gives an empty text. A label of 2 gives
        // the third list value, or an empty text when the list has only two.
        const int label = n < in.phoneLabels.size() && in.phoneLabels[n] != 0xFFFF ? in.phoneLabels[n] : -1;
        put(columns.phoneTypes[n], ListText(columns.phoneTypes[n], label));
        put(columns.phones[n], n < in.phones.size() ? in.phones[n] : std::string());
    }
    const std::string* places[] = {&in.address, &in.city, &in.state, &in.zipCode, &in.country, &in.note};
    for (size_t i = 0; i < columns.places.size(); ++i)
        put(columns.places[i], *places[i]);
    for (size_t n = 0; n < size_t(kCustoms); ++n)
        put(columns.customs[n], n < in.customs.size() ? in.customs[n] : std::string());
    put(columns.privateFlag, ListText(columns.privateFlag, in.privateFlag ? 1 : 0));
    put(columns.displayPhone, ListText(columns.displayPhone, in.displayPhone - 1));
    put(columns.category, in.categoryName);
    // The id and category index are kept on the row itself, not in a column; DatabaseRecordToABook
    // reads them back from there.
    record.SetHandheldValues(in.recordId, in.categoryIndex);
}

} // namespace

bool CanWriteAddressBook(CDatabaseData& database)
{
    CCollectionData* parent = database.GetParent();
    // The order matters: without a parent nothing more is asked, and while RaiseSavingPriority
    // answers true the read-only test with its message is not reached.
    return parent && !RaiseSavingPriority(parent) && !parent->IsReadOnly(true);
}

std::string CheckLayoutColumn(CDatabaseData& database, const std::string& caption, int kind)
{
    return database.CheckColumn(caption, kind);
}

int DatabaseRecordToABook(CDatabaseData& database, CRecordData& record, CABookRecord& out)
{
    CAddressColumns columns;
    if (!FindColumns(columns, database))
        return 1;
    const int cell = record.GetCellIndex();
    out.lastName = CellText(columns.lastName, cell);
    out.firstName = CellText(columns.firstName, cell);
    out.title = CellText(columns.title, cell);
    out.company = CellText(columns.company, cell);
    out.phoneLabels.clear();
    out.phones.clear();
    for (size_t n = 0; n < size_t(kPhones); ++n) {
        // No choice (-1) goes as 65535.
        out.phoneLabels.push_back(uint16_t(ListIndex(columns.phoneTypes[n], cell)));
        out.phones.push_back(CellText(columns.phones[n], cell));
    }
    std::string* places[] = {&out.address, &out.city, &out.state, &out.zipCode, &out.country, &out.note};
    for (size_t i = 0; i < columns.places.size(); ++i)
        *places[i] = CellText(columns.places[i], cell);
    out.customs.clear();
    for (size_t n = 0; n < size_t(kCustoms); ++n)
        out.customs.push_back(CellText(columns.customs[n], cell));
    out.privateFlag = ListIndex(columns.privateFlag, cell) == 1;
    // The list index is 0-based and the record's number 1-based: index 2 becomes 3, and no choice
    // (-1) becomes 0. WriteRow subtracts the 1 again.
    out.displayPhone = ListIndex(columns.displayPhone, cell) + 1;
    out.categoryName = CellText(columns.category, cell);
    out.recordId = record.GetHandheldValue1();
    out.categoryIndex = record.GetHandheldValue2();
    return 0;
}

int ABookToDatabaseRecord(const CABookRecord& in, CDatabaseData& database, CRecordData& record)
{
    CAddressColumns columns;
    if (!FindColumns(columns, database))
        return 1;
    WriteRow(in, columns, record);
    return 0;
}

// One row that fails gives up the whole result, so a caller cannot mistake a partial list for the
// full book. A database without rows gives an empty array, not null, and its columns are not
// checked.
std::unique_ptr<CABookArray> ReadAddressBookRecords(CDatabaseData& database)
{
    // An edit still open in the grid is stored first.
    for (int i = 0; i < database.GetColumnCount(); ++i)
        database.GetColumn(i)->CommitPendingEdit();
    auto records = std::make_unique<CABookArray>();
    const int count = database.GetRecordCount();
    records->reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        CRecordData* row = database.GetRecord(i);
        auto record = std::make_unique<CABookRecord>();
        if (!row || DatabaseRecordToABook(database, *row, *record) != 0)
            return nullptr;
        records->push_back(std::move(record));
    }
    return records;
}

bool HasAddressBookColumns(CDatabaseData& database)
{
    CAddressColumns columns;
    return FindColumns(columns, database);
}

int AppendAddressBookRecords(CDatabaseData& database, const CABookArray& records)
{
    CAddressColumns columns;
    if (!FindColumns(columns, database))
        return 1;
    // Tested before AddRecords, so a lack of room leaves the rows as they were. The sum is made in
    // size_t, as is the limit.
    if (database.GetRecordCount() + records.size() > size_t(kMaxDatabaseRecords))
        return 1;
    // Taken before the rows are added: with 10 rows present, record 0 goes into row 10. Taken
    // afterwards it would point past the new rows.
    const int first = database.GetRecordCount();
    if (!records.empty() && !database.AddRecords(int(records.size()), false))
        return 1;
    for (size_t k = 0; k < records.size(); ++k) {
        CRecordData* row = database.GetRecord(first + int(k));
        if (!row)
            return 1;
        WriteRow(*records[k], columns, *row);
        database.MarkRecordModified(row->GetCellIndex());
    }
    database.CloseColumnViews();
    return 0;
}

int SetCategoryList(CDatabaseData& database, const std::vector<std::string>& names)
{
    CColumnData* column = ColumnOf(database, "Category", FK_LIST);
    if (!column)
        return 1;
    column->GetDefaultProperty().SetListValues(CStringList(names.begin(), names.end()), true);
    return 0;
}

void ClearAddressBookRecords(CDatabaseData& database)
{
    database.RemoveAllRecords(true);
}

void SerializeAddressTableImage(CArchive& ar)
{
    TableLib::CAddressTable table;
    TableLib::CBaseTable* image = &table;
    ArchivePalmTable(&image, ar);
}
