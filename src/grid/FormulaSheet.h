#pragma once
// CGridFormulaSheet: the formula engine's copy of a grid's cells. Loaded for the whole table only
// when some cell holds a formula (the formula-display flag); kept in step one cell at a time;
// answers the text a formula cell shows. Formulas reach the engine with their references as
// R1C1 positions, numbers as doubles; texts, dates, times, lists, check boxes and images are
// empty for it.

#include <functional>
#include <memory>
#include <string>
#include <utility>

class CCellLocator;
class CCellProperty;
class CColumnData;
class CDatabaseData;
class CFormulaEngine;

class CGridFormulaSheet
{
public:
    // gridSize: the grid's row and column counts now.
    CGridFormulaSheet(CDatabaseData* database, std::function<std::pair<int, int>()> gridSize);
    ~CGridFormulaSheet();
    CGridFormulaSheet(const CGridFormulaSheet&) = delete;
    CGridFormulaSheet& operator=(const CGridFormulaSheet&) = delete;

    // The formula-display flag: set by a load that met a formula, cleared at each load's start.
    bool IsFormulaDisplay() const { return m_formulaDisplay; }

    // The text the engine is given for a cell: a formula's text, a number written with '.' and
    // as many digits as it takes to read it back, else empty.
    std::string GetCellSourceText(CCellLocator& cell);
    // Reloads every data cell of the grid.
    void LoadFormulaSheet();
    // One cell was stored. Answers whether the whole sheet was loaded for it.
    bool OnCellChanged(CColumnData* column, int cellIndex);
    // Records or columns came, went or moved: the next question reloads the sheet.
    void MarkStale() { m_stale = true; }
    bool IsStale() const { return m_stale; }

    // The text a formula cell shows in place of its formula (with the cell's font); false when
    // the cell shows its own text. Loads a stale sheet first.
    bool GetResultText(int row, int column, const CCellProperty& property, std::string& out);

    // The number a formula cell shows when its result is one shown as a plain number.
    bool GetResultNumber(int row, int column, double& out) const;

    CFormulaEngine& GetEngine() { return *m_engine; }
    // How often the sheet was loaded, for tests.
    int GetLoadCount() const { return m_loads; }

private:
    struct CSource;
    CSource ReadSource(CCellLocator& cell, int row, int column) const;
    void Feed(int row, int column, CSource&& source);

    CDatabaseData* m_database;
    std::function<std::pair<int, int>()> m_gridSize;
    std::unique_ptr<CFormulaEngine> m_engine;
    bool m_formulaDisplay = false;
    bool m_stale = true; // loaded at the first question
    int m_loads = 0;
};
