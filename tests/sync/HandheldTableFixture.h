/*
 * Gives the handheld tests a known starting state and short ways to fill and read it. SetUp()
 * fixes the time zone, clears both partner globals and installs a test selector, and TearDown()
 * undoes this around the base fixture's own teardown. AddressBook() and Datebook() let a temporary
 * table make the partner element, and the row and task builders then fill it. Derived fixtures
 * must call both methods of this class, since the zone and the partners are state of the whole
 * process.
 */
#pragma once
// The handheld address-book database and calendar under the test's root, in a zone with summer
// time: builders for address rows and tasks, and the cells of a row by caption.

#include "sync/SyncDatabaseFixture.h"

#include <clocale>
#include <cstdlib>
#include <ctime>

#include "calendar/CalData.h"
#include "commands/TestCommandSelector.h"
#include "calendar/CalDataTask.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"
#include "sync/LinearTree.h"

class HandheldTableTest : public SyncDatabaseTest
{
protected:
    void SetUp() override
    {
        SyncDatabaseTest::SetUp();
        // Copied into a string because the setenv() below may make the pointer from getenv()
        // invalid. The flag tells an empty TZ from one that was not set, so TearDown() can restore
        // either.
        if (const char* tz = std::getenv("TZ"))
            m_tz = tz, m_hadTz = true;
        // In this notation the sign is reversed: CET-1 is one hour ahead of UTC. Summer time runs
        // from the last Sunday of March to the last Sunday of October, so 9:00 on 16 June is 7:00
        // UTC.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        RegisterCalendars();
        g_pHandheldAddressBook = nullptr;
        g_pHandheldCalendar = nullptr;
        SetAutoConvertToPP(true);
        m_selector = std::make_unique<CInstalledTestSelector>();
    }
    void TearDown() override
    {
        m_selector.reset();
        g_pHandheldAddressBook = nullptr;
        g_pHandheldCalendar = nullptr;
        SetAutoConvertToPP(true);
        SyncDatabaseTest::TearDown();
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The handheld address book, made as the conduit makes it.
    CDatabaseData* AddressBook()
    {
        // The table is needed just to make the element; it ends with this method while the
        // database stays in use.
        CCDKAddrTable table;
        auto* database = dynamic_cast<CDatabaseData*>(table.GetSyncElement(true));
        EXPECT_NE(database, nullptr);
        return database;
    }
    // A row of the address book: caption=value pairs; list columns take a list value's text.
    static int AddRow(CDatabaseData* database, const std::vector<std::pair<std::string, std::string>>& cells,
                      std::uint32_t handheldId = 0)
    {
        EXPECT_TRUE(database->AddRecords(1, false));
        const int index = database->GetRecordCount() - 1;
        CRecordData* record = database->GetRecord(index);
        // The handheld's number for the row; 0 stands for a row that has none yet.
        record->SetHandheldValues(handheldId, 0);
        for (const auto& [caption, value] : cells) {
            CColumnData* column = database->FindColumnByCaption(caption);
            EXPECT_NE(column, nullptr) << caption;
            if (column)
                column->SetCellTextValue(record->GetCellIndex(), value);
        }
        return index;
    }
    static std::string Cell(CDatabaseData* database, int index, const std::string& caption)
    {
        CColumnData* column = database->FindColumnByCaption(caption);
        if (!column)
            return "<no column>";
        std::string text;
        column->GetCellDisplayText(database->GetRecord(index)->GetCellIndex(), text, 4);
        return text;
    }
    static int ListIndexOf(CDatabaseData* database, int index, const std::string& caption)
    {
        CColumnData* column = database->FindColumnByCaption(caption);
        // A missing column gives -2, a value apart from the list indexes, so a wrong caption shows
        // up in the comparison.
        return column ? column->GetCellConst(database->GetRecord(index)->GetCellIndex()).GetListIndex() : -2;
    }
    static const CAddressRecord& Address(const CCDKTable& table, int index)
    {
        // The cast is unchecked, so the table must be an address table; the same holds for Date()
        // with a date table.
        return *static_cast<const CAddressRecord*>(table.GetCustomRecord(index));
    }

    // The handheld calendar.
    CCalendarData* Datebook()
    {
        CCDKDateTable table;
        auto* calendar = dynamic_cast<CCalendarData*>(table.GetSyncElement(true));
        EXPECT_NE(calendar, nullptr);
        return calendar;
    }
    static CTime At(int day, int month, int year, int hour = 0, int minute = 0)
    {
        return CTime(year, month, day, hour, minute, 0);
    }
    static std::int32_t Seconds(int day, int month, int year, int hour = 0, int minute = 0)
    {
        return std::int32_t(At(day, month, year, hour, minute).GetTime());
    }
    static CTask* NewTask(const std::string& text, CTime start, CTime end, std::uint32_t id = 0)
    {
        auto* task = new CTask(start, end);
        task->SetText(text);
        // A task that keeps this flag counts as empty, and the checks of the calendar's tasks pass
        // over empty ones.
        task->SetFlags(task->GetFlags() & ~TF_EMPTY);
        task->SetHandheldId(id);
        return task;
    }
    static const CDateRecord& Date(const CCDKTable& table, int index)
    {
        return *static_cast<const CDateRecord*>(table.GetCustomRecord(index));
    }

private:
    std::unique_ptr<CInstalledTestSelector> m_selector;
    std::string m_tz;
    bool m_hadTz = false;
};
