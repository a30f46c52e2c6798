/*
 * Shows a database as a wxGrid whose cells, sizes and order come from the grid model, and turns
 * the grid's events into changes of that model. wxGrid counts lines from 0 and the model from 1,
 * with 0 there meaning the headers, so each crossing adds or takes off one. Changes flow back
 * through RefreshGrid, which adjusts the line counts and widths before painting. Painting,
 * measuring and link lookup share one text layout and must agree on its width. Work that depends
 * on wx having finished an event is put off with CallAfter, and handlers that may lose the
 * database check for it again.
 */
#include "grid/ui/STGridView.h"

#include <algorithm>
#include <vector>

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "cells/CellProperty.h"
#include "commands/InsertCommands.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/CompressedImage.h"
#include "foundation/RtfString.h"
#include "grid/CellPainting.h"
#include "grid/CellTextLayout.h"
#include "grid/Diagram.h"
#include "grid/FormulaSheet.h"
#include "grid/ui/GridEditBar.h"
#include "foundation/UtilText.h"
#include "foundation/FontUtil.h"
#include "foundation/ui/FontDialog.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxKeys.h"
#include "platform/ui/WxText.h"
#include "views/ui/WxDrawContext.h"

namespace {

// Holds each view from its construction to its destruction without owning it; GetGridViewOf
// searches it.
std::vector<CSTGridView*>& LiveGridViews()
{
    static std::vector<CSTGridView*> views;
    return views;
}

// The table the grid asks: every answer comes from the database.
class CSTGridTable : public wxGridTableBase
{
public:
    explicit CSTGridTable(CGridViewModel& model) : m_model(model) {}

    int GetNumberRows() override { return m_model.GetRowCount(); }
    int GetNumberCols() override { return m_model.GetColumnCount(); }
    bool IsEmptyCell(int, int) override { return false; }
    // Hands wx the plain text: command runs are stripped here, while the renderer works from the
    // rich text.
    wxString GetValue(int row, int column) override
    {
        std::string text = m_model.GetCellValueText(row + 1, column + 1);
        StripCommandRuns(text);
        return CodePageToWx(text);
    }
    // Writing through wx is ignored, as edits reach the database through the cell editor or the
    // edit bar.
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int column) override
    {
        // The grid column is first turned into the database's own column index, as the two
        // numberings need not agree. A column that is not found gets an empty caption.
        CDatabaseData* database = m_model.GetDatabase();
        CColumnData* element = database->GetColumn(database->ColumnIndexFromGridColumn(column + 1));
        return element ? CodePageToWx(element->GetCaption()) : wxString();
    }
    wxString GetRowLabelValue(int row) override { return wxString::Format("%d", row + 1); }
    // Rows and columns come and go with the database; the grid is told by RefreshGrid.
    bool AppendRows(size_t) override { return true; }
    bool InsertRows(size_t, size_t) override { return true; }
    bool DeleteRows(size_t, size_t) override { return true; }
    bool AppendCols(size_t) override { return true; }
    bool InsertCols(size_t, size_t) override { return true; }
    bool DeleteCols(size_t, size_t) override { return true; }

private:
    // Borrowed from the view that created the table.
    CGridViewModel& m_model;
};

// The one renderer: background, picture, then the cell text through the layout engine.
class CSTGridCellRenderer : public wxGridCellRenderer
{
public:
    explicit CSTGridCellRenderer(CSTGridView* view) : m_view(view) {}

    wxGridCellRenderer* Clone() const override { return new CSTGridCellRenderer(m_view); }

    // Paints in layers: plain or selection background, then a highlight colour if there is one,
    // then the picture, then the text over it.
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override
    {
        (void)attr;
        // The background is filled before the cell is bound, so a cell that cannot be bound still
        // wipes out what was painted there before.
        const wxColour back = isSelected ? grid.GetSelectionBackground() : wxColour(*wxWHITE);
        dc.SetBrush(wxBrush(back));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        CCellLocator cell;
        if (!m_view->GetModel().BindCell(cell, row + 1, col + 1))
            return;
        CCellProperty shown;
        std::string text;
        CCellDrawOptions options;
        // The 7 pixels taken off are the same ones MeasureCellWidth adds: a cell 100 wide lays out
        // its text in 93. LinkAt must use the same width, or links would be found beside where
        // they are drawn.
        if (!m_view->GetModel().PrepareCellDrawing(cell, rect.width - 7, shown, text, options))
            return;
        const RECT area{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
        COLORREF highlight = 0;
        // A cell referenced by the edited formula wins over a diagram colour, and both cover the
        // selection background. The text layout is told which background it ends up on.
        if (m_view->GetModel().GetHighlightColor(row + 1, col + 1, highlight)) {
            dc.SetBrush(wxBrush(ToWxColour(highlight)));
            dc.DrawRectangle(rect);
            options.flags |= CDO_BORDER_LEFT | CDO_BORDER_TOP | CDO_BORDER_RIGHT | CDO_BORDER_BOTTOM | CDO_CORNER_MARKS;
            options.backColor = highlight;
        } else if (unsigned strip = 0; DiagramCellColor(m_view->GetDatabase(), row + 1, col + 1, highlight, strip)) {
            dc.SetBrush(wxBrush(ToWxColour(highlight)));
            dc.DrawRectangle(rect);
            options.flags |= strip;
            options.backColor = highlight;
        } else {
            options.backColor = FromWxColour(back);
        }
        if (shown.GetValueType() == CVT_IMAGE)
            DrawImage(dc, shown, area, options.flags);
        // Every cell selects its own font: the paint's context keeps the last one.
        options.restoreFont = false;
        DrawRichCellText(&m_view->PaintContext(dc), area, text, &options);
    }

    // The height is measured at the column's present width and is at least 1, because an empty
    // cell can measure 0. A cell that cannot be bound gets the default size.
    wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int row, int col) override
    {
        CCellLocator cell;
        if (!m_view->GetModel().BindCell(cell, row + 1, col + 1))
            return wxSize(m_view->GetDefaultColSize(), m_view->GetDefaultRowSize());
        return wxSize(m_view->MeasureCellWidth(cell), std::max(1, m_view->MeasureCellHeight(cell)));
    }

private:
    static void DrawImage(wxDC& dc, const CCellProperty& shown, const RECT& area, uint32_t flags)
    {
        const CCompressedImage& picture = shown.GetImage();
        if (picture.IsEmpty())
            return;
        // wxImage can decode a format only once its handler is registered. Looking first keeps
        // each paint from adding another one; wxImage owns the handlers it is given.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        // The stream reads the picture's own bytes without copying them, so the picture has to
        // stay alive until loading is done.
        wxMemoryInputStream stream(picture.GetBytes().data(), picture.GetBytes().size());
        // Whatever is not marked as PNG is tried as JPEG. If decoding fails, no picture is drawn
        // and the caller goes on with the text.
        const wxBitmapType type = picture.GetKind() == CCompressedImage::CI_PNG ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG;
        wxImage image;
        if (!image.LoadFile(stream, type) || image.GetWidth() <= 0 || image.GetHeight() <= 0)
            return;
        const RECT placed = PlaceCellImage(image.GetWidth(), image.GetHeight(), area, flags);
        const int w = placed.right - placed.left, h = placed.bottom - placed.top;
        if (w <= 0 || h <= 0)
            return;
        dc.DrawBitmap(wxBitmap(image.Scale(w, h, wxIMAGE_QUALITY_HIGH)), placed.left, placed.top, true);
    }

    CSTGridView* m_view;
};

// Headers: the note default font at 8 points.
LOGFONT HeaderFont()
{
    LOGFONT header = CellBaseFont();
    // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, rounded to 11. The minus sign makes
    // this the height of the characters and not of the whole line cell.
    header.lfHeight = -MulDiv(8, 96, 72);
    header.lfWeight = FW_NORMAL;
    return header;
}

// Row numbers go through the paint's shaped texts like the cells: wx's label text lays every
// number out twice, which cost a page scroll a third of its cell paint.
class CSTGridRowHeaderRenderer : public wxGridRowHeaderRendererDefault
{
public:
    explicit CSTGridRowHeaderRenderer(CSTGridView* view) : m_view(view) {}

    // wx's lines, as filled pixel rows: a stroked line costs a page scroll more than its number.
    void DrawBorder(const wxGrid&, wxDC& dc, wxRect& rect) const override
    {
        IDrawContext& context = m_view->PaintContext(dc);
        const COLORREF shadow = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW));
        const int l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
        // The right and bottom of a wxRect lie inside it, while a RECT ends before its right and
        // bottom, hence the + 1. For a header 40 wide from 0, r is 39 and this fills only pixel
        // column 39.
        context.FillRect(RECT{r, t, r + 1, b}, shadow);
        context.FillRect(RECT{l, t, l + 1, b}, shadow);
        context.FillRect(RECT{l, b, r + 1, b + 1}, shadow);
        context.FillRect(RECT{l + 1, t, l + 2, b}, RGB(255, 255, 255));
        context.FillRect(RECT{l + 1, t, r, t + 1}, RGB(255, 255, 255));
        // The rectangle is also the result: the label is drawn in what remains of it inside the
        // border.
        rect.Deflate(2);
    }

    void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                   int vertAlign, int textOrientation) const override
    {
        // Turned, disabled and empty labels are left to wx, as the code below handles only a plain
        // horizontal line.
        if (textOrientation != wxHORIZONTAL || !grid.IsThisEnabled() || value.empty()) {
            wxGridRowHeaderRendererDefault::DrawLabel(grid, dc, value, rect, horizAlign, vertAlign, textOrientation);
            return;
        }
        IDrawContext& context = m_view->PaintContext(dc);
        // The font has to be selected before widths and metrics are read, since both belong to the
        // current font.
        context.SelectFont(HeaderFont());
        const std::string text = WxToCodePage(value);
        const int* widths = context.CharWidths();
        int width = 0;
        // The table is indexed by byte, and the cast keeps characters above 127 from becoming
        // negative indexes. Three digits of 6 pixels add up to 18, and centred in 40 pixels they
        // start 11 in.
        for (const char c : text)
            width += widths[static_cast<unsigned char>(c)];
        const int height = context.ReadTextMetrics().tmHeight;
        int x = rect.x, y = rect.y;
        if (horizAlign & wxALIGN_RIGHT)
            x += rect.width - width;
        else if (horizAlign & wxALIGN_CENTRE_HORIZONTAL)
            x += (rect.width - width) / 2;
        if (vertAlign & wxALIGN_BOTTOM)
            y += rect.height - height;
        else if (vertAlign & wxALIGN_CENTRE_VERTICAL)
            y += (rect.height - height) / 2;
        context.SetBackgroundTransparent(true);
        context.SetTextColor(FromWxColour(grid.GetLabelTextColour()));
        context.TextOut(x, y, text.data(), int(text.size()));
    }

private:
    CSTGridView* m_view;
};

// Replaces the row header renderer alone; column headers and the corner keep the ones from wx. One
// renderer serves all rows, so it must not hold anything about a single row.
class CSTGridAttrProvider : public wxGridCellAttrProvider
{
public:
    explicit CSTGridAttrProvider(CSTGridView* view) : m_rowHeader(view) {}
    const wxGridRowHeaderRenderer& GetRowHeaderRenderer(int) override { return m_rowHeader; }

private:
    CSTGridRowHeaderRenderer m_rowHeader;
};

// These are the counts the grid currently works with, which RefreshGrid compares with those of the
// model.
int DatabaseLinesOf(wxGrid& grid, bool rows) { return rows ? grid.GetNumberRows() : grid.GetNumberCols(); }

} // namespace

// The order matters: the model comes first because the table keeps a reference to it, the table
// comes before the sizes because they need its counts, and the handlers are bound last, once the
// grid is set up.
CSTGridView::CSTGridView(wxWindow* parent, CDatabaseData* database, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_SUNKEN)
{
    ASSERT(database != nullptr);
    m_model = std::make_unique<CGridViewModel>(database, *this);
    LiveGridViews().push_back(this);
    auto* table = new CSTGridTable(*m_model);
    table->SetAttrProvider(new CSTGridAttrProvider(this));
    // With true the grid takes ownership of the table, and the table in turn owns the attribute
    // provider set above.
    SetTable(table, true, wxGridSelectCells);
    // Every cell of the table's one type is painted by the renderer of ours.
    SetDefaultRenderer(new CSTGridCellRenderer(this));
    RegisterDataType(wxGRID_VALUE_STRING, new CSTGridCellRenderer(this), new wxGridCellTextEditor);
    // Turns off the editing of wx itself, so its own text editor does not open beside the one
    // EnterCellEditor creates.
    EnableEditing(false);
    SetCellHighlightPenWidth(2);
    SetLabelFont(FontFromLogFont(HeaderFont(), 96));
    // Header drags are shown by the grid and carried out on the database.
    const bool movable = database != g_pHandheldAddressBook && database != g_pAddressBookDatabase;
    EnableDragColMove(movable);
    EnableDragRowMove(movable);
    // The grid takes drops of text tables; blocks are dragged by their selection (OnButtonDown).
    RegisterDndDropTarget(*this, GetGridWindow());
    ApplySizes();

    Bind(wxEVT_KEY_DOWN, &CSTGridView::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CSTGridView::OnChar, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CSTGridView::OnCellDoubleClick, this);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CSTGridView::OnCellClick, this);
    Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, &CSTGridView::OnLabelDoubleClick, this);
    Bind(wxEVT_GRID_SELECT_CELL, &CSTGridView::OnSelectCell, this);
    Bind(wxEVT_GRID_COL_SIZE, &CSTGridView::OnColumnSize, this);
    Bind(wxEVT_GRID_COL_AUTO_SIZE, &CSTGridView::OnColumnAutoSize, this);
    Bind(wxEVT_GRID_COL_MOVE, [this](wxGridEvent& event) { OnLineMove(event, false); });
    Bind(wxEVT_GRID_ROW_MOVE, [this](wxGridEvent& event) { OnLineMove(event, true); });
    Bind(wxEVT_MENU, &CSTGridView::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CSTGridView::OnUpdateCommand, this);
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                   wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                   wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CSTGridView::OnScrolled, this);
    GetGridWindow()->Bind(wxEVT_MOTION, &CSTGridView::OnGridMotion, this);
    // One drawing context serves the cells (or the row numbers) of a paint.
    for (wxWindow* window : {GetGridWindow(), GetGridRowLabelWindow()})
        window->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            // PaintContext recognises a DC by its address, and the DC of a new paint may lie where
            // a finished one was. Dropping the context beforehand prevents such a mix-up; dropping
            // it again afterwards leaves none pointing to a DC that is gone.
            m_paintContext.reset();
            event.Skip();
            CallAfter([this] { m_paintContext.reset(); });
        });
    GetGridWindow()->Bind(wxEVT_LEFT_DOWN, &CSTGridView::OnButtonDown, this);
    GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, &CSTGridView::OnButtonDown, this);
    GetGridWindow()->Bind(wxEVT_RIGHT_UP, &CSTGridView::OnRightButtonUp, this);
    GetGridWindow()->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        // A press on the selection that did not drag is a click on its cell.
        if (m_pressRanges.empty()) {
            event.Skip();
            return;
        }
        // The grid never saw the press that OnButtonDown held back, so the effect of a plain click
        // is made up for here: the selection goes and the cursor moves to the pressed cell.
        m_pressRanges.clear();
        ClearSelection();
        SetGridCursor(m_pressCell.GetRow(), m_pressCell.GetCol());
    });
    GetGridWindow()->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        event.Skip();
        // The grid scrolls only after this handler returns, so position and editor are brought up
        // to date afterwards.
        CallAfter([this] {
            RememberScrollPosition();
            PositionCellEditor();
        });
    });

    // The widest a column is shown follows the window's width.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Runs after the grid has taken its new size, because the column widths asked for depend
        // on it.
        CallAfter([this] {
            RefreshGrid();
            PositionCellEditor();
        });
    });
    LoadFormulaSheet();
    CallAfter([this] { m_model->RestoreScrollPosition(); });
}

// An open edit is stored if the database still exists, then the editor is taken down while the
// model it uses is still there. Leaving the list last ends all lookups through GetGridViewOf.
CSTGridView::~CSTGridView()
{
    if (m_editorField && m_model->IsDatabaseAlive())
        CommitCellEditor();
    DiscardCellEditor();
    auto& views = LiveGridViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

// Compares addresses and gives the first view found, or null if the database has none open.
CSTGridView* GetGridViewOf(CDatabaseData* database)
{
    for (CSTGridView* view : LiveGridViews())
        if (view->GetDatabase() == database)
            return view;
    return nullptr;
}

// Sets all sizes from the model, where row 0 is the header row and column 0 the strip of row
// numbers. The widths are also noted in m_appliedWidths, so that RefreshGrid can later tell which
// ones the model changed.
void CSTGridView::ApplySizes()
{
    // Records keep no heights of their own: one default height serves every row.
    SetDefaultRowSize(std::max(GetCharHeight() + 6, 18), true);
    SetColLabelSize(m_model->GetRowHeight(0));
    SetRowLabelSize(m_model->GetColumnWidth(0));
    m_appliedWidths.assign(size_t(GetNumberCols()), -1);
    // The batch keeps the grid from repainting for each single column.
    BeginBatch();
    for (int c = 0; c < GetNumberCols(); ++c) {
        m_appliedWidths[size_t(c)] = m_model->GetColumnWidth(c + 1);
        SetColSize(c, m_appliedWidths[size_t(c)]);
    }
    EndBatch();
}

// ---- IGridKit --------------------------------------------------------------------------------

bool CSTGridView::GetCurrentCell(int& row, int& column)
{
    // Without a cursor wx reports -1, which becomes 0 and fails the test. The arguments are
    // written even then, so a caller may use them only after true. The upper bounds catch a cursor
    // left beyond lines that have gone.
    row = GetGridCursorRow() + 1;
    column = GetGridCursorCol() + 1;
    return row > 0 && column > 0 && row <= GetNumberRows() && column <= GetNumberCols();
}

void CSTGridView::SetCurrentCell(int row, int column)
{
    if (row < 1 || column < 1 || row > GetNumberRows() || column > GetNumberCols())
        return;
    // Moving the cursor raises the select event, so OnSelectCell runs from here: it closes an
    // editor on another cell and, unless the sync guard is set, makes the new cell current in the
    // database.
    SetGridCursor(row - 1, column - 1);
    MakeCellVisible(row - 1, column - 1);
}

void CSTGridView::SetTopRow(int row)
{
    if (row < 1 || row > GetNumberRows())
        return;
    int unitX = 0, unitY = 0, x = 0, y = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    GetViewStart(&x, &y);
    // Scroll counts in scroll units, not pixels: a row starting at pixel 180 with a unit of 15 is
    // unit 12. The horizontal position is passed back unchanged, and a unit of 0 would make the
    // division fail.
    if (unitY > 0)
        Scroll(x, CellToRect(row - 1, 0).GetTop() / unitY);
}

void CSTGridView::SetLeftColumn(int column)
{
    if (column < 1 || column > GetNumberCols())
        return;
    int unitX = 0, unitY = 0, x = 0, y = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    GetViewStart(&x, &y);
    // The counterpart of SetTopRow: only the horizontal position changes.
    if (unitX > 0)
        Scroll(CellToRect(0, column - 1).GetLeft() / unitX, y);
}

// Brings counts, widths and header height in line with the database and repaints. It is meant to
// be called after any change, as it adjusts only counts and widths that differ.
void CSTGridView::RefreshGrid()
{
    // Tell the grid how the database's counts moved, then paint everything again.
    for (const bool rows : {true, false}) {
        const int shown = DatabaseLinesOf(*this, rows);
        const int wanted = rows ? m_model->GetRowCount() : m_model->GetColumnCount();
        if (wanted == shown)
            continue;
        const int kind = wanted > shown ? (rows ? wxGRIDTABLE_NOTIFY_ROWS_APPENDED : wxGRIDTABLE_NOTIFY_COLS_APPENDED)
                                        : (rows ? wxGRIDTABLE_NOTIFY_ROWS_DELETED : wxGRIDTABLE_NOTIFY_COLS_DELETED);
        // Lines are added and removed at the end, wherever the database changed, because the texts
        // are fetched anew anyway. Going from 10 to 7 removes 3 from position 7; going from 7 to
        // 10 appends 3.
        wxGridTableMessage message(GetTable(), kind, wanted > shown ? wanted - shown : wanted,
                                   wanted > shown ? 0 : shown - wanted);
        if (wanted > shown)
            message.SetCommandInt(wanted - shown);
        ProcessTableMessage(message);
    }
    // A width the database answers anew replaces the grid's; a width the grid keeps itself (a
    // read-only database refused it) stays until then.
    m_appliedWidths.resize(size_t(GetNumberCols()), -1);
    BeginBatch();
    for (int c = 0; c < GetNumberCols(); ++c) {
        const int width = m_model->GetColumnWidth(c + 1);
        // Compared with the model's last answer and not with the grid's present width, since the
        // two may differ on purpose.
        if (width != m_appliedWidths[size_t(c)]) {
            SetColSize(c, width);
            m_appliedWidths[size_t(c)] = width;
        }
    }
    EndBatch();
    SetColLabelSize(m_model->GetRowHeight(0));
    ForceRefresh();
}

void CSTGridView::SyncWithDatabase() { RefreshGrid(); }

// ---- formula sheet ---------------------------------------------------------------------------

void CSTGridView::LoadFormulaSheet()
{
    m_model->LoadFormulaSheet();
    ForceRefresh();
}

void CSTGridView::OnCellChanged(CColumnData* column, int cellIndex) { m_model->OnCellChanged(column, cellIndex); }

std::string CSTGridView::GetCellSourceText(const CCellLocator& cell)
{
    // Works on a copy, so the caller's locator stays as it was.
    CCellLocator copy = cell;
    return m_model->GetFormulaSheet().GetCellSourceText(copy);
}

// Gives the width that shows the content without a break, including 7 pixels of padding: a longest
// line of 50 gives 57. An invalid cell gives -1 and one that cannot be prepared for drawing gives
// 0.
int CSTGridView::MeasureCellWidth(CCellLocator& cell)
{
    if (!cell.IsValid())
        return -1;
    CCellProperty shown;
    std::string text;
    CCellDrawOptions options;
    // 993 is the 1000 of the measuring rectangle below less the 7 of padding, so preparation and
    // layout assume the same width.
    if (!m_model->PrepareCellDrawing(cell, 993, shown, text, options))
        return 0;
    if (shown.GetValueType() == CVT_IMAGE) {
        const SIZE size = shown.GetImage().GetPixelSize();
        return (shown.GetImage().IsEmpty() ? 0 : int(size.cx)) + 7;
    }
    options.flags |= CDO_MEASURE;
    DrawRichCellText(&MeasuringContext(), RECT{0, 0, 1000, 1000}, text, &options);
    return options.maxLineWidth + 7;
}

// Measures at the column's present width, since that decides where lines break; a width must
// therefore be set before the height is asked for. Columns narrower than 10 are measured as 10,
// which leaves at least 3 pixels for text.
int CSTGridView::MeasureCellHeight(CCellLocator& cell)
{
    if (!cell.IsValid())
        return -1;
    const int width = std::max(10, GetColSize(cell.GetGridColumn() - 1));
    CCellProperty shown;
    std::string text;
    CCellDrawOptions options;
    if (!m_model->PrepareCellDrawing(cell, width - 7, shown, text, options))
        return 0;
    if (shown.GetValueType() == CVT_IMAGE)
        return shown.GetImage().IsEmpty() ? 0 : int(shown.GetImage().GetPixelSize().cy);
    // The layout returns its sizes through the options, from which the total height is read
    // afterwards.
    options.flags |= CDO_MEASURE;
    DrawRichCellText(&MeasuringContext(), RECT{0, 0, width, 1000}, text, &options);
    return options.totalHeight;
}

// Any number of calls before the next round of events lead to a single refresh.
void CSTGridView::ScheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    CallAfter([this] {
        // Cleared before the refresh, so that a change made while it runs can schedule another.
        // The database is checked because it may have gone since the call.
        m_refreshPending = false;
        if (m_model->IsDatabaseAlive())
            RefreshGrid();
    });
}

// Keeps one context for as long as the same DC is painted, so that its font and shaped texts are
// reused from cell to cell. The reference is good only within the present paint.
CWxDrawContext& CSTGridView::PaintContext(wxDC& dc)
{
    if (!m_paintContext || &m_paintContext->DC() != &dc)
        m_paintContext = std::make_unique<CWxDrawContext>(&dc);
    return *m_paintContext;
}

CWxDrawContext& CSTGridView::MeasuringContext()
{
    // One context serves a whole best fit over every row; it goes when the events resume.
    if (!m_measureContext) {
        m_measureDC = std::make_unique<wxClientDC>(GetGridWindow());
        // The context points to the DC, so it is built after it and below released before it.
        // Callers must not keep the reference beyond the current event.
        m_measureContext = std::make_unique<CWxDrawContext>(m_measureDC.get());
        CallAfter([this] {
            m_measureContext.reset();
            m_measureDC.reset();
        });
    }
    return *m_measureContext;
}

void CSTGridView::Beep()
{
    ++m_beeps;
    wxBell();
}

// ---- commands --------------------------------------------------------------------------------

std::string CSTGridView::GetPositionText()
{
    int row = 0, column = 0;
    return GetCurrentCell(row, column) ? FormatGridPosition(row, column) : std::string();
}

void CSTGridView::OnCommand(wxCommandEvent& event)
{
    switch (WxIdToCommand(event.GetId())) {
    case ID_EDIT_UNDO: OnEditUndo(); break;
    case ID_EDIT_REDO: OnEditRedo(); break;
    case InsertCmd::InsertRecord:
        LogUserAction("Insert record to grid");
        m_model->InsertRecordAtCurrent(false);
        SetFocus();
        break;
    case InsertCmd::AddRecord:
        LogUserAction("Add record to grid");
        m_model->InsertRecordAtCurrent(true);
        break;
    default:
        // Commands the grid does not know are offered to the item command handling, and skipped if
        // that does not take them either, so that a parent window can.
        if (!RunItemCommand(WxIdToCommand(event.GetId())))
            event.Skip();
        break;
    }
}

void CSTGridView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    switch (WxIdToCommand(event.GetId())) {
    case ID_EDIT_UNDO: event.Enable(CanUndo()); break;
    case ID_EDIT_REDO: event.Enable(CanRedo()); break;
    case InsertCmd::InsertRecord:
    case InsertCmd::AddRecord: event.Enable(CanEditData(GetDatabase())); break;
    case ID_INDICATOR_POSITION: {
        // The text is set again only when the view or its cell changed.
        static const CSTGridView* shownView = nullptr;
        // These are shared by all grid views, as is the position indicator, so switching between
        // two views sets the text again even for the same row and column.
        static int shownRow = -1, shownColumn = -1;
        int row = 0, column = 0;
        event.Enable(true);
        if (!GetCurrentCell(row, column)) {
            // Forgetting the view makes the next valid cell count as changed, or the blank text
            // would stay when the cursor returns to the same cell.
            shownView = nullptr;
            std::string empty;
            CenterTextWithBlanks(empty, 30, 1);
            event.SetText(CodePageToWx(empty));
        } else if (shownView != this || row != shownRow || column != shownColumn) {
            shownView = this;
            shownRow = row;
            shownColumn = column;
            event.SetText(CodePageToWx(FormatGridPosition(row, column)));
        }
        break;
    }
    default:
        if (!UpdateItemCommand(WxIdToCommand(event.GetId()), event))
            event.Skip();
        break;
    }
}

void CSTGridView::OnEditUndo() { m_model->Undo(); }

void CSTGridView::OnEditRedo() { m_model->Redo(); }

// ---- keys and mouse --------------------------------------------------------------------------

void CSTGridView::OnKeyDown(wxKeyEvent& event)
{
    if (!m_model->IsDatabaseAlive()) {
        event.Skip();
        return;
    }
    const int key = WxKeyToVirtualKey(event.GetKeyCode());
    const bool ctrl = event.ControlDown(), shift = event.ShiftDown();
    // Returning without Skip keeps the grid from also handling the key.
    if (ctrl && key == 'Z') {
        shift ? OnEditRedo() : OnEditUndo();
        return;
    }
    if (ctrl && key == 123) {
        int row = 0, column = 0;
        if (GetCurrentCell(row, column)) {
            // The text is stripped of command runs and blanks before it is tested, as either would
            // hide an address. This path asks for no right to edit, and the key is used up even if
            // no link is there.
            std::string text = m_model->GetCellValueText(row, column);
            StripCommandRuns(text);
            TrimBlanks(text);
            if (IsWebAddress(text))
                FollowCellLink(text);
        }
        return;
    }
    CDatabaseData* database = GetDatabase();
    const bool canEdit = CanEditData(database);
    int row = 0, column = 0;
    const bool current = GetCurrentCell(row, column);
    // The decision is made from plain values alone, among them whether the cursor is on the last
    // row; everything that acts on the grid follows in the switch.
    const CGridKeyDecision decision = DecideGridKey(key, ctrl, shift, canEdit, current && row == GetNumberRows());
    switch (decision.action) {
    case EGridKey::NextCell:
    case EGridKey::PreviousCell:
        m_model->MoveToNeighbourCell(decision.action == EGridKey::NextCell ? 4 : 5);
        m_model->SyncCurrentCellFromDatabase();
        SetFocus();
        break;
    case EGridKey::StartEditing: StartCellEditing(); break;
    case EGridKey::LeaveEditMode: {
        // A record or column may stand for the database as the current item.
        CElementData* current = CElementData::CurrentElement;
        (current && current->GetParentElement() == database ? current : database)->ExitEditMode();
        break;
    }
    case EGridKey::RowEnd:
        if (current)
            SetCurrentCell(row, GetNumberCols());
        break;
    case EGridKey::RowStart:
        if (current)
            SetCurrentCell(row, 1);
        break;
    case EGridKey::AppendRecord: m_model->InsertRecordAtCurrent(true); break;
    case EGridKey::InsertRecord: m_model->InsertRecordAtCurrent(false); break;
    case EGridKey::DeleteChoice: DeleteSelection(); break;
    case EGridKey::TypeIntoCell:
        // The -1 values select the current cell. The key itself only marks the editor as opened by
        // typing; its character comes later through OnChar.
        EnterCellEditor(key, -1, -1, -1, -1);
        // The key's character follows as a char event: it goes on to the editor.
        if (m_editorWindow) {
            // Without Skip, wx would produce no character event for this key and the first letter
            // typed would be lost.
            event.Skip();
            return;
        }
        break;
    case EGridKey::Beep: Beep(); break;
    case EGridKey::None: break;
    }
    // Keys that were not handled go on to wxGrid, which has its own navigation.
    if (!decision.handled)
        event.Skip();
}

void CSTGridView::OnCellDoubleClick(wxGridEvent& event)
{
    CDatabaseData* database = GetDatabase();
    // Asking for read-only with a message may let other events run and the database be deleted.
    // The guard tells afterwards whether it is still there, and nothing may use the pointer before
    // that test.
    CElementRef guard(database);
    if (database->IsReadOnly(true) || !guard.Get())
        return;
    const int row = event.GetRow() + 1, column = event.GetCol() + 1;
    CCellLocator cell;
    if (!CanEditData(database) || !m_model->BindCell(cell, row, column) || cell.GetColumn()->GetReadOnlySource())
        return;
    // A check cell needs no editor: the double click turns its value over directly.
    if (cell.GetPropertyConst().GetValueType() == CVT_CHECK) {
        m_model->ToggleCheckCell(row, column);
        return;
    }
    // Must come before EnterCellEditor, which places its window over the current cell. The click
    // position goes along so that the caret lands where the user clicked.
    m_model->MakeCellCurrent(row, column, true);
    const wxPoint point = event.GetPosition();
    EnterCellEditor(-1, row, column, point.x, point.y);
}

void CSTGridView::OnCellClick(wxGridEvent& event)
{
    event.Skip();
    int x = 0, y = 0;
    // LinkAt compares with cell rectangles in the unscrolled coordinates of the whole grid, so the
    // click is moved into them first.
    CalcUnscrolledPosition(event.GetPosition().x, event.GetPosition().y, &x, &y);
    const std::string link = LinkAt(event.GetRow() + 1, event.GetCol() + 1, wxPoint(x, y));
    if (!link.empty())
        FollowCellLink(link);
}

void CSTGridView::OnLabelDoubleClick(wxGridEvent& event)
{
    CDatabaseData* database = GetDatabase();
    // Only column labels sort: they come with row -1 and a column of 0 or more. Row labels and the
    // corner are passed on.
    if (event.GetRow() != -1 || event.GetCol() < 0) {
        event.Skip();
        return;
    }
    CElementRef guard(database);
    if (database->IsReadOnly(true) || !guard.Get())
        return;
    SortByColumn(database, database->ColumnIndexFromGridColumn(event.GetCol() + 1));
    RefreshGrid();
}

// wx sends this before it moves the cursor, so GetCurrentCell still gives the cell being left
// while the event names the new one.
void CSTGridView::OnSelectCell(wxGridEvent& event)
{
    event.Skip();
    // The cell being left takes what the edit bar and its editor hold.
    int row = 0, column = 0;
    if (GetCurrentCell(row, column) && (event.GetRow() + 1 != row || event.GetCol() + 1 != column)) {
        // The bar's text has to be stored before its editing is ended without storing.
        CommitEditBarToCell(row, column);
        if (m_editBar && m_editBar->IsEditing())
            m_editBar->EndEditing(false);
    }
    // The editor's own cell is compared, not the cursor, so selecting the edited cell again leaves
    // the editor open.
    if (m_editorField && (event.GetRow() + 1 != m_editorRow || event.GetCol() + 1 != m_editorColumn))
        CloseCellEditor();
    // While the cursor is being moved to follow the database, the guard is set and the move is not
    // reported back to it, which would otherwise go round in a circle.
    if (!m_model->currentCellSyncGuard)
        m_model->MakeCellCurrent(event.GetRow() + 1, event.GetCol() + 1, true);
}

void CSTGridView::OnColumnSize(wxGridSizeEvent& event)
{
    const int column = event.GetRowOrCol();
    // If the width is refused, the grid simply keeps the one the user dragged.
    if (!m_model->StoreColumnWidth(column + 1, GetColSize(column)))
        return;
    // Read back because the model may answer with another width than the one stored. Noting it in
    // m_appliedWidths keeps the next RefreshGrid from treating it as news.
    const int width = m_model->GetColumnWidth(column + 1);
    if (size_t(column) < m_appliedWidths.size())
        m_appliedWidths[size_t(column)] = width;
    if (GetColSize(column) != width)
        SetColSize(column, width);
}

void CSTGridView::OnColumnAutoSize(wxGridSizeEvent& event)
{
    const int column = event.GetRowOrCol();
    // Storing -1 gives up the fixed width, and the model is then asked which width results. If the
    // store is refused, Skip leaves the fitting to wxGrid.
    if (m_model->StoreColumnWidth(column + 1, -1)) {
        const int width = m_model->GetColumnWidth(column + 1);
        if (size_t(column) < m_appliedWidths.size())
            m_appliedWidths[size_t(column)] = width;
        SetColSize(column, width);
    } else {
        event.Skip();
    }
}

void CSTGridView::OnLineMove(wxGridEvent& event, bool rows)
{
    // The grid shows the move first; then its order goes back and the database's changes.
    const int line = rows ? (event.GetRow() >= 0 ? event.GetRow() : event.GetCol())
                          : (event.GetCol() >= 0 ? event.GetCol() : event.GetRow());
    if (line < 0)
        return;
    // The event comes before the grid has moved the line, so the new position can be read only
    // after it. The line index itself is the one from the unmoved order.
    CallAfter([this, line, rows] {
        const int position = rows ? GetRowPos(line) : GetColPos(line);
        // The display order is reset at once, so that grid lines and database lines keep the same
        // numbering after the database has moved its own.
        rows ? ResetRowPos() : ResetColPos();
        if (position != line) {
            // The line lands at the display position; before the line that is there now.
            const int destination = position > line ? position + 2 : position + 1;
            // The destination is the 1-based line before which the moved one is put. Taking B from
            // index 1 of A B C D E to position 3 gives 5, so it lands before E; taking D from
            // index 3 to position 1 gives 2, before B.
            m_model->MoveGridLines({line + 1}, destination, rows);
        }
        RefreshGrid();
    });
}

void CSTGridView::OnScrolled(wxScrollWinEvent& event)
{
    event.Skip();
    CallAfter([this] {
        RememberScrollPosition();
        PositionCellEditor();
    });
}

void CSTGridView::RememberScrollPosition()
{
    const int top = GetFirstFullyVisibleRow();
    const int left = GetFirstFullyVisibleColumn();
    // With no row or column fully in view the result is negative, and the position remembered
    // earlier is kept.
    if (top >= 0 && left >= 0)
        m_model->SetScrollPosition(top + 1, left + 1);
}

// Finds a link by running the cell's text layout in hit-test mode, with the same rectangle and
// width as the painting. The point is in unscrolled grid coordinates. An empty result means that
// no link lies there or the cell cannot be laid out.
std::string CSTGridView::LinkAt(int row, int column, const wxPoint& point)
{
    CCellLocator cell;
    if (!m_model->BindCell(cell, row, column))
        return std::string();
    const wxRect rect = CellToRect(row - 1, column - 1);
    CCellProperty shown;
    std::string text;
    CCellDrawOptions options;
    if (!m_model->PrepareCellDrawing(cell, rect.width - 7, shown, text, options))
        return std::string();
    wxClientDC dc(GetGridWindow());
    CWxDrawContext context(&dc);
    options.flags |= CDO_HIT_TEST;
    options.hitX = point.x;
    options.hitY = point.y;
    DrawRichCellText(&context, RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}, text, &options);
    return options.link;
}

void CSTGridView::OnButtonDown(wxMouseEvent& event)
{
    // The read-only message may pump events, and those may delete the database.
    if (!m_model->IsDatabaseAlive())
        return;
    // The reference is taken before the question and tested after it, for the reason given above.
    // The answer itself is not used, so cells of a read-only database can still be selected.
    CElementRef database(GetDatabase());
    GetDatabase()->IsReadOnly(true);
    if (!database.Get())
        return;
    if (event.LeftDown() && m_editorField) {
        // A click while a formula is edited may put the clicked cell's reference into it.
        int x = 0, y = 0;
        CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
        // A press outside the cells gives -1 and so 0 here, which the test below turns away.
        const int row = YToRow(y) + 1, column = XToCol(x) + 1;
        if (row >= 1 && column >= 1 && InsertCellReference(row, column))
            return;
    }
    // The grid clears its selection on the press: a drag of the block starts from it.
    m_pressRanges.clear();
    std::vector<CGridRange> ranges;
    int x = 0, y = 0;
    CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
    const int row = YToRow(y) + 1, column = XToCol(x) + 1;
    // Only a plain press can start a block drag; Shift and Ctrl change the selection and belong to
    // the grid. Ranges of a single cell do not count either, so pressing row 3 of a range from row
    // 2 to 4 waits for a drag, while pressing a lone selected cell is an ordinary click.
    if (event.LeftDown() && !event.ShiftDown() && !event.ControlDown() && GetSelectedRanges(ranges) &&
        std::any_of(ranges.begin(), ranges.end(), [&](const CGridRange& r) {
            return r.Contains(row, column) && (r.top != r.bottom || r.left != r.right);
        }))
        m_pressRanges = ranges;
    // A press on the selection waits for a drag of the block; the grid sees it only as a click.
    if (!m_pressRanges.empty()) {
        // The point is where OnGridMotion measures the drag from, and the cell is where the cursor
        // goes if the button is released without one.
        m_pressPoint = event.GetPosition();
        m_pressCell = wxGridCellCoords(row - 1, column - 1);
        SetFocus();
        return;
    }
    event.Skip();
}

void CSTGridView::OnRightButtonUp(wxMouseEvent& event)
{
    if (!m_model->IsDatabaseAlive())
        return;
    // The database's own edit mode for a grid is not there yet (a database hands edit mode to
    // its current column): the menu comes without it.
    CElementRef database(GetDatabase());
    const wxPoint screen = GetGridWindow()->ClientToScreen(event.GetPosition());
    GetDatabase()->ShowContextMenu(screen.x, screen.y);
    // A command chosen from the menu may have deleted the database, so it is looked up again
    // before the view takes the focus.
    if (database.Get())
        SetFocus();
}

void CSTGridView::OnGridMotion(wxMouseEvent& event)
{
    if (!m_pressRanges.empty()) {
        const wxPoint moved = event.GetPosition() - m_pressPoint;
        // A small shake of the hand is no drag: a move of 3 and 1 adds up to 4 and is ignored, 3
        // and 2 make 5 and start it. Until then the motion is kept from the grid, which would
        // begin a new selection.
        if (event.LeftIsDown() && std::abs(moved.x) + std::abs(moved.y) > 4)
            StartBlockDrag();
        return;
    }
    event.Skip();
    // Link lookup lays out the cell's text, so it is left out during drags, and without a database
    // there is nothing to look up.
    if (event.Dragging() || !m_model->IsDatabaseAlive())
        return;
    int x = 0, y = 0;
    CalcUnscrolledPosition(event.GetX(), event.GetY(), &x, &y);
    const int row = YToRow(y), column = XToCol(x);
    const bool overLink = row >= 0 && column >= 0 && !LinkAt(row + 1, column + 1, wxPoint(x, y)).empty();
    // The cursor is set only when it has to change, as this runs for each movement of the mouse.
    // The null cursor brings back the default one.
    if (overLink != m_handCursor) {
        m_handCursor = overLink;
        GetGridWindow()->SetCursor(overLink ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    }
}

