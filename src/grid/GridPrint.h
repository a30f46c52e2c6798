#pragma once
// A database shown as a grid printed as a table: the records to print, the table measured at
// printer resolution, printed in column strips and row bands (the database's heading again on
// every band), a record-number column, then the charts whose rows were printed.

#include <vector>

#include "platform/Types.h"

class CCompressedImage;
class CDatabaseData;
class IDrawContext;
class CElementData;
class CPrintContext;

struct CGridPrintTable
{
    std::vector<int> records;       // record indexes in print order
    std::vector<int> gridRows;      // their grid rows, ascending
    std::vector<int> rowHeights;    // the caption row, then one per printed record
    std::vector<int> columnWidths;  // the record-number column, then grid columns 1..n
    int totalWidth = 0;
    int totalHeight = 0;
    double xScale = 1, yScale = 1;
    int lineGap = 1;                // also the width of the grid lines
};

// The records to print: the selected records of this database when selected holds any (last
// selected first), else every visible record. False without a database shown as a grid.
bool CollectPrintRows(CDatabaseData* database, const std::vector<CElementData*>& selected, CGridPrintTable& table);
// Widths, heights and totals at the job's resolution.
bool MeasurePrintTable(CDatabaseData* database, CPrintContext& job, CGridPrintTable& table);
// Prints from the job's position; false when the job was cancelled.
bool PrintGridTable(CDatabaseData* database, CPrintContext& job, const CGridPrintTable& table);
// The whole print: rows, table, charts. Answers 1.
int PrintTableAndCharts(CPrintContext& job, CDatabaseData* database, const std::vector<CElementData*>& selected = {});

// Where a picture of width x height goes in a cell: scaled to fit, its aspect kept, centred
// along the other side.
RECT FitPictureRect(const RECT& cell, int width, int height);
// Draws an image cell's picture into the cell; false when the context draws no pictures. The
// windows install it; without it image cells print nothing.
using CellPicturePainter = bool (*)(IDrawContext& dc, const RECT& cell, const CCompressedImage& image);
void SetCellPicturePainter(CellPicturePainter painter);
