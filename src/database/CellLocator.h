#pragma once
// CCellLocator: names one cell of a database by whichever coordinates the caller has (grid row
// and column, record and column index, column and cell index) and works out the others when
// asked, each at most once: -2 is not yet worked out, -1 does not exist. A locator is made for
// one operation; later changes of the database are not seen by it.

#include <cstdint>
#include <string>

class CCellProperty;
class CColumnData;
class CDatabaseData;
class CRecordData;

class CCellLocator
{
public:
    static constexpr int kUnknown = -2;
    static constexpr int kNone = -1;

    CCellLocator() { Reset(); }

    void Reset();
    bool BindToGridCell(CDatabaseData* database, int gridRow, int gridColumn, int allRecords);
    bool BindToRecordColumn(CDatabaseData* database, int recordIndex, int columnIndex, int allRecords);
    // The database may be null; columnOnly: the locator is for the column's own cell.
    bool BindToColumnCell(CDatabaseData* database, CColumnData* column, int cellIndex, int allRecords,
                          bool columnOnly = false);

    bool IsValid();
    int GetGridColumn();
    int GetColumnIndex();
    CColumnData* GetColumn();
    int GetGridRow();
    int GetRecordIndex();
    int GetCellIndex();
    CRecordData* GetRecord();
    CDatabaseData* GetDatabase() const { return m_pDatabase; }

    CCellProperty& GetProperty();
    const CCellProperty& GetPropertyConst();
    bool SetProperty(const CCellProperty& property, int mode);
    std::string GetText();
    void SetText(const std::string& text);
    void SetTextValue(const std::string& text);
    std::string GetDisplayText();
    // The text and a copy of the cell as the grid shows them; until formulas are computed that
    // is the cell's own display text and value. Empty when the cell does not resolve.
    std::string GetShownText();
    CCellProperty GetShownProperty();

    // The two empty properties answered for cells that do not resolve.
    static CCellProperty& EmptyProperty();
    static const CCellProperty& EmptyPropertyConst();

private:
    // The column and cell index without the column-only check.
    CColumnData* ResolveColumn();
    int ResolveColumnIndex();
    int ResolveRecordIndex();
    int ResolveCellIndex();
    bool Resolves();

    int m_gridColumn;
    int m_columnIndex;
    CColumnData* m_pColumn;
    int m_gridRow;
    int m_recordIndex;
    int m_cellIndex;
    int m_allRecords;
    CDatabaseData* m_pDatabase;
    int m_columnOnly;
};
