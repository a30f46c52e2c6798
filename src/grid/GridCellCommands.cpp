/*
 * Carries out commands on a grid's selected cells, from font and format changes to stamps, formula
 * copies and deletions. For font commands a callback works out a cell's new text, ChangeCellTexts
 * stores it if it differs, and ChangeSelectedCells runs the loop inside one group operation. A
 * scratch CDocData applies font changes, while style removal and colour letters are written
 * straight into the in-text font commands. Clearing and formatting share the same loop; stamps and
 * formula copies open a group of their own. Deleting lines goes to the database after checks for
 * editing, locks and formula references.
 */
#include "grid/GridCellCommands.h"

#include <algorithm>
#include <ctime>
#include <functional>

#include "cells/CellProperty.h"
#include "database/CellLocator.h"
#include "database/DatabaseData.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocStamps.h"
#include "elements/ElemOptions.h"
#include "foundation/CalDate.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "grid/GridViewModel.h"

namespace {

// Each font command of a text given to change.
std::string ForEachFontCommand(const std::string& text, const std::function<void(std::string&)>& change)
{
    // Text between commands and commands of other kinds are copied as they stand, so only font
    // commands can differ in the result.
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = text.find(kCmdStart, pos);
        if (start == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, start - pos);
        const size_t end = text.find(kCmdEnd, start);
        // A command that never closes is kept as plain text to the end, so nothing of the cell is
        // lost.
        if (end == std::string::npos) {
            out.append(text, start, std::string::npos);
            break;
        }
        std::string command = text.substr(start, end - start + 1);
        if (command.size() > 2 && command[1] == 'F')
            change(command);
        out += command;
        pos = end + 1;
    }
    return out;
}

// Zero means the letter is no style; ToggleCellsFontStyle refuses on it before touching a cell.
uint32_t StyleChange(char letter)
{
    switch (letter) {
    case 'B': return FC_BOLD;
    case 'I': return FC_ITALIC;
    case 'U': return FC_UNDERLINE;
    case 'X': return FC_STRIKEOUT;
    default: return 0;
    }
}

// One edit step over the selected cells, each changed by change; false when none is selected or
// the database may not be edited.
bool ChangeSelectedCells(CGridViewModel& model, const std::vector<CGridRange>& ranges,
                         const std::function<void(CCellLocator&)>& change)
{
    // The selection is resolved before the group opens, so an empty one leaves no edit step
    // behind.
    std::vector<int> rows, columns;
    if (GetSelectedCells(ranges, model.GetRowCount(), model.GetColumnCount(), rows, columns) == 0)
        return false;
    if (!model.BeginGroupOperation())
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        CCellLocator cell;
        // A cell that does not bind is passed over and the rest are still changed.
        if (model.BindCell(cell, rows[i], columns[i]))
            change(cell);
    }
    model.CommitGroupOperation();
    return true;
}

// One edit step over the selected cells; text gives each cell's new text, false skips it.
bool ChangeCellTexts(CGridViewModel& model, const std::vector<CGridRange>& ranges,
                     const std::function<bool(CCellLocator&, std::string&)>& text)
{
    // A text that comes out the same is not stored again. The result tells that the step was
    // carried out, not that some text changed.
    return ChangeSelectedCells(model, ranges, [&text](CCellLocator& cell) {
        std::string changed;
        if (text(cell, changed) && changed != cell.GetText())
            cell.SetTextValue(changed);
    });
}

} // namespace

std::string ApplyCellFontChange(const std::string& text, uint32_t change, int size, const std::string& face)
{
    // The whole text is selected first because the font change works on the selection.
    CDocData note;
    note.SetText(text, false);
    note.SelectAll();
    note.ApplyFontChange(change, size, face, false);
    std::string out = note.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    // End markers belong to the document's text and are not stored in a cell.
    while (!out.empty() && out.back() == kEndMarker)
        out.pop_back();
    return out;
}

std::string RemoveFontAttribute(const std::string& text, char letter)
{
    return ForEachFontCommand(text, [letter](std::string& command) { FontCmdSetAttribute(command, letter, false); });
}

std::string SetCellTextColourIndex(const std::string& text, int index)
{
    if (index < 0 || index > kDefaultColorIndex)
        return text;
    // Index 16 lies past the four colour bits of the change word: it is the default colour letter.
    const std::string coloured = ApplyCellFontChange(text, FC_COLOR | FontChangePaletteIndex(uint32_t(index & 0xF)), 0, "");
    // Index 3 gives letter 'D'. Index 16 masks to 0 and gives 'A', so toDefault has to tell it
    // apart from palette index 0. The font change before this runs first so that its commands are
    // there to be rewritten.
    const bool toDefault = index == kDefaultColorIndex;
    const char letter = char('A' + (index & 0xF));
    return ForEachFontCommand(coloured,
                              [&](std::string& command) { FontCmdSetColorLetter(command, letter, toDefault); });
}

bool GetCellFontFaceAndSize(CGridViewModel& model, int row, int column, std::string& face, int& size)
{
    CCellLocator cell;
    if (!model.BindCell(cell, row, column))
        return false;
    // Only the first font command counts; a text that changes font further on is reported by its
    // beginning.
    std::string font = GetFirstFontCommand(cell.GetText(), false);
    if (font.empty())
        font = GetFirstFontCommand(cell.GetPropertyConst().FormatResult(std::string()), false);
    // A cell with no font command at all still answers true, with an empty face and size 0.
    face = font.empty() ? std::string() : FontCmdGetFaceName(font);
    size = font.empty() ? 0 : FontCmdGetSize(font);
    return true;
}

std::string GetCellFontAttributes(CGridViewModel& model, int row, int column)
{
    CCellLocator cell;
    if (!model.BindCell(cell, row, column))
        return std::string();
    // Same lookup as in GetCellFontFaceAndSize: the text's font wins over the cell's format.
    std::string font = GetFirstFontCommand(cell.GetText(), false);
    if (font.empty())
        font = GetFirstFontCommand(cell.GetPropertyConst().FormatResult(std::string()), false);
    std::string letters;
    for (char letter : {'B', 'I', 'U', 'X'})
        if (!font.empty() && FontCmdHasAttribute(font, letter))
            letters += letter;
    return letters;
}

bool SetCellsTextColour(CGridViewModel& model, const std::vector<CGridRange>& ranges, int index)
{
    return ChangeCellTexts(model, ranges, [index](CCellLocator& cell, std::string& out) {
        // Image cells are skipped one by one; the other selected cells still take the colour.
        if (cell.GetPropertyConst().GetValueType() == CVT_IMAGE)
            return false;
        out = SetCellTextColourIndex(cell.GetText(), index);
        return true;
    });
}

bool SetCellsFontFace(CGridViewModel& model, const std::vector<CGridRange>& ranges, const std::string& face)
{
    // Refused before ChangeCellTexts is called, so no group is opened for an empty face.
    if (face.empty())
        return false;
    return ChangeCellTexts(model, ranges, [&face](CCellLocator& cell, std::string& out) {
        out = ApplyCellFontChange(cell.GetText(), FC_FACE, 0, face);
        return true;
    });
}

bool SetCellsFontSize(CGridViewModel& model, const std::vector<CGridRange>& ranges, int size)
{
    if (size <= 0)
        return false;
    return ChangeCellTexts(model, ranges, [size](CCellLocator& cell, std::string& out) {
        // Sizes are held within 3 to 99: 1 becomes 3 and 120 becomes 99.
        out = ApplyCellFontChange(cell.GetText(), FC_SIZE, std::max(3, std::min(size, 99)), "");
        return true;
    });
}

bool ToggleCellsFontStyle(CGridViewModel& model, const std::vector<CGridRange>& ranges, char letter, int currentRow,
                          int currentColumn)
{
    const uint32_t change = StyleChange(letter);
    if (!change)
        return false;
    // Read once before the loop, since the current cell may itself be in the selection and change
    // on the way. If it is bold, a mixed selection ends up without bold; if not, all of it ends up
    // bold.
    const bool clear = GetCellFontAttributes(model, currentRow, currentColumn).find(letter) != std::string::npos;
    // The stored text keeps its line breaks; a cell that has the style already keeps it.
    return ChangeCellTexts(model, ranges, [&](CCellLocator& cell, std::string& out) {
        // The style is taken out in both directions, so the change that follows meets the same
        // state in each cell.
        const std::string without = RemoveFontAttribute(cell.GetText(), letter);
        out = clear ? without : ApplyCellFontChange(without, change, 0, "");
        return true;
    });
}

bool InsertStampIntoCell(CGridViewModel& model, int command, int row, int column)
{
    LogUserAction("Insert stamp");
    CCellLocator cell;
    // Rows and columns of data cells count from 1; anything lower is refused before a group is
    // opened.
    if (row < 1 || column < 1 || !model.BindCell(cell, row, column))
        return false;
    if (!model.BeginGroupOperation())
        return false;
    const StampKind kind = StampKindFromCommand(command);
    const std::time_t now = std::time(nullptr);
    // The stamp is set on a copy of the cell's property, which is then assigned back whole, so the
    // format stays with the new value.
    CCellProperty stamped(cell.GetPropertyConst());
    const int type = stamped.GetValueType();
    if (kind == STAMP_DATE && type == CVT_DATE) {
        stamped.SetDateValue(CCalDate::Today(), true);
    } else if (kind == STAMP_TIME && type == CVT_TIME) {
        stamped.SetTimeValue(now, true);
    } else if (kind == STAMP_COUNT && type == CVT_NUMBER) {
        // The cell takes the counter before it rises: at 7 the cell shows 7 and the next count
        // stamp gets 8.
        stamped.SetNumberValue(double(StampCount), true);
        ++StampCount;
    } else {
        // Also reached when stamp and cell type do not match, such as a date stamp on a number
        // cell; the cell then receives the stamp as text.
        std::string text, step;
        BuildStampText(kind, text, step, now);
        stamped.SetStringValue(text, false);
    }
    cell.SetProperty(stamped, MERGE_ASSIGN);
    model.CommitGroupOperation();
    return true;
}

bool GetCommonCellFormat(CGridViewModel& model, const std::vector<CGridRange>& ranges, CCellProperty& common,
                         std::string& sample)
{
    std::vector<int> rows, columns;
    GetSelectedCells(ranges, model.GetRowCount(), model.GetColumnCount(), rows, columns);
    // Stays true when nothing is selected or no cell binds; the answer is then false and both
    // outputs are left as the caller passed them.
    bool first = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        CCellLocator cell;
        if (!model.BindCell(cell, rows[i], columns[i]))
            continue;
        const CCellProperty shown = cell.GetShownProperty();
        if (first) {
            // The first cell is assigned, not merged, so whatever the caller's property held has
            // no part in the common format.
            common = shown;
            sample = shown.GetText(0);
            first = false;
        } else {
            common.MergeFormat(shown, MERGE_COMMON);
        }
    }
    return !first;
}

bool ApplyCellFormat(CGridViewModel& model, const std::vector<CGridRange>& ranges, const CCellProperty& format)
{
    return ChangeSelectedCells(model, ranges,
                               [&format](CCellLocator& cell) { cell.SetProperty(format, MERGE_OVERWRITE); });
}

std::string CopyFormulaRefusal(CGridViewModel& model, int row, int column)
{
    // CopyFormulaDown uses this same test as its precondition, so a command offered on an empty
    // answer is judged alike when it runs.
    CCellLocator cell;
    if (row < 1 || column < 1 || !model.BindCell(cell, row, column))
        return "Please select a cell first.";
    if (!cell.GetPropertyConst().IsFormula())
        return "Please select cell containing a formula first.";
    return std::string();
}

int CopyFormulaDown(CGridViewModel& model, int row, int column, int count)
{
    CCellLocator source;
    if (!CopyFormulaRefusal(model, row, column).empty() || !model.BindCell(source, row, column))
        return 0;
    if (!model.BeginGroupOperation())
        return -1;
    // Copied before the first write, so the loop does not depend on the source cell while others
    // change.
    const CCellProperty formula(source.GetPropertyConst());
    int filled = 0;
    // The wider type keeps row + 1 from overflowing, and the row count bounds it before the cast
    // back to int. From row 3 with count 5 in a grid of 6 rows, rows 4, 5 and 6 are filled and the
    // answer is 3. A count of zero or less fills none.
    for (long long below = row + 1LL; filled < count && below <= model.GetRowCount(); ++below) {
        CCellLocator cell;
        if (!model.BindCell(cell, int(below), column))
            break;
        cell.SetProperty(formula, MERGE_ASSIGN);
        ++filled;
    }
    model.CommitGroupOperation();
    return filled;
}

bool ClearCells(CGridViewModel& model, const std::vector<CGridRange>& ranges)
{
    return ChangeSelectedCells(model, ranges, [](CCellLocator& cell) {
        // Cells without a value are left untouched rather than stored again.
        if (!cell.GetPropertyConst().HasValueResolved())
            return;
        CCellProperty empty(cell.GetPropertyConst());
        empty.SetHasValue(false);
        cell.SetProperty(empty, MERGE_ASSIGN);
    });
}

bool DeleteLines(CGridViewModel& model, int kind, const std::vector<CGridRange>& ranges)
{
    CDatabaseData* database = model.GetDatabase();
    // These two kinds leave before the edit check below: clearing meets its own in
    // BeginGroupOperation, and deleting the grid is handed to the database with its confirmation.
    if (kind == DELETE_CLEAR)
        return ClearCells(model, ranges);
    if (kind == DELETE_GRID)
        return database->DeleteWithConfirm(false) != 0;
    if (kind != DELETE_RECORDS && kind != DELETE_COLUMNS)
        return false;
    if (!CanEditData(database)) {
        model.Beep();
        return false;
    }
    const bool rows = kind == DELETE_RECORDS;
    std::vector<int> lines;
    GetSelectedLines(ranges, model.GetRowCount(), model.GetColumnCount(), rows, lines);
    // The database counts every record: a filtered row becomes the row of its record.
    std::vector<int> positions;
    for (int line : lines) {
        // If a filter shows only the records at full rows 2, 5 and 9, grid rows 2 and 3 become
        // positions 5 and 9. Columns need no such mapping. A line that gives no positive position
        // is dropped.
        const int position = rows ? database->GridRowFromRecordIndex(database->RecordIndexFromGridRow(line, false), true) : line;
        if (position > 0)
            positions.push_back(position);
    }
    // std::unique removes only neighbouring duplicates, hence the sort first: 5, 2, 5 becomes 2,
    // 5.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.empty())
        return false;
    // One locked item refuses the whole deletion, so it is never carried out for just the unlocked
    // part.
    if (database->AnyDeleteLocked(positions, rows)) {
        SafeMessageBox(std::string("Warning:\n") +
                           (positions.size() > 1
                                ? "The selected items can not be deleted because one of the items was locked from deletion,\n"
                                  "or contains a sub-item which was locked from deletion."
                                : "This item can not be deleted because it was locked from deletion,\n"
                                  "or contains a sub-item which was locked from deletion."),
                       Msg::IconExclamation);
        return false;
    }
    // Must come before the deletion, while the lines that formulas may refer to still exist.
    if (!database->CheckFormulaReferences(positions, rows, true, true, false))
        return false;
    const bool deleted = database->DeleteRecords(positions, rows);
    // The view is refreshed whether or not the deletion succeeded.
    model.RefreshKit();
    return deleted;
}

int PreselectedDeleteKind(const std::vector<CGridRange>& selection, int rowCount, int columnCount)
{
    if (selection.empty())
        return DELETE_CLEAR;
    // Only the first range decides; further ranges do not affect the preselection.
    const CGridRange& first = selection.front();
    const bool allRows = first.top <= 1 && first.bottom >= rowCount;
    const bool allColumns = first.left <= 1 && first.right >= columnCount;
    // Tested first because such a range also meets both tests below. With 10 rows and 4 columns,
    // rows 2 to 3 across columns 1 to 4 preselect records; in a table of one row the same
    // full-width selection means the grid.
    if (allRows && allColumns)
        return DELETE_GRID;
    if (allColumns)
        return DELETE_RECORDS;
    if (allRows)
        return DELETE_COLUMNS;
    return DELETE_CLEAR;
}
