#pragma once
// Lock rule: the user-interface thread alone changes m_Records and m_RecordMap, under the database's lock; saving threads read under it.
// CDatabaseData: a form whose children are columns (CColumnData) holding one cell per record,
// with the records in an array of its own and a record map from record position to cell index.
// Records and columns are kept in reverse display order: grid row 1 is the last record, grid
// column 1 the last child.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "database/DatabaseHost.h"
#include "database/RecordMap.h"
#include "forms/FormData.h"

class CCellLink;
class CCellLocator;
class CCellProperty;
struct CLinkAddr;
class CColumnData;
class COleDataSource;
class CRecordData;
class CDatabaseData;
extern std::atomic<CDatabaseData*> g_pHandheldAddressBook;

using CTableRows = std::vector<std::vector<std::string>>;

// The grid window showing a database, told of every cell store and of cells leaving the columns.
class IDatabaseGridObserver
{
public:
    virtual ~IDatabaseGridObserver() = default;
    // Just before a cell of the column is stored.
    virtual void RecordCellChange(CColumnData* column, int cellIndex) = 0;
    // After it was stored.
    virtual void OnCellChanged(CColumnData* column, int cellIndex) = 0;
    // A record's cell left every column: the cell indexes above it moved down by one.
    virtual void OnCellRemoved(int cellIndex) = 0;
    // The database redraws its windows (records or columns may have come or gone).
    virtual void OnDatabaseRefresh() {}
    // The cells of the column a block store (MoveCellBlock) changed, as they were before it.
    virtual void RecordCellsBefore(CColumnData* column, const std::vector<int>& cellIndexes,
                                   std::vector<CCellProperty>&& before) = 0;
    // After a block of cells was stored: their values, and what depends on them, changed.
    virtual void OnCellBlockChanged() { OnDatabaseRefresh(); }
};

class CColumnData;
// The field as delimited text writes it: double quotes doubled, and the whole between double
// quotes when it held the delimiter or a double quote.
std::string QuoteDelimitedField(const std::string& field, char delimiter);
// A cell's text for delimited text: commands dropped (a link's shown text kept), control
// characters and tabs made blanks, a final end mark dropped.
std::string DelimitedCellText(CColumnData& column, int cell);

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
    // ReplaceContentFrom, the other's cells moved here rather than copied: the other is left
    // with empty cells or none, to be discarded.
    void TakeContentFrom(CDatabaseData& other);

    CDatabaseData* AsDatabase() override { return this; }
    CDatabaseData* AsGrid() override { return IsGrid() ? this : nullptr; }
    std::string GetTypeName() const override { return IsGrid() ? "Grid" : "Database"; }
    int GetTypeCode() const override { return ET_DATABASE; }
    int GetTypeGroup() const override { return EG_FORM; }
    int GetDefaultTemplateIndex() const override { return 3; }
    int GetSettingsType() const override { return IsGrid() ? ET_GRID : ET_DATABASE; }
    // The search options' kind bits: a database 0x01, a grid in the workspace 0x02.
    int GetSearchType() const override { return IsGrid() ? 2 : 1; }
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
    CElementData* NewComboBoxField(bool show, const std::string& caption) override;
    CElementData* NewCheckBoxField(bool show, const std::string& caption) override;

    // Whether the records may be changed: not while the item is read-only.
    virtual bool CanEditData() { return !IsReadOnly(false); }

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
    // Takes the records at the ascending storage positions out in one pass over the records,
    // the record map and each column, as RemoveRecordByCell would one by one without clones,
    // and gives them back to the caller.
    std::vector<CRecordData*> RemoveRecordsAt(const std::vector<int>& positions, bool selectNext);
    void RemoveAllRecords(bool notifyClones);
    bool MoveRecord(int from, int to);
    void MarkRecordModified(int cellIndex);
    // A column's structure or one of its cells changed.
    void NotifyColumnChanged(CColumnData* column);
    void NotifyCellChanged(CColumnData* column, int cellIndex);
    // Moves cells among the rows of a block: in each column, cell cellIndexes[k] takes the value
    // cell cellIndexes[from[k]] had (an empty cell where that index is out of the column), each
    // stored as SetCell stores it, in one pass: one undo record a column, the database, each
    // column and each record marked changed once, one notice at the end. Incremental columns
    // are passed over as SetCell passes them; false when no cell was stored.
    bool MoveCellBlock(const std::vector<CColumnData*>& columns, const std::vector<int>& cellIndexes,
                       const std::vector<int>& from);
    // Shown as a grid, the database prints as a table through the grid subsystem's printer
    // (DatabaseHost().gridTables); otherwise as a form.
    int PrintItem(CPrintContext& context) override;
    // Whether the current element is this database, one of its records or inside it.
    bool HoldsCurrentElement() const;
    // The charts of the grid (a CDiagramList of the grid subsystem), null when there are none;
    // EnsureChartList makes the list by its class name on first need.
    CObject* GetChartList() const { return m_pChartList; }
    CObject* EnsureChartList();
    // What a copy and a merge do with the charts is answered by the grid subsystem
    // (DatabaseHost().chartLists), and the charts' pictures by the grid's windows
    // (DatabaseHost().chartPictures).
    using CChartPicture = ::CChartPicture;
    // The grid window that shows the database (null when none); not owned.
    void SetGridObserver(IDatabaseGridObserver* observer) { m_pGridObserver = observer; }
    IDatabaseGridObserver* GetGridObserver() const { return m_pGridObserver; }
    // The message of the last refused record insertion (empty when none was refused).
    static const std::string& GetRecordLimitMessage();

    void LockRedraw();
    void UnlockRedraw();
    int GetRedrawLockCount() const { return m_nRedrawLock; }
    virtual void Refresh();
    // Repairs counts after loading or copying; answers whether anything was repaired.
    bool ValidateCounts();
    int32_t GetRecordCellsArchiveSize(CRecordData* record);
    // A record's Selector caption: built from the template after "::" in the database's caption,
    // else the record's value in the current field, cut before its first line break.
    std::string GetRecordCaption(CRecordData* record);
    void SetRecordCaption(CRecordData* record, const std::string& text);

    // Formula references (FormulaRefs.cpp). Grid rows and columns from 1; rows count all records.
    // A deletion map: entry j-1 is the new position of position j, 0 for a listed one.
    void MakeRowDeletionMap(const std::vector<int>& positions, CCellLink& link);
    void MakeColumnDeletionMap(const std::vector<int>& positions, CCellLink& link);
    // Every formula rewritten through the link's maps.
    void AdjustFormulaLinks(CCellLink& link);
    void PrepareReferenceRewrite(CCellLink& link, int row, int column, bool captionMode);
    bool ConvertCaptionReferences(int row, int column, const std::string& text, std::string& out);
    bool ConvertToCaptionReferences(int row, int column, const std::string& text, std::string& out);
    void CollectFormulaReferences(int row, int column, std::vector<CLinkAddr>& out);
    bool CheckLinksResolvable(const CCellLink& link, bool checkDeletedCells);
    // Whether deleting (or moving) the listed rows or columns keeps every formula resolvable;
    // with ask the user may go on anyway.
    bool CheckFormulaReferences(const std::vector<int>& positions, bool rows, bool checkDeletedCells, bool ask,
                                bool moving);
    bool CheckFormulaReferencesFor(CElementData* element, bool checkDeletedCells, bool ask, bool moving);
    // form 1 the cell's text, 2 formulas with absolute positions, 4 formulas with column captions.
    std::string GetFormulaCellText(int row, int column, int form);
    std::string GetShownCellText(int row, int column);
    std::string GetRecordColumnText(int recordIndex, int columnIndex);
    // Delimited text: with header, the captions in grid order joined by the delimiter; then one
    // line a record the Selector filter lets through, in grid order. Lines end with CR LF.
    // The records the grid shows, or with allRecords every record whatever the filter shows.
    bool ExportDelimited(std::string& out, char delimiter, bool header, bool allRecords = false);
    bool ExportAsText(std::string& out, uint32_t flags) override;
    // A dBASE table or a delimited file (comma, tab, the user's delimiter) as the records: read
    // through the readers of the import, written back whole beside the file and renamed over it.
    bool CanUseExternalFile() const override { return true; }
    std::string GetExternalLoadError() const override { return m_strExternalLoadError; }
    bool CreateExternalFile(const std::string& path) override;
    bool LoadExternalFile() override;
    bool SaveExternalFile() override;
    bool CloseForExternalFile() override;
    void OnExternalFileLoaded() override { Refresh(); }
    CCellProperty GetShownCellProperty(CCellLocator& locator);
    // A formula's caption references become positions before the text is stored.
    void SetCellTextAt(int row, int column, const std::string& text);
    // Formula upkeep before count columns are inserted at a child index.
    void AdjustForColumnInserted(int childIndex, int count);
    // The number of formula cells of the column (counted once, then kept up to date).
    int CountFormulaCells(CColumnData* column);
    // Program-wide: while suspended, inserting and removing records and columns leave formulas
    // as they are.
    static bool IsLinkUpkeepSuspended();
    static void SetLinkUpkeepSuspended(bool suspended);

    // Rows and columns of the grid (GridLines.cpp).
    bool AnyDeleteLocked(const std::vector<int>& positions, bool rows);
    void ComplementPositions(const std::vector<int>& positions, bool rows, std::vector<int>& out);
    bool DeleteRecords(const std::vector<int>& positions, bool rows);
    // The records of the listed grid rows deleted in one pass when no undo is kept for each;
    // false when they must go one by one.
    bool DeleteRecordBatch(const std::vector<int>& rows);
    // The grid positions (every record counted) of selected records, or of selected columns, of
    // this database, sorted; false when the items are not all records or all columns of it.
    bool SelectionToIndexes(const std::vector<CElementData*>& items, std::vector<int>& positions, bool& rows);
    int DeleteSelectedChildren(const std::vector<CElementData*>& children) override;
    bool MoveRowsOrColumns(const std::vector<int>& positions, int target, bool rows);

    // Merge (DatabaseMerge.cpp).
    bool CanJoinWith(CElementData* other) override;
    bool MergeFrom(CElementData* other) override;
    int MergeDatabase(CDatabaseData* other);

    // Tables from outside (DatabaseClipboard.cpp, DatabaseImport.cpp).
    bool PasteTableFromData(const COleDataSource& data, UINT format);
    bool BuildFromRows(const CTableRows& rows, bool firstLineIsNames);
    bool CheckRowsFitCells(int startRow, int startColumn, const CTableRows& rows, bool skipFirstRow);
    bool FillCellsFromRows(int startRow, int startColumn, const CTableRows& rows, bool skipFirstRow);
    bool CopyCellsFrom(int startRow, int startColumn, CDatabaseData* source);
    bool BuildFromRichTextTable(const std::string& text, std::string& plainText);
    // The same for rich text (RTF), read with its table rows and cells as marks; false when it is
    // no RTF or holds more than a table.
    bool BuildFromRichText(const std::string& rtf);
    void GuessColumnKinds();
    // ---- Selector presentation (DatabaseSelector.cpp) ----
    // Appends the database line's status ("3/10", "(0 Records)", a field caption...), after " - "
    // when the text is not empty.
    void BuildStatusText(std::string& text);
    void GetCaptionText(std::string& out, int maxLength, bool decorated) override;
    void GetCaptionWithPath(std::string& out, int maxLength) override;
    int BuildSelectorLine(char* buffer, int room) override;
    std::string GetSelectorCaption() override;
    void AppendKindStatusIcons(std::string& line) override;
    int GetKindIcon() override;
    int GetIconCount() override;
    std::string GetIconTip(int icon) override;
    bool OnSelectorKey(int key) override;
    CElementData* ResolveGridChild(CElementData* child) override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;

    // ---- Searches, paths and permissions (DatabaseSearch.cpp) ----
    // The hits in the record's cells, column by column in grid order; an expression is matched
    // against the whole record at once (each cell's text after a line feed).
    int MatchRecord(CSearchQuery* search, CRecordData* record);
    // The database's own caption and text: its records are searched as items of their own.
    int MatchSearch(CSearchQuery* search) override;
    // A search with a dialog that turns to the database searches it column by column: the dialog
    // lists the columns, the search keeps one selection byte each (first grid column first).
    void AttachSearch(CSearchQuery* search, bool attach) override;
    // The record's own size and its cells' storage sizes lie within the search's size range.
    bool IsRecordSizeInRange(CSearchQuery* search, CRecordData* record);
    // Some cell of the record holds a date within the range.
    bool HasRecordDateInRange(CSearchQuery* search, CRecordData* record, CCalDate from, CCalDate to);
    // "#n" names record n; other rests are offered to the columns in grid order.
    bool MatchPathComponent(std::string_view& rest, CElementData*& item) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    // A view filter over the database, its columns and its records: a matching database shows
    // everything below it; a matching record shows the record view.
    // A search's filter marks the records found; the columns share the database's mark and, out
    // of the record view, the first record found becomes current.
    bool ApplyFilter(bool apply, CSearchQuery* filter) override;
    // Marks the records too, except while a filter is applied (they keep their own results).
    void SetFilterMark(bool on) override;
    bool ApplyOwnViewFilter(int command, bool onlyMarked, bool invert, bool keepMarked, bool& result) override;
    // The form's menu, then the record, grid and totals entries (DatabaseMenus.cpp).
    bool BuildContextMenu(CKorvaneMenu* menu) override;

    // ---- Text form and conversions (DatabaseText.cpp) ----
    // A note (a topic of notes past 102,400 characters) of the caption line and one line per
    // record, not yet in the tree; null when an image cell holds neither JPEG nor PNG.
    CElementData* BuildTextForm();
    std::vector<CDocData*> BuildChartPictureNotes();
    int ConvertInto(int typeCode, int arg) override;
    int ConvertToNote();
    // A topic of record items (for a single text column: topics or notes of the cells' texts).
    int ConvertToTopic();
    int ConvertToSelectorGrid();
    // The display switch between records and a grid; always true.
    bool ShowAsGrid(bool on);

    // A record made current (in the Selector, by a search) becomes the current record.
    bool ActivateTopic() override;

    // ---- Commands of the database view ----
    // Adds one record below the Selector's last line and closes the column windows.
    void NewRecordCommand();
    // Switches this database alone between record and field view (the view-switch command).
    void ToggleRecordViewCommand();
    // Record view (or field view) for this database and its clones (the Selector's icons).
    void SetRecordViewWithClones(bool records);
    // The menu text of the next or previous command in the present view.
    std::string GetNextPreviousText(bool next);
    // The sort command: the sort dialog, then the records sorted; false when nothing was sorted.
    bool SortRecords();
    // Sorts the records by the column of that caption; false when there is no such column.
    bool SortByField(const std::string& caption, bool ascending);
    void CloseColumnViews();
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
    bool SetHandheldSyncTarget(bool on) override;
    // Appends the handheld layout's columns in order, "Category" last (a list without values),
    // and shows the database as a grid.
    void AddHandheldLayoutColumns();
    bool IsHandheldSyncTarget() const override { return g_pHandheldAddressBook == this; }
    CPalmGate* GetPalmGate() override;
    void ClearHandheldRecordIds();

    // The program's list of databases.
    void RegisterDatabase();
    void UnregisterDatabase();
    int GetListIndex() const;

    // ---- Selection, counts, comparison and clones (DatabaseBookkeeping.cpp) ----------------
    // The record at the storage index (clamped) becomes current, then the first column in grid
    // order that is shown; true when a column was selected.
    bool SelectRecord(int recordIndex);
    // The first shown column below the child index becomes current; true when one did.
    bool SelectColumnBefore(int childIndex);
    // Columns (modes 0 and 3, and 2 in field view) count as the topic counts them; otherwise
    // the filter-marked records.
    int GetVisibleCount(int mode = 1) const override;
    // The topic's comparison, then the columns pairwise (a different column count differs).
    bool IsSameAs(CElementData* other) override;

    // ---- Sync (DatabaseSync.cpp): records are items of their own beside the columns ------------
    // Settings and columns only (not the cells): records are compared one by one.
    int CompareForSync(CElementData* other) override;
    // The records take part: a database put into a Syncbase, or copied inside one, brings its
    // records in as new items.
    CObject* CreateSyncItem() override;
    void SyncTouchSubtree() override;
    void DeleteSyncItem() override;
    void AssignNewSyncId() override;
    void RegisterSyncIndex() override;
    void UnregisterSyncIndex() override;
    void ClearSyncApproval() override;
    void ResetSyncApproval() override;
    void LowerSyncCounters(uint32_t limit) override;
    // Records without a record of their own yet are passed over.
    bool GetMaxSyncCounter(uint32_t& value) override;
    CElementData* FindBySyncId(uint32_t itemId, uint32_t baseId) override;
    bool SumSyncIds(uint32_t& value) override;
    bool VisitSync(const std::function<bool(CElementData*)>& visit) override;
    // Only with clones: the other's column and shown record attributes, grid and record-view
    // flags.
    void CopyLayoutFrom(const CDatabaseData& other);
    // Records inserted at or removed from a storage position go the same way in every other
    // database of the clone group, which then takes this one's layout.
    void ReplayRecordInsertion(int position, int count);
    void ReplayRecordRemoval(int position);
    // Grids only: the current cell's text opens when it is a web address; otherwise a beep.
    bool DetectWebAddress() override;
    // Leaving the tree ends the handheld and address-book roles and takes the database off the
    // list of databases; coming back lists it again.
    bool PrepareForDeletion(bool reentering = false) override;
    void OnMovedToRecycleBin() override;

private:
    // ReplaceContentFrom's work; the cells are moved out of taken (the other) when it is given.
    void ReplaceContent(const CDatabaseData& other, CDatabaseData* taken);
    // The record's values in the columns, without a refresh or a change mark.
    void ShowRecordValues(int recordIndex);
    int PrintRecordsAsForms(CPrintContext& context);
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
    // The made element takes the database's place and stamp, recorded for undo; 0 when refused.
    int ReplaceBy(CElementData* made, int undoCode);
    // Collapses, flips the record-view bit, forgets the current child and expands again.
    void SwitchRecordView();
    // New records at storage positions [first, first + count) get their Selector lines.
    void ShowNewRecordLines(int first, int count);
    void GrowRecordArray(size_t required);
    bool CheckRecordRoom(int count);

    // Formula upkeep on a single insertion or removal (FormulaRefs.cpp).
    void AdjustForRowsInserted(int position, int count);
    void AdjustForRowRemoved(int gridRow, int cellIndex);
    // The known formula cells after the ascending cell indexes have gone.
    void AdjustFormulaCellsForRemoved(const std::vector<int>& cellIndexes);
    void AdjustForColumnRemoved(int gridColumn, CColumnData* column);
    void EnsureFormulaCells();
    void NoteCellFormula(CColumnData* column, int cellIndex);
    // The same for many cells; amongThemselves: their values moved among these cells alone;
    // noFormulas: none of the cells holds a formula now.
    void NoteCellFormulas(CColumnData* column, const std::vector<int>& cellIndexes, bool amongThemselves,
                          bool noFormulas = false);
    void ForgetFormulaCells() { m_bFormulaCellsKnown = false; }
    bool MayHoldFormulas();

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
    std::string m_strExternalLoadError;
    CObject* m_pChartList = nullptr;
    IDatabaseGridObserver* m_pGridObserver = nullptr;
    std::vector<CRecordData*> m_Records;
    int32_t m_nFirstStale = -1;
    // Set while any record holds a cached size (cleared with the caches).
    bool m_bRecordSizesCached = false;
    bool m_bApplyingFilter = false;
    CRecordMap m_RecordMap;
    // The formula cells of each column by cell index, while known.
    struct CFormulaCells {
        CColumnData* column;
        std::vector<int> cells;
    };
    std::vector<CFormulaCells> m_FormulaCells;
    bool m_bFormulaCellsKnown = false;
};

// The handheld and the program's address book: set on the user-interface thread (and by the read of
// a file), read by the saving threads as they write each database's flags, hence atomic.
extern std::atomic<CDatabaseData*> g_pHandheldAddressBook;
extern std::atomic<CDatabaseData*> g_pAddressBookDatabase;
// The handheld Address Book's layout as its exchange needs it: the first problem text ("Incorrect
// ... column.", "... column type.", "... column caption.", "... combobox list."), empty when it fits.
std::string CheckAddressBookLayout(CDatabaseData& database);
// A new handheld address book with the layout, captioned "Palm Address Book", at the current place
// of the root topic; it becomes g_pHandheldAddressBook. Null when the root topic is missing, being
// saved or read-only, or the insertion was refused.
// The handheld's address book made in the root topic with its layout (none when the root cannot
// take it); the gate's form writes a trace line and shows the read-only message.
CDatabaseData* CreatePalmAddressBook(bool fromGate);
// g_pHandheldAddressBook, made first when there is none (created tells).
CDatabaseData* GetPalmAddressBook(bool& created);
// The marker of a cell outside a copied selection in the grid-cells clipboard format.
extern const char* const kNullEmptyCell;

// The database of the records or columns (all of one kind and one database; else null) and
// their grid positions, sorted; rows tells which.
CDatabaseData* GetGridPositionsOf(const std::vector<CElementData*>& elements, std::vector<int>& positions,
                                  bool& rows);

// A record's own attributes (caption colour, marks, folders, tickler, delete lock) handed to an
// item made from it, or back.
void CopyRecordAttributes(CElementData& from, CElementData& to);
// The stamp and unique id of a record handed to its form, or back.
void CopyRecordIdentity(CElementData& from, CElementData& to);
// The database of the last drop or paste onto a database; null when none (or it went).
CDatabaseData* GetLastDropDatabase();
int CountDatabases();
CDatabaseData* GetDatabaseAt(int index);

// Registers the database, record and column kinds with the element factory.
void RegisterDatabases();
