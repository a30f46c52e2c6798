// Tables that arrive from outside: table text from the clipboard or a drop, cells of another
// database, and tables of rich text marked with comment commands. Outside input: the loops are
// bounded by the grid and the record cap before anything is built.

#include <algorithm>
#include <string_view>

#include "database/CellLink.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "document/DocCmd.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "platform/DataSource.h"

namespace {

// More fields than this in one line is not a table a database can take.
constexpr size_t kMaxTableFields = 1024;

// Rows may differ in length, so the widest one sets the number of columns; no rows, or only empty
// ones, give 0.
size_t WidestRow(const CTableRows& rows)
{
    size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.size());
    return width;
}

} // namespace

bool CDatabaseData::PasteTableFromData(const COleDataSource& data, UINT format)
{
    const UINT gridCells = ClipFormats().gridCells;
    // "XlTable" is not read itself: it and a zero format become the grid's own cell format when
    // the data has it, otherwise plain text.
    if (format == 0 || format == RegisterClipboardFormat("XlTable"))
        format = data.HasFormat(gridCells) ? gridCells : CF_TEXT;
    const std::vector<BYTE>* bytes = data.GetData(format);
    if (!bytes)
        return false;
    CTableRows rows;
    // The two formats are split with different separators, and only the grid's own one is taken to
    // begin with a line of field names; for other text BuildFromRows asks the user.
    TextToCellTable(TextUpToZero(*bytes), rows, format == gridCells ? "\r" : "\r\n");
    return BuildFromRows(rows, format == gridCells);
}

// The checks for an empty table, too many fields and too many records all come before the first
// column is added, so a table refused by them adds nothing, and these returns need no
// UnlockRedraw.
bool CDatabaseData::BuildFromRows(const CTableRows& rows, bool firstLineIsNames)
{
    const size_t width = WidestRow(rows);
    if (rows.empty() || width == 0)
        return false;
    if (width > kMaxTableFields) {
        SafeMessageBox("The table has more fields than a database can hold.\nNothing was pasted.",
                       Msg::Ok | Msg::IconStop);
        return false;
    }
    bool names = firstLineIsNames;
    if (!names)
        names = SafeMessageBox("Would you like to use the first line for the field names?",
                               Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
    // The names line makes no record: 10 rows with names give 9 records. The rows are known not to
    // be empty here, so the subtraction cannot wrap.
    const size_t records = rows.size() - (names ? 1 : 0);
    // Limited to one more than the cap before the cast: a huge count would not fit an int, and cap
    // plus one is still too many.
    if (records > 0 && !CheckRecordRoom(int(std::min<size_t>(records, size_t(kMaxDatabaseRecords) + 1))))
        return false;

    LockRedraw();
    const std::vector<std::string>& first = rows.front();
    for (size_t i = 1; i <= width; ++i) {
        // A names line shorter than the widest row is filled up with numbers: 2 names in a table 4
        // wide are followed by "Field 3" and "Field 4". An empty name inside the line stays empty.
        const std::string caption = names && i <= first.size() ? first[i - 1] : "Field " + std::to_string(i);
        // At child index 0 each new column is the rightmost, so the fields keep their order.
        CColumnData* column = AddColumn(FK_TEXT, caption, false);
        // The columns added before the failure stay; the redraw lock has to be released on this
        // way out too.
        if (!column) {
            UnlockRedraw();
            return false;
        }
        SetCurrentColumnElement(column);
    }
    bool built = true;
    // A table of nothing but a names line makes its columns and counts as built.
    if (records > 0) {
        built = InsertRecordsAboveCurrent(int(records), false);
        if (built)
            FillCellsFromRows(1, 1, rows, names);
    }
    UnlockRedraw();
    return built;
}

// Calls visit (grid row, grid column, field) for every field of the table that lands on a cell
// of the grid, the grid-cells marker passed over.
template <typename Visit>
static void ForEachLandingField(CDatabaseData& database, int startRow, int startColumn, const CTableRows& rows,
                                bool skipFirstRow, Visit visit)
{
    const size_t first = skipFirstRow ? 1 : 0;
    const int lastRow = database.GetRecordCount();
    const int lastColumn = database.GetColumnCount();
    const std::string_view marker(kNullEmptyCell);
    for (size_t r = first; r < rows.size(); ++r) {
        // Counted in 64 bits, so a large table index added to the start cannot overflow. With the
        // first row skipped, rows[1] lands on startRow itself.
        const int64_t row = int64_t(startRow) + int64_t(r - first);
        // Rows only grow, so one past the end finishes the walk, while one before row 1 is just
        // skipped because later ones may still land. The columns below follow the same rule.
        if (row > lastRow)
            break;
        if (row < 1)
            continue;
        const auto& fields = rows[r];
        for (size_t j = 0; j < fields.size(); ++j) {
            const int64_t column = int64_t(startColumn) + int64_t(j);
            if (column > lastColumn)
                break;
            if (column < 1 || std::string_view(fields[j]) == marker)
                continue;
            // A visitor that returns false ends the whole walk, not only the current row.
            if (!visit(int(row), int(column), fields[j]))
                return;
        }
    }
}

// A trial run over the same fields that FillCellsFromRows would write, changing nothing. It stops
// at the first text its cell does not accept; a field whose grid cell does not resolve does not
// count against the table.
bool CDatabaseData::CheckRowsFitCells(int startRow, int startColumn, const CTableRows& rows, bool skipFirstRow)
{
    bool fits = true;
    ForEachLandingField(*this, startRow, startColumn, rows, skipFirstRow,
                        [this, &fits](int row, int column, const std::string& field) {
                            CColumnData* owner = nullptr;
                            int cell = -1;
                            if (ResolveGridCell(row, column, false, owner, cell) &&
                                !owner->GetCellConst(cell).IsTextValid(field))
                                fits = false;
                            return fits;
                        });
    return fits;
}

// With a grid observer each cell is set on its own; without one the fields are first gathered by
// column and then stored in one call per column. Both ways skip fields that have no cell to take
// them and return true.
bool CDatabaseData::FillCellsFromRows(int startRow, int startColumn, const CTableRows& rows, bool skipFirstRow)
{
    LockRedraw();
    if (m_pGridObserver) {
        // The grid records each cell's change for its undo.
        ForEachLandingField(*this, startRow, startColumn, rows, skipFirstRow,
                            [this](int row, int column, const std::string& field) {
                                CColumnData* owner = nullptr;
                                int cell = -1;
                                if (ResolveGridCell(row, column, false, owner, cell))
                                    owner->SetCellTextValue(cell, field);
                                return true;
                            });
        UnlockRedraw();
        return true;
    }
    // The fields go to their cells column by column, and each column and record is marked once.
    struct CColumnFill {
        CColumnData* column = nullptr;
        std::vector<int> cells;
        // Pointers into the caller's rows, not copies; they hold because the rows stay unchanged
        // for the whole call.
        std::vector<const std::string*> texts;
    };
    std::vector<CColumnFill> fills;
    // Maps a grid column to its entry in fills, -1 while it has none. Grid columns count from 1,
    // hence the extra slot here and in the two arrays below.
    std::vector<int> fillOfColumn(size_t(GetColumnCount()) + 1, -1);
    // Nothing changes while the fields are gathered: each row's cell and each column are found once.
    std::vector<CColumnData*> takers(size_t(GetColumnCount()) + 1, nullptr);
    // Needed beside takers, where null alone could not tell a column not yet looked up from one
    // that takes no text.
    std::vector<char> resolved(takers.size(), 0);
    int lastRow = 0, lastCell = -1;
    ForEachLandingField(*this, startRow, startColumn, rows, skipFirstRow,
                        [&](int row, int column, const std::string& field) {
                            // The walk goes row by row, so remembering one row is enough. The
                            // start value 0 is no grid row, which makes the first field look its
                            // record up.
                            if (row != lastRow) {
                                const int record = RecordIndexFromGridRow(row, false);
                                lastCell = record < 0 ? -1 : GetRecordCellIndex(record);
                                lastRow = row;
                            }
                            if (!resolved[size_t(column)]) {
                                const int index = ColumnIndexFromGridColumn(column);
                                CColumnData* owner = index < 0 ? nullptr : GetColumn(index);
                                // A column with numbered cells takes no pasted text; its fields
                                // are dropped and the other columns still fill.
                                takers[size_t(column)] = owner && !owner->HasNumberedCells() ? owner : nullptr;
                                resolved[size_t(column)] = 1;
                            }
                            CColumnData* owner = takers[size_t(column)];
                            const int cell = lastCell;
                            if (!owner || cell < 0)
                                return true;
                            int& at = fillOfColumn[size_t(column)];
                            if (at < 0 || fills[size_t(at)].column != owner) {
                                // An index and not a pointer is kept, because a later push_back
                                // may move the entries of fills. Read before the push, the size is
                                // the new entry's index.
                                at = int(fills.size());
                                fills.push_back({owner, {}, {}});
                                fills.back().cells.reserve(rows.size());
                                fills.back().texts.reserve(rows.size());
                            }
                            fills[size_t(at)].cells.push_back(cell);
                            fills[size_t(at)].texts.push_back(&field);
                            return true;
                        });
    std::vector<char> touched;
    for (CColumnFill& fill : fills) {
        CColumnData* column = fill.column;
        const bool plain = column->StoreCellTexts(fill.cells, fill.texts);
        NoteCellFormulas(column, fill.cells, false, plain);
        for (const int cell : fill.cells) {
            // One array serves all columns, as a cell index means the same record in each of them;
            // a record that got five fields is marked modified once.
            if (touched.size() <= size_t(cell))
                touched.resize(size_t(column->GetCellCount()), 0);
            touched[size_t(cell)] = 1;
        }
    }
    for (size_t i = 0; i < touched.size(); ++i)
        if (touched[i])
            MarkRecordModified(int(i));
    // The cached sizes are dropped once for the whole paste, and only when a field reached a
    // column.
    if (!fills.empty())
        ClearSizeCacheUp();
    UnlockRedraw();
    return true;
}

bool CDatabaseData::CopyCellsFrom(int startRow, int startColumn, CDatabaseData* source)
{
    // Nothing to copy, or a copy onto itself, counts as done.
    if (!source || source == this)
        return true;
    LockRedraw();
    // Cut to what fits from the start cell: with 10 records and start row 8, 10 - 8 + 1 = 3 rows
    // are copied. A start past the end gives 0 or less, and the loops do not run.
    const int rows = std::min(source->GetRecordCount(), m_nRecordCount - startRow + 1);
    const int columns = std::min(source->GetColumnCount(), GetColumnCount() - startColumn + 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            CColumnData* from = nullptr;
            CColumnData* to = nullptr;
            int fromCell = -1, toCell = -1;
            if (!source->ResolveGridCell(r, c, true, from, fromCell))
                continue;
            const CCellProperty& cell = from->GetCellConst(fromCell);
            // A source cell without a type or a resolved value is passed over, so the target cell
            // keeps what it has.
            if (!cell.HasValueType() || !cell.HasValueResolved())
                continue;
            if (ResolveGridCell(startRow + r - 1, startColumn + c - 1, false, to, toCell))
                to->SetCell(toCell, cell, MERGE_ASSIGN);
        }
    UnlockRedraw();
    return true;
}

// Walks the text once and cuts it into characters and commands. The text counts as a table only
// when, outside the rows, it holds nothing but whitespace, end markers and commands of kind F, L
// or P. The walk goes on after that has failed, so plainText is complete in either case: the whole
// text without its C commands, for a caller that gets false.
bool CDatabaseData::BuildFromRichTextTable(const std::string& text, std::string& plainText)
{
    plainText.clear();
    CTableRows rows;
    bool table = true;
    bool inRow = false;
    bool rowPending = false;
    std::string cell;
    std::string lastFont;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const int32_t length = c == kCmdStart ? CommandLength(std::string_view(text).substr(i)) : -1;
        // A start byte that begins no complete command is treated as an ordinary character, so the
        // walk still moves on by one.
        if (length <= 0) {
            plainText += c;
            if (inRow)
                cell += c;
            else if (c != kEndMarker && !std::isspace(static_cast<unsigned char>(c)))
                table = false;
            ++i;
            continue;
        }
        const std::string command = text.substr(i, size_t(length));
        // Moved past the command before its kind is looked at, so that each continue below makes
        // progress.
        i += size_t(length);
        const char kind = command[1];
        if (kind == 'C') {
            if (!table || !IsValidCommentCommand(command))
                continue;
            const std::string name = CCommentCmd(command).GetField(0);
            if (name == "StartRow") {
                // EndRow has already opened the next row, and the StartRow after it must not add
                // another: StartRow, EndRow, StartRow gives two rows, not three.
                if (!rowPending)
                    rows.emplace_back();
                rowPending = true;
                inRow = true;
            } else if (name == "EndRow") {
                inRow = false;
                rows.emplace_back();
                rowPending = true;
            } else if (name == "EndCell" && !rows.empty()) {
                rows.back().push_back(cell);
                // The next cell begins with the font last set, since that font stays in force
                // across cells in the text but each cell is stored by itself.
                cell = lastFont;
            }
            continue;
        }
        if (kind == 'F')
            lastFont = command;
        if (inRow) {
            // Of the commands inside a row only the font ones enter the cell; the others go to
            // plainText alone.
            if (kind == 'F')
                cell += command;
        } else if (kind != 'F' && kind != 'L' && kind != 'P') {
            table = false;
        }
        plainText += command;
    }
    if (!table)
        return false;
    // The last EndRow leaves an empty row behind; kept, it would become an empty record.
    if (!rows.empty() && rows.back().empty())
        rows.pop_back();
    // Checked before the grid flag is set, so markers without any cell leave the database
    // unchanged.
    if (WidestRow(rows) == 0)
        return false;
    SetGridFlag(true);
    SetModified(false);
    // The first row always gives the field names here, without asking the user.
    return BuildFromRows(rows, true);
}
