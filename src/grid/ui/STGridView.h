#pragma once
// CSTGridView: a database shown as a grid. A wxGrid over a virtual table that answers from the
// database; one renderer paints every cell with the cell text layout; the grid's own editors are
// off. Sizes, keys, clicks, header drags and the undo history go through CGridViewModel.

#include <memory>
#include <string>
#include <vector>

#include <wx/grid.h>

#include "grid/GridViewModel.h"

class CCellLocator;
class CColumnData;
class CDatabaseData;
class CWxDrawContext;
class wxClientDC;

class CSTGridView : public wxGrid, public IGridKit
{
public:
    CSTGridView(wxWindow* parent, CDatabaseData* database, wxWindowID id = wxID_ANY);
    ~CSTGridView() override;

    CDatabaseData* GetDatabase() const { return m_model->GetDatabase(); }
    CGridViewModel& GetModel() { return *m_model; }

    // The status bar's position pane text of the current cell (empty without one).
    std::string GetPositionText();
    // Opens the in-place editor on the current cell (none is built yet: nothing opens).
    void StartCellEditing(int firstKey = 0);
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

    // IGridKit
    bool GetCurrentCell(int& row, int& column) override;
    void SetCurrentCell(int row, int column) override;
    void SetTopRow(int row) override;
    void SetLeftColumn(int column) override;
    void RefreshGrid() override;
    int DefaultRowHeight() override { return GetDefaultRowSize(); }
    int DefaultColumnWidth() override { return GetDefaultColSize(); }
    int BaseRowHeaderWidth() override { return 50; }
    int ClientWidth() override { return GetClientSize().x; }
    int ClientHeight() override { return GetClientSize().y; }
    int MeasureCellWidth(CCellLocator& cell) override;
    int MeasureCellHeight(CCellLocator& cell) override;
    void Beep() override;
    void ScheduleRefresh() override;
    // The drawing context of the paint in progress on dc.
    CWxDrawContext& PaintContext(wxDC& dc);
    // How often the grid beeped at a refused key or edit.
    int GetBeepCount() const { return m_beeps; }

private:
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

    std::unique_ptr<CGridViewModel> m_model;
    bool m_handCursor = false;
    int m_beeps = 0;
    bool m_refreshPending = false;
    // The column widths last taken from the database.
    std::vector<int> m_appliedWidths;
    std::unique_ptr<wxClientDC> m_measureDC;
    std::unique_ptr<CWxDrawContext> m_measureContext;
    std::unique_ptr<CWxDrawContext> m_paintContext;
};

// The grid view of a database shown in a window, or null.
CSTGridView* GetGridViewOf(CDatabaseData* database);
