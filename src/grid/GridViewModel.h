#pragma once
// What the grid window of a database answers, without the window: row and column counts and
// sizes, the current cell kept in step with the database's current record and column, moves to
// neighbour cells, record insertion, typed text and edit steps with their undo history, the
// selection operations, the position pane's text and the key table. The window supplies the
// grid kit's side through IGridKit.

#include <memory>
#include <string>
#include <vector>

#include "database/CellLink.h"
#include "database/DatabaseData.h"
#include "grid/GridUndo.h"

class CCellLocator;
class CCellProperty;
class CColumnData;
class CGridFormulaSheet;
struct CCellDrawOptions;

// A rectangle of grid cells, inclusive, 1-based (0 in a header).
struct CGridRange
{
    int top = 0, left = 0, bottom = 0, right = 0;
    bool Contains(int row, int column) const { return row >= top && row <= bottom && column >= left && column <= right; }
    bool operator==(const CGridRange&) const = default;
};

// The grid control as the model sees it. Methods are MUST unless marked MAY.
class IGridKit
{
public:
    virtual ~IGridKit() = default;
    // The current cell; false when there is none.
    virtual bool GetCurrentCell(int& row, int& column) = 0;
    virtual void SetCurrentCell(int row, int column) = 0;
    virtual void SetTopRow(int row) = 0;
    virtual void SetLeftColumn(int column) = 0;
    // Counts or sizes changed: redraw everything.
    virtual void RefreshGrid() = 0;
    virtual int DefaultRowHeight() = 0;
    virtual int DefaultColumnWidth() = 0;
    virtual int BaseRowHeaderWidth() = 0;
    virtual int ClientWidth() = 0;
    virtual int ClientHeight() = 0;
    // MAY: the best width and height of a cell for sizing (-1: the kit's own).
    virtual int MeasureCellWidth(CCellLocator& cell) { (void)cell; return -1; }
    virtual int MeasureCellHeight(CCellLocator& cell) { (void)cell; return -1; }
    // MAY: the database changed outside the grid's own edits: redraw soon (once for many).
    virtual void ScheduleRefresh() {}
    // MAY: the cell became current (the edit bar shows it).
    virtual void CellShown(int row, int column) { (void)row; (void)column; }
    virtual void Beep() = 0;
};

// What a key does in the grid.
enum class EGridKey {
    None,
    NextCell,       // Tab
    PreviousCell,   // Shift+Tab
    StartEditing,   // Enter
    LeaveEditMode,  // Esc
    RowEnd,         // End
    RowStart,       // Home
    AppendRecord,   // Down on the last row
    InsertRecord,   // Insert
    DeleteChoice,   // Delete
    TypeIntoCell,   // a letter, digit or punctuation key
    Beep,           // the same in a database that may not be edited
};
struct CGridKeyDecision
{
    EGridKey action = EGridKey::None;
    bool handled = false;
    bool operator==(const CGridKeyDecision&) const = default;
};
// key: the Windows virtual key code.
CGridKeyDecision DecideGridKey(int key, bool ctrl, bool shift, bool canEdit, bool onLastRow);

// "R:%i C:%i %c%i" centred in 30 characters; the letter is A-Z for columns 1-26, else '#'.
std::string FormatGridPosition(int row, int column);

// The ranges a command works on: the selection's ranges in order (one that covers the whole
// table stands for the whole table), else the current cell when it lies in the data.
bool GetSelectedRanges(const std::vector<CGridRange>& selection, int rowCount, int columnCount, int currentRow,
                       int currentColumn, std::vector<CGridRange>& out);
// The rows (or columns) the ranges cover, range by range, clamped to the grid; repeats kept.
int GetSelectedLines(const std::vector<CGridRange>& ranges, int rowCount, int columnCount, bool rows,
                     std::vector<int>& out);
// Every cell in one of the ranges, rows outer, columns inner, each once.
int GetSelectedCells(const std::vector<CGridRange>& ranges, int rowCount, int columnCount, std::vector<int>& rows,
                     std::vector<int>& columns);

// Whether the database's cells may be changed here.
bool CanEditData(CDatabaseData* database);

class CGridViewModel : public IDatabaseGridObserver
{
public:
    CGridViewModel(CDatabaseData* database, IGridKit& kit);
    ~CGridViewModel() override;
    CGridViewModel(const CGridViewModel&) = delete;
    CGridViewModel& operator=(const CGridViewModel&) = delete;

    CDatabaseData* GetDatabase() const { return m_database; }
    // False once the database was deleted.
    bool IsDatabaseAlive() const { return m_databaseRef.Get() != nullptr; }
    GridUndoRedo::CgridURO_Manager& GetUndoManager() { return *m_undo; }

    // Counts and sizes (grid rows and columns 1-based; 0 is the header).
    int GetRowCount() const;
    int GetColumnCount() const;
    int GetRowHeight(int row) const;
    int GetColumnWidth(int column) const;
    // False: the kit keeps the size itself.
    bool StoreColumnWidth(int column, int width);
    bool StoreRowHeight(int row, int height);
    // The kit scrolled: remembered in the database.
    void SetScrollPosition(int topRow, int leftColumn);
    void RestoreScrollPosition();

    // Current cell and database.
    bool MakeCellCurrent(int row, int column, bool notify);
    void SyncCurrentCellFromDatabase();
    void ScrollToCurrentRecord();
    void ScrollToCurrentColumn();
    // Kinds 0-5: record up, record down, column left, column right, Tab, Shift+Tab.
    void MoveToNeighbourCell(int kind);
    bool InsertRecordAtCurrent(bool atEnd);

    // Cell texts and edits.
    bool BindCell(CCellLocator& locator, int row, int column) const;
    // A formula cell stands for its result once the formula sheet is in use.
    std::string GetCellValueText(int row, int column);
    // What the cell painting draws (PrepareCellDrawing), a formula cell showing its result.
    bool PrepareCellDrawing(CCellLocator& cell, int width, CCellProperty& shown, std::string& text,
                            CCellDrawOptions& options);
    // The formula engine's copy of the cells, loaded at the window's setup and whenever records
    // or columns came, went or moved.
    CGridFormulaSheet& GetFormulaSheet() { return *m_sheet; }
    void LoadFormulaSheet();
    bool ConvertFormulaText(int row, int column, const std::string& formula, std::string& out) const;
    // A cell link bound to a cell, reading every reference syntax with the columns' captions.
    void BindCellLink(int row, int column, CCellLink& link) const;
    bool CommitTypedText(int row, int column, const std::string& text);
    // An edit step over several cells; false (with a beep) when the database may not be edited.
    bool BeginGroupOperation();
    void CommitGroupOperation();
    bool IsGroupOpen() const { return m_openGroup != nullptr; }
    // Double click on a check-box cell: one edit step.
    bool ToggleCheckCell(int row, int column);
    void Beep() { m_kit.Beep(); }
    void RefreshKit() { m_kit.RefreshGrid(); }
    void Undo() { m_undo->Undo(); }
    void Redo() { m_undo->Redo(); }

    // Cells the formula being edited refers to, painted in the highlight colours (colour
    // commands 12320-12335, the palette's entries), entry i in colour i modulo their count.
    std::vector<uint32_t> highlightColors{12332, 12326, 12325, 12321, 12330, 12329, 12333};
    std::vector<CLinkAddr> highlightedCells;
    // The highlight colour of a cell; false when it is not highlighted.
    bool GetHighlightColor(int row, int column, COLORREF& colour) const;

    // Header drags: moves the listed grid rows (or columns) before the destination line.
    bool MoveGridLines(const std::vector<int>& lines, int destination, bool rows);

    // IDatabaseGridObserver
    void RecordCellChange(CColumnData* column, int cellIndex) override;
    void OnCellChanged(CColumnData* column, int cellIndex) override;
    void RecordCellsBefore(CColumnData* column, const std::vector<int>& cellIndexes,
                           std::vector<CCellProperty>&& before) override;
    void OnCellBlockChanged() override;
    void OnCellRemoved(int cellIndex) override;
    void OnDatabaseRefresh() override;

    // Re-entrancy guards.
    bool recordSelectionGuard = false;
    bool columnSelectionGuard = false;
    bool currentCellSyncGuard = false;
    bool recordInsertGuard = false;

private:
    // A plain number typed into a text or untyped grid cell stored as a number; false when the
    // text is none and the caller stores it as typed.
    bool StoreTypedNumber(CCellLocator& cell, const std::string& plain, const std::string& text);
    // The database (or its record or column standing for it) in edit mode.
    void EnterGridEditMode();
    void MakeRecordCurrent(int recordIndex);
    void MakeColumnCurrent(CColumnData* column);

    CDatabaseData* m_database;
    // Cleared when the database is deleted while its grid still shows it.
    CElementRef m_databaseRef;
    IGridKit& m_kit;
    std::unique_ptr<GridUndoRedo::CgridURO_Manager> m_undo;
    std::unique_ptr<GridUndoRedo::CgridURO_GroupOperation> m_openGroup;
    std::unique_ptr<CGridFormulaSheet> m_sheet;
};

// Sorts the records by the column at the child index, ascending unless the column's caption is
// the one sorted last (then the other way); the memory is shared by every grid.
bool SortByColumn(CDatabaseData* database, int columnIndex);
// For tests: forgets the column sorted last.
void ResetColumnSortMemory();

// The address a cell link opens: "www." and "ftp." get their scheme, an e-mail address becomes
// a "mailto:" address.
std::string CellLinkTarget(const std::string& link);
// Opens a cell link by the program's link rule: web, ftp, mail and news addresses open, anything
// else is asked about first; false when nothing was opened.
bool FollowCellLink(const std::string& link);
