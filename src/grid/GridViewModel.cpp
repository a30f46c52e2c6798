/*
 * Drives a database shown as a spreadsheet-like grid: decides what keys do, maps grid rows and
 * columns to records and columns, shows and stores cell texts, and keeps the undo steps. The model
 * is the database's grid observer: a command opens a group, stores its cells and commits, and the
 * old values recorded in between become one undo step. Formula results come from a formula sheet
 * that the change callbacks update or mark stale. Guard flags mark changes the model itself
 * starts, so that the scrolling methods ignore them.
 */
#include "grid/GridViewModel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cells/CellText.h"
#include "database/CellLink.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "elements/BrowseHistory.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "grid/CellPainting.h"
#include "grid/FormulaSheet.h"
#include "views/DocViewCommands.h"

using GridUndoRedo::CgridURO_CellTyping;
using GridUndoRedo::CgridURO_GroupOperation;

namespace {

bool FilterMode() { return ElementsHost().application.Get().IsFilterModeOn(); }

bool IsShownRecord(CDatabaseData* database, int index)
{
    CRecordData* record = database->GetRecord(index);
    return record && (!FilterMode() || record->IsFilterMarked());
}

bool IsShownColumn(CDatabaseData* database, int index)
{
    CColumnData* column = database->GetColumn(index);
    return column && (!FilterMode() || column->IsFilterMarked());
}

// The nearest shown record or column from index in a direction, -1 when none.
template <typename Shown>
int StepTo(int index, int step, int count, Shown shown)
{
    // The scan starts one step past index, so index itself is never returned and may lie just
    // outside the range: -1 with step +1 finds the lowest shown line, count with step -1 the
    // highest.
    for (int i = index + step; i >= 0 && i < count; i += step)
        if (shown(i))
            return i;
    return -1;
}

} // namespace

// ---- keys, position pane, selections ---------------------------------------------------------

CGridKeyDecision DecideGridKey(int key, bool ctrl, bool shift, bool canEdit, bool onLastRow)
{
    // The codes named here are settled before the typing test. Without the right to edit, 40 and
    // 45 give an empty decision, 13 gives None with the flag still true, and typing gives Beep.
    switch (key) {
    case 9:
        return {shift ? EGridKey::PreviousCell : EGridKey::NextCell, true};
    case 13:
        return {canEdit ? EGridKey::StartEditing : EGridKey::None, true};
    case 27:
        return {EGridKey::LeaveEditMode, false};
    case 35:
        return ctrl ? CGridKeyDecision{} : CGridKeyDecision{EGridKey::RowEnd, true};
    case 36:
        return ctrl ? CGridKeyDecision{} : CGridKeyDecision{EGridKey::RowStart, true};
    case 40:
        return canEdit && onLastRow ? CGridKeyDecision{EGridKey::AppendRecord, true} : CGridKeyDecision{};
    case 45:
        return canEdit && !ctrl && !shift ? CGridKeyDecision{EGridKey::InsertRecord, true} : CGridKeyDecision{};
    case 46:
        return {EGridKey::DeleteChoice, true};
    default:
        break;
    }
    const bool typing = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 187 && key <= 191);
    // With Ctrl a letter is a menu shortcut, not typing.
    if (!typing || ctrl)
        return {};
    return canEdit ? CGridKeyDecision{EGridKey::TypeIntoCell, true} : CGridKeyDecision{EGridKey::Beep, false};
}

// Row 3, column 2 reads "R:3 C:2 B3" before the blanks are added. Only columns 1 to 26 have a
// letter; column 0 or 27 shows # in its place.
std::string FormatGridPosition(int row, int column)
{
    const char letter = column >= 1 && column <= 26 ? char('A' + column - 1) : '#';
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "R:%i C:%i %c%i", row, column, letter, row);
    std::string text(buffer);
    CenterTextWithBlanks(text, 30, 1);
    return text;
}

// An empty selection stands for the current cell, given as a range of one cell; with no current
// cell either, out stays empty and the result is false. Ranges in out may overlap, and
// GetSelectedCells is what removes the duplicates.
bool GetSelectedRanges(const std::vector<CGridRange>& selection, int rowCount, int columnCount, int currentRow,
                       int currentColumn, std::vector<CGridRange>& out)
{
    out.clear();
    for (const CGridRange& range : selection) {
        if (range.top <= 1 && range.left <= 1 && range.bottom >= rowCount && range.right >= columnCount) {
            // A range over the whole grid makes the others redundant: assign drops those already
            // copied and uses the real counts, so rows 1 to 9999 on a grid of 20 rows become 1 to
            // 20.
            out.assign(1, CGridRange{1, 1, rowCount, columnCount});
            break;
        }
        out.push_back(range);
    }
    if (selection.empty() && currentRow > 0 && currentColumn > 0)
        out.push_back(CGridRange{currentRow, currentColumn, currentRow, currentColumn});
    return !out.empty();
}

// Ranges are cut to the grid but not merged: with 5 rows, the ranges 2 to 4 and 4 to 20 give 2, 3,
// 4, 4, 5. The list keeps the order of the ranges, and a line in two ranges counts twice in the
// result.
int GetSelectedLines(const std::vector<CGridRange>& ranges, int rowCount, int columnCount, bool rows,
                     std::vector<int>& out)
{
    out.clear();
    const int limit = rows ? rowCount : columnCount;
    for (const CGridRange& range : ranges) {
        const int first = std::max(1, rows ? range.top : range.left);
        const int last = std::min(limit, rows ? range.bottom : range.right);
        for (int n = first; n <= last; ++n)
            out.push_back(n);
    }
    return int(out.size());
}

int GetSelectedCells(const std::vector<CGridRange>& ranges, int rowCount, int columnCount, std::vector<int>& rows,
                     std::vector<int>& columns)
{
    rows.clear();
    columns.clear();
    std::vector<int> rowLines, columnLines;
    GetSelectedLines(ranges, rowCount, columnCount, true, rowLines);
    GetSelectedLines(ranges, rowCount, columnCount, false, columnLines);
    std::sort(rowLines.begin(), rowLines.end());
    rowLines.erase(std::unique(rowLines.begin(), rowLines.end()), rowLines.end());
    std::sort(columnLines.begin(), columnLines.end());
    columnLines.erase(std::unique(columnLines.begin(), columnLines.end()), columnLines.end());
    // Crossing the lines also meets cells that lie in no range: single cells at row 1, column 1
    // and row 3, column 2 give four pairs, of which Contains keeps two.
    for (int row : rowLines)
        for (int column : columnLines)
            if (std::any_of(ranges.begin(), ranges.end(), [&](const CGridRange& r) { return r.Contains(row, column); })) {
                rows.push_back(row);
                columns.push_back(column);
            }
    return int(rows.size());
}

bool CanEditData(CDatabaseData* database) { return database && database->CanEditData(); }

// ---- the model -------------------------------------------------------------------------------

CGridViewModel::CGridViewModel(CDatabaseData* database, IGridKit& kit)
    : m_database(database), m_databaseRef(database), m_kit(kit), m_undo(std::make_unique<GridUndoRedo::CgridURO_Manager>(database)),
      m_sheet(std::make_unique<CGridFormulaSheet>(database, [this] { return std::make_pair(GetRowCount(), GetColumnCount()); }))
{
    ASSERT(database != nullptr);
    m_database->SetGridObserver(this);
    // This callback and the sheet's size callback both hold this, so the model must stay at its
    // address for as long as they can be called.
    m_undo->onReplayed = [this] { m_kit.RefreshGrid(); };
}

CGridViewModel::~CGridViewModel()
{
    ASSERT(!m_openGroup);
    // Another model may have become the observer in the meantime; only this model's own
    // registration is taken back.
    if (IsDatabaseAlive() && m_database->GetGridObserver() == this)
        m_database->SetGridObserver(nullptr);
}

int CGridViewModel::GetRowCount() const
{
    if (!IsDatabaseAlive())
        return 0;
    if (!FilterMode())
        return m_database->GetRecordCount();
    int count = 0;
    for (int i = 0; i < m_database->GetRecordCount(); ++i)
        if (m_database->GetRecord(i)->IsFilterMarked())
            ++count;
    return count;
}

int CGridViewModel::GetColumnCount() const { return IsDatabaseAlive() ? m_database->GetColumnCount() : 0; }

int CGridViewModel::GetRowHeight(int row) const
{
    const int stored = m_database->GetHeaderRowHeight();
    if (row == 0)
        return stored < 0 ? 20 : stored;
    // Records keep no height of their own: every data row has the default height.
    return m_kit.DefaultRowHeight();
}

int CGridViewModel::GetColumnWidth(int column) const
{
    const int stored = m_database->GetRowHeaderWidth();
    const int base = m_kit.BaseRowHeaderWidth();
    if (column == 0)
        return stored >= 0 ? stored : base;
    CColumnData* element = m_database->GetColumn(m_database->ColumnIndexFromGridColumn(column));
    const int standard = m_kit.DefaultColumnWidth();
    if (!element)
        return standard;
    const int width = element->GetWidth() < 0 ? standard : element->GetWidth();
    const int header = stored >= 0 ? stored : base;
    // A column is shown no wider than the visible area beside the row header, but the limit never
    // falls below the standard width. With standard 80, header 40 and client width 600 the limit
    // is max(80, 550), so a stored 900 gives 550; with client width 100 the limit is 80.
    return std::min(width, std::max(standard, m_kit.ClientWidth() - header - 10));
}

// Returns whether the width was taken. While recordInsertGuard is up every width is refused, so an
// insertion cannot change the stored layout through this call.
bool CGridViewModel::StoreColumnWidth(int column, int width)
{
    if (recordInsertGuard)
        return false;
    if (column == 0) {
        m_database->SetRowHeaderWidth(width);
        m_kit.RefreshGrid();
        m_database->SetChanged(true, true);
        return true;
    }
    CColumnData* element = m_database->GetColumn(m_database->ColumnIndexFromGridColumn(column));
    if (!element || m_database->IsReadOnly(true))
        return false;
    // Width -1 asks for a fit to the content: the widest measured cell of all grid rows wins. If
    // no cell binds or nothing measures above 0, the stored width stays as it was.
    if (width == -1) {
        width = 0;
        for (int row = 1; row <= GetRowCount(); ++row) {
            CCellLocator cell;
            if (BindCell(cell, row, column))
                width = std::max(width, m_kit.MeasureCellWidth(cell));
        }
        if (width <= 0)
            return false;
    }
    if (width != element->GetWidth()) {
        element->SetWidth(width);
        m_kit.RefreshGrid();
        m_database->SetChanged(true, true);
    }
    return true;
}

bool CGridViewModel::StoreRowHeight(int row, int height)
{
    if (recordInsertGuard || m_database->IsReadOnly(true))
        return false;
    if (row == 0 && height > 0) {
        m_database->SetHeaderRowHeight(height);
        m_kit.RefreshGrid();
        m_database->SetChanged(true, true);
        return true;
    }
    // Records keep no height of their own: the kit keeps the row's.
    return false;
}

void CGridViewModel::SetScrollPosition(int topRow, int leftColumn) { m_database->SetRememberedGridCell(leftColumn, topRow); }

void CGridViewModel::RestoreScrollPosition()
{
    int column = 0, row = 0;
    m_database->GetRememberedGridCell(column, row);
    if (column > 0 && column < GetColumnCount() && row > 0 && row < GetRowCount()) {
        m_kit.SetTopRow(row);
        m_kit.SetLeftColumn(column);
    }
    SyncCurrentCellFromDatabase();
}

// ---- current cell ----------------------------------------------------------------------------

void CGridViewModel::MakeRecordCurrent(int recordIndex)
{
    // With the guard up ScrollToCurrentRecord returns at once, so a record chosen in the grid does
    // not jump to the top row. Afterwards the flag is set to false, not to its former value;
    // MakeColumnCurrent works the same way for columns.
    recordSelectionGuard = true;
    m_database->SetCurrentRecord(recordIndex);
    recordSelectionGuard = false;
}

void CGridViewModel::MakeColumnCurrent(CColumnData* column)
{
    columnSelectionGuard = true;
    m_database->SetCurrentColumnElement(column);
    columnSelectionGuard = false;
}

// Record, column and Selector item are made current in this order, each only where the cell has
// one. The result is false when neither a record nor a column was found, yet the kit is told of
// the cell in any case.
bool CGridViewModel::MakeCellCurrent(int row, int column, bool notify)
{
    CColumnData* element = m_database->GetColumn(m_database->ColumnIndexFromGridColumn(column));
    const int record = m_database->RecordIndexFromGridRow(row, false);
    if (record >= 0)
        MakeRecordCurrent(record);
    if (element)
        MakeColumnCurrent(element);
    // The Selector's current line follows: the record where it lists records, else the column.
    CElementData* item = m_database;
    if (record >= 0 && m_database->IsRecordView())
        item = m_database->GetRecord(record);
    else if (element && !m_database->IsRecordView())
        item = element;
    if (item && item != CElementData::CurrentElement && item->IsBelowRoot()) {
        // Both guards go up again because MakeRecordCurrent and MakeColumnCurrent have lowered
        // theirs, and the item may be a record, a column or the database itself.
        recordSelectionGuard = columnSelectionGuard = true;
        // The grid keeps the keyboard: the item before it stays in its edit mode.
        item->MakeCurrent(false, true, 0);
        recordSelectionGuard = columnSelectionGuard = false;
    }
    m_kit.CellShown(row, column);
    if (notify)
        EnterGridEditMode();
    return record >= 0 || element;
}

void CGridViewModel::EnterGridEditMode()
{
    IElementHost& host = ElementsHost().application.Get();
    CElementData* current = CElementData::CurrentElement;
    if (current == m_database) {
        m_database->EnterEditMode();
        return;
    }
    // A record or column of the database stands for it in the Selector: the item pane is
    // active while the grid has the keyboard.
    if (current && current->GetParentElement() == m_database && host.GetActivePane() != 2)
        host.SetActivePane(2);
}

void CGridViewModel::SyncCurrentCellFromDatabase()
{
    CColumnData* current = m_database->GetCurrentColumn();
    const int column = current ? m_database->GridColumnFromColumnIndex(m_database->IndexOf(current, CDatabaseData::MODE_COLUMNS)) : -1;
    const int row = m_database->GridRowFromRecordIndex(m_database->GetCurrentRecordIndex(), false);
    if (column < 0 || row < 0)
        return;
    currentCellSyncGuard = true;
    m_kit.SetCurrentCell(row, column);
    m_kit.CellShown(row, column);
    currentCellSyncGuard = false;
}

void CGridViewModel::ScrollToCurrentRecord()
{
    if (recordSelectionGuard)
        return;
    const int row = m_database->GridRowFromRecordIndex(m_database->GetCurrentRecordIndex(), false);
    if (row > 0)
        m_kit.SetTopRow(row);
}

void CGridViewModel::ScrollToCurrentColumn()
{
    if (columnSelectionGuard)
        return;
    CColumnData* current = m_database->GetCurrentColumn();
    const int column = current ? m_database->GridColumnFromColumnIndex(m_database->IndexOf(current, CDatabaseData::MODE_COLUMNS)) : -1;
    if (column > 0)
        m_kit.SetLeftColumn(column);
}

// Storage runs against the grid: the highest index is the first row or column on screen. So step
// -1 moves down or right and step +1 up or left; with 5 columns, index 4 is grid column 1 and
// index 3 the one to its right. In filter mode unmarked lines are skipped, and without a current
// record and column nothing moves.
void CGridViewModel::MoveToNeighbourCell(int kind)
{
    CColumnData* current = m_database->GetCurrentColumn();
    const int a = current ? m_database->IndexOf(current, CDatabaseData::MODE_COLUMNS) : -1;
    const int b = m_database->GetRecordCount() > 0 ? m_database->GetCurrentRecordIndex() : -1;
    if (a < 0 || b < 0)
        return;
    const int records = m_database->GetRecordCount();
    const int columns = m_database->GetColumnCount();
    auto record = [&](int from, int step) { return StepTo(from, step, records, [&](int i) { return IsShownRecord(m_database, i); }); };
    auto column = [&](int from, int step) { return StepTo(from, step, columns, [&](int i) { return IsShownColumn(m_database, i); }); };
    auto takeRecord = [&](int index) {
        if (index >= 0)
            MakeRecordCurrent(index);
    };
    auto takeColumn = [&](int index) {
        if (index >= 0)
            MakeColumnCurrent(m_database->GetColumn(index));
    };
    switch (kind) {
    case 0: takeRecord(record(b, +1)); break;
    case 1: takeRecord(record(b, -1)); break;
    case 2: takeColumn(column(a, +1)); break;
    case 3: takeColumn(column(a, -1)); break;
    case 4: {
        // Kind 4 goes to the next cell in reading order. With 3 columns and 4 records, all shown,
        // from column index 0 and record index 2: no column is left, so the column wraps to index
        // 2 and the record goes on to index 1.
        const int right = column(a, -1);
        if (right >= 0) {
            takeColumn(right);
            break;
        }
        takeColumn(column(columns, -1));
        const int down = record(b, -1);
        if (down >= 0) {
            takeRecord(down);
        } else if (InsertRecordAtCurrent(true)) {
            // The record added at the end of the grid has the lowest index, so the scan starts at
            // -1 and takes the first shown record.
            takeRecord(record(-1, +1));
        }
        break;
    }
    case 5: {
        const int left = column(a, +1);
        if (left >= 0) {
            takeColumn(left);
            break;
        }
        takeColumn(column(-1, +1));
        takeRecord(record(b, +1));
        break;
    }
    default: break;
    }
}

bool CGridViewModel::InsertRecordAtCurrent(bool atEnd)
{
    if (!CanEditData(m_database)) {
        m_kit.Beep();
        return false;
    }
    // Position 0 is the end of the grid, since the lowest index is the last row. Otherwise the
    // record goes in just above the current row: with 5 records and no filter, row 2 has index 3,
    // so the position is 4. A row without a record gives -1 and so position 0 again.
    int position = 0;
    int row = 0, column = 0;
    if (!atEnd && m_kit.GetCurrentCell(row, column))
        position = std::max(0, m_database->RecordIndexFromGridRow(row, false) + 1);
    // While the guards are up, the scroll methods and the width and height stores do nothing, so
    // the insertion cannot move the view or change the layout through them. The refresh and the
    // sync follow even when nothing was inserted.
    recordInsertGuard = columnSelectionGuard = recordSelectionGuard = true;
    const bool inserted = m_database->InsertRecords(position, 1, true, true);
    recordInsertGuard = columnSelectionGuard = recordSelectionGuard = false;
    m_kit.RefreshGrid();
    SyncCurrentCellFromDatabase();
    return inserted;
}

// ---- cell texts and edit steps ---------------------------------------------------------------

bool CGridViewModel::BindCell(CCellLocator& locator, int row, int column) const
{
    if (!IsDatabaseAlive())
        return false;
    locator.BindToGridCell(m_database, row, column, 0);
    return locator.IsValid();
}

std::string CGridViewModel::GetCellValueText(int row, int column)
{
    CCellLocator cell;
    if (!BindCell(cell, row, column))
        return std::string();
    if (FilterMode())
        return cell.GetShownText();
    const CCellProperty& property = cell.GetPropertyConst();
    if (property.IsFormula()) {
        std::string result;
        if (m_sheet->GetResultText(row, column, property, result))
            return result;
        // Formulas are shown with A1 references until the formula sheet computes them.
        std::string formula;
        ConvertReferencesToA1(row, column, property.GetFormulaText(), formula);
        formula.erase(std::remove_if(formula.begin(), formula.end(), [](char c) { return c == '\r' || c == '\n'; }),
                      formula.end());
        return property.FormatResult(formula);
    }
    std::string text;
    property.GetTextInto(text, 1);
    // A leading apostrophe marks a text that begins with an equals sign but is no formula. It
    // stays in the cell and is only left out here: '=abc reads =abc.
    if (text.size() > 1 && text[0] == '\'' && text[1] == '=')
        text.erase(0, 1);
    return text;
}

bool CGridViewModel::PrepareCellDrawing(CCellLocator& cell, int width, CCellProperty& shown, std::string& text,
                                        CCellDrawOptions& options)
{
    // The free function of the same name fills shown, text and options first. A result from the
    // formula sheet then replaces only the value and the text, and without one the prepared
    // drawing stands.
    if (!::PrepareCellDrawing(cell, width, shown, text, options))
        return false;
    std::string result;
    if (!IsDatabaseAlive() || !m_sheet->GetResultText(cell.GetGridRow(), cell.GetGridColumn(), cell.GetPropertyConst(), result))
        return true;
    // A number cell fits its number to the width; any other result is drawn as it reads.
    double number = 0;
    if (shown.GetValueType() == CVT_NUMBER && m_sheet->GetResultNumber(cell.GetGridRow(), cell.GetGridColumn(), number)) {
        shown.SetNumberValue(number, false);
        shown.GetRichText(text, width);
    } else {
        shown.SetDisplayText(result);
        text = result;
    }
    return true;
}

void CGridViewModel::LoadFormulaSheet()
{
    if (IsDatabaseAlive())
        m_sheet->LoadFormulaSheet();
}

// Sets link up to read references in any of the three syntaxes and to write them as A1, seen from
// this cell. ConvertFormulaText goes the other way, to the R1C1 form that is stored.
void CGridViewModel::BindCellLink(int row, int column, CCellLink& link) const
{
    link.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1 | CCellLink::SYNTAX_NAMES;
    link.m_nOutput = CCellLink::SYNTAX_A1;
    link.m_nCurrentRow = row;
    link.m_nCurrentColumn = column;
    link.m_OldCaptions.clear();
    for (int c = 1; c <= m_database->GetColumnCount(); ++c) {
        CColumnData* element = m_database->GetColumn(m_database->ColumnIndexFromGridColumn(c));
        // A column that is not found gets an empty caption, so that entry c - 1 stays the caption
        // of grid column c.
        link.m_OldCaptions.push_back(element ? element->GetCaption() : std::string());
    }
    link.m_NewCaptions = link.m_OldCaptions;
}

// Relative references depend on where the formula stands, so row and column must be those of the
// cell that will hold it. A false result means that out must not be used as a formula.
bool CGridViewModel::ConvertFormulaText(int row, int column, const std::string& formula, std::string& out) const
{
    CCellLink link;
    link.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1 | CCellLink::SYNTAX_NAMES;
    link.m_nOutput = CCellLink::SYNTAX_R1C1;
    link.m_nCurrentRow = row;
    link.m_nCurrentColumn = column;
    for (int c = 1; c <= m_database->GetColumnCount(); ++c) {
        CColumnData* element = m_database->GetColumn(m_database->ColumnIndexFromGridColumn(c));
        link.m_OldCaptions.push_back(element ? element->GetCaption() : std::string());
    }
    link.m_NewCaptions = link.m_OldCaptions;
    return link.Translate(formula, out);
}

// Stores the typed text in one of three forms, tried in this order: a translated formula, a
// number, the text as typed. The result is true also when nothing changed; false means that there
// is no such cell or no right to edit.
bool CGridViewModel::CommitTypedText(int row, int column, const std::string& text)
{
    CCellLocator cell;
    if (!BindCell(cell, row, column))
        return false;
    if (!CanEditData(m_database)) {
        m_kit.Beep();
        return false;
    }
    std::string trimmed = text;
    TrimTrailingFormatting(trimmed);
    // Unchanged text returns before the push, which would empty the redo list for an edit that
    // changes nothing.
    if (cell.GetText() == trimmed)
        return true;
    // The old value must be copied before any of the stores below. The step's after stays unset
    // here, because undo fills it with the value the cell has at that moment.
    auto step = std::make_unique<CgridURO_CellTyping>(cell.GetColumn(), cell.GetCellIndex());
    cell.GetColumn()->GetCellCopy(cell.GetCellIndex(), step->before);
    m_undo->Push(std::move(step));

    // Formulas and numbers are recognised in plain, which has no formatting commands. The stores
    // still use text, so that typed formatting is not lost.
    std::string plain = text;
    StripCommandRuns(plain);
    // A leading sign makes a formula only where the text is no value of the cell: "+49 30 ..."
    // stays text in a text cell, "-5" a number in a number cell.
    const CCellProperty& property = cell.GetPropertyConst();
    const int type = property.GetValueType();
    if (!plain.empty() && (plain[0] == '+' || plain[0] == '-') && type != CVT_TEXT && type != CVT_NONE &&
        !property.IsTextValid(plain))
        plain.insert(0, 1, '=');
    // A formula that cannot be translated falls through and is stored as it was typed, without the
    // equals sign that may have been put in front of plain above.
    std::string converted;
    if (IsFormulaText(plain) && ConvertFormulaText(row, column, plain, converted))
        cell.SetTextValue(ReplaceFontCommands(converted, GetFirstFontCommand(text, false)));
    else if (!StoreTypedNumber(cell, plain, text))
        cell.SetTextValue(text);
    m_kit.RefreshGrid();
    return true;
}

namespace {

// A number as typed into a spreadsheet: digits with at most one decimal separator and a leading
// minus, no leading zero that the number would lose ("007" and "0049 30" stay texts).
bool IsPlainNumberText(const std::string& text)
{
    // The minus is skipped only when something follows it, so a lone "-" fails the digit test, as
    // ".5" does.
    size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    if (text[i] == '0' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
        return false;
    int separators = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' || c == ',')
            ++separators;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // Two separators, as in "1,234.5", or a separator at the end, as in "12.", make the input no
    // plain number.
    return separators <= 1 && std::isdigit(static_cast<unsigned char>(text.back()));
}

} // namespace

bool CGridViewModel::StoreTypedNumber(CCellLocator& cell, const std::string& plain, const std::string& text)
{
    // The text and untyped columns of a grid take a typed number as a number, so that formulas
    // count it; a text typed later into such a cell is a text of the column's type again.
    if (!m_database || !m_database->IsGrid() || !cell.GetColumn())
        return false;
    // The column's type decides here, not the cell's: an earlier typed number may have turned this
    // one cell into a number inside a text column.
    const int columnType = cell.GetColumn()->GetDefaultProperty().GetValueType();
    if (columnType != CVT_TEXT && columnType != CVT_NONE)
        return false;
    const CCellProperty& property = cell.GetPropertyConst();
    std::string trimmed = plain;
    TrimBlanks(trimmed);
    double number = 0;
    const bool isNumber = IsPlainNumberText(trimmed) && ParseNumberText(trimmed, number, property);
    // Text typed over such a number must go on, since the type set on the copy below is what turns
    // the cell back to the column's type.
    if (!isNumber && property.GetValueType() != CVT_NUMBER)
        return false;
    CCellProperty copy(property);
    copy.SetValueType(isNumber ? CVT_NUMBER : columnType, false);
    copy.SetText(text, false);
    // The text may pass the tests above and still give the copy no value. The copy is then dropped
    // with the cell untouched, and the caller stores plain text.
    if (isNumber && !copy.HasValueResolved())
        return false;
    return cell.SetProperty(copy, MERGE_ASSIGN);
}

bool CGridViewModel::BeginGroupOperation()
{
    if (!CanEditData(m_database)) {
        m_kit.Beep();
        return false;
    }
    // Groups do not nest: one still open is committed as a step of its own, so that the cells it
    // recorded can still be undone.
    if (m_openGroup) {
        ASSERT_FAILED();
        CommitGroupOperation();
    }
    m_openGroup = std::make_unique<CgridURO_GroupOperation>();
    return true;
}

void CGridViewModel::CommitGroupOperation()
{
    if (!m_openGroup) {
        ASSERT_FAILED();
        return;
    }
    m_undo->Push(std::move(m_openGroup));
    m_kit.RefreshGrid();
}

bool CGridViewModel::ToggleCheckCell(int row, int column)
{
    CCellLocator cell;
    if (!BindCell(cell, row, column) || cell.GetPropertyConst().GetValueType() != CVT_CHECK)
        return false;
    if (!BeginGroupOperation())
        return false;
    CCellProperty copy(cell.GetPropertyConst());
    copy.SetCheck(!copy.GetCheck(), true);
    // The store must lie between begin and commit: old values enter the group through
    // RecordCellChange, which records nothing when no group is open.
    cell.SetProperty(copy, MERGE_OVERWRITE);
    CommitGroupOperation();
    return true;
}

void CGridViewModel::RecordCellChange(CColumnData* column, int cellIndex)
{
    // Must run before the new value is stored, because AddCell takes the cell as it stands.
    // Outside a group nothing is recorded here; a typed cell has its own step from
    // CommitTypedText.
    if (m_openGroup)
        m_openGroup->AddCell(column, cellIndex);
}

void CGridViewModel::OnCellChanged(CColumnData* column, int cellIndex)
{
    // The dependants' results changed too: the whole grid is drawn again.
    m_sheet->OnCellChanged(column, cellIndex);
    m_kit.ScheduleRefresh();
    // The edit bar shows the current cell's new text.
    int row = 0, current = 0;
    CCellLocator cell;
    if (column && m_kit.GetCurrentCell(row, current) && BindCell(cell, row, current) && cell.GetColumn() == column &&
        cell.GetCellIndex() == cellIndex)
        m_kit.CellShown(row, current);
}

void CGridViewModel::RecordCellsBefore(CColumnData* column, const std::vector<int>& cellIndexes,
                                       std::vector<CCellProperty>&& before)
{
    if (m_openGroup)
        m_openGroup->AddCells(column, cellIndexes, std::move(before));
}

void CGridViewModel::OnCellBlockChanged()
{
    // The formula sheet loads again at its next question; the edit bar shows the current cell.
    m_sheet->MarkStale();
    m_kit.ScheduleRefresh();
    int row = 0, column = 0;
    if (m_kit.GetCurrentCell(row, column))
        m_kit.CellShown(row, column);
}

void CGridViewModel::OnDatabaseRefresh()
{
    m_sheet->MarkStale();
    m_kit.ScheduleRefresh();
}

void CGridViewModel::OnCellRemoved(int cellIndex)
{
    m_sheet->MarkStale();
    m_kit.ScheduleRefresh();
    // Steps hold plain cell indexes: after cell 3 leaves, 5 must become 4 and 3 becomes -1, or a
    // replay would write into another record. The open group is not in the manager's lists yet, so
    // it is told separately.
    m_undo->OnCellRemoved(cellIndex);
    if (m_openGroup)
        m_openGroup->OnCellRemoved(cellIndex);
}

bool CGridViewModel::GetHighlightColor(int row, int column, COLORREF& colour) const
{
    if (highlightColors.empty())
        return false;
    for (size_t i = 0; i < highlightedCells.size(); ++i) {
        if (highlightedCells[i].row != row || highlightedCells[i].column != column)
            continue;
        // The colours repeat when there are more cells than colours: with 3 colours the fifth
        // cell, i = 4, takes entry 1. A cell listed twice gets the colour of its first entry.
        const uint32_t command = highlightColors[i % highlightColors.size()];
        if (command < 12320 || command > 12335) {
            ASSERT_FAILED();
            return false;
        }
        // Commands 12320 to 12335 map to palette entries 0 to 15, so 12325 gives entry 5.
        colour = GetPaletteColor(int(command - 12320));
        return true;
    }
    return false;
}

// ---- moving rows and columns -----------------------------------------------------------------

bool CGridViewModel::MoveGridLines(const std::vector<int>& lines, int destination, bool rows)
{
    if (lines.empty())
        return false;
    if (!CanEditData(m_database)) {
        m_kit.Beep();
        return false;
    }
    // The database moves lines by their positions among all records or columns (position p is
    // storage index count - p); in filter mode the grid's lines are fewer.
    const int count = rows ? m_database->GetRecordCount() : m_database->GetColumnCount();
    // Position 0 means that there is no such line. With count 5, index 4 is position 1 and index 0
    // is position 5.
    auto positionOf = [&](int line) {
        const int index =
            rows ? m_database->RecordIndexFromGridRow(line, false) : m_database->ColumnIndexFromGridColumn(line);
        return index >= 0 && index < count ? count - index : 0;
    };
    std::vector<int> positions;
    for (int line : lines)
        if (const int position = positionOf(line); position > 0)
            positions.push_back(position);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.empty())
        return false;
    // The moved lines go before the destination's line, or to the end past the last one; the
    // target counts the lines that stay.
    const int before = positionOf(destination);
    int target = 1;
    for (int position = 1; position <= count; ++position)
        if ((before == 0 || position < before) && !std::binary_search(positions.begin(), positions.end(), position))
            ++target;
    if (!m_database->CheckFormulaReferences(positions, rows, false, true, true))
        return false;
    if (!m_database->MoveRowsOrColumns(positions, target, rows))
        return false;
    m_kit.RefreshGrid();
    return true;
}

// ---- column sort -----------------------------------------------------------------------------

namespace {
struct CColumnSortMemory
{
    std::string caption;
    bool ascending = true;
};
// One memory lasts for the whole run of the program and is shared by all databases; it knows the
// last sorted column by its caption alone.
CColumnSortMemory& SortMemory()
{
    static CColumnSortMemory memory;
    return memory;
}
} // namespace

bool SortByColumn(CDatabaseData* database, int columnIndex)
{
    CColumnData* column = database ? database->GetColumn(columnIndex) : nullptr;
    if (!column)
        return false;
    const std::string caption = column->GetCaption();
    CColumnSortMemory& memory = SortMemory();
    // The caption of the last sort flips the direction, any other starts ascending: sorting by
    // Name, Name, City and Name again goes up, down, up, up.
    const bool ascending = caption == memory.caption ? !memory.ascending : true;
    database->GetRecordMap().Sort(database, caption, ascending);
    database->Refresh();
    database->SetChanged(true, true);
    memory.caption = caption;
    memory.ascending = ascending;
    ElementsHost().selector.Get().ShowInSelector(database);
    return true;
}

void ResetColumnSortMemory() { SortMemory() = CColumnSortMemory{}; }

// ---- links -----------------------------------------------------------------------------------

std::string CellLinkTarget(const std::string& link)
{
    std::string target = link;
    TrimBlanks(target);
    // The prefixes are tested before the @, so a web address that contains an @ is not taken for a
    // mail address.
    if (StartsWithNoCase(target, "www."))
        return "http://" + target;
    if (StartsWithNoCase(target, "ftp."))
        return "ftp://" + target;
    // Only a text with an @ and no scheme of its own becomes a mail address; what is left is
    // returned trimmed but otherwise as it was.
    if (!IsWebAddress(target) && target.find('@') != std::string::npos && target.find("://") == std::string::npos &&
        !StartsWithNoCase(target, "mailto:"))
        return "mailto:" + target;
    return target;
}

bool FollowCellLink(const std::string& link)
{
    const std::string target = CellLinkTarget(link);
    const LinkAction action = ClassifyLinkTarget(target, std::string());
    // A mail address is opened without the question asked below, but a refused one goes on to the
    // refusal message.
    if (action != LinkAction::Refuse && StartsWithNoCase(target, "mailto:"))
        return OpenMailAddress(target);
    switch (action) {
    case LinkAction::Refuse:
        SafeMessageBox("This link cannot be opened:\n" + target, Msg::IconStop);
        return false;
    case LinkAction::Ask:
        if (SafeMessageBox("Open \"" + target + "\" with the program the desktop chooses for it?",
                           Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
            return false;
        break;
    case LinkAction::Open:
        break;
    }
    return ElementsHost().desktop.Get().OpenAddress(target);
}
