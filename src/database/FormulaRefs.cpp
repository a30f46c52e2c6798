// Formula references of a database: the maps of row and column changes, the rewriting of every
// formula through them, the check that a deletion keeps references resolvable, the conversions
// between caption and position references, and the texts a cell shows.

#include <algorithm>
#include <iterator>

#include "database/CellLink.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"

namespace {

// One flag for all databases. While it is set, row and column changes leave the formula texts
// alone, but known cell lists are still renumbered or dropped.
bool g_linkUpkeepSuspended = false;

// Stored formulas use positions: R1C1 and A1 are read, R1C1 is written.
constexpr uint32_t kPositionSyntaxes = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1;
constexpr uint32_t kAllSyntaxes = kPositionSyntaxes | CCellLink::SYNTAX_NAMES;

CCellLink MakeUpkeepLink()
{
    CCellLink link;
    link.m_nRecognised = kPositionSyntaxes;
    link.m_nOutput = CCellLink::SYNTAX_R1C1;
    return link;
}

// Requires strictly ascending positions from 1 to count, so a duplicate fails as well. An empty
// list passes.
bool IsSortedWithin(const std::vector<int>& positions, int count)
{
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i] < 1 || positions[i] > count || (i > 0 && positions[i] <= positions[i - 1]))
            return false;
    return true;
}

// Maps each old position to its new one, with 0 for a deleted one. Count 5 with positions 2 and 4
// gives 1, 0, 2, 0, 3. Unsorted or out-of-range positions leave the map empty.
void MakeDeletionMap(const std::vector<int>& positions, int count, std::vector<int32_t>& map)
{
    map.clear();
    if (!IsSortedWithin(positions, count)) {
        ASSERT_FAILED();
        return;
    }
    map.resize(size_t(count));
    size_t listed = 0;
    for (int j = 1; j <= count; ++j) {
        if (listed < positions.size() && positions[listed] == j) {
            map[size_t(j - 1)] = 0;
            ++listed;
        } else {
            map[size_t(j - 1)] = int32_t(j - int(listed));
        }
    }
}

// Positions 1 .. count; from `first` on each moves by `shift` (the one at `gone` maps to 0).
std::vector<int32_t> ShiftMap(int count, int first, int shift, int gone = 0)
{
    // Example: count 4, first 3, shift -1, gone 2 gives 1, 0, 2, 3. A negative count is treated as
    // zero, since it would turn into a huge size.
    std::vector<int32_t> map(size_t(std::max(count, 0)));
    for (int j = 1; j <= count; ++j)
        map[size_t(j - 1)] = j == gone ? 0 : j >= first ? j + shift : j;
    return map;
}

// The same for rows, by its rule: a database of many records builds no map per record.
CCellLink::CShift RowShift(int count, int first, int shift, int gone = 0) { return {count, first, shift, gone}; }

bool FilterModeOn() { return ElementsHost().application.Get().IsFilterModeOn(); }

std::string PlainText(std::string text)
{
    StripFormatting(text);
    return text;
}

// Counts the marker together with its quotes. TranslateReferences compares the counts before and
// after a conversion to notice references that were lost on the way.
size_t CountErrorLinks(const std::string& text)
{
    size_t count = 0;
    for (size_t at = text.find("\"ErrorLink\""); at != std::string::npos; at = text.find("\"ErrorLink\"", at + 1))
        ++count;
    return count;
}

} // namespace

bool CDatabaseData::IsLinkUpkeepSuspended() { return g_linkUpkeepSuspended; }

void CDatabaseData::SetLinkUpkeepSuspended(bool suspended) { g_linkUpkeepSuspended = suspended; }

// ---- the formula cells -----------------------------------------------------------------------

void CDatabaseData::EnsureFormulaCells()
{
    // The lists are built on first need and then kept up to date by the Note and Adjust methods,
    // until ForgetFormulaCells makes the next call scan again.
    if (m_bFormulaCellsKnown)
        return;
    m_FormulaCells.clear();
    for (int i = 0; i < GetColumnCount(); ++i) {
        CColumnData* column = GetColumn(i);
        CFormulaCells entry{column, {}};
        // Walking upwards leaves each list in ascending order, which the binary searches and
        // merges in the other methods rely on.
        for (int k = 0; k < column->GetCellCount(); ++k)
            if (column->IsCellFormula(k))
                entry.cells.push_back(k);
        // A column without formulas gets no entry, so an empty m_FormulaCells means the database
        // has no formulas at all.
        if (!entry.cells.empty())
            m_FormulaCells.push_back(std::move(entry));
    }
    m_bFormulaCellsKnown = true;
}

bool CDatabaseData::MayHoldFormulas()
{
    // The first call after the lists were dropped scans every cell of every column; later calls
    // cost next to nothing.
    EnsureFormulaCells();
    return !m_FormulaCells.empty();
}

int CDatabaseData::CountFormulaCells(CColumnData* column)
{
    EnsureFormulaCells();
    for (const CFormulaCells& entry : m_FormulaCells)
        if (entry.column == column)
            return int(entry.cells.size());
    return 0;
}

// A changed cell joins or leaves its column's list while the lists are known.
void CDatabaseData::NoteCellFormula(CColumnData* column, int cellIndex)
{
    // Unknown lists need no update, because the next EnsureFormulaCells reads the cells afresh.
    if (!m_bFormulaCellsKnown || !column)
        return;
    // Reads the cell as it is now, so the call has to come after the cell's new value is in place.
    const bool formula = column->IsCellFormula(cellIndex);
    auto entry = std::find_if(m_FormulaCells.begin(), m_FormulaCells.end(),
                              [column](const CFormulaCells& e) { return e.column == column; });
    if (entry == m_FormulaCells.end()) {
        if (formula)
            m_FormulaCells.push_back({column, {cellIndex}});
        return;
    }
    // Finds the place that keeps the list ascending. It also shows whether the cell is already
    // listed, so noting the same cell twice adds no duplicate.
    auto at = std::lower_bound(entry->cells.begin(), entry->cells.end(), cellIndex);
    const bool listed = at != entry->cells.end() && *at == cellIndex;
    if (formula && !listed)
        entry->cells.insert(at, cellIndex);
    else if (!formula && listed)
        entry->cells.erase(at);
    // The entry goes with its last cell, which keeps the rule that listed columns have at least
    // one formula.
    if (entry->cells.empty())
        m_FormulaCells.erase(entry);
}

void CDatabaseData::NoteCellFormulas(CColumnData* column, const std::vector<int>& cellIndexes, bool amongThemselves,
                                     bool noFormulas)
{
    // Updates the list in one pass instead of one search per cell. With 2, 5, 9 listed and 5 and 7
    // changed, where only 7 is a formula now, 2 and 9 are kept, 7 is added, and the merge gives 2,
    // 7, 9.
    if (!m_bFormulaCellsKnown || !column)
        return;
    auto entry = std::find_if(m_FormulaCells.begin(), m_FormulaCells.end(),
                              [column](const CFormulaCells& e) { return e.column == column; });
    // A column without formulas whose cells traded values among themselves, or took values that
    // are no formulas, has none still.
    if (entry == m_FormulaCells.end() && (amongThemselves || noFormulas))
        return;
    std::vector<int> changed = cellIndexes;
    // Cells filled from the last record up come in descending order.
    if (std::is_sorted(changed.rbegin(), changed.rend()))
        std::reverse(changed.begin(), changed.end());
    else if (!std::is_sorted(changed.begin(), changed.end()))
        std::sort(changed.begin(), changed.end());
    // Without this, a cell named twice by the caller would be listed twice as a formula.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // The listed cells that did not change, and the changed cells that are formulas now.
    std::vector<int> kept;
    // The changed cells are taken out whatever they held before; those that are formulas now come
    // back through the second list.
    if (entry != m_FormulaCells.end())
        std::set_difference(entry->cells.begin(), entry->cells.end(), changed.begin(), changed.end(),
                            std::back_inserter(kept));
    std::vector<int> formulas;
    // With noFormulas the caller vouches for the new values, so no cell is looked at and the
    // changed cells just leave the list.
    for (const int i : changed)
        if (!noFormulas && column->IsCellFormula(i))
            formulas.push_back(i);
    std::vector<int> cells;
    cells.reserve(kept.size() + formulas.size());
    std::merge(kept.begin(), kept.end(), formulas.begin(), formulas.end(), std::back_inserter(cells));
    if (entry == m_FormulaCells.end()) {
        if (!cells.empty())
            m_FormulaCells.push_back({column, std::move(cells)});
    } else if (cells.empty()) {
        m_FormulaCells.erase(entry);
    } else {
        entry->cells = std::move(cells);
    }
}

// ---- upkeep on single insertions and removals ------------------------------------------------

void CDatabaseData::AdjustForRowsInserted(int position, int count)
{
    // New cells are copies of their column's template, which may itself be a formula.
    if (m_bFormulaCellsKnown)
        for (int i = 0; i < GetColumnCount(); ++i)
            if (GetColumn(i)->GetDefaultProperty().IsFormula())
                ForgetFormulaCells();
    if (g_linkUpkeepSuspended || count <= 0 || !MayHoldFormulas())
        return;
    CCellLink link = MakeUpkeepLink();
    // Position counts from the bottom of the grid, where record index 0 lies. With 10 records,
    // position 4 and count 2, first is 7: rows 7 to 10 become 9 to 12 and rows 1 to 6 stay. The
    // record count must still be the one before the insertion.
    link.m_RowShift = RowShift(m_nRecordCount, m_nRecordCount - position + 1, count);
    AdjustFormulaLinks(link);
}

void CDatabaseData::AdjustForRowRemoved(int gridRow, int cellIndex)
{
    // The formulas are rewritten before the lists are renumbered, because AdjustFormulaLinks finds
    // the cells by their old indexes.
    if (!g_linkUpkeepSuspended && MayHoldFormulas()) {
        CCellLink link = MakeUpkeepLink();
        // Removing row 3 of 5 maps 3 to 0, 4 to 3 and 5 to 4.
        link.m_RowShift = RowShift(m_nRecordCount, gridRow + 1, -1, gridRow);
        AdjustFormulaLinks(link);
    }
    if (!m_bFormulaCellsKnown)
        return;
    // The cell goes and every higher cell index drops by one.
    for (auto entry = m_FormulaCells.begin(); entry != m_FormulaCells.end();) {
        auto& cells = entry->cells;
        // Taking out cell 4 from 1, 4, 6 leaves 1, 5. The order is preserved, so no new sort is
        // needed.
        cells.erase(std::remove(cells.begin(), cells.end(), cellIndex), cells.end());
        for (int& cell : cells)
            if (cell > cellIndex)
                --cell;
        entry = cells.empty() ? m_FormulaCells.erase(entry) : entry + 1;
    }
}

void CDatabaseData::AdjustFormulaCellsForRemoved(const std::vector<int>& cellIndexes)
{
    // Updates the lists only and rewrites no formula. The indexes must be ascending, as they are
    // searched by halving.
    if (!m_bFormulaCellsKnown || cellIndexes.empty())
        return;
    for (auto entry = m_FormulaCells.begin(); entry != m_FormulaCells.end();) {
        auto& cells = entry->cells;
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [&](int cell) { return std::binary_search(cellIndexes.begin(), cellIndexes.end(), cell); }),
                    cells.end());
        // Each cell drops by the number of removed indexes below it. With 2 and 5 removed, the
        // list 1, 5, 7 becomes 1, 5: cell 5 is gone and 7 moves down by two.
        for (int& cell : cells)
            cell -= int(std::lower_bound(cellIndexes.begin(), cellIndexes.end(), cell) - cellIndexes.begin());
        entry = cells.empty() ? m_FormulaCells.erase(entry) : entry + 1;
    }
}

void CDatabaseData::AdjustForColumnInserted(int childIndex, int count)
{
    const int columns = GetColumnCount();
    if (!g_linkUpkeepSuspended && count > 0 && MayHoldFormulas()) {
        CCellLink link = MakeUpkeepLink();
        // Grid columns run against the child order. With 5 columns, child index 2 and count 1,
        // first is 4, so columns 4 and 5 become 5 and 6.
        link.m_ColumnMap = ShiftMap(columns, columns - childIndex + 1, count);
        AdjustFormulaLinks(link);
    }
    // The column comes with cells of its own.
    ForgetFormulaCells();
}

void CDatabaseData::AdjustForColumnRemoved(int gridColumn, CColumnData* column)
{
    // A grid column below 1 names no place in the grid, so there is nothing to renumber; the
    // column's entry is still dropped below.
    if (!g_linkUpkeepSuspended && gridColumn > 0 && MayHoldFormulas()) {
        CCellLink link = MakeUpkeepLink();
        link.m_ColumnMap = ShiftMap(GetColumnCount(), gridColumn + 1, -1, gridColumn);
        AdjustFormulaLinks(link);
    }
    // Entries are keyed by column pointer, so those of the other columns stay valid. This one must
    // go, as AdjustFormulaLinks would otherwise use a column that has left the database.
    if (m_bFormulaCellsKnown)
        m_FormulaCells.erase(std::remove_if(m_FormulaCells.begin(), m_FormulaCells.end(),
                                            [column](const CFormulaCells& e) { return e.column == column; }),
                             m_FormulaCells.end());
}

// ---- maps and rewriting ----------------------------------------------------------------------

void CDatabaseData::MakeRowDeletionMap(const std::vector<int>& positions, CCellLink& link)
{
    MakeDeletionMap(positions, m_nRecordCount, link.m_RowMap);
}

void CDatabaseData::MakeColumnDeletionMap(const std::vector<int>& positions, CCellLink& link)
{
    MakeDeletionMap(positions, GetColumnCount(), link.m_ColumnMap);
}

void CDatabaseData::AdjustFormulaLinks(CCellLink& link)
{
    // Expects the link to carry its shift or map already. Cells are located by the present
    // arrangement, so rows and columns must still stand where the map's old positions say.
    if (GetColumnCount() == 0)
        return;
    EnsureFormulaCells();
    for (CFormulaCells& entry : m_FormulaCells) {
        const int gridColumn = GridColumnFromColumnIndex(IndexOfChild(entry.column));
        if (gridColumn < 1) {
            ASSERT_FAILED();
            continue;
        }
        bool changed = false;
        for (int cell : entry.cells) {
            CCellProperty* property = entry.column->GetCellDirect(cell);
            // A listed cell that is missing or no longer a formula is passed over.
            if (!property || !property->IsFormula())
                continue;
            // Relative references are counted from the formula's own cell, so the link needs the
            // position of each cell before it translates.
            link.m_nCurrentRow = GridRowFromRecordIndex(GetRecordIndexOfCell(cell), true);
            link.m_nCurrentColumn = gridColumn;
            const std::string& text = property->GetFormulaText();
            std::string rewritten;
            link.Translate(text, rewritten);
            // Formulas the change does not touch are left alone, so their records are not marked
            // modified.
            if (rewritten == text)
                continue;
            property->SetDisplayText(rewritten);
            MarkRecordModified(cell);
            changed = true;
        }
        // The column is marked once after all its cells, however many were rewritten.
        if (changed)
            entry.column->SetChanged(true, true);
    }
}

namespace {

// The captions in display order: grid column 1 first.
std::vector<std::string> CaptionsInDisplayOrder(const CDatabaseData& database)
{
    std::vector<std::string> captions;
    // Grid column 1 has the highest column index: with three columns, index 2 comes first and
    // index 0 last.
    for (int i = database.GetColumnCount() - 1; i >= 0; --i)
        captions.push_back(database.GetColumn(i)->GetCaption());
    return captions;
}

// The references of a formula in the cell at row and column, read in the recognised syntaxes,
// written in output; false when that fails or makes more error links than the text held.
bool TranslateReferences(const CDatabaseData& database, int row, int column, uint32_t recognised, uint32_t output,
                         const std::string& text, std::string& out)
{
    CCellLink link;
    link.m_nCurrentRow = row;
    link.m_nCurrentColumn = column;
    link.m_nRecognised = recognised;
    link.m_nOutput = output;
    link.m_OldCaptions = CaptionsInDisplayOrder(database);
    // Equal old and new captions mean no column is renamed; only the way the references are
    // written changes.
    link.m_NewCaptions = link.m_OldCaptions;
    // Error links already in the text are tolerated: one before and one after passes, one before
    // and two after fails. In that failing case out still holds the translated text.
    return link.Translate(text, out) && CountErrorLinks(out) <= CountErrorLinks(text);
}

} // namespace

void CDatabaseData::PrepareReferenceRewrite(CCellLink& link, int row, int column, bool captionMode)
{
    link.m_nCurrentRow = row;
    link.m_nCurrentColumn = column;
    link.m_nOutput = CCellLink::SYNTAX_NAMES;
    link.m_nRecognised = captionMode ? kAllSyntaxes : kPositionSyntaxes;
    // Captions are needed to recognise names in the text. Without caption mode the lists stay
    // empty, which suits CollectFormulaReferences, as it throws the written text away.
    if (captionMode) {
        link.m_OldCaptions = CaptionsInDisplayOrder(*this);
        link.m_NewCaptions = link.m_OldCaptions;
    }
}

bool CDatabaseData::ConvertToCaptionReferences(int row, int column, const std::string& text, std::string& out)
{
    // Goes from the stored form to the shown one, so only position references are read.
    return TranslateReferences(*this, row, column, kPositionSyntaxes, CCellLink::SYNTAX_NAMES, text, out);
}

bool CDatabaseData::ConvertCaptionReferences(int row, int column, const std::string& text, std::string& out)
{
    // The way back accepts typed text, where captions, A1 and R1C1 may be mixed, and writes the
    // R1C1 form that is stored.
    return TranslateReferences(*this, row, column, kAllSyntaxes, CCellLink::SYNTAX_R1C1, text, out);
}

void CDatabaseData::CollectFormulaReferences(int row, int column, std::vector<CLinkAddr>& out)
{
    // Cleared first, so a position outside the grid or a cell without a formula gives an empty
    // list rather than the caller's old one.
    out.clear();
    CColumnData* owner = nullptr;
    int cell = -1;
    if (!ResolveGridCell(row, column, true, owner, cell) || !owner->IsCellFormula(cell))
        return;
    CCellLink link;
    PrepareReferenceRewrite(link, row, column, false);
    std::string ignored;
    // The rewriting serves as a walk over the references: the callback notes each address and the
    // resulting text is dropped.
    link.Rewrite(owner->GetCellConst(cell).GetFormulaText(), ignored, [&out](const CLinkAddr& address, std::string&) {
        out.push_back(address);
        return true;
    });
}

bool CDatabaseData::CheckLinksResolvable(const CCellLink& link, bool checkDeletedCells)
{
    // A position survives when the link can renumber it. The new position itself does not matter
    // here.
    auto survives = [&link](int row, int column) {
        int32_t newRow = 0, newColumn = 0;
        return link.Renumber(row, column, newRow, newColumn);
    };
    // Only formula cells hold references.
    EnsureFormulaCells();
    std::vector<CLinkAddr> references;
    for (const CFormulaCells& entry : m_FormulaCells) {
        const int column = GridColumnFromColumnIndex(IndexOfChild(entry.column));
        for (int cell : entry.cells) {
            const int row = GridRowFromRecordIndex(GetRecordIndexOfCell(cell), true);
            const bool kept = survives(row, column);
            // Formulas that disappear with the deletion matter only when the caller asks for them,
            // for instance because they are to be used elsewhere.
            if (!kept && !checkDeletedCells)
                continue;
            CollectFormulaReferences(row, column, references);
            for (const CLinkAddr& target : references) {
                const bool targetKept = survives(target.row, target.column);
                // A formula that stays must not lose a target: with row 3 deleted, a formula in
                // row 5 that refers to row 3 fails the check.
                if (kept && !targetKept)
                    return false;
                // A formula that goes passes only if its targets go too and are relative in both
                // row and column. With row 3 deleted, a reference from row 3 to row 2 fails, and
                // so does an absolute one within row 3.
                if (!kept && (targetKept || !target.rowRelative || !target.columnRelative))
                    return false;
            }
        }
    }
    return true;
}

bool CDatabaseData::CheckFormulaReferences(const std::vector<int>& positions, bool rows, bool checkDeletedCells,
                                           bool ask, bool moving)
{
    // Outside the grid view nothing is checked and the change is allowed.
    if (!IsGrid())
        return true;
    CCellLink link;
    if (rows)
        MakeRowDeletionMap(positions, link);
    else
        MakeColumnDeletionMap(positions, link);
    const bool resolvable = CheckLinksResolvable(link, checkDeletedCells);
    // Without ask the caller gets the bare result and no message appears.
    if (resolvable || !ask)
        return resolvable;
    const bool several = positions.size() > 1;
    const std::string what = rows ? (several ? "rows" : "row") : (several ? "columns" : "column");
    const std::string question = std::string(moving ? "Moving" : "Deleting") + " this " + what +
                                 " is not permitted due to an unresolvable formula reference." +
                                 (moving ? "\nMove anyway?" : "\nDelete anyway?");
    // The result means "go ahead", not "resolvable": a Yes returns true although references will
    // break. No is the default button.
    return SafeMessageBox(question, Msg::YesNo | Msg::IconQuestion | Msg::DefButton2) == Msg::IdYes;
}

bool CDatabaseData::CheckFormulaReferencesFor(CElementData* element, bool checkDeletedCells, bool ask, bool moving)
{
    std::vector<int> positions;
    bool rows = false;
    // An element that is no row or column of this database, or that has no grid position, cannot
    // break its references, so the change is allowed.
    if (GetGridPositionsOf({element}, positions, rows) != this || positions.empty())
        return true;
    return CheckFormulaReferences(positions, rows, checkDeletedCells, ask, moving);
}

// ---- shown texts -----------------------------------------------------------------------------

std::string CDatabaseData::GetFormulaCellText(int row, int column, int form)
{
    CColumnData* owner = nullptr;
    int cell = -1;
    if (row < 1 || column < 1 || !ResolveGridCell(row, column, true, owner, cell))
        return {};
    const CCellProperty& property = owner->GetCellConst(cell);
    // Form 4 writes references by caption and form 2 as absolute R1C1. Other forms, plain values
    // and filter mode take the stored text below, with its formatting removed for form 1.
    if (property.IsFormula() && !FilterModeOn() && (form == 2 || form == 4)) {
        const std::string& formula = property.GetFormulaText();
        std::string converted;
        if (form == 4) {
            ConvertToCaptionReferences(row, column, formula, converted);
        } else {
            CCellLink link = MakeUpkeepLink();
            link.m_nCurrentRow = row;
            link.m_nCurrentColumn = column;
            link.Rewrite(formula, converted, [](const CLinkAddr& a, std::string& written) {
                // A target above or left of the grid has no absolute position to write, so it is
                // declined. Row 3, column 2 becomes R3C2, even where the stored reference is
                // relative.
                if (a.row < 1 || a.column < 1)
                    return false;
                written = "R" + std::to_string(a.row) + "C" + std::to_string(a.column);
                return true;
            });
        }
        return property.FormatResult(converted);
    }
    std::string text = property.GetText(1);
    if (form == 1)
        StripFormatting(text);
    return text;
}

// Formula results come with the grid view; until then a cell shows its formula by captions.
std::string CDatabaseData::GetShownCellText(int row, int column) { return GetFormulaCellText(row, column, 4); }

std::string CDatabaseData::GetRecordColumnText(int recordIndex, int columnIndex)
{
    CColumnData* column = GetColumn(columnIndex);
    if (!column || !GetRecord(recordIndex))
        return {};
    // Filter mode reads the cell directly by its record; otherwise the indexes are turned into
    // grid positions, since references are converted relative to those.
    if (FilterModeOn())
        return column->GetCellText(GetRecordCellIndex(recordIndex));
    return GetShownCellText(GridRowFromRecordIndex(recordIndex, true), GridColumnFromColumnIndex(columnIndex));
}

CCellProperty CDatabaseData::GetShownCellProperty(CCellLocator& locator)
{
    // The shown text goes into a copy, so the stored formula keeps its position references.
    CCellProperty copy = locator.GetPropertyConst();
    if (copy.IsFormula())
        copy.SetDisplayText(locator.GetShownText());
    return copy;
}

void CDatabaseData::SetCellTextAt(int row, int column, const std::string& text)
{
    CColumnData* owner = nullptr;
    int cell = -1;
    if (row < 1 || column < 1 || !ResolveGridCell(row, column, true, owner, cell))
        return;
    // The formula test and the conversion work on text without formatting, as a font command in
    // front would hide how the text begins.
    const std::string plain = PlainText(text);
    if (!IsFormulaText(plain)) {
        // Ordinary text is stored as it was given, formatting included.
        owner->SetCellTextValue(cell, text);
        return;
    }
    std::string converted;
    ConvertCaptionReferences(row, column, plain, converted);
    // Of the formatting only the first font command is kept, set in front of the converted
    // formula; the rest was removed with the plain text.
    owner->SetCellTextValue(cell, GetFirstFontCommand(text, false) + converted);
}
