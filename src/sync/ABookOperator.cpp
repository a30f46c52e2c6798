#include "sync/ABookOperator.h"

#include <array>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "database/RecordMap.h"
#include "datafiles/SavingThreads.h"
#include "sync/PalmGate.h"
#include "topics/CollData.h"

namespace {

constexpr int kPhones = 5;
constexpr int kCustoms = 4;

std::string Numbered(const char* caption, int n)
{
    return caption + std::to_string(n);
}

CColumnData* ColumnOf(CDatabaseData& database, const std::string& caption, int kind)
{
    CColumnData* column = database.FindColumnByCaption(caption);
    return column && column->GetKind() == kind ? column : nullptr;
}

// The columns of the layout; all found, or found false.
struct CAddressColumns {
    CColumnData* lastName = nullptr;
    CColumnData* firstName = nullptr;
    CColumnData* title = nullptr;
    CColumnData* company = nullptr;
    std::array<CColumnData*, kPhones> phoneTypes{};
    std::array<CColumnData*, kPhones> phones{};
    std::array<CColumnData*, 6> places{}; // address, city, state, zip code, country, note
    std::array<CColumnData*, kCustoms> customs{};
    CColumnData* privateFlag = nullptr;
    CColumnData* displayPhone = nullptr;
    CColumnData* category = nullptr;
    bool found = true;

    explicit CAddressColumns(CDatabaseData& database)
    {
        auto take = [&](CColumnData*& slot, const std::string& caption, int kind) {
            slot = ColumnOf(database, caption, kind);
            found = found && slot;
        };
        take(lastName, "Last Name", FK_TEXT);
        take(firstName, "First Name", FK_TEXT);
        take(title, "Title", FK_TEXT);
        take(company, "Company", FK_TEXT);
        for (int n = 0; n < kPhones; ++n) {
            take(phoneTypes[size_t(n)], Numbered("Phone type ", n + 1), FK_LIST);
            take(phones[size_t(n)], Numbered("Phone ", n + 1), FK_TEXT);
        }
        static const char* const placeCaptions[] = {"Address", "City", "State", "ZipCode", "Country", "Note"};
        for (size_t i = 0; i < places.size(); ++i)
            take(places[i], placeCaptions[i], FK_TEXT);
        for (int n = 0; n < kCustoms; ++n)
            take(customs[size_t(n)], Numbered("Custom ", n + 1), FK_TEXT);
        take(privateFlag, "Private", FK_LIST);
        take(displayPhone, "Display phone", FK_LIST);
        take(category, "Category", FK_LIST);
    }
};

std::string CellText(const CColumnData* column, int cell)
{
    std::string text;
    column->GetCellDisplayText(cell, text, 4);
    return text;
}

int ListIndex(const CColumnData* column, int cell)
{
    return column->GetCellConst(cell).GetListIndex();
}

// The list value of the index; empty (no choice) outside the list.
std::string ListText(const CColumnData* column, int index)
{
    const CCellProperty& format = column->GetDefaultProperty();
    return index >= 0 && index < format.GetListCount() ? format.GetListItem(index) : std::string();
}

void WriteRow(const CABookRecord& in, CAddressColumns& columns, CRecordData& record)
{
    const int cell = record.GetCellIndex();
    auto put = [cell](CColumnData* column, const std::string& text) { column->SetCellTextValue(cell, text); };
    put(columns.lastName, in.lastName);
    put(columns.firstName, in.firstName);
    put(columns.title, in.title);
    put(columns.company, in.company);
    for (size_t n = 0; n < size_t(kPhones); ++n) {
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
    record.SetHandheldValues(in.recordId, in.categoryIndex);
}

} // namespace

bool CanWriteAddressBook(CDatabaseData& database)
{
    CCollectionData* parent = database.GetParent();
    return parent && !RaiseSavingPriority(parent) && !parent->IsReadOnly(true);
}

std::string CheckLayoutColumn(CDatabaseData& database, const std::string& caption, int kind)
{
    return database.CheckColumn(caption, kind);
}

int DatabaseRecordToABook(CDatabaseData& database, CRecordData& record, CABookRecord& out)
{
    CAddressColumns columns(database);
    if (!columns.found)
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
    out.displayPhone = ListIndex(columns.displayPhone, cell) + 1;
    out.categoryName = CellText(columns.category, cell);
    out.recordId = record.GetHandheldValue1();
    out.categoryIndex = record.GetHandheldValue2();
    return 0;
}

int ABookToDatabaseRecord(const CABookRecord& in, CDatabaseData& database, CRecordData& record)
{
    CAddressColumns columns(database);
    if (!columns.found)
        return 1;
    WriteRow(in, columns, record);
    return 0;
}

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
    return CAddressColumns(database).found;
}

int AppendAddressBookRecords(CDatabaseData& database, const CABookArray& records)
{
    CAddressColumns columns(database);
    if (!columns.found)
        return 1;
    if (database.GetRecordCount() + records.size() > size_t(kMaxDatabaseRecords))
        return 1;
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
