#pragma once
// CColumnData: one column of a database. It holds one cell per record (its cell list, in the
// cell-index order that the record map gives), a default property that is the template of new
// cells and the holder of the column's value type and unique id, the options that fill the cells
// of new records, and its width in the grid. Its document text is the text of the current cell
// while that cell is edited in the column's window.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cells/CellProperty.h"
#include "database/CellList.h"
#include "document/DocData.h"

class CCellLocator;
class CColData;
class CCheckBoxField;
class CComboBoxField;
class CDatabaseData;
class CFieldData;
class CRecordData;
class CRecordMap;
class CSearchQuery;

class CColumnData : public CDocData
{
    KV_DECLARE_SERIAL(CColumnData)

public:
    // Option bits.
    enum : std::uint32_t { CO_CURRENT_DATE = 0x1, CO_NO_NULLS = 0x2, CO_INCREMENTAL = 0x4, CO_UNIQUE_KEY = 0x8 };
    // Flags of the record.
    enum : std::uint32_t { CF_HIT_MARK = 0x1, CF_OPTIONS = 0x2, CF_EXTENDED = 0x4, CF_DEFAULT_TEXT = 0x8 };

    CColumnData();
    explicit CColumnData(int cellCount);
    CColumnData(const CColumnData& source);
    // One cell holding the note's text with its formatting.
    explicit CColumnData(const CDocData& note);
    // One cell, a copy of the field's property.
    explicit CColumnData(CFieldData& field);
    // A column of the older classes, converted (the reading of files up to format 82).
    explicit CColumnData(const CColData& old);
    // One cell, a copy of the list field's or check-box field's property.
    explicit CColumnData(const CComboBoxField& field);
    explicit CColumnData(const CCheckBoxField& field);
    ~CColumnData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CColumnData(*this); }
    // A clone that takes this column's cells instead of copying them; this column is left with
    // empty cells, or none, to be discarded.
    CColumnData* CloneTakingCells();
    CElementData* CreateSameType() const override;
    void CopyAttributes(CElementData* other) override;
    bool PrepareForDeletion(bool reentering = false) override;
    CColumnData* AsColumn() override { return this; }
    int GetTypeCode() const override { return ET_COLUMN; }
    int GetSettingsType() const override { return ET_COLUMN; }
    int32_t GetArchiveSize() override;

    // The database the column belongs to; null outside one.
    CDatabaseData* GetDatabase() const;
    // The grid column that shows it; -1 outside a database.
    int GetGridColumn() const;

    virtual int GetKind() const { return m_nKind; }
    virtual void PlaceColumn(const std::string& caption);
    virtual std::string GetCellValueText(int i);
    virtual void SetCellCount(int n);
    virtual int GetCellCount() const { return m_cells.GetSize(); }
    virtual void AppendCellValue(const CCellProperty& property);
    virtual void AppendCellText(const std::string& text);
    virtual void AddCells(int n);
    virtual void RemoveCell(int i);
    // Removes the cells at the ascending indexes in one pass.
    void RemoveCells(const std::vector<int>& indexes);
    virtual void InsertCell(int i);
    virtual void StoreTextInCell(int i);
    virtual void RefreshCurrentCellText(int i);
    virtual void SetCurrentCellText(const std::string& text);
    virtual std::string GetCellText(int i);
    virtual void SetCellText(int i, const std::string& text);
    virtual void SetCellValue(int i, const CCellProperty& property);
    virtual void SetCellTextValue(int i, const std::string& text);
    virtual void PutCellText(int i, const std::string& text) { SetCellTextValue(i, text); }
    virtual void GetCellCopy(int i, CCellProperty& out) const;
    // flags 8: without formatting commands.
    virtual void GetCellDisplayText(int i, std::string& out, int flags) const;
    virtual void GetCellFormattedText(int i, std::string& out) const { GetCellDisplayText(i, out, 4); }
    // Stores into cell i by a merge mode; false when nothing was stored (out of range, or an
    // incremental column's numbered cell).
    virtual bool SetCell(int i, const CCellProperty& property, int mode);
    // SetCell's store into a valid cell i without its undo record, change marks and notices:
    // for a database that writes a block of cells and marks them once.
    bool StoreCell(int i, const CCellProperty& property, int mode);
    // SetCellTextValue's store into a valid cell i of a column without numbered cells, in place
    // and likewise without marks and notices.
    void StoreCellText(int i, const std::string& text);
    // SetCellTextValue of each text into its cell, the column marked and notified once; the
    // caller marks the records (a database's block fill). True when every cell holds its text as
    // a plain text cell, which is no formula.
    bool StoreCellTexts(const std::vector<int>& cells, const std::vector<const std::string*>& texts);
    // An incremental counter's cells, which SetCell leaves as they are.
    bool HasNumberedCells() const;
    virtual CCellProperty& GetCell(int i);
    virtual const CCellProperty& GetCellConst(int i) const;
    // Cells that arrive in record order go to the cell indexes of the map.
    virtual void CopyCellsTo(const CRecordMap& map);
    virtual int GetTotalTextLength();
    virtual int GetCellTextLength(int i) const;
    virtual int GetCellArchiveSize(int i) const;
    virtual void RefreshView(int i);
    virtual int FindMultilineCell() const;
    // The replace run in the cell of the record: the count, or -1 minus it after a Close.
    virtual int ReplaceInCells(CSearchQuery* search, std::string& replacement, std::uint32_t& flags,
                               CRecordData* record);
    virtual int AppendCellsFrom(const CColumnData& other);
    // Sum, average, minimum and maximum over the number cells of the records shown; a single
    // blank each without numbers.
    virtual void GetNumberSummary(std::string& sum, std::string& average, std::string& minimum,
                                  std::string& maximum);
    // The distinct texts of the cells (without formatting; empty cells are left out) that occur
    // at least threshold times, with their counts, in the order of a sorted list box
    // (case-insensitive). Without an argument the program-wide lookup threshold applies.
    struct CValueCount {
        std::string text;
        int count = 0;
    };
    std::vector<CValueCount> BuildValueCountList() const;
    std::vector<CValueCount> BuildValueCountList(int threshold) const;

    // ---- The column as an item (ColumnItem.cpp) ----
    // Typing into the current cell: Enter and Space pick dates in date cells, a currency cell
    // keeps two decimals.
    void OnChar(int character, const CDocKeyState& keys = {}) override;
    void CommitPendingEdit() override;
    // Leaving edit mode stores the text in the current cell.
    void OnExitEditMode() override;
    // The hits in the cells, last cell first; the first cell with a hit ends the walk unless the
    // search counts every hit.
    int MatchSearch(CSearchQuery* search) override;
    using CDocData::MarkDueTextTicklers;
    // Whether the cell at the index holds a due text tickler in its text form.
    bool MarkDueTextTicklers(CCalDate date, int cellIndex);
    // A column of the same kind with equal cells, the last cell compared first.
    bool IsSameAs(CElementData* other) override;
    int MatchCell(CSearchQuery* search, int i);
    bool MatchCellDate(CCalDate from, CCalDate to, int i);
    // The Selector icon of the column's kind.
    int GetKindIcon() override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    std::string GetBodyText() override;
    bool CanJoinWith(CElementData*) override { return false; }
    bool HasDefaultTemplate() const override { return false; }
    bool EnterEditMode() override;
    // The lookup list of the current cell: the column's frequent texts offered in the lookup
    // dialog; false when the cell may not change or the dialog was cancelled.
    bool RunLookup();
    // What a lookup choice does: the text goes into the current cell and, as default, becomes
    // the default text of new records. False when there is no current cell.
    bool TakeLookupChoice(const std::string& text, bool asDefault);

    bool SetKind(int kind);
    // The column in its older class, cells in the database's cell order; the caller owns it.
    CColData* MakeOldColumn(bool before72);
    // False, with the offending records filter-marked, when some cell does not convert and the
    // user cancels (or the warning is off).
    bool ChangeValueType(const CCellProperty::CValueType& valueType);
    int GetCellKind(int i) const;
    CCellProperty* GetCellDirect(int i);
    bool IsCellFormula(int i) const;
    std::string GetDefaultText() const { return m_strDefaultText; }
    void SetDefaultText(const std::string& text) { m_strDefaultText = text; }
    void GetNumberWidths(int& total, int& decimals) const;
    int GetMaxTextLength() const;
    CCellLocator LocateCell(int i, int flag) const;
    CCellLocator LocateGridRow(int gridRow, int flag) const;
    CCellLocator LocateCurrentCell(int flag) const;
    CCellLocator LocateCurrentCellColumnOnly(int flag) const;
    const CCellProperty& GetCurrentCellProperty() const;

    bool HasUniqueId() const { return m_defaultProperty.HasUniqueId(); }
    std::uint32_t GetUniqueId() const { return m_defaultProperty.GetUniqueId(); }
    // A non-zero id: every cell without one gets a fresh one, and the column answers for the id.
    // 0 clears it.
    void SetUniqueId(std::uint32_t id);
    void RegisterUniqueId();
    // The column's id, a fresh one first when it has none (drawn again while another column or
    // one of its cells has it); for a column chosen as a lookup source.
    std::uint32_t EnsureUniqueId();
    // A fresh cell id that neither the column nor any of its cells has.
    std::uint32_t DrawCellId() const;
    // Whether the column may answer lookups for its id: it sits in a database in the tree.
    bool CanAnswerLookups() const;
    // Lookups of the column's id rebuild their list before the next use (its cells changed, or
    // the database's records moved).
    void MarkLookupsStale() const;

    CCellProperty& GetDefaultProperty() { return m_defaultProperty; }
    const CCellProperty& GetDefaultProperty() const { return m_defaultProperty; }
    std::uint32_t GetOptions() const { return m_dwOptions; }
    void SetOptions(std::uint32_t options) { m_dwOptions = options; }
    int GetCounter() const { return m_nCounter; }
    void SetCounter(int counter) { m_nCounter = counter; }
    int GetWidth() const { return m_nWidth; }
    void SetWidth(int width) { m_nWidth = width; }
    int GetCurrentCell() const { return m_nCurrentCell; }
    const CCellPropertyList& GetCells() const { return m_cells; }
    // SetKind's conversion of every cell to a date or number type, each cell converted once;
    // false, nothing changed, when a cell does not take the type or the type is another.
    bool ConvertCellsOnce(const CCellProperty::CValueType& valueType);

private:
    void InitPlain();
    // Cell 0 and the default property from a field's cell.
    void TakeFieldCell(const CCellProperty& property);
    CColumnData(CColumnData& source, bool takeCells);
    // The source's cells in its database's cell order, moved out of taken when it is given
    // (taken is left without cells when they are in that order already).
    void CopyCellsOf(const CColumnData& source, CColumnData* taken);
    void TakeUniqueIdFrom(const CColumnData& source);
    // What a store leaves settled in cell i: the alternate font off, a check cell's value, the
    // cell's id, the shared format and the column's kind.
    void SettleStoredCell(int i, bool wasCheck, std::uint32_t oldId);
    void FillNewCells(int first);
    void GiveCellsIds();
    void ReleaseUniqueId();
    void MarkOffendingRecords(const CCellProperty::CValueType& valueType);
    // The change marks and refreshes of a new kind.
    void KindChanged();
    bool IsValidIndex(int i) const { return i >= 0 && i < m_cells.GetSize(); }
    void LimitCurrencyDecimals();
    // BuildValueCountList's count of cell i's text.
    void CountCellValue(int i, std::map<std::string, int>& counts) const;

    CCellProperty m_defaultProperty;
    std::int32_t m_nKind = FK_NONE;
    CCellPropertyList m_cells;
    std::string m_strDefaultText;
    std::int32_t m_nCounter = -1;
    std::uint32_t m_dwOptions = 0;
    std::int32_t m_nCurrentCell = 0;
    std::int32_t m_nWidth = -1;
    bool m_registered = false; // counted in the id map's entry
    bool m_outOfTree = false;  // removed from the tree (an undo copy)
};

// The column's document text (the current cell's): form 9 with the switch, else form 5.
void GetColumnDocumentText(CColumnData* column, std::string& out, bool plain);
