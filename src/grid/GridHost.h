#pragma once
// What the grid's model asks of the grid window above it. Every method is MAY: until the window
// installs its own, no database is shown as a grid view.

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

struct CGridHost {
    CHostSlot<IDiagramWindowMaker> diagramWindows{"grid: diagram windows"};
};

CGridHost& GridHost();
