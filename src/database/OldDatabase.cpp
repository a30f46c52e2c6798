// The database records of files below format 48 (stored as topics) and below 52 (records
// without headers, their folders in an extra column).
#include <memory>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/OldColumns.h"
#include "database/RecordData.h"
#include "foundation/AppUtil.h"

namespace {
constexpr int kVersionFlagsPart = 39, kVersionFilterMembers = 32;

// The buffer holds 16 bytes, so count must stay at or below 16; the calls here pass 4, 16 and 12.
void Skip(CArchive& ar, size_t count)
{
    BYTE skipped[16];
    ar.ReadExact(skipped, count);
}
} // namespace

// The collection part comes first because it brings in the columns as children. From format 39 the
// rest is left to SerializeLoad; below that the fields are read here one by one, and formats up to
// 32 take a slightly different layout.
void CDatabaseData::SerializeLoadAsTopic(CArchive& ar, int version)
{
    CCollectionData::Serialize(ar);
    // A child that is not a column ends the load, since the loop at the end uses GetColumn(i)
    // without a null test.
    for (int i = 0; i < GetChildCount(); ++i)
        if (!GetColumn(i))
            throw CArchiveException(CArchiveException::badClass);
    if (version >= kVersionFlagsPart) {
        SerializeLoad(ar);
        return;
    }
    DeleteAllRecords();
    // The object is a temporary: reading it moves the stream on to the record map, and its content
    // is dropped.
    if (version <= kVersionFilterMembers)
        CFilter().Serialize(ar);
    m_RecordMap.Serialize(ar);
    if (version <= kVersionFilterMembers)
        CRefNumbers().Serialize(ar);
    uint16_t count = 0;
    ar >> count;
    if (version <= kVersionFilterMembers) {
        Skip(ar, 4);
    } else {
        BYTE flags = 0;
        ar >> flags;
        m_dwFlags = (flags & 0x01) ? (m_dwFlags | DF_RECORD_VIEW) : (m_dwFlags & ~DF_RECORD_VIEW);
    }
    Skip(ar, 16);
    uint32_t field = 0;
    ar >> field;
    Skip(ar, 12);
    m_nCurrentField = int32_t(field);

    m_Records.assign(count, nullptr);
    m_nRecordCount = count;
    for (int i = 0; i < int(count); ++i) {
        auto* record = new CRecordData(this);
        record->SetIndexInParent(i);
        m_Records[size_t(i)] = record;
    }
    const int columns = GetColumnCount();
    m_pCurrentColumn = columns > 0 ? GetColumn(columns - 1) : nullptr;
    for (int i = 0; i < columns; ++i) {
        CColumnData* column = GetColumn(i);
        column->RegisterUniqueId();
        // Gives the column one cell per record when its stored count differs.
        if (column->GetCellCount() != m_nRecordCount)
            column->SetCellCount(m_nRecordCount);
    }
    ValidateCounts();
}

void CDatabaseData::ReadFolderColumn(CArchive& ar)
{
    std::unique_ptr<CColumnData> folders(ReadOldTextColumn(ar));
    if (folders->GetCellCount() != m_nRecordCount)
        ReportAssertFailure(__FILE__, __LINE__);
    // With a map of matching size, record i takes the text of the cell the map names: if entry 0
    // is 2, record 0 gets the folders of cell 2. Otherwise record i takes cell i.
    const bool mapped = m_RecordMap.GetSize() == m_nRecordCount;
    for (int i = m_nRecordCount - 1; i >= 0; --i) {
        const int cell = mapped ? m_RecordMap.GetAt(i) : i;
        std::string text;
        folders->GetCellDisplayText(cell, text, 8);
        m_Records[size_t(i)]->SetFoldersRaw(text);
    }
}
