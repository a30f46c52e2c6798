/*
 * Moves address records between the handheld's table in m_table and the address-book database.
 * FillTable exports the rows of an existing database, but nothing on a first sync or for a
 * database just made; ImportTable converts the whole table in memory and only then changes the
 * database. CABookRecord is the form in between: ReadRecord and WriteRecord translate it from and
 * to the table's record, while the database side is left to the operator functions. Export looks
 * categories up by name in the table's category manager, so the categories must be there before
 * the records.
 */
#include "sync/ABookPPGate.h"

#include "database/DatabaseData.h"
#include "database/RecordMap.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"

using namespace TableLib;

CElementData* CABookPPGate::GetTarget()
{
    return g_pHandheldAddressBook;
}

std::unique_ptr<CBaseRecord> CABookPPGate::CreateRecord(CBaseTable& table)
{
    return std::make_unique<TableLib::CAddressRecord>(table);
}

std::unique_ptr<CBaseTable> CABookPPGate::CreateTable()
{
    return std::make_unique<CAddressTable>();
}

CDatabaseData* CABookPPGate::GetOrCreateTarget()
{
    bool created = false;
    CDatabaseData* database = GetPalmAddressBook(created);
    // FillTable reads this flag after the call to tell a database just made, which has no rows
    // worth exporting, from one that was there before.
    m_targetNew = created;
    if (!database || !CanWriteAddressBook(*database))
        return nullptr;
    // A replacement goes through the same layout check, so the loop is left only with a database
    // that fits, or through a return of null when the user declines or the new database cannot be
    // had or written.
    for (std::string problem = CheckAddressBookLayout(*database); !problem.empty();
         problem = CheckAddressBookLayout(*database)) {
        TraceOut("%s\n", problem.c_str());
        if (SafeMessageBox(problem +
                               "\nCurrent Palm Synced Address Book layout was modified and is no longer compatible "
                               "with the Palm Address Book.\nDo you want to create a new one?",
                           Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return nullptr;
        // The old database stays as it is, an ordinary database from now on.
        database = CreatePalmAddressBook(true);
        m_targetNew = true;
        if (!database || !CanWriteAddressBook(*database))
            return nullptr;
    }
    return database;
}

int CABookPPGate::FillTable()
{
    // Success with an empty table: there is nothing to send yet, and returning here also keeps
    // GetOrCreateTarget from making a database or asking the user.
    if (IsFirstSync() || !HasTarget())
        return 0;
    CDatabaseData* database = GetOrCreateTarget();
    if (!database)
        return 1;
    if (m_targetNew)
        return 0;
    // Has to come before ExportTarget, because WriteRecord looks up category names in the table;
    // without the categories there, named records would be filed under 0.
    if (CopyCategoriesFromBackup() != 0)
        return 1;
    return ExportTarget(*database);
}

int CABookPPGate::ExportTarget(CDatabaseData& database)
{
    std::unique_ptr<CABookArray> records = ReadAddressBookRecords(database);
    if (!records)
        return 1;
    return ExportRecords(*records);
}

int CABookPPGate::ExportRecords(const CABookArray& records)
{
    if (!m_table) {
        ASSERT_FAILED();
        return 1;
    }
    // One record object serves all rows: AppendBlankRecord is called with it for a new row, then
    // WriteRecord fills it. A failure stops the loop, and rows appended before it stay in the
    // table.
    TableLib::CAddressRecord record(*m_table);
    for (const auto& address : records)
        if (m_table->AppendBlankRecord(record) != kOk || WriteRecord(*address, record, *m_table) != 0)
            return 1;
    return 0;
}

int CABookPPGate::WriteRecord(const CABookRecord& in, TableLib::CAddressRecord& record, CBaseTable& table)
{
    // The loops below index these vectors unchecked, so the sizes must match exactly. A default
    // CABookRecord, whose vectors are empty, is refused.
    if (in.phoneLabels.size() != size_t(TableLib::CAddressRecord::kPhones) || in.phones.size() != size_t(TableLib::CAddressRecord::kPhones) ||
        in.customs.size() != size_t(TableLib::CAddressRecord::kCustoms))
        return 1;
    // The results are joined with | and not ||, so later setters still run after one has failed
    // and a single test at the end catches any nonzero code.
    int failed = record.SetName(in.lastName) | record.SetFirst(in.firstName) | record.SetTitle(in.title) |
                 record.SetCompany(in.company);
    for (int n = 1; n <= TableLib::CAddressRecord::kPhones; ++n) {
        // The table's record counts phones from 1 and the vectors from 0: phone 1 comes from
        // element 0. A label of 65535, no choice, is passed on as it is.
        failed |= record.SetPhoneLabelID(n, in.phoneLabels[size_t(n - 1)]);
        failed |= record.SetPhone(n, in.phones[size_t(n - 1)]);
    }
    failed |= record.SetAddress(in.address) | record.SetCity(in.city) | record.SetState(in.state) |
              record.SetZipCode(in.zipCode) | record.SetCountry(in.country) | record.SetNote(in.note) |
              record.SetPrivate(in.privateFlag);
    for (int n = 1; n <= TableLib::CAddressRecord::kCustoms; ++n)
        failed |= record.SetCustom(n, in.customs[size_t(n - 1)]);
    // Category 0 is only the starting value; the lookup below replaces it when the name is found.
    // The index in in.categoryIndex is not used, so the name alone decides.
    failed |= record.SetDisplayPhone(uint32_t(in.displayPhone)) | record.SetRecordId(in.recordId) |
              record.SetStatus(kStatusAdded) | record.SetPlacementPos(-1) | record.SetCategoryId(0);
    if (failed)
        return 1;
    CCategoryMgr* categories = table.GetCategoryManager();
    if (!categories)
        return 1;
    CCategory category;
    // A name the handheld lacks, or none, files the record as Unfiled.
    if (!in.categoryName.empty() && categories->FindName(in.categoryName, category) == kOk)
        return record.SetCategoryId(category.GetIndex()) == kOk ? 0 : 1;
    return 0;
}

int CABookPPGate::ReadRecord(TableLib::CAddressRecord& record, CABookRecord& out, CBaseTable& table)
{
    out.lastName = record.GetName();
    out.firstName = record.GetFirst();
    out.title = record.GetTitle();
    out.company = record.GetCompany();
    out.phoneLabels.clear();
    out.phones.clear();
    for (int n = 1; n <= TableLib::CAddressRecord::kPhones; ++n) {
        out.phoneLabels.push_back(uint16_t(record.GetPhoneLabelID(n)));
        out.phones.push_back(record.GetPhone(n));
    }
    out.address = record.GetAddress();
    out.city = record.GetCity();
    out.state = record.GetState();
    out.zipCode = record.GetZipCode();
    out.country = record.GetCountry();
    out.note = record.IsNote() ? record.GetNote() : std::string();
    out.privateFlag = record.IsPrivate();
    out.customs.clear();
    for (int n = 1; n <= TableLib::CAddressRecord::kCustoms; ++n)
        out.customs.push_back(record.GetCustom(n));
    out.displayPhone = int(record.GetDisplayPhone());
    out.recordId = record.GetRecordId();
    out.categoryIndex = uint32_t(record.GetCategoryId());
    CCategoryMgr* categories = table.GetCategoryManager();
    CCategory category;
    // Checked last, so out already holds the other fields when 1 is returned, but its categoryName
    // has not been set. ConvertTable drops such a record.
    if (!categories || categories->FindIndex(int(out.categoryIndex), category) != kOk)
        return 1;
    out.categoryName = category.GetName();
    return 0;
}

std::unique_ptr<CABookArray> CABookPPGate::ConvertTable()
{
    if (!m_table) {
        ASSERT_FAILED();
        return nullptr;
    }
    auto records = std::make_unique<CABookArray>();
    records->reserve(size_t(m_table->GetRecordCount()));
    TableLib::CAddressRecord record(*m_table);
    CBaseIterator rows(*m_table);
    int found = rows.FindFirst(record);
    for (; found == kOk; found = rows.FindNext(record)) {
        // The continue still runs FindNext in the loop header, so skipped records do not stall the
        // walk.
        if (record.IsArchived() || record.IsDeleted())
            continue;
        auto address = std::make_unique<CABookRecord>();
        // A record of a category the table does not know is left out.
        if (ReadRecord(record, *address, *m_table) == 0)
            records->push_back(std::move(address));
    }
    // kNotFound is the normal end of the walk. Any other code means it broke off early, and the
    // records gathered so far are dropped rather than passed on as the full table.
    return found == kNotFound ? std::move(records) : nullptr;
}

int CABookPPGate::ImportConverted(CDatabaseData& database, const CABookArray& records)
{
    CCategoryMgr* categories = m_table ? m_table->GetCategoryManager() : nullptr;
    if (!categories)
        return 1;
    std::vector<std::string> names;
    CCategory category;
    for (int found = categories->FindFirst(category); found == kOk; found = categories->FindNext(category))
        names.push_back(category.GetName());
    // The category list is replaced before the rows are appended, so the names written into the
    // rows meet the list they came from.
    if (SetCategoryList(database, names) != 0)
        return 1;
    return AppendAddressBookRecords(database, records);
}

// Adds to the rows already in the database; clearing them on later syncs is done by ImportTable
// alone.
int CABookPPGate::ImportRecords(CDatabaseData& database)
{
    std::unique_ptr<CABookArray> records = ConvertTable();
    return records ? ImportConverted(database, *records) : 1;
}

int CABookPPGate::ImportTable()
{
    CDatabaseData* database = GetOrCreateTarget();
    if (!database)
        return 1;
    // Whatever can fail is settled before the database changes: the rows go in whole or not at
    // all.
    std::unique_ptr<CABookArray> records = ConvertTable();
    // A non-null result from ConvertTable implies that m_table is set, so it can be used here
    // without a test of its own.
    if (!records || !m_table->GetCategoryManager() || !HasAddressBookColumns(*database))
        return 1;
    const bool first = IsFirstSync();
    // A first sync keeps the existing rows and adds to them, while a later one replaces them. With
    // 300 rows and 200 records, the first needs room for 500 and the later one for 200.
    const size_t kept = first ? size_t(database->GetRecordCount()) : 0;
    if (kept + records->size() > size_t(kMaxDatabaseRecords))
        return 1;
    if (!first)
        ClearAddressBookRecords(*database);
    return ImportConverted(*database, *records);
}
