#include "database/DatabaseData.h"

#include <algorithm>

#include "database/RecordData.h"
#include "topics/ElementFactory.h"

KV_IMPLEMENT_SERIAL(CDatabaseData, CFormData, 0)

CDatabaseData* g_pHandheldAddressBook = nullptr;
CDatabaseData* g_pAddressBookDatabase = nullptr;
const char* const kNullEmptyCell = "NULL(EMPTY)CELL";

CDatabaseData::CDatabaseData() = default;

CDatabaseData::CDatabaseData(const CDatabaseData& source) : CFormData(source) {}

CDatabaseData::~CDatabaseData()
{
    DeleteAllRecords();
    if (g_pHandheldAddressBook == this)
        g_pHandheldAddressBook = nullptr;
    if (g_pAddressBookDatabase == this)
        g_pAddressBookDatabase = nullptr;
}

void CDatabaseData::Serialize(CArchive& ar) { CFormData::Serialize(ar); }
CElementData* CDatabaseData::Clone() const { return new CDatabaseData(*this); }
CElementData* CDatabaseData::CreateSameType() const { return new CDatabaseData; }
CDatabaseData* CDatabaseData::CreateStructureCopy() const { return new CDatabaseData; }
void CDatabaseData::ReplaceContentFrom(const CDatabaseData& other) { (void)other; }
bool CDatabaseData::IsArchivingVisibleOnly() const { return false; }
int32_t CDatabaseData::GetArchiveSize() { return CFormData::GetArchiveSize(); }
CElementData* CDatabaseData::FindByStamp(uint32_t stamp, bool findRecycleBin)
{
    return CFormData::FindByStamp(stamp, findRecycleBin);
}
void CDatabaseData::ClearSizeCache() { CFormData::ClearSizeCache(); }
CElementData* CDatabaseData::GetChild(int index, int mode) { return CFormData::GetChild(index, mode); }
int CDatabaseData::IndexOf(CElementData* element, int mode) { return CFormData::IndexOf(element, mode); }
int CDatabaseData::GetChildCount(int mode) { return CFormData::GetChildCount(mode); }
CElementData* CDatabaseData::GetCurrentChild(int mode) { return CFormData::GetCurrentChild(mode); }
int CDatabaseData::GetCurrentChildIndex(int mode) { return CFormData::GetCurrentChildIndex(mode); }
CElementData* CDatabaseData::NewStringField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
CElementData* CDatabaseData::NewNumericField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
CElementData* CDatabaseData::NewDateField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
CElementData* CDatabaseData::NewCurrencyField(bool show, const std::string& caption) { (void)show, (void)caption; return nullptr; }
void CDatabaseData::SetRecordViewFlag(bool on) { m_dwFlags = on ? (m_dwFlags | DF_RECORD_VIEW) : (m_dwFlags & ~DF_RECORD_VIEW); }
void CDatabaseData::SetRecordView(bool on) { SetRecordViewFlag(on); }
void CDatabaseData::SetGridFlag(bool on) { m_dwFlags = on ? (m_dwFlags | DF_GRID) : (m_dwFlags & ~DF_GRID); }
void CDatabaseData::SetPrintWithoutFirstColumn(bool on)
{
    m_dwFlags = on ? (m_dwFlags | DF_PRINT_WITHOUT_FIRST_COLUMN) : (m_dwFlags & ~DF_PRINT_WITHOUT_FIRST_COLUMN);
}
const std::vector<CRecordData*>& CDatabaseData::GetRecordArray() { return m_Records; }
CRecordMap& CDatabaseData::GetRecordMap() { return m_RecordMap; }
CRecordData* CDatabaseData::GetRecordAt(int index) const
{
    return index >= 0 && index < int(m_Records.size()) ? m_Records[size_t(index)] : nullptr;
}
int CDatabaseData::GetCellIndex(int recordIndex) const { return m_RecordMap.GetAt(recordIndex); }
int CDatabaseData::GetRecordIndexOfCell(int cellIndex) const { return m_RecordMap.GetPositionOfCell(cellIndex); }
std::vector<int> CDatabaseData::GetCellOrder() const
{
    return {m_RecordMap.Entries().begin(), m_RecordMap.Entries().end()};
}
void CDatabaseData::RenumberRecords() {}
int CDatabaseData::GetColumnCount() const { return 0; }
CColumnData* CDatabaseData::GetColumnAt(int index) const { (void)index; return nullptr; }
CColumnData* CDatabaseData::GetCurrentColumn() { return m_pCurrentColumn; }
void CDatabaseData::SetCurrentColumnElement(CColumnData* column) { m_pCurrentColumn = column; }
void CDatabaseData::SetCurrentColumn(int index) { (void)index; }
int CDatabaseData::GetCurrentFieldIndex() { return m_nCurrentField; }
void CDatabaseData::SetCurrentFieldIndex(int index, bool activate) { (void)activate; m_nCurrentField = index; }
std::string CDatabaseData::GetCurrentColumnCaption() { return {}; }
CColumnData* CDatabaseData::FindColumnByCaption(const std::string& caption) const { (void)caption; return nullptr; }
int CDatabaseData::ColumnIndexFromGridColumn(int gridColumn) const { (void)gridColumn; return -1; }
int CDatabaseData::GridColumnFromColumnIndex(int index) const { (void)index; return -1; }
int CDatabaseData::RecordIndexFromGridRow(int row, bool all) const { (void)row, (void)all; return -1; }
int CDatabaseData::GridRowFromRecordIndex(int index, bool all) const { (void)index, (void)all; return -1; }
bool CDatabaseData::ResolveGridCell(int row, int gridColumn, bool all, CColumnData*& column, int& cellIndex) const
{
    (void)row, (void)gridColumn, (void)all;
    column = nullptr;
    cellIndex = -1;
    return false;
}
void CDatabaseData::SetCurrentRecord(int index) { m_RecordMap.SetCurrent(index); }
void CDatabaseData::SetCurrentRecordElement(CRecordData* record) { (void)record; }
CRecordData* CDatabaseData::GetCurrentRecord() { return GetRecordAt(GetCurrentRecordIndex()); }
CColumnData* CDatabaseData::AddColumn(int kind, const std::string& caption, bool show)
{
    (void)kind, (void)caption, (void)show;
    return nullptr;
}
bool CDatabaseData::AddRecords(int count, bool select) { (void)count, (void)select; return false; }
bool CDatabaseData::InsertRecords(int position, int count, bool select, bool notifyClones)
{
    (void)position, (void)count, (void)select, (void)notifyClones;
    return false;
}
bool CDatabaseData::InsertRecordsAboveCurrent(int count, bool select) { (void)count, (void)select; return false; }
bool CDatabaseData::InsertRecordsAtEnd(int count, bool select) { (void)count, (void)select; return false; }
CRecordData* CDatabaseData::RemoveRecordByCell(int cellIndex, bool selectNext, bool notifyClones)
{
    (void)cellIndex, (void)selectNext, (void)notifyClones;
    return nullptr;
}
void CDatabaseData::RemoveAllRecords(bool notifyClones) { (void)notifyClones; }
bool CDatabaseData::MoveRecord(int from, int to) { (void)from, (void)to; return false; }
void CDatabaseData::MarkRecordModified(int cellIndex) { (void)cellIndex; }
void CDatabaseData::NotifyColumnChanged(CColumnData* column) { (void)column; }
void CDatabaseData::NotifyCellChanged(CColumnData* column, int cellIndex) { (void)column, (void)cellIndex; }
const std::string& CDatabaseData::GetRecordLimitMessage()
{
    static const std::string message;
    return message;
}
void CDatabaseData::LockRedraw() { ++m_nRedrawLock; }
void CDatabaseData::UnlockRedraw() { --m_nRedrawLock; }
void CDatabaseData::Refresh() {}
bool CDatabaseData::ValidateCounts() { return false; }
int32_t CDatabaseData::GetRecordCellsArchiveSize(CRecordData* record) { (void)record; return 0; }
std::string CDatabaseData::GetRecordCaption(CRecordData* record) { (void)record; return {}; }
void CDatabaseData::SetRecordCaption(CRecordData* record, const std::string& text) { (void)record, (void)text; }
void CDatabaseData::RegisterDatabase() {}
void CDatabaseData::UnregisterDatabase() {}
int CDatabaseData::GetListIndex() const { return -1; }
void CDatabaseData::CopyRecordsFrom(const CDatabaseData& source) { (void)source; }
void CDatabaseData::DeleteAllRecords()
{
    while (!m_Records.empty()) {
        delete m_Records.back();
        m_Records.pop_back();
    }
}
void CDatabaseData::BuildWrittenMap(const std::vector<int>& order, CRecordMap& map) const { (void)order, (void)map; }
void CDatabaseData::SerializeStore(CArchive& ar) { (void)ar; }
void CDatabaseData::SerializeLoad(CArchive& ar) { (void)ar; }
CColumnData* CDatabaseData::MakeColumn(int kind, const std::string& caption) { (void)kind, (void)caption; return nullptr; }
void CDatabaseData::GrowRecordArray(size_t required) { m_Records.reserve(required); }
bool CDatabaseData::CheckRecordRoom(int count) { return m_nRecordCount + count <= kMaxDatabaseRecords; }

int CountDatabases() { return 0; }
CDatabaseData* GetDatabaseAt(int index) { (void)index; return nullptr; }

void RegisterDatabases()
{
    RegisterElementCreator(ET_DATABASE, [] { return static_cast<CElementData*>(new CDatabaseData); });
    RegisterElementCreator(ET_RECORD, [] { return static_cast<CElementData*>(new CRecordData); });
}
