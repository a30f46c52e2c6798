/*
 * Connects the database code to the hosts through which the rest of the program calls it.
 * CDatabaseRecordsHost adapts the record commands, which pass plain elements, by turning each into
 * a database and doing nothing or returning an empty result if it is not one.
 * InstallDatabaseWindows registers the views and fills the host slots.
 */
#include "database/DatabaseInstall.h"

#include "commands/CommandsHost.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/DatabaseTotals.h"
#include "database/RecordData.h"
#include "database/ui/ColumnPropertyDlg.h"
#include "database/ui/DatabaseTables.h"
#include "database/ui/DatabaseView.h"
#include "database/ui/FieldValueHost.h"
#include "database/ui/SqlBar.h"
#include "topics/TopicsHost.h"

namespace {

// The record commands on the databases.
class CDatabaseRecordsHost final : public ICommandRecords
{
public:
    bool CanEditData(CElementData* database) override
    {
        return database && database->AsDatabase() && database->AsDatabase()->CanEditData();
    }
    void ShowRecordsOfAll(CElementData* database) override
    {
        // The given database is switched whether or not it is in the list; with null only the
        // listed ones are.
        if (CDatabaseData* db = database ? database->AsDatabase() : nullptr)
            db->SetRecordView(true);
        for (int i = 0; i < CountDatabases(); ++i)
            GetDatabaseAt(i)->SetRecordView(true);
    }
    CElementData* InsertRecord(CElementData* database, bool atEnd) override
    {
        CDatabaseData* db = database ? database->AsDatabase() : nullptr;
        if (!db)
            return nullptr;
        const bool made = atEnd ? db->InsertRecordsAtEnd(1, true) : db->InsertRecordsAboveCurrent(1, true);
        // The insertion only reports success, so the record is fetched as the database's current
        // one afterwards.
        return made ? db->GetCurrentRecord() : nullptr;
    }
    void ListNewDatabase(CElementData* database) override
    {
        if (CDatabaseData* db = database ? database->AsDatabase() : nullptr)
            db->RegisterDatabase();
    }
    bool MakeNewGrid(CElementData* database) override
    {
        CDatabaseData* db = database ? database->AsDatabase() : nullptr;
        if (!db || !db->InsertRecords(0, 3, false, true))
            return false;
        // The highest index: with 3 records it is 2, the one FormatAsTextTable writes as its first
        // line.
        db->SetCurrentRecord(db->GetRecordCount() - 1);
        // A window opened for the records gives way to the grid's.
        db->CloseView(1);
        db->SetGridFlag(true);
        db->SetModified(true);
        return true;
    }
    CElementData* GetTotalsDatabase(CElementData* item, bool gridOnly) override
    {
        return gridOnly ? GetGridDatabaseOf(item) : GetDatabaseOf(item);
    }
    // The leading :: calls the free function; the bare name would find this method. An element
    // that is no database is passed on as null.
    void CreateTotalsNote(CElementData* database) override
    {
        ::CreateTotalsNote(database ? database->AsDatabase() : nullptr);
    }
};

} // namespace

void InstallDatabaseWindows()
{
    // The hosts are given addresses, so these objects are static and outlive this call.
    static CDatabaseRecordsHost databaseRecords;
    static CWxFieldValueCommands fieldValues;
    static CWxDatabaseCommands databaseCommands;
    RegisterDataSourceViews();
    RegisterDatabaseViews();
    CommandsHost().records.Install(&databaseRecords);
    CommandsHost().fieldValues.Install(&fieldValues);
    CommandsHost().databases.Install(&databaseCommands);
    DatabaseHost().dialogs.Install(&WxDatabaseDialogs());
    TopicsHost().tables.Install(&DatabaseTables()); // pasted tables become databases
}
