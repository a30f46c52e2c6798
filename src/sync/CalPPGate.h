#pragma once
// The gate of the handheld's Datebook: the handheld calendar and its tasks. A task that comes
// back from the handheld starts as a copy of the calendar's task of its record ID, so that what
// the Datebook does not carry survives.

#include <memory>
#include <vector>

#include "sync/PalmGate.h"

class CArchive;
class CCalendarData;
class CTask;
class CTaskList;

class CCalendarPPGate : public CPalmGate
{
public:
    // The end time that stands for "no end" and the time whose local date is the until date of
    // a rule without end.
    static constexpr int32_t kNoEnd = 1956517199;
    static constexpr int32_t kForeverTime = 2082751200;

    CElementData* GetTarget() override;

    CCalendarData* GetOrCreateTarget();
    // Tasks without IDs (or with one in use) get new random ones, kept in the tasks.
    int ExportRecords(CTaskList& tasks);
    int ExportTarget(CCalendarData& calendar);
    // Makes the calendar's tasks those of the working table, each starting as a copy of the first
    // earlier task of its ID; the calendar changes only once every record converted.
    int ImportRecords(CCalendarData& calendar, const CTaskList& earlier);
    int ReadRecord(TableLib::CDateBkRecord& record, CTask& task);
    int WriteRecord(CTask& task, TableLib::CDateBkRecord& record);
    static CTask* FindTaskById(uint32_t id, const CTaskList& tasks);

protected:
    int ImportTable() override;
    int FillTable() override;
    std::unique_ptr<TableLib::CBaseRecord> CreateRecord(TableLib::CBaseTable& table) override;
    std::unique_ptr<TableLib::CBaseTable> CreateTable() override;
};

// The reader's hook for a date-table image of an older data file: read and dropped.
void SerializeDateTableImage(CArchive& ar);
