#pragma once
// What the grid's model asks of the grid window above it. Every method is MAY: until the window
// installs its own, no database is shown as a grid view.

#include <memory>
#include <string>

#include "platform/HostSlot.h"

class CDatabaseData;
class CDiagramData;
class IDiagramWindow;

// Makes chart windows over a database's grid view.
class IDiagramWindowMaker
{
public:
    virtual ~IDiagramWindowMaker() = default;
    // MAY: the client size of the database's grid view; false when it is not shown as a grid
    // view, as by default.
    virtual bool GetGridClientSize(CDatabaseData* /*database*/, int& /*width*/, int& /*height*/) { return false; }
    // MAY: a new window for the chart at its rectangle; null when none can be made, as by
    // default.
    virtual IDiagramWindow* CreateDiagramWindow(CDatabaseData* /*database*/, CDiagramData* /*chart*/) { return nullptr; }
    // MAY: repaints the database's grid view; by default there is none.
    virtual void RefreshGridView(CDatabaseData* /*database*/) {}
    // MAY: the text the database's grid view shows for a cell (a formula's result); false when
    // it is not shown as a grid view, as by default, and the chart reads the cell's own text.
    virtual bool GetShownCellText(CDatabaseData* /*database*/, int /*row*/, int /*column*/, std::string& /*text*/)
    {
        return false;
    }
};

// Reads the delimited text files of the database wizard and the address-book import.
class IDelimitedTableReader
{
public:
    virtual ~IDelimitedTableReader() = default;
    // MAY: a new database of the file, whose first line names the fields (tab-separated when
    // that line holds a tab, else comma-separated); null, the failure shown, when nothing could
    // be read. By default the wizard's own least reader.
    virtual std::unique_ptr<CDatabaseData> ReadDelimitedTable(const std::string& path);
};

class CDocData;
class CElementData;

// The e-mails that reports run into, answered by the e-mail folder. Without it reports are not
// sent as e-mails.
class IReportEMails
{
public:
    virtual ~IReportEMails() = default;
    // MAY: a new e-mail in no tree holding the document's text in its "Message", subject "Report",
    // its time and "Reply To" fields removed, its address fields filled by target (a Delivery,
    // may be null); null by default.
    virtual CElementData* MakeReportEMail(CDocData& document, CElementData* target)
    {
        (void)document, (void)target;
        return nullptr;
    }
    // MAY: a new e-mail with the outgoing standard fields, in no tree; null by default.
    virtual CElementData* NewStandardEMail() { return nullptr; }
};

struct CGridHost {
    CHostSlot<IDiagramWindowMaker> diagramWindows{"grid: diagram windows"};
    CHostSlot<IDelimitedTableReader> delimitedTables{"grid: delimited tables"};
    CHostSlot<IReportEMails> reportEMails{"grid: report e-mails"};
};

CGridHost& GridHost();
