/*
 * Fills a grid database with the result of an SQL statement and keeps the connection settings with
 * it. Each element owns one data source manager, bound to that element, which connects, runs the
 * statement and fills in the columns and records. Copying and loading therefore have to carry the
 * manager along and keep the grid flag set. A run gets consent where needed, connects, opens the
 * query, and only then replaces the old content.
 */
#include "database/OdbcDatabase.h"

#include "database/ColumnData.h"
#include "database/DataSources.h"
#include "foundation/DisplayLine.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CDatabaseODBC, CDatabaseData, 0)

CDatabaseODBC::CDatabaseODBC() : m_pManager(std::make_unique<CDataSourceManager>(this)) { SetGridFlag(true); }

CDatabaseODBC::CDatabaseODBC(const CDatabaseODBC& source)
    : CDatabaseData(source), m_pManager(std::make_unique<CDataSourceManager>(*source.m_pManager, this))
{
    SetGridFlag(true);
}

CDatabaseODBC::~CDatabaseODBC()
{
    // The manager is released here, in the body, so that it goes while the locker is still held.
    // As a plain member it would be destroyed after the locker.
    CModificationLocker locker;
    m_pManager.reset();
}

// The new element gets the data source settings but none of the columns or records.
CElementData* CDatabaseODBC::CreateSameType() const
{
    auto* copy = new CDatabaseODBC;
    copy->m_pManager = std::make_unique<CDataSourceManager>(*m_pManager, copy);
    return copy;
}

void CDatabaseODBC::CopyAttributes(CElementData* other)
{
    CDatabaseData::CopyAttributes(other);
    if (CDatabaseODBC* source = AsDatabaseODBC(other); source && source != this)
        m_pManager = std::make_unique<CDataSourceManager>(*source->m_pManager, this);
}

void CDatabaseODBC::Serialize(CArchive& ar)
{
    CDatabaseData::Serialize(ar);
    m_pManager->Serialize(ar);
    // The base class may have read another value for the flag, so it is set again after loading.
    if (ar.IsLoading())
        SetGridFlag(true);
}

void CDatabaseODBC::AppendKindStatusIcons(std::string& line)
{
    DisplayLine::AppendIcon(line, 60);
    CDatabaseData::AppendKindStatusIcons(line);
}

bool CDatabaseODBC::ExecuteQuery(const std::string& dataSource, const std::string& databaseFile,
                                 const std::string& user, const std::string& password, const std::string& statement)
{
    CDataSourceManager& manager = *m_pManager;
    // A statement that came with a data file is the file's, not the user's: shown and agreed to
    // before its first run.
    if (manager.IsStatementUnconfirmed()) {
        // Only the file's own statement needs the question. Any other statement passed in is the
        // caller's, and it clears the unconfirmed state without asking.
        if (statement.empty() || statement == manager.GetStatement()) {
            const std::string question = "This SQL statement was read from the data file:\n\n" +
                                         manager.GetStatement() + "\n\nData source: " + dataSource +
                                         "\n\nDo you want to run it?";
            if (SafeMessageBox(question, Msg::YesNo | Msg::IconQuestion | Msg::DefButton2) != Msg::IdYes)
                return false;
        }
        manager.ConfirmStatement();
    }
    if (!manager.Connect(dataSource, databaseFile, user, password))
        return false;
    // A statement that cannot run leaves the element as it was.
    if (!manager.OpenQuery(statement)) {
        // The connection itself was made, so the result is true although no data changed.
        manager.Disconnect();
        return true;
    }
    {
        COurWaitCursor wait;
        LockRedraw();
        // Columns and records go only once the connection and the result stand.
        CDatabaseData empty;
        // The empty database takes over the view settings, so replacing the content with it clears
        // the data but not the way it is shown.
        empty.SetRecordViewFlag(IsRecordView());
        empty.SetGridFlag(IsGrid());
        empty.SetPrintWithoutFirstColumn(GetPrintWithoutFirstColumn());
        ReplaceContentFrom(empty);
        manager.FillDatabase();
        // A result without columns still leaves the grid one text column.
        if (GetColumnCount() == 0)
            AddColumn(FK_TEXT, "Field 1", false);
        UnlockRedraw();
    }
    manager.Disconnect();
    if (GetColumnCount() > 0)
        SetCurrentColumnElement(GetColumn(ColumnIndexFromGridColumn(1)));
    SetChanged(true, true);
    Refresh();
    return true;
}

CDatabaseODBC* AsDatabaseODBC(CElementData* element) { return dynamic_cast<CDatabaseODBC*>(element); }

void RegisterDataSourceElements()
{
    RegisterElementCreator(ET_DATA_SOURCE, [] {
        auto* database = new CDatabaseODBC;
        database->RegisterDatabase();
        return static_cast<CElementData*>(database);
    });
}
