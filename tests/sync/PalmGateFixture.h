/*
 * Adds the handheld side to the database sync fixture: a pinned time zone, a folder tree for one
 * user "Tester" and the installed gate answers for the address book and the calendar. Tests fill
 * the objects in memory through AddRow or NewTask, write desktop files through WriteAddressFile or
 * WriteDateFile, and read the outcome back as short strings from Marks, Names, Cell and Texts. The
 * path members get their values in SetUp, below the folder put into
 * theAppSettings.handheldFolders, so they mean nothing before it has run. TearDown takes back the
 * process-wide changes: the setting, the installed answers, the global pointers and TZ.
 */
#pragma once
// The handheld address book and calendar under the test's root in a zone with summer time, a
// HotSync user's folder inside the handheld folders, desktop files written byte by byte, and the
// cells of an address row by caption.

#include "sync/SyncDatabaseFixture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "calendar/CalData.h"
#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalendarHost.h"
#include "commands/TestCommandSelector.h"
#include "support/HandheldDesktopBytes.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"
#include "sync/PalmGateSteps.h"

class PalmGateTest : public SyncDatabaseTest
{
protected:
    void SetUp() override
    {
        SyncDatabaseTest::SetUp();
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // below.
        if (const char* tz = std::getenv("TZ"))
            m_tz = tz, m_hadTz = true;
        // Written as a POSIX rule, so no zone database is needed: one hour ahead of UTC in winter,
        // two from the last Sunday of March to the last Sunday of October. 9:00 on 16 June 2026 is
        // thus 7:00 UTC on every machine.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        RegisterCalendars();
        // Start from null, so that no test picks up a book or calendar of the test before it.
        g_pHandheldAddressBook = nullptr;
        g_pHandheldCalendar = nullptr;
        DatabaseHost().handheld.Install(&DatabaseGateAnswer());
        CalendarHost().handheld.Install(&CalendarGateAnswer());
        m_selector = std::make_unique<CInstalledTestSelector>();
        m_handheld = m_folder + "hotsync";
        // Only the folders are made. A test that wants a desktop file or a backup there writes it,
        // and otherwise the file is absent.
        std::filesystem::create_directories(m_handheld + "/Tester/address");
        std::filesystem::create_directories(m_handheld + "/Tester/datebook");
        theAppSettings.handheldFolders = m_handheld;
        m_addr = m_handheld + "/Tester/address/address.dat";
        m_addrBak = m_handheld + "/Tester/address/address.BAK";
        m_date = m_handheld + "/Tester/datebook/datebook.dat";
        m_dateBak = m_handheld + "/Tester/datebook/datebook.BAK";
    }
    void TearDown() override
    {
        theAppSettings.handheldFolders.clear();
        m_selector.reset();
        DatabaseHost().handheld.Uninstall();
        CalendarHost().handheld.Uninstall();
        // Only the pointers are dropped; nothing is deleted through them.
        g_pHandheldAddressBook = nullptr;
        g_pHandheldCalendar = nullptr;
        SyncDatabaseTest::TearDown();
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        // Needed after the variable is back, or the C library would keep the test zone for later
        // tests.
        tzset();
    }

    // Replaces an existing file. The folder must exist, since a stream creates only the file
    // itself. The stream closes on return, so the file can be read straight afterwards.
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    // ---- Address Book ----------------------------------------------------------------------

    static std::vector<CDesktopCategoryBytes> Categories()
    {
        return {{1, 11, 0, "Business", ""}, {2, 12, 0, "Personal", ""}};
    }
    // Fields not set here keep the defaults of CDesktopAddressBytes; tests count on the status
    // then reading back as 0, as in "Other:0".
    static CDesktopAddressBytes Address(uint32_t id, const std::string& last, int32_t category = 0)
    {
        CDesktopAddressBytes r;
        r.id = id;
        r.lastName = last;
        r.category = category;
        r.displayPhone = 1;
        return r;
    }
    void WriteAddressFile(const std::string& path, const std::vector<CDesktopAddressBytes>& records)
    {
        WriteBytes(path, CHandheldDesktopBytes::AddressBook(path, "", 128, Categories(), records).bytes);
    }
    // The records of an Address Book file as "last name:status".
    static std::vector<std::string> Marks(const std::string& path)
    {
        CCDKAddrTable table;
        // EXPECT and not ASSERT, because a fatal check can't stand in a function that returns a
        // value.
        EXPECT_EQ(table.ReadFromFile(path), 0);
        std::vector<std::string> marks;
        // Both getters take the same index: the custom record has the address fields, the plain
        // record the status. A record Baker with status 1 becomes "Baker:1".
        for (int i = 0; i < table.GetRecordCount(); ++i)
            marks.push_back(static_cast<const CAddressRecord*>(table.GetCustomRecord(i))->GetLastName() + ":" +
                            std::to_string(table.GetRecord(i)->GetStatus()));
        return marks;
    }
    // The handheld address book as the gates make it, with a synchronised mark when asked.
    CDatabaseData* AddressBook(bool synced)
    {
        CDatabaseData* database = CreatePalmAddressBook(true);
        EXPECT_NE(database, nullptr);
        if (database && synced)
            database->SetSyncFlag(true);
        return database;
    }
    // Appends one row and returns its record index. A caption without a column fails the test but
    // the other cells are still written.
    static int AddRow(CDatabaseData* database, const std::vector<std::pair<std::string, std::string>>& cells,
                      uint32_t handheldId = 0)
    {
        EXPECT_TRUE(database->AddRecords(1, false));
        const int index = database->GetRecordCount() - 1;
        CRecordData* record = database->GetRecord(index);
        // The id is the first of the two handheld values, the one GetHandheldValue1 gives back.
        record->SetHandheldValues(handheldId, 0);
        for (const auto& [caption, value] : cells) {
            CColumnData* column = database->FindColumnByCaption(caption);
            EXPECT_NE(column, nullptr) << caption;
            if (column)
                column->SetCellTextValue(record->GetCellIndex(), value);
        }
        return index;
    }
    // A missing column gives a text of its own, so a comparison fails with a readable message
    // instead of a crash.
    static std::string Cell(CDatabaseData* database, int index, const std::string& caption)
    {
        CColumnData* column = database->FindColumnByCaption(caption);
        if (!column)
            return "<no column>";
        std::string text;
        column->GetCellDisplayText(database->GetRecord(index)->GetCellIndex(), text, 4);
        return text;
    }
    static std::vector<std::string> Names(CDatabaseData* database)
    {
        std::vector<std::string> names;
        for (int i = 0; i < database->GetRecordCount(); ++i)
            names.push_back(Cell(database, i, "Last Name"));
        return names;
    }

    // ---- Datebook --------------------------------------------------------------------------

    CCalendarData* Datebook(bool synced)
    {
        CCalendarData* calendar = CreatePalmDatebook(true);
        EXPECT_NE(calendar, nullptr);
        if (calendar && synced)
            calendar->SetSyncFlag(true);
        return calendar;
    }
    // Takes the day first, while CTime wants the year first. At(16, 6, 2026, 9) is 9:00 local time
    // on 16 June 2026 in the zone set by SetUp.
    static CTime At(int day, int month, int year, int hour = 0, int minute = 0)
    {
        return CTime(year, month, day, hour, minute, 0);
    }
    // The same moment as the desktop files hold it, in seconds since 1970 UTC: Seconds(16, 6,
    // 2026, 9) is 1781593200. The 32 bits suffice until January 2038.
    static int32_t Seconds(int day, int month, int year, int hour = 0, int minute = 0)
    {
        return int32_t(At(day, month, year, hour, minute).GetTime());
    }
    // The caller gets a bare pointer and hands it on to a calendar with AddTask. TF_EMPTY is
    // cleared explicitly, as the task has a text.
    static CTask* NewTask(const std::string& text, CTime start, CTime end, uint32_t id = 0)
    {
        auto* task = new CTask(start, end);
        task->SetText(text);
        task->SetFlags(task->GetFlags() & ~TF_EMPTY);
        task->SetHandheldId(id);
        return task;
    }
    // Keeps the order of the task list and sorts nothing, so a test comparing the result also
    // checks the calendar's own order.
    static std::vector<std::string> Texts(CCalendarData* calendar)
    {
        std::vector<std::string> texts;
        for (const CTask* task : calendar->GetTaskList().Tasks())
            texts.push_back(task->GetText());
        return texts;
    }
    static CDesktopEventBytes Event(uint32_t id, const std::string& description, int32_t start, int32_t end)
    {
        CDesktopEventBytes r;
        r.id = id;
        r.description = description;
        r.start = start;
        r.end = end;
        return r;
    }
    void WriteDateFile(const std::string& path, const std::vector<CDesktopEventBytes>& records,
                       uint32_t tag = CHandheldDesktopBytes::kDateTag)
    {
        WriteBytes(path, CHandheldDesktopBytes::Datebook(tag, path, "", 128, {}, records).bytes);
    }

    std::string m_handheld;
    std::string m_addr, m_addrBak, m_date, m_dateBak;

private:
    std::unique_ptr<CInstalledTestSelector> m_selector;
    std::string m_tz;
    // Tells an unset TZ from one set to an empty text, which m_tz alone could not.
    bool m_hadTz = false;
};
