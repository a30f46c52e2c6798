/*
 * Turns a grid selection into clipboard formats and stores text tables, databases and pictures
 * back into cells. Rows and columns passed in are grid positions counted from 1. A copy is built
 * from the distinct rows and columns the ranges touch, so separate ranges close up into one dense
 * table. A text paste first runs its checks, which change no cell, then opens a group operation,
 * stores the cells and commits. A drag inside the grid takes the same path with a table made from
 * its own selection. Once BeginGroupOperation has succeeded, each way out of a function must pass
 * CommitGroupOperation.
 */
#include "grid/GridClipboard.h"

#include <algorithm>

#include "database/CellLink.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "foundation/ClipFormats.h"
#include "foundation/CompressedImage.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "grid/GridViewModel.h"
#include "selector/RtfWriter.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"

namespace {

// Temporary databases go without a trace in the undo history.
struct CQuietDelete
{
    void operator()(CElementData* element) const
    {
        // The suspender must be built before the delete and live past it, because the element's
        // destructor has to run while undo is suspended.
        CUndoSuspender suspend(true);
        delete element;
    }
};

// Text on the clipboard ends its lines with CR LF.
std::string ClipboardLineEnds(const std::string& text)
{
    // Only a CR without a following LF gets one: "a\rb" becomes "a\r\nb", while "a\r\nb" and a
    // lone LF stay as they are. A CR at the very end is completed too. Running the result through
    // again changes nothing.
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            out += '\n';
    }
    return out;
}

std::vector<BYTE> Bytes(const std::string& text)
{
    const std::string lines = ClipboardLineEnds(text);
    std::vector<BYTE> bytes(lines.begin(), lines.end());
    // The closing zero marks the end of the text, since a global memory block can be larger than
    // the data put in it. ReadClipboardTable cuts at this zero.
    bytes.push_back(0);
    return bytes;
}

bool InRanges(const std::vector<CGridRange>& ranges, int row, int column)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const CGridRange& r) { return r.Contains(row, column); });
}

std::vector<int> Unique(std::vector<int> lines)
{
    // std::unique drops only equal neighbours, so the sort has to come first: {5, 2, 5} becomes
    // {2, 5, 5} and then {2, 5}.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// The rows and the columns the ranges select, each once, in order.
void SelectedRowsAndColumns(CGridViewModel& model, const std::vector<CGridRange>& ranges, std::vector<int>& rows,
                            std::vector<int>& columns)
{
    // The flag chooses the axis, true for rows and false for columns. Ranges that overlap or lie
    // side by side can name a line twice, which would double it in the copied table without the
    // Unique calls below.
    GetSelectedLines(ranges, model.GetRowCount(), model.GetColumnCount(), true, rows);
    GetSelectedLines(ranges, model.GetRowCount(), model.GetColumnCount(), false, columns);
    rows = Unique(rows);
    columns = Unique(columns);
}

} // namespace

// The table is every selected row crossed with every selected column. Ranges holding just (1,1)
// and (3,3) give rows {1, 3} and columns {1, 3}, a table of two by two in which (1,3) and (3,1)
// belong to no range and are filled in as outside cells.
std::string GetSelectionText(CGridViewModel& model, const std::vector<CGridRange>& ranges, bool withCaptions)
{
    std::vector<int> rows, columns;
    SelectedRowsAndColumns(model, ranges, rows, columns);
    if (rows.empty() || columns.empty())
        return std::string();
    CDatabaseData* database = model.GetDatabase();
    std::vector<std::vector<std::string>> table;
    if (withCaptions) {
        std::vector<std::string> captions;
        for (int column : columns) {
            // GetColumn takes a database index, so the grid position is translated first. A column
            // that is not found still adds an empty caption, which keeps the captions above their
            // cells.
            CColumnData* element = database->GetColumn(database->ColumnIndexFromGridColumn(column));
            captions.push_back(element ? element->GetCaption() : std::string());
        }
        table.push_back(std::move(captions));
    }
    for (int row : rows) {
        std::vector<std::string> cells;
        for (int column : columns) {
            if (!InRanges(ranges, row, column)) {
                // The placeholder lets a paste tell a cell that was not selected, whose target is
                // left alone, from a selected empty cell, whose empty text is stored.
                cells.push_back(withCaptions ? kEmptyCellPlaceholder : "");
                continue;
            }
            CCellLocator cell;
            // A cell that cannot be bound still takes its place in the row; leaving it out would
            // shift the later cells one column to the left.
            if (!model.BindCell(cell, row, column))
                cells.emplace_back();
            else
                cells.push_back(withCaptions ? cell.GetText() : model.GetCellValueText(row, column));
        }
        table.push_back(std::move(cells));
    }
    std::string text;
    CellTableToText(table, text, "\n");
    return text;
}

bool FillCopyDataSource(CGridViewModel& model, const std::vector<CGridRange>& ranges, COleDataSource& source,
                        bool withElement)
{
    const std::string cells = GetSelectionText(model, ranges, true);
    if (cells.empty())
        return false;
    const CClipFormats& formats = ClipFormats();
    source.CacheGlobalData(formats.gridCells, Bytes(cells));
    const std::string shown = GetSelectionText(model, ranges, false);
    source.CacheGlobalData(formats.formattedText, Bytes(shown));
    const std::string rtf = CellTableToRtf(shown);
    source.CacheGlobalData(RegisterClipboardFormat("Rich Text Format"), std::vector<BYTE>(rtf.begin(), rtf.end()));
    // The plain text is made from the shown texts, not from the cells' own, and loses its
    // formatting only after the formatted version and the RTF have been put on the source.
    std::string plain = shown;
    StripFormatting(plain);
    if (!PutTextOnDataSource(source, ClipboardLineEnds(plain)))
        return false;
    if (!withElement)
        return true;
    // The selection's own database, for a paste that keeps every cell's format.
    std::unique_ptr<CDatabaseData, CQuietDelete> copy(MakeSelectionDatabase(model, ranges).release());
    // MakeSelectionDatabase returns a pointer with the ordinary deleter. Releasing it into one
    // with CQuietDelete keeps the end of this temporary copy out of the undo history.
    if (!copy)
        return false;
    // The scope must be a named variable: it then lasts until the return value has been computed,
    // so the copying state covers the whole rendering.
    CThreadContextScope copying(IsCopying, SetCopying, 1);
    return copy->RenderClipboardData(source, formats.element);
}

std::unique_ptr<CDatabaseData> MakeSelectionDatabase(CGridViewModel& model, const std::vector<CGridRange>& ranges)
{
    std::vector<int> rows, columns;
    SelectedRowsAndColumns(model, ranges, rows, columns);
    if (rows.empty() || columns.empty())
        return nullptr;
    CDatabaseData* database = model.GetDatabase();
    std::unique_ptr<CDatabaseData> copy(static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE)));
    if (!copy)
        return nullptr;
    copy->SetCaption(database->GetCaption());
    copy->SetGridFlag(true);
    // The selected lines are renumbered without gaps. With rows {2, 5} and column {3} selected,
    // source cell (5,3) becomes cell (2,1) of the copy.
    for (int column : columns) {
        CColumnData* from = database->GetColumn(database->ColumnIndexFromGridColumn(column));
        CColumnData* to = copy->AddColumn(from ? from->GetKind() : FK_TEXT, from ? from->GetCaption() : std::string(), false);
        if (from && to)
            to->GetDefaultProperty() = from->GetDefaultProperty();
    }
    copy->AddRecords(int(rows.size()), false);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            CCellLocator from, to;
            // The source is bound through the model, the target directly in the copy, where the
            // vector indexes from 0 become positions from 1. Cells outside the ranges are skipped
            // and stay as AddRecords made them.
            if (!InRanges(ranges, rows[r], columns[c]) || !model.BindCell(from, rows[r], columns[c]) ||
                !to.BindToGridCell(copy.get(), int(r) + 1, int(c) + 1, 1))
                continue;
            to.SetProperty(from.GetPropertyConst(), MERGE_ASSIGN);
        }
    return copy;
}

std::string CellTableToRtf(const std::string& table)
{
    // The RTF writer works on a document, so the table is put into a temporary one. It is declared
    // before the writer, which receives its address, and therefore outlives it.
    CDocData note;
    note.SetText(table, false);
    CRtfExport rtf(1);
    rtf.BeginDocument(&note);
    return rtf.GetRtf();
}

EPasteResult PasteDatabaseCells(CGridViewModel& model, CDatabaseData& pasted, int row, int column)
{
    if (!model.BeginGroupOperation())
        return EPasteResult::NotEditable;
    // Only the pasted cells that land on this grid are looked at.
    const int rows = std::min(pasted.GetRecordCount(), std::max(0, model.GetRowCount() - row + 1));
    // In a grid of 10 columns a paste at column 8 has room for 10 - 8 + 1 = 3. A start beyond the
    // last column gives 0 instead of a negative count, and the paste then stores nothing but still
    // answers Pasted.
    const int columns = std::min(pasted.GetColumnCount(), std::max(0, model.GetColumnCount() - column + 1));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            CCellLocator from, to;
            // Pasted cells without a value are passed over, so they do not clear what is in the
            // target. This differs from a text table, where an empty text is stored.
            if (!from.BindToGridCell(&pasted, r, c, 1) || !from.GetPropertyConst().HasValueResolved() ||
                !model.BindCell(to, row + r - 1, column + c - 1))
                continue;
            to.SetProperty(from.GetPropertyConst(), MERGE_ASSIGN);
        }
    model.CommitGroupOperation();
    return EPasteResult::Pasted;
}

EPasteResult PasteElementBlock(CGridViewModel& model, const std::vector<BYTE>& block, int version, int typeCode,
                               int row, int column)
{
    // The type and version are tested before anything is read or any beep is given, so the caller
    // can quietly go on to the text formats.
    if (typeCode != ET_DATABASE || version < 31 || version > KvbCurrentVersion)
        return EPasteResult::NoData;
    if (!CanEditData(model.GetDatabase())) {
        model.Beep();
        return EPasteResult::NotEditable;
    }
    // A block that is no database changes nothing, not even the roles its records ask for.
    CLoadedRolesScope roles;
    // The element is owned from the moment it is read, so a block holding some other kind is freed
    // as well. The database pointer below only borrows from it and is valid as long as this owner
    // lives.
    std::unique_ptr<CElementData, CQuietDelete> element(ReadElementFromGlobalMemory(block, version));
    CDatabaseData* pasted = element ? element->AsDatabase() : nullptr;
    if (!pasted)
        return EPasteResult::Refused;
    roles.Commit();
    return PasteDatabaseCells(model, *pasted, row, column);
}

bool PasteImageIntoCell(CGridViewModel& model, const CCompressedImage& image, int row, int column)
{
    CCellLocator cell;
    // BeginGroupOperation stands last in the condition, so an empty image or a cell that does not
    // resolve returns without leaving a group open.
    if (image.IsEmpty() || !model.BindCell(cell, row, column) || !model.BeginGroupOperation())
        return false;
    // The picture is set on a copy of the cell's property, so the cell itself changes only through
    // SetProperty.
    CCellProperty picture(cell.GetPropertyConst());
    picture.SetImage(image, true);
    cell.SetProperty(picture, MERGE_ASSIGN);
    model.CommitGroupOperation();
    return true;
}

int ImportImagesIntoColumn(CGridViewModel& model, const std::vector<CCompressedImage>& images, int row, int column)
{
    CCellLocator first;
    // Binding the first cell is only a probe: if the start does not resolve, no edit step is
    // opened.
    if (images.empty() || !model.BindCell(first, row, column) || !model.BeginGroupOperation())
        return 0;
    int stored = 0;
    for (const CCompressedImage& image : images) {
        CCellLocator cell;
        // The count of stored pictures is also the row offset, and the loop ends at the first cell
        // that does not bind, so there are no gaps. Five pictures from row 9 of a column ending at
        // row 10 fill rows 9 and 10 and answer 2.
        if (!model.BindCell(cell, row + stored, column))
            break;
        CCellProperty picture(cell.GetPropertyConst());
        picture.SetImage(image, true);
        cell.SetProperty(picture, MERGE_ASSIGN);
        ++stored;
    }
    model.CommitGroupOperation();
    return stored;
}

bool CheckPasteLayout(CGridViewModel& model, const CPasteTable& table, int row, int column)
{
    // Table row "first" lands on the target row itself, which is why the loops use r - first. The
    // caption row is neither checked nor stored.
    const size_t first = table.withCaptions ? 1 : 0;
    for (size_t r = first; r < table.rows.size(); ++r)
        for (size_t c = 0; c < table.rows[r].size(); ++c) {
            const std::string& text = table.rows[r][c];
            if (text == kEmptyCellPlaceholder)
                continue;
            CCellLocator cell;
            // Cells beyond the grid are ignored here just as StoreTable ignores them, so a table
            // hanging over the edge does not raise the layout question by itself.
            if (!model.BindCell(cell, row + int(r - first), column + int(c)))
                continue;
            // The text is judged without its command runs. Empty texts and formulas pass for any
            // value type.
            std::string plain = text;
            StripCommandRuns(plain);
            if (!plain.empty() && !IsFormulaText(plain) && !cell.GetPropertyConst().IsTextValid(plain))
                return false;
        }
    return true;
}

namespace {

// The checks before a paste: editable, bounded, and the layout question.
EPasteResult CheckPaste(CGridViewModel& model, const CPasteTable& table, int row, int column)
{
    if (!CanEditData(model.GetDatabase())) {
        model.Beep();
        return EPasteResult::NotEditable;
    }
    const size_t first = table.withCaptions ? 1 : 0;
    // A table with only a caption row has no data. This test also keeps the unsigned subtraction
    // below from wrapping around.
    if (table.rows.size() <= first)
        return EPasteResult::NoData;
    size_t widest = 0;
    for (const auto& cells : table.rows)
        widest = std::max(widest, cells.size());
    // The caption row does not count towards the height: 32768 rows pass with captions and fail
    // without. It does count for the width.
    if (table.rows.size() - first > size_t(kMaxBlockLines) || widest > size_t(kMaxBlockLines)) {
        SafeMessageBox("Range too big.", Msg::IconStop);
        return EPasteResult::TooBig;
    }
    // The question is asked only when the layout does not fit, and any answer but Yes refuses the
    // paste.
    if (!CheckPasteLayout(model, table, row, column) &&
        SafeMessageBox("Data on the Clipboard does not match the Database layout. Proceed with paste anyway?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return EPasteResult::Refused;
    return EPasteResult::Pasted;
}

// Every table cell but the placeholders into the cell it lands on, inside the open step.
void StoreTable(CGridViewModel& model, const CPasteTable& table, int row, int column)
{
    const size_t first = table.withCaptions ? 1 : 0;
    CDatabaseData* database = model.GetDatabase();
    for (size_t r = first; r < table.rows.size(); ++r)
        for (size_t c = 0; c < table.rows[r].size(); ++c) {
            const std::string& text = table.rows[r][c];
            CCellLocator cell;
            // The binding only tests that the position exists; the text itself is stored by
            // position through the database.
            if (text == kEmptyCellPlaceholder || !model.BindCell(cell, row + int(r - first), column + int(c)))
                continue;
            database->SetCellTextAt(row + int(r - first), column + int(c), text);
        }
}

} // namespace

EPasteResult PasteCellTable(CGridViewModel& model, const CPasteTable& table, int row, int column)
{
    // Pasted from the checks only means go ahead. They run before the group is opened, so no
    // question is on screen during an open edit step and a refusal leaves no step behind.
    const EPasteResult checked = CheckPaste(model, table, row, column);
    if (checked != EPasteResult::Pasted)
        return checked;
    if (!model.BeginGroupOperation())
        return EPasteResult::NotEditable;
    StoreTable(model, table, row, column);
    model.CommitGroupOperation();
    return EPasteResult::Pasted;
}

EPasteResult MoveCellBlock(CGridViewModel& model, const std::vector<CGridRange>& source, int row, int column,
                           bool move)
{
    CPasteTable table;
    table.withCaptions = true;
    std::string text = GetSelectionText(model, source, true);
    // The whole block is turned into a table before the first write, so source and target may
    // overlap. The line ends are made those of a clipboard table, which is then parsed like the
    // program's own formats.
    if (text.empty() || !TextToCellTable(ClipboardLineEnds(text), table.rows, "\r"))
        return EPasteResult::NoData;
    const EPasteResult checked = CheckPaste(model, table, row, column);
    if (checked != EPasteResult::Pasted)
        return checked;
    if (!model.BeginGroupOperation())
        return EPasteResult::NotEditable;
    StoreTable(model, table, row, column);
    if (move) {
        // The source cells the block did not land on lose their values.
        std::vector<int> rows, columns;
        GetSelectedCells(source, model.GetRowCount(), model.GetColumnCount(), rows, columns);
        // The minimum of an empty list must not be dereferenced, and the open group still has to
        // be committed before leaving.
        if (rows.empty()) {
            model.CommitGroupOperation();
            return EPasteResult::Pasted;
        }
        const int top = *std::min_element(rows.begin(), rows.end());
        const int left = *std::min_element(columns.begin(), columns.end());
        int height = 0, width = 0;
        // The two lists run in parallel, entry i of both naming one cell. Source rows 2 to 4 of
        // columns 1 and 2 dropped at (3,1) give height 3 and width 2, so the target is rows 3 to 5
        // and only the cells of row 2 are emptied.
        for (size_t i = 0; i < rows.size(); ++i) {
            height = std::max(height, rows[i] - top + 1);
            width = std::max(width, columns[i] - left + 1);
        }
        const CGridRange target{row, column, row + height - 1, column + width - 1};
        for (size_t i = 0; i < rows.size(); ++i) {
            CCellLocator cell;
            if (target.Contains(rows[i], columns[i]) || !model.BindCell(cell, rows[i], columns[i]) ||
                !cell.GetPropertyConst().HasValueResolved())
                continue;
            CCellProperty empty(cell.GetPropertyConst());
            // Only the value flag is cleared on the copied property; its other settings go back
            // with it.
            empty.SetHasValue(false);
            cell.SetProperty(empty, MERGE_ASSIGN);
        }
    }
    model.CommitGroupOperation();
    return EPasteResult::Pasted;
}

bool ReadClipboardTable(bool plainOnly, CPasteTable& table)
{
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    const CClipFormats& formats = ClipFormats();
    std::vector<UINT> order;
    if (!plainOnly)
        order = {formats.gridCells, formats.formattedText};
    order.push_back(CF_TEXT);
    for (UINT format : order) {
        std::vector<BYTE> bytes;
        // A format that is offered but cannot be fetched gives way to the next one. Once fetched,
        // a format decides the result: if its text does not parse, the later ones are not tried.
        if (!clipboard.IsClipboardFormatAvailable(format) || !clipboard.GetClipboardData(format, bytes))
            continue;
        // Rows from an earlier use are dropped, and the caption flag must follow the format,
        // because it makes the paste skip the first row.
        table = CPasteTable{};
        table.withCaptions = format == formats.gridCells;
        // The program's own tables keep a line feed inside a cell as its line break.
        if (!TextToCellTable(TextUpToZero(bytes), table.rows, format == CF_TEXT ? "\r\n" : "\r"))
            return false;
        return true;
    }
    return false;
}
