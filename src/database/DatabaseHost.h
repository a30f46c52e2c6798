#pragma once
// What the databases ask of the folders above them, installed by the program. Every method is
// MAY.

#include <string>
#include <vector>

#include "platform/HostSlot.h"
#include "platform/Types.h"

// The workgroup synchronisation as the cell links see it.
class IDatabaseSync
{
public:
    virtual ~IDatabaseSync() = default;
    // MAY: whether a Syncbase synchronisation runs now (its nesting counter above 0); by default
    // none runs.
    virtual bool IsSyncbaseSyncRunning() { return false; }
};

class CDatabaseData;
class CPalmGate;

// The handheld Address Book exchange, installed by the synchronisation folder.
class IDatabaseHandheld
{
public:
    virtual ~IDatabaseHandheld() = default;
    // MAY: a new gate of the handheld Address Book exchange, owned by the caller; by default none
    // (no exchange without the synchronisation folder).
    virtual CPalmGate* NewPalmGate() { return nullptr; }
};

// The dialogs of the database commands.
class IDatabaseDialogs
{
public:
    virtual ~IDatabaseDialogs() = default;
    // MAY: the sort dialog on the database, preset with the field caption and the direction;
    // on OK both hold the choice. By default there is no dialog (false: nothing is sorted).
    virtual bool RunSortDialog(CDatabaseData& /*database*/, std::string& /*field*/, bool& /*ascending*/)
    {
        return false;
    }
};

// The lookup dialog of a column, installed by the dialogs folder.
class IColumnLookupDialog
{
public:
    virtual ~IColumnLookupDialog() = default;
    // MAY: offers the texts (in the given order, the first selected) under the column's caption;
    // on OK, text holds the chosen one and asDefault the state of "&As default". By default
    // there is no dialog (false: nothing is chosen).
    virtual bool RunLookupDialog(const std::string& /*caption*/, const std::vector<std::string>& /*texts*/,
                                 std::string& /*text*/, bool& /*asDefault*/)
    {
        return false;
    }
};

class CObject;
class CPrintContext;

// Shown as a grid, a database prints as a table through the grid subsystem's printer.
class IGridTablePrinter
{
public:
    virtual ~IGridTablePrinter() = default;
    // MAY: prints the database as a table, answering as PrintItem does; until one is installed
    // the database prints as a form (this default prints nothing: 0).
    virtual int PrintGridTable(CPrintContext& /*context*/, CDatabaseData* /*database*/) { return 0; }
};

// What a copy and a merge do with the charts of a grid (a CDiagramList of the grid subsystem).
class IChartListOps
{
public:
    virtual ~IChartListOps() = default;
    // MAY: a copy of the chart list; by default none (null): a copy takes no charts.
    virtual CObject* CopyChartList(const CObject& /*list*/) { return nullptr; }
    // MAY: appends copies of the source's charts, each data range moved down by rows (a chart
    // without ranges is dropped); until one is installed a merge takes no charts.
    virtual void AppendMovedCharts(CObject& /*target*/, const CObject& /*source*/, int /*rows*/) {}
};

// One chart of a database drawn at scale 1 on white at its own size, as PNG bytes with the
// chart's caption.
struct CChartPicture {
    std::string caption;
    std::vector<BYTE> png;
};

// The pictures of a database's charts, answered by the grid's windows.
class IChartPictureMaker
{
public:
    virtual ~IChartPictureMaker() = default;
    // MAY: each chart's picture, charts under 10 by 10 pixels left out; by default none.
    virtual std::vector<CChartPicture> MakeChartPictures(CDatabaseData& /*database*/) { return {}; }
};

// The reader of delimited files for databases bound to one, answered by the database wizard's.
class IDelimitedFileReader
{
public:
    virtual ~IDelimitedFileReader() = default;
    // MAY: the file read into a new database (the caller owns it), or null with why it was
    // refused; by default there is no reader and nothing is read.
    virtual CDatabaseData* ReadDelimitedFile(const std::string& /*path*/, std::string& why)
    {
        why = "Delimited files cannot be read.";
        return nullptr;
    }
};

// The dBASE tables and the files of a user's delimiter that databases are bound to, answered by
// the import and export.
class IBoundTableFiles
{
public:
    virtual ~IBoundTableFiles() = default;
    // MAY: the file of the type (1 dBASE, 12 delimited by delimiter; header: its first line
    // names the fields) read into one new database (the caller owns it), or null with why it was
    // refused. By default nothing is read.
    virtual CDatabaseData* ReadBoundTable(const std::string& /*path*/, int /*type*/, char /*delimiter*/,
                                          bool /*header*/, std::string& why)
    {
        why = "Files of this type cannot be read.";
        return nullptr;
    }
    // MAY: the database written as a dBASE table at path (memo file beside it when needed);
    // false, the file as it was, with why. By default nothing is written.
    virtual bool WriteBoundDbfTable(CDatabaseData& /*database*/, const std::string& /*path*/, std::string& why)
    {
        why = "dBASE tables cannot be written.";
        return false;
    }
    // MAY: the delimiter chosen in the delimiter dialog; false when cancelled. By default none
    // is chosen (false).
    virtual bool ChooseDelimiter(char& /*delimiter*/) { return false; }
};

struct CDatabaseHost {
    CHostSlot<IDelimitedFileReader> delimitedFiles{"database: delimited files"};
    CHostSlot<IBoundTableFiles> boundTables{"database: bound tables"};
    CHostSlot<IDatabaseSync> sync{"database: sync"};
    CHostSlot<IDatabaseHandheld> handheld{"database: handheld gate"};
    CHostSlot<IDatabaseDialogs> dialogs{"database: dialogs"};
    CHostSlot<IColumnLookupDialog> lookup{"database: lookup dialog"};
    CHostSlot<IGridTablePrinter> gridTables{"database: grid tables"};
    CHostSlot<IChartListOps> chartLists{"database: chart lists"};
    CHostSlot<IChartPictureMaker> chartPictures{"database: chart pictures"};
};

CDatabaseHost& DatabaseHost();
