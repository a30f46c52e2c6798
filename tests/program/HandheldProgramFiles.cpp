// The data and desktop files of the handheld Address Book and Datebook window test.
#include "HandheldProgramFiles.h"

#include "ProgramFixtureFiles.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "datafiles/FileData.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"

namespace program_test {

namespace {

// A caption the database lacks gives an empty string instead of a failure, so without a "Phone 1"
// column a row would read "Adams|".
std::string CellOf(CDatabaseData& database, int row, const char* caption)
{
    CColumnData* column = database.FindColumnByCaption(caption);
    std::string text;
    if (column)
        column->GetCellDisplayText(database.GetRecordCellIndex(row), text, 4);
    return text;
}

} // namespace

bool ReadHandheldCandidates(const std::string& path, CHandheldCandidates& candidates)
{
    PrepareModel();
    // Cleared before loading, so that a pointer left by an earlier file cannot count as this
    // file's mark.
    g_pHandheldAddressBook = nullptr;
    g_pHandheldCalendar = nullptr;
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    // Reset only after a successful load: a failed one returns false and leaves the caller's
    // values alone.
    candidates = CHandheldCandidates();
    // Only direct children of the file are looked at; an item nested deeper is not found.
    for (CElementData* child : file.GetChildArray()) {
        if (!child)
            continue;
        if (CDatabaseData* database = child->AsDatabase(); database && child->GetCaption() == "Palm Address Book") {
            // The caption alone is not enough: the flag needs the global to point at this very
            // object.
            candidates.bookSynchronised = g_pHandheldAddressBook == database;
            for (int i = 0; i < database->GetRecordCount(); ++i)
                candidates.rows.push_back(CellOf(*database, i, "Last Name") + "|" + CellOf(*database, i, "Phone 1"));
        }
        if (CCalendarData* calendar = child->AsCalendar(); calendar && child->GetCaption() == "Palm Datebook") {
            candidates.calendarSynchronised = g_pHandheldCalendar == calendar;
            for (const CTask* task : calendar->GetTaskList().Tasks())
                if (!task->IsEmpty())
                    candidates.tasks.push_back(task->GetText());
        }
    }
    file.Close(false);
    // The globals may point into the local file, which ends with this function; the results are
    // kept as strings and flags.
    g_pHandheldAddressBook = nullptr;
    g_pHandheldCalendar = nullptr;
    return true;
}

bool ReadAddressDesktopFile(const std::string& path, std::vector<std::string>& records)
{
    CCDKAddrTable table;
    if (table.ReadFromFile(path) != 0)
        return false;
    records.clear();
    // Name and status come from two lookups paired by the same index, joined as in "Adams:1". The
    // cast is unchecked and relies on the table's record type.
    for (int i = 0; i < table.GetRecordCount(); ++i)
        records.push_back(static_cast<const CAddressRecord*>(table.GetCustomRecord(i))->GetLastName() + ":" +
                          std::to_string(table.GetRecord(i)->GetStatus()));
    return true;
}

bool ReadDatebookDesktopFile(const std::string& path, std::vector<std::string>& records)
{
    CCDKDateTable table;
    if (table.ReadFromFile(path) != 0)
        return false;
    // A caller may pass a vector still holding address records; clearing it leaves only this
    // file's, such as "Dentist:1".
    records.clear();
    for (int i = 0; i < table.GetRecordCount(); ++i)
        records.push_back(static_cast<const CDateRecord*>(table.GetCustomRecord(i))->GetDescription() + ":" +
                          std::to_string(table.GetRecord(i)->GetStatus()));
    return true;
}

} // namespace program_test
