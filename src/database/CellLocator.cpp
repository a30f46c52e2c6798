/*
 * Names one cell by the coordinates the caller binds and works out the others when asked: grid
 * column or column pointer to column index, grid row to record to cell index, or back from cell to
 * record. A field holds kUnknown until it is worked out and kNone when there is no answer, so a
 * failed lookup is not repeated. Results are kept until the next bind or Reset, so a change in the
 * database's layout calls for a new bind.
 */
#include "database/CellLocator.h"

#include "cells/CellProperty.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"

void CCellLocator::Reset()
{
    // Each bind starts here, so nothing worked out for the former cell survives.
    m_gridColumn = m_columnIndex = m_gridRow = m_recordIndex = m_cellIndex = kUnknown;
    m_pColumn = nullptr;
    m_allRecords = 0;
    m_pDatabase = nullptr;
    m_columnOnly = 0;
}

bool CCellLocator::BindToGridCell(CDatabaseData* database, int gridRow, int gridColumn, int allRecords)
{
    Reset();
    if (!database)
        return false;
    m_pDatabase = database;
    // Row and column are stored unchecked; a position that does not exist shows when it is
    // resolved.
    m_gridRow = gridRow;
    m_gridColumn = gridColumn;
    m_allRecords = allRecords;
    return true;
}

bool CCellLocator::BindToRecordColumn(CDatabaseData* database, int recordIndex, int columnIndex, int allRecords)
{
    Reset();
    if (!database)
        return false;
    m_pDatabase = database;
    m_recordIndex = recordIndex;
    m_columnIndex = columnIndex;
    m_allRecords = allRecords;
    return true;
}

bool CCellLocator::BindToColumnCell(CDatabaseData* database, CColumnData* column, int cellIndex, int allRecords,
                                    bool columnOnly)
{
    Reset();
    // Unlike the other binds, this one takes a null database: column and cell index are enough to
    // reach the cell, while its record, grid and column positions need the database.
    m_pDatabase = database;
    m_pColumn = column;
    m_cellIndex = cellIndex;
    m_allRecords = allRecords;
    m_columnOnly = columnOnly ? 1 : 0;
    return true;
}

int CCellLocator::ResolveColumnIndex()
{
    if (m_columnIndex != kUnknown)
        return m_columnIndex;
    if (!m_pDatabase)
        return m_columnIndex = kNone;
    if (m_gridColumn != kUnknown)
        m_columnIndex = m_pDatabase->ColumnIndexFromGridColumn(m_gridColumn);
    else if (m_pColumn)
        m_columnIndex = m_pDatabase->IndexOf(m_pColumn, CDatabaseData::MODE_COLUMNS);
    else
        m_columnIndex = kNone;
    // An index outside the database's columns is stored as kNone and not looked up again.
    if (m_columnIndex < 0 || m_columnIndex >= m_pDatabase->GetColumnCount())
        m_columnIndex = kNone;
    return m_columnIndex;
}

CColumnData* CCellLocator::ResolveColumn()
{
    if (m_pColumn || !m_pDatabase)
        return m_pColumn;
    const int index = ResolveColumnIndex();
    if (index >= 0)
        m_pColumn = m_pDatabase->GetColumn(index);
    return m_pColumn;
}

int CCellLocator::ResolveRecordIndex()
{
    if (m_recordIndex != kUnknown)
        return m_recordIndex;
    if (!m_pDatabase)
        return m_recordIndex = kNone;
    // The grid row goes first; a cell index is traced back to its record just when there is none.
    // The field is read directly, since ResolveCellIndex calls this method and would recurse.
    if (m_gridRow != kUnknown)
        m_recordIndex = m_pDatabase->RecordIndexFromGridRow(m_gridRow, m_allRecords != 0);
    else if (m_cellIndex >= 0)
        m_recordIndex = m_pDatabase->GetRecordIndexOfCell(m_cellIndex);
    else
        m_recordIndex = kNone;
    if (m_recordIndex < 0)
        m_recordIndex = kNone;
    return m_recordIndex;
}

int CCellLocator::ResolveCellIndex()
{
    if (m_cellIndex != kUnknown)
        return m_cellIndex;
    const int record = ResolveRecordIndex();
    m_cellIndex = record >= 0 && m_pDatabase ? m_pDatabase->GetRecordCellIndex(record) : kNone;
    if (m_cellIndex < 0)
        m_cellIndex = kNone;
    return m_cellIndex;
}

bool CCellLocator::Resolves()
{
    CColumnData* column = ResolveColumn();
    const int cell = ResolveCellIndex();
    // The count is read each time, so a cell index kept from before fails once the column has
    // become shorter. On true, m_pColumn and m_cellIndex are both set, which the accessors below
    // rely on.
    return column && cell >= 0 && cell < column->GetCellCount();
}

bool CCellLocator::IsValid() { return Resolves(); }

int CCellLocator::GetColumnIndex()
{
    if (!m_pDatabase)
        ReportAssertFailure(__FILE__, __LINE__);
    return ResolveColumnIndex();
}

int CCellLocator::GetGridColumn()
{
    if (m_gridColumn != kUnknown)
        return m_gridColumn;
    if (!m_pDatabase) {
        ReportAssertFailure(__FILE__, __LINE__);
        return m_gridColumn = kNone;
    }
    const int index = ResolveColumnIndex();
    m_gridColumn = index >= 0 ? m_pDatabase->GridColumnFromColumnIndex(index) : kNone;
    return m_gridColumn;
}

CColumnData* CCellLocator::GetColumn()
{
    // A binding made with columnOnly gives no column out; the code here uses ResolveColumn, which
    // skips this test.
    if (m_columnOnly) {
        ReportAssertFailure(__FILE__, __LINE__);
        return nullptr;
    }
    return ResolveColumn();
}

int CCellLocator::GetRecordIndex()
{
    if (!m_pDatabase)
        ReportAssertFailure(__FILE__, __LINE__);
    return ResolveRecordIndex();
}

int CCellLocator::GetGridRow()
{
    if (m_gridRow != kUnknown)
        return m_gridRow;
    if (!m_pDatabase) {
        ReportAssertFailure(__FILE__, __LINE__);
        return m_gridRow = kNone;
    }
    const int record = ResolveRecordIndex();
    m_gridRow = record >= 0 ? m_pDatabase->GridRowFromRecordIndex(record, m_allRecords != 0) : kNone;
    // Grid rows count from 1, so 0 is no row either, unlike record indexes, where 0 is accepted.
    if (m_gridRow <= 0)
        m_gridRow = kNone;
    return m_gridRow;
}

int CCellLocator::GetCellIndex() { return ResolveCellIndex(); }

CRecordData* CCellLocator::GetRecord()
{
    if (m_columnOnly || !m_pDatabase) {
        ReportAssertFailure(__FILE__, __LINE__);
        return nullptr;
    }
    const int record = ResolveRecordIndex();
    return record >= 0 ? m_pDatabase->GetRecord(record) : nullptr;
}

CCellProperty& CCellLocator::EmptyProperty()
{
    // Created once and not deleted, so references to it stay valid to the end of the program.
    // EmptyPropertyConst has an object of its own, which writes through this one do not reach.
    static CCellProperty* empty = new CCellProperty;
    return *empty;
}

const CCellProperty& CCellLocator::EmptyPropertyConst()
{
    static const CCellProperty* empty = new CCellProperty;
    return *empty;
}

CCellProperty& CCellLocator::GetProperty()
{
    return Resolves() ? m_pColumn->GetCell(m_cellIndex) : EmptyProperty();
}

const CCellProperty& CCellLocator::GetPropertyConst()
{
    return Resolves() ? m_pColumn->GetCellConst(m_cellIndex) : EmptyPropertyConst();
}

bool CCellLocator::SetProperty(const CCellProperty& property, int mode)
{
    return Resolves() && m_pColumn->SetCell(m_cellIndex, property, mode);
}

std::string CCellLocator::GetText() { return Resolves() ? m_pColumn->GetCellText(m_cellIndex) : std::string(); }

void CCellLocator::SetText(const std::string& text)
{
    // An unresolved cell drops the text without a report.
    if (Resolves())
        m_pColumn->SetCellText(m_cellIndex, text);
}

void CCellLocator::SetTextValue(const std::string& text)
{
    if (Resolves())
        m_pColumn->SetCellTextValue(m_cellIndex, text);
}

std::string CCellLocator::GetDisplayText()
{
    std::string text;
    if (Resolves())
        m_pColumn->GetCellDisplayText(m_cellIndex, text, 4);
    return text;
}

std::string CCellLocator::GetShownText() { return GetDisplayText(); }

CCellProperty CCellLocator::GetShownProperty()
{
    // The result is the caller's own object: an unresolved cell gives a fresh empty property, not
    // the shared one of EmptyProperty.
    return Resolves() ? CCellProperty(m_pColumn->GetCellConst(m_cellIndex)) : CCellProperty();
}
