#pragma once
// CSTGridView: a database shown as a grid. A wxGrid over a virtual table that answers from the
// database; one renderer paints every cell with the cell text layout; the grid's own editors are
// off. Sizes, keys, clicks, header drags and the undo history go through CGridViewModel.

#include <memory>
#include <string>
#include <vector>

#include <wx/grid.h>

#include "grid/GridDisplay.h"
#include "grid/GridViewModel.h"
#include "views/ui/Dnd.h"

class CCellLocator;
class CColumnData;
class CDatabaseData;
class CElementData;
class CGridEditBar;
class CWxDrawContext;
class wxClientDC;

class CSTGridView : public wxGrid, public IGridKit, public CDnd
{
public:
    CSTGridView(wxWindow* parent, CDatabaseData* database, wxWindowID id = wxID_ANY);
    ~CSTGridView() override;

    CDatabaseData* GetDatabase() const { return m_model->GetDatabase(); }
    CGridViewModel& GetModel() { return *m_model; }

    // The status bar's position pane text of the current cell (empty without one).
    std::string GetPositionText();
    // Opens the in-place editor on the current cell with no typed key.
    void StartCellEditing();

    // In-place editing: a temporary field element of the cell's kind edits the cell in a
    // window over it. row or column -1: the current cell; key: the virtual key that started the
    // editing or -1; (x, y): the click in the grid window's client area, (-1, -1) for none.
    void EnterCellEditor(int key, int row, int column, int x, int y);
    // Places the editor window over the current cell, hidden when the cell cannot be seen.
    void PositionCellEditor();
    // Stores the editor's value into the current cell (one undo step when it changed).
    void CommitCellEditor();
    // Commits, then discards the editor.
    void CloseCellEditor();
    // A key in the editor; true when the grid took it.
    bool OnEditorKey(int key, bool ctrl, bool shift);
    bool IsEditorMultiLine() const;
    void OnEditorTextChanged();
    // The open formula's references are coloured in the editor's text and their cells listed;
    // false when the formula has none.
    bool ColorFormulaReferences(std::vector<CLinkAddr>& out);
    // The cells the open formula refers to are highlighted; true when that changed.
    bool UpdateFormulaHighlight();
    // A click on a cell while a formula is edited puts the cell's reference into it (after an
    // operator, or in place of the reference at the caret); true when the click was used.
    bool InsertCellReference(int clickedRow, int clickedColumn);
    // The current cell's rectangle in the grid window's client area, cut at its edges; false
    // when the cell is hidden or there is none.
    bool GetCurrentCellRect(wxRect& out);
    CElementData* GetEditorField() const { return m_editorField.get(); }

    // The edit bar above the grid (none in a grid without one).
    void SetEditBar(CGridEditBar* bar) { m_editBar = bar; }
    CGridEditBar* GetEditBar() const { return m_editBar; }
    // The edit bar shows the current cell's text and kind.
    void UpdateEditBar();
    // Text typed in the edit bar goes into the open in-place editor.
    void SetEditorTextFromEditBar(const std::string& text);
    // The edit bar's Enter: the text into the current cell, one undo step.
    bool CommitEditBarText(const std::string& text);
    // A changed edit bar text goes into the cell before the cell is left.
    void CommitEditBarToCell(int row, int column);

    // The ranges a command works on (the selection, else the current cell).
    bool GetSelectedRanges(std::vector<CGridRange>& out);
    // The same for a command that changes cells: false, with a beep, when the data cannot be edited.
    bool GetEditableRanges(std::vector<CGridRange>& out);
    // The item commands of the grid (STGridCommands.cpp); false for a command not the grid's.
    bool RunItemCommand(int id);
    bool UpdateItemCommand(int id, wxUpdateUIEvent& event);
    void CopyCells();
    void CutCells();
    void PasteCells(bool plainOnly);
    // The Delete dialog, then what it chose.
    void DeleteSelection();
    void ClearSelectedCells();
    void ChooseCellsFont();
    // The sort dialog on the first selected range, then the sort; true when sorted.
    bool SortCellRange();
    // The count dialog, then the current cell's formula into that many cells below it.
    bool CopyFormulaDown();
    // Picture files chosen in a file dialog into the current column from the current cell down.
    bool ImportImagesIntoCells();

    // Drops on the grid (STGridCommands.cpp): a block dragged inside it moves (or with Ctrl is
    // copied); text tables from elsewhere are pasted at the cell under the pointer.
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;
    // A drag started on the selection carries its cells.
    void StartBlockDrag();
    wxWindow* GetEditorWindow() const { return m_editorWindow; }
    void OnEditUndo();
    void OnEditRedo();
    bool CanUndo() const { return m_model->GetUndoManager().CanUndo(); }
    bool CanRedo() const { return m_model->GetUndoManager().CanRedo(); }
    // Counts or sizes of the database changed elsewhere.
    void SyncWithDatabase();
    // The formula sheet: reloaded from every cell, kept in step with one stored cell, and the
    // text the formula engine is given for a cell.
    void LoadFormulaSheet();
    void OnCellChanged(CColumnData* column, int cellIndex);
    std::string GetCellSourceText(const CCellLocator& cell);

    // The display's zoom in percent: sizes and text are shown scaled, the database keeps its
    // own sizes.
    int GetZoom() const { return m_zoom; }
    void SetZoom(int percent);
    int Zoomed(int size) const { return int((long long)size * m_zoom / 100); }
    int Unzoomed(int size) const { return int((long long)size * 100 / m_zoom); }
    // Grid lines and headers ("Grid Properties").
    const CGridDisplayProperties& GetDisplayProperties() const { return m_display; }
    void SetDisplayProperties(const CGridDisplayProperties& properties);
    wxPen GetRowGridLinePen(int row) override;
    wxPen GetColGridLinePen(int column) override;

    // IGridKit
    bool GetCurrentCell(int& row, int& column) override;
    void SetCurrentCell(int row, int column) override;
    void SetTopRow(int row) override;
    void SetLeftColumn(int column) override;
    void RefreshGrid() override;
    int DefaultRowHeight() override { return GetDefaultRowSize(); }
    int DefaultColumnWidth() override { return GetDefaultColSize(); }
    int BaseRowHeaderWidth() override { return 50; }
    int ClientWidth() override { return Unzoomed(GetClientSize().x); }
    int ClientHeight() override { return Unzoomed(GetClientSize().y); }
    int MeasureCellWidth(CCellLocator& cell) override;
    int MeasureCellHeight(CCellLocator& cell) override;
    void Beep() override;
    void ScheduleRefresh() override;
    void CellShown(int row, int column) override;
    // The drawing context of the paint in progress on dc.
    CWxDrawContext& PaintContext(wxDC& dc);
    // How often the grid beeped at a refused key or edit.
    int GetBeepCount() const { return m_beeps; }

private:
    // Commands with a dialog or a box of their own.
    void ApplyFontBox(int id);
    void EditCellProperties();
    void EditGridProperties();
    void ToggleReadOnly();
    void ApplySizes();
    void OnKeyDown(wxKeyEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnCellDoubleClick(wxGridEvent& event);
    void OnCellClick(wxGridEvent& event);
    void OnLabelDoubleClick(wxGridEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void OnColumnSize(wxGridSizeEvent& event);
    void OnColumnAutoSize(wxGridSizeEvent& event);
    void OnLineMove(wxGridEvent& event, bool rows);
    void OnScrolled(wxScrollWinEvent& event);
    void OnGridMotion(wxMouseEvent& event);
    void OnButtonDown(wxMouseEvent& event);
    void OnRightButtonUp(wxMouseEvent& event);
    // The link under a point of the grid window in a data cell, empty when none.
    std::string LinkAt(int row, int column, const wxPoint& windowPoint);
    void RememberScrollPosition();
    CWxDrawContext& MeasuringContext();

    // The database may be edited here and has a parent.
    bool IsCommandEditable();
    // A copy's formats to the clipboard, with the current image cell's picture as a bitmap.
    bool PutCopyOnClipboard(std::unique_ptr<COleDataSource> source);
    // A bitmap on a clipboard without text into the cell; false when there is none.
    bool PasteClipboardPicture(int row, int column);
    // The database Read Only works on: the current item's, else this grid's.
    CDatabaseData* ReadOnlyTarget();
    // The data cell under a point of the grid window; false outside the data.
    bool CellAtPoint(const POINT& point, int& row, int& column);
    // The editor without storing anything; its window goes when the events resume.
    void DiscardCellEditor();
    void OnEditorWindowKey(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    std::unique_ptr<CGridViewModel> m_model;
    std::unique_ptr<CElementData> m_editorField;
    CGridEditBar* m_editBar = nullptr;
    // The ranges of the drag this grid runs; empty between drags.
    std::vector<CGridRange> m_dragRanges;
    // The selection a press landed in, which a drag then carries.
    std::vector<CGridRange> m_pressRanges;
    wxPoint m_pressPoint;
    wxGridCellCoords m_pressCell;
    wxWindow* m_editorWindow = nullptr;
    // The cell the editor edits (grid row and column).
    int m_editorRow = 0, m_editorColumn = 0;
    // The character of the key that opened the editor goes on to it.
    bool m_forwardTypedChar = false;
    bool m_handCursor = false;
    int m_beeps = 0;
    int m_zoom = 100;
    CGridDisplayProperties m_display;
    bool m_refreshPending = false;
    // The column widths last taken from the database.
    std::vector<int> m_appliedWidths;
    std::unique_ptr<wxClientDC> m_measureDC;
    std::unique_ptr<CWxDrawContext> m_measureContext;
    std::unique_ptr<CWxDrawContext> m_paintContext;
};

// The grid view of a database shown in a window, or null.
CSTGridView* GetGridViewOf(CDatabaseData* database);
