/*
 * Keeps a formula engine in step with the cells of a database grid and turns its results into cell
 * text or numbers. A load scans the grid for formulas and, if it finds one, feeds formulas and
 * numbers to the engine and recalculates once. Later changes are fed cell by cell, unless the cell
 * lies outside the loaded size: then the sheet is marked stale, and the next request for a result
 * text loads it again. GetResultNumber is const and cannot reload, so it gives nothing while the
 * sheet is stale.
 */
#include "grid/FormulaSheet.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "cells/CellProperty.h"
#include "cells/CellText.h"
#include "database/CellLink.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "elements/ElementsHost.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "grid/FormulaEngine.h"

namespace {

bool FilterMode() { return ElementsHost().application.Get().IsFilterModeOn(); }

// The reference rewriting that gives the engine positions: A1 and R1C1 read, R1C1 written.
CCellLink PositionLink(int row, int column)
{
    CCellLink link;
    link.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1;
    link.m_nOutput = CCellLink::SYNTAX_R1C1;
    link.m_nCurrentRow = row;
    link.m_nCurrentColumn = column;
    return link;
}

std::string NumberSourceText(double number)
{
    char buffer[64];
    // Without a precision to_chars writes the shortest text that reads back as the same double,
    // with '.' in every locale: 0.1 gives "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

// A day serial as the program writes dates, with the time of day when asked.
std::string DateText(double serial, bool withTime)
{
    long long serialDay = 0;
    int seconds = 0;
    SplitDaySerial(serial, serialDay, seconds);
    int year = 0, month = 0, day = 0;
    DateFromDaySerial(double(serialDay), year, month, day);
    // A serial whose year falls outside this range shows the #NUM! text instead of a date.
    if (year < 1 || year > 65535)
        return FormulaErrorText(EFormulaError::Num);
    std::string text = FormatDate(CCalDate(day, month, year), false);
    if (!withTime)
        return text;
    struct tm local {};
    // struct tm counts years from 1900 and months from 0. The seconds of the day are split below:
    // 3725 becomes 1:02:05.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = int(seconds / 3600);
    local.tm_min = int(seconds / 60 % 60);
    local.tm_sec = int(seconds % 60);
    // A negative value lets mktime find out whether daylight saving time applies on that day.
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    // mktime returns -1 for a time it cannot represent; the date is then shown without a time.
    return time == std::time_t(-1) ? text : text + " " + FormatTimeOfDay(time);
}

} // namespace

// What one cell contributes to the engine. Only the field that belongs to the kind carries a
// value.
struct CGridFormulaSheet::CSource
{
    enum class EKind { Empty, Number, Formula } kind = EKind::Empty;
    double number = 0;
    std::string formula; // with its references as positions
};

CGridFormulaSheet::CGridFormulaSheet(CDatabaseData* database, std::function<std::pair<int, int>()> gridSize)
    : m_database(database), m_gridSize(std::move(gridSize)), m_engine(std::make_unique<CFormulaEngine>())
{
}

CGridFormulaSheet::~CGridFormulaSheet() = default;

// A formula cell gives its formula, a number cell its number; every other cell is empty.
CGridFormulaSheet::CSource CGridFormulaSheet::ReadSource(CCellLocator& cell, int row, int column) const
{
    CSource source;
    const CCellProperty& property = cell.GetPropertyConst();
    // The formula is tested first, so a formula cell that also holds a number is still fed as a
    // formula.
    if (property.IsFormula()) {
        std::string text = property.GetFormulaText();
        StripCommandRuns(text);
        source.kind = CSource::EKind::Formula;
        // If the rewriting fails, the engine gets the text as it stands after the command runs are
        // stripped.
        if (!PositionLink(row, column).Translate(text, source.formula))
            source.formula = text;
        return source;
    }
    if (property.GetValueType() == CVT_NUMBER && property.HasValueResolved()) {
        const double number = property.GetRawNumber();
        // A number must be resolved, finite and not the no-number marker; otherwise the cell
        // counts as empty.
        if (number != kCellNoNumber && std::isfinite(number)) {
            source.kind = CSource::EKind::Number;
            source.number = number;
        }
    }
    return source;
}

std::string CGridFormulaSheet::GetCellSourceText(CCellLocator& cell)
{
    if (!cell.IsValid())
        return std::string();
    CSource source = ReadSource(cell, cell.GetGridRow(), cell.GetGridColumn());
    switch (source.kind) {
    case CSource::EKind::Formula: return source.formula;
    case CSource::EKind::Number: return NumberSourceText(source.number);
    case CSource::EKind::Empty: break;
    }
    return std::string();
}

// An empty source is written too, so a cleared cell replaces what the engine held for it. Feed
// does not recalculate; the caller does that after its last cell.
void CGridFormulaSheet::Feed(int row, int column, CSource&& source)
{
    switch (source.kind) {
    case CSource::EKind::Formula: m_engine->SetFormula(row, column, source.formula); break;
    case CSource::EKind::Number: m_engine->SetValue(row, column, CFormulaValue::Number(source.number)); break;
    case CSource::EKind::Empty: m_engine->SetValue(row, column, CFormulaValue()); break;
    }
}

void CGridFormulaSheet::LoadFormulaSheet()
{
    // The state is cleared before the early returns below, so a missing database or an empty grid
    // leaves a sheet without formulas.
    m_formulaDisplay = false;
    m_stale = false;
    ++m_loads;
    const auto [rowCount, columnCount] = m_gridSize ? m_gridSize() : std::pair<int, int>(0, 0);
    m_engine->Reset(0, 0);
    if (rowCount <= 0 || columnCount <= 0 || !m_database)
        return;
    // Columns and rows resolved once; then the cells row by row.
    std::vector<CColumnData*> columns(size_t(columnCount), nullptr);
    for (int c = 1; c <= columnCount; ++c)
        columns[size_t(c - 1)] = m_database->GetColumn(m_database->ColumnIndexFromGridColumn(c));
    std::vector<int> cells(size_t(rowCount), -1);
    for (int r = 1; r <= rowCount; ++r)
        cells[size_t(r - 1)] = m_database->GetRecordCellIndex(m_database->RecordIndexFromGridRow(r, false));
    std::vector<std::pair<int, int>> formulaCells;
    // This first pass only looks for formulas. The cells are read and translated in the second
    // pass, once it is known that the engine is needed.
    for (int r = 1; r <= rowCount; ++r) {
        const int cellIndex = cells[size_t(r - 1)];
        for (int c = 1; c <= columnCount; ++c) {
            CColumnData* column = columns[size_t(c - 1)];
            if (cellIndex < 0 || !column || cellIndex >= column->GetCellCount())
                continue;
            if (column->GetCellConst(cellIndex).IsFormula()) {
                formulaCells.emplace_back(r, c);
                m_formulaDisplay = true;
            }
        }
    }
    // A table without formulas gives the engine nothing.
    if (!m_formulaDisplay)
        return;
    m_engine->Reset(rowCount, columnCount);
    // A formula may refer to cells further down or to the right, so results are worked out once,
    // after the last cell is fed.
    m_engine->BeginLoad();
    for (int r = 1; r <= rowCount; ++r) {
        const int cellIndex = cells[size_t(r - 1)];
        for (int c = 1; c <= columnCount; ++c) {
            CColumnData* column = columns[size_t(c - 1)];
            if (cellIndex < 0 || !column || cellIndex >= column->GetCellCount())
                continue;
            CCellLocator cell;
            cell.BindToColumnCell(m_database, column, cellIndex, 0);
            CSource source = ReadSource(cell, r, c);
            if (source.kind != CSource::EKind::Empty)
                Feed(r, c, std::move(source));
        }
    }
    m_engine->RecalculateAll();
}

// Returns true only when the change caused a full load; a change fed to a running engine returns
// false even though other results may differ.
bool CGridFormulaSheet::OnCellChanged(CColumnData* column, int cellIndex)
{
    // While the sheet is stale a single change can be ignored, because the coming load reads every
    // cell again.
    if (!m_database || m_database->GetRedrawLockCount() > 0 || m_stale)
        return false;
    CCellLocator cell;
    cell.BindToColumnCell(m_database, column, cellIndex, 0);
    if (!cell.IsValid())
        return false;
    const int row = cell.GetGridRow(), gridColumn = cell.GetGridColumn();
    if (row < 1 || gridColumn < 1)
        return false;
    CSource source = ReadSource(cell, row, gridColumn);
    // Without formulas the engine holds no cells, so the first formula entered needs a load of the
    // entire grid, not just this cell.
    if (!m_formulaDisplay) {
        if (source.kind != CSource::EKind::Formula)
            return false;
        LoadFormulaSheet();
        return true;
    }
    if (row > m_engine->GetRowCount() || gridColumn > m_engine->GetColumnCount()) {
        // The grid grew since the load: the sheet follows it at the next question.
        m_stale = true;
        return false;
    }
    Feed(row, gridColumn, std::move(source));
    m_engine->Recalculate();
    return false;
}

bool CGridFormulaSheet::GetResultText(int row, int column, const CCellProperty& property, std::string& out)
{
    // The reload has to come first, since the checks below read state that it replaces. When they
    // fail, out is left untouched.
    if (m_stale)
        LoadFormulaSheet();
    if (!m_formulaDisplay || FilterMode() || !m_engine->HasFormula(row, column) || !property.IsFormula())
        return false;
    std::string text;
    const CFormulaValue& value = m_engine->GetValue(row, column);
    // Tested ahead of the value, so a refused formula shows this text whatever value the engine
    // gives for it.
    if (m_engine->IsInvalidFormula(row, column)) {
        text = "Invalid formula";
    } else {
        switch (value.Kind()) {
        case CFormulaValue::EKind::Error: text = FormulaErrorText(value.GetError()); break;
        case CFormulaValue::EKind::Text: text = value.GetText(); break;
        case CFormulaValue::EKind::Boolean: text = value.GetBoolean() ? "TRUE" : "FALSE"; break;
        case CFormulaValue::EKind::Number: {
            const EFormulaShow show = m_engine->GetShow(row, column);
            // The date display of NOW() and TODAY() takes precedence over the number format of the
            // cell.
            if (show != EFormulaShow::General) {
                text = DateText(value.GetNumber(), show == EFormulaShow::DateTime);
            } else if (property.GetValueType() == CVT_NUMBER) {
                text = FormatNumberText(value.GetNumber(), property);
            } else {
                text = FormatFormulaNumber(value.GetNumber());
                const char separator = GetDecimalSeparator();
                // With ',' as separator "1.5" is shown as "1,5".
                if (separator != '.')
                    for (char& c : text)
                        if (c == '.')
                            c = separator;
            }
            break;
        }
        // The remaining kinds, such as the empty value a reference to an empty cell can give, show
        // as 0.
        default: text = "0"; break;
        }
    }
    // The cell's own result format is applied to error texts and to "Invalid formula" as well.
    out = property.FormatResult(text);
    return true;
}

bool CGridFormulaSheet::GetResultNumber(int row, int column, double& out) const
{
    // Date results are left out here although they are numbers; they are available only as text.
    if (m_stale || !m_formulaDisplay || !m_engine->HasFormula(row, column) || m_engine->IsInvalidFormula(row, column) ||
        m_engine->GetShow(row, column) != EFormulaShow::General)
        return false;
    const CFormulaValue& value = m_engine->GetValue(row, column);
    // Errors, texts and booleans give false and leave out unchanged.
    if (!value.IsNumber())
        return false;
    out = value.GetNumber();
    return true;
}
