#pragma once
// The handheld address book's rows as the address-book gate exchanges them: the intermediate
// record, and its conversions from and into database records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CDatabaseData;
class CRecordData;

struct CABookRecord {
    std::string lastName, firstName, title, company;
    std::vector<uint16_t> phoneLabels; // 5 after a conversion; 65535 for no choice
    std::vector<std::string> phones;   // 5
    std::string address, city, state, zipCode, country, note;
    bool privateFlag = false;
    std::vector<std::string> customs; // 4
    int displayPhone = 0;             // 1-based; 0 for no choice
    uint32_t recordId = 0;
    uint32_t categoryIndex = 0;
    std::string categoryName;
};

using CABookArray = std::vector<std::unique_ptr<CABookRecord>>;

// The database has a parent that is neither being saved nor read-only (the test shows its own
// message).
bool CanWriteAddressBook(CDatabaseData& database);
// One column's problem text (see CheckAddressBookLayout).
std::string CheckLayoutColumn(CDatabaseData& database, const std::string& caption, int kind);
// Every row in order; null when a row does not convert.
std::unique_ptr<CABookArray> ReadAddressBookRecords(CDatabaseData& database);
// Whether the database has every column the rows are written into (text and list columns).
bool HasAddressBookColumns(CDatabaseData& database);
// Appends one row for each record, in order; 0/1. Only a database without the columns or without
// room for the rows fails, and then before any row is added.
int AppendAddressBookRecords(CDatabaseData& database, const CABookArray& records);
// The "Category" column's list values; 0/1 (1 when it is missing or not a list column).
int SetCategoryList(CDatabaseData& database, const std::vector<std::string>& names);
int DatabaseRecordToABook(CDatabaseData& database, CRecordData& record, CABookRecord& out);
int ABookToDatabaseRecord(const CABookRecord& in, CDatabaseData& database, CRecordData& record);
void ClearAddressBookRecords(CDatabaseData& database);
// The reader's hook for an address-table image of an older data file: read and dropped.
void SerializeAddressTableImage(CArchive& ar);
