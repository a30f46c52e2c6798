#pragma once
// CFormulaEngine: a sheet of values and formulas with its recalculation. Each formula is
// compiled once; the cells and ranges it reads are kept in a dependency graph (ranges as row
// intervals per column), and a recalculation runs only the formulas whose inputs changed, in
// dependency order found without recursion; formulas on a cycle get #CYCLE!. Volatile formulas
// run at every recalculation.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "grid/FormulaParser.h"
#include "grid/FormulaValue.h"

// A number as the engine writes it into text: up to 15 significant digits, '.' as separator.
std::string FormatFormulaNumber(double number);

// Day serials (days since 1899-12-30, the time of day as fraction) and calendar dates.
double DaySerialFromDate(int year, int month, int day);
void DateFromDaySerial(double serial, int& year, int& month, int& day);
// The day of a serial and the whole seconds of its time of day (0 to 86,399): the time is read to
// the nearest millisecond, so that a serial a hair before midnight is the next day's 0:00:00, and
// the seconds are cut, never rounded, so that 23:59:59.9 stays on its day.
void SplitDaySerial(double serial, long long& day, int& seconds);

class CFormulaEngine : private IFormulaCallContext
{
public:
    CFormulaEngine();
    ~CFormulaEngine() override;
    CFormulaEngine(const CFormulaEngine&) = delete;
    CFormulaEngine& operator=(const CFormulaEngine&) = delete;

    // Empties the sheet and sizes it (rows and columns from 1).
    void Reset(int rows, int columns);
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }

    // A constant value (empty, number, text, boolean) in a cell; it replaces a formula there.
    void SetValue(int row, int column, CFormulaValue value);
    // A formula in a cell. False when the text is outside the notation: the cell then holds an
    // invalid formula whose value is #VALUE!.
    bool SetFormula(int row, int column, std::string_view text);
    // Runs every formula whose inputs changed since the last run, and every volatile one.
    void Recalculate();
    // Runs every formula.
    void RecalculateAll();
    // A load of the whole sheet: until the next recalculation, which then runs every formula,
    // values and formulas set look up no dependants to recalculate.
    void BeginLoad() { m_loading = true; }

    // A cell's value: a constant, or a formula's last result (empty outside the sheet).
    const CFormulaValue& GetValue(int row, int column) const;
    bool HasFormula(int row, int column) const;
    // Whether the cell's formula was refused by the parser.
    bool IsInvalidFormula(int row, int column) const;
    EFormulaShow GetShow(int row, int column) const;
    // The whole matrix a formula gave at its last run (its cell holds the first value); null when
    // the cell holds no formula or its last result was no matrix.
    const CFormulaValue* GetMatrixResult(int row, int column) const;
    // How many formulas the last recalculation ran.
    int GetLastRunCount() const { return m_lastRunCount; }
    int GetFormulaCount() const { return m_liveFormulas; }

    // The clock and random source the functions see (tests replace them).
    std::function<double()> clock;
    std::function<double()> random;

private:
    struct CCell;
    struct CFormula;
    struct CColumnRanges;

    int CellIndex(int row, int column) const;
    int FindCell(int row, int column) const;
    int TakeCell(int row, int column);
    void RemoveFormulaOf(int cell);
    void Register(int formula);
    void Unregister(int formula);
    // Formulas reading the cell, appended (repeats kept).
    void CollectDependants(int row, int column, std::vector<std::int32_t>& out);
    void MarkDependants(int row, int column);
    void Run(std::vector<std::int32_t>& seeds);
    CFormulaValue Evaluate(const CFormula& formula);
    CFormulaValue RangeValue(const CFormulaOp& op) const;

    // IFormulaCallContext
    double Now() const override;
    double Random() const override;
    CFormulaValue CellAt(int row, int column) const override;
    int CurrentRow() const override { return m_currentRow; }
    int CurrentColumn() const override { return m_currentColumn; }
    bool IsFirstCalculation() const override { return m_firstCalculation; }

    int m_rows = 0, m_columns = 0;
    std::vector<std::int32_t> m_index; // (row - 1) * columns + column - 1 -> cell, -1 none
    std::vector<CCell> m_cells;
    std::vector<CFormula> m_formulas;
    std::vector<std::int32_t> m_freeFormulas;
    std::vector<CColumnRanges> m_ranges; // per column
    std::vector<std::int32_t> m_seeds;
    std::vector<std::int32_t> m_volatile;
    int m_liveFormulas = 0;
    int m_lastRunCount = 0;
    bool m_loading = false;

    // Scratch space of a run.
    std::vector<CFormulaValue> m_stack;
    std::vector<std::uint32_t> m_mark;
    std::uint32_t m_epoch = 0;
    std::vector<std::int32_t> m_position, m_indegree;
    int m_currentRow = 0, m_currentColumn = 0;
    bool m_firstCalculation = true;
    mutable std::mt19937_64 m_generator;
};
