// The grid view's item commands: clipboard, delete and clear, cell formats and the formula wizard
// (charts and printing are the item view's, GridElementView).
#include <algorithm>
#include <cstdlib>

#include <wx/app.h>

#include "cells/CellProperty.h"
#include "cells/ui/CellPropertyDlg.h"
#include "database/CellLocator.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "database/CellLink.h"
#include "foundation/ClipFormats.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/FormatBarBoxes.h"
#include "commands/CommandsHost.h"
#include "grid/GridCellCommands.h"
#include "grid/GridClipboard.h"
#include "grid/GridSort.h"
#include "grid/ui/DelModeSelectDlg.h"
#include "grid/ui/FormulaWizard.h"
#include "grid/ui/GridSortDlg.h"
#include "grid/ui/STGridView.h"
#include "platform/DataSource.h"
#include "platform/ui/WxCommandId.h"

namespace {

constexpr int kClearCells = 1414;
constexpr int kCellProperties = 1497;
constexpr int kSortCellRange = 1493;
constexpr int kInsertFormula = 1519;
constexpr int kZoomIn = 1328;
constexpr int kZoomOut = 1329;
constexpr int kZoom100 = 1330;

struct CStyleCommand
{
    int id;
    char letter;
    const char* trace;
};
constexpr CStyleCommand kStyleCommands[] = {
    {ID_BOLD, 'B', "Set/unset Bold attribute in grid"},
    {ID_ITALIC, 'I', "Set/unset Italic attribute in grid"},
    {ID_UNDERLINE, 'U', "Set/unset Underline attribute in grid"},
    {ID_STRIKEOUT, 'X', "Set/unset Strikeout attribute in grid"},
};

const CStyleCommand* StyleCommandOf(int id)
{
    for (const CStyleCommand& command : kStyleCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

} // namespace

bool CSTGridView::GetSelectedRanges(std::vector<CGridRange>& out)
{
    std::vector<CGridRange> selection;
    for (const wxGridBlockCoords& block : GetSelectedBlocks())
        selection.push_back(
            CGridRange{block.GetTopRow() + 1, block.GetLeftCol() + 1, block.GetBottomRow() + 1, block.GetRightCol() + 1});
    int row = 0, column = 0;
    if (!GetCurrentCell(row, column))
        row = column = 0;
    return ::GetSelectedRanges(selection, m_model->GetRowCount(), m_model->GetColumnCount(), row, column, out);
}

bool CSTGridView::IsCommandEditable()
{
    CDatabaseData* database = GetDatabase();
    return m_model->IsDatabaseAlive() && database->GetParentElement() && CanEditData(database);
}

bool CSTGridView::RunItemCommand(int id)
{
    if (!m_model->IsDatabaseAlive())
        return false;
    std::vector<CGridRange> ranges;
    int row = 0, column = 0;
    GetCurrentCell(row, column);
    if (const CStyleCommand* style = StyleCommandOf(id)) {
        if (!GetDatabase()->GetParentElement())
            return true;
        LogUserAction(style->trace);
        if (GetSelectedRanges(ranges))
            ToggleCellsFontStyle(*m_model, ranges, style->letter, row, column);
        return true;
    }
    if (id >= ID_CAPTION_COLOR_FIRST && id <= ID_CAPTION_COLOR_LAST) {
        LogUserAction("Set grid color");
        if (GetSelectedRanges(ranges))
            SetCellsTextColour(*m_model, ranges, id - ID_CAPTION_COLOR_FIRST);
        return true;
    }
    switch (id) {
    case 713:
    case 714:
    case 715:
    case ID_STAMP_CALL_DURATION: InsertStampIntoCell(*m_model, id, row, column); return true;
    case ID_FONT_DIALOG: ChooseCellsFont(); return true;
    case ID_FONT_NAME_BOX:
    case ID_FONT_SIZE_BOX: {
        wxWindow* box = id == ID_FONT_NAME_BOX ? GetFontNameCombo() : GetFontSizeCombo();
        if (!box || !GetSelectedRanges(ranges))
            return true;
        const std::string text = GetAttributeBoxText(box);
        LogUserAction(id == ID_FONT_NAME_BOX ? "Edit font in grid" : "Edit font size in grid");
        if (id == ID_FONT_NAME_BOX)
            SetCellsFontFace(*m_model, ranges, text);
        else if (const int size = std::atoi(text.c_str()); size > 0)
            SetCellsFontSize(*m_model, ranges, size);
        SetFocus();
        return true;
    }
    case ID_SET_SELECTION_COLOR: {
        LogUserAction("Set grid color");
        const int index = CommandsHost().window.Get().GetPaletteColor();
        if (index >= 0 && index < 16 && GetSelectedRanges(ranges))
            SetCellsTextColour(*m_model, ranges, index);
        return true;
    }
    case ID_EDIT_COPY: CopyCells(); return true;
    case ID_EDIT_CUT: CutCells(); return true;
    case ID_EDIT_PASTE:
    case ID_PASTE_PLAIN_TEXT: PasteCells(id == ID_PASTE_PLAIN_TEXT); return true;
    case ID_DELETE_SELECTION: DeleteSelection(); return true;
    case kClearCells: ClearSelectedCells(); return true;
    case kCellProperties: {
        std::vector<CGridRange> selected;
        CCellProperty common;
        std::string sample;
        if (!CanEditData(GetDatabase())) {
            Beep();
            return true;
        }
        if (!GetSelectedRanges(selected) || !GetCommonCellFormat(*m_model, selected, common, sample))
            return true;
        CdCellProperty dialog(this);
        dialog.SetProperty(common);
        dialog.SetSampleText(sample);
        if (dialog.ShowModal() == wxID_OK) {
            CloseCellEditor();
            ApplyCellFormat(*m_model, selected, dialog.GetProperty());
        }
        return true;
    }
    case kInsertFormula: InsertFunctionInGrid(*this); return true;
    case kSortCellRange:
        LogUserAction("Sort Cell Range in Grid");
        if (!CanEditData(GetDatabase()))
            SafeMessageBox("Can't Sort Cell Range. Grid is read only.", Msg::IconStop);
        else
            SortCellRange();
        return true;
    default: return false;
    }
}

bool CSTGridView::UpdateItemCommand(int id, wxUpdateUIEvent& event)
{
    if (const CStyleCommand* style = StyleCommandOf(id)) {
        event.Enable(IsCommandEditable());
        int row = 0, column = 0;
        event.Check(GetCurrentCell(row, column) &&
                    GetCellFontAttributes(*m_model, row, column).find(style->letter) != std::string::npos);
        return true;
    }
    if (id >= ID_CAPTION_COLOR_FIRST && id <= ID_CAPTION_COLOR_LAST) {
        event.Enable(IsCommandEditable());
        return true;
    }
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE: event.Enable(true); return true;
    case ID_PASTE_PLAIN_TEXT: event.Enable(true); return true;
    case ID_DELETE_SELECTION: event.Enable(m_model->IsDatabaseAlive() && !GetDatabase()->IsReadOnly(false)); return true;
    case ID_FONT_NAME_BOX:
    case ID_FONT_SIZE_BOX: {
        event.Enable(IsCommandEditable());
        int row = 0, column = 0;
        std::string face;
        int size = 0;
        if (GetCurrentCell(row, column) && GetCellFontFaceAndSize(*m_model, row, column, face, size)) {
            if (wxWindow* box = id == ID_FONT_NAME_BOX ? GetFontNameCombo() : GetFontSizeCombo())
                ShowAttributeBoxText(box, id == ID_FONT_NAME_BOX ? face : (size > 0 ? std::to_string(size) : std::string()));
        }
        return true;
    }
    case ID_SET_SELECTION_COLOR:
    case 713:
    case 714:
    case 715:
    case ID_STAMP_CALL_DURATION:
    case ID_FONT_DIALOG:
    case kClearCells:
    case kInsertFormula: event.Enable(IsCommandEditable()); return true;
    case kCellProperties:
        event.Enable(IsCommandEditable() && GetDatabase() != g_pHandheldAddressBook);
        return true;
    case kSortCellRange:
        event.Enable(m_model->IsDatabaseAlive() && GetDatabase() != g_pHandheldAddressBook &&
                     GetDatabase() != g_pAddressBookDatabase);
        return true;
    default: return false;
    }
}

void CSTGridView::ChooseCellsFont()
{
    int row = 0, column = 0;
    CCellLocator cell;
    if (!IsCommandEditable() || !GetCurrentCell(row, column) || !m_model->BindCell(cell, row, column))
        return;
    LogUserAction("Set font attribute in grid");
    LOGFONT font{};
    COLORREF colour = 0;
    cell.GetPropertyConst().GetFont(font, colour);
    if (!ChooseFontDialog(font, colour, 0x101, this))
        return;
    std::vector<CGridRange> ranges;
    std::vector<int> rows, columns;
    if (!GetSelectedRanges(ranges) ||
        ::GetSelectedCells(ranges, m_model->GetRowCount(), m_model->GetColumnCount(), rows, columns) == 0 ||
        !m_model->BeginGroupOperation())
        return;
    for (size_t i = 0; i < rows.size(); ++i) {
        CCellLocator target;
        if (!m_model->BindCell(target, rows[i], columns[i]))
            continue;
        CCellProperty changed(target.GetPropertyConst());
        changed.SetFont(font, colour);
        target.SetProperty(changed, MERGE_ASSIGN);
    }
    m_model->CommitGroupOperation();
}

void CSTGridView::CopyCells()
{
    LogUserAction("Copy to clipboard from grid");
    std::vector<CGridRange> ranges;
    if (!GetSelectedRanges(ranges))
        return;
    auto source = std::make_unique<COleDataSource>();
    if (FillCopyDataSource(*m_model, ranges, *source))
        COleDataSource::SetClipboard(std::move(source));
}

void CSTGridView::CutCells()
{
    LogUserAction("Cut to clipboard");
    std::vector<CGridRange> ranges;
    if (!CanEditData(GetDatabase())) {
        Beep();
        return;
    }
    if (!GetSelectedRanges(ranges))
        return;
    auto source = std::make_unique<COleDataSource>();
    if (!FillCopyDataSource(*m_model, ranges, *source) || !COleDataSource::SetClipboard(std::move(source)))
        return;
    DeleteLines(*m_model, DELETE_CLEAR, ranges);
}

void CSTGridView::PasteCells(bool plainOnly)
{
    LogUserAction("Paste from clipboard");
    std::vector<CGridRange> ranges;
    if (!GetSelectedRanges(ranges))
        return;
    const int row = std::max(1, ranges.front().top), column = std::max(1, ranges.front().left);
    if (!CanEditData(GetDatabase())) {
        Beep();
        return;
    }
    CPasteTable table;
    if (!ReadClipboardTable(plainOnly, table)) {
        Beep();
        return;
    }
    if (PasteCellTable(*m_model, table, row, column) == EPasteResult::Pasted) {
        SetClipboardItemsPasted(true);
        m_model->MakeCellCurrent(row, column, true);
    }
}

void CSTGridView::DeleteSelection()
{
    LogUserAction("Delete from grid");
    CDatabaseData* database = GetDatabase();
    if (!CanEditData(database)) {
        Beep();
        return;
    }
    std::vector<CGridRange> selection;
    for (const wxGridBlockCoords& block : GetSelectedBlocks())
        selection.push_back(
            CGridRange{block.GetTopRow() + 1, block.GetLeftCol() + 1, block.GetBottomRow() + 1, block.GetRightCol() + 1});
    std::vector<CGridRange> ranges;
    GetSelectedRanges(ranges);
    CDelModeSelectDlg dialog(PreselectedDeleteKind(selection, m_model->GetRowCount(), m_model->GetColumnCount()),
                             database->GetTypeCode(), this);
    if (dialog.ShowModal() != CDelModeSelectDlg::IDC_OK)
        return;
    const int kind = dialog.m_type;
    if (kind == DELETE_COLUMNS && database == g_pHandheldAddressBook) {
        SafeMessageBox("The Palm Address Book fields can't be deleted.", Msg::IconStop);
        return;
    }
    if (kind == DELETE_COLUMNS && database == g_pAddressBookDatabase) {
        SafeMessageBox("Address Book fields can't be deleted.", Msg::IconStop);
        return;
    }
    CloseCellEditor();
    DeleteLines(*m_model, kind, ranges);
    if (kind != DELETE_GRID)
        SetFocus();
}

void CSTGridView::ClearSelectedCells()
{
    LogUserAction("Clear cells in grid");
    std::vector<CGridRange> ranges;
    if (!CanEditData(GetDatabase())) {
        Beep();
        return;
    }
    if (!GetSelectedRanges(ranges))
        return;
    if (SafeMessageBox("Clear selected cells?", Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk)
        DeleteLines(*m_model, DELETE_CLEAR, ranges);
    SetFocus();
}

bool CSTGridView::SortCellRange()
{
    std::vector<CGridRange> ranges;
    if (!GetSelectedRanges(ranges))
        return false;
    CGridRange block = ranges.front();
    block.top = std::max(1, block.top);
    block.left = std::max(1, block.left);
    block.bottom = std::min(m_model->GetRowCount(), block.bottom);
    block.right = std::min(m_model->GetColumnCount(), block.right);
    if (block.top == block.bottom && block.left == block.right) {
        SafeMessageBox("Please select a range of cells first.", Msg::IconStop);
        return false;
    }
    std::vector<std::string> names, signatures;
    std::string message;
    if (!GetSortFieldNames(*m_model, block, names, signatures, message)) {
        if (!message.empty())
            SafeMessageBox(message, Msg::IconStop);
        return false;
    }
    std::vector<CGridSort::CFieldName> fields;
    for (size_t i = 0; i < names.size(); ++i)
        fields.push_back(CGridSort::CFieldName{names[i], signatures[i]});
    CGridSort dialog(this);
    dialog.SetRange(fields);
    if (dialog.ShowModal() != wxID_OK || dialog.GetSortKeys().empty())
        return false;
    CloseCellEditor();
    return SortCellRangeBy(*m_model, block, dialog.GetSortKeys(), dialog.GetNamingChoice() == 0);
}

// ---- drag and drop ---------------------------------------------------------------------------

bool CSTGridView::CellAtPoint(const POINT& point, int& row, int& column)
{
    int x = 0, y = 0;
    CalcUnscrolledPosition(point.x, point.y, &x, &y);
    row = YToRow(y) + 1;
    column = XToCol(x) + 1;
    return row >= 1 && column >= 1 && row <= m_model->GetRowCount() && column <= m_model->GetColumnCount();
}

int CSTGridView::DragEnter(const COleDataSource& data, const POINT& point) { return DragOver(data, point); }

int CSTGridView::DragOver(const COleDataSource& data, const POINT& point)
{
    int row = 0, column = 0;
    const CClipFormats& formats = ClipFormats();
    const bool text = data.HasFormat(formats.gridCells) || data.HasFormat(formats.formattedText) || data.HasFormat(CF_TEXT);
    if (!m_model->IsDatabaseAlive() || !text || !CanEditData(GetDatabase()) || !CellAtPoint(point, row, column))
        return DropEffect::None;
    return m_dragRanges.empty() ? DropEffect::Copy : DropEffect::Move;
}

bool CSTGridView::Drop(const COleDataSource& data, int effect, const POINT& point)
{
    LogUserAction("Grid: OnDndDropData");
    int row = 0, column = 0;
    if (!m_model->IsDatabaseAlive() || !CellAtPoint(point, row, column))
        return false;
    CloseCellEditor();
    if (!m_dragRanges.empty()) {
        const std::vector<CGridRange> source = m_dragRanges;
        return MoveCellBlock(*m_model, source, row, column, effect == DropEffect::Move) == EPasteResult::Pasted;
    }
    const CClipFormats& formats = ClipFormats();
    for (UINT format : {formats.gridCells, formats.formattedText, UINT(CF_TEXT)}) {
        const std::vector<BYTE>* bytes = data.GetData(format);
        if (!bytes)
            continue;
        CPasteTable table;
        table.withCaptions = format == formats.gridCells;
        if (!TextToCellTable(TextUpToZero(*bytes), table.rows, format == CF_TEXT ? "\r\n" : "\r")) {
            Beep();
            return false;
        }
        return PasteCellTable(*m_model, table, row, column) == EPasteResult::Pasted;
    }
    return false;
}

void CSTGridView::StartBlockDrag()
{
    const std::vector<CGridRange> ranges = m_pressRanges;
    m_pressRanges.clear();
    if (ranges.empty() || !m_model->IsDatabaseAlive())
        return;
    COleDataSource source;
    if (!FillCopyDataSource(*m_model, ranges, source))
        return;
    m_dragRanges = ranges;
    CDnd::DragStartTick = GetTickCount();
    RunDragDrop(source, DropEffect::Copy | DropEffect::Move);
    m_dragRanges.clear();
}
