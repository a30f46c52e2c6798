#pragma once
// CDatabaseData: a form whose children are columns (CColumnData) holding one cell per record,
// with the records in an array of its own and a record map from record position to cell index.
// Records and columns are kept in reverse display order: grid row 1 is the last record, grid
// column 1 the last child.

#include <cstdint>
#include <string>
#include <vector>

#include "database/RecordMap.h"
#include "forms/FormData.h"

class CColumnData;
class CRecordData;
class CDatabaseData;
extern CDatabaseData* g_pHandheldAddressBook;

class CDatabaseData : public CFormData
{
    KV_DECLARE_SERIAL(CDatabaseData)

public:
    enum : uint32_t {
        DF_WRAP_NEW_COLUMNS = 1u << 0,
        DF_RECORD_VIEW = 1u << 1,
        DF_NOT_LISTED = 1u << 2,
        DF_GRID = 1u << 3,
        DF_PRINT_WITHOUT_FIRST_COLUMN = 1u << 4,
    };
    // Index spaces of the topic's child operations.
    enum : int { MODE_COLUMNS = 0, MODE_RECORDS = 1, MODE_SELECTOR = 2, MODE_COLUMNS_TOO = 3, MODE_BOTH = 4 };

    CDatabaseData();
    CDatabaseData(const CDatabaseData& source);
    ~CDatabaseData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override;
    CDatabaseData* CreateStructureCopy() const override;
    // Makes this database an exact content copy of the other one.
    virtual void ReplaceContentFrom(const CDatabaseData& other);

    CDatabaseData* AsDatabase() override { return this; }
    CDatabaseData* AsGrid() override { return IsGrid() ? this : nullptr; }
    std::string GetTypeName() const override { return IsGrid() ? "Grid" : "Database"; }
    int GetTypeCode() const override { return ET_DATABASE; }
    int GetTypeGroup() const override { return EG_FORM; }
    int GetDefaultTemplateIndex() const override { return 3; }
    int GetSettingsType() const override { return ET_DATABASE; }
    bool IsArchivingVisibleOnly() const override;
    // Columns only (records are kept in the record array).
    bool CanAcceptChild(CElementData* element) override;
    // A record leaves the record array with its cells; a column switches to field view first. The
    // last column stays while there are records.
    void RemoveChild(CElementData* element, bool deleteIt) override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    CElementData* FindByStamp(uint32_t stamp, bool findRecycleBin) override;
    void ClearSizeCache() override;

    // Index spaces (modes 0-4).
    CElementData* GetChild(int index, int mode = 1) override;
    int IndexOf(CElementData* element, int mode = 1) override;
    int GetChildCount(int mode) override;
    using CFormData::GetChildCount;
    CElementData* GetCurrentChild(int mode) override;
    int GetCurrentChildIndex(int mode) override;

    CElementData* NewStringField(bool show, const std::string& caption) override;
    CElementData* NewNumericField(bool show, const std::string& caption) override;
    CElementData* NewDateField(bool show, const std::string& caption) override;
    CElementData* NewCurrencyField(bool show, const std::string& caption) override;

    // Presentation state.
    bool IsGrid() const { return (m_dwFlags & DF_GRID) != 0; }
    bool IsRecordView() const { return (m_dwFlags & DF_RECORD_VIEW) != 0; }
    uint32_t GetFlagWord() const { return m_dwFlags; }
    void SetRecordViewFlag(bool on);
    void SetRecordView(bool on);
    void SetGridFlag(bool on);
    bool GetPrintWithoutFirstColumn() const { return (m_dwFlags & DF_PRINT_WITHOUT_FIRST_COLUMN) != 0; }
    void SetPrintWithoutFirstColumn(bool on);
    int32_t GetRowHeaderWidth() const { return m_nRowHeaderWidth; }
    void SetRowHeaderWidth(int32_t width) { m_nRowHeaderWidth = width; }
    int32_t GetHeaderRowHeight() const { return m_nHeaderRowHeight; }
    void SetHeaderRowHeight(int32_t height) { m_nHeaderRowHeight = height; }
    void GetRememberedGridCell(int32_t& column, int32_t& row) const { column = m_nGridColumn; row = m_nGridRow; }
    void SetRememberedGridCell(int32_t column, int32_t row) { m_nGridColumn = column; m_nGridRow = row; }
    uint8_t GetHeaderLineFlag() const { return m_nHeaderLine; }
    uint8_t GetDelimiter() const { return m_nDelimiter; }
    void SetDelimiter(uint8_t delimiter, uint8_t headerLine) { m_nDelimiter = delimiter; m_nHeaderLine = headerLine; }

    // Records and the record map.
    int GetRecordCount() const { return m_nRecordCount; }
    const std::vector<CRecordData*>& GetRecordArray();
    CRecordMap& GetRecordMap();
    const CRecordMap& GetRecordMapConst() const { return m_RecordMap; }
    CRecordData* GetRecord(int recordIndex) const;
    // The cell index of the record at a storage index (-1 outside), and back.
    int GetRecordCellIndex(int recordIndex) const;
    int GetRecordIndexOfCell(int cellIndex) const;
    // The cell indexes of the records that are written or copied, in record-array order (only
    // the filter-marked ones while only visible items are archived).
    void GetCellOrder(std::vector<int>& order) const;
    void RenumberRecords();

    // Columns.
    int GetColumnCount() const;
    CColumnData* GetColumn(int columnIndex) const;
    CColumnData* GetCurrentColumn();
    void SetCurrentColumnElement(CColumnData* column);
    void SetCurrentColumn(int index);
    int GetCurrentFieldIndex();
    void SetCurrentFieldIndex(int index, bool activate);
    std::string GetCurrentColumnCaption();
    CColumnData* FindColumnByCaption(const std::string& caption) const;

    // Grid positions (1-based rows and columns; -1 when there is none).
    int ColumnIndexFromGridColumn(int gridColumn) const;
    int GridColumnFromColumnIndex(int index) const;
    int RecordIndexFromGridRow(int row, bool all) const;
    int GridRowFromRecordIndex(int index, bool all) const;
    bool ResolveGridCell(int row, int gridColumn, bool all, CColumnData*& column, int& cellIndex) const;

    // Current record.
    int GetCurrentRecordIndex() const { return m_nRecordCount > 0 ? m_RecordMap.GetCurrent() : -1; }
    void SetCurrentRecord(int index);
    void SetCurrentRecordElement(CRecordData* record);
    CRecordData* GetCurrentRecord();

    // Structure (every path that adds records stops at kMaxDatabaseRecords; false then).
    virtual CColumnData* AddColumn(int kind, const std::string& caption, bool show);
    virtual bool AddRecords(int count, bool select);
    virtual bool InsertRecords(int position, int count, bool select, bool notifyClones);
    bool InsertRecordsAboveCurrent(int count, bool select);
    bool InsertRecordsAtEnd(int count, bool select);
    CRecordData* RemoveRecordByCell(int cellIndex, bool selectNext, bool notifyClones);
    void RemoveAllRecords(bool notifyClones);
    bool MoveRecord(int from, int to);
    void MarkRecordModified(int cellIndex);
    // A column's structure or one of its cells changed.
    void NotifyColumnChanged(CColumnData* column);
    void NotifyCellChanged(CColumnData* column, int cellIndex);
    // The message of the last refused record insertion (empty when none was refused).
    static const std::string& GetRecordLimitMessage();

    void LockRedraw();
    void UnlockRedraw();
    int GetRedrawLockCount() const { return m_nRedrawLock; }
    virtual void Refresh();
    // Repairs counts after loading or copying; answers whether anything was repaired.
    bool ValidateCounts();
    int32_t GetRecordCellsArchiveSize(CRecordData* record);
    // The record's caption: the text of its cell in the first grid column, formatting stripped.
    std::string GetRecordCaption(CRecordData* record);
    void SetRecordCaption(CRecordData* record, const std::string& text);

    // ---- Record forms, drops and the text table ----------------------------------------------
    // The record as a form with one field per column (the caller owns it); with move the form
    // takes the record's stamp and the record leaves the database. Null without a valid record.
    CFormData* BuildRecordForm(CRecordData* record, bool move);
    // One record inserted at a storage position and filled from the form's fields, matched by
    // caption and occurrence; null when no record could be inserted.
    CRecordData* InsertRecordFromFormByCaption(int position, CCollectionData* form, bool select);
    // The same, fields matched through the identity of the source database's columns; null when
    // the form or the source is missing or a column or field cannot be matched.
    CRecordData* InsertRecordFromForm(int position, CCollectionData* form, CDatabaseData* source, bool select);
    // Whether every column caption of the element (a database's columns, a form's or topic's
    // children) is found in this database.
    bool FieldsMatch(CElementData* element);
    // Column i's caption and its occurrence among equal captions, counted from the leftmost.
    std::string GetColumnCaptionOccurrence(int index, int& occurrence) const;
    // A database or form is taken over as records (record view) or columns (field view); it
    // belongs to the database from then on. -2 past the paste cap, -3 for a bad position.
    int InsertChild(int index, CElementData* element, bool makeCurrent = false, uint8_t notifyMap = 1,
                    uint8_t markChanged = 1, int* outIndex = nullptr) override;
    CElementData* AcceptElement(CElementData* anchor, CElementData* dropped, int effect) override;
    CElementData* TakeOutForUndo(CElementData* child) override;
    CElementData* PutBackForUndo(int index, CElementData* kept, bool makeCurrent) override;
    // The table as plain text, top row first; characterWidth in pixels divides column widths.
    std::string FormatAsTextTable(int characterWidth);

    // ---- Totals, running numbers, handheld layout ------------------------------------------
    void RenumberCounterColumns();
    // One column's problem text for the handheld layout, empty when it fits.
    std::string CheckColumn(const std::string& caption, int kind);
    // The first problem text of the handheld layout, empty when the layout fits.
    std::string ValidateStructure();
    // Pairs (on) or unpairs (off) the database with the handheld Address Book; false when the
    // user cancels or the layout does not fit.
    bool SetHandheldSyncTarget(bool on);
    bool IsHandheldSyncTarget() const override { return g_pHandheldAddressBook == this; }
    void ClearHandheldRecordIds();

    // The program's list of databases.
    void RegisterDatabase();
    void UnregisterDatabase();
    int GetListIndex() const;

private:
    void CopyRecordsFrom(const CDatabaseData& source);
    void RemoveLastColumn(CColumnData* column, bool deleteIt);
    // DatabaseDrop.cpp
    int InsertDatabaseElement(int position, CDatabaseData* element, bool select);
    int InsertFormElement(int position, CCollectionData* element, bool select);
    CElementData* AcceptRecord(CRecordData* record, CElementData* anchor, bool move, bool undoOn);
    void FitColumnToRecords(CColumnData& clone);
    CElementData* AcceptColumn(CColumnData* column, CElementData* anchor, bool move, bool undoOn);
    CElementData* AcceptDatabase(CDatabaseData* database, CElementData* anchor, bool move, bool undoOn);
    CElementData* AcceptTopicOrForm(CCollectionData* topic, CElementData* anchor, bool move, bool undoOn);
    void DeleteAllRecords();
    void BuildWrittenMap(const std::vector<int>& order, CRecordMap& map) const;
    void SerializeStore(CArchive& ar);
    void SerializeLoad(CArchive& ar);
    // Files below format 48 (a topic record) and below 52 (the folder column): OldDatabase.cpp.
    void SerializeLoadAsTopic(CArchive& ar, int version);
    void ReadFolderColumn(CArchive& ar);
    CColumnData* MakeColumn(int kind, const std::string& caption);
    void GrowRecordArray(size_t required);
    bool CheckRecordRoom(int count);

    int32_t m_nRowHeaderWidth = -1;
    int32_t m_nHeaderRowHeight = -1;
    int32_t m_nRecordCount = 0;
    CColumnData* m_pCurrentColumn = nullptr;
    int32_t m_nCurrentField = 0;
    int32_t m_nGridColumn = 0;
    int32_t m_nGridRow = 0;
    int32_t m_nRedrawLock = 0;
    uint32_t m_dwFlags = DF_WRAP_NEW_COLUMNS;
    uint8_t m_nHeaderLine = 0;
    uint8_t m_nDelimiter = 0;
    CObject* m_pChartList = nullptr;
    std::vector<CRecordData*> m_Records;
    int32_t m_nFirstStale = -1;
    // Set while any record holds a cached size (cleared with the caches).
    bool m_bRecordSizesCached = false;
    CRecordMap m_RecordMap;
};

extern CDatabaseData* g_pHandheldAddressBook;
extern CDatabaseData* g_pAddressBookDatabase;
// The marker of a cell outside a copied selection in the grid-cells clipboard format.
extern const char* const kNullEmptyCell;

// The stamp and unique id of a record handed to its form, or back.
void CopyRecordIdentity(CElementData& from, CElementData& to);
// The database of the last drop or paste onto a database; null when none (or it went).
CDatabaseData* GetLastDropDatabase();
int CountDatabases();
CDatabaseData* GetDatabaseAt(int index);

// Registers the database, record and column kinds with the element factory.
void RegisterDatabases();
