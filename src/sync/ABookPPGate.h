#pragma once
// The gate of the handheld's Address Book: the handheld address-book database and its rows.

#include "sync/ABookOperator.h"
#include "sync/PalmGate.h"

class CDatabaseData;

class CABookPPGate : public CPalmGate
{
public:
    CElementData* GetTarget() override;

    // The address book, made when there is none; one whose layout no longer fits is replaced by a
    // new one when the user agrees. Null when there is none to write into.
    CDatabaseData* GetOrCreateTarget();
    int ExportRecords(const CABookArray& records);
    int ExportTarget(CDatabaseData& database);
    int ImportRecords(CDatabaseData& database);
    int ReadRecord(TableLib::CAddressRecord& record, CABookRecord& out, TableLib::CBaseTable& table);
    int WriteRecord(const CABookRecord& in, TableLib::CAddressRecord& record, TableLib::CBaseTable& table);

protected:
    int ImportTable() override;
    int FillTable() override;
    std::unique_ptr<TableLib::CBaseRecord> CreateRecord(TableLib::CBaseTable& table) override;
    std::unique_ptr<TableLib::CBaseTable> CreateTable() override;

private:
    // The handheld's records converted apart; null when the table cannot be walked.
    std::unique_ptr<CABookArray> ConvertTable();
    int ImportConverted(CDatabaseData& database, const CABookArray& records);
};
