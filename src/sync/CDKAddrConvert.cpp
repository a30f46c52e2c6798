// The Address Book table and the handheld address-book database: records built from the
// database's rows and written back into them, and the database found or created.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/InsertCommands.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "database/RecordMap.h"
#include "datafiles/SavingThreads.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "sync/CDKAddrColumns.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKRecordIndex.h"
#include "topics/CollData.h"

namespace {

constexpr int kPhones = CAddressRecord::kPhones;
constexpr int kCustoms = CAddressRecord::kCustoms;
// Given to each record FillAddress fills, so positions do not tell those records apart.
constexpr std::uint32_t kLastPosition = 2147483647u;

// The layout's columns; the first missing one's code: the codes of reading a record, or
// (forWriting) -3 for a text column and -4 for a list column.
int FindColumns(CAddressColumns& columns, CDatabaseData& database, bool forWriting)
{
    // FindEach stops at the first code that is not 0, so on failure the later slots are still null
    // and the columns must not be used. A missing "Phone 2" answers -8 when reading and -3 when
    // writing. For a text column the caption alone decides, while a list column must also be of
    // the list kind.
    return columns.FindEach([&](CColumnData*& slot, const std::string& caption, bool isList, int readCode) {
        slot = database.FindColumnByCaption(caption);
        if (isList) return slot && slot->GetKind() == FK_LIST ? 0 : (forWriting ? -4 : readCode);
        return slot ? 0 : (forWriting ? -3 : readCode);
    });
}

// Overwrites the fields set below in an address that may be new or a clone of an earlier record;
// what it does not set keeps its value. The columns must have been found whole. Without categories
// the record goes into category 0.
void FillAddress(CAddressRecord& address, const CAddressColumns& columns, CRecordData& record,
                 const CPCategoryMgr* categories)
{
    const int cell = record.GetCellIndex();
    address.SetLastName(CellText(columns.lastName, cell));
    address.SetFirstName(CellText(columns.firstName, cell));
    address.SetTitle(CellText(columns.title, cell));
    address.SetCompany(CellText(columns.company, cell));
    for (int n = 0; n < kPhones; ++n) {
        // This record has no value for "no choice", so -1 is raised to 0 and the phone takes the
        // first label.
        address.SetPhoneLabel(n, std::max(0, ListIndex(columns.phoneTypes[size_t(n)], cell)));
        address.SetPhone(n, CellText(columns.phones[size_t(n)], cell));
    }
    address.SetAddress(CellText(columns.places[0], cell));
    address.SetCity(CellText(columns.places[1], cell));
    address.SetState(CellText(columns.places[2], cell));
    address.SetZipCode(CellText(columns.places[3], cell));
    address.SetCountry(CellText(columns.places[4], cell));
    address.SetNote(CellText(columns.places[5], cell));
    for (int n = 0; n < kCustoms; ++n)
        address.SetCustom(n, CellText(columns.customs[size_t(n)], cell));
    address.SetPrivate(ListIndex(columns.privateFlag, cell) == 1);
    // From a 0-based list index to a 1-based number: index 2 gives 3. No choice is first raised
    // from -1 to 0 and so gives 1, the first phone.
    address.SetDisplayPhone(std::uint32_t(std::max(0, ListIndex(columns.displayPhone, cell)) + 1));
    int categoryIndex = 0;
    const std::string categoryName = CellText(columns.category, cell);
    // Only the name in the cell counts, not the category index kept on the row. An empty or
    // unknown name leaves categoryIndex at 0.
    if (!categoryName.empty() && categories)
        if (const CPCategory* category = categories->FindName(categoryName))
            categoryIndex = category->GetIndex();
    address.SetCategory(categoryIndex);
    address.SetID(record.GetHandheldValue1());
    // Clears the status a cloned record may have brought along.
    address.SetStatus(0);
    address.SetPosition(kLastPosition);
}

// The texts of one column's cells in a block store.
struct CColumnTexts {
    CColumnData* column = nullptr;
    std::vector<int> cells;
    std::vector<std::string> texts;
    void Add(int cell, std::string text)
    {
        cells.push_back(cell);
        texts.push_back(std::move(text));
    }
    void Store()
    {
        // The pointers are taken only now, when no more texts are added: a growing vector moves
        // its strings and would leave earlier pointers dangling. They serve just this one call.
        std::vector<const std::string*> pointers;
        pointers.reserve(texts.size());
        for (const std::string& text : texts)
            pointers.push_back(&text);
        column->StoreCellTexts(cells, pointers);
    }
};

// Writes the addresses into the records of the cells (one record each, in order), column by
// column; the columns were found whole.
void WriteAddresses(CDatabaseData& database, CAddressColumns& columns, const std::vector<int>& cells,
                    const std::vector<const CAddressRecord*>& addresses, const CPCategoryMgr* categories)
{
    std::vector<CColumnTexts> fills;
    // Holds positions in fills and not pointers, since fills may move its elements when it grows.
    std::unordered_map<CColumnData*, std::size_t> fillOf;
    auto fill = [&](CColumnData* column) -> CColumnTexts& {
        // For a column already known, emplace inserts nothing and returns the existing entry, so
        // the size offered as its position is ignored. The reference returned by fill holds only
        // until another column is added, which is why it is used at once.
        const auto [at, added] = fillOf.emplace(column, fills.size());
        if (added) {
            fills.push_back({column, {}, {}});
            fills.back().cells.reserve(cells.size());
            fills.back().texts.reserve(cells.size());
        }
        return fills[at->second];
    };
    for (size_t k = 0; k < cells.size(); ++k) {
        const CAddressRecord& a = *addresses[k];
        const int cell = cells[k];
        fill(columns.lastName).Add(cell, a.GetLastName());
        fill(columns.firstName).Add(cell, a.GetFirstName());
        fill(columns.title).Add(cell, a.GetTitle());
        fill(columns.company).Add(cell, a.GetCompany());
        for (int n = 0; n < kPhones; ++n) {
            CColumnData* labels = columns.phoneTypes[size_t(n)];
            // The label number is written as the column's list text; a number outside the list
            // becomes an empty text.
            fill(labels).Add(cell, ListText(labels, a.GetPhoneLabel(n)));
            fill(columns.phones[size_t(n)]).Add(cell, a.GetPhone(n));
        }
        fill(columns.places[0]).Add(cell, a.GetAddress());
        fill(columns.places[1]).Add(cell, a.GetCity());
        fill(columns.places[2]).Add(cell, a.GetState());
        fill(columns.places[3]).Add(cell, a.GetZipCode());
        fill(columns.places[4]).Add(cell, a.GetCountry());
        fill(columns.places[5]).Add(cell, a.GetNote());
        for (int n = 0; n < kCustoms; ++n)
            fill(columns.customs[size_t(n)]).Add(cell, a.GetCustom(n));
        fill(columns.privateFlag).Add(cell, ListText(columns.privateFlag, a.IsPrivate() ? 1 : 0));
        // Back from the 1-based number to the list index: 3 looks up index 2, and 0 becomes -1,
        // which gives an empty text.
        fill(columns.displayPhone).Add(cell, ListText(columns.displayPhone, int(a.GetDisplayPhone()) - 1));
        const CPCategory* category = categories ? categories->GetByIndex(a.GetCategory()) : nullptr;
        // A category the manager does not know adds no cell, so StoreCellTexts is not asked to
        // write one for this record. The other columns get a text for each record, even an empty
        // one.
        if (category)
            fill(columns.category).Add(cell, category->GetName());
    }
    for (CColumnTexts& f : fills)
        if (!f.cells.empty())
            f.Store();
    // A second pass over the rows, because the id and category number belong to the record and not
    // to a column. The number is stored even when no category name was found for it.
    for (size_t k = 0; k < cells.size(); ++k) {
        const int recordIndex = database.GetRecordIndexOfCell(cells[k]);
        if (CRecordData* record = database.GetRecord(recordIndex)) {
            const CAddressRecord& a = *addresses[k];
            record->SetHandheldValues(a.GetID(), std::uint32_t(a.GetCategory()));
        }
        database.MarkRecordModified(cells[k]);
    }
}

// The category names in slot order, "Unfiled" first; empty without categories.
CStringList CategoryNames(const CPCategoryMgr* categories)
{
    CStringList names;
    if (!categories)
        return names;
    // Unused slots are skipped, so a list position need not equal the slot: with slots 0, 1 and 3
    // in use, slot 3 is the third name, at position 2. This is why categories are matched by name
    // and not by list index.
    for (int i = 0; i < CPCategoryMgr::kMaxCategories; ++i)
        if (const CPCategory* category = categories->GetByIndex(i))
            names.push_back(category->GetName());
    return names;
}

// The item as a row of a database with the layout's columns; 0, -2 when the item is no database
// row, else FindColumns's code.
int FindRowColumns(CObject* item, bool forWriting, CRecordData*& record, CAddressColumns& columns)
{
    // A null item also ends as -2, since the cast of null is null. On 0, record is set and has a
    // database, which the callers rely on.
    record = dynamic_cast<CRecordData*>(item);
    CDatabaseData* database = record ? record->GetDatabase() : nullptr;
    if (!database)
        return -2;
    return FindColumns(columns, *database, forWriting);
}

} // namespace

// ---- Records -------------------------------------------------------------------------------------

int CCDKAddrRecord::FromElementItem(CObject* item, CCDKTable* table)
{
    CAddressRecord* address = GetAddressRecord();
    if (!address)
        return -1;
    CRecordData* record = nullptr;
    CAddressColumns columns;
    // FindRowColumns answers 0 only for a database row with the layout whole, so FillAddress can
    // use record and columns unchecked. The address is untouched when a code is returned.
    if (const int code = FindRowColumns(item, false, record, columns))
        return code;
    FillAddress(*address, columns, *record, table ? table->GetCategoryMgr() : nullptr);
    return 0;
}

int CCDKAddrRecord::ToElementItem(CObject* item, CCDKTable* table)
{
    const CAddressRecord* address = GetAddressRecord();
    if (!address)
        return -1;
    CRecordData* record = nullptr;
    CAddressColumns columns;
    if (const int code = FindRowColumns(item, true, record, columns))
        return code;
    // The single row goes through the same block path as a whole table. The braces make vectors of
    // one element each, not a vector sized by the cell index.
    WriteAddresses(*record->GetDatabase(), columns, {record->GetCellIndex()}, {address}, table ? table->GetCategoryMgr() : nullptr);
    return 0;
}

// ---- The table -------------------------------------------------------------------------------------

int CCDKAddrTable::FillFromElement(CElementData* element, const CCDKTable* previous, bool /*skipCompatibility*/)
{
    CDatabaseData* database = element ? element->AsDatabase() : nullptr;
    if (!database)
        return -1;
    // Comes before RemoveAllRecords, so a refused target leaves this table's records in place.
    if (const int code = CheckSyncTarget(*database, false))
        return code;
    RemoveAllRecords();
    const auto* previousAddresses = dynamic_cast<const CCDKAddrTable*>(previous);
    if (previousAddresses) {
        // The categories are copied before any row is read, because FillAddress needs them to turn
        // names into numbers. The copy is this table's own, independent of the previous table.
        if (const CPCategoryMgr* categories = previousAddresses->GetCategoryMgr())
            SetCategoryMgr(std::make_unique<CPCategoryMgr>(*categories));
        SetTableText(previousAddresses->GetTableText());
    }
    // A pending edit is stored first.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    // A layout that lacks a column converts no record.
    CAddressColumns columns;
    // Success, but with the table left empty, as its old records are already gone.
    if (FindColumns(columns, *database, false) != 0)
        return 0;
    const int count = database->GetRecordCount();
    m_records.reserve(size_t(count));
    const CCDKRecordIndex previousRecords(previous);
    for (int i = 0; i < count; ++i) {
        CRecordData* row = database->GetRecord(i);
        if (!row)
            continue;
        std::unique_ptr<CCDKRecord> made;
        // A row whose id was in the previous table starts from a clone of that record, so whatever
        // FillAddress does not set is carried over. The previous table itself is not changed.
        if (const CCDKRecord* old = previousRecords.Find(row->GetHandheldValue1()))
            made = old->Clone();
        auto* address = made ? dynamic_cast<CCDKAddrRecord*>(made.get()) : nullptr;
        // Covers both a row without an earlier record and a clone that turns out not to hold an
        // address; either starts from a new record.
        if (!address || !address->GetAddressRecord()) {
            made = std::make_unique<CCDKAddrRecord>();
            address = static_cast<CCDKAddrRecord*>(made.get());
        }
        FillAddress(*address->GetAddressRecord(), columns, *row, GetCategoryMgr());
        AppendRecord(std::move(made));
    }
    return 0;
}

int CCDKAddrTable::ApplyToElement(CElementData* element)
{
    CDatabaseData* database = element ? element->AsDatabase() : nullptr;
    if (!database)
        return -1;
    if (const int code = CheckSyncTarget(*database, true))
        return code;
    // Everything that can fail is settled before the first record goes: the layout, the kind of
    // every record and the room for them.
    CColumnData* category = database->FindColumnByCaption("Category");
    // Tested apart from the rest of the layout because the category list is replaced even when
    // there are no records to write.
    if (!category || category->GetKind() != FK_LIST)
        return -4;
    CAddressColumns columns;
    const bool layoutWhole = FindColumns(columns, *database, true) == 0;
    std::vector<const CAddressRecord*> addresses;
    addresses.reserve(m_records.size());
    for (const auto& record : m_records) {
        // A test of the bit, not of the whole value, so a deleted record is left out whatever
        // other status bits it has.
        if (record->GetStatus() & kCdkDeleted)
            continue;
        const auto* kept = dynamic_cast<const CCDKAddrRecord*>(record.get());
        const CAddressRecord* address = kept ? kept->GetAddressRecord() : nullptr;
        if (!address)
            return -6;
        // Only pointers are gathered; the addresses still belong to m_records, which must not
        // change until WriteAddresses is done.
        addresses.push_back(address);
    }
    // An incomplete layout matters only when there are records. An empty table still clears the
    // database and sets its categories.
    if (!addresses.empty() && !layoutWhole)
        return -6;  // no record could be written
    if (addresses.size() > size_t(kMaxDatabaseRecords))
        return -5;

    database->RemoveAllRecords(true);
    category->GetDefaultProperty().SetListValues(CategoryNames(GetCategoryMgr()), true);
    if (!addresses.empty() && !database->AddRecords(int(addresses.size()), false))
        return -5;
    std::vector<int> cells;
    cells.reserve(addresses.size());
    // The database was emptied above, so the new rows are counted from 0 and row i takes
    // addresses[i].
    for (int i = 0; i < int(addresses.size()); ++i)
        cells.push_back(database->GetRecordCellIndex(i));
    WriteAddresses(*database, columns, cells, addresses, GetCategoryMgr());
    database->CloseColumnViews();
    return 0;
}

// GetSyncElement reaches this when there is no address book yet and it was asked to create one.
CElementData* CCDKAddrTable::CreateSyncElement() { return CreatePalmAddressBook(false); }

CElementData* CCDKAddrTable::GetSyncElement(bool create)
{
    // Without a database and without create the answer is null, with no message. A database just
    // created passes through the same structure check as an existing one.
    CDatabaseData* database = g_pHandheldAddressBook;
    if (!database && create)
        database = dynamic_cast<CDatabaseData*>(CreateSyncElement());
    if (!database)
        return nullptr;
    const std::string problem = database->ValidateStructure();
    if (problem.empty())
        return database;
    // The problem is both logged and shown, and null is returned although the database exists, so
    // the caller has nothing to sync with. No replacement is offered here, unlike in
    // CABookPPGate::GetOrCreateTarget.
    WriteLogText((problem + "\n").c_str());
    SafeMessageBox(problem + "\nCurrent Palm Synced Address Book was incorrectly modified and can't be synced with the Palm.",
                   Msg::Ok | Msg::IconStop);
    return nullptr;
}
